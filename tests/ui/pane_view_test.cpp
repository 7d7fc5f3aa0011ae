// The receive pane as a view of the core's text: what a hidden pane holds, long
// lines in bounded blocks that the engine, copy and the operator never see, and the
// operator's edits going back to the core.
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "engine/channel.h"
#include "engine/station.h"
#include "ui/text_pane_edit.h"

using namespace mt;
using namespace mt::ui;

namespace {

std::u16string Words(size_t n) {
    const std::u16string words = u"CQ DE M0ABC K ";
    std::u16string out;
    while (out.size() < n) out += words;
    out.resize(n);
    return out;
}

QString Copied(PaneEdit* e) {
    e->selectAll();
    e->copy();
    return QApplication::clipboard()->text();
}

struct ShownPane {
    QWidget window;
    PaneEdit* edit = new PaneEdit(PaneEdit::Kind::Receive, nullptr, &window);
    QWidget* elsewhere = new QPlainTextEdit(&window);  // where the operator works
    QtViewedPane pane{edit};
    Channel ch;
    ShownPane() {
        window.resize(300, 200);
        edit->setGeometry(0, 0, 300, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus();
        ch.Pending = std::make_unique<uint32_t[]>(kPendingCapacity);
        ch.RxWindow = &pane;
        ch.Layout = 1;
    }
    void Receive(const std::u16string& text) {
        for (char16_t c : text) ChannelShowChar(&ch, c, 0);
    }
};

}  // namespace

class PaneViewTest : public QObject {
    Q_OBJECT
  private slots:
    void aHiddenPaneHoldsNoTextAndShowsItAllAgain() {
        ShownPane p;
        p.Receive(u"FIRST LINE\rSECOND");
        p.edit->hide();
        p.Receive(u" LINE\rTHIRD");
        QCOMPARE(p.edit->document()->characterCount(), 1);
        QVERIFY(p.pane.Text() == u"FIRST LINE\r\nSECOND LINE\r\nTHIRD");
        p.edit->show();
        QCOMPARE(p.edit->toPlainText(), QString("FIRST LINE\nSECOND LINE\nTHIRD"));
        p.Receive(u"!");
        QCOMPARE(p.edit->toPlainText(), QString("FIRST LINE\nSECOND LINE\nTHIRD!"));
        // The newest text stays in view as it arrives.
        for (int i = 0; i < 40; ++i) p.Receive(u"\rLINE");
        QApplication::processEvents();
        QVERIFY(p.edit->verticalScrollBar()->maximum() > 0);
        QCOMPARE(p.edit->verticalScrollBar()->value(), p.edit->verticalScrollBar()->maximum());
    }

    void aLongLineIsHeldInBoundedBlocksThatNobodySees() {
        ShownPane p;
        const std::u16string line = Words(70000);
        p.Receive(line);
        // The engine's limit and trimming are as ever: the newest text, one line.
        QVERIFY(p.pane.Length() <= kPaneTextLimit);
        QVERIFY(p.pane.Length() > kPaneTextLimit - 5000);
        QVERIFY(p.pane.Text() == line.substr(line.size() - size_t(p.pane.Length())));
        QVERIFY(p.edit->blockCount() > 50);
        for (QTextBlock b = p.edit->document()->begin(); b.isValid(); b = b.next())
            QVERIFY(b.length() - 1 <= PaneEdit::kSoftBlockChars);
        // Copy gives the line without breaks.
        QCOMPARE(Copied(p.edit), QString::fromStdU16String(p.pane.Text()));
        // Shown again after a hide, the same.
        p.edit->hide();
        p.edit->show();
        QCOMPARE(Copied(p.edit), QString::fromStdU16String(p.pane.Text()));
        // A line break the engine writes ends the line; a BS takes back the last character.
        p.Receive(u"\rNEXT\bT");
        QVERIFY(p.pane.Text().substr(size_t(p.pane.Length()) - 6) == u"\r\nNEXT");
        QCOMPARE(Copied(p.edit), QString::fromStdU16String(p.pane.Text()).remove('\r'));
    }

