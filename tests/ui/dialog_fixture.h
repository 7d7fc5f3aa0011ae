// Helpers of the dialog tests: finding a built dialog's controls by id, and saving
// what a dialog looks like for a look with the eyes.
#pragma once
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <string>

#include "ui/dialogs/dialog_builder.h"

namespace mt::ui::test {

template <class W>
W* ItemAs(DialogSurface* d, int id) {
    return qobject_cast<W*>(d->Item(id));
}

// Saves the widget as it is drawn now to /tmp/<name>.png; returns the path.
inline QString Snapshot(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir::tempPath() + "/" + name + ".png";
    w->grab().save(path);
    return path;
}

inline QString Q(const std::u16string& s) { return ToQString(s); }

}  // namespace mt::ui::test
