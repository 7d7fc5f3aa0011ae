/*
 * Expands text with $ variables onto a channel's transmit queue. Run walks the text once: plain
 * characters go through Emit, and each variable goes to Act, which emits its value or acts on the
 * program. Output gathers in out_ and is queued by Flush, piece by piece. A start asked for by tx
 * or autocq is only noted and goes out after the last piece, whereas txtoggle and clearrx act
 * while the walk is under way. Stored macros, the repeat timer and text files all end in
 * MacroExpand, files with index -1.
 */
#include "aids/macro_expand.h"

#include <cstdio>

#include "aids/aids.h"
#include "aids/macro_table.h"
#include "aids/qso_info.h"
#include "aids/utf.h"
#include "audio/snd_modem.h"
#include "engine/station.h"

#ifndef MT_VERSION
#define MT_VERSION "0"
#endif

namespace mt {

namespace {

constexpr char16_t kCr = 13, kLf = 10;
constexpr int kDefaultRepeatSeconds = 5;
constexpr int kMaxRepeatSeconds = 2147483;  // the delay in milliseconds stays a 32-bit number

bool IsAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

std::u16string Lower(const std::u16string& s) {
    std::u16string out = s;
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return out;
}

// A decimal number as the argument of autocq: leading blanks, a sign, digits; what
// does not read as a number is 0.
long ReadDecimal(const std::u16string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
    long v = 0;
    // Once v passes the limit, further digits are read but not added, so v stays at or below
    // 21474839 and cannot overflow. "99999999999" stops at 9999999, which autocq then clamps.
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        if (v <= kMaxRepeatSeconds) v = v * 10 + (s[i] - u'0');
    return neg ? -v : v;
}

// The callers' %02d sets a least width only: 7 prints as "07", and a four-digit year prints whole.
std::u16string Format(const char* fmt, int a, int b, int c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return WidenAscii(buf);
}

// Serves a single expansion, since the line-end memory, the started flag and the count carry on
// from piece to piece. It uses ch_ unchecked, so the caller must rule out null.
class Expander {
  public:
    Expander(Aids* aids, Channel* ch, int index) : aids_(aids), ch_(ch), index_(index) {}

    int Run(const std::u16string& text) {
        const size_t n = text.size();
        size_t i = 0;
        while (i < n) {
            if (text[i] != u'$') {
                Emit(text[i++]);
                continue;
            }
            // Judged on the source text, not on what has been emitted. In "$tx$rx" followed by CR
            // LF, $tx is not followed by a line end and $rx is not at a line start, so that line
            // end stays.
            const bool line_start = i == 0 || text[i - 1] == kCr || text[i - 1] == kLf;
            size_t after;  // first character after the token
            std::u16string name;
            bool comment = false;
            if (i + 1 < n && (text[i + 1] == u'(' || text[i + 1] == u'{')) {
                const char16_t close = text[i + 1] == u'(' ? u')' : u'}';
                // The first closing character ends the token, with no nesting: "$(a(b)c)" leaves
                // "c)" as plain text.
                size_t end = text.find(close, i + 2);
                // "${call" without its brace therefore comes out as "{call".
                if (end == std::u16string::npos) {  // unclosed: the $ alone is dropped
                    i += 1;
                    continue;
                }
                comment = close == u')';
                if (!comment) name = text.substr(i + 2, end - i - 2);
                after = end + 1;
            } else {
                // A bare name takes letters and digits only, so an argument needs braces:
                // "$autocq:10" is autocq without an argument followed by the text ":10", while
                // "${autocq:10}" passes "10".
                size_t j = i + 1;
                while (j < n && IsAlnum(text[j])) ++j;
                name = text.substr(i + 1, j - i - 1);
                after = j;
            }
            std::u16string arg;
            bool has_arg = false;
            size_t colon = name.find(u':');
            if (colon != std::u16string::npos) {
                arg = name.substr(colon + 1);
                name.resize(colon);
                has_arg = true;
            }
            i = after;
            if (line_start) {
                // A line holding only the variable leaves no empty line behind.
                size_t k = after;
                while (k < n && (text[k] == u' ' || text[k] == u'\t')) ++k;
                // Blanks after the token are skipped only when a line end or the end of the text
                // follows them; otherwise i stays at after and they are sent.
                if (k == n) {
                    i = n;
                } else if (text[k] == kCr) {
                    i = (k + 1 < n && text[k + 1] == kLf) ? k + 2 : k + 1;
                } else if (text[k] == kLf) {
                    i = k + 1;
                }
            }
            if (!comment) Act(Lower(name), arg, has_arg);
        }
        // The tail must be queued before the start command goes out; the other way round, the
        // transmission would be started without it.
        Flush();
        if (start_) AidsSendCommand(aids_, kCmdStartInternal);
        return queued_;
    }

