// The status line and the macro buttons on a whole station: the status line's
// fields through receive, an over and its end; each macro button sending its macro
// as its F-key does; the Qt-free formatting behind both. MT_WINDOW_PNG=dir renders
// the station window with both widgets under its panes into dir.
#include <QSignalSpy>
#include <QVBoxLayout>

#include "aids/macro_menu.h"
#include "audio/snd_modem.h"
#include "station_view/macro_labels.h"
#include "station_view/status_fields.h"
#include "ui/macro_buttons.h"
#include "ui/status_line.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// Drives a whole station through its commands and compares what the status line and the macro
// buttons show with the station's state. Both widgets read that state through the runtime, and the
// tests call Refresh or Rebuild after a change before they look at the text. The formatting
// functions are first checked alone in a table, so a wrong field later points at the widget or the
// station rather than at the formatting. The widgets use the runtime of a UiStation, so they are
// declared after it and are gone before it.
constexpr int kCmdAfcToggle = CommandId(Command::Afc), kCmdSquelchToggle = CommandId(Command::SquelchToggle);

// The switches in a known state, whatever the channel's defaults are.
void SetSwitches(StationRuntime* rt, bool afc, bool squelch) {
    // Both commands are toggles, so each is sent only when the active channel differs from the
    // wanted state; sent regardless, it would flip a switch that was already right.
    Channel* ch = rt->station()->ActiveChannel();
    if ((ch->Afc != 0) != afc) rt->Command(kCmdAfcToggle);
    if ((ch->SquelchOn != 0) != squelch) rt->Command(kCmdSquelchToggle);
}

}  // namespace

class WindowWidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void formatting_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        // The wanted text goes through fromUtf8 because some rows end in an ellipsis, which is not
        // ASCII.
        auto row = [](const char* name, const std::string& got, const char* want) {
            QTest::newRow(name) << QString::fromStdString(got) << QString::fromUtf8(want);
        };
        // Audio frequencies are held in sixteenths of a hertz, so 1500 Hz is 24000.
        row("audio whole", FormatAudioHz(1500 * 16), "1500.0");
        // 13001 / 16 = 812.5625, which rounds up to 812.6; cutting would give 812.5.
        row("audio rounds to tenths", FormatAudioHz(13001), "812.6");
        row("audio zero", FormatAudioHz(0), "0.0");
        row("audio negative", FormatAudioHz(-24), "-1.5");
        row("rf", FormatRfMhz(14071500), "14.071500");
        row("rf below 1 MHz", FormatRfMhz(475000), "0.475000");
        // Elapsed time comes in milliseconds and is cut to whole seconds: 12999 is still 0:12.
        row("elapsed seconds", FormatElapsed(12999), "0:12");
        row("elapsed minutes", FormatElapsed(62000), "1:02");
        // 3723 s = 3600 + 120 + 3; the hours appear only when there are some, and the minutes then
        // take two digits.
        row("elapsed hours", FormatElapsed(3723000), "1:02:03");
        // A negative time shows as zero instead of a minus sign.
        row("elapsed negative", FormatElapsed(-5), "0:00");
        row("mode with submode", ModeText(ModePsk, SubQpsk31), "PSK QPSK31");
        row("mode default submode", ModeText(ModePsk, 0), "PSK BPSK31");
        row("mode without submode", ModeText(ModeCw, 0), "CW");
        auto name = [](const char16_t* s) { return QString::fromStdU16String(ShortMacroName(s)).toStdString(); };
        row("name first line", name(u"CQ\r\nsecond line"), "CQ");
        row("name trimmed", name(u"  QRZ?  "), "QRZ?");
        // The limit is 14 characters before the ellipsis. Here the 14th is the space after "call",
        // so the cut falls back to the end of that word.
        row("name long cut at a word", name(u"Answer a call with the report"), "Answer a call…");
        // With no space to fall back to, the word itself is cut after its 14th letter.
        row("name one long word cut", name(u"Supercalifragilistic"), "Supercalifragi…");
        Channel ch;
        ch.Mode = ModeRtty;
        ch.RxFreq = 2125 * 16 + 7;
        // 2125 * 16 + 7 is 2125.4375 Hz; the collapsed line shows whole hertz, so the fraction
        // must vanish.
        row("channel lead", QString::fromStdU16String(ChannelLineLead(&ch)).toStdString(), "HAM 45/170 2125");
    }
    void formatting() {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    void statusLineFollowsReceiveTransmitAndStop() {
        ClockedSilence sound;
        UiStation s(&sound.device, nullptr, Parts::Assembly);
        StatusLine line(s.rt);
        // The squelch and AFC fields below depend on these switches, so they are set rather than
        // taken from the channel's defaults.
        SetSwitches(s.rt, true, true);
        line.Refresh();
        QCOMPARE(line.FieldText(StatusLine::Channel), QString("Ch 0"));
        QCOMPARE(line.FieldText(StatusLine::Mode), QString("PSK BPSK31"));
        QCOMPARE(line.FieldText(StatusLine::Frequency), QString("RX 1500.0 Hz"));
        // Without TX Lock there is no separate transmit frequency to show, so the field stays
        // empty. The audio loss field below does the same while nothing is lost.
        QCOMPARE(line.FieldText(StatusLine::TxFrequency), QString());
        QCOMPARE(line.FieldText(StatusLine::Afc), QString("AFC on"));
        QCOMPARE(line.FieldText(StatusLine::Squelch), QString("SQL 50%"));
        QCOMPARE(line.FieldText(StatusLine::Lamp), QString("RX"));
        QCOMPARE(line.FieldText(StatusLine::Logging), QString("Log off"));
        QCOMPARE(line.FieldText(StatusLine::AudioLoss), QString());

        // The rig's dial, TX Lock, switches off and audio lost: each shows.
        s.rt->station()->aids->Dial = RigDial{true, 14070000, Sideband::Upper, "USB"};
        Channel* ch = s.Active();
        ch->TxLock = 1;
        ch->TxFreq = 1200 * 16;
        SetSwitches(s.rt, false, false);
        s.rt->snd()->InputOverruns = 3;
        line.Refresh();
        // On the upper sideband the audio adds to the dial: 14070000 + 1500 = 14071500 Hz, shown
        // as 14.071500 MHz.
        QCOMPARE(line.FieldText(StatusLine::Frequency), QString("RX 1500.0 Hz (14.071500 MHz)"));
        QCOMPARE(line.FieldText(StatusLine::TxFrequency), QString("TX Lock 1200.0 Hz"));
        QCOMPARE(line.FieldText(StatusLine::Afc), QString("AFC off"));
        QCOMPARE(line.FieldText(StatusLine::Squelch), QString("SQL off"));
        QCOMPARE(line.FieldText(StatusLine::AudioLoss), QString("Input overruns: 3"));
        // The overrun count and the lock were set by hand and are taken back before the over
        // starts.
        s.rt->snd()->InputOverruns = 0;
        ch->TxLock = 0;

        // An over: the lamp turns to TX with its time, and back after the stop.
        ChannelQueueTx(ch, u"CQ CQ DE M0ABC ");
        s.window.RunCommand(kCmdSend);
        s.Run(&sound.device, 2);
        QVERIFY(s.Transmitting());
        line.Refresh();
        // The lamp's time is minutes and seconds, so this prefix accepts the first ten seconds,
        // whatever the exact length of the run above.
        QVERIFY2(line.FieldText(StatusLine::Lamp).startsWith("TX 0:0"), qPrintable(line.FieldText(StatusLine::Lamp)));
        s.window.RunCommand(kCmdTxStop);
        // The stop command need not end the over at once, so the sound is run on until
        // transmission ends. The limit of 60 rounds turns a transmission that never ends into a
        // failed check instead of a hang.
        for (int i = 0; i < 60 && s.Transmitting(); ++i) s.Run(&sound.device, 1);
        QVERIFY(!s.Transmitting());
        line.Refresh();
        QCOMPARE(line.FieldText(StatusLine::Lamp), QString("RX"));

        // A mode without AFC or squelch shows neither.
        s.window.RunCommand(kModeCommandBase + ModeFeldhell);
        line.Refresh();
        QCOMPARE(line.FieldText(StatusLine::Mode), QString("FELDHELL"));
        QCOMPARE(line.FieldText(StatusLine::Afc), QString());
        QCOMPARE(line.FieldText(StatusLine::Squelch), QString());
        // The text of a field may be empty, as the two above are, but its accessible name must not
        // be.
        for (int i = 0; i < StatusLine::FieldCount; ++i)
            QVERIFY(!line.FieldLabel(StatusLine::Field(i))->accessibleName().isEmpty());
    }

    void macroButtonsSendTheirMacro() {
        ClockedSilence sound;
        UiStation s(&sound.device, nullptr, Parts::Assembly);
        QSignalSpy ran(&s.window, &MainWindow::commandRun);
        // The buttons only hand over a command id. Sending it through the window's RunCommand lets
        // the spy on commandRun see each click.
        MacroButtons buttons(s.rt, [&](int c) { s.window.RunCommand(c); });
        buttons.show();
        // Points at the station's own table, so the edits further down reach the buttons at their
        // next Rebuild.
        const MacroTable* t = &s.rt->station()->aids->Macros;
        int shown = 0;
        for (int i = 0; i < kMacroCount; ++i) {
            const MacroLabel l = MacroMenuLabel(t, i, ModePsk);
            // isVisible is true only when the parent is shown as well, hence the show() before
            // this loop.
            QCOMPARE(buttons.Button(i)->isVisible(), l.runnable);
            if (l.runnable) ++shown;
        }
        // With no runnable macro the loop would pass while every button was hidden.
        QVERIFY(shown > 0);
        QVERIFY(buttons.Button(0)->isVisible());
        // A click must not take the keyboard focus away from the pane the operator is typing in.
        QCOMPARE(buttons.Button(0)->focusPolicy(), Qt::NoFocus);

        // The same as F1: the F-key's text first, then the button's on a clean pane.
        s.rt->KeyDown(kKeyF1, false);
        s.Settle();
        const QString by_key = s.Tx(0)->toPlainText();
        // An empty text here would make the comparison with the button's text below pass without
        // proving anything.
        QVERIFY(!by_key.isEmpty());
        s.rt->Command(kCmdTxKill);
        s.Settle();
        // The kill and this clear leave the transmit pane empty, so the text after the click comes
        // from the button alone.
        ChannelClearTx(s.Active());
        // Drops whatever the F-key run may have recorded, so that the count below is the click's
        // own.
        ran.clear();
        QTest::mouseClick(buttons.Button(0), Qt::LeftButton);
        s.Settle();
        QCOMPARE(ran.count(), 1);
        QCOMPARE(ran.at(0).at(0).toInt(), kCmdMacroRunFirst);
        QCOMPARE(s.Tx(0)->toPlainText(), by_key);
        s.rt->Command(kCmdTxKill);
        s.Settle();

        // A renamed macro shows its short name after a rebuild; a removed one goes.
        Macro& m = s.rt->station()->aids->Macros.Macros[1];
        m.General.Name = u"Answer a call with the report\nsecond line";
        m.General.Text = u"de $mycall";
        // An empty macro is not runnable, so its button has to disappear rather than show a blank.
        s.rt->station()->aids->Macros.Macros[2] = Macro{};
        buttons.Rebuild();
        QCOMPARE(buttons.Button(1)->text(), QString::fromUtf8("Answer a call…"));
        QVERIFY(!buttons.Button(1)->accessibleName().isEmpty());
        QVERIFY(!buttons.Button(2)->isVisible());
    }

    void variableHelpListsEveryVariable() {
        MacroVariableHelp help;
        // Guards the loop below, which would pass on an empty list.
        QVERIFY(help.topLevelItemCount() > 20);
        for (int i = 0; i < help.topLevelItemCount(); ++i) {
            QVERIFY(help.topLevelItem(i)->text(0).startsWith('$'));
            QVERIFY(!help.topLevelItem(i)->text(1).isEmpty());
            // The tooltip form holds every row too.
            QVERIFY(MacroVariableHelp::AsRichText().contains(help.topLevelItem(i)->text(0).toHtmlEscaped()));
        }
    }

    // The station window with the status line and macro buttons under its panes,
    // as the main window places them; rendered for a look when MT_WINDOW_PNG is set.
    void renderInAStationWindow() {
        const QString dir = qEnvironmentVariable("MT_WINDOW_PNG");
        if (dir.isEmpty()) QSKIP("MT_WINDOW_PNG not set");
        for (const QSize size : {QSize(720, 600), QSize(1300, 700)}) {
            ClockedSilence sound;
            UiStation s(&sound.device, nullptr, Parts::Assembly);
            // Declared after the station, so the frame and the widgets it owns are destroyed
            // first, while the runtime they use still exists.
            QWidget frame;
            auto* col = new QVBoxLayout(&frame);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            // The window is a member of the station but becomes a child of the frame for the
            // picture, so it has to be detached again below.
            s.window.setParent(&frame);
            col->addWidget(&s.window, 1);
            auto* buttons = new MacroButtons(
                s.rt, [&](int c) { s.window.RunCommand(c); }, &frame);
            auto* line = new StatusLine(s.rt, &frame);
            col->addWidget(buttons);
            col->addWidget(line);
            s.rt->station()->aids->Dial = RigDial{true, 14070000, Sideband::Upper, "USB"};
            s.rt->snd()->OutputUnderruns = 2;
            // A second channel on RTTY, so that channel 0 shows as a collapsed line.
            s.window.RunCommand(CommandId(Command::NewChannel));
            s.window.RunCommand(kModeCommandBase + ModeRtty);
            // The new channel is the active one now, so the switches are set on it and not on
            // channel 0.
            SetSwitches(s.rt, true, true);
            frame.resize(size);
            frame.show();
            s.Settle();
            s.window.ApplyLayout();
            ChannelQueueTx(s.Active(), u"CQ CQ DE M0ABC ");
            s.window.RunCommand(kCmdSend);
            s.Run(&sound.device, 1);
            line->Refresh();
            // The buttons were built before the change to RTTY; the rebuild brings them up to the
            // active channel.
            buttons->Rebuild();
            s.Settle();
            QVERIFY(frame.grab().save(QString("%1/window-%2x%3.png").arg(dir).arg(size.width()).arg(size.height())));
            s.rt->Command(kCmdTxKill);
            s.rt->PumpEvents();
            col->removeWidget(&s.window);
            // A widget deletes its children, so a window left in the frame would be destroyed
            // twice: by the frame, then as a member of the station.
            s.window.setParent(nullptr);
        }
    }
};

QTEST_MAIN(WindowWidgetsTest)
#include "window_widgets_test.moc"
