// The station on a sound device that paces itself as a card does (its own
// thread completes buffers in real time and pushes nothing; only the wake-up
// tells the engine), beside the device whose time the test moves: an over is
// received, F1 sends the CQ macro and the station returns to receive with PTT
// dropped, TX kill and the wake-up restart end an over, and a stalled output, a
// transmit time-out and a device pulled out mid-over each end it with one
// message and PTT released while the station receives on.
#include <QTemporaryDir>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include "audio/fake_ports.h"
#include "platform/backends/paced_sound.h"
#include "platform/steady_clock.h"
#include "trx/trx_ctrl.h"
#include "ui/dialogs/device_report.h"
#include "ui/dialogs/sound_card_dialog.h"
#include "ui/dialogs/subsystem_dialogs.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// Input from a feed, then silence; what is played is kept.
class FeedSource : public SampleSource, public SampleSink {
  public:
    size_t Read(int16_t* dst, size_t n) override {
        for (size_t i = 0; i < n; ++i) dst[i] = pos < feed.size() ? feed[pos++] : 0;
        return n;
    }
    int Write(const int16_t* src, size_t n) override {
        played.insert(played.end(), src, src + n);
        return 0;
    }
    std::vector<int16_t> feed, played;
    size_t pos = 0;
};

// One sound card for a test: its time passes at the test's word, or by itself.
class Card {
  public:
    explicit Card(bool paced) : paced_(paced), clocked_(&source_, &source_) {}
    bool Paced() const { return paced_; }
    SoundDevice* Device() { return paced_ ? static_cast<SoundDevice*>(&paced_device) : &clocked_; }
    const char* Name() const { return paced_ ? "paced" : "clocked"; }
    void Feed(const std::vector<int16_t>& s) {
        if (paced_)
            paced_device.Feed(s);
        else
            source_.feed.insert(source_.feed.end(), s.begin(), s.end());
    }
    std::vector<int16_t> Played() { return paced_ ? paced_device.Played() : source_.played; }
    // A quarter of a second of device time, the station handling what comes.
    void Pass(UiStation& s) {
        if (paced_) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 250) QApplication::processEvents(QEventLoop::AllEvents, 20);
        } else {
            s.Run(&clocked_, 0.25);
        }
    }
    // Passes time until cond holds (true) or seconds of device time have gone.
    bool Until(UiStation& s, const std::function<bool()>& cond, double seconds) {
        for (int n = int(seconds * 4); n > 0; --n) {
            if (cond()) return true;
            Pass(s);
        }
        return cond();
    }

    PacedSoundDevice paced_device;

  private:
    bool paced_;
    FeedSource source_;
    ClockedSoundDevice clocked_;
};

std::vector<int16_t> Over(const std::u16string& text) {
    HeadlessStation tx;
    std::vector<int16_t> over;
    tx.Transmit(text, &over);
    return over;
}

QString Decoded(const std::vector<int16_t>& audio) {
    HeadlessStation rx;
    rx.Receive(audio);
    return QString::fromStdU16String(rx.ReceivedText(0));
}

// PTT by DTR and RTS on COM1, keyed by the fake port.
void KeyByCom(MemorySettingsStore* settings) {
    settings->SetDword("TrxCtrl", "Type", TrxPttCom);
    settings->SetDword("TrxCtrl", "COM", 1);
}
bool PttDown(const mt::test::FakePorts& ports) { return !ports.log.empty() && ports.log.back() == "close"; }
bool PttKeyed(const mt::test::FakePorts& ports) {
    return std::find(ports.log.begin(), ports.log.end(), "dtr+") != ports.log.end();
}

// A station on the card whose PTT keys the fake port, and the start of a long over.
struct Keyed {
    explicit Keyed(Card& card, Clock* clock = nullptr)
        : s(card.Device(), Key(&settings), Parts::Runtime, &ports, clock) {}
    static MemorySettingsStore* Key(MemorySettingsStore* settings) {
        KeyByCom(settings);
        return settings;
    }
    void StartOver(Card& card);
    MemorySettingsStore settings;
    mt::test::FakePorts ports;
    UiStation s;
};

const char* kLong = "THIS OVER IS LONG ENOUGH TO STILL RUN WHEN THE TEST ENDS IT EARLY ONE TWO THREE FOUR FIVE";

void Keyed::StartOver(Card& card) {
    QTest::keyClicks(s.Tx(0), kLong);
    s.rt->Command(kCmdSend);
    card.Pass(s);
}

}  // namespace

