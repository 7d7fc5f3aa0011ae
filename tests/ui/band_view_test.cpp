// The whole band in view: a window wider than a line stretches the line over every
// column (no black), taps and marks go through the same scale, a channel that
// becomes the active one is scrolled into view, frequency labels stay clear of the
// channels' numbers, and the paint cost: a new line paints one row, a marks redraw
// only the scale strip. MT_WINDOW_PNG=dir renders the wide waterfall into dir.
#include <QPaintEvent>
#include <cmath>

#include "testkit/signal_tools.h"
#include "ui/waterfall_widget.h"
#include "ui_fixture.h"
#include "waterfall/waterfall_menu.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

QRgb PaletteRgb(int i) {
    const uint32_t c = kWaterfallPalette.v[i];
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Band noise with carriers at 500, 1500 and 3000 Hz through the receive dispatch.
void FeedBand(StationRuntime* rt, int blocks, uint32_t seed) {
    std::vector<int16_t> block(1024);
    static int64_t t0 = 0;
    for (int n = 0; n < blocks; ++n) {
        for (size_t t = 0; t < block.size(); ++t) {
            const double s = double(t0 + int64_t(t)) / 8000;
            double v = 0;
            for (double hz : {500.0, 1500.0, 3000.0}) v += 3000 * std::sin(2 * M_PI * hz * s);
            block[t] = int16_t(std::lround(v));
        }
        t0 += int64_t(block.size());
        mt::test::AddNoise(block, 10, seed + uint32_t(n));
        StationDispatchInput(rt->station(), block.data(), int(block.size() * 2));
    }
}

// Records the rectangles the widget is asked to paint.
class PaintSpy : public QObject {
  public:
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

struct WideStation {
    explicit WideStation(int width) : s(nullptr, nullptr, Parts::Assembly) {
        s.rt->Command(kCmdWaterfallZoom + 0);  // "&Normal": 512 bins, the whole band
        s.window.resize(width, s.window.CommandBarHeight() + 480);
        s.Settle();
    }
    WaterfallWidget* w() { return s.assembly->waterfall()->widget(); }
    WaterfallDisplay* d() { return s.assembly->subsystems().waterfall(); }
    int StripTop() { return w()->height() - kWaterfallScaleRows; }
    UiStation s;
};

}  // namespace

class BandViewTest : public QObject {
    Q_OBJECT
  private slots:
    void aWideWindowStretchesTheLineAndTapsFollowTheSameScale_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1366, a laptop") << 1366;
        QTest::newRow("1920, maximised on 1080p") << 1920;
        QTest::newRow("700, just wider than the bins") << 700;
    }
    void aWideWindowStretchesTheLineAndTapsFollowTheSameScale() {
        QFETCH(int, width);
        WideStation ws(width);
        QCOMPARE(ws.w()->width(), width);
        QCOMPARE(ws.d()->Bins(), 512);
        QCOMPARE(ws.w()->DisplayWidth(), 512);
        QCOMPARE(ws.d()->ScrollBins(), 0);
        FeedBand(ws.s.rt, 40, 3);
        ws.s.Settle();
        // Every column of every row shows the bin under it; the last column the
        // last bin: nothing of the window stays black.
        const QImage shot = ws.w()->grab().toImage();
        std::vector<uint8_t> row(512);
        const int rows = ws.d()->PictureRows();
        for (int y = rows - 30; y < rows; ++y) {
            ws.d()->PictureRow(y, row.data());
            for (int x = 0; x < width; ++x)
                if (shot.pixel(x, y) != PaletteRgb(row[size_t(ws.w()->ToDisplayX(x))]))
                    QFAIL(qPrintable(QString("row %1, column %2 is not its bin").arg(y).arg(x)));
        }
        QCOMPARE(ws.w()->ToDisplayX(width - 1), 511);
        int black = 0;
        for (int x = 0; x < width; ++x) black += shot.pixel(x, rows - 1) == qRgb(0, 0, 0);
        QVERIFY2(black < width / 20, qPrintable(QString("%1 black columns").arg(black)));

        // A tap tunes to the bin under the pointer (no snapping to the carriers);
        // the mark is drawn over it.
        ws.d()->SetSnap(false);
        Channel* ch = ws.s.Active();
        for (const int x : {100, width / 2, width - 30}) {
            QTest::mouseClick(ws.w(), Qt::LeftButton, {}, QPoint(x, 40));
            ws.s.Settle();
            const int bin = ws.w()->ToDisplayX(x);
            QCOMPARE(ch->RxFreq, int((int64_t(bin) * kWaterfallZooms[0].tune_k + 2048) >> 12));
            const int mark = ws.w()->ToWidgetX(ws.d()->FrequencyX(ch->RxFreq));
            QVERIFY2(std::abs(mark - x) <= width / 512 + 1, qPrintable(QString("mark at %1, tap %2").arg(mark).arg(x)));
            QCOMPARE(ws.w()->grab().toImage().pixel(mark, ws.StripTop() + 4), qRgb(255, 255, 255));
        }
        // The right arrow stays at the window's edge.
        QCOMPARE(ws.w()->grab().toImage().pixel(width - 3, ws.StripTop() + 1), qRgb(255, 255, 255));

        if (const QByteArray dir = qgetenv("MT_WINDOW_PNG"); !dir.isEmpty() && width == 1366)
            ws.s.window.grab().save(QString::fromLocal8Bit(dir) + "/band-view-1366.png");
    }

    void aChannelMadeActiveIsScrolledIntoView() {
        UiStation s(nullptr, nullptr, Parts::Assembly);  // 240 pixels wide
        WaterfallWidget* w = s.assembly->waterfall()->widget();
        WaterfallDisplay* d = s.assembly->subsystems().waterfall();
        s.rt->Command(kCmdWaterfallZoom + 2);  // "x&4": 2048 bins, about 470 Hz in view
        s.Settle();
        QVERIFY(s.rt->Command(17030));  // channel 1
        s.At(1)->RxFreq = s.At(1)->TxFreq = 3000 * 16;
        QVERIFY(s.rt->Command(kCmdActivateChannel + 0));
        s.Settle();
        const int scroll0 = d->ScrollBins();
        QVERIFY(s.rt->Command(kCmdActivateChannel + 1));
        s.Settle();
        const int x = d->FrequencyX(3000 * 16);
        QVERIFY2(x > kWaterfallArrowWidth && x < w->width() - kWaterfallArrowWidth,
                 qPrintable(QString("the mark is at %1").arg(x)));
        QVERIFY(d->ScrollBins() != scroll0);
        // Back to channel 0 at 1500 Hz: the view follows.
        QVERIFY(s.rt->Command(kCmdActivateChannel + 0));
        s.Settle();
        const int x0 = d->FrequencyX(s.At(0)->RxFreq);
        QVERIFY(x0 > kWaterfallArrowWidth && x0 < w->width() - kWaterfallArrowWidth);
        // A scroll by the operator stays while the marks are redrawn.
        const int scrolled = d->ScrollBins();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 3, w->height() - 5));
        s.Settle();
        QVERIFY(d->ScrollBins() > scrolled);
        const int kept = d->ScrollBins();
        s.rt->Command(17038);  // the squelch: the menus and marks again
        s.window.RedrawWaterfallMarks();
        s.Settle();
        QCOMPARE(d->ScrollBins(), kept);
    }

    void labelsStayClearOfTheChannelNumbers_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("zoom");
        QTest::newRow("stretched, Normal") << 1366 << 0;
        QTest::newRow("one pixel per bin, x2") << 600 << 1;
    }
    void labelsStayClearOfTheChannelNumbers() {
        QFETCH(int, width);
        QFETCH(int, zoom);
        WideStation ws(width);
        ws.s.rt->Command(kCmdWaterfallZoom + zoom);
        // Channels right on the labels' ticks (500, 1000 Hz, ...) and between them.
        const int freqs[] = {500, 1000, 1500, 1003, 2000, 2500, 3000, 1200, 800};
        for (int f : freqs) {
            QVERIFY(ws.s.rt->Command(17030));
            ws.s.Active()->RxFreq = ws.s.Active()->TxFreq = f * 16;
        }
        QVERIFY(ws.s.rt->Command(kCmdActivateChannel + 0));
        ws.s.Settle();
        const std::vector<ScaleOp>& ops = ws.w()->scaleOps();
        std::vector<QRect> numbers, labels;
        for (const ScaleOp& op : ops) {
            if (op.kind == ScaleOp::Kind::Box && op.colour == kWaterfallWhite)
                numbers.push_back(QRect(QPoint(op.x0, op.y0), QPoint(op.x1 - 1, op.y1 - 1)));
            if (op.kind == ScaleOp::Kind::Text && !op.centred) labels.push_back(ws.w()->LabelRect(op));
        }
        QVERIFY(numbers.size() >= 9);
        QVERIFY2(labels.size() >= 3, qPrintable(QString("%1 labels left").arg(labels.size())));
        for (const QRect& l : labels) {
            for (const QRect& n : numbers) QVERIFY(!l.intersects(n));
            for (const QRect& o : labels) QVERIFY(l == o || !l.intersects(o));
        }
    }

    void aNewLinePaintsOneRowAndAMarksRedrawOnlyTheStrip() {
        WideStation ws(1366);
        FeedBand(ws.s.rt, 20, 9);
        ws.s.Settle();
        PaintSpy spy(ws.w());
        const int full = ws.w()->fullRedraws();
        FeedBand(ws.s.rt, 1, 30);  // one line
        ws.s.Settle();
        const QRect picture(0, 0, ws.w()->width(), ws.StripTop());
        const QRegion painted = spy.region & picture;
        QVERIFY(!painted.isEmpty());
        QCOMPARE(painted.boundingRect().height(), 1);
        QCOMPARE(painted.boundingRect().top(), ws.StripTop() - 1);

        // Tuning, a channel's change and the marks redraw: the strip only.
        spy.region = QRegion();
        const int strips = ws.w()->stripRedraws();
        QTest::mouseClick(ws.w(), Qt::LeftButton, {}, QPoint(300, 40));
        ws.s.rt->Command(17037);  // AFC
        ws.s.Settle();
        QVERIFY(ws.w()->stripRedraws() > strips);
        QCOMPARE(ws.w()->fullRedraws(), full);
        QVERIFY((spy.region & picture).isEmpty());
        // A zoom moves every row: then everything.
        ws.s.rt->Command(kCmdWaterfallZoom + 1);
        ws.s.Settle();
        QVERIFY(ws.w()->fullRedraws() > full);
    }
};

QTEST_MAIN(BandViewTest)
#include "band_view_test.moc"
