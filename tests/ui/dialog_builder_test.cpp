// The dialog builder: the item list, dialog units to pixels, the rows the items
// are laid out in, the stretch range, OK and Escape.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dialog_fixture.h"
#include "ui/dialogs/dialog_builder.h"
#include "ui_fixture.h"

namespace mt::ui::test {

// Builds small dialog templates in code with DlgBegin and the DlgAdd calls, then checks them at
// three depths: the unit arithmetic and row grouping alone, the widgets of a shown BuiltDialog,
// and a full modal run. Where a test builds its own BuiltDialog, it declares it after the
// DialogBuilder, so the dialog is destroyed first. Widget geometry is read only after the window
// is exposed, when the layout has been applied. The modal test queues its input before calling
// DlgRunModal, because that call returns only when the dialog has ended.
class DialogBuilderTest : public QObject {
    Q_OBJECT
  private slots:
    void UnitsToPixelsRoundToNearest();
    void EmptyTemplateStillOpensAt320x200WithOkAndCancel();
    void ItemsShareRowsByTheirMiddles();
    void ItemsKeepTheirOrderRowsAndTabOrder();
    void StretchRangeFillsItsRow();
    void EscapeCancelsAndOkAccepts();
};

void DialogBuilderTest::UnitsToPixelsRoundToNearest() {
    // 52 letters 312 pixels wide: 6 pixels a letter.
    QCOMPARE(DialogBaseUnitsFrom(312, 13).cx, 6);
    QCOMPARE(DialogBaseUnitsFrom(325, 13).cx, 6);  // 6.25 rounds down
    QCOMPARE(DialogBaseUnitsFrom(338, 13).cx, 7);  // 6.5 rounds up
    const DialogBaseUnits u{6, 13};
    // With units of 6 by 13, x is dlu * 6 / 4 and y is dlu * 13 / 8. The halves tell rounding from
    // truncation: 1 gives 1.5 and so 2 across, 4 gives 6.5 and so 7 down.
    struct Case {
        int dlu, x, y;
    } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 3, 3}, {4, 6, 7}, {10, 15, 16}, {12, 18, 20}, {34, 51, 55}, {101, 152, 164}};
    for (const Case& c : cases) {
        QCOMPARE(DluToPixelsX(c.dlu, u), c.x);
        QCOMPARE(DluToPixelsY(c.dlu, u), c.y);
    }
}

