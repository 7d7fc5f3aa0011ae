// Sent text shown apart in both panes (the transmit pane's sent part, the echo among
// received text), the colours surviving a hide, edits and trimming; the receive pane
// as a text view: a double-click selects a word, received text is never dragged.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include "channel_panes_fixture.h"
#include "engine/channel.h"
#include "engine/station.h"
#include "ui/text_pane_edit.h"

using namespace mt;
using namespace mt::ui;
using mt::ui::test::Panes;

namespace {

// The colour of the character at document position pos.
QColor ColourAt(const PaneEdit* e, int pos) {
    QTextCursor c(e->document());
    c.setPosition(pos + 1);
    return c.charFormat().foreground().color();
}

// The document's text with each character as 's' (sent colour) or '.', line breaks
// as '|' (the breaks between bounded blocks of one line are none).
QString Kinds(const PaneEdit* e) {
    QString out;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        if (b != e->document()->begin() && b.userState() != PaneEdit::kSoftBlockState) out += '|';
        for (int i = 0; i < b.length() - 1; ++i) out += ColourAt(e, b.position() + i) == e->SentColour() ? 's' : '.';
    }
    return out;
}

// The core's kinds in the same form (the pane's breaks are CR LF: one '|').
QString CoreKinds(const PaneText& p) {
    QString out;
    for (int i = 0; i < p.Length(); ++i) {
        if (p.CharAt(i) == u'\n') continue;
        out += p.CharAt(i) == u'\r' ? '|' : p.IsSent(i) ? 's' : '.';
    }
    return out;
}

int Fragments(const QTextBlock& b) {
    int n = 0;
    for (auto it = b.begin(); !it.atEnd(); ++it) ++n;
    return n;
}

QString Copied(PaneEdit* e) {
    e->selectAll();
    e->copy();
    return QApplication::clipboard()->text();
}

QPoint PointOf(PaneEdit* e, int doc_pos) {
    QTextCursor c(e->document());
    c.setPosition(doc_pos);
    return e->cursorRect(c).center() + QPoint(2, 0);
}

}  // namespace

