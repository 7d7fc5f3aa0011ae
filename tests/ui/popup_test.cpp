// The slider popup and the key filter: position and value, live and at-close
// settings, the keys and clicks that close it, Escape, F-keys and the repeat timer.
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>

#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

class PopupTest : public QObject {
    Q_OBJECT
  private slots:
    void maximumAtTheTopAndTheSliderTallerWithoutACheckBox() {
        UiStation s;
        s.rt->Command(CommandId(Command::CwTxSpeedPopup));  // TX Speed 8..60, no check box, at most 180 high
        s.Settle();
        SliderPopup* p = s.window.popup();
        QVERIFY(p->Active() && !p->enabledBox());
        auto thumb_top = [&] {
            QStyleOptionSlider opt;
            opt.initFrom(p->trackbar());
            opt.orientation = Qt::Vertical;
            opt.minimum = p->trackbar()->minimum();
            opt.maximum = p->trackbar()->maximum();
            opt.sliderPosition = opt.sliderValue = p->trackbar()->value();
            opt.upsideDown = !p->trackbar()->invertedAppearance();
            return p->trackbar()
                ->style()
                ->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, p->trackbar())
                .top();
        };
        p->SetValue(60);
        QCOMPARE(p->trackbar()->value(), 8);
        const int top = thumb_top();
        p->SetValue(8);
        QCOMPARE(p->trackbar()->value(), 60);
        QVERIFY(thumb_top() > top + 50);  // the largest value at the top, the smallest at the bottom
        QCOMPARE(p->valueLabel()->text(), QString("  8 WPM"));
        QCOMPARE(p->trackbar()->geometry(), QRect(10, 30, 40, 180 + 24 - 84));
        s.rt->Command(CommandId(Command::SquelchPopup));  // Squelch, with its check box, full height (220)
        s.Settle();
        QVERIFY(p->enabledBox());
        QCOMPARE(p->trackbar()->geometry(), QRect(10, 30, 40, 220 - 84));
        QCOMPARE(p->enabledBox()->geometry(), QRect(10, 220 - 25, 80 - 13, 18));
    }

    void liveSettingsFollowTheSliderOthersApplyAtClose() {
        UiStation s;
        Channel* ch = s.Active();
        s.rt->Command(CommandId(Command::CwTxSpeedPopup));  // live
        s.Settle();
        SliderPopup* p = s.window.popup();
        QSignalSpy spy(&s.window, &MainWindow::commandRun);
        for (int wpm : {25, 26, 27}) {
            p->trackbar()->setValue(p->PositionOf(wpm));
            s.Settle();
            QCOMPARE(ch->CwTxSpeed, wpm);
        }
        QCOMPARE(spy.count(), 3);  // one apply per step

        const int level = ch->SquelchLevel;
        ch->SquelchOn = 0;                                // the box turns it on
        s.rt->Command(CommandId(Command::SquelchPopup));  // at close
        s.Settle();
        p->trackbar()->setValue(p->PositionOf(level + 20));
        p->enabledBox()->click();
        s.Settle();
        QCOMPARE(ch->SquelchLevel, level);
        QTest::keyClick(p->trackbar(), Qt::Key_Return);
        s.Settle();
        QVERIFY(!p->Active());
        QCOMPARE(ch->SquelchLevel, level + 20);
        QCOMPARE(ch->SquelchOn, 1);
    }

    void escapeClosesThePopupAndDoesNotKillTheOver() {
        ClockedSilence sound;
        UiStation s(&sound.device);
        QTest::keyClicks(s.Tx(0), "CQ CQ");
        s.rt->Command(kCmdSend);
        s.Run(&sound.device, 1);
        QVERIFY(s.Transmitting());
        s.rt->Command(CommandId(Command::TxVolumePopup));  // TX Volume may be changed during an over
        s.Settle();
        QVERIFY(s.window.popup()->Active());
        QTest::keyClick(s.window.popup()->trackbar(), Qt::Key_Escape);
        s.Settle();
        QVERIFY(!s.window.popup()->Active());
        QVERIFY(s.Transmitting());
        // Now Escape is the TX kill, consumed by the key filter.
        QTest::keyClick(s.Tx(0), Qt::Key_Escape);
        s.Run(&sound.device, 1);
        QVERIFY(!s.Transmitting());
        QVERIFY(s.Tx(0)->toPlainText().startsWith("CQ CQ"));
    }

    void aClickOutsideClosesAndAppliesInsideDoesNot() {
        UiStation s;
        Channel* ch = s.Active();
        s.rt->Command(CommandId(Command::SquelchPopup));
        s.Settle();
        SliderPopup* p = s.window.popup();
        p->trackbar()->setValue(p->PositionOf(77));
        QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(60, 100));
        s.Settle();
        QVERIFY(p->Active());
        QTest::mouseClick(s.window.WaterfallSlot(), Qt::LeftButton, {}, QPoint(20, 20));
        s.Settle();
        QVERIFY(!p->Active());
        QCOMPARE(ch->SquelchLevel, 77);
        // Any other command closes it too (and applies).
        s.rt->Command(CommandId(Command::SquelchPopup));
        s.Settle();
        p->trackbar()->setValue(p->PositionOf(33));
        s.rt->Command(CommandId(Command::Afc));
        s.Settle();
        QVERIFY(!p->Active());
        QCOMPARE(ch->SquelchLevel, 33);
    }

    void keyFilterPostsMacroKeysAndAnyKeyCancelsTheRepeat() {
        UiStation s;
        QSignalSpy spy(&s.window, &MainWindow::commandRun);
        s.Tx(0)->setFocus();
        QTest::keyClick(s.Tx(0), Qt::Key_F1);
        QTest::keyClick(s.Tx(0), Qt::Key_F12, Qt::ControlModifier);
        s.Settle();
        QList<int> run;
        for (const auto& args : spy) run << args[0].toInt();
        QCOMPARE(run, QList<int>({CommandId(Command::MacroRun), CommandId(Command::MacroEdit, 11)}));
        SndArmRepeatTimer(s.rt->snd(), 10000, 3);
        s.window.StartRepeatTimer(10000);  // as the end of an over starts it
        QVERIFY(s.window.RepeatTimerActive());
        QTest::keyClick(s.Tx(0), Qt::Key_A);
        QVERIFY(!s.window.RepeatTimerActive());
        QCOMPARE(s.Tx(0)->toPlainText(), QString("a"));  // other keys go on to the pane
    }
};

QTEST_MAIN(PopupTest)
#include "popup_test.moc"
