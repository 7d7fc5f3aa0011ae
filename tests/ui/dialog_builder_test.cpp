// The dialog builder: the item list, dialog units to pixels, the stretch range,
// OK and Escape.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dialog_fixture.h"
#include "ui/dialogs/dialog_builder.h"
#include "ui_fixture.h"

namespace mt::ui::test {

class DialogBuilderTest : public QObject {
    Q_OBJECT
  private slots:
    void UnitsToPixelsRoundToNearest();
    void EmptyTemplateStillOpensAt320x200WithOkAndCancel();
    void ItemsKeepTheirOrderPlaceAndTabOrder();
    void StretchRangeEndsTwoPixelsBeforeTheEdge();
    void EscapeCancelsAndOkAccepts();
};

void DialogBuilderTest::UnitsToPixelsRoundToNearest() {
    // 52 letters 312 pixels wide: 6 pixels a letter.
    QCOMPARE(DialogBaseUnitsFrom(312, 13).cx, 6);
    // The width is divided by the 52 letters: 325 / 52 = 6.25 gives 6, and 338 / 52 = 6.5 gives 7.
    QCOMPARE(DialogBaseUnitsFrom(325, 13).cx, 6);  // 6.25 rounds down
    QCOMPARE(DialogBaseUnitsFrom(338, 13).cx, 7);  // 6.5 rounds up
    const DialogBaseUnits u{6, 13};
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, with halves rounded up. For 4 units that is 4 * 6 / 4 = 6 across and 4 * 13 / 8 =
    // 6.5, so 7, down.
    struct Case {
        int dlu, x, y;
    } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 3, 3}, {4, 6, 7}, {10, 15, 16}, {12, 18, 20}, {34, 51, 55}, {101, 152, 164}};
    for (const Case& c : cases) {
        QCOMPARE(DluToPixelsX(c.dlu, u), c.x);
        QCOMPARE(DluToPixelsY(c.dlu, u), c.y);
    }
    // The width runs from the item's left edge to two pixels before the right edge: 320 - 51 - 2 =
    // 267. An item that starts beyond the edge gets 1, never zero or a negative width.
    QCOMPARE(StretchedWidth(51, 320), 267);
    QCOMPARE(StretchedWidth(400, 320), 1);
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
    QVERIFY(d.width() >= kDialogWidth && d.height() >= kDialogHeight);
    // OK and Cancel belong to the dialog, not to the template, so they exist although the surface
    // has no items.
    QVERIFY(d.okButton() && d.cancelButton());
    // Freeing empties the template and the stretch range while the window built from it is still
    // there.
    DlgFree(&b);
    QVERIFY(b.tmpl.title.empty() && b.tmpl.items.empty() && b.StretchCount == 0);
}

