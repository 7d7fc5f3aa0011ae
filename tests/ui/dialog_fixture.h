// Helpers of the dialog tests: finding a built dialog's controls by id, and saving
// what a dialog looks like for a look with the eyes.
#pragma once
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <string>

#include <QTemporaryDir>

#include "aids/aids.h"
#include "engine/station.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/posix_aids_files.h"
#include "platform/memory/recording_host.h"
#include "ui/dialogs/dialog_builder.h"

namespace mt::ui::test {

template <class W> W* ItemAs(DialogSurface* d, int id) { return qobject_cast<W*>(d->Item(id)); }

// Saves the widget as it is drawn now to /tmp/<name>.png; returns the path.
inline QString Snapshot(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir::tempPath() + "/" + name + ".png";
    w->grab().save(path);
    return path;
}

inline QString Q(const std::u16string& s) { return ToQString(s); }

// The topmost built dialog that is open now (the dialogs open without waiting).
inline BuiltDialog* OpenDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<BuiltDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Real files in a fresh folder, with no environment overriding the data folder.
class TestFiles : public PosixAidsFiles {
  public:
    std::string GetEnv(const std::string&) override { return ""; }
    std::string HomeDir() override { return home; }
    std::string home;
};

// A headless station with its operating aids: settings in memory, the data folder
// in a temporary folder, a fixed clock and a recording logger launcher.
struct AidsBench {
    QTemporaryDir dir;
    RecordingHost host;
    HeadlessStation hs{Options(&host)};
    MemorySettingsStore settings;
    TestFiles files;
    FixedWallClock clock{{2026, 3, 5, 14, 7, 9}, {2026, 3, 5, 15, 7, 9}};
    RecordingLauncher launcher;
    Aids aids;

    AidsBench() {
        files.home = (dir.path() + "/home").toStdString();
        settings.SetString("Marrowtone", "DataFolder", DataFolder());
        AidsInit(&aids, hs.station(), &settings, &files, &clock, &launcher);
        aids.SendCommand = [](int) {};
    }
    ~AidsBench() { hs.station()->aids = nullptr; }
    std::string DataFolder() const { return (dir.path() + "/data").toStdString(); }
    Channel* ch() { return hs.Active(); }
    static HeadlessOptions Options(Host* host) {
        HeadlessOptions o;
        o.host = host;
        return o;
    }
};

}  // namespace mt::ui::test