class ColoursTest : public QObject {
    Q_OBJECT
  private slots:
    void sentTextIsColouredInTheTransmitPaneAsItGoes() {
        Panes p;
        QVERIFY(p.tx->SentColour() != p.tx->palette().text().color());
        ChannelAppendTx(&p.ch, u"CQ CQ\r\nDE G0TST K");
        p.Send(3);
        QCOMPARE(Kinds(p.tx), QString("sss..|.........."));
        QCOMPARE(Fragments(p.tx->document()->begin()), 2);  // one run per kind, not one per character
        p.Send(4);                                          // across the line break
        QCOMPARE(Kinds(p.tx), QString("sssss|.........."));
        QCOMPARE(CoreKinds(p.tx_pane), Kinds(p.tx));
        // Shown again after a hide: the same colours; the text and copy carry none.
        p.tx->hide();
        QCOMPARE(p.tx->document()->characterCount(), 1);
        p.tx->show();
        QCOMPARE(Kinds(p.tx), QString("sssss|.........."));
        QCOMPARE(Copied(p.tx), QString("CQ CQ\nDE G0TST K"));
        QVERIFY(p.tx_pane.Text() == u"CQ CQ\r\nDE G0TST K");
        // Everything gone out, then the operator types on: the new text is unsent.
        p.Send(20);
        QCOMPARE(Kinds(p.tx), QString("sssss|ssssssssss"));
        p.tx->setFocus();
        p.tx->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.tx, " BK");
        QCOMPARE(Kinds(p.tx), QString("sssss|ssssssssss..."));
        QCOMPARE(CoreKinds(p.tx_pane), Kinds(p.tx));
        // Typing over a sent selection gives unsent text too.
        QTextCursor c = p.tx->textCursor();
        c.setPosition(0);
        c.setPosition(2, QTextCursor::KeepAnchor);
        p.tx->setTextCursor(c);
        QTest::keyClicks(p.tx, "X");
        QCOMPARE(Kinds(p.tx), QString(".sss|ssssssssss..."));
        QCOMPARE(CoreKinds(p.tx_pane), Kinds(p.tx));
        // A cleared pane starts again with nothing sent.
        p.elsewhere->setFocus();
        ChannelClearTx(&p.ch);
        ChannelAppendTx(&p.ch, u"AGN");
        QCOMPARE(Kinds(p.tx), QString("..."));
        p.Send(1);
        QCOMPARE(Kinds(p.tx), QString("s.."));
    }

    void anOverEndingWithTheClearMarkLeavesOnlyUnsentText() {
        Panes p;
        ChannelAppendTx(&p.ch, std::u16string(u"TU 73") + char16_t(RxClearMark) + u"NEXT");
        p.Send(4);
        QCOMPARE(Kinds(p.tx), QString("ssss......"));
        p.Send(2);  // the last character and the mark: the sent text goes with it
        QCOMPARE(p.tx->toPlainText(), QString("NEXT"));
        QCOMPARE(Kinds(p.tx), QString("...."));
        QVERIFY(p.tx_pane.SentRanges().empty());
        QCOMPARE(p.ch.TxReadPos, 0);
    }

    void theEchoHasItsOwnColourInTheReceivePane() {
        Panes p;
        QVERIFY(p.rx->SentColour() != p.tx->SentColour());
        p.Show(u"CQ DE G0TST", 0);
        ChannelAppendTx(&p.ch, u"G0TST DE M0ABC");
        p.Send(14);
        p.Show(u"R R", 0);
        QCOMPARE(p.rx->toPlainText(), QString("CQ DE G0TST\nG0TST DE M0ABC\nR R"));
        const QString want = "...........|ssssssssssssss|...";
        QCOMPARE(Kinds(p.rx), want);
        QCOMPARE(CoreKinds(p.rx_pane), want);
        for (QTextBlock b = p.rx->document()->begin(); b.isValid(); b = b.next()) QVERIFY(Fragments(b) <= 1);
        ChannelAppendTx(&p.ch, u" PSE K");  // not sent yet
        if (qEnvironmentVariableIsSet("MT_COLOURS_PNG")) p.window.grab().save(qEnvironmentVariable("MT_COLOURS_PNG"));
        // Held back while the operator works in the pane, then written with its kind.
        p.rx->setFocus();
        p.Show(u"X", 1);
        p.elsewhere->setFocus();
        ChannelFlushPending(&p.ch);
        QCOMPARE(Kinds(p.rx), want + "|s");
        p.rx->hide();
        p.rx->show();
        QCOMPARE(Kinds(p.rx), want + "|s");
        // The operator deletes received text before the echo: the colours stay on the echo.
        p.rx->setFocus();
        QTextCursor c = p.rx->textCursor();
        c.setPosition(0);
        c.setPosition(3, QTextCursor::KeepAnchor);
        p.rx->setTextCursor(c);
        QTest::keyClick(p.rx, Qt::Key_Delete);
        QCOMPARE(Kinds(p.rx), want.mid(3) + "|s");
        QCOMPARE(CoreKinds(p.rx_pane), Kinds(p.rx));
        QCOMPARE(Copied(p.rx), QString("DE G0TST\nG0TST DE M0ABC\nR R\nX"));
        p.elsewhere->setFocus();
        // Trimming the oldest text of a full pane moves the echo's colour with it.
        ChannelClearRx(&p.ch);
        p.Show(std::u16string(5000, u'a'), 0);
        p.Show(u"ECHO", 1);
        p.Show(std::u16string(size_t(kPaneTextLimit) - 5000, u'b'), 0);
        QVERIFY(p.rx_pane.Length() < kPaneTextLimit - 3000);
        const int echo = int(p.rx_pane.View().find(u"ECHO"));
        QVERIFY(echo > 0);
        QVERIFY(p.rx_pane.IsSent(echo) && !p.rx_pane.IsSent(echo - 1));
        p.rx->hide();
        p.rx->show();
        QCOMPARE(CoreKinds(p.rx_pane), Kinds(p.rx));
    }

    void aDoubleClickSelectsTheWordAndTheMenuOffersItsCapture() {
        Panes p;
        p.Show(u"CQ DE G0TST K", 0);
        const QPoint at = PointOf(p.rx, 7);
        QTest::mouseDClick(p.rx->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!QApplication::activePopupWidget());  // no menu
        QCOMPARE(p.rx->textCursor().selectedText(), QString("G0TST"));
        bool capture = false;
        for (const auto& [cmd, enabled] : p.rx->ContextItems()) capture |= cmd == kCmdCaptureFirst + QsoCall && enabled;
        QVERIFY(capture);
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // a press now is no triple-click
        // A press inside the selection starts no drag: the caret goes there, and a
        // move with the button held selects instead of moving the text.
        QTest::mousePress(p.rx->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!p.rx->textCursor().hasSelection());
        QTest::mouseMove(p.rx->viewport(), PointOf(p.rx, 1));
        QTest::mouseRelease(p.rx->viewport(), Qt::LeftButton, {}, PointOf(p.rx, 1));
        QCOMPARE(p.rx->toPlainText(), QString("CQ DE G0TST K"));
        QVERIFY(p.rx_pane.Text() == u"CQ DE G0TST K");
        // Typing and Delete still work.
        QTextCursor c = p.rx->textCursor();
        c.setPosition(0);
        p.rx->setTextCursor(c);
        QTest::keyClick(p.rx, Qt::Key_Delete);
        QTest::keyClicks(p.rx, "c");
        QVERIFY(p.rx_pane.Text() == u"cQ DE G0TST K");
    }
};

QTEST_MAIN(ColoursTest)
#include "colours_test.moc"
