/*
 * Opens a file chooser without waiting and passes the chosen path to the macro code; cancelling
 * sends nothing.
 */
#include "ui/dialogs/send_file_dialog.h"

#include <QFile>
#include <QFileDialog>

#include "aids/aids.h"
#include "aids/macro_expand.h"

namespace mt::ui {

QFileDialog* OpenSendFileDialog(Aids* aids, QWidget* parent) {
    if (!aids) return nullptr;
    auto* d = new QFileDialog(parent, QFileDialog::tr("Send file"));
    d->setFileMode(QFileDialog::ExistingFile);
    d->setNameFilters({QFileDialog::tr("Text files (*.txt)"), QFileDialog::tr("All files (*)")});
    d->setAttribute(Qt::WA_DeleteOnClose);
    // The path is converted to the system's file name encoding. The aids must outlive the dialog,
    // which deletes itself on closing.
    QObject::connect(d, &QFileDialog::fileSelected, d,
                     [aids](const QString& path) { MacroSendFile(aids, QFile::encodeName(path).toStdString()); });
    d->open();
    return d;
}

}  // namespace mt::ui
