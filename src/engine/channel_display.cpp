// Received (and echoed transmitted) characters into the receive pane, the
// collapsed title line and the channel log.
#include <algorithm>

#include "engine/channel.h"
#include "engine/station.h"

namespace mt {

namespace {

constexpr char16_t kBs = 8, kLf = 10, kCr = 13;
// When the receive pane is full, the oldest text goes in pieces of this size, so
// trimming happens rarely.
constexpr int kRxTrimChunk = 4000;

const char16_t* const kControlNames[32] = {
    u"<NUL>", u"<SOH>", u"<STX>", u"<ETX>", u"<EOT>", u"<ENQ>", u"<ACK>", u"<BEL>", u"<BS>",  u"\t",    u"\n",
    u"<VT>",  u"<FF>",  u"\r",    u"<SO>",  u"<SI>",  u"<DLE>", u"<DC1>", u"<DC2>", u"<DC3>", u"<DC4>", u"<NAK>",
    u"<SYN>", u"<ETB>", u"<CAN>", u"<EM>",  u"<SUB>", u"<ESC>", u"<FS>",  u"<GS>",  u"<RS>",  u"<US>",
};

// The end marks are no characters: neither the display nor the log shows them.
bool ValidCode(int code) { return code >= 0 && code <= 0xFFFF && code != RxMark && code != RxClearMark; }

// Drops the oldest text of the receive pane so that `adding` more characters fit
// its limit; never splits a CR LF pair. Returns how many characters went.
int MakeRoom(TextPane* pane, int adding) {
    int len = pane->Length();
    int excess = len + adding - kPaneTextLimit;
    if (excess <= 0) return 0;
    int cut = std::min(len, excess + kRxTrimChunk);
    if (cut < len && pane->CharAt(cut) == kLf && cut > 0 && pane->CharAt(cut - 1) == kCr) cut++;
    pane->Select(0, cut);
    pane->ReplaceSelection(u"");
    return cut;
}

// Inserts text at the end of the receive pane. The selection is put at the end
// first, so text the operator left selected is never replaced.
int AppendRx(TextPane* pane, const std::u16string& text) {
    int removed = MakeRoom(pane, static_cast<int>(text.size()));
    pane->SelectEnd();
    pane->ReplaceSelection(text);
    return removed;
}

void HoldBack(Channel* ch, int code, int fromTx) {
    int capacity = std::min(ch->PendingCapacity, kPendingCapacity) & ~1;
    if (ch->PendingCount >= capacity) return;  // dropped until the focus leaves
    ch->Pending[ch->PendingCount++] = static_cast<uint32_t>(fromTx);
    ch->Pending[ch->PendingCount++] = static_cast<uint32_t>(code);
    if (ch->PendingCount < capacity) return;
    // Full: move the focus away at once, which flushes what is held back.
    Station* st = ch->Owner;
    if (!st || !st->host) return;
    Channel* active = st->ActiveChannel();
    st->host->FocusTxPane(active ? active : ch);
}

// Drops the characters that have moved entirely behind the label.
void TrimTitle(Channel* ch, const TitleLine* title, int label_w) {
    size_t drop = 0;
    int x = ch->TitleTextX;
    while (drop < ch->TitleText.size()) {
        const int w = title->Measure(std::u16string(1, ch->TitleText[drop]));
        if (x + w > label_w) break;
        x += w;
        ++drop;
    }
    if (drop == 0) return;
    ch->TitleText.erase(0, drop);
    ch->TitleTextX = x;
}

// One character onto the collapsed line: at TitleX, after scrolling the text part
// left (the label stays in place) when it would not fit.
void DrawOnTitle(Channel* ch, char16_t code) {
    TitleLine* title = ch->Container;
    if (!title) return;
    int labelW = title->Measure(ChannelLabel(ch));
    std::u16string glyph(1, code);
    int charW = title->Measure(glyph);
    int width = title->ClientWidth();
    if (ch->TitleText.empty()) ch->TitleTextX = ch->TitleX;
    int room = width - charW - ch->TitleX;
    if (room < 0) {
        ch->TitleTextX += room;
        ch->TitleX = width - charW;
    }
    ch->TitleText += glyph;
    ch->TitleX += charW;
    TrimTitle(ch, title, labelW);
    title->Changed();
}

}  // namespace

std::u16string ControlCharLogText(int code) {
    if (code >= 0 && code < 32) return kControlNames[code];
    if (!ValidCode(code)) return u"";
    return std::u16string(1, static_cast<char16_t>(code));
}

std::u16string ChannelLabel(const Channel* ch) {
    char16_t digit = static_cast<char16_t>(u'0' + (ch ? (ch->Index & 0xFFFF) : 0));
    return std::u16string{digit, u':'};
}

void ChannelShowChar(Channel* ch, int code, int fromTx) {
    if (!ch || !ValidCode(code)) return;
    fromTx = fromTx ? 1 : 0;
    const char16_t c = static_cast<char16_t>(code);
    TextPane* rx = ch->RxWindow;
    int len = rx ? rx->Length() : 0;

    if (rx && rx->HasFocus()) {
        HoldBack(ch, code, fromTx);
        return;
    }
    if (c == kCr) {
        if (rx) AppendRx(rx, u"\r\n");
        ch->LastChar = kCr;
        ch->LastWasTx = fromTx;
        return;
    }
    if (ch->LastChar == kCr && c == kLf) {  // the LF of a CR LF pair adds nothing
        ch->LastChar = kLf;
        ch->LastWasTx = fromTx;
        return;
    }
    if (c == kLf) {
        if (rx) AppendRx(rx, u"\r\n");
        ch->LastChar = kLf;
        ch->LastWasTx = fromTx;
        return;
    }
    // Received and transmitted text never share a line; an empty pane (new or just
    // cleared) has no line to end, so it never starts with an empty line.
    if (fromTx != ch->LastWasTx && ch->LastChar != kCr && ch->LastChar != kLf && rx && len > 0)
        len -= AppendRx(rx, u"\r\n");
    ch->LastWasTx = fromTx;
    ch->LastChar = c;

    if (rx) {
        if (c == kBs) {
            // The last character as the pane stood before any line break added above.
            if (len > 0) {
                rx->Select(len - 1, len);
                rx->ReplaceSelection(u"");
            }
        } else {
            rx->SelectEnd();
            if (c >= 32) AppendRx(rx, std::u16string(1, c));
        }
    }
    if (ch->Layout == 0) DrawOnTitle(ch, c);
}

void ChannelDeliverRx(Channel* ch, int code) {
    if (!ch || !ValidCode(code)) return;
    ChannelShowChar(ch, code, 0);
    LogText(&ch->Log, 0, ControlCharLogText(code));
}

void ChannelEchoTx(Channel* ch, int code) {
    if (!ch || !ValidCode(code)) return;
    ChannelShowChar(ch, code, 1);
    LogText(&ch->Log, 1, ControlCharLogText(code));
}

void ChannelFlushPending(Channel* ch) {
    if (!ch || !ch->Pending) return;
    // Only once the pane has really lost the focus; otherwise the pairs would be held again.
    if (ch->RxWindow && ch->RxWindow->HasFocus()) return;
    int count = ch->PendingCount;
    for (int i = 0; i + 1 < count; i += 2)
        ChannelShowChar(ch, static_cast<int>(ch->Pending[i + 1]), static_cast<int>(ch->Pending[i]));
    ch->PendingCount = 0;
}

void ChannelRepaintTitle(Channel* ch) {
    if (!ch || ch->Layout != 0 || !ch->Container) return;
    TitleLine* title = ch->Container;
    int labelW = title->Measure(ChannelLabel(ch));
    std::u16string text = ch->RxWindow ? ch->RxWindow->Text() : std::u16string();
    int textW = title->Measure(text);
    int width = title->ClientWidth();
    ch->TitleText = std::move(text);
    if (textW < width - labelW) {
        ch->TitleTextX = labelW;
        ch->TitleX = labelW + textW;
    } else {
        ch->TitleTextX = width - textW;  // right-aligned: its end stays visible
        ch->TitleX = width;
        TrimTitle(ch, title, labelW);
    }
    title->Changed();
}

TitleLineView ChannelTitleView(const Channel* ch) {
    TitleLineView v;
    if (!ch) return v;
    v.label = ChannelLabel(ch);
    v.label_width = ch->Container ? ch->Container->Measure(v.label) : 0;
    v.text = ch->TitleText;
    v.text_x = ch->TitleTextX;
    return v;
}

void ChannelClearRx(Channel* ch) {
    if (!ch) return;
    if (ch->RxWindow) ch->RxWindow->Clear();
    ch->LastChar = 0;
    ch->LastWasTx = 0;
}

}  // namespace mt
