// The "Station Info" and "QSO" dialogs: one row per field, a right-aligned label
// and an edit stretched to the dialog's width. The QSO dialog's own menu carries
// "MobileLog2" (hand the QSO to the logger) and "&ADIF log".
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

// The template of a dialog with one row per label.
DialogBuilder FieldDialogTemplate(const std::u16string& caption, const std::vector<std::u16string>& labels);

// Opens "Station Info" modal to parent without waiting; OK replaces the five
// fields and writes the settings. `closed` gets whether OK was chosen.
BuiltDialog* OpenStationInfo(Aids* aids, QWidget* parent, std::function<void(bool ok)> closed);
// Opens "QSO" for the channel's record. OK stores the eight edits; the two menu
// commands store them and hand the QSO on, closing the dialog only when that worked.
BuiltDialog* OpenQsoDialog(Aids* aids, Channel* ch, QWidget* parent, std::function<void(bool ok)> closed);

}  // namespace mt::ui