void DialogBuilderTest::EmptyTemplateStillOpensAt320x200WithOkAndCancel() {
    DialogBuilder b;
    DlgBegin(&b, u"Empty", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
    QVERIFY(b.tmpl.items.empty());
    QCOMPARE(b.tmpl.title, std::u16string(u"Empty"));
    BuiltDialog d(b, nullptr, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QString("Empty"));
    QVERIFY(d.surface()->Items().empty());
    // A lower bound, not an exact size: the window may grow for its font and buttons, but an empty
    // template must not shrink it below the minimum.
    QVERIFY(d.width() >= kDialogWidth && d.height() >= kDialogHeight);
    QVERIFY(d.okButton() && d.cancelButton());
    // The builder is emptied while the built dialog still exists; d itself goes at the end of the
    // scope.
    DlgFree(&b);
    QVERIFY(b.tmpl.title.empty() && b.tmpl.items.empty() && b.StretchCount == 0);
}

void DialogBuilderTest::ItemsShareRowsByTheirMiddles() {
    DialogBuilder b;
    DlgBegin(&b, u"Rows", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
    DlgAddEdit(&b, u"", 0, 70, 89, 10, 10, 1);               // an edit 2 units above its label's top...
    // The label spans 91 to 103 with its middle at 97, the edit 89 to 99 with its middle at 94, so
    // each middle lies within the other's span.
    DlgAddStatic(&b, u"Offset", 0, 25, 91, 45, 12, 2);       // ...shares the label's row, left of it
    // Lines a (5 to 15) and b (14 to 24) overlap by one unit, but their middles, 10 and 19, lie
    // outside each other's span. Overlap alone must not merge rows.
    DlgAddStatic(&b, u"a", 0, 5, 5, 150, 10, 3);             // text lines 9 units apart, 10 high:
    DlgAddStatic(&b, u"b", 0, 5, 14, 150, 10, 4);            // one row each
    DlgAddButton(&b, u"r", kItemRadio, 5, 103, 130, 12, 5);  // starts where the label's row ends
    DlgAddButton(&b, u"t", 0, 110, 5, 50, 12, 6);            // beside line a
    const std::vector<DialogRow> rows = DialogRows(b.tmpl);
    std::vector<std::vector<size_t>> got;
    for (const DialogRow& r : rows) got.push_back(r.items);
    // These are indexes into tmpl.items in the order added, not ids. Rows run from top to bottom
    // and each row from left to right, so the label at x 25 (index 1) precedes the edit at x 70
    // (index 0).
    QCOMPARE(got, (std::vector<std::vector<size_t>>{{2, 5}, {3}, {1, 0}, {4}}));
}

void DialogBuilderTest::ItemsKeepTheirOrderRowsAndTabOrder() {
    DialogBuilder b;
    // An odd-length title before the first item changes nothing about the items.
    DlgBegin(&b, u"Odd", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
    DlgAddStatic(&b, u"Call", kItemAlignRight, 2, 2, 30, 10, 101);
    DlgAddEdit(&b, u"first", kItemTabStop | kItemAutoHScroll, 34, 2, 101, 10, 201);
    // Too long for its 30 units, so the label column must grow past the template and both edits
    // must move right together.
    DlgAddStatic(&b, u"A much longer name", kItemAlignRight, 2, 14, 30, 10, 102);
    DlgAddEdit(&b, u"second", kItemTabStop | kItemAutoHScroll, 34, 14, 101, 10, 202);
    DlgAddButton(&b, u"Press", kItemPushButton, 2, 30, 50, 12, 301);
    QCOMPARE(int(b.tmpl.items.size()), 5);
    BuiltDialog d(b, nullptr, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    DialogSurface* s = d.surface();
    const int ids[] = {101, 201, 102, 202, 301};
    for (size_t i = 0; i < 5; ++i) QCOMPARE(s->Items()[i], s->Item(ids[i]));
    // Labels in one column, whole, each left of its edit; the edits lined up; the
    // button below them; every control at least as wide as its template.
    QWidget *call = s->Item(101), *name = s->Item(102), *first = s->Item(201), *second = s->Item(202);
    QVERIFY(name->width() >= name->sizeHint().width());
    QCOMPARE(call->geometry().right(), name->geometry().right());
    QVERIFY(first->x() > name->geometry().right());
    QCOMPARE(first->x(), second->x());
    QCOMPARE(first->width(), second->width());
    // One pixel of slack, because QRect::center() works in whole pixels and the label and edit may
    // differ in height.
    QVERIFY(qAbs(first->geometry().center().y() - call->geometry().center().y()) <= 1);
    QVERIFY(second->y() > first->geometry().bottom());
    QVERIFY(s->Item(301)->y() > second->geometry().bottom());
    for (size_t i = 0; i < 5; ++i)
        QVERIFY(s->Items()[i]->width() >= DluToPixelsX(b.tmpl.items[i].rect.width, s->BaseUnits()));
    QCOMPARE(Q(s->Text(201)), QString("first"));
    QCOMPARE(qobject_cast<QLabel*>(s->Item(101))->alignment() & Qt::AlignRight, Qt::AlignRight);
    // Tab goes from edit to edit in template order.
    s->Item(201)->setFocus();
    // Label 102 stands between the two edits in the template but has no tab stop, so the focus
    // must pass over it.
    QTest::keyClick(s->Item(201), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->Item(202));
}

void DialogBuilderTest::StretchRangeFillsItsRow() {
    // With a count of 0 the range is empty although StretchFirst names button 201; with 1 it holds
    // just that button.
    for (int count : {0, 1}) {
        DialogBuilder b;
        DlgBegin(&b, u"Stretch", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
        DlgAddButton(&b, u"In range", 0, 34, 2, 50, 12, 201);
        DlgAddEdit(&b, u"", 0, 34, 16, 101, 10, 202);  // an edit fills its row anyway
        DlgAddButton(&b, u"Kept right", kItemKeepRight, 34, 30, 50, 12, 203);
        b.StretchFirst = 201;
        b.StretchCount = count;
        BuiltDialog d(b, nullptr, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The extra width gives the rows room to spare; without it a button that does not stretch
        // could reach the right edge by chance.
        d.resize(d.width() + 150, d.height() + 40);
        QApplication::processEvents();
        DialogSurface* s = d.surface();
        // QRect::right() is x + width - 1, so the last pixel inside the surface is its width less
        // one.
        const int right = s->width() - 1;
        QCOMPARE(s->Item(202)->geometry().right(), right);
        QCOMPARE(s->Item(203)->geometry().right(), right);
        // Touching the right edge is not enough: the button must have moved there, not been
        // widened to it.
        QVERIFY(s->Item(203)->width() < s->width() / 2);
        QCOMPARE(s->Item(201)->geometry().right() == right, count == 1);
    }
}

void DialogBuilderTest::EscapeCancelsAndOkAccepts() {
    DialogBuilder b;
    DlgBegin(&b, u"Keys", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
    DlgAddEdit(&b, u"", kItemTabStop, 2, 2, 100, 10, 201);
    std::vector<int> commands;
    auto proc = [&](DialogSurface&, const DlgEvent& e) {
        if (e.msg == DlgMsg::Command) commands.push_back(e.id);
        return -1;
    };
    // Queued first, the key press runs inside the modal loop. The lambda reads b.window only when
    // it fires, by which time the dialog exists.
    QTimer::singleShot(0, [&] { QTest::keyClick(b.window, Qt::Key_Escape); });
    QCOMPARE(DlgRunModal(&b, nullptr, proc), 0);
    QTimer::singleShot(0, [&] { static_cast<BuiltDialog*>(b.window)->okButton()->click(); });
    QCOMPARE(DlgRunModal(&b, nullptr, proc), 1);
    QTimer::singleShot(
        0, [&] { QTest::keyClick(static_cast<BuiltDialog*>(b.window)->surface()->Item(201), Qt::Key_Return); });
    QCOMPARE(DlgRunModal(&b, nullptr, proc), 1);  // Enter in a line edit presses OK
    // One command per run, in order, so the three dialogs shared the builder without a stray or
    // repeated command.
    QCOMPARE(commands, (std::vector<int>{kDlgIdCancel, kDlgIdOk, kDlgIdOk}));
    QVERIFY(b.window == nullptr);
}

}  // namespace mt::ui::test

QTEST_MAIN(mt::ui::test::DialogBuilderTest)
#include "dialog_builder_test.moc"
