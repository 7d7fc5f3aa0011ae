// A channel's QSO data: the station being worked (eight strings, never stored),
// its line in the Modem menu, and the "QSO" dialog's logic.
#pragma once
#include <string>

#include "engine/qso_record.h"
#include "platform/wall_clock.h"

namespace mt {

struct Aids;
struct Channel;

QsoInfo* QsoNew();
// Every field becomes empty and the QSO has not begun.
void QsoClear(QsoInfo* q);
void QsoRelease(QsoInfo* q);

// The dialog label of a field: "Call", "Name", "QTH", "Loc", "Band", "TX RST", "RX RST", "Notes".
const char* QsoFieldLabel(int field);
// A field as the record keeps it: blanks and line breaks trimmed from both ends;
// in a name or QTH every inner run of blanks and line breaks one space; the call
// in upper case. Notes keep their inner line breaks.
std::u16string QsoCleanField(int field, const std::u16string& text);
// Whether a (cleaned) call has the structure of a callsign: a prefix of letters
// and digits, a digit, a suffix ending in a letter (M0PSK, 9A1A, 3DA0RS), with
// at most one prefix and one suffix added by '/' (DL/M0PSK/P, G4XYZ/MM, W1AW/4).
bool QsoCallLooksValid(const std::u16string& call);
// Sets one field, cleaned, without marking the start of the QSO.
void QsoSetField(QsoInfo* q, int field, const std::u16string& text);
// Sets one field of the channel's QSO from text selected in the receive pane,
// cleaned; the first capture into an empty record marks when the QSO began.
void QsoCapture(Channel* ch, int field, const std::u16string& text);
// The Modem menu's QSO line (UTF-8): "&QSO:\t" and the call, or "&QSO:\tNone"
// while the call is empty.
std::string QsoMenuText(const QsoInfo* q);

// The settings group and value of the dial frequency typed in the QSO dialog
// (MHz, as typed), used while no transceiver reports its dial.
inline constexpr const char* kLogbookGroup = "Logbook";
inline constexpr const char* kDialFrequencyValue = "DialFrequency";

enum class DialogOutcome { StayOpen, ClosedOk, ClosedCancel };

// The "QSO" dialog for a channel's record. Its own menu carries two commands:
// "MobileLog2" (hand the QSO to the logger) and "&ADIF log" (append it to the
// ADIF log). Both first store the edits; on success the record is emptied and the
// dialog closes with OK, on failure it stays open with the typed data stored.
// Below the eight fields, "Dial frequency" (MHz): the transceiver's dial while
// one reports it (then not editable), else the operator's, remembered.
class QsoEditor {
  public:
    QsoEditor(Aids* aids, Channel* ch);
    std::string Caption() const { return "QSO"; }
    std::u16string edits[QsoFieldCount];
    std::u16string dial;         // "Dial frequency" in MHz
    bool dial_from_rig = false;  // the dial shows the transceiver's and is not stored
    std::string warning;         // after a command that worked: something to tell the operator

    DialogOutcome Ok();
    DialogOutcome Cancel() { return DialogOutcome::ClosedCancel; }
    // kCmdQsoExport or kCmdQsoAdifLog; any other command leaves the dialog open.
    DialogOutcome Command(int command);
    // The operator typed into a field: the first time marks when the QSO began
    // (unless the record has begun already).
    void Typed();

  private:
    void Store();
    Aids* aids_;
    Channel* ch_;
    bool typed_ = false;
    CivilTime typed_at_;
};

}  // namespace mt
