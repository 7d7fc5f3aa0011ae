// The operating aids' dialogs through their real widgets: the Macro Editor's box,
// OK and Cancel; Station Info; the QSO dialog's logger and ADIF commands; and the
// openers the main window calls.
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <unistd.h>

#include "aids/aids_commands.h"
#include "aids/qso_info.h"
#include "common/modes.h"
#include "dialog_fixture.h"
#include "station/station_runtime.h"
#include "ui/dialogs/field_dialogs.h"
#include "ui/dialogs/macro_editor_dialog.h"
#include "ui/dialogs/qt_process_launcher.h"
#include "ui/dialogs/send_file_dialog.h"
#include "ui/dialogs/subsystem_dialogs.h"
#include "ui_fixture.h"

namespace mt::ui::test {

namespace {

// Replaces the content through real key events, so that whatever the dialog ties to typing runs as
// it does for an operator. In a multi-line edit "a\nb" goes in as a, Return, b. An empty text only
// clears the edit, and a widget of any other kind is left alone.
void Type(QWidget* edit, const QString& text) {
    if (auto* l = qobject_cast<QLineEdit*>(edit)) {
        l->clear();
        QTest::keyClicks(l, text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(edit)) {
        p->clear();
        const QStringList lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i) QTest::keyClick(p, Qt::Key_Return);
            QTest::keyClicks(p, lines[i]);
        }
    }
}

// Clicks near the left edge, where the indicator is, because a click in the middle of a box wider
// than its label can miss the part that reacts.
void ClickBox(DialogSurface* s, int id) {
    auto* box = ItemAs<QCheckBox>(s, id);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Looks only at actions placed directly on the menu bar and matches the command number kept in
// their data. It returns null when there is none, and the callers use the result at once, so a
// missing command crashes the test instead of failing it neatly.
QAction* MenuCommand(BuiltDialog* d, int command) {
    for (QAction* a : d->menuBar()->actions())
        if (a->data().toInt() == command) return a;
    return nullptr;
}

// The general text that macro 0 starts with. Its line breaks are CR LF, as in the stored form,
// while Type() takes a bare line feed.
const std::u16string kCqText = u"$tx\r\ncq cq cq de $mycall $mycall $mycall pse k\r\n$rxandclear";

}  // namespace

// Tests that need a station build their own AidsBench, so no record, setting or message box
// carries over from one slot to the next. They work the dialog's widgets, then read the outcome
// back from the bench: the aids, the settings, the recorded launches and the boxes shown.
class DialogAidsTest : public QObject {
    Q_OBJECT
  private slots:
    void MacroEditorTickCopiesUntickDiscardsOkStores();
    void MacroEditorCancelKeepsOnlyTheCopy();
    void StationInfoOkStoresCancelDoesNot();
    void QsoLoggerExportStartsTheLoggerAndEmptiesTheRecord();
    void QsoAdifLogAppendsOrStaysOpenWithTheTypedData();
    void OpenersOfTheMainWindow();
    void SendFileQueuesTheChosenFileOrNamesIt();
    void LauncherStartsAProgramWithoutAShell();
};

void DialogAidsTest::MacroEditorTickCopiesUntickDiscardsOkStores() {
    AidsBench b;
    // These are references into the live macro table, so the checks below see what the dialog has
    // written at each stage, even while it is still open.
    const MacroEntry& general = b.aids.Macros.Macros[0].General;
    const MacroEntry& psk = b.aids.Macros.Macros[0].ByMode[ModePsk];
    bool closed = false, ok = false;
    BuiltDialog* d = OpenMacroEditor(&b.aids, 0, ModePsk, nullptr, [&](bool o) { closed = true, ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DialogSurface* s = d->surface();
    QCOMPARE(d->windowTitle(), QString("Macro Editor"));
    QCOMPARE(ItemAs<QCheckBox>(s, kMacroIdModeDependent)->text(), QString("Mode Dependent: PSK"));
    QVERIFY(!s->Checked(kMacroIdModeDependent));
    QCOMPARE(Q(s->Text(kMacroIdName)), QString("CQ"));
    QCOMPARE(Q(s->Text(kMacroIdText)), Q(kCqText));  // CR LF as stored
    // The $ variables beside the text, clear of it, each with its line of help.
    auto* vars = s->findChild<QTreeWidget*>("MacroVariables");
    QVERIFY(vars && vars->isVisible());
    // Both geometries are relative to the parent widget, so these comparisons hold only while the
    // list and the edit sit directly on the surface.
    QVERIFY(!vars->geometry().intersects(s->Item(kMacroIdText)->geometry()));
    QVERIFY(s->rect().contains(vars->geometry()));
    QVERIFY(vars->width() >= 150 && s->Item(kMacroIdText)->width() >= 150);
    QVERIFY(!vars->findItems("$mycall", Qt::MatchExactly).isEmpty());
    Snapshot(d, "dialog-macro-editor");

    ClickBox(s, kMacroIdModeDependent);  // tick: the general entry is copied at once
    QVERIFY(s->Checked(kMacroIdModeDependent));
    // An absent name or text reads as "?", which differs from every expected value, so a copy that
    // was not made cannot pass.
    QCOMPARE(Q(psk.Name.value_or(u"?")), QString("CQ"));
    QCOMPARE(Q(psk.Text.value_or(u"?")), Q(kCqText));

    Type(s->Item(kMacroIdName), "typed, then dropped");
    ClickBox(s, kMacroIdModeDependent);  // untick: the edits show the general entry again
    QVERIFY(!s->Checked(kMacroIdModeDependent));
    QCOMPARE(Q(s->Text(kMacroIdName)), QString("CQ"));

    // The second tick starts from a new copy of the general entry, since the name typed before the
    // untick is gone. What is typed now belongs to PSK alone, and the general name must still be
    // CQ after OK.
    ClickBox(s, kMacroIdModeDependent);
    Type(s->Item(kMacroIdName), "PSK CQ");
    Type(s->Item(kMacroIdText), "cq psk\nde $mycall");
    d->okButton()->click();
    QVERIFY(closed && ok);
    QCOMPARE(Q(psk.Name.value_or(u"?")), QString("PSK CQ"));
    // The line feed typed with Return is stored as CR LF, the form the pane of stock macros uses
    // too.
    QCOMPARE(Q(psk.Text.value_or(u"?")), QString("cq psk\r\nde $mycall"));
    QCOMPARE(Q(general.Name.value_or(u"?")), QString("CQ"));
    // Settings groups count macros from 1 while the table counts from 0, so macro 0 is found under
    // Macros\1.
    QCOMPARE(b.settings.GetString("Macros\\1\\PSK", "Name").value_or(""), std::string("PSK CQ"));

    // Opened again in PSK it starts ticked; OK with the box cleared drops the mode entry.
    d = OpenMacroEditor(&b.aids, 0, ModePsk, nullptr, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(d->surface()->Checked(kMacroIdModeDependent));
    QCOMPARE(Q(d->surface()->Text(kMacroIdName)), QString("PSK CQ"));
    ClickBox(d->surface(), kMacroIdModeDependent);
    // With the box cleared the edits belong to the general entry. OK therefore removes the general
    // text as well as the PSK entry, while the general name, left untouched in its edit, stays CQ.
    Type(d->surface()->Item(kMacroIdText), "");  // an empty edit makes the text absent
    d->okButton()->click();
    QVERIFY(!psk.Present());
    QVERIFY(!general.Text.has_value());
    QCOMPARE(Q(general.Name.value_or(u"?")), QString("CQ"));
}

void DialogAidsTest::MacroEditorCancelKeepsOnlyTheCopy() {
    AidsBench b;
    const MacroEntry& rtty = b.aids.Macros.Macros[1].ByMode[ModeRtty];
    // Here ok starts as true, so the check after Escape proves that the callback really delivered
    // false.
    bool closed = false, ok = true;
    BuiltDialog* d = OpenMacroEditor(&b.aids, 1, ModeRtty, nullptr, [&](bool o) { closed = true, ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(d));
    ClickBox(d->surface(), kMacroIdModeDependent);
    Type(d->surface()->Item(kMacroIdName), "never stored");
    QTest::keyClick(d->surface()->Item(kMacroIdName), Qt::Key_Escape);
    QVERIFY(closed && !ok);
    QCOMPARE(Q(rtty.Name.value_or(u"?")), QString("Call 3"));  // the copy made by ticking stays
    QVERIFY(!b.settings.HasGroup("Macros\\2\\RTTY"));          // nothing written
}

void DialogAidsTest::StationInfoOkStoresCancelDoesNot() {
    AidsBench b;
    // Cancel has to come first: both rounds expect to open with NOCALL, and a round after OK would
    // find M0ABC there.
    for (bool press_ok : {false, true}) {
        BuiltDialog* d = OpenStationInfo(&b.aids, nullptr, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        DialogSurface* s = d->surface();
        QCOMPARE(d->windowTitle(), QString("Station Info"));
        QCOMPARE(ItemAs<QLabel>(s, kFieldLabelId + 4)->text(), QString("mail"));
        QCOMPARE(Q(s->Text(kFieldEditId)), QString("NOCALL"));
        Type(s->Item(kFieldEditId), "M0ABC");
        // Edit ids run in field order from kFieldEditId, so the offset 2 is the field read back
        // below as StnQth.
        Type(s->Item(kFieldEditId + 2), "Leeds");
        if (!press_ok) Snapshot(d, "dialog-station-info");
        press_ok ? d->okButton()->click() : d->cancelButton()->click();
        QCOMPARE(Q(b.aids.Stn.Fields[StnCall]), QString(press_ok ? "M0ABC" : "NOCALL"));
        QCOMPARE(Q(b.aids.Stn.Fields[StnQth]), QString(press_ok ? "Leeds" : ""));
    }
    QCOMPARE(b.settings.GetString("StnInfo", "Call").value_or(""), std::string("M0ABC"));
}

void DialogAidsTest::QsoLoggerExportStartsTheLoggerAndEmptiesTheRecord() {
    AidsBench b;
    const QString logger = b.dir.path() + "/logger";
    QVERIFY(QDir().mkpath(logger));
    // The logger counts as configured through these two settings. The install folder must exist,
    // because the export file is written into it and it also becomes the working directory of the
    // started program.
    b.settings.SetString("MobileLog2", "InstallDir", logger.toStdString());
    b.settings.SetString("MobileLog2", "ProgramName", "/opt/logger/bin/logger");
    b.ch()->Mode = ModeRtty;
    bool ok = false;
    BuiltDialog* d = OpenQsoDialog(&b.aids, b.ch(), nullptr, [&](bool o) { ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DialogSurface* s = d->surface();
    Type(s->Item(kFieldEditId + QsoCall), "DL1ABC");
    Type(s->Item(kFieldEditId + QsoBand), "20m");
    Type(s->Item(kFieldEditId + QsoNotes), "nice signal");
    Snapshot(d, "dialog-qso");
    MenuCommand(d, kCmdQsoExport)->trigger();
    QVERIFY(ok);
    QVERIFY(!d->isVisible());
    QFile f(logger + "/marrowtone_log.txt");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Seven lines: the call, four empty ones for fields not filled in, the mode taken from the
    // channel, and the notes. The band typed above is not among them, yet it is emptied with the
    // rest of the record afterwards.
    QCOMPARE(f.readAll(), QByteArray("DL1ABC\r\n\r\n\r\n\r\n\r\nRTTY\r\nnice signal\r\n"));
    QCOMPARE(int(b.launcher.launches.size()), 1);
    QCOMPARE(b.launcher.launches[0].argv, std::vector<std::string>{"/opt/logger/bin/logger"});
    QCOMPARE(b.launcher.launches[0].working_dir, logger.toStdString());
    for (const auto& field : b.ch()->QsoFields->Fields) QVERIFY(field.empty());  // Band too

    // Without a configured logger the dialog stays open with the typed data stored.
    b.settings.DeleteGroup("MobileLog2");
    d = OpenQsoDialog(&b.aids, b.ch(), nullptr, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    Type(d->surface()->Item(kFieldEditId + QsoCall), "G4XYZ");
    // Cleared so that the single box counted below can come only from this export. The launch
    // count is not reset and must stay at the one from the first half.
    b.host.Clear();
    MenuCommand(d, kCmdQsoExport)->trigger();
    QVERIFY(d->isVisible());
    QCOMPARE(Q(b.ch()->QsoFields->Fields[QsoCall]), QString("G4XYZ"));
    QCOMPARE(int(b.launcher.launches.size()), 1);
    QCOMPARE(int(b.host.boxes.size()), 1);  // told, not silent
    QVERIFY(QString::fromStdString(b.host.boxes[0].text).contains("MobileLog2"));
    d->cancelButton()->click();
}

void DialogAidsTest::QsoAdifLogAppendsOrStaysOpenWithTheTypedData() {
    AidsBench b;
    b.aids.Stn.Fields[StnLoc] = u"JO62";
    BuiltDialog* d = OpenQsoDialog(&b.aids, b.ch(), nullptr, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DialogSurface* s = d->surface();
    QCOMPARE(MenuCommand(d, kCmdQsoAdifLog)->text(), QString("&ADIF log"));
    QCOMPARE(ItemAs<QLabel>(s, kQsoDialLabelId)->text(), QString("Dial frequency"));
    QVERIFY(!ItemAs<QLineEdit>(s, kQsoDialEditId)->isReadOnly());
    Type(s->Item(kFieldEditId + QsoName), " Hans  Peter ");  // the first key marks the QSO's start: 14:07:09
    // The clock moves on before the refused attempt. The record logged later must still start at
    // 14:07:09 and end at 14:31:00, so neither the refusal nor further typing may restart the QSO.
    b.clock.Set({2026, 3, 5, 14, 20, 0}, {});
    MenuCommand(d, kCmdQsoAdifLog)->trigger();  // no call, no frequency: refused, both named
    QVERIFY(d->isVisible());
    QCOMPARE(int(b.host.boxes.size()), 1);
    QVERIFY(QString::fromStdString(b.host.boxes[0].text).contains("no call and no frequency or band"));
    QCOMPARE(Q(b.ch()->QsoFields->Fields[QsoName]), QString("Hans Peter"));
    // The blank in front and the small letters are deliberate: the log must hold DL1ABC/P, whose
    // eight characters give the length in CALL:8.
    Type(s->Item(kFieldEditId + QsoCall), " dl1abc/p");
    Type(s->Item(kQsoDialEditId), "14.070");
    Snapshot(d, "dialog-qso-dial");
    b.clock.Set({2026, 3, 5, 14, 31, 0}, {});
    MenuCommand(d, kCmdQsoAdifLog)->trigger();
    QVERIFY(!d->isVisible());
    QFile f(QString::fromStdString(b.DataFolder()) + "/marrowtone.adi");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray adi = f.readAll();
    // The logged frequency lies 1500 Hz above the typed dial of 14.070 MHz, so it is not simply
    // the dial. No band was typed either; 20m has to follow from the frequency.
    for (const char* field :
         {"<CALL:8>DL1ABC/P ", "<NAME:10>Hans Peter ", "<TIME_ON:6>140709 ", "<TIME_OFF:6>143100 ", "<FREQ:7>14.0715 ",
          "<BAND:3>20m ", "<STATION_CALLSIGN:6>NOCALL ", "<MY_GRIDSQUARE:4>JO62 ", "<EOR>"})
        QVERIFY2(adi.contains(field), field);
    QVERIFY(b.ch()->QsoFields->Fields[QsoCall].empty());
    QVERIFY(!QApplication::activeModalWidget() || !QApplication::activeModalWidget()->inherits("QMessageBox"));

    // The dial is remembered; an unusual call is logged, then a warning names it.
    d = OpenQsoDialog(&b.aids, b.ch(), nullptr, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(Q(d->surface()->Text(kQsoDialEditId)), QString("14.070"));
    Type(d->surface()->Item(kFieldEditId + QsoCall), "hello");
    MenuCommand(d, kCmdQsoAdifLog)->trigger();
    QVERIFY(!d->isVisible());
    QMessageBox* warning = nullptr;
    // The warning is a top-level window of its own that outlasts the closed QSO dialog, so it is
    // searched for by object name among all of them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "QsoWarning" && w->isVisible()) warning = qobject_cast<QMessageBox*>(w);
    QVERIFY(warning);
    QCOMPARE(warning->windowTitle(), QString("Marrowtone"));
    QVERIFY(warning->text().contains("HELLO"));
    Snapshot(warning, "dialog-qso-warning");
    warning->close();

    // A transceiver that reports its dial fills the field, which cannot be edited then.
    b.aids.Dial = RigDial{true, 7074000, Sideband::Upper, "PKTUSB"};
    d = OpenQsoDialog(&b.aids, b.ch(), nullptr, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(Q(d->surface()->Text(kQsoDialEditId)), QString("7.074"));
    QVERIFY(ItemAs<QLineEdit>(d->surface(), kQsoDialEditId)->isReadOnly());
    d->okButton()->click();
    // The dial read from the transceiver, 7.074, must not replace the remembered one the operator
    // typed, even though the dialog was closed with OK.
    QCOMPARE(b.settings.GetString("Logbook", "DialFrequency").value_or(""), std::string("14.070"));
}

void DialogAidsTest::OpenersOfTheMainWindow() {
    AidsBench b;
    DialogHost host;
    // Openers have to be registered before Open() can find them by command number. This host is
    // the table of dialogs; b.host is the bench's recorder, which counts the menu rebuilds.
    RegisterSubsystemDialogs(host);
    QWidget parent;
    parent.resize(480, 360);
    parent.show();
    StationRuntime& rt = *b.hs.runtime();
    struct Case {
        int command;
        const char* caption;
    } cases[] = {{kCmdStationInfo, "Station Info"},
                 {kCmdQso, "QSO"},
                 {kCmdMacroEditFirst + 11, "Macro Editor"},
                 {CommandId(Command::SampleRate), "Sample Rate correction"}};
    for (const Case& c : cases) {
        b.host.Clear();
        QVERIFY(host.Open(rt, &parent, c.command));
        BuiltDialog* d = OpenDialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString(c.caption));
        QVERIFY(d->isModal());
        d->cancelButton()->click();
        // The dialog was cancelled, and the menu is still rebuilt exactly once. For macros this
        // matters because a tick in the editor copies an entry that Cancel keeps.
        if (c.command == kCmdMacroEditFirst + 11) QCOMPARE(b.host.Count("RebuildMacrosMenu"), 1);
        if (c.command == kCmdQso) QCOMPARE(b.host.Count("RebuildModemMenu"), 1);
    }
    // These two are only checked for presence; sending a file opens a QFileDialog, which the loop
    // above, made for BuiltDialog, could not handle.
    QVERIFY(host.Has(CommandId(Command::About)) && host.Has(kCmdMacroSendFile));
}

void DialogAidsTest::SendFileQueuesTheChosenFileOrNamesIt() {
    AidsBench b;
    const QString path = b.dir.path() + "/over.txt";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("de $mycall\r\n");
    f.close();
    // The readable round must come first, since the second takes all permissions from the same
    // file and they are not given back.
    for (bool readable : {true, false}) {
        if (!readable) QFile::setPermissions(path, QFileDevice::Permissions());
        QFileDialog* d = OpenSendFileDialog(&b.aids, nullptr);
        QVERIFY(d);
        QVERIFY(d->isModal());
        QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
        // The signal is emitted directly instead of working the file list, and reject() then
        // closes the dialog without choosing anything more.
        emit d->fileSelected(path);  // what choosing the file and pressing Open gives
        d->reject();
        if (readable) {
            // Queued text may stand in the transmit pane or still wait in the backlog, so both are
            // joined before the comparison. The macro variable is already expanded: $mycall has
            // become NOCALL.
            const std::u16string queued = b.ch()->TxWindow->Text() + b.ch()->TxBacklog;
            QCOMPARE(Q(queued), QString("de NOCALL\r\n"));
            QVERIFY(b.host.boxes.empty());
        } else if (::geteuid() != 0) {  // the superuser reads it anyway
            QCOMPARE(int(b.host.boxes.size()), 1);
            QVERIFY(QString::fromStdString(b.host.boxes[0].text).contains("over.txt"));
        }
    }
}

void DialogAidsTest::LauncherStartsAProgramWithoutAShell() {
    QtProcessLauncher launcher;
    // The second argument would be a command of its own if a shell read the line; here it is
    // handed to the program as one plain argument.
    QVERIFY(launcher.Start({"/bin/true", "; echo not a shell"}, QDir::tempPath().toStdString()));
    // What cannot start is said in words.
    QTemporaryDir dir;
    QFile plain(dir.path() + "/notes.txt");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Read and write permission without execute makes this an existing file that cannot be run, a
    // different failure from a missing program.
    QVERIFY(plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    struct Case {
        std::vector<std::string> argv;
        std::string dir;
        const char* why;
    } cases[] = {
        {{"/nonexistent/logger"}, QDir::tempPath().toStdString(), "no such program"},
        {{"no-such-logger-program"}, QDir::tempPath().toStdString(), "no such program on the PATH"},
        {{plain.fileName().toStdString()}, QDir::tempPath().toStdString(), "not an executable program"},
        {{"/bin/true"}, "/nonexistent/folder", "does not exist"},
        {{}, "", "no program"},
    };
    // Each case needs both a refused start and a reason containing its fragment. The text is fresh
    // every time, so a message left from the previous case cannot satisfy the next.
    for (const Case& c : cases) {
        std::string why;
        QVERIFY(!launcher.Start(c.argv, c.dir, &why));
        QVERIFY2(why.find(c.why) != std::string::npos, why.c_str());
    }
    QVERIFY(launcher.Start({"true"}, ""));  // a bare name is found on the PATH
}

}  // namespace mt::ui::test

QTEST_MAIN(mt::ui::test::DialogAidsTest)
#include "dialog_aids_test.moc"
