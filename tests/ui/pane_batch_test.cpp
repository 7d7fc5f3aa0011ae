// The receive and transmit views batching the core's changes per block: a block's
// characters reach the document as one edit and leave it exactly as one change at
// a time would, and the operator's edit with changes still queued keeps both.
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "channel_panes_fixture.h"

using namespace mt;
using namespace mt::ui;
using mt::ui::test::Panes;

namespace {

// One over: the echo of a reply, received text with breaks, a BS, a line longer
// than a bounded block.
void Over(Panes& p) {
    ChannelAppendTx(&p.ch, u"G0TST DE M0ABC PSE K");
    p.Send(14);
    p.Show(u"\rR R FB OM\rNAME JOX", 0);
    ChannelShowChar(&p.ch, 8, 0);
    p.Show(std::u16string(1500, u'W') + u" QTH LONDON", 0);
    p.Send(6);
}

// The document as the operator sees it: each character, '.' ordinary or 's' sent,
// '|' a line break and '/' a bounded block's continuation.
QString Look(const PaneEdit* e) {
    QString out;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        if (b != e->document()->begin()) out += b.userState() == PaneEdit::kSoftBlockState ? '/' : '|';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool sent = f.charFormat().foreground().color() == e->SentColour();
            for (QChar c : f.text()) out += sent ? QChar('s') : c.isSpace() ? QChar(' ') : c;
        }
    }
    return out;
}

}  // namespace

class PaneBatchTest : public QObject {
    Q_OBJECT
  private slots:
    void aBlocksCharactersReachTheDocumentAsOneEditAsTheyWouldOneByOne() {
        // The pane nearly full, so that the block also trims the oldest text.
        std::u16string lines;
        while (lines.size() < size_t(kPaneTextLimit) - 700) lines += u"CQ CQ DE G0TST G0TST K\r\n";
        Panes one, batched;
        for (Panes* p : {&one, &batched}) {
            p->Show(lines, 0);
            QApplication::processEvents();
        }
        Over(one);
        QSignalSpy rx_edits(batched.rx->document(), &QTextDocument::contentsChanged);
        QSignalSpy tx_edits(batched.tx->document(), &QTextDocument::contentsChanged);
        const QString before = batched.rx->toPlainText();
        {
            PaneBatch block;
            Over(batched);
            QCOMPARE(batched.rx->toPlainText(), before);  // nothing yet: it is all queued
            QVERIFY(batched.rx->HasPending());
        }
        QCOMPARE(rx_edits.count(), 1);
        QCOMPARE(tx_edits.count(), 1);
        QVERIFY(!batched.rx->HasPending());
        QVERIFY(batched.rx_pane.Text() == one.rx_pane.Text());
        for (auto [a, b] : {std::pair{one.rx, batched.rx}, std::pair{one.tx, batched.tx}}) {
            QCOMPARE(Look(b), Look(a));
            QCOMPARE(b->textCursor().position(), a->textCursor().position());
            QCOMPARE(b->textCursor().hasSelection(), a->textCursor().hasSelection());
        }
        QVERIFY(Look(batched.rx).contains("K|ssssssssssssss|R R FB OM|NAME JOWWW"));
        QVERIFY(Look(batched.rx).contains("WWW/WWW"));  // the long line in bounded blocks
        QCOMPARE(Look(batched.tx), QString(20, 's'));
        // The newest text in view, as it arrives.
        QApplication::processEvents();
        QScrollBar* bar = batched.rx->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void theOperatorsEditWithChangesQueuedKeepsBoth() {
        Panes p;
        p.Show(u"CQ DE G0TST\r", 0);
        PaneBatch block;
        p.Show(u"G0TST DE M0ABCX", 0);
        QVERIFY(p.rx->HasPending());
        // The operator takes back the stray X and adds to the line before the block closes.
        p.rx->setFocus();
        QVERIFY(p.rx->hasFocus());
        p.rx->moveCursor(QTextCursor::End);
        QTest::keyClick(p.rx, Qt::Key_Backspace);
        QTest::keyClicks(p.rx, " 599");
        QVERIFY(!p.rx->HasPending());
        QCOMPARE(p.rx->toPlainText(), QString("CQ DE G0TST\nG0TST DE M0ABC 599"));
        QVERIFY(p.rx_pane.Text() == u"CQ DE G0TST\r\nG0TST DE M0ABC 599");
        // Received while the operator works here: held back, then shown after the edit.
        p.Show(u" K", 0);
        p.elsewhere->setFocus();
        QVERIFY(p.rx_pane.Text() == u"CQ DE G0TST\r\nG0TST DE M0ABC 599 K");
        QVERIFY(p.rx->HasPending());
    }
};

QTEST_MAIN(PaneBatchTest)
#include "pane_batch_test.moc"