class PacedStationTest : public QObject {
    Q_OBJECT
  private slots:
    void anOverPlayedIntoTheInputReachesTheReceivePane() {
        const std::vector<int16_t> over = Over(u"CQ DE M0ABC K");
        for (bool paced : {false, true}) {
            Card card(paced);
            UiStation s(card.Device());
            card.Feed(over);
            const bool got = card.Until(
                s, [&] { return s.Rx(0)->toPlainText().contains("CQ DE M0ABC K"); }, double(over.size()) / 8000 + 6);
            QVERIFY2(got, qPrintable(QString(card.Name()) + ": " + s.Rx(0)->toPlainText()));
            QVERIFY2(s.window.Errors().isEmpty(), qPrintable(s.window.Errors().join("; ")));
        }
    }

    void f1SendsTheCqMacroAndTheStationReceivesAgainWithPttDropped() {
        const std::vector<int16_t> next = Over(u"NEXT OVER K");
        for (bool paced : {false, true}) {
            QTemporaryDir dir;
            qputenv("MARROWTONE_DATA", (dir.path() + "/data").toUtf8());
            Card card(paced);
            MemorySettingsStore settings;
            KeyByCom(&settings);
            mt::test::FakePorts ports;
            UiStation s(card.Device(), &settings, Parts::Assembly, &ports);
            s.Tx(0)->setFocus();
            QTest::keyClick(s.Tx(0), Qt::Key_F1);
            s.Settle();
            QVERIFY2(s.Transmitting(), card.Name());
            QVERIFY(s.window.TxWatchdogActive());
            QVERIFY(card.Until(
                s, [&] { return PttKeyed(ports); }, 2));
            QVERIFY2(card.Until(
                         s, [&] { return !s.Transmitting(); }, 40),
                     card.Name());
            QVERIFY2(PttDown(ports), card.Name());
            QVERIFY(s.rt->snd()->InputDevice);
            QVERIFY(!s.window.TxWatchdogActive());
            QCOMPARE(s.rt->CurrentMenuSet(), MenuSet::Receive);
            const QString sent = Decoded(card.Played());
            QVERIFY2(sent.contains("cq cq cq de"), qPrintable(QString(card.Name()) + ": " + sent));
            // And the next over is heard.
            card.Feed(next);
            QVERIFY2(
                card.Until(
                    s, [&] { return s.Rx(0)->toPlainText().contains("NEXT OVER K"); }, double(next.size()) / 8000 + 6),
                qPrintable(s.Rx(0)->toPlainText()));
            QVERIFY2(s.window.Errors().isEmpty(), qPrintable(s.window.Errors().join("; ")));
            qunsetenv("MARROWTONE_DATA");
        }
    }

    // TX kill and the wake-up restart both end a running over at once, with PTT
    // released, and the station receives again.
    void txKillAndTheWakeupEndAnOverAndTheStationReceives() {
        const std::vector<int16_t> over = Over(u"AFTER THE END K");
        for (bool wakeup : {false, true}) {
            for (bool paced : {false, true}) {
                const QString what = QString("%1, %2").arg(wakeup ? "wake-up" : "TX kill", paced ? "paced" : "clocked");
                Card card(paced);
                Keyed k(card);
                UiStation& s = k.s;
                const mt::test::FakePorts& ports = k.ports;
                k.StartOver(card);
                card.Pass(s);
                QVERIFY2(s.Transmitting() && PttKeyed(ports), qPrintable(what));
                if (wakeup)
                    s.rt->Wakeup();
                else
                    QTest::keyClick(s.Tx(0), Qt::Key_Escape);
                QVERIFY2(card.Until(
                             s, [&] { return !s.Transmitting(); }, 1),
                         qPrintable(what));
                QVERIFY2(PttDown(ports), qPrintable(what));
                card.Feed(over);
                QVERIFY2(card.Until(
                             s, [&] { return s.Rx(0)->toPlainText().contains("AFTER THE END K"); },
                             double(over.size()) / 8000 + 6),
                         qPrintable(what + ": " + s.Rx(0)->toPlainText()));
                QVERIFY2(s.window.Errors().isEmpty(), qPrintable(s.window.Errors().join("; ")));
            }
        }
    }

    // An output that hands back no buffer for two seconds (a hung card; on the
    // clocked device, time that stands still) ends the over with a message.
    void aStalledOutputEndsTheOverWithAMessage() {
        for (bool paced : {false, true}) {
            Card card(paced);
            Keyed k(card);
            UiStation& s = k.s;
            const mt::test::FakePorts& ports = k.ports;
            k.StartOver(card);
            card.Pass(s);
            QVERIFY(s.Transmitting());
            if (paced) card.paced_device.StallOutput(true);
            // The real clock runs; the device's does not hand anything back.
            QVERIFY2(s.WaitFor([&] { return !s.Transmitting(); }, 4000), card.Name());
            QVERIFY(PttDown(ports));
            QCOMPARE(s.window.Errors().size(), 1);
            QVERIFY2(s.window.Errors()[0].contains("played nothing for 2 seconds"), qPrintable(s.window.Errors()[0]));
            if (paced) QVERIFY(s.window.Errors()[0].contains("Paced test card"));
            QVERIFY(s.rt->snd()->InputDevice);
            QVERIFY(s.rt->Started());
        }
    }

