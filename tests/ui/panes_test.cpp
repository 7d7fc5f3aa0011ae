// The receive and transmit panes as the engine sees them, their context menus
// and the focus rule of the receive pane.
#include <QClipboard>
#include <QScrollBar>

#include "ui/text_pane_edit.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// Drops each entry's enabled flag, so a menu is compared by its commands and their order alone.
QList<int> Commands(const QList<QPair<int, bool>>& items) {
    QList<int> out;
    for (const auto& i : items) out << i.first;
    return out;
}

}  // namespace

// Each test builds its own UiStation, so pane text, focus and channel state do not carry over; the
// clipboard belongs to the whole process.
class PanesTest : public QObject {
    Q_OBJECT
  private slots:
    void lineBreaksAreCrLfToTheEngine() {
        UiStation s;
        TextPane* pane = s.Active()->RxWindow;
        pane->SelectEnd();
        // CR LF, a lone LF and a lone CR each become one break, which the engine counts as two
        // characters: 2+2+2+2+1+2+1 = 12.
        pane->ReplaceSelection(u"ab\r\ncd\nx\ry");
        QCOMPARE(s.Rx(0)->toPlainText(), QString("ab\ncd\nx\ny"));
        QCOMPARE(pane->Length(), 12);
        QVERIFY(pane->Text() == u"ab\r\ncd\r\nx\r\ny");
        QCOMPARE(pane->CharAt(2), u'\r');
        QCOMPARE(pane->CharAt(3), u'\n');
        QCOMPARE(pane->CharAt(11), u'y');
        // One past the last character reads as 0.
        QCOMPARE(pane->CharAt(12), char16_t(0));
        // BS of the last character, then of half a line break: the whole break goes.
        pane->Select(11, 12);
        pane->ReplaceSelection(u"");
        pane->Select(10, 11);
        // With the y gone the text is 11 long, so 10 to 11 covers just the final LF. The document
        // holds the pair as one break, so the CR at 9 goes with it.
        pane->ReplaceSelection(u"");
        QVERIFY(pane->Text() == u"ab\r\ncd\r\nx");
    }

    void panesHoldAtMost64000EngineCharacters() {
        UiStation s;
        TextPane* pane = s.Active()->TxWindow;
        pane->SelectEnd();
        // 63990 + 2 + 20 = 64012, twelve over the limit: the text is cut to fit, not refused
        // whole.
        pane->ReplaceSelection(std::u16string(63990, u'a') + u"\r\n" + std::u16string(20, u'b'));
        QCOMPARE(pane->Length(), 64000);
        s.Tx(0)->setFocus();
        s.Tx(0)->moveCursor(QTextCursor::End);
        QTest::keyClicks(s.Tx(0), "zz");  // typing into a full pane is refused
        QCOMPARE(pane->Length(), 64000);
        // Still a b, so neither z was added nor took the place of the last character.
        QCOMPARE(pane->CharAt(63999), u'b');
    }

    void focusedReceivePaneHoldsTextBackUntilItLosesTheFocus() {
        UiStation s;
        Channel* ch = s.Active();
        s.Rx(0)->setFocus();
        QVERIFY(s.Rx(0)->hasFocus());
        for (char16_t c : std::u16string(u"CQ DE G4XYZ")) ChannelShowChar(ch, c, 0);
        QCOMPARE(s.Rx(0)->toPlainText(), QString());
        QVERIFY(ch->PendingCount > 0);
        // The held text is shown during the focus change itself; the checks below run without
        // waiting for events.
        s.Tx(0)->setFocus();
        QCOMPARE(s.Rx(0)->toPlainText(), QString("CQ DE G4XYZ"));
        QCOMPARE(ch->PendingCount, 0);
        // Scrolling with the scroll bar gives the pane the focus again.
        s.Rx(0)->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(s.Rx(0)->hasFocus());
    }

    void clearWindowOnTheTransmitPaneRestartsTheReadPosition() {
        UiStation s;
        Channel* ch = s.Active();
        s.Tx(0)->setFocus();
        QTest::keyClicks(s.Tx(0), "abc");
        ch->TxReadPos = 3;  // as if sent
        s.Tx(0)->RunContextCommand(kCmdClearWindow);
        QCOMPARE(ch->TxReadPos, 0);
        QTest::keyClicks(s.Tx(0), "de");
        // A read position left at 3 would lie past the end of "de" and the d would never be read.
        QCOMPARE(ch->TxWindow->CharAt(ch->TxReadPos), u'd');
    }

    void contextMenusOfferCapturesOnlyOnAReceiveSelection() {
        UiStation s;
        Channel* ch = s.Active();
        ch->RxWindow->SelectEnd();
        ch->RxWindow->ReplaceSelection(u"UR 599 DE G4XYZ K");
        const QList<int> basic = {CommandId(Command::PaneClear), CommandId(Command::PaneCopy),
                                  CommandId(Command::PaneCut), CommandId(Command::PanePaste),
                                  CommandId(Command::PaneSelectAll)};
        QCOMPARE(Commands(s.Rx(0)->ContextItems()), basic);
        QTest::keyClicks(s.Tx(0), "text");
        s.Tx(0)->selectAll();
        // This pane has a selection too, so it is the kind of pane that keeps the capture entries
        // out.
        QCOMPARE(Commands(s.Tx(0)->ContextItems()), basic);
        // Empty pane: Clear Window and Select All disabled; no selection: Copy and Cut.
        s.Rx(1 - 1)->RunContextCommand(kCmdClearWindow);
        // Paste is skipped because neither an empty pane nor a missing selection rules it out.
        for (const auto& [cmd, enabled] : s.Rx(0)->ContextItems())
            if (cmd != CommandId(Command::PanePaste)) QVERIFY2(!enabled, qPrintable(QString::number(cmd)));

        ch->RxWindow->ReplaceSelection(u"UR 599 DE G4XYZ K");
        // Counting from 0, the G is at 10 and the space after the Z at 15, so this selects exactly
        // G4XYZ.
        ch->RxWindow->Select(10, 15);
        QCOMPARE(Commands(s.Rx(0)->ContextItems()),
                 QList<int>({CommandId(Command::PaneClear), CommandId(Command::PaneCopy), CommandId(Command::PaneCut),
                             CommandId(Command::PanePaste), CommandId(Command::PaneSelectAll),
                             CommandId(Command::PaneCapture), CommandId(Command::PaneCapture, 1),
                             CommandId(Command::PaneCapture, 2), CommandId(Command::PaneCapture, 3),
                             CommandId(Command::PaneCapture, 5), CommandId(Command::PaneCapture, 6),
                             CommandId(Command::PaneCapture, 7)}));
        // This goes through the real menu and picks the entry by its visible text; if that text
        // changed, nothing would be triggered and the checks below would fail.
        WithPopupMenu([&] { s.Rx(0)->ShowContextMenu(QPoint(5, 5)); },
                      [&](QMenu* m) {
                          for (QAction* a : m->actions())
                              if (a->text() == "Call") a->trigger();
                      });
        QVERIFY(ch->QsoFields->Fields[QsoCall] == u"G4XYZ");
        QCOMPARE(QApplication::clipboard()->text(), QString("G4XYZ"));
        // The field and the clipboard are set at once, but the main menu's text is read only after
        // events settle.
        s.Settle();
        QCOMPARE(s.window.menus()->FindAction(CommandId(Command::Qso))->text(), QString("&QSO:\tG4XYZ"));
    }
};

// The test class is declared in a .cpp file, so its moc file must be included after it.
QTEST_MAIN(PanesTest)
#include "panes_test.moc"
