// The rendered menu bar and tool button follow the core's menu model; items and
// the button reach the command handler.
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <QPushButton>
#include <QRadioButton>

#include "dialog_fixture.h"
#include "trx/trx_ctrl.h"
#include "trx/trx_dialogs.h"
#include "ui/dialogs/property_sheet.h"
#include "ui/menu_bar.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// Walks the rendered menu and the model side by side; returns the first difference.
QString Compare(const QList<QAction*>& actions, const std::vector<MenuItem>& items, const QString& where) {
    // The counts must agree before the loop, which indexes the rendered actions by the model's
    // positions and would run off the end of a shorter menu. Separators count as items on both
    // sides.
    if (actions.size() != int(items.size()))
        return QString("%1: %2 items rendered, %3 in the model").arg(where).arg(actions.size()).arg(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& m = items[i];
        QAction* a = actions[int(i)];
        // The path grows by one part at each level, as in "&Tools > TX &kill", so a failure
        // message tells where in the tree the item sits.
        const QString at = where + " > " + QString::fromStdString(m.text);
        // A separator is checked for being one and nothing more; its text, state and command are
        // not compared.
        if (m.kind == MenuItem::Kind::Separator) {
            if (!a->isSeparator()) return at + ": not a separator";
            continue;
        }
        if (a->text() != QString::fromStdString(m.text)) return at + ": rendered as " + a->text();
        if (a->isEnabled() != m.Selectable()) return at + ": enabled " + QString::number(a->isEnabled());
        if (m.kind == MenuItem::Kind::Submenu) {
            if (!a->menu()) return at + ": no submenu";
            // The first difference found below comes back up unchanged, already carrying its full
            // path. A matching submenu then skips the command and check mark tests, which are for
            // plain items only.
            QString d = Compare(a->menu()->actions(), m.items, at);
            if (!d.isEmpty()) return d;
            continue;
        }
        // The command number travels in the action's data. An action without data reads as 0 here,
        // so it passes only where the model's command is 0 too.
        if (a->data().toInt() != m.command) return at + ": wrong command";
        if (a->isChecked() != m.checked) return at + ": check " + QString::number(a->isChecked());
    }
    // An empty string means no difference, which is why callers test isEmpty() or compare with
    // QString().
    return {};
}

// Checks titles, then each menu's tree, then the tool button, and stops at the first mismatch. The
// model is passed in, so a caller that has changed the station lets it settle before comparing.
QString CompareBar(MainWindow& w, const MenuBarModel& model) {
    // This list is a copy, so dropping the View entry from it leaves the menu bar itself as it
    // was.
    QList<QAction*> tops = w.menus()->bar()->actions();
    // The station's menus, then the window's own View menu.
    if (!tops.isEmpty() && tops.back()->text() == "&View") tops.removeLast();
    if (tops.size() != int(model.menus.size())) return "wrong number of menus";
    for (size_t i = 0; i < model.menus.size(); ++i) {
        if (tops[int(i)]->text() != QString::fromStdString(model.menus[i].title))
            return "title " + tops[int(i)]->text();
        QString d = Compare(tops[int(i)]->menu()->actions(), model.menus[i].items, tops[int(i)]->text());
        if (!d.isEmpty()) return d;
    }
    if (w.menus()->ButtonCommand() != model.button.command) return "button command";
    if (w.menus()->ButtonImage() != model.button.image) return "button image";
    return {};
}

// Lists the enabled entries of the first menu in their order, access key marks included. A submenu
// counts as one entry and is not entered.
QStringList EnabledTools(MainWindow& w) {
    QStringList out;
    for (QAction* a : w.menus()->bar()->actions().first()->menu()->actions())
        if (!a->isSeparator() && a->isEnabled()) out << a->text();
    return out;
}

}  // namespace