    void theOperatorsEditsGoBackToTheCore() {
        ShownPane p;
        p.Receive(Words(2500) + u"\rEND");
        p.edit->setFocus();
        QVERIFY(p.edit->hasFocus());
        // Deleting across a bounded-block boundary deletes characters, never a line break.
        QTextCursor c = p.edit->textCursor();
        const int soft = p.edit->document()->begin().length() - 1;  // the first block's end
        QVERIFY(soft > 0 && soft <= PaneEdit::kSoftBlockChars);
        c.setPosition(soft - 10);
        c.setPosition(soft + 10, QTextCursor::KeepAnchor);
        p.edit->setTextCursor(c);
        p.edit->copy();
        const int gone = int(QApplication::clipboard()->text().size());
        QCOMPARE(gone, 19);  // twenty places, one of them the break between two blocks
        const int before = p.pane.Length();
        QTest::keyClick(p.edit, Qt::Key_Delete);
        QCOMPARE(p.pane.Length(), before - gone);
        QCOMPARE(int(std::count(p.pane.View().begin(), p.pane.View().end(), u'\r')), 1);
        QCOMPARE(Copied(p.edit), QString::fromStdU16String(p.pane.Text()).remove('\r'));
        // Enter inside a bounded block is a line break like any other.
        {
            QTextBlock second = p.edit->document()->begin().next();
            QCOMPARE(second.userState(), PaneEdit::kSoftBlockState);
            QTextCursor in(second);
            in.setPosition(second.position() + 5);
            p.edit->setTextCursor(in);
            const int len = p.pane.Length();
            QTest::keyClick(p.edit, Qt::Key_Return);
            QCOMPARE(p.pane.Length(), len + 2);
            QCOMPARE(int(std::count(p.pane.View().begin(), p.pane.View().end(), u'\r')), 2);
        }
        // Typing at the end and Enter: CR LF to the engine.
        p.edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.edit, "ED");
        QTest::keyClick(p.edit, Qt::Key_Return);
        QTest::keyClicks(p.edit, "X");
        QCOMPARE(QString::fromStdU16String(p.pane.Text()).right(10), QString("\r\nENDED\r\nX"));
        QCOMPARE(QString::fromStdU16String(p.pane.Text()).remove('\r'), Copied(p.edit));
        // Clear Window from the pane's own menu empties the core.
        p.edit->RunContextCommand(kCmdClearWindow);
        QCOMPARE(p.pane.Length(), 0);
        // What arrived while the operator worked here shows once the focus goes.
        p.Receive(u"HELD");
        QCOMPARE(p.pane.Length(), 0);
        p.elsewhere->setFocus();
        p.edit->clearFocus();
        ChannelFlushPending(&p.ch);
        QVERIFY(p.pane.Text() == u"HELD");
        QCOMPARE(p.edit->toPlainText(), QString("HELD"));
    }

    void aCollapsedPaneFullOfTextCostsLittleMemory() {
        QWidget window;
        window.resize(300, 200);
        window.show();
        auto* edit = new PaneEdit(PaneEdit::Kind::Receive, nullptr, &window);
        edit->hide();
        QtViewedPane pane(edit);
        Channel ch;
        ch.RxWindow = &pane;
        ch.PendingCapacity = 0;
        std::u16string text;
        for (int i = 0; i < 1200; ++i) text += Words(50) + u"\r\n";
        const size_t before = mallinfo2().uordblks;
        for (char16_t c : text) ChannelShowChar(&ch, c, 0);
        const size_t held = mallinfo2().uordblks - before;
        QVERIFY(pane.Length() > kPaneTextLimit - 5000);
        // The core's text, 2 bytes a character, and no document.
        qInfo("a collapsed pane with %d characters holds %zu kB", pane.Length(), held / 1024);
        QVERIFY2(held < 400 * 1024, qPrintable(QString("%1 kB").arg(held / 1024)));
    }
};

QTEST_MAIN(PaneViewTest)
#include "pane_view_test.moc"
