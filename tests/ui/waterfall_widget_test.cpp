// The waterfall strip in the station: taps and drags through the widget tune the
// active channel and move its mark, a mark's popup activates its channel, new
// lines from the receive path scroll the picture, and the Waterfall submenu, its
// popups and the stored settings act on the display.
#include <QMenu>
#include <QSignalSpy>
#include <cmath>

#include "testkit/signal_tools.h"
#include "ui/waterfall_widget.h"
#include "ui_fixture.h"
#include "waterfall/waterfall_menu.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// The station as the program builds it, with its waterfall in the strip.
struct WaterfallStation {
    explicit WaterfallStation(SettingsStore* settings = nullptr) : s(nullptr, settings, Parts::Assembly) {}
    WaterfallWidget* w() { return s.assembly->waterfall()->widget(); }
    WaterfallDisplay* d() { return s.assembly->subsystems().waterfall(); }
    int StripTop() { return w()->height() - kWaterfallScaleRows; }
    // The widget as it paints itself.
    QImage Shot() { return w()->grab().toImage(); }
    bool WhiteAt(int x, int y) { return Shot().pixel(x, y) == qRgb(255, 255, 255); }

    UiStation s;
};

QRgb PaletteRgb(int i) {
    const uint32_t c = kWaterfallPalette.v[i];
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

class WaterfallWidgetTest : public QObject {
    Q_OBJECT
  private slots:
    void tapTunesTheActiveChannelAndMovesItsMark_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<int>("freq");
        // A tap at pixel 100: the bin's frequency in 1/16 Hz.
        QTest::newRow("Normal, no scroll, mouse") << 0 << 0 << false << 12500;   // 781.25 Hz
        QTest::newRow("x2, scrolled 300, finger") << 1 << 300 << true << 25000;  // 1562.5 Hz
    }
    void tapTunesTheActiveChannelAndMovesItsMark() {
        QFETCH(int, zoom);
        QFETCH(int, scroll);
        QFETCH(bool, touch);
        QFETCH(int, freq);
        WaterfallStation ws;
        ws.s.rt->Command(kCmdWaterfallZoom + zoom);
        ws.s.Settle();
        QCOMPARE(ws.d()->Size(), kWaterfallZooms[zoom].n);
        const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
        QPointingDevice* finger = device.get();
        const int strip = ws.StripTop() + 7;
        // A drag along the scale (clear of any mark) scrolls: the scale follows the pen.
        for (int moved = 0; moved < scroll;) {
            const int step = std::min(scroll - moved, 150);
            if (touch) {
                QTest::touchEvent(ws.w(), finger).press(0, QPoint(200, strip));
                QTest::touchEvent(ws.w(), finger).move(0, QPoint(200 - step, strip));
                QTest::touchEvent(ws.w(), finger).release(0, QPoint(200 - step, strip));
            } else {
                QTest::mousePress(ws.w(), Qt::LeftButton, {}, QPoint(200, strip));
                QTest::mouseMove(ws.w(), QPoint(200 - step, strip));
                QTest::mouseRelease(ws.w(), Qt::LeftButton, {}, QPoint(200 - step, strip));
            }
            moved += step;
        }
        QCOMPARE(ws.d()->ScrollBins(), scroll);

        Channel* ch = ws.s.Active();
        const int old_x = ws.d()->FrequencyX(ch->RxFreq);
        const int row = ws.StripTop() + 4;  // through the mark's triangle, under the ticks
        QVERIFY(ws.WhiteAt(old_x - 2, row));
        if (touch) {
            QTest::touchEvent(ws.w(), finger).press(0, QPoint(100, 30));
            QTest::touchEvent(ws.w(), finger).release(0, QPoint(100, 30));
        } else {
            QTest::mouseClick(ws.w(), Qt::LeftButton, {}, QPoint(100, 30));
        }
        QCOMPARE(ch->RxFreq, freq);
        QCOMPARE(ch->TxFreq, freq);
        QVERIFY(ws.WhiteAt(98, row));
        QVERIFY(!ws.WhiteAt(old_x - 2, row));
        // The keyboard stays with the active channel's transmit pane.
        QVERIFY(ws.s.Tx(0)->hasFocus());
    }

    void rightTapOnAMarkPostsTheActivateCommand() {
        WaterfallStation ws;
        QVERIFY(ws.s.rt->Command(CommandId(Command::NewChannel)));  // channel 1, now active
        ws.s.At(1)->RxFreq = ws.s.At(1)->TxFreq = 1000 * 16;
        ws.s.At(0)->RxFreq = ws.s.At(0)->TxFreq = 500 * 16;
        ws.s.rt->Command(kCmdActivateChannel + 0);
        ws.s.Settle();
        QCOMPARE(ws.s.rt->station()->Active, 0);
        QSignalSpy commands(&ws.s.window, &MainWindow::commandRun);
        const int x = ws.d()->FrequencyX(1000 * 16), y = ws.StripTop() + 8;

        QTest::mouseClick(ws.w(), Qt::RightButton, {}, QPoint(x + 3, y));
        QMenu* menu = ws.w()->markMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QString("Activate"));
        QCOMPARE(menu->actions()[1]->text(), QString("Close"));
        QCOMPARE(ws.s.rt->station()->Active, 0);  // nothing happens until one is chosen
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
        ws.s.Settle();
        QVERIFY(commands.count() >= 1);
        QCOMPARE(commands.first().first().toInt(), kCmdActivateChannel + 1);
        QCOMPARE(ws.s.rt->station()->Active, 1);
        QVERIFY(!ws.w()->markMenu());

        // A left tap on the other mark activates it at once, without a popup.
        QTest::mouseClick(ws.w(), Qt::LeftButton, {}, QPoint(ws.d()->FrequencyX(ws.s.At(0)->RxFreq), y));
        ws.s.Settle();
        QCOMPARE(ws.s.rt->station()->Active, 0);
    }

    void newLinesFromTheReceivePathScrollThePicture() {
        WaterfallStation ws;
        ws.s.rt->Command(kCmdWaterfallZoom + 0);  // 1024 points: a line per 1024 samples
        ws.s.Settle();
        const int rows = ws.d()->PictureRows();
        QVERIFY(rows > 0);
        // A tone that climbs line by line over seeded noise, through the receive dispatch,
        // for more lines than the picture holds: the ring of rows wraps.
        std::vector<int16_t> block(1024);
        const int lines = rows + rows / 2;
        for (int n = 0; n < lines; ++n) {
            const double f = 300.0 + 15.0 * n;
            for (size_t t = 0; t < block.size(); ++t)
                block[t] = int16_t(std::lround(8000 * std::sin(2 * M_PI * f * double(t) / 8000)));
            mt::test::AddNoise(block, 20, uint32_t(n + 1));
            StationDispatchInput(ws.s.rt->station(), block.data(), int(block.size() * 2));
        }
        QCOMPARE(ws.d()->LinesComputed(), uint64_t(lines));
        // Every picture row on screen is the display's row, the newest at the bottom.
        const QImage shot = ws.Shot();
        std::vector<uint8_t> row(size_t(ws.w()->width()));
        for (int y = 0; y < rows; ++y) {
            ws.d()->PictureRow(y, row.data());
            for (int x = 0; x < ws.w()->width(); ++x)
                if (shot.pixel(x, y) != PaletteRgb(row[size_t(x)]))
                    QFAIL(qPrintable(QString("row %1, pixel %2 differs from the display").arg(y).arg(x)));
        }
    }

    void waterfallMenuPopupsAndSettings() {
        MemorySettingsStore settings;
        {
            WaterfallStation ws(&settings);
            QCOMPARE(ws.d()->Size(), 2048);  // the default zoom "x&2"
            ws.s.rt->Command(kCmdWaterfallZoom + 0);
            ws.s.rt->Command(kCmdWaterfallSpeed + 3);
            ws.s.rt->Command(kCmdWaterfallAvc);
            ws.s.Settle();
            QCOMPARE(ws.d()->Size(), 1024);
            QCOMPARE(ws.d()->Hop(), 341);
            QCOMPARE(ws.d()->settings().AVC, 0);
            MenuBarRenderer* menus = ws.s.window.menus();
            QVERIFY(menus->FindAction(kCmdWaterfallZoom + 0)->isChecked());
            QVERIFY(!menus->FindAction(kCmdWaterfallZoom + 1)->isChecked());
            QVERIFY(menus->FindAction(kCmdWaterfallSpeed + 3)->isChecked());
            QVERIFY(!menus->FindAction(kCmdWaterfallAvc)->isChecked());

            // The popups start from the display's values and set them live.
            ws.s.rt->Command(kCmdWaterfallThreshold);
            ws.s.Settle();
            SliderPopup* popup = ws.s.window.popup();
            QVERIFY(popup->Active());
            QCOMPARE(popup->Value(), 10);
            popup->SetValue(30);
            ws.s.Settle();
            QCOMPARE(ws.d()->settings().Threshold, 30);
            ws.s.rt->Command(kCmdWaterfallRange);
            ws.s.Settle();
            QCOMPARE(popup->Value(), 75);
            popup->SetValue(40);
            ws.s.Settle();
            QCOMPARE(ws.d()->settings().Range, 40);
            // A tap on the waterfall closes the popup, and still tunes.
            QTest::mouseClick(ws.w(), Qt::LeftButton, {}, QPoint(100, 30));
            ws.s.Settle();
            QVERIFY(!popup->Active());
            QCOMPARE(ws.s.Active()->RxFreq, 12500);
            QVERIFY(ws.s.rt->Close());
        }
        // Saved at the close, loaded by the next start.
        WaterfallStation again(&settings);
        const WaterfallSettings& s = again.d()->settings();
        QCOMPARE(s.Magnification, 0);
        QCOMPARE(s.Speed, 3);
        QCOMPARE(s.Threshold, 30);
        QCOMPARE(s.Range, 40);
        QCOMPARE(s.AVC, 0);
        QCOMPARE(again.d()->Size(), 1024);
    }
};

QTEST_MAIN(WaterfallWidgetTest)
#include "waterfall_widget_test.moc"