class MenuBarTest : public QObject {
    Q_OBJECT
  private slots:
    void titlesAccessKeysAndTabParts() {
        UiStation s;
        QStringList titles;
        for (QAction* a : s.window.menus()->bar()->actions()) titles << a->text();
        QCOMPARE(titles, QStringList({"&Tools", "&Channels", "&Modem", "M&acros", "C&AT", "&View"}));
        // Stays null if no entry matches, which the check after the loop catches. Index 2 is the
        // Modem menu, as the title list compared just above has established.
        QAction* mode = nullptr;
        for (QAction* a : s.window.menus()->bar()->actions()[2]->menu()->actions())
            if (a->text().startsWith("&Mode:")) mode = a;
        QVERIFY(mode);
        QCOMPARE(mode->text(), QString("&Mode:\tPSK"));  // Qt right-aligns the part after the tab
        QVERIFY(CompareBar(s.window, s.rt->Menus()).isEmpty());
        // The access keys open their menus from the keyboard.
        s.Tx(0)->setFocus();
        QTest::keyClick(s.Tx(0), Qt::Key_A, Qt::AltModifier);
        s.Settle();
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(open);
        QCOMPARE(open->title(), QString("M&acros"));
        // An open popup takes the keyboard and mouse, so it is closed before the station goes
        // away.
        open->close();
    }

    // Follows one over through its stages: the button's command goes from Send to TX stop to TX
    // kill and back to Send, with images 1, 0 and 2 on the way.
    void followsTheModelThroughReceiveTransmitAndStopping() {
        // Declared before the station so that it is destroyed after it; the station holds a
        // pointer to this device.
        ClockedSilence sound;
        UiStation s(&sound.device);
        QCOMPARE(CompareBar(s.window, s.rt->Menus()), QString());
        QCOMPARE(s.window.menus()->ButtonCommand(), kCmdSend);
        QCOMPARE(s.window.menus()->ButtonImage(), 1);

        QTest::keyClicks(s.Tx(0), "CQ");
        QTest::mouseClick(s.window.menus()->button(), Qt::LeftButton);  // Send
        QVERIFY(s.WaitFor([&] { return s.window.menus()->ButtonCommand() == kCmdTxStop; }));
        QVERIFY(s.Transmitting());
        s.Settle();
        QCOMPARE(CompareBar(s.window, s.rt->Menus()), QString());
        QCOMPARE(EnabledTools(s.window), QStringList({"TX sto&p", "TX &kill", "TX &Volume"}));
        QCOMPARE(s.window.menus()->ButtonImage(), 0);

        // One second of device time passes, and the over must still be running, or the click on TX
        // stop would have nothing to stop.
        s.Run(&sound.device, 1);
        QVERIFY(s.Transmitting());
        // The same button as for Send: its click runs whatever command it carries now, hence the
        // wait for kCmdTxStop before it is clicked again.
        QTest::mouseClick(s.window.menus()->button(), Qt::LeftButton);  // TX stop
        QVERIFY(s.WaitFor([&] { return s.window.menus()->ButtonCommand() == kCmdTxKill; }));
        s.Settle();
        QCOMPARE(CompareBar(s.window, s.rt->Menus()), QString());
        QCOMPARE(EnabledTools(s.window), QStringList({"TX &kill", "TX &Volume"}));
        QCOMPARE(s.window.menus()->ButtonImage(), 2);

        // The over ends by itself after what was typed; the receive set returns.
        s.Run(&sound.device, 5);
        QVERIFY(s.WaitFor([&] { return s.window.menus()->ButtonCommand() == kCmdSend; }));
        s.Settle();
        QCOMPARE(CompareBar(s.window, s.rt->Menus()), QString());
    }

    void triggeredItemsReachTheCommandHandler() {
        UiStation s;
        // The spy counts commands run by the window, so one trigger must give exactly one entry
        // holding that command's number.
        QSignalSpy spy(&s.window, &MainWindow::commandRun);
        QAction* afc = s.window.menus()->FindAction(CommandId(Command::Afc));
        QVERIFY(afc && afc->isEnabled() && afc->isChecked());  // new channels start with AFC on
        afc->trigger();
        s.Settle();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toInt(), CommandId(Command::Afc));
        QCOMPARE(s.Active()->Afc, 0);
        // The action is looked up again instead of reusing afc, since the rebuild may have
        // replaced it.
        QVERIFY(!s.window.menus()->FindAction(CommandId(Command::Afc))->isChecked());  // rebuilt from the model

