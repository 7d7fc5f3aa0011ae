/*
 * Keeps a channel's QSO record: cleans and stores its fields, judges whether a call looks like a
 * callsign, and notes when the QSO began. Text arrives one field at a time through QsoCapture or
 * all together from QsoEditor. Both store through QsoSetField and set the start time when an empty
 * record gets its first content. The editor works on copies, which Store writes back before an
 * export or log entry reads the record.
 */
#include "aids/qso_info.h"

#include <new>

#include "aids/aids.h"
#include "aids/aids_commands.h"
#include "aids/logger_export.h"
#include "aids/utf.h"
#include "engine/channel.h"
#include "engine/station.h"
#include "platform/settings_store.h"

namespace mt {

namespace {

const char* const kLabels[QsoFieldCount] = {"Call", "Name", "QTH", "Loc", "Band", "TX RST", "RX RST", "Notes"};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x00A0 ||
           c == 0x2028 || c == 0x2029;
}

// Capitals only, so "dl1abc" fails the call check unless QsoCleanField has raised it first.
bool IsLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A base call: 1..3 letters and digits holding a letter, a digit, up to three more
// letters and digits, a final letter.
bool IsBaseCall(const std::u16string& s) {
    const size_t n = s.size();
    if (n < 3 || n > 10 || !IsLetter(s[n - 1])) return false;
    for (char16_t c : s)
        if (!IsLetter(c) && !IsDigit(c)) return false;
    // A digit that does not fit is passed over, since the prefix may hold digits itself. R100ABCD
    // fails at index 1 with six characters after the digit and at 2 with five, then passes at 3
    // with four.
    for (size_t digit = 1; digit <= 3 && digit + 1 < n; ++digit) {
        if (!IsDigit(s[digit])) continue;
        bool prefix_letter = false;
        for (size_t i = 0; i < digit; ++i) prefix_letter = prefix_letter || IsLetter(s[i]);
        const size_t suffix = n - digit - 1;  // letters and digits after the region digit
        if (prefix_letter && suffix >= 1 && suffix <= 4) return true;
    }
    return false;
}

// What '/' adds to a call: a country prefix (DL, EA8, VP2E) or a suffix (P, M, MM, QRP, 4).
bool IsModifier(const std::u16string& s) {
    // Refusing an empty part is what rejects "DL1ABC/", whose slash adds nothing.
    if (s.empty() || s.size() > 4) return false;
    for (char16_t c : s)
        if (!IsLetter(c) && !IsDigit(c)) return false;
    return true;
}

bool AnyField(const QsoInfo* q) {
    for (const auto& f : q->Fields)
        if (!f.empty()) return true;
    return false;
}

}  // namespace

// Gives nullptr when memory runs out instead of throwing.
QsoInfo* QsoNew() { return new (std::nothrow) QsoInfo(); }

void QsoClear(QsoInfo* q) {
    if (!q) return;
    for (auto& f : q->Fields) f.clear();
    // Began keeps its old value and means nothing while HasBegan is false.
    q->HasBegan = false;
}

void QsoRelease(QsoInfo* q) { delete q; }

const char* QsoFieldLabel(int field) { return field >= 0 && field < QsoFieldCount ? kLabels[field] : ""; }

std::u16string QsoCleanField(int field, const std::u16string& text) {
    size_t a = 0, b = text.size();
    while (a < b && IsBlank(text[a])) ++a;
    while (b > a && IsBlank(text[b - 1])) --b;
    std::u16string out = text.substr(a, b - a);
    // Inner runs of blanks, line breaks included, shrink to one space, so a name or QTH stays on a
    // single line. The other fields keep their inner blanks.
    if (field == QsoName || field == QsoQth) {
        std::u16string single;
        for (char16_t c : out) {
            if (!IsBlank(c)) {
                single.push_back(c);
            } else if (!single.empty() && single.back() != u' ') {
                single.push_back(u' ');
            }
        }
        out = single;
    } else if (field == QsoCall) {
        for (char16_t& c : out)
            if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    }
    return out;
}

bool QsoCallLooksValid(const std::u16string& call) {
    std::u16string parts[3];
    int n = 0;
    for (char16_t c : call) {
        if (c != u'/') {
            // Returns at the second slash too many, before parts[3] could be touched: three parts
            // are the limit.
            parts[n].push_back(c);
        } else if (++n == 3) {
            return false;
        }
    }
    // Any one part may be the call itself, as long as the others are what '/' adds.
    for (int base = 0; base <= n; ++base) {
        // The first part that reads as a call need not be the one. In VP2E/DL1ABC, VP2E passes as
        // a base call but DL1ABC is too long for a modifier; the next round takes DL1ABC as the
        // call and VP2E as its prefix.
        if (!IsBaseCall(parts[base])) continue;
        bool others = true;
        for (int i = 0; i <= n; ++i) others = others && (i == base || IsModifier(parts[i]));
        if (others) return true;
    }
    return false;
}