  private:
    // The flush comes at 16385 characters and may fall between a CR and its LF. That does no harm,
    // because mem_ outlives the flush.
    void Put(char16_t c) {
        out_.push_back(c);
        if (out_.size() > size_t(kExpandFlushChars)) Flush();
    }

    static bool IsMark(char16_t c) { return c == RxMark || c == RxClearMark; }

    // The last character the operator sees before the expansion's first shown one:
    // in what is not handed over yet, else in the text waiting for the pane, else in
    // the pane. End marks (all this expansion has emitted so far) are not shown.
    int LastShownChar() const {
        for (auto it = out_.rbegin(); it != out_.rend(); ++it)
            if (!IsMark(*it)) return *it;
        for (auto it = ch_->TxBacklog.rbegin(); it != ch_->TxBacklog.rend(); ++it)
            if (!IsMark(*it)) return *it;
        if (const TextPane* tx = ch_->TxWindow)
            for (int k = tx->Length() - 1; k >= 0; --k)
                if (char16_t c = tx->CharAt(k); !IsMark(c)) return c;
        // -1 is no char16_t value, so it cannot be mistaken for a character. StartOwnLine then
        // adds no break, as nothing stands before the text.
        return -1;
    }

    // The expansion's text starts on a line of its own: a line break goes before its
    // first character when the transmit pane does not end at a line start.
    void StartOwnLine(char16_t first) {
        started_ = true;
        // Text that opens with a line end already leaves the current line; a further break would
        // show as an empty one.
        if (first == kCr || first == kLf) return;
        int last = LastShownChar();
        if (last >= 0 && last != kCr && last != kLf) Put(kCr), Put(kLf);
    }

    // Line ends become CR LF; the LF of a CR LF pair adds nothing.
    void Emit(char16_t c) {
        // Marks are not shown, so they do not count as the start: an expansion that emits only $rx
        // adds no line break.
        if (!started_ && !IsMark(c)) StartOwnLine(c);
        if (c == kCr) {
            Put(kCr), Put(kLf);
            mem_ = kCr;
        } else if (c == kLf) {
            // CR LF LF gives two line ends: CR emits a pair, the first LF adds nothing but sets
            // mem_ to LF, and the second LF emits a pair again.
            if (mem_ != kCr) Put(kCr), Put(kLf);
            mem_ = kLf;
        } else {
            Put(c);
            mem_ = 0;
        }
    }

    void EmitText(const std::u16string& s) {
        for (char16_t c : s) Emit(c);
    }

    void Flush() {
        if (out_.empty()) return;
        queued_ += ChannelQueueTx(ch_, out_);
        out_.clear();
    }

    const std::u16string& Qso(int field) {
        // Static because a reference is returned and must outlive the call. A channel without QSO
        // fields makes the variable expand to nothing.
        static const std::u16string empty;
        return ch_->QsoFields ? ch_->QsoFields->Fields[field] : empty;
    }

    const std::u16string& Stn(int field) {
        static const std::u16string empty;
        return aids_ ? aids_->Stn.Fields[field] : empty;
    }

    // The channel's own modem comes first, then its station's. With neither, autocq still starts
    // the transmission but arms no repeat.
    SndModem* Snd() { return ch_->Snd ? ch_->Snd : (ch_->Owner ? ch_->Owner->Snd : nullptr); }

