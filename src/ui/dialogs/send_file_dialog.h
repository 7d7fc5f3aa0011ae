// "Send &file": the file dialog, then the chosen file's text goes onto the active
// channel's transmit queue through the macro expansion.
#pragma once
#include <QWidget>

class QFileDialog;

namespace mt {
struct Aids;
}

namespace mt::ui {

// Opens the file dialog modal to parent without waiting; a file that cannot be
// read gets an error box naming it (from the aids).
QFileDialog* OpenSendFileDialog(Aids* aids, QWidget* parent);

}  // namespace mt::ui
