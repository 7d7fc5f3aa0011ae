// The status line's S/N, estimated from the waterfall's spectrum: calibrated
// against our own recordings at known SNR (noise in 2500 Hz, as the test
// recordings define it) for single-carrier and multi-tone modes, shown as
// "S/N 12 dB" for the active channel; and the note that a recording has ended.
#include <cmath>

#include "common/modes.h"
#include "modems/mfsk/mfsk.h"
#include "modems/psk/psk.h"
#include "modems/rtty/rtty.h"
#include "station_view/snr_estimate.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"
#include "ui/status_line.h"
#include "ui_fixture.h"
#include "waterfall/waterfall_display.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;
using mt::test::ModemKind;

namespace {

const char* const kText = "CQ CQ DE G0TST G0TST PSE K THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 73";

// The display's estimate after `seconds` of the over in band noise at snr_db.
std::optional<double> Measure(const ModemKind& k, double snr_db, int freq, int bandwidth, int zoom, uint32_t seed) {
    std::vector<int16_t> over = mt::test::SendOver(k, mt::test::U16(kText), freq);
    // Received an eighth of the transmit level, so that the noise of a weak
    // signal's band does not clip (a clipped line tells nothing of the levels).
    for (int16_t& v : over) v = int16_t(v / 8);
    const std::vector<int16_t> rec = mt::test::OverInNoise(over, 1, 1, snr_db, seed);
    WaterfallDisplay d(nullptr, nullptr);
    d.SetZoom(zoom, true);
    d.Resize(d.Bins(), kWaterfallScaleRows + 60);
    // Up to the middle of the over: the last lines hold the signal.
    d.AddSamples(rec.data(), int(8000 + over.size() / 2));
    return EstimateSnrDb(d, freq, bandwidth);
}

}  // namespace

class SnrStatusTest : public QObject {
    Q_OBJECT
  private slots:
    void theEstimateMatchesTheRecordingsSnr_data() {
        QTest::addColumn<int>("modem");
        QTest::addColumn<double>("snr");
        QTest::addColumn<int>("zoom");
        for (double snr : {-5.0, 0.0, 10.0, 20.0})
            for (int modem = 0; modem < 3; ++modem)
                for (int zoom : {0, 1})
                    QTest::newRow(qPrintable(QString("modem %1, %2 dB, zoom %3").arg(modem).arg(snr).arg(zoom)))
                        << modem << snr << zoom;
    }
    void theEstimateMatchesTheRecordingsSnr() {
        QFETCH(int, modem);
        QFETCH(double, snr);
        QFETCH(int, zoom);
        // Bandwidths as the modems set them (1/16 Hz).
        const struct {
            ModemKind kind;
            int bandwidth;
        } kinds[] = {
            {{"BPSK31", ModePsk, PskNew, SubBpsk31}, 31 * 16},
            {{"RTTY 45/170", ModeRtty, RttyNew, SubRttyHam45_170}, 250 * 16},
            {{"MFSK16", ModeMfsk16, MfskNew, 0}, 316 * 16},
        };
        const auto& k = kinds[modem];
        const std::optional<double> got = Measure(k.kind, snr, 1500 * 16, k.bandwidth, zoom, uint32_t(11 + modem));
        QVERIFY2(got.has_value(), "no estimate");
        qInfo("%s at %.0f dB, zoom %d: %.1f dB", k.kind.name, snr, zoom, *got);
        QVERIFY2(std::abs(*got - snr) <= 2, qPrintable(QString("estimated %1 dB").arg(*got)));
    }

    void theStatusLineShowsTheActiveChannelsFigure() {
        UiStation s(nullptr, nullptr, Parts::Assembly);
        s.rt->Command(17000);  // the "&Normal" zoom
        s.Settle();
        StatusLine* status = s.window.statusLine();
        QCOMPARE(status->FieldText(StatusLine::SignalToNoise), QString("S/N --"));
        std::vector<int16_t> over =
            mt::test::SendOver({"BPSK31", ModePsk, PskNew, SubBpsk31}, mt::test::U16(kText), s.Active()->RxFreq);
        for (int16_t& v : over) v = int16_t(v / 8);
        const std::vector<int16_t> rec = mt::test::OverInNoise(over, 1, 1, 12, 21);
        for (size_t at = 0; at + 2000 <= 8000 + over.size() / 2; at += 2000)
            StationDispatchInput(s.rt->station(), &rec[at], 4000);
        status->Refresh();
        const QString text = status->FieldText(StatusLine::SignalToNoise);
        QVERIFY2(text.startsWith("S/N ") && text.endsWith(" dB"), qPrintable(text));
        const int db = text.mid(4, text.size() - 7).toInt();
        QVERIFY2(std::abs(db - 12) <= 2, qPrintable(text));
        QVERIFY(status->Text().contains(text));
    }

    void noiseAloneGivesNoFigure() {
        const std::vector<int16_t> noise = mt::test::NoiseAlone(4, 10, 5);
        WaterfallDisplay d(nullptr, nullptr);
        d.SetZoom(0, true);
        d.Resize(d.Bins(), kWaterfallScaleRows + 60);
        d.AddSamples(noise.data(), int(noise.size()));
        const std::optional<double> got = EstimateSnrDb(d, 1500 * 16, 31 * 16);
        QVERIFY2(!got || *got < -12, qPrintable(QString("%1 dB from noise").arg(got.value_or(0))));
        WaterfallDisplay empty(nullptr, nullptr);
        QVERIFY(!EstimateSnrDb(empty, 1500 * 16, 31 * 16));
    }
};

QTEST_MAIN(SnrStatusTest)
#include "snr_status_test.moc"
