// The station built as the program builds it: the operating aids and their dialogs
// work in the running station. Station Info sets the call, F1 through the key filter
// queues the CQ macro with it, Modem > Logging writes the channel's log into the
// data folder, and the macro editor, QSO and send-file dialogs act on the station's
// own aids.
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "aids/aids_commands.h"
#include "aids/data_folder.h"
#include "dialog_fixture.h"
#include "ui/dialogs/field_dialogs.h"
#include "ui/dialogs/macro_editor_dialog.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// The station with its data folder in a fresh temporary folder (through the
// environment, as an operator's test run sets it).
struct AssembledStation {
    AssembledStation() : folder(SetDataFolder(dir)), s(&sound.device, &settings, Parts::Assembly) {}
    ~AssembledStation() { qunsetenv(kDataFolderEnv); }
    static QString SetDataFolder(const QTemporaryDir& d) {
        const QString path = d.path() + "/data";
        qputenv(kDataFolderEnv, path.toUtf8());
        return path;
    }
    QString Queued() { return Q(s.Active()->TxWindow->Text() + s.Active()->TxBacklog); }
    QByteArray Log() {
        QFile f(folder + "/Channel1.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString folder;
    ClockedSilence sound;
    MemorySettingsStore settings;
    UiStation s;
};

}  // namespace

class StationAssemblyTest : public QObject {
    Q_OBJECT
  private slots:
    void stationInfoF1AndLoggingWorkInTheRunningStation() {
        AssembledStation a;
        QVERIFY(a.s.rt->station()->aids == a.s.assembly->subsystems().aids());

        // Station Info from its command, as the Tools menu runs it.
        a.s.window.RunCommand(kCmdStationInfo);
        BuiltDialog* d = OpenDialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Station Info"));
        auto* call = ItemAs<QLineEdit>(d->surface(), kFieldEditId);
        QVERIFY(call);
        call->clear();
        QTest::keyClicks(call, "M0ABC");
        d->okButton()->click();
        a.s.Settle();
        QCOMPARE(a.settings.GetString("StnInfo", "Call").value_or(""), std::string("M0ABC"));

        // Modem > Logging: the first channel's log opens in the data folder.
        a.s.window.RenderMenus();
        QAction* logging = a.s.window.menus()->FindAction(kCmdLogging);
        QVERIFY(logging);
        QVERIFY(!logging->isChecked());
        logging->trigger();
        a.s.Settle();
        QVERIFY(QFile::exists(a.folder + "/Channel1.log"));
        QVERIFY(a.Log().contains("--- Logging started at "));
        QVERIFY(a.s.window.menus()->FindAction(kCmdLogging)->isChecked());

        // F1 in the transmit pane goes through the key filter: the CQ macro is queued
        // with the call just stored, and the transmission starts.
        a.s.Tx(0)->setFocus();
        QTest::keyClick(a.s.Tx(0), Qt::Key_F1);
        a.s.Settle();
        QVERIFY2(a.Queued().contains("cq cq cq de M0ABC M0ABC M0ABC pse k"), qPrintable(a.Queued()));
        QVERIFY(a.s.Transmitting());

        // Sent, it is in the log as transmitted text.
        QVERIFY(a.s.WaitFor(
            [&] {
                a.sound.device.Advance(2000);
                return !a.s.Transmitting();
            },
            30000));
        QVERIFY(!a.sound.played.empty());
        const QByteArray log = a.Log();
        QVERIFY2(log.contains("TX (") && log.contains("cq cq cq de M0ABC M0ABC M0ABC pse k"), log.constData());

        a.s.window.RunCommand(kCmdLogging);  // off again: the log says so
        QVERIFY(a.Log().contains("--- Logging stopped at "));
    }

    void macroEditorQsoAndSendFileActOnTheStationsAids() {
        AssembledStation a;
        Aids* aids = a.s.assembly->subsystems().aids();
        struct Case {
            int command;
            const char* caption;
        } cases[] = {{kCmdMacroEditFirst, "Macro Editor"}, {kCmdQso, "QSO"}};
        for (const Case& c : cases) {
            a.s.window.RunCommand(c.command);
            a.s.Settle();
            BuiltDialog* d = OpenDialog();
            QVERIFY2(d, c.caption);
            QCOMPARE(d->windowTitle(), QString(c.caption));
            if (c.command == kCmdMacroEditFirst) QCOMPARE(Q(d->surface()->Text(kMacroIdName)), QString("CQ"));
            d->cancelButton()->click();
            a.s.Settle();
        }

        // Ctrl+F12 through the key filter opens the editor on the last macro; OK stores it.
        QTest::keyClick(a.s.Tx(0), Qt::Key_F12, Qt::ControlModifier);
        a.s.Settle();
        BuiltDialog* d = OpenDialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Macro Editor"));
        auto* name = ItemAs<QLineEdit>(d->surface(), kMacroIdName);
        QVERIFY(name);
        name->clear();
        QTest::keyClicks(name, "Twelve");
        d->okButton()->click();
        a.s.Settle();
        QCOMPARE(Q(aids->Macros.Macros[11].General.Name.value_or(u"?")), QString("Twelve"));

        // Send file: the chosen file is queued on the active channel.
        const QString path = a.dir.path() + "/over.txt";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("qrz de $mycall\r\n");
        f.close();
        a.s.window.RunCommand(kCmdMacroSendFile);
        a.s.Settle();
        QFileDialog* chooser = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fd = qobject_cast<QFileDialog*>(w); fd && fd->isVisible()) chooser = fd;
        QVERIFY(chooser);
        emit chooser->fileSelected(path);  // what choosing the file and pressing Open gives
        chooser->reject();
        a.s.Settle();
        QCOMPARE(a.Queued(), QString("qrz de NOCALL\r\n"));
    }
};

QTEST_MAIN(StationAssemblyTest)
#include "station_assembly_test.moc"
