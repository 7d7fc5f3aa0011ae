// A channel's QSO data: the station being worked (eight strings, never stored),
// its line in the Modem menu, and the "QSO" dialog's logic.
#pragma once
#include <string>

namespace mt {

struct Aids;
struct Channel;

enum QsoField { QsoCall, QsoName, QsoQth, QsoLoc, QsoBand, QsoTxRst, QsoRxRst, QsoNotes, QsoFieldCount };

struct QsoInfo {
    std::u16string Fields[QsoFieldCount];
};

QsoInfo* QsoNew();
// Every field becomes empty.
void QsoClear(QsoInfo* q);
void QsoRelease(QsoInfo* q);

// The dialog label of a field: "Call", "Name", "QTH", "Loc", "Band", "TX RST", "RX RST", "Notes".
const char* QsoFieldLabel(int field);
// Sets one field from text selected in the receive pane.
void QsoSetField(QsoInfo* q, int field, const std::u16string& text);
// The Modem menu's QSO line (UTF-8): "&QSO:\t" and the call, or "&QSO:\tNone"
// while the call is empty.
std::string QsoMenuText(const QsoInfo* q);

enum class DialogOutcome { StayOpen, ClosedOk, ClosedCancel };

// The "QSO" dialog for a channel's record. Its own menu carries two commands:
// "MobileLog2" (hand the QSO to the logger) and "&ADIF log" (append it to the
// ADIF log). Both first store the edits; on success the record is emptied and the
// dialog closes with OK, on failure it stays open with the typed data stored.
class QsoEditor {
  public:
    QsoEditor(Aids* aids, Channel* ch);
    std::string Caption() const { return "QSO"; }
    std::u16string edits[QsoFieldCount];

    DialogOutcome Ok();
    DialogOutcome Cancel() { return DialogOutcome::ClosedCancel; }
    // kCmdQsoExport or kCmdQsoAdifLog; any other command leaves the dialog open.
    DialogOutcome Command(int command);

  private:
    void Store();
    Aids* aids_;
    Channel* ch_;
};

}  // namespace mt
