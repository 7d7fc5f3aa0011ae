// The "Station Info" and "QSO" dialogs: one row per field, a right-aligned label
// and an edit stretched to the dialog's width. The QSO dialog's own menu carries
// "MobileLog2" (hand the QSO to the logger) and "&ADIF log"; below its fields the
// dial frequency the log's FREQ and BAND come from while no transceiver reports one.
#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/dialog_builder.h"

namespace mt {
struct Aids;
struct Channel;
}  // namespace mt

namespace mt::ui {

// Ids: label 101 + i, edit 201 + i for field i.
inline constexpr int kFieldLabelId = 101;
inline constexpr int kFieldEditId = 201;
// The QSO dialog's row below its eight fields: "Dial frequency" in MHz.
inline constexpr int kQsoDialLabelId = kFieldLabelId + 8;
inline constexpr int kQsoDialEditId = kFieldEditId + 8;

// The template of a dialog with one row per label.
DialogBuilder FieldDialogTemplate(const std::u16string& caption, const std::vector<std::u16string>& labels);

// Opens "Station Info" modal to parent without waiting; OK replaces the five
// fields and writes the settings. `closed` gets whether OK was chosen.
BuiltDialog* OpenStationInfo(Aids* aids, QWidget* parent, std::function<void(bool ok)> closed);
// The QSO dialog's template: the eight fields, "Dial frequency" (read-only while a
// transceiver reports its dial) and the menu "MobileLog2", "&ADIF log".
DialogBuilder QsoDialogTemplate(bool dial_read_only);
// Opens "QSO" for the channel's record. OK stores the eight edits and the dial; the
// two menu commands store them and hand the QSO on, closing the dialog only when
// that worked (a warning about an unusual call then shows in a box of its own).
BuiltDialog* OpenQsoDialog(Aids* aids, Channel* ch, QWidget* parent, std::function<void(bool ok)> closed);

}  // namespace mt::ui
