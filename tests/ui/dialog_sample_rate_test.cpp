// The sample-rate dialog on the real audio engine with a stepped clock: the
// measurement's progress, its result, and the two ways to stop it.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "audio/resampler/resampler.h"
#include "audio/resampler/sample_rate_dialog.h"
#include "audio/snd_fixture.h"
#include "dialog_fixture.h"
#include "platform/clock.h"
#include "ui/dialogs/sample_rate_window.h"
#include "ui_fixture.h"

namespace mt::ui::test {

namespace {

class SteppedClock : public Clock {
  public:
    uint32_t now = 7000;
    uint32_t NowMs() override { return now; }
};

struct Bench {
    mt::test::SndFixture f;
    SteppedClock clock;
    bool closed = false, ok = false;
    BuiltDialog* d = nullptr;
    int round = 0;

    void Open() {
        d = OpenSampleRateDialog(&f.snd, &clock, nullptr, [this](bool o) { closed = true, ok = o; });
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // The timer fires at every pass of the event loop instead of five times a second.
        d->surface()->findChild<QTimer*>()->setInterval(0);
    }
    DialogSurface* s() { return d->surface(); }
    QPushButton* Button(int id) { return ItemAs<QPushButton>(s(), id); }
    QString Status() { return ItemAs<QLabel>(s(), kSrIdStatus)->text(); }
    int Progress() { return ItemAs<QProgressBar>(s(), kSrIdProgress)->value(); }
    // One buffer of the card comes back after ms_per_buffer of clock time, then the
    // event loop runs (and with it the dialog's tick).
    void Round(SoundDirection dir, double ms_per_buffer) {
        ++round;
        clock.now = 7000 + static_cast<uint32_t>(round * ms_per_buffer);
        f.dev.CompleteNext(dir);
        f.Pump();
        QApplication::processEvents();
    }
};

}  // namespace

class DialogSampleRateTest : public QObject {
    Q_OBJECT
  private slots:
    void MeasurementShowsProgressAndStoresItsResult();
    void CancelDuringAMeasurementEndsTheDialogAndRestores();
    void StoppingWithTheMeasureButtonStoresNothing();
};

void DialogSampleRateTest::MeasurementShowsProgressAndStoresItsResult() {
    Bench b;
    b.Open();
    QCOMPARE(b.d->windowTitle(), QString("Sample Rate correction"));
    QVERIFY(ItemAs<QRadioButton>(b.s(), kSrIdRate8000)->isChecked());
    QCOMPARE(Q(b.s()->Text(kSrIdRxEdit)), QString("0"));
    Snapshot(b.d, "dialog-sample-rate");

    QTest::mouseClick(b.Button(kSrIdMeasureRx), Qt::LeftButton);
    QVERIFY(b.Button(kSrIdMeasureRx)->isChecked());
    QCOMPARE(b.Button(kSrIdMeasureRx)->text(), QString("Cancel RX"));
    QVERIFY(!b.Button(kSrIdMeasureTx)->isEnabled());
    QVERIFY(!b.s()->Item(kSrIdRxEdit)->isEnabled());
    QVERIFY(!b.s()->Item(kSrIdRate11025)->isEnabled());
    QVERIFY(!b.d->okButton()->isEnabled());
    QVERIFY(b.f.dev.IsOpen(SoundDirection::Input));

    // 721 buffers in 180 s: the card runs 1387 ppm fast.
    const double ms = 180000.0 / 721;
    int last_progress = -1;
    for (int i = 0; i < 360; ++i) b.Round(SoundDirection::Input, ms);  // about 90 s
    // 360 buffers took 89.875 s: 91 whole seconds remain, shown once the 89th began.
    QVERIFY2(b.Status().startsWith("91 seconds remaining, ppm: 13"), qPrintable(b.Status()));
    last_progress = b.Progress();
    QCOMPARE(last_progress, 89);
    Snapshot(b.d, "dialog-sample-rate-measuring");
    while (b.Button(kSrIdMeasureRx)->isChecked() && b.round < 800) b.Round(SoundDirection::Input, ms);
    QCOMPARE(b.Button(kSrIdMeasureRx)->text(), QString("Measure RX"));
    QCOMPARE(b.Status(), QString(""));
    QCOMPARE(Q(b.s()->Text(kSrIdRxEdit)), QString("1387"));  // the result shown
    QVERIFY(b.d->okButton()->isEnabled());
    QVERIFY(!b.f.dev.IsOpen(SoundDirection::Input));

    b.d->okButton()->click();
    QVERIFY(b.closed && b.ok);
    QCOMPARE(b.f.snd.SampleRate.PPM8000RX, 1387);
    QVERIFY(b.f.snd.SampleRate.Measure == nullptr);
    QVERIFY(b.f.snd.SampleRate.RxResampler != nullptr);  // built again with the correction
}

void DialogSampleRateTest::CancelDuringAMeasurementEndsTheDialogAndRestores() {
    Bench b;
    b.f.snd.SampleRate.PPM8000TX = 25;
    b.Open();
    QCOMPARE(Q(b.s()->Text(kSrIdTxEdit)), QString("25"));
    QTest::mouseClick(ItemAs<QRadioButton>(b.s(), kSrIdRate11025), Qt::LeftButton);
    QCOMPARE(b.f.snd.SampleRate.SampleRate, 11025);
    QCOMPARE(Q(b.s()->Text(kSrIdTxEdit)), QString("0"));  // the corrections of 11025
    QTest::mouseClick(b.Button(kSrIdMeasureTx), Qt::LeftButton);
    QVERIFY(b.f.dev.IsOpen(SoundDirection::Output));
    for (int i = 0; i < 20; ++i) b.Round(SoundDirection::Output, 2000 * 1000.0 / 11025);
    QVERIFY(b.Status().contains("seconds remaining"));
    b.d->cancelButton()->click();  // asks the run to stop; the dialog ends at the next tick
    b.Round(SoundDirection::Output, 2000 * 1000.0 / 11025);
    QVERIFY(b.closed && !b.ok);
    QVERIFY(!b.f.dev.IsOpen(SoundDirection::Output));
    QCOMPARE(b.f.snd.Measuring, 0);
    QCOMPARE(b.f.snd.SampleRate.SampleRate, 8000);  // the settings the dialog opened with
    QCOMPARE(b.f.snd.SampleRate.PPM8000TX, 25);
    QCOMPARE(b.f.snd.SampleRate.PPM11025TX, 0);
    QVERIFY(b.f.snd.SampleRate.Measure == nullptr);
}

void DialogSampleRateTest::StoppingWithTheMeasureButtonStoresNothing() {
    Bench b;
    b.Open();
    QTest::mouseClick(b.Button(kSrIdMeasureRx), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) b.Round(SoundDirection::Input, 200);  // a fast card
    QTest::mouseClick(b.Button(kSrIdMeasureRx), Qt::LeftButton);       // "Cancel RX"
    b.Round(SoundDirection::Input, 200);
    QVERIFY(!b.closed);
    QCOMPARE(b.Button(kSrIdMeasureRx)->text(), QString("Measure RX"));
    QVERIFY(!b.Button(kSrIdMeasureRx)->isChecked());
    QCOMPARE(Q(b.s()->Text(kSrIdRxEdit)), QString("0"));
    QVERIFY(!b.f.dev.IsOpen(SoundDirection::Input));
    QTest::keyClick(b.s()->Item(kSrIdRxEdit), Qt::Key_Escape);
    QVERIFY(b.closed && !b.ok);
    QCOMPARE(b.f.snd.SampleRate.PPM8000RX, 0);
}

}  // namespace mt::ui::test

QTEST_MAIN(mt::ui::test::DialogSampleRateTest)
#include "dialog_sample_rate_test.moc"