void QsoSetField(QsoInfo* q, int field, const std::u16string& text) {
    if (q && field >= 0 && field < QsoFieldCount) q->Fields[field] = QsoCleanField(field, text);
}

void QsoCapture(Channel* ch, int field, const std::u16string& text) {
    if (!ch || !ch->QsoFields) return;
    QsoInfo* q = ch->QsoFields;
    // Read before the field is stored. The flag alone is not enough: it stays set when captures
    // empty the record, and the next text must then count as a new QSO.
    const bool began = q->HasBegan && AnyField(q);
    QsoSetField(q, field, text);
    if (!began && AnyField(q)) {
        q->HasBegan = true;
        q->Began = AidsClock(ch->Owner ? ch->Owner->aids : nullptr)->Utc();
    }
}

std::string QsoMenuText(const QsoInfo* q) {
    if (!q || q->Fields[QsoCall].empty()) return "&QSO:\tNone";
    return "&QSO:\t" + Utf8FromUtf16(q->Fields[QsoCall]);
}

QsoEditor::QsoEditor(Aids* aids, Channel* ch) : aids_(aids), ch_(ch) {
    if (ch_ && ch_->QsoFields)
        for (int i = 0; i < QsoFieldCount; ++i) edits[i] = ch_->QsoFields->Fields[i];
    // A dial known from the transceiver wins over the remembered one, and Store then leaves the
    // remembered value alone.
    if (aids_ && aids_->Dial.known) {
        dial_from_rig = true;
        dial = WidenAscii(AdifMhz(aids_->Dial.dial_hz));
    } else if (aids_ && aids_->Settings) {
        dial = Utf16FromUtf8(aids_->Settings->GetString(kLogbookGroup, kDialFrequencyValue).value_or(""));
    }
}

void QsoEditor::Typed() {
    // Only the first call counts, so later typing does not move the start time.
    if (typed_) return;
    typed_ = true;
    typed_at_ = AidsClock(aids_)->Utc();
}

void QsoEditor::Store() {
    if (!ch_ || !ch_->QsoFields) return;
    QsoInfo* q = ch_->QsoFields;
    const bool began = q->HasBegan && AnyField(q);
    for (int i = 0; i < QsoFieldCount; ++i) QsoSetField(q, i, edits[i]);
    if (!AnyField(q)) {
        q->HasBegan = false;
    } else if (!began) {
        q->HasBegan = true;
        // The time typing began, not the time of OK, which may come much later.
        q->Began = typed_ ? typed_at_ : AidsClock(aids_)->Utc();
    }
    if (dial_from_rig || !aids_ || !aids_->Settings) return;
    // The dial is remembered at once: it stays the same for many QSOs.
    const std::string typed = Utf8FromUtf16(QsoCleanField(QsoBand, dial));
    // Spares a save to disk when nothing changed; an absent value counts as empty.
    if (aids_->Settings->GetString(kLogbookGroup, kDialFrequencyValue).value_or("") == typed) return;
    aids_->Settings->SetString(kLogbookGroup, kDialFrequencyValue, typed);
    aids_->Settings->Save();
}

DialogOutcome QsoEditor::Ok() {
    Store();
    return DialogOutcome::ClosedOk;
}

DialogOutcome QsoEditor::Command(int command) {
    if (command != kCmdQsoExport && command != kCmdQsoAdifLog) return DialogOutcome::StayOpen;
    // Stored first because the export and the log read the record, and the log may need the
    // remembered dial frequency.
    Store();
    warning.clear();
    if (!ch_ || !ch_->QsoFields) return DialogOutcome::StayOpen;
    int ok = command == kCmdQsoExport ? MobileLogExport(aids_, ch_->QsoFields, ch_->Mode)
                                      : AdifLogAppend(aids_, ch_, &warning);
    if (!ok) return DialogOutcome::StayOpen;  // the typed data stays in the record
    // Cleared only after success, and typed_ with it, so the next QSO gets its own start time. The
    // dial is kept.
    QsoClear(ch_->QsoFields);
    for (auto& e : edits) e.clear();
    typed_ = false;
    return DialogOutcome::ClosedOk;
}

}  // namespace mt
