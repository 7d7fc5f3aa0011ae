// The receive and transmit views batching the core's changes per block: a block's
// characters reach the document as one edit and leave it exactly as one change at
// a time would, and the operator's edit with changes still queued keeps both.
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include "engine/channel.h"
#include "engine/station.h"
#include "ui/text_pane_edit.h"

using namespace mt;
using namespace mt::ui;

namespace {

// Both panes of one channel, shown, the focus elsewhere.
struct Panes {
    Channel ch;  // outlives the panes, which flush into it as they lose the focus
    QWidget window;
    PaneEdit* rx = new PaneEdit(PaneEdit::Kind::Receive, &ch, &window);
    PaneEdit* tx = new PaneEdit(PaneEdit::Kind::Transmit, &ch, &window);
    QWidget* elsewhere = new QPlainTextEdit(&window);
    QtViewedPane rx_pane{rx};
    QtViewedPane tx_pane{tx};
    Panes() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(rx);
        l->addWidget(tx);
        l->addWidget(elsewhere);
        window.resize(360, 260);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus();
        ch.Pending = std::make_unique<uint32_t[]>(kPendingCapacity);
        ch.RxWindow = &rx_pane;
        ch.TxWindow = &tx_pane;
        ch.Layout = 2;
    }
    ~Panes() {
        rx->DetachChannel();
        tx->DetachChannel();
    }
    void Show(const std::u16string& text, int fromTx = 0) {
        for (char16_t c : text) ChannelShowChar(&ch, c, fromTx);
    }
    void Send(int n) {
        for (int i = 0; i < n; ++i) {
            const int c = ChannelNextTxChar(&ch);
            if (c >= 0) ChannelShowChar(&ch, c, 1);
        }
    }
    // One over: the echo of a reply, received text with breaks, a BS, a line
    // longer than a bounded block.
    void Over() {
        ChannelAppendTx(&ch, u"G0TST DE M0ABC PSE K");
        Send(14);
        Show(u"\rR R FB OM\rNAME JOX");
        ChannelShowChar(&ch, 8, 0);
        Show(std::u16string(1500, u'W') + u" QTH LONDON");
        Send(6);
    }
};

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
            p->Show(lines);
            QApplication::processEvents();
        }
        one.Over();
        QSignalSpy rx_edits(batched.rx->document(), &QTextDocument::contentsChanged);
        QSignalSpy tx_edits(batched.tx->document(), &QTextDocument::contentsChanged);
        const QString before = batched.rx->toPlainText();
        {
            PaneBatch block;
            batched.Over();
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
        p.Show(u"CQ DE G0TST\r");
        PaneBatch block;
        p.Show(u"G0TST DE M0ABCX");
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
        p.Show(u" K");
        p.elsewhere->setFocus();
        QVERIFY(p.rx_pane.Text() == u"CQ DE G0TST\r\nG0TST DE M0ABC 599 K");
        QVERIFY(p.rx->HasPending());
    }
};

QTEST_MAIN(PaneBatchTest)
#include "pane_batch_test.moc"
