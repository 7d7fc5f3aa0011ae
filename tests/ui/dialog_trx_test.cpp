// The transceiver setup sheet and keypad through their widgets: what the stored
// type enables, refused values that keep the page, Cancel restoring, and "Set".
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "audio/snd_fixture.h"
#include "dialog_fixture.h"
#include "dsp/fixed.h"
#include "trx/fake_rig.h"
#include "trx/trx_ctrl.h"
#include "trx/trx_dialogs.h"
#include "ui/dialogs/transceiver_dialogs.h"
#include "ui_fixture.h"

namespace mt::ui::test {

namespace {

// Drives the transceiver setup sheet and the keypad through their real widgets and compares the
// result with the fields of a TrxCtrl. Each test makes its own Rig, changes the control's fields
// before opening the dialog, and then types, clicks and switches tabs. The dialogs open without
// blocking, so most tests learn of the end through a callback that sets closed and ok. A refused
// value shows up as a message box under the sheet, which LastMessage reads and removes.
struct Rig {
    mt::test::SndFixture s;
    TrxCtrl trx;
    // Members are built in the order declared, so s.host already exists when the control is given
    // its address; s must stay above trx.
    Rig() { TrxCtrlInit(&trx, nullptr, &s.host, nullptr); }
};

// Takes the text of the last message box found below the parent, or a null string if there is
// none. All boxes are deleted at once rather than later, so the next call cannot find an old
// refusal and take it for a new one.
QString LastMessage(QWidget* parent) {
    const auto boxes = parent->findChildren<QMessageBox*>();
    if (boxes.isEmpty()) return {};
    const QString text = boxes.last()->text();
    for (QMessageBox* b : boxes) delete b;
    return text;
}

// Types the text key by key, so the edit's validator and length limit act as they do for an
// operator. An empty text just clears the field.
void SetEdit(DialogSurface* d, int id, const QString& text) {
    auto* e = ItemAs<QLineEdit>(d, id);
    e->clear();
    QTest::keyClicks(e, text);
}

}  // namespace

class DialogTrxTest : public QObject {
    Q_OBJECT
  private slots:
    void StoredAts3TypeEnablesOffsetAndTest();
    void RefusedOffsetKeepsTheSheetOpenUntilAGoodOne();
    void RefusedTxDelayKeepsThePageAndCancelRestores();
    void KeypadButtonsBuildTheFrequencyAndSetSendsIt();
    void HamlibPageFindsTheModelAndOkOpensTheRig();
    void TxTimeOutIsOnTheTimingPage();
};

void DialogTrxTest::StoredAts3TypeEnablesOffsetAndTest() {
    Rig r;
    r.trx.Type = TrxAts3Manchester;
    PropertySheet* sheet = OpenTrxSetupSheet(&r.trx, &r.s.snd, nullptr, nullptr, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    DialogSurface* p1 = sheet->page(0);
    QCOMPARE(sheet->windowTitle(), QString("Marrowtone - TRX control"));
    QCOMPARE(sheet->tabs()->tabText(0), QString("TRX Control"));
    QCOMPARE(sheet->tabs()->tabText(1), QString("Timing"));
    // The radio ids are kIdTypeFirst plus the type's number, so the stored type decides which one
    // is checked.
    QVERIFY(ItemAs<QRadioButton>(p1, kIdTypeFirst + 4)->isChecked());
    QVERIFY(p1->Item(kIdOffset)->isEnabled() && p1->Item(kIdTestAts3)->isEnabled());
    QVERIFY(!p1->Item(kIdPortList)->isEnabled());
    QVERIFY(!p1->Item(kIdTypeFirst + 1)->isEnabled());  // PTT by tone is never selectable
    // The test sets no offset, so this is the value the control starts with, shown with two
    // decimals.
    QCOMPARE(Q(p1->Text(kIdOffset)), QString("577.00"));
    Snapshot(sheet, "dialog-trx-setup");
    // Choosing serial PTT swaps what is enabled.
    QTest::mouseClick(ItemAs<QRadioButton>(p1, kIdTypeFirst + 2), Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(p1->Item(kIdPortList)->isEnabled());
    QVERIFY(!p1->Item(kIdOffset)->isEnabled());
    sheet->tabs()->setCurrentIndex(1);
    QVERIFY(!sheet->page(1)->Item(kIdPreamble)->isEnabled());  // page 1 stored type 2 on leaving
    Snapshot(sheet, "dialog-trx-timing");
    sheet->okButton()->click();
    QCOMPARE(r.trx.Type, int(TrxPttCom));
}

void DialogTrxTest::RefusedOffsetKeepsTheSheetOpenUntilAGoodOne() {
    Rig r;
    r.trx.Type = TrxAts3Bell202;
    bool closed = false, ok = false;
    PropertySheet* sheet =
        OpenTrxSetupSheet(&r.trx, &r.s.snd, nullptr, nullptr, [&](bool o) { closed = true, ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    // A hundredth below 200, a hundredth above 2000, a value spelled with letters O instead of
    // zeros, and nothing at all.
    for (const char* bad : {"199.99", "2000.01", "6OO", ""}) {
        SetEdit(sheet->page(0), kIdOffset, bad);
        sheet->okButton()->click();
        QVERIFY(!closed);
        // Reading the message also removes its box, so each pass proves a refusal of its own.
        QCOMPARE(LastMessage(sheet), QString("Invalid ATS3 offset.\r\nTone about 600Hz is expected."));
    }
    SetEdit(sheet->page(0), kIdOffset, "600");
    sheet->okButton()->click();
    QVERIFY(closed && ok);
    // The offset is stored in sixteenths of a hertz: 600 * 16 = 9600.
    QCOMPARE(r.trx.Ats3FreqOffset, 9600);
}

void DialogTrxTest::RefusedTxDelayKeepsThePageAndCancelRestores() {
    Rig r;
    r.trx.TxDelay = 120;
    // ok starts as true so that the final !ok can only come from the callback passing false.
    bool closed = false, ok = true;
    PropertySheet* sheet =
        OpenTrxSetupSheet(&r.trx, &r.s.snd, nullptr, nullptr, [&](bool o) { closed = true, ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    sheet->tabs()->setCurrentIndex(1);
    DialogSurface* p2 = sheet->page(1);
    QCOMPARE(ItemAs<QLineEdit>(p2, kIdTxDelay)->maxLength(), 3);
    // The x is dropped, which leaves 501: three digits, as many as the field takes, and one more
    // than the largest delay allowed.
    SetEdit(p2, kIdTxDelay, "5x01");  // only digits are typed
    QCOMPARE(Q(p2->Text(kIdTxDelay)), QString("501"));
    // A tail of 500 differs from its starting value, so the check after Escape shows that this
    // field did not keep what was typed either.
    SetEdit(p2, kIdTxTail, "500");
    sheet->tabs()->setCurrentIndex(0);  // leaving validates
    // The refused switch leaves the Timing page current, with the faulty field still in view.
    QCOMPARE(sheet->tabs()->currentIndex(), 1);
    QCOMPARE(LastMessage(sheet), QString("Invalid TX delay.\r\nMaximum 500 msec allowed."));
    QCOMPARE(r.trx.TxDelay, 501);  // stored as read, before it was tested
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Escape must close the sheet even though the page holds a value that was just refused.
    QVERIFY(closed && !ok);
    QCOMPARE(r.trx.TxDelay, 120);
    QCOMPARE(r.trx.TxTail, 0);
}

void DialogTrxTest::KeypadButtonsBuildTheFrequencyAndSetSendsIt() {
    sine_table_build();
    Rig r;
    r.trx.Type = TrxAts3Bell202;
    bool closed = false, ok = true;
    BuiltDialog* d = OpenTrxKeypad(&r.trx, &r.s.snd, nullptr, [&](bool o) { closed = true, ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DialogSurface* s = d->surface();
    QCOMPARE(d->windowTitle(), QString("Transceiver Control"));
    QCOMPARE(d->cancelButton(), s->Item(kIdClose));  // "Close" is the dialog's Cancel
    auto press = [&](int id) { ItemAs<QPushButton>(s, id)->click(); };
    // Id 20 is the digit 0 and 11, 14, 15 and 17 are 1, 4, 5 and 7. The first 20 is dropped, the
    // next five digits make 14070, then come the point, 1 and 5. The second point is dropped, one
    // more 5 fills the third decimal, and the last two presses change nothing.
    for (int id : {20, 11, 14, 20, 17, 20, kIdKeyPoint, 11, 15, kIdKeyPoint, 15, 15, 15}) press(id);
    // A leading 0 is not taken, a second point nor a fourth decimal either.
    QCOMPARE(Q(s->Text(kIdKeypadEdit)), QString("14070.155"));
    press(kIdKeyBack);
    QCOMPARE(Q(s->Text(kIdKeypadEdit)), QString("14070.15"));
    Snapshot(d, "dialog-trx-keypad");
    // Each button sits inside the client area, and the rows do not overlap.
    for (int row = 0; row < 4; ++row)
        QVERIFY(s->Item(kTrxKeypadRows[row][0].id)->geometry().bottom() <
                s->Item(kTrxKeypadRows[row + 1][0].id)->geometry().top());
    QVERIFY(s->Item(kIdClose)->geometry().bottom() < s->height());
    press(kIdKeySet);
    // Set sends the frequency and leaves the keypad open for another one; only Close below ends
    // it.
    QVERIFY(!closed);
    QVERIFY(r.s.snd.OutputDevice != nullptr);  // the burst is playing
    press(kIdKeyClear);
    QCOMPARE(Q(s->Text(kIdKeypadEdit)), QString(""));
    press(kIdClose);
    QVERIFY(closed && !ok);
}

void DialogTrxTest::HamlibPageFindsTheModelAndOkOpensTheRig() {
    Rig r;
    mt::test::FakeRigFactory rigs;
    // The factory is put in place before the sheet is opened, so the models listed and the rig
    // opened on OK come from the fake.
    r.trx.Rigs = &rigs;
    bool closed = false, ok = false;
    PropertySheet* sheet =
        OpenTrxSetupSheet(&r.trx, &r.s.snd, nullptr, nullptr, [&](bool o) { closed = true, ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->tabs()->tabText(2), QString("Hamlib"));
    DialogSurface* p1 = sheet->page(0);
    // A radio button reacts only on its indicator and text. Clicking near the left edge hits it
    // even when the widget is much wider than its text, where the middle would miss.
    QTest::mouseClick(ItemAs<QRadioButton>(p1, kIdTypeFirst + TrxHamlib), Qt::LeftButton, {}, QPoint(6, 6));
    Snapshot(sheet, "dialog-trx-setup-hamlib");
    sheet->okButton()->click();  // no model yet: refused, page 3 shown
    QVERIFY(!closed);
    // The refusal came from a page that was not in front, so the sheet has to switch to it for the
    // operator to see what is wanted.
    QCOMPARE(sheet->tabs()->currentIndex(), 2);
    QCOMPARE(LastMessage(sheet), QString("No rig model chosen.\r\nType part of its name and pick it."));
    DialogSurface* p3 = sheet->page(2);
    auto* list = ItemAs<QListWidget>(p3, kIdRigModels);
    QVERIFY(list->isEnabled());
    QCOMPARE(list->count(), 2);
    // The search narrows the fake's two models to one. Row 0 of the narrowed list is model 2, as
    // checked below, so a row must be mapped to its model and not used as the number.
    QTest::keyClicks(ItemAs<QLineEdit>(p3, kIdRigSearch), "NET");
    QCOMPARE(list->count(), 1);
    list->setCurrentRow(0);
    auto* port = ItemAs<QComboBox>(p3, kIdRigPort);
    port->setEditText("127.0.0.1:4532");
    ItemAs<QComboBox>(p3, kIdRigSpeed)->setCurrentIndex(4);
    Snapshot(sheet, "dialog-trx-hamlib");
    sheet->okButton()->click();
    // If OK is refused here, the failure report carries the text of the sheet's message.
    QVERIFY2(closed && ok, qPrintable(LastMessage(sheet)));
    QCOMPARE(r.trx.Type, int(TrxHamlib));
    QCOMPARE(r.trx.RigModel, 2);
    QCOMPARE(r.trx.RigPort, std::string("127.0.0.1:4532"));
    QCOMPARE(r.trx.RigSpeed, 9600);
    QVERIFY(r.trx.Rig);  // opened on OK
    // Checks what the factory was handed and not just what was stored: the typed port must reach
    // the opening of the rig.
    QCOMPARE(rigs.last.port, std::string("127.0.0.1:4532"));
}

void DialogTrxTest::TxTimeOutIsOnTheTimingPage() {
    Rig r;
    bool closed = false, ok = false;
    PropertySheet* sheet =
        OpenTrxSetupSheet(&r.trx, &r.s.snd, nullptr, nullptr, [&](bool o) { closed = true, ok = o; });
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    sheet->tabs()->setCurrentIndex(1);
    DialogSurface* p2 = sheet->page(1);
    QCOMPARE(Q(p2->Text(kIdTxTimeout)), QString("10"));
    QVERIFY(p2->Item(kIdTxTimeout)->isEnabled());
    SetEdit(p2, kIdTxTimeout, "0");
    // 0 is an accepted value here and is stored as it stands, replacing the 10 the control started
    // with.
    sheet->okButton()->click();
    QVERIFY(closed && ok);
    QCOMPARE(r.trx.TxTimeoutMinutes, 0);
}

}  // namespace mt::ui::test

// QTEST_MAIN supplies main with a QApplication and runs the private slots in the order declared.
// The class is defined in a .cpp, so its .moc has to be included after it.
QTEST_MAIN(mt::ui::test::DialogTrxTest)
#include "dialog_trx_test.moc"