void DialogBuilderTest::ItemsKeepTheirOrderPlaceAndTabOrder() {
    DialogBuilder b;
    // An odd-length title before the first item changes nothing about the items.
    DlgBegin(&b, u"Odd", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
    DlgAddStatic(&b, u"Call", kItemAlignRight, 2, 2, 30, 10, 101);
    DlgAddEdit(&b, u"first", kItemTabStop | kItemAutoHScroll, 34, 2, 101, 10, 201);
    DlgAddStatic(&b, u"Name", kItemAlignRight, 2, 14, 30, 10, 102);
    DlgAddEdit(&b, u"second", kItemTabStop | kItemAutoHScroll, 34, 14, 101, 10, 202);
    DlgAddButton(&b, u"Press", kItemPushButton, 2, 30, 50, 12, 301);
    QCOMPARE(int(b.tmpl.items.size()), 5);
    BuiltDialog d(b, nullptr, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    DialogSurface* s = d.surface();
    const int ids[] = {101, 201, 102, 202, 301};
    for (size_t i = 0; i < 5; ++i) {
        QCOMPARE(s->Items()[i], s->Item(ids[i]));
        // The expected place is worked out from the base units this surface really uses, so the
        // check does not depend on the font of the machine.
        const PixelRect p = DluToPixels(b.tmpl.items[i].rect, s->BaseUnits());
        QCOMPARE(s->Items()[i]->geometry(), QRect(p.x, p.y, p.width, p.height));
    }
    QCOMPARE(Q(s->Text(201)), QString("first"));
    QCOMPARE(qobject_cast<QLabel*>(s->Item(101))->alignment() & Qt::AlignRight, Qt::AlignRight);
    // Tab goes from edit to edit in template order.
    s->Item(201)->setFocus();
    QTest::keyClick(s->Item(201), Qt::Key_Tab);
    // The static text 102 lies between the two edits in the template but takes no focus, so Tab
    // passes over it.
    QCOMPARE(QApplication::focusWidget(), s->Item(202));
}

void DialogBuilderTest::StretchRangeEndsTwoPixelsBeforeTheEdge() {
    // A count of 0 turns stretching off, so the same three edits must then keep their natural
    // width.
    for (int count : {0, 2}) {
        DialogBuilder b;
        DlgBegin(&b, u"Stretch", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
        DlgAddEdit(&b, u"", 0, 34, 2, 101, 10, 201);
        DlgAddEdit(&b, u"", 0, 34, 14, 101, 10, 202);
        DlgAddEdit(&b, u"", 0, 34, 26, 101, 10, 203);  // outside the range
        // The range is given by ids: first 201 and count 2 cover 201 and 202.
        b.StretchFirst = 201;
        b.StretchCount = count;
        BuiltDialog d(b, nullptr, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const int natural = DluToPixelsX(101, d.surface()->BaseUnits());
        d.resize(d.width() + 150, d.height() + 40);
        // The new size must be processed before the widths are read.
        QApplication::processEvents();
        DialogSurface* s = d.surface();
        for (int id : {201, 202}) {
            QWidget* w = s->Item(id);
            if (count)
                QCOMPARE(w->x() + w->width(), s->width() - 2);
            else
                QCOMPARE(w->width(), natural);
        }
        QCOMPARE(s->Item(203)->width(), natural);
    }
}

// Runs the same builder modally three times and checks both the result, 0 for Cancel and 1 for OK,
// and the command that the handler receives each time.
void DialogBuilderTest::EscapeCancelsAndOkAccepts() {
    DialogBuilder b;
    DlgBegin(&b, u"Keys", kDlgStyleModal, kDlgExStyleModal, 0, 0, 160, 100, u"Tahoma", 9);
    DlgAddEdit(&b, u"", kItemTabStop, 2, 2, 100, 10, 201);
    std::vector<int> commands;
    // The handler only notes the commands and returns -1. The dialog still closes itself on OK and
    // Cancel.
    auto proc = [&](DialogSurface&, const DlgEvent& e) {
        if (e.msg == DlgMsg::Command) commands.push_back(e.id);
        return -1;
    };
    // DlgRunModal does not return until the dialog closes, so the key press is queued first and
    // fires in the dialog's own event loop. The lambda reads b.window only then, when the window
    // exists.
    QTimer::singleShot(0, [&] { QTest::keyClick(b.window, Qt::Key_Escape); });
    QCOMPARE(DlgRunModal(&b, nullptr, proc), 0);
    QTimer::singleShot(0, [&] { static_cast<BuiltDialog*>(b.window)->okButton()->click(); });
    QCOMPARE(DlgRunModal(&b, nullptr, proc), 1);
    QTimer::singleShot(
        0, [&] { QTest::keyClick(static_cast<BuiltDialog*>(b.window)->surface()->Item(201), Qt::Key_Return); });
    QCOMPARE(DlgRunModal(&b, nullptr, proc), 1);  // Enter in a line edit presses OK
    QCOMPARE(commands, (std::vector<int>{kDlgIdCancel, kDlgIdOk, kDlgIdOk}));
    // The builder does not keep a pointer to the closed window.
    QVERIFY(b.window == nullptr);
}

}  // namespace mt::ui::test

QTEST_MAIN(mt::ui::test::DialogBuilderTest)
#include "dialog_builder_test.moc"