    void Act(const std::u16string& name, const std::u16string& arg, bool has_arg) {
        // An empty name comes from a lone $, which is why "$$" emits nothing and a dollar sign has
        // to be written ${$}. Unknown names fall through the chain and emit nothing either.
        if (name.empty()) return;
        if (name == u"tx") {
            start_ = true;
        } else if (name == u"rx") {
            // A mark is queued as a character, so it keeps its place behind the text emitted
            // before it.
            Emit(RxMark);
        } else if (name == u"rxandclear") {
            Emit(RxClearMark);
        } else if (name == u"txtoggle") {
            if (ch_->StopRequested) return;
            if (ChannelIsTransmitting(ch_)) {
                Emit(RxMark);
            } else {
                Flush();  // what precedes is in the pane before the transmission starts
                AidsSendCommand(aids_, kCmdStartInternal);
            }
        } else if (name == u"clearrx") {
            // Takes effect at once, even while earlier text still waits in out_.
            ChannelClearRx(ch_);
        } else if (name == u"mycall") {
            EmitText(Stn(StnCall));
        } else if (name == u"myname") {
            EmitText(Stn(StnName));
        } else if (name == u"myqth") {
            EmitText(Stn(StnQth));
        } else if (name == u"myloc") {
            EmitText(Stn(StnLoc));
        } else if (name == u"myemail") {
            EmitText(Stn(StnMail));
        } else if (name == u"call") {
            EmitText(Qso(QsoCall));
        } else if (name == u"name") {
            EmitText(Qso(QsoName));
        } else if (name == u"qth") {
            EmitText(Qso(QsoQth));
        } else if (name == u"band") {
            EmitText(Qso(QsoBand));
        } else if (name == u"txrst") {
            EmitText(Qso(QsoTxRst));
        } else if (name == u"rxrst") {
            EmitText(Qso(QsoRxRst));
        } else if (name == u"notes") {
            EmitText(Qso(QsoNotes));
        } else if (name == u"time" || name == u"utctime") {
            CivilTime t = name == u"time" ? AidsClock(aids_)->Local() : AidsClock(aids_)->Utc();
            EmitText(Format("%02d:%02d:%02d", t.hour, t.minute, t.second));
        } else if (name == u"date" || name == u"utcdate") {
            CivilTime t = name == u"date" ? AidsClock(aids_)->Local() : AidsClock(aids_)->Utc();
            EmitText(Format("%02d.%02d.%02d", t.day, t.month, t.year));
        } else if (name == u"ver") {
            EmitText(VersionBanner());
        } else if (name == u"autocq") {
            if (index_ < 0) return;  // files never repeat
            start_ = true;
            // A missing argument, 0 and text that is not a number all give the default of 5
            // seconds.
            long seconds = has_arg ? ReadDecimal(arg) : 0;
            if (seconds == 0) seconds = kDefaultRepeatSeconds;
            // Clamped before the multiplication: 2147483 * 1000 = 2147483000 fits a 32-bit int,
            // one second more would not.
            if (seconds > kMaxRepeatSeconds) seconds = kMaxRepeatSeconds;
            if (seconds < -kMaxRepeatSeconds) seconds = -kMaxRepeatSeconds;
            // The index goes along so that MacroRepeatTimerFired knows what to run: "${autocq:30}"
            // in macro 0 arms 30000 ms for index 0.
            if (SndModem* snd = Snd()) SndArmRepeatTimer(snd, int(seconds * 1000), index_);
        } else if (name == u"$") {
            Emit(u'$');
        }
    }

    Aids* aids_;
    Channel* ch_;
    int index_;
    std::u16string out_;
    char16_t mem_ = 0;  // the last line end emitted: CR, LF or none
    bool start_ = false;
    bool started_ = false;  // the expansion's first shown character has been emitted
    int queued_ = 0;
};

}  // namespace

std::u16string VersionBanner() {
    return WidenAscii(std::string("Marrowtone ") + MT_VERSION +
                      ", multi-mode digital-mode station, by the Marrowtone developers");
}

int MacroExpand(Aids* aids, Channel* ch, const std::u16string& text, int macro_index) {
    if (!ch) return 0;
    Expander e(aids, ch, macro_index);
    return e.Run(text);
}

int MacroRun(Aids* aids, Channel* ch, int index) {
    if (!aids || !ch) return 0;
    const MacroEntry* e = MacroEntryFor(&aids->Macros, index, ch->Mode);
    // Tests for an absent text, not an empty one: a text that is present but empty queues nothing
    // and still returns 1.
    if (!e || !e->Text) return 0;
    // Expand a copy: a variable that acts on the program must not pull the text away.
    std::u16string text = *e->Text;
    MacroExpand(aids, ch, text, index);
    return 1;
}

void MacroRepeatTimerFired(Aids* aids) {
    if (!aids || !aids->St || !aids->St->Snd) return;
    SndModem* snd = aids->St->Snd;
    int macro = snd->RepeatMacro;
    // Must come before MacroRun: an autocq in the macro arms the timer again, and a later cancel
    // would undo that.
    SndCancelRepeatTimer(snd);
    if (macro < 0) return;
    MacroRun(aids, aids->St->ActiveChannel(), macro);
}

bool MacroReadFile(Aids* aids, Channel* ch, const std::string& path) {
    if (!aids || !aids->Files || !ch) return false;
    std::string bytes;
    // A failed read returns before anything is expanded, so no part of the file is queued.
    if (!aids->Files->ReadFile(path, kMaxSendFileBytes, &bytes)) return false;
    MacroExpand(aids, ch, DecodeTextBytes(bytes), -1);
    return true;
}

bool MacroSendFile(Aids* aids, const std::string& path) {
    if (!aids || !aids->St) return false;
    Channel* ch = aids->St->ActiveChannel();
    if (!ch) return false;
    if (MacroReadFile(aids, ch, path)) return true;
    // Reached only after a failed read; without a station or an active channel the result is false
    // with no box.
    if (aids->St->host)
        aids->St->host->ErrorBox("Marrowtone Error",
                                 "Cannot send " + path + ": the file cannot be read or is larger than 16 MB.");
    return false;
}

}  // namespace mt
