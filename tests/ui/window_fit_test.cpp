// The window on the operator's desktop: the default scale and size from the
// screen's available area (the whole window and the whole band on a 1366 x 768
// laptop, 150 % on 1080p), the saved place used only where it lies on a screen,
// and View > UI scale applied at once to the fonts and the window's size.
// MT_WINDOW_PNG=dir renders the default window for both screens into dir.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include "ui/waterfall_widget.h"
#include "ui/window_fit.h"
#include "ui_fixture.h"
#include "waterfall/waterfall_menu.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

// Checks the functions that choose the window's scale, size and place against tables of screen
// areas, then builds whole stations at a given scale and reads the results from their widgets. The
// station tests take their scale and size from the same functions that the table tests pin. The UI
// scale is state of the whole application, its font included, so a test that changes it sets it
// before building a station and puts it back to 100 at the end for the tests that follow.
class WindowFitTest : public QObject {
    Q_OBJECT
  private slots:
    void defaultScaleAndSizeFromTheScreen_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<int>("scale");
        // The areas a desktop leaves for windows (a panel taken off).
        QTest::newRow("1366 x 768 laptop") << QSize(1366, 728) << 100;
        QTest::newRow("1600 x 900") << QSize(1600, 860) << 125;
        QTest::newRow("1920 x 1080") << QSize(1920, 1040) << 150;
        QTest::newRow("1280 x 1024") << QSize(1280, 984) << 125;
        QTest::newRow("2560 x 1440") << QSize(2560, 1400) << 200;
        QTest::newRow("800 x 600, smaller than the layout") << QSize(800, 600) << 100;
    }
    void defaultScaleAndSizeFromTheScreen() {
        QFETCH(QSize, available);
        QFETCH(int, scale);
        QCOMPARE(DefaultUiScale(available), scale);
        const QSize size = DefaultWindowSize(scale, available);
        QVERIFY(size.width() <= available.width());
        // The frame allowance counts in the height only; the width may take the whole available
        // area.
        QVERIFY(size.height() + kWindowFrame <= available.height());
        // Where the unscaled base and its frame fit, the size must be exactly the scaled base. On
        // a shorter screen the window has to shrink, so only the two bounds above apply.
        if (available.height() >= kBaseWindowHeight + kWindowFrame)
            QCOMPARE(size, QSize(kBaseWindowWidth, kBaseWindowHeight) * scale / 100);
    }

    void theSavedPlaceOnlyWhereItIsOnAScreen_data() {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<bool>("kept");
        // 30 + 960 = 990 leaves 50 of the 1040 rows, which must cover the frame allowance added in
        // the last check.
        QTest::newRow("on the first screen") << QRect(100, 30, 840, 960) << true;
        // Spans x 2000 to 2560, inside the second area (1920 to 3286) and wholly outside the
        // first.
        QTest::newRow("on the second screen") << QRect(2000, 10, 560, 640) << true;
        // 400 + 960 = 1360 is past the 1040 rows of the first screen: a partly visible place is
        // not kept.
        QTest::newRow("bottom edge off the screen") << QRect(100, 400, 840, 960) << false;
        QTest::newRow("on a screen no longer there") << QRect(4000, 100, 560, 640) << false;
        // A default QRect is null, which stands for no saved place and must lead to the default
        // size.
        QTest::newRow("never saved") << QRect() << false;
    }
    void theSavedPlaceOnlyWhereItIsOnAScreen() {
        QFETCH(QRect, saved);
        QFETCH(bool, kept);
        const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1366, 728)};
        const QRect r = PlaceWindow(saved, screens, QSize(840, 960));
        if (kept) {
            QCOMPARE(r, saved);
        } else {
            // A refused place gets the size handed in and is centred on the first screen: 840 in
            // 1920 spans x 540 to 1379, whose integer centre 959 is also that of 0 to 1919. The
            // vertical position is not pinned here.
            QCOMPARE(r.size(), QSize(840, 960));
            QCOMPARE(r.center().x(), screens[0].center().x());
        }
        bool on_screen = false;
        // One screen alone must hold the window with its frame allowance below; a window spread
        // across two fails.
        for (const QRect& s : screens) on_screen |= s.contains(r.adjusted(0, 0, 0, kWindowFrame));
        QVERIFY(on_screen);
    }

    void theDefaultWindowShowsTheWholeBand_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QString>("name");
        QTest::newRow("1366 x 768") << QSize(1366, 728) << "station-1366x768.png";
        QTest::newRow("1920 x 1080") << QSize(1920, 1040) << "station-1920x1080.png";
    }
    void theDefaultWindowShowsTheWholeBand() {
        QFETCH(QSize, available);
        QFETCH(QString, name);
        const int scale = DefaultUiScale(available);
        ApplyUiScale(scale);
        {
            // This scope destroys the station before the scale goes back to 100, so the reset
            // meets no live window of this test.
            UiStation s(nullptr, nullptr, Parts::Assembly);
            s.rt->Command(kCmdWaterfallZoom + 0);  // the first start's zoom
            s.window.resize(DefaultWindowSize(scale, available));
            s.window.ApplyLayout();
            s.Settle();
            QVERIFY(s.window.height() + kWindowFrame <= available.height());
            WaterfallWidget* w = s.assembly->waterfall()->widget();
            QVERIFY(w->width() >= 512);
            // At this zoom 512 bins cover 4000 Hz, 7.8125 Hz each, so the widget needs at least
            // one pixel per bin to show them all.
            QCOMPARE(w->DisplayWidth(), 512);  // every bin, 0 to 4000 Hz
            // No scrolling, so the left edge is 0 Hz; together with the width this proves the
            // whole band is visible.
            QCOMPARE(s.assembly->subsystems().waterfall()->ScrollBins(), 0);
            // The channel's text at the scale.
            QCOMPARE(s.Strip(0)->font().pixelSize(), UiScaled(11));
            QCOMPARE(s.Rx(0)->font().pixelSize(), UiScaled(11));
            if (const QByteArray dir = qgetenv("MT_WINDOW_PNG"); !dir.isEmpty())
                s.window.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
        }
        ApplyUiScale(100);
    }

    void theScaleMenuAppliesAtOnce() {
        // A failed check in an earlier test returns before its reset, so the starting scale is set
        // here too.
        ApplyUiScale(100);
        UiStation s(nullptr, nullptr, Parts::Assembly);
        s.window.resize(500, 560);
        s.Settle();
        const qreal point = QApplication::font().pointSizeF();
        QMenu* view = nullptr;
        for (QAction* a : s.window.menus()->bar()->actions())
            if (a->menu() && a->menu()->objectName() == "ViewMenu") view = a->menu();
        QVERIFY(view);
        QMenu* scales = view->findChild<QMenu*>("UiScaleMenu");
        QVERIFY(scales);
        QAction* at125 = nullptr;
        for (QAction* a : scales->actions()) {
            // Each action carries its percentage as data, so the lookup does not depend on the
            // menu's wording.
            if (a->data().toInt() == 100) QVERIFY(a->isChecked());
            if (a->data().toInt() == 125) at125 = a;
        }
        QVERIFY(at125);
        QSignalSpy changed(&s.window, &MainWindow::uiScaleChanged);
        at125->trigger();
        s.Settle();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(UiScale(), 125);
        QCOMPARE(QApplication::font().pointSizeF(), point * 1.25);
        // 11 pixels at 125 % are 13.75, which must round to 14 rather than be cut to 13.
        QCOMPARE(s.Strip(0)->font().pixelSize(), 14);
        QCOMPARE(s.Tx(0)->font().pixelSize(), 14);
        QVERIFY(s.window.width() > 500);
        // The rebuilt menu shows the new scale.
        bool checked = false;
        // Searched again from the menu bar, because the pointers taken before the trigger belong
        // to the menu that was replaced.
        for (QAction* a : s.window.menus()->bar()->actions())
            if (a->menu() && a->menu()->objectName() == "ViewMenu")
                for (QAction* b : a->menu()->findChild<QMenu*>("UiScaleMenu")->actions())
                    checked |= b->data().toInt() == 125 && b->isChecked();
        QVERIFY(checked);
        ApplyUiScale(100);
    }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
