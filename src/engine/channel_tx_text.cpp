// The transmit pane as the transmit queue: the modem takes characters from the
// read position; control marks in the text end the transmission.
#include <algorithm>

#include "engine/channel.h"
#include "engine/station.h"

namespace mt {

namespace {

// When the pane holds fewer unsent characters than this and text is waiting, the sent
// part is taken out of the pane and the waiting text moves in behind what is left.
constexpr int kBacklogLowWater = 4096;

void RefillFromBacklog(Channel* ch) {
    TextPane* tx = ch->TxWindow;
    if (!tx || ch->TxBacklog.empty()) return;
    int len = tx->Length();
    if (len - ch->TxReadPos >= kBacklogLowWater && len < kPaneTextLimit) return;
    if (ch->TxReadPos > 0) {
        tx->Select(0, ch->TxReadPos);
        tx->ReplaceSelection(u"");
        ch->TxReadPos = 0;
    }
    int room = kPaneTextLimit - tx->Length();
    if (room <= 0) return;
    size_t take = std::min(ch->TxBacklog.size(), size_t(room));
    tx->SelectEnd();
    tx->ReplaceSelection(ch->TxBacklog.substr(0, take));
    ch->TxBacklog.erase(0, take);
    tx->SelectEnd();
}

}  // namespace

int ChannelNextTxChar(Channel* ch) {
    if (!ch) return -1;
    RefillFromBacklog(ch);
    TextPane* tx = ch->TxWindow;
    int len = tx ? tx->Length() : 0;
    if (ch->TxReadPos < 0) ch->TxReadPos = 0;
    if (ch->TxReadPos >= len) {
        // Text deleted behind the read position pulls the position back.
        ch->TxReadPos = len;
        return -1;
    }
    char16_t c = tx->CharAt(ch->TxReadPos);
    // The read position moves first: a pane that shows the sent text apart takes it
    // as the caret goes to the end.
    ch->TxReadPos += 1;
    tx->SelectEnd();
    if (c == RxMark || c == RxClearMark) {
        // Only the active channel transmits, so this is the active channel.
        ch->StopRequested = 1;
        if (ch->Owner && ch->Owner->host) ch->Owner->host->SwitchMenus(MenuSet::Stopping);
        if (c == RxClearMark) {
            // The text that was sent goes, with the mark. Anything typed behind the mark
            // while the over ran is kept for the next over instead of being thrown away.
            tx->Select(0, ch->TxReadPos);
            tx->ReplaceSelection(u"");
            ch->TxReadPos = 0;
            tx->SelectEnd();
        }
        return -1;  // the mark itself is never sent or echoed
    }
    return c;
}

int ChannelAppendTx(Channel* ch, const std::u16string& text) {
    if (!ch || !ch->TxWindow) return 0;
    TextPane* tx = ch->TxWindow;
    int before = tx->Length();
    tx->SelectEnd();
    tx->ReplaceSelection(text);
    return tx->Length() - before;
}

int ChannelQueueTx(Channel* ch, const std::u16string& text) {
    if (!ch || !ch->TxWindow) return 0;
    if (!ch->TxBacklog.empty()) {
        ch->TxBacklog += text;  // keep the order behind what already waits
    } else {
        int took = ChannelAppendTx(ch, text);
        if (size_t(took) < text.size()) ch->TxBacklog = text.substr(size_t(took));
    }
    return int(text.size());
}

void ChannelClearTx(Channel* ch) {
    if (!ch) return;
    ch->TxBacklog.clear();
    if (ch->TxWindow) ch->TxWindow->Clear();
    ch->TxReadPos = 0;
}

}  // namespace mt
