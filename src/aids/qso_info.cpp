/*
 * Holds the eight text fields of one contact and lets a dialog edit them as copies. QsoEditor
 * fills its edits from the channel's record when constructed, and Store writes them back before OK
 * or an export finishes. Functions that take a record accept null, so a channel without one needs
 * no check by the caller.
 */
#include "aids/qso_info.h"

#include <new>

#include "aids/aids_commands.h"
#include "aids/logger_export.h"
#include "aids/utf.h"
#include "engine/channel.h"

namespace mt {

namespace {

const char* const kLabels[QsoFieldCount] = {"Call", "Name", "QTH", "Loc", "Band", "TX RST", "RX RST", "Notes"};

}  // namespace

// Gives null instead of throwing when memory runs out; the caller owns the record and ends it with
// QsoRelease.
QsoInfo* QsoNew() { return new (std::nothrow) QsoInfo(); }

void QsoClear(QsoInfo* q) {
    if (!q) return;
    for (auto& f : q->Fields) f.clear();
}

void QsoRelease(QsoInfo* q) { delete q; }

const char* QsoFieldLabel(int field) { return field >= 0 && field < QsoFieldCount ? kLabels[field] : ""; }

void QsoSetField(QsoInfo* q, int field, const std::u16string& text) {
    if (q && field >= 0 && field < QsoFieldCount) q->Fields[field] = text;
}

std::string QsoMenuText(const QsoInfo* q) {
    if (!q || q->Fields[QsoCall].empty()) return "&QSO:\tNone";
    return "&QSO:\t" + Utf8FromUtf16(q->Fields[QsoCall]);
}

QsoEditor::QsoEditor(Aids* aids, Channel* ch) : aids_(aids), ch_(ch) {
    if (ch_ && ch_->QsoFields)
        for (int i = 0; i < QsoFieldCount; ++i) edits[i] = ch_->QsoFields->Fields[i];
}

void QsoEditor::Store() {
    if (!ch_ || !ch_->QsoFields) return;
    for (int i = 0; i < QsoFieldCount; ++i) ch_->QsoFields->Fields[i] = edits[i];
}

DialogOutcome QsoEditor::Ok() {
    Store();
    return DialogOutcome::ClosedOk;
}

DialogOutcome QsoEditor::Command(int command) {
    if (command != kCmdQsoExport && command != kCmdQsoAdifLog) return DialogOutcome::StayOpen;
    Store();
    // Store did nothing if there is no record, so there is nothing to export and the dialog keeps
    // its edits.
    if (!ch_ || !ch_->QsoFields) return DialogOutcome::StayOpen;
    int ok = command == kCmdQsoExport ? MobileLogExport(aids_, ch_->QsoFields, ch_->Mode)
                                      : AdifLogAppend(aids_, ch_->QsoFields, ch_->Mode, ch_->Submode);
    if (!ok) return DialogOutcome::StayOpen;  // the typed data stays in the record
    // Record and edits are emptied only after a nonzero result, so a failed export can be tried
    // again.
    QsoClear(ch_->QsoFields);
    for (auto& e : edits) e.clear();
    return DialogOutcome::ClosedOk;
}

}  // namespace mt
