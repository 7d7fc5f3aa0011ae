// The station end to end: text typed into the transmit pane goes on the air and
// decodes; on the simulated band every channel prints its station; the window
// does not close during an over.
#include <QToolButton>

#include <sndfile.h>

#include <QTemporaryDir>

#include "band/recording_source.h"
#include "band/simulated_band.h"
#include "ui/station_app.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

// Drives whole stations with device time that moves only when a slot calls Run, which hands the
// device 2000 samples per step, four steps to a second, and handles events in between. Each slot
// builds its own sound source and UiStation, so no state passes from one slot to the next. The
// sound object is declared before the station because the station holds a pointer to it and must
// be destroyed first.
class StationTest : public QObject {
    Q_OBJECT
  private slots:
    void typedTextGoesOnTheAirAndDecodes() {
        ClockedSilence sound;
        UiStation s(&sound.device);
        s.Tx(0)->setFocus();
        QTest::keyClicks(s.Tx(0), "CQ CQ DE M0ABC");
        QTest::mouseClick(s.window.menus()->button(), Qt::LeftButton);  // Send
        s.Run(&sound.device, 2);
        QVERIFY(s.Transmitting());
        // Typed during the over: the transmit driver reads the pane as it goes.
        QTest::keyClicks(s.Tx(0), " PSE K");
        s.Run(&sound.device, 3);
        // The same button that started the over now ends it. The over may go on for a while after
        // the click, so the loop below allows up to 60 more seconds of device time.
        QTest::mouseClick(s.window.menus()->button(), Qt::LeftButton);  // TX stop
        for (int i = 0; i < 60 && s.Transmitting(); ++i) s.Run(&sound.device, 1);
        QVERIFY(!s.Transmitting());

        HeadlessStation rx;
        // A second, separate station decodes the samples the sink kept, so the check covers the
        // audio itself and not just the echo in the sender's pane.
        rx.Receive(sound.played);
        const QString got = QString::fromStdU16String(rx.ReceivedText(0));
        QVERIFY2(got.contains("CQ CQ DE M0ABC PSE K"), qPrintable(got));
        // The echo in the receive pane, on a line of its own.
        QVERIFY2(s.Rx(0)->toPlainText().contains("CQ CQ DE M0ABC PSE K"), qPrintable(s.Rx(0)->toPlainText()));
    }

    void channelsOnTheSimulatedBandPrintTheirStations() {
        SimulatedBand band;
        ClockedSoundDevice device(&band, &band);
        UiStation s(&device);
        OpenBandChannels(*s.rt, band.Stations());
        s.Settle();
        QCOMPARE(s.rt->station()->Active, 0);
        // 75 seconds are 300 steps, or 600000 samples, shared by all the channels at once.
        s.Run(&device, 75);
        for (size_t i = 0; i < band.Stations().size(); ++i) {
            const BandStation& st = band.Stations()[i];
            Channel* ch = s.At(int(i));
            QVERIFY(ch);
            QCOMPARE(ch->Mode, st.mode);
            const QString text = QString::fromStdU16String(ch->RxWindow->Text());
            QVERIFY2(text.contains(QString::fromStdString(st.call)),
                     qPrintable(QString("channel %1 (%2): %3").arg(i).arg(QString::fromStdString(st.call), text)));
        }
        const QString first = s.Rx(0)->toPlainText();
        QVERIFY2(first.contains("CQ CQ CQ DE EA3XYZ EA3XYZ PSE K"), qPrintable(first));
    }

    void aRecordingAtAnotherRatePlaysIntoTheStationAndEnds() {
        // A BPSK31 over, written as a 16000 samples/s stereo WAV.
        HeadlessStation tx;
        std::vector<int16_t> over;
        QVERIFY(tx.Transmit(u"RECORDED CQ DE M0ABC K", &over));
        QTemporaryDir dir;
        const std::string path = (dir.path() + "/over.wav").toStdString();
        SF_INFO info{};
        info.samplerate = 16000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        QVERIFY(f);
        std::vector<int16_t> frames;
        // Doubles the rate by adding the midpoint after each sample, and writes each value twice
        // for left and right: 100 followed by 200 gives 100, 100, 150, 150. The last sample has no
        // successor and is dropped.
        for (size_t i = 0; i + 1 < over.size(); ++i)
            for (int16_t v : {over[i], int16_t((over[i] + over[i + 1]) / 2)}) frames.insert(frames.end(), {v, v});
        // The count is in frames, not values, so the interleaved length is halved for two
        // channels.
        sf_writef_short(f, frames.data(), sf_count_t(frames.size() / 2));
        sf_close(f);

        RecordingSource recording;
        std::string error;
        QVERIFY(recording.Load(path, 8000, &error));
        // The casts keep the difference signed; unsigned sizes would wrap if the loaded recording
        // were the shorter one.
        QVERIFY(std::abs(long(recording.Length()) - long(over.size())) < 16);
        ClockedSoundDevice device(&recording, nullptr);
        UiStation s(&device);
        // Run rounds down to quarter seconds, so the extra second makes sure the end is passed:
        // 20100 samples give 3.5125 s, hence 14 steps or 28000 samples.
        s.Run(&device, double(over.size()) / 8000 + 1);
        QVERIFY(device.InputEnded());
        s.Run(&device, 2);  // the input stays quiet, the station runs on
        QVERIFY(s.rt->Started());
        const QString got = s.Rx(0)->toPlainText();
        QVERIFY2(got.contains("RECORDED CQ DE M0ABC K"), qPrintable(got));
        QVERIFY(!recording.Load(dir.path().toStdString() + "/none.wav", 8000, &error));
        QVERIFY2(QString::fromStdString(error).contains("none.wav"), error.c_str());
    }

    void closeIsRefusedDuringAnOver() {
        ClockedSilence sound;
        UiStation s(&sound.device);
        QTest::keyClicks(s.Tx(0), "TEST");
        s.rt->Command(kCmdSend);
        s.Run(&sound.device, 1);
        QVERIFY(s.Transmitting());
        QVERIFY(!s.window.close());
        QVERIFY(s.rt->Started());
        // The kill command is given one second to end the over, after which the same close call
        // must succeed.
        s.rt->Command(kCmdTxKill);
        s.Run(&sound.device, 1);
        QVERIFY(s.window.close());
        QVERIFY(s.rt->Closed());
    }
};

QTEST_MAIN(StationTest)
#include "station_test.moc"
