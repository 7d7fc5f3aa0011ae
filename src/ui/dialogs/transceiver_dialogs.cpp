// The setup sheet and the keypad: templates from the models' control lists, the
// models' rules for what is enabled, validated and sent.
#include "ui/dialogs/transceiver_dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTabWidget>
#include <memory>

#include "trx/trx_dialogs.h"

namespace mt::ui {

namespace {

// Turns one page's control list into a dialog template, in list order. The ids go into the
// template unchanged, and the page handlers and the model's Enabled() find the controls by them
// later.
DialogBuilder PageTemplate(const char* title, const std::vector<TrxDialogControl>& controls) {
    DialogBuilder b;
    DlgBegin(&b, FromUtf8(title), kDlgPage, 0, 0, 0, 160, 110, FromUtf8(kTrxDialogFont), 8);
    bool first_radio = true;
    for (const TrxDialogControl& c : controls) {
        uint32_t style = kItemTabStop;
        if (c.right_aligned) style |= kItemAlignRight;
        if (c.digits_only) style |= kItemDigitsOnly;
        if (c.stretch) style |= kItemStretch;
        if (c.keep_right) style |= kItemKeepRight;
        switch (c.kind) {
        case TrxDialogControl::Radio:
            // Only the first radio button of the page starts a group; the later ones join it, even
            // when other controls stand between them in the list.
            DlgAddButton(&b, FromUtf8(c.text), style | kItemRadio | (first_radio ? kItemGroupStart : 0), c.x, c.y, c.w,
                         c.h, c.id);
            first_radio = false;
            break;
        case TrxDialogControl::DropList:
            // The list drops below the box; the box itself is one line high.
            DlgAddComboBox(&b, style | kItemDropList | kItemVScroll, c.x, c.y, c.w, 12, c.id);
            break;
        case TrxDialogControl::Button: DlgAddButton(&b, FromUtf8(c.text), style, c.x, c.y, c.w, c.h, c.id); break;
        case TrxDialogControl::Label: DlgAddStatic(&b, FromUtf8(c.text), style, c.x, c.y, c.w, c.h, c.id); break;
        case TrxDialogControl::Edit:
            DlgAddEdit(&b, u"", style | kItemBorder | kItemAutoHScroll, c.x, c.y, c.w, c.h, c.id);
            // DlgAddEdit takes no length limit, so it is set on the item just appended. Nothing
            // may be added to the builder between the two lines.
            b.tmpl.items.back().max_chars = c.max_chars;
            break;
        case TrxDialogControl::ListBox: DlgAddListBox(&b, style | kItemVScroll, c.x, c.y, c.w, c.h, c.id); break;
        // Unlike the DropList case this one has no kItemDropList and takes its height from the
        // control list.
        case TrxDialogControl::ComboEdit: DlgAddComboBox(&b, style, c.x, c.y, c.w, c.h, c.id); break;
        }
    }
    return b;
}

// An empty text means there is nothing to report, so callers can pass on a message that the model
// may not have filled. The box opens without waiting, which is why it takes care of its own
// deletion.
void ShowMessage(QWidget* owner, const TrxMessage& m) {
    if (m.text.empty()) return;
    auto* box = new QMessageBox(QMessageBox::Critical, DialogText(FromUtf8(m.caption)), DialogText(FromUtf8(m.text)),
                                QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

std::string Utf8(const std::u16string& s) { return ToQString(s).toStdString(); }

// Shared by the page handlers and the sheet's hooks through a shared_ptr, so the model lives as
// long as the last of them. The page pointers do not own their surfaces; they are null until
// AddPage has returned each one.
struct SheetState {
    std::unique_ptr<TrxSetupSheet> model;
    DialogSurface* page1 = nullptr;
    DialogSurface* page2 = nullptr;
    DialogSurface* page3 = nullptr;
};

// The models matching the search text; the chosen one stays selected when listed.
void FillRigModels(DialogSurface& page3, const TrxSetupSheet& m) {
    auto* list = qobject_cast<QListWidget*>(page3.Item(kIdRigModels));
    if (!list) return;
    // Clearing the list and setting the current row would otherwise send selection signals as if
    // the operator had made a choice.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int i : m.RigMatches()) {
        // RigMatches() gives indexes into the full model list, which differ from the rows of the
        // filtered list. The item therefore carries the model number itself, and ReadPages takes
        // it from there.
        const RigModelInfo& info = m.rig_models()[size_t(i)];
        auto* item = new QListWidgetItem(QString::fromStdString(info.Text()), list);
        item->setData(Qt::UserRole, info.model);
        // When the search hides the chosen model no row is set here, but m.rig_model is left
        // alone, so the choice comes back once the search lists it again.
        if (info.model == m.rig_model) list->setCurrentItem(item);
    }
}

// Copies what the controls hold into the model, from all three pages whichever one is showing, so
// all three must exist. Texts go over as typed; judging them is left to the model's Test,
// LeavePage and Ok, and each of those calls needs this one before it. The transceiver type and the
// search text are not read here, because their own handlers store them as they change.
void ReadPages(SheetState& s) {
    TrxSetupSheet& m = *s.model;
    if (auto* c = qobject_cast<QComboBox*>(s.page1->Item(kIdPortList))) m.port_index = c->currentIndex();
    m.offset = Utf8(s.page1->Text(kIdOffset));
    m.tx_delay = Utf8(s.page2->Text(kIdTxDelay));
    m.tx_tail = Utf8(s.page2->Text(kIdTxTail));
    m.preamble = Utf8(s.page2->Text(kIdPreamble));
    m.postamble = Utf8(s.page2->Text(kIdPostamble));
    m.tx_timeout = Utf8(s.page2->Text(kIdTxTimeout));
    // Only a model the operator picked (a selected row, not the row that merely has the focus).
    if (auto* l = qobject_cast<QListWidget*>(s.page3->Item(kIdRigModels)); l && !l->selectedItems().isEmpty())
        m.rig_model = l->selectedItems().first()->data(Qt::UserRole).toInt();
    m.rig_port = Utf8(s.page3->Text(kIdRigPort));
    if (auto* c = qobject_cast<QComboBox*>(s.page3->Item(kIdRigSpeed))) m.rig_speed_index = c->currentIndex();
}

// Goes through all three pages, not just the visible one, so that a type picked on the first page
// also takes effect on the others wherever the model's rules depend on it. Call it after each
// change of the model that those rules may look at.
void ApplyEnabling(SheetState& s) {
    for (const TrxDialogControl& c : kTrxSetupPage1) s.page1->Enable(c.id, s.model->Enabled(1, c.id));
    for (const TrxDialogControl& c : kTrxSetupPage2) s.page2->Enable(c.id, s.model->Enabled(2, c.id));
    for (const TrxDialogControl& c : kTrxSetupPage3) s.page3->Enable(c.id, s.model->Enabled(3, c.id));
}

}  // namespace

// Builds the model, then the three pages, then the leave, OK and cancel hooks, and opens the sheet
// last. Without a transceiver control it returns null and never calls closed, so the caller must
// deal with the end itself.
PropertySheet* OpenTrxSetupSheet(TrxCtrl* trx, SndModem* snd, const SerialPorts* ports, QWidget* parent,
                                 std::function<void(bool ok)> closed) {
    if (!trx) return nullptr;
    auto s = std::make_shared<SheetState>();
    s->model = std::make_unique<TrxSetupSheet>(trx, snd, TrxListPorts(ports));
    auto* sheet = new PropertySheet(DialogText(FromUtf8(kTrxSheetCaption)), true, parent);

    s->page1 = sheet->AddPage(PageTemplate(kTrxPage1Title, kTrxSetupPage1),
                              [s, sheet](DialogSurface& d, const DlgEvent& e) -> int {
                                  TrxSetupSheet& m = *s->model;
                                  switch (e.msg) {
                                  case DlgMsg::Init: {
                                      // The type buttons have consecutive ids in the order of the
                                      // types: type 2 is the button kIdTypeFirst + 2. The Command
                                      // case below turns an id back into a type by the same rule.
                                      d.SetChecked(kIdTypeFirst + m.type, true);
                                      if (auto* c = qobject_cast<QComboBox*>(d.Item(kIdPortList))) {
                                          // Added in the order of m.ports() with none left out, so
                                          // the row in the list is the port_index that ReadPages
                                          // stores.
                                          for (const TrxPortEntry& p : m.ports())
                                              c->addItem(QString::fromStdString(p.Text()));
                                          c->setCurrentIndex(m.port_index);
                                          // As wide as its longest entry ("COM7: /dev/ttyUSB0").
                                          c->setMinimumContentsLength(12);
                                          c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                                          c->setAccessibleName(QCoreApplication::translate("Dialog", "Serial port"));
                                      }
                                      d.SetText(kIdOffset, FromUtf8(m.offset));
                                      return 1;
                                  }
                                  case DlgMsg::Command:
                                      if (e.id >= kIdTypeFirst && e.id < kIdTypeFirst + kTrxTypeCount) {
                                          m.SelectType(e.id - kIdTypeFirst);
                                          // Checks the button from m.type and not from the id that
                                          // was clicked, so the buttons show what the model
                                          // settled on.
                                          d.SetChecked(kIdTypeFirst + m.type, true);
                                          ApplyEnabling(*s);
                                          return 1;
                                      }
                                      if (e.id == kIdTestAts3) {
                                          // The test has to use the values now in the fields,
                                          // which the model does not know until they are read.
                                          ReadPages(*s);
                                          TrxMessage err;
                                          m.Test(1, &err);
                                          ShowMessage(sheet, err);
                                          return 1;
                                      }
                                      return -1;
                                  default: return -1;
                                  }
                              });
    s->page2 = sheet->AddPage(PageTemplate(kTrxPage2Title, kTrxSetupPage2),
                              [s, sheet](DialogSurface& d, const DlgEvent& e) -> int {
                                  TrxSetupSheet& m = *s->model;
                                  switch (e.msg) {
                                  case DlgMsg::Init:
                                      d.SetText(kIdTxDelay, FromUtf8(m.tx_delay));
                                      d.SetText(kIdTxTail, FromUtf8(m.tx_tail));
                                      d.SetText(kIdPreamble, FromUtf8(m.preamble));
                                      d.SetText(kIdPostamble, FromUtf8(m.postamble));
                                      d.SetText(kIdTxTimeout, FromUtf8(m.tx_timeout));
                                      return 1;
                                  case DlgMsg::Activate:
                                      // The model hears which page is up before ApplyEnabling asks
                                      // it what to enable.
                                      m.ShowPage(2);
                                      ApplyEnabling(*s);
                                      return 0;
                                  case DlgMsg::Command:
                                      if (e.id == kIdTestAts3) {
                                          ReadPages(*s);
                                          TrxMessage err;
                                          m.Test(2, &err);
                                          ShowMessage(sheet, err);
                                          return 1;
                                      }
                                      return -1;
                                  default: return -1;
                                  }
                              });
    s->page3 =
        sheet->AddPage(PageTemplate(kTrxPage3Title, kTrxSetupPage3), [s](DialogSurface& d, const DlgEvent& e) -> int {
            TrxSetupSheet& m = *s->model;
            switch (e.msg) {
            case DlgMsg::Init: {
                if (auto* search = qobject_cast<QLineEdit*>(d.Item(kIdRigSearch))) {
                    search->setPlaceholderText(QCoreApplication::translate("Dialog", "search"));
                    search->setAccessibleName(QCoreApplication::translate("Dialog", "Rig model search"));
                    QObject::connect(search, &QLineEdit::textChanged, &d, [s, &d](const QString& t) {
                        // Saves a row the operator has just picked before the refill clears the
                        // list. Pick a model, type a search that hides it, then empty the search:
                        // the first keystroke stores the pick, later ones find no selected row and
                        // keep it, and the last refill selects it again.
                        ReadPages(*s);
                        s->model->rig_search = t.toStdString();
                        FillRigModels(d, *s->model);
                    });
                }
                FillRigModels(d, m);
                d.Item(kIdRigModels)->setAccessibleName(QCoreApplication::translate("Dialog", "Rig models"));
                if (auto* c = qobject_cast<QComboBox*>(d.Item(kIdRigPort))) {
                    // Ports without a path are left out, so a row here is not a port_index. That
                    // does no harm, since this field is read back as text.
                    for (const TrxPortEntry& p : m.ports())
                        if (!p.path.empty()) c->addItem(QString::fromStdString(p.path));
                    // Set after the entries, because the first item added to an empty combo box
                    // becomes current and would replace the text. The stored port need not be in
                    // the list; it can be a host and port typed by hand.
                    c->setEditText(QString::fromStdString(m.rig_port));
                    c->lineEdit()->setPlaceholderText(
                        QCoreApplication::translate("Dialog", "/dev/ttyUSB0 or host:port"));
                }
                if (auto* c = qobject_cast<QComboBox*>(d.Item(kIdRigSpeed))) {
                    // The rows follow kTrxRigSpeeds one for one, so the current row is the
                    // rig_speed_index. The speed 0 is shown in words instead of as a number.
                    for (int baud : kTrxRigSpeeds)
                        c->addItem(baud ? QString::number(baud) : QCoreApplication::translate("Dialog", "Rig default"));
                    c->setCurrentIndex(m.rig_speed_index);
                }
                return 1;
            }
            case DlgMsg::Activate:
                m.ShowPage(3);
                ApplyEnabling(*s);
                return 0;
            default: return -1;
            }
        });
    // Must wait until all three pages have been added, as it reaches into each of them.
    ApplyEnabling(*s);

    // Leaving a page validates it; a refused page stays with its message.
    sheet->on_leave = [s, sheet](int from, int) {
        ReadPages(*s);
        TrxMessage err;
        // The sheet counts pages from 0 and the model from 1: leaving the second page comes in as
        // from = 1 and validates page 2. Returning false is what keeps the page.
        if (!s->model->LeavePage(from + 1, &err)) {
            ShowMessage(sheet, err);
            return false;
        }
        ApplyEnabling(*s);
        return true;
    };
    sheet->on_ok = [s, sheet] {
        ReadPages(*s);
        TrxMessage err;
        int failed = 0;
        if (s->model->Ok(&err, &failed)) return true;
        // The model names the page with the refused value, counted from 1, so 3 brings up index 2.
        // A failed that is still 0 names no page, and the sheet stays where it is.
        if (failed >= 1 && failed <= 3) sheet->ShowPage(failed - 1);
        ShowMessage(sheet, err);
        return false;
    };
    sheet->on_cancel = [s] { s->model->Cancel(); };
    // Opened only now, with the handlers and hooks in place. Result 1 stands for OK; any other
    // result reaches closed as false.
    OpenSheet(sheet, [closed](int r) {
        if (closed) closed(r == 1);
    });
    return sheet;
}

// Builds an edit field over a grid of keys and sends each command to the TrxKeypad model, which
// the handler keeps alive through a shared_ptr. As with the sheet, a missing transceiver control
// gives null and closed is not called.
BuiltDialog* OpenTrxKeypad(TrxCtrl* trx, SndModem* snd, QWidget* parent, std::function<void(bool ok)> closed) {
    if (!trx) return nullptr;
    auto model = std::make_shared<TrxKeypad>(trx, snd);
    DialogBuilder b;
    DlgBegin(&b, FromUtf8(kTrxKeypadCaption), kDlgStyleModal, kDlgExStyleModal, 0, 0, 80, 140, FromUtf8(kTrxDialogFont),
             kTrxKeypadFontSize);
    DlgAddEdit(&b, u"", kItemAlignRight | kItemDigitsOnly | kItemDecimal | kItemTabStop | kItemBorder, 5, 5, 70, 14,
               kIdKeypadEdit);
    b.tmpl.items.back().max_chars = kKeypadMaxChars;
    // Five rows of three keys, 20 units square and set 25 apart, which leaves gaps of 5. Row 1,
    // column 2 lands at x = 5 + 50 = 55 and y = 24 + 25 = 49.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            DlgAddButton(&b, FromUtf8(kTrxKeypadRows[r][c].text), kItemTabStop, 5 + 25 * c, 24 + 25 * r, 20, 20,
                         kTrxKeypadRows[r][c].id);
    auto proc = [model](DialogSurface& d, const DlgEvent& e) -> int {
        switch (e.msg) {
        case DlgMsg::Command: {
            // The operator can also type into the field, so the model takes its text before each
            // key is handled. Press may change that text, and it is written back afterwards;
            // without both copies the field and the model would drift apart.
            model->text = Utf8(d.Text(kIdKeypadEdit));
            TrxMessage err;
            const TrxKeypad::Result r = model->Press(e.id, &err);
            d.SetText(kIdKeypadEdit, FromUtf8(model->text));
            ShowMessage(&d, err);
            // CloseOk ends the dialog with 1 and CloseCancel with 0, and the callback below tells
            // them apart by that. Any other result leaves the keypad open for the next key.
            if (r == TrxKeypad::CloseOk) d.End(1);
            if (r == TrxKeypad::CloseCancel) d.End(0);
            return 1;
        }
        default: return -1;
        }
    };
    BuiltDialog* dlg = DlgOpen(b, parent, proc, [closed](int r) {
        if (closed) closed(r == 1);
    });
    dlg->surface()->Item(kIdKeypadEdit)->setAccessibleName(QCoreApplication::translate("Dialog", "Frequency [kHz]"));
    return dlg;
}

}  // namespace mt::ui
