// The main window's layout on screen: the waterfall third, the slider popup's
// place, collapsed lines above the 80-pixel reserve, the active channel's panes,
// and the strips' taps.
#include <QMenu>
#include <QTimer>

#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

QStringList Texts(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) out << a->text();
    return out;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void waterfallIsAThirdAndThePopupFillsAt320Pixels() {
        UiStation s;
        const int bar = s.window.CommandBarHeight();
        // The panes' 320 pixels above the macro buttons and the status line.
        s.window.resize(240, bar + 320 + s.window.BottomRowsHeight());
        s.Settle();
        QCOMPARE(s.window.WaterfallSlot()->geometry(), QRect(0, bar, 240, 106));
        s.rt->Command(CommandId(Command::SquelchPopup));  // squelch: the full popup height
        s.Settle();
        QVERIFY(s.window.popup()->Active());
        QCOMPARE(s.window.popup()->geometry(), QRect(240 * 3 / 4 - 40, bar + 5, 80, 220));
        s.rt->Command(CommandId(Command::TxVolumePopup));  // TX Volume: at most 180 high
        s.Settle();
        QCOMPARE(s.window.popup()->height(), 180);
        // The active channel fills what is left, receive pane above transmit pane.
        QCOMPARE(s.Strip(0)->geometry(), QRect(0, bar + 106, 240, 320 - 106));
    }

    void tenChannelsOnASmallWindowHideTheLastLines() {
        UiStation s;
        for (int i = 1; i < kMaxChannels; ++i) QVERIFY(s.rt->Command(CommandId(Command::NewChannel)));
        s.rt->Command(CommandId(Command::ActivateChannel, 4));  // channel 4 active
        s.Settle();
        const int bar = s.window.CommandBarHeight();
        s.window.resize(240, bar + 180 + s.window.BottomRowsHeight());
        s.Settle();
        const int line = s.Strip(0)->LineHeight();
        QCOMPARE(s.Strip(0)->height(), line);  // a collapsed strip is one text line high
        // From y = bar + 60 lines fit while 80 pixels stay below: the lowest slots get one.
        const int fit = (bar + 180 - 80 - (bar + 60)) / line;
        int shown = 0;
        for (int i = 0; i < kMaxChannels; ++i) {
            if (i == 4) continue;
            const bool visible = s.Strip(i)->isVisible();
            QCOMPARE(visible, shown < fit);
            shown += visible;
        }
        QVERIFY(s.Strip(4)->isVisible());
        QCOMPARE(s.Strip(4)->geometry().bottom(), bar + 180 - 1);
        QVERIFY(s.Strip(4)->height() >= 80);
    }

    void oddHeightGivesTheTransmitPaneTheExtraPixel() {
        UiStation s;
        const int bar = s.window.CommandBarHeight();
        for (int client : {321, 322}) {
            s.window.resize(240, bar + client);
            s.Settle();
            const int h = s.Strip(0)->height();
            QCOMPARE(s.Rx(0)->geometry(), QRect(-1, 0, 242, h / 2 + 1));
            QCOMPARE(s.Tx(0)->geometry(), QRect(-1, h / 2, 242, h - h / 2 + 1));
            QCOMPARE(s.Tx(0)->height() - s.Rx(0)->height(), h % 2);
        }
    }

    void stripTapActivatesAltTapAndDoubleClickOfferTheMenu() {
        UiStation s;
        QVERIFY(s.rt->Command(CommandId(Command::NewChannel)));
        QVERIFY(s.rt->Command(CommandId(Command::NewChannel)));  // channels 0, 1, 2; 2 active
        s.Settle();
        QTest::mouseClick(s.Strip(0), Qt::LeftButton, {}, QPoint(30, 3));
        s.Settle();
        QCOMPARE(s.rt->station()->Active, 0);
        QVERIFY(s.Rx(0)->isVisible() && !s.Rx(1)->isVisible());

        WithPopupMenu([&] { QTest::mouseClick(s.Strip(1), Qt::LeftButton, Qt::AltModifier, QPoint(30, 3)); },
                      [&](QMenu* m) {
                          QCOMPARE(Texts(m), QStringList({"Activate", "Close"}));
                          m->actions()[1]->trigger();  // Close channel 1
                      });
        s.Settle();
        QVERIFY(!s.At(1));
        QCOMPARE(s.rt->station()->Active, 0);  // a tap with ALT does not activate

        WithPopupMenu([&] { QTest::mouseDClick(s.Strip(2), Qt::LeftButton, {}, QPoint(30, 3)); },
                      [&](QMenu* m) { m->actions()[0]->trigger(); });  // Activate
        s.Settle();
        QCOMPARE(s.rt->station()->Active, 2);
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
