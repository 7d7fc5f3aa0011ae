// The station end to end: text typed into the transmit pane goes on the air and
// decodes; on the simulated band every channel prints its station; the window
// does not close during an over.
#include <QToolButton>

#include "band/simulated_band.h"
#include "ui/station_app.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

class StationTest : public QObject {
    Q_OBJECT
private slots:
    void typedTextGoesOnTheAirAndDecodes() {
        ClockedSilence sound;
        UiStation s(&sound.device);
        s.Tx(0)->setFocus();
        QTest::keyClicks(s.Tx(0), "CQ CQ DE M0ABC");
        QTest::mouseClick(s.window.menus()->button(), Qt::LeftButton);   // Send
        s.Run(&sound.device, 2);
        QVERIFY(s.Transmitting());
        // Typed during the over: the transmit driver reads the pane as it goes.
        QTest::keyClicks(s.Tx(0), " PSE K");
        s.Run(&sound.device, 3);
        QTest::mouseClick(s.window.menus()->button(), Qt::LeftButton);   // TX stop
        for (int i = 0; i < 60 && s.Transmitting(); ++i) s.Run(&sound.device, 1);
        QVERIFY(!s.Transmitting());

        HeadlessStation rx;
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

    void closeIsRefusedDuringAnOver() {
        ClockedSilence sound;
        UiStation s(&sound.device);
        QTest::keyClicks(s.Tx(0), "TEST");
        s.rt->Command(kCmdSend);
        s.Run(&sound.device, 1);
        QVERIFY(s.Transmitting());
        QVERIFY(!s.window.close());
        QVERIFY(s.rt->Started());
        s.rt->Command(kCmdTxKill);
        s.Run(&sound.device, 1);
        QVERIFY(s.window.close());
        QVERIFY(s.rt->Closed());
    }
};

QTEST_MAIN(StationTest)
#include "station_test.moc"