    void theTransmitTimeOutEndsALongOverAndZeroIsNoLimit() {
        struct Case {
            int minutes;
            uint32_t after_ms;
            bool ended;
        };
        for (const Case c : {Case{1, 61000, true}, Case{1, 59000, false}, Case{0, 11 * 60000, false}}) {
            const QString what = QString("%1 min after %2 ms").arg(c.minutes).arg(c.after_ms);
            Card card(false);
            ManualClock clock;
            Keyed k(card, &clock);
            UiStation& s = k.s;
            const mt::test::FakePorts& ports = k.ports;
            s.rt->trx()->TxTimeoutMinutes = c.minutes;
            k.StartOver(card);
            clock.Advance(c.after_ms);
            card.Pass(s);  // buffers come back: the output is not stalled
            QCOMPARE(s.rt->TxWatchdog(), c.ended);
            s.Settle();
            QCOMPARE(s.Transmitting(), !c.ended);
            if (!c.ended) continue;
            QVERIFY(PttDown(ports));
            QCOMPARE(s.window.Errors().size(), 1);
            QVERIFY2(s.window.Errors()[0].contains("transmit time-out of 1 minute"), qPrintable(s.window.Errors()[0]));
        }
    }

    // An engine that falls behind loses input at the card: the window title and
    // the device report say so.
    void lostInputIsShownToTheOperator() {
        Card card(true);
        UiStation s(card.Device());
        card.Pass(s);
        QCOMPARE(s.window.windowTitle(), QString("Marrowtone"));
        QTest::qSleep(3000);  // the eight input buffers last two seconds
        card.Pass(s);
        QVERIFY2(s.window.windowTitle().startsWith("Marrowtone - 1 input overrun"), qPrintable(s.window.windowTitle()));
        DeviceReportInputs in;
        AddStationSound(*s.rt, &in);
        const std::vector<std::string> lines = DeviceReportLines(in);
        QVERIFY(std::find(lines.begin(), lines.end(), "sound input in use    \tPaced test card") != lines.end());
        QVERIFY(std::find(lines.begin(), lines.end(), "input overruns        \t1") != lines.end());
    }

    // A card pulled out mid-over: one message naming it, PTT down, no crash; once
    // it is back and opened again the station receives.
    void aDevicePulledOutMidOverEndsItWithOneMessage() {
        const std::vector<int16_t> over = Over(u"BACK AGAIN K");
        Card card(true);
        Keyed k(card);
        UiStation& s = k.s;
        const mt::test::FakePorts& ports = k.ports;
        k.StartOver(card);
        QVERIFY(s.Transmitting());
        card.paced_device.Unplug();
        QVERIFY(card.Until(
            s, [&] { return !s.Transmitting(); }, 2));
        card.Pass(s);
        QVERIFY(PttDown(ports));
        QCOMPARE(s.window.Errors().size(), 1);
        QVERIFY2(s.window.Errors()[0].contains("\"Paced test card\" stopped"), qPrintable(s.window.Errors()[0]));
        QVERIFY(s.rt->Started());
        QCOMPARE(card.paced_device.OpenStreams(), 0);
        // Picked again in Sound card while still out: one message naming it.
        auto pick = [&](const QString& shown) {
            s.window.RunCommand(kCmdSoundCard);
            s.Settle();
            SoundCardDialog* d = s.window.findChild<SoundCardDialog*>();
            QVERIFY(d);
            QCOMPARE(d->input()->currentText(), shown);
            d->input()->setCurrentIndex(d->input()->findText("Paced test card"));
            d->output()->setCurrentIndex(d->output()->findText("Paced test card"));
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            s.Settle();
        };
        pick("Default");
        QCOMPARE(s.window.Errors().size(), 2);
        QVERIFY2(s.window.Errors()[1].contains("\"Paced test card\" is not plugged in"),
                 qPrintable(s.window.Errors()[1]));
        // Back in and picked again, it hears the next over; the choice is remembered.
        card.paced_device.Plug();
        pick("Paced test card");
        QCOMPARE(k.settings.GetString(kSoundCardGroup, kInputDeviceName).value_or(""), std::string("Paced test card"));
        card.Feed(over);
        QVERIFY2(
            card.Until(
                s, [&] { return s.Rx(0)->toPlainText().contains("BACK AGAIN K"); }, double(over.size()) / 8000 + 6),
            qPrintable(s.Rx(0)->toPlainText()));
        QCOMPARE(s.window.Errors().size(), 2);
    }
};

QTEST_MAIN(PacedStationTest)
#include "paced_station_test.moc"