        // A mode from the greyed-out-while-transmitting Mode submenu.
        s.window.menus()->FindAction(CommandId(Command::SelectMode, 1))->trigger();  // RTTY
        s.Settle();
        QCOMPARE(s.Active()->Mode, int(ModeRtty));
        QVERIFY(s.window.menus()->FindAction(CommandId(Command::SelectMode, 1))->isChecked());
    }

    // The C&AT menu follows the transceiver type chosen on the setup sheet, both
    // ways, and is rebuilt after the keypad too.
    void catMenuFollowsTheTransceiverSetup() {
        UiStation s(nullptr, nullptr, Parts::Assembly);
        // Hidden sheets are passed over, so one left from an earlier step is not taken for the new
        // one. The cast on the null gives both returns the same type, which the lambda's deduced
        // return type needs.
        auto sheet = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<PropertySheet*>(w); p && p->isVisible()) return p;
            return static_cast<PropertySheet*>(nullptr);
        };
        // Finds the menu afresh on each call, as it is rebuilt in between. Joining with "|" makes
        // a comparison with a single text also prove that there is no second entry.
        auto cat_says = [&] {
            QStringList texts;
            for (QAction* a : s.window.menus()->bar()->actions())
                if (a->text().remove('&') == "CAT" && a->menu())
                    for (QAction* i : a->menu()->actions()) texts << i->text();
            return texts.join("|");
        };
        QCOMPARE(cat_says(), QString("TRX not supported"));
        struct Step {
            int type;
            const char* menu;
        };
        // The frequency item appears, goes and comes back. The last step must be a type that has
        // it, because the keypad is opened from that item after the loop.
        for (const Step& step : {Step{TrxAts3Manchester, "Frequency ..."}, Step{TrxVox, "TRX not supported"},
                                 Step{TrxAts3Bell202, "Frequency ..."}}) {
            s.window.RunCommand(kCmdTrxSetup);
            s.Settle();
            PropertySheet* p = sheet();
            QVERIFY(p);
            // Button ids run in the order of the type values from kIdTypeFirst. The click lands
            // near the left edge, on the button's indicator, as the middle of a wide radio button
            // may not respond.
            QTest::mouseClick(qobject_cast<QRadioButton*>(p->page(0)->Item(kIdTypeFirst + step.type)), Qt::LeftButton,
                              {}, QPoint(6, 6));
            p->okButton()->click();
            s.Settle();
            QCOMPARE(s.rt->trx()->Type, step.type);
            QCOMPARE(cat_says(), QString(step.menu));
        }
        // The keypad, opened from the menu it rebuilt, rebuilds it once it closes.
        s.window.menus()->FindAction(kCmdTrxFrequency)->trigger();
        s.Settle();
        // Writing the type directly bypasses the setup sheet, so the menu can only change through
        // the rebuild on closing the keypad.
        s.rt->trx()->Type = TrxVox;  // changed while the keypad was open
        BuiltDialog* keypad = OpenDialog();
        QVERIFY(keypad);
        keypad->close();
        s.Settle();
        QCOMPARE(cat_says(), QString("TRX not supported"));
    }

    void toolButtonImagesAreOurOwnSixteenPixelPictures() {
        // Three 16-pixel pictures side by side: picture i starts at x = 16 * i, so the last one
        // covers columns 32 to 47.
        QPixmap strip = ToolButtonStrip();
        QCOMPARE(strip.size(), QSize(48, 16));
        QImage img = strip.toImage();
        for (int i = 0; i < 3; ++i) {  // each picture has something drawn, and they differ
            int painted = 0;
            // Counts the pixels that are not fully transparent, each comparison adding 0 or 1;
            // more than 40 of the 256 must be painted.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) painted += qAlpha(img.pixel(i * 16 + x, y)) > 0;
            QVERIFY2(painted > 40, qPrintable(QString("image %1").arg(i)));
        }
        QVERIFY(img.copy(0, 0, 16, 16) != img.copy(16, 0, 16, 16));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in turn.
// The moc include must follow because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MenuBarTest)
#include "menu_bar_test.moc"
