// Station Info and QSO: render the models of stn_info.h and qso_info.h.
#include "ui/dialogs/field_dialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <memory>

#include "aids/aids.h"
#include "aids/aids_commands.h"
#include "aids/qso_info.h"
#include "aids/stn_info.h"
#include "ui/dialogs/settings_error.h"

namespace mt::ui {

// Builds the station and QSO dialogs from one label-and-edit template and moves their text between
// controls and an editor model. Init copies the model into the controls; OK copies the controls
// back, lets the model act, and answers -1 so that the common procedure ends the dialog. The
// callback given to DlgOpen then receives the result. Control ids are the base id plus the field
// index, which both procedures rely on.
DialogBuilder FieldDialogTemplate(const std::u16string& caption, const std::vector<std::u16string>& labels) {
    DialogBuilder b;
    const int n = static_cast<int>(labels.size());
    // Rows are 10 units high at a pitch of 12, with 2 units above the first and 4 in the total for
    // both margins: 8 fields give 100.
    DlgBegin(&b, caption, kDlgStyleModal, kDlgExStyleModal, 0, 0, 140, 4 + 12 * n, u"Tahoma", 9);
    for (int i = 0; i < n; ++i) {
        DlgAddStatic(&b, labels[i], kItemAlignRight, 2, 2 + 12 * i, 30, 10, kFieldLabelId + i);
        DlgAddEdit(&b, u"", kItemTabStop | kItemAutoHScroll | kItemBorder, 34, 2 + 12 * i, 101, 10, kFieldEditId + i);
    }
    b.StretchFirst = kFieldEditId;
    b.StretchCount = n;
    return b;
}

namespace {

std::vector<std::u16string> Labels(const char* (*label)(int), int n) {
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) out.push_back(FromUtf8(label(i)));
    return out;
}

}  // namespace

BuiltDialog* OpenStationInfo(Aids* aids, QWidget* parent, std::function<void(bool ok)> closed) {
    if (!aids) return nullptr;
    // DlgOpen returns while the dialog is still open, so the model is shared with the procedure to
    // outlive this function. The model and the callback use aids by pointer, so aids must outlast
    // the dialog.
    auto model = std::make_shared<StnInfoEditor>(&aids->Stn);
    DialogBuilder b = FieldDialogTemplate(FromUtf8(model->Caption()), Labels(StnFieldName, StnFieldCount));
    auto proc = [model](DialogSurface& d, const DlgEvent& e) -> int {
        if (e.msg == DlgMsg::Init) {
            for (int i = 0; i < StnFieldCount; ++i) d.SetText(kFieldEditId + i, model->edits[i]);
            d.Item(kFieldEditId)->setFocus();
        } else if (e.msg == DlgMsg::Command && e.id == kDlgIdOk) {
            for (int i = 0; i < StnFieldCount; ++i) model->edits[i] = d.Text(kFieldEditId + i);
            model->Ok();
        }
        // Also reached after OK: the model has taken the edits before the common procedure ends
        // the dialog and the callback saves them.
        return -1;
    };
    return DlgOpen(b, parent, proc, [aids, closed](int result) {
        // A failed save is reported, yet closed still gets true, since it tells how the dialog
        // ended and not whether the write succeeded.
        if (result == 1 && !AidsSaveStnInfo(aids)) ReportSettingsNotWritten(aids);
        if (closed) closed(result == 1);
    });
}

DialogBuilder QsoDialogTemplate(bool dial_read_only) {
    DialogBuilder b =
        FieldDialogTemplate(FromUtf8(QT_TRANSLATE_NOOP("Dialog", "QSO")), Labels(QsoFieldLabel, QsoFieldCount));
    const int y = 2 + 12 * QsoFieldCount;
    // One more row pitch for the dial; with 8 fields its row starts at 98 and the height grows
    // from 100 to 112.
    b.tmpl.rect.height += 12;
    DlgAddStatic(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Dial frequency")), kItemAlignRight, 2, y, 60, 10,
                 kQsoDialLabelId);
    DlgAddEdit(&b, u"", kItemTabStop | kItemAutoHScroll | kItemBorder | (dial_read_only ? kItemReadOnly : 0), 64, y, 71,
               10, kQsoDialEditId);
    b.StretchCount = QsoFieldCount + 1;  // the dial's edit follows the eight fields' ids
    b.menu = {{FromUtf8(QT_TRANSLATE_NOOP("Dialog", "MobileLog2")), kCmdQsoExport},
              {FromUtf8(QT_TRANSLATE_NOOP("Dialog", "&ADIF log")), kCmdQsoAdifLog}};
    return b;
}

BuiltDialog* OpenQsoDialog(Aids* aids, Channel* ch, QWidget* parent, std::function<void(bool ok)> closed) {
    if (!aids || !ch) return nullptr;
    auto model = std::make_shared<QsoEditor>(aids, ch);
    DialogBuilder b = QsoDialogTemplate(model->dial_from_rig);
    // The model works on its own copies of the text, so this must run before Ok or Command.
    auto read = [model](DialogSurface& d) {
        for (int i = 0; i < QsoFieldCount; ++i) model->edits[i] = d.Text(kFieldEditId + i);
        model->dial = d.Text(kQsoDialEditId);
    };
    auto proc = [model, read, parent](DialogSurface& d, const DlgEvent& e) -> int {
        if (e.msg == DlgMsg::Init) {
            for (int i = 0; i < QsoFieldCount; ++i) {
                d.SetText(kFieldEditId + i, model->edits[i]);
                // The first field typed marks when the QSO began.
                if (auto* edit = qobject_cast<QLineEdit*>(d.Item(kFieldEditId + i)))
                    QObject::connect(edit, &QLineEdit::textEdited, edit, [model] { model->Typed(); });
            }
            d.SetText(kQsoDialEditId, model->dial);
            d.Item(kFieldEditId)->setFocus();
            return -1;
        }
        if (e.msg != DlgMsg::Command) return -1;
        if (e.id == kDlgIdOk) {
            read(d);
            model->Ok();
            return -1;
        }
        if (e.id == kCmdQsoExport || e.id == kCmdQsoAdifLog) {
            read(d);
            // Any other outcome leaves the dialog open with its text; 1 marks the command as
            // handled.
            if (model->Command(e.id) != DialogOutcome::ClosedOk) return 1;
            if (!model->warning.empty()) {
                // Told, not asked: the QSO is in the log already.
                auto* box = new QMessageBox(QMessageBox::Warning,
                                            DialogText(FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Marrowtone"))),
                                            DialogText(FromUtf8(model->warning)), QMessageBox::Ok, parent);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->setObjectName("QsoWarning");
                box->open();
            }
            // Ends with the same result as OK, so closed gets true, without going through the OK
            // branch and its model Ok call.
            d.End(1);
            return 1;
        }
        return -1;
    };
    return DlgOpen(b, parent, proc, [closed](int result) {
        if (closed) closed(result == 1);
    });
}

}  // namespace mt::ui
