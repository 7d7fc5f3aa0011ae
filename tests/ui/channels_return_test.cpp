// Channels that come back: the table as the operator left it (modes, submodes,
// frequencies, squelch, AFC, TX Lock, logging, the active channel) is saved when
// the window closes and opened again at the next start; and the first-run
// dialog's call, locator and card go into the station's settings.
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "aids/aids.h"
#include "aids/channel_log.h"
#include "aids/stn_info.h"
#include "common/commands.h"
#include "common/modes.h"
#include "station_view/channel_memory.h"
#include "ui/dialogs/first_run_dialog.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {
constexpr int kCmdAfc = CommandId(Command::Afc), kCmdSquelch = CommandId(Command::SquelchToggle),
              kCmdTxLock = CommandId(Command::TxLock), kCmdLog = CommandId(Command::Logging),
              kCmdNew = CommandId(Command::NewChannel);
constexpr int kRtty45 = 33017, kOlivia = 33012;
}  // namespace

// Each test has its own settings store, which outlives the UiStation objects built over it and so
// stands for what remains between two runs.
class ChannelsReturnTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls this once before the other slots, so the data folder is a temporary directory
    // by the time the first station is built.
    void initTestCase() {
        QVERIFY(data_.isValid());
        qputenv("MARROWTONE_DATA", data_.path().toLocal8Bit());
    }

    void theChannelsComeBackAfterACloseAndAStart() {
        MemorySettingsStore settings;
        {
            // This station lives in an inner scope so that it is gone before the second one starts
            // on the same settings store.
            UiStation s(nullptr, &settings, Parts::Assembly);
            // Nothing is saved until window.close() below runs this callback, while the station
            // and its channels still exist.
            s.window.SetBeforeClose([&] { SaveChannels(*s.rt->station(), &settings); });
            // Channel 0: PSK at 700 Hz, AFC and squelch on, logging on.
            s.Active()->RxFreq = s.Active()->TxFreq = 700 * 16;
            // The AFC and squelch commands flip the current state, so each is sent only when the
            // flag differs from the wanted one; sent blindly, it could switch off what is already
            // on.
            if (!s.Active()->Afc) s.rt->Command(kCmdAfc);
            if (!s.Active()->SquelchOn) s.rt->Command(kCmdSquelch);
            QVERIFY(s.rt->Command(kCmdLog));
            // Channel 1: RTTY 45 at 2085 Hz, AFC off, squelch level 70.
            QVERIFY(s.rt->Command(kCmdNew));
            QVERIFY(s.rt->Command(kModeCommandBase + ModeRtty));
            QVERIFY(s.rt->Command(kRtty45));
            // Frequencies are held in sixteenths of a hertz: 2085 Hz is stored as 33360.
            s.Active()->RxFreq = s.Active()->TxFreq = 2085 * 16;
            if (s.Active()->Afc) s.rt->Command(kCmdAfc);
            // The other two channels keep the level they started with, expected below as 50, so 70
            // here shows that the level is saved per channel.
            s.Active()->SquelchLevel = 70;
            // Channel 2: OLIVIA at 2500 Hz with the enhanced receiver, squelch off, transmitting
            // on 2600 under TX Lock.
            QVERIFY(s.rt->Command(kCmdNew));
            QVERIFY(s.rt->Command(kModeCommandBase + ModeOlivia));
            QVERIFY(s.rt->Command(CommandId(Command::ReceiverEnhanced)));
            QVERIFY(s.rt->Command(kOlivia));
            s.Active()->RxFreq = 2600 * 16;
            s.Active()->TxFreq = 2600 * 16;
            // The lock is set while both frequencies stand at 2600 Hz; only then does the receive
            // frequency move to 2500, which gives a pair that must come back as two different
            // values.
            QVERIFY(s.rt->Command(kCmdTxLock));
            s.Active()->RxFreq = 2500 * 16;
            if (s.Active()->SquelchOn) s.rt->Command(kCmdSquelch);
            if (!s.Active()->Afc) s.rt->Command(kCmdAfc);
            // Channel 1 is neither the first nor the last one created, so finding it active after
            // the restore is no accident of the opening order.
            QVERIFY(s.rt->Command(kCmdActivateChannel + 1));
            s.Settle();
            QVERIFY(s.window.close());
        }
        QCOMPARE(settings.GetDword(kChannelsGroup, "Count").value_or(0), 3u);

        UiStation again(nullptr, &settings, Parts::Assembly);
        QCOMPARE(RestoreChannels(*again.rt, settings), 3);
        again.Settle();
        Station* st = again.rt->station();
        QCOMPARE(st->Active, 1);
        // Frequencies here are in Hz and are multiplied by 16 when compared. A submode of 0 or a
        // squelch of -1 leaves that field unchecked; channel 1's squelch switch was not set above,
        // only its level.
        struct Want {
            int mode, submode, rx, tx, squelch, level, afc, lock;
            bool log;
        } want[] = {
            {ModePsk, 0, 700, 700, 1, 50, 1, 0, true},
            {ModeRtty, kRtty45, 2085, 2085, -1, 70, 0, 0, false},
            {ModeOlivia, kOlivia, 2500, 2600, 0, 50, 1, 1, false},
        };
        for (int i = 0; i < 3; ++i) {
            const Channel* ch = st->Channels[i];
            QVERIFY(ch);
            const Want& w = want[i];
            QCOMPARE(ch->Mode, w.mode);
            if (w.submode) QCOMPARE(ch->Submode, w.submode);
            QCOMPARE(ch->RxFreq, w.rx * 16);
            QCOMPARE(ch->TxFreq, w.tx * 16);
            if (w.squelch >= 0) QCOMPARE(ch->SquelchOn != 0, w.squelch != 0);
            QCOMPARE(ch->SquelchLevel, w.level);
            QCOMPARE(ch->Afc != 0, w.afc != 0);
            QCOMPARE(ch->TxLock != 0, w.lock != 0);
            QCOMPARE(LogIsOpen(&ch->Log), w.log);
            QCOMPARE(ch->Receiver == ReceiverKind::Enhanced, i == 2);
        }
        QVERIFY(st->Channels[2]->enhanced != nullptr);  // built with the mode
        QVERIFY(!st->Channels[3]);
        // The modem menu of the active channel shows what came back.
        bool rtty = false;
        for (QAction* a : again.window.menus()->bar()->actions())
            if (a->text() == "&Modem")
                for (QAction* b : a->menu()->actions()) rtty |= b->text().contains("RTTY");
        QVERIFY(rtty);
    }

    void fewerChannelsAtTheCloseLeaveNoStaleOnes() {
        MemorySettingsStore settings;
        // Both rounds write to the same store: the first saves four channels, the second only two,
        // and must leave no Channel2 or Channel3 group behind. The inner loop starts at 1 because
        // a station begins with one channel open.
        for (int open : {4, 2}) {
            UiStation s(nullptr, &settings, Parts::Assembly);
            for (int i = 1; i < open; ++i) QVERIFY(s.rt->Command(kCmdNew));
            SaveChannels(*s.rt->station(), &settings);
        }
        QCOMPARE(settings.GetDword(kChannelsGroup, "Count").value_or(0), 2u);
        QVERIFY(!settings.HasGroup("Channel2"));
        QVERIFY(!settings.HasGroup("Channel3"));
        // Nothing stored: nothing opened, the one channel stays.
        MemorySettingsStore empty;
        UiStation s(nullptr, &empty, Parts::Assembly);
        QCOMPARE(RestoreChannels(*s.rt, empty), 0);
        QVERIFY(s.At(0) && !s.At(1));
    }

    void theFirstRunDialogStoresTheCallLocatorAndCard() {
        MemorySettingsStore settings;
        UiStation s(nullptr, &settings, Parts::Assembly);
        FirstRunDialog* d = OpenFirstRunDialog(*s.rt, &s.window);
        s.Settle();
        QVERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QString("Welcome to Marrowtone"));
        QTest::keyClicks(d->call(), "g0tst/p");
        QCOMPARE(d->call()->text(), QString("G0TST/P"));
        QTest::keyClicks(d->locator(), "io91wm");
        QTest::keyClicks(d->locator(), "zz");  // nothing beyond a locator
        // The locator stays as typed in the edit, unlike the call, which turns to capitals at
        // once; its first two letters become capitals only in the stored field, IO91wm.
        QCOMPARE(d->locator()->text(), QString("io91wm"));
        QCOMPARE(d->card()->itemText(0), QString("Default"));
        QTest::keyClick(d, Qt::Key_Return);
        s.Settle();
        const Aids* aids = s.rt->station()->aids;
        QCOMPARE(QString::fromStdU16String(aids->Stn.Fields[StnCall]), QString("G0TST/P"));
        QCOMPARE(QString::fromStdU16String(aids->Stn.Fields[StnLoc]), QString("IO91wm"));
        QCOMPARE(settings.GetString(kStnInfoGroup, "Call").value_or(""), std::string("G0TST/P"));
    }

  private:
    QTemporaryDir data_;
};

QTEST_MAIN(ChannelsReturnTest)
#include "channels_return_test.moc"
