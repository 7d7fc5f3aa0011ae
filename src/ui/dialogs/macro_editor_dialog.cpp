// The Macro Editor: renders the model, hands the box and OK to it.
#include "ui/dialogs/macro_editor_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <memory>

#include "aids/aids.h"
#include "aids/macro_editor.h"
#include "engine/station.h"
#include "ui/dialogs/settings_error.h"
#include "ui/macro_buttons.h"
#include "ui/window_fit.h"

namespace mt::ui {

// Lays out the controls with empty edits; OpenMacroEditor fills them at Init and also replaces the
// check box's caption with the model's text. Both labels share one id, so they cannot be told
// apart by it.
DialogBuilder MacroEditorTemplate() {
    DialogBuilder b;
    DlgBegin(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Macro Editor")), kDlgStyleModal, kDlgExStyleModal, 0, 0, 140,
             132, u"Tahoma", 8);
    DlgAddStatic(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Name")), 0, 2, 2, 30, 10, kMacroIdLabel);
    DlgAddEdit(&b, u"", kItemTabStop | kItemAutoHScroll | kItemBorder, 34, 2, 101, 10, kMacroIdName);
    DlgAddStatic(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Macro text")), 0, 2, 17, 50, 12, kMacroIdLabel);
    DlgAddButton(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Mode dependent")),
                 kItemCheckBox | kItemTabStop | kItemKeepRight, 60, 16, 90, 12, kMacroIdModeDependent);
    DlgAddEdit(&b, u"", kItemTabStop | kItemMultiLine | kItemWantReturn | kItemVScroll | kItemBorder, 2, 30, 133, 100,
               kMacroIdText);
    return b;
}

namespace {

// Copies the model into the controls, overwriting what the edits hold. The other direction happens
// only at OK.
void Show(DialogSurface& d, const MacroEditor& m) {
    d.SetChecked(kMacroIdModeDependent, m.ModeDependent());
    d.SetText(kMacroIdName, m.name);
    d.SetText(kMacroIdText, m.text);
}

constexpr int kVariablesWidth = 400;  // the least width of the $ variable list beside the text, at 100 %

}  // namespace

BuiltDialog* OpenMacroEditor(Aids* aids, int index, int mode, QWidget* parent, std::function<void(bool ok)> closed) {
    // A refused call returns before anything is opened, so `closed` does not run and the caller
    // must test for nullptr.
    if (!aids || index < 0 || index >= kMacroCount) return nullptr;
    // Shared because the dialog procedure outlives this function. The model works on the table
    // inside aids, which therefore has to stay alive until the dialog is closed.
    auto model = std::make_shared<MacroEditor>(&aids->Macros, index, mode);
    DialogBuilder b = MacroEditorTemplate();
    auto proc = [model](DialogSurface& d, const DlgEvent& e) -> int {
        switch (e.msg) {
        case DlgMsg::Init:
            d.SetText(kMacroIdModeDependent, FromUtf8(model->CheckBoxText()));
            Show(d, *model);
            // The $ variables a macro text may hold, one line of help each: beside
            // the text, and as its tooltip.
            d.Item(kMacroIdText)->setToolTip(MacroVariableHelp::AsRichText());
            // Looked up by object name first, so a repeated Init does not add a second list.
            if (!d.findChild<MacroVariableHelp*>("MacroVariables")) {
                auto* help = new MacroVariableHelp(&d);
                help->setObjectName("MacroVariables");
                help->setMinimumWidth(UiScaled(kVariablesWidth));
                if (QBoxLayout* row = d.RowLayout(kMacroIdText)) row->addWidget(help, 1);
            }
            d.Item(kMacroIdName)->setFocus();
            return -1;  // the common sizing follows
        case DlgMsg::Command:
            if (e.id == kMacroIdModeDependent) {
                // The model takes the new state first and the controls are then redrawn from it,
                // so they show the name and text it holds after the switch.
                model->SetModeDependent(d.Checked(kMacroIdModeDependent));
                Show(d, *model);
                return 1;
            }
            // The edits are copied into the model before Ok(), which works from the model and not
            // from the controls. Returning -1 afterwards leaves the command to the common
            // handling.
            if (e.id == kDlgIdOk) {
                model->name = d.Text(kMacroIdName);
                model->text = d.Text(kMacroIdText);
                model->Ok();
            }
            return -1;
        default: return -1;
        }
    };
    // Saving comes before `closed`, so the callback runs after the write was tried. A failed write
    // is reported, yet `closed` still gets true because the operator did choose OK.
    return DlgOpen(b, parent, proc, [aids, closed](int result) {
        if (result == 1 && !AidsSaveMacros(aids)) ReportSettingsNotWritten(aids);
        if (closed) closed(result == 1);
    });
}

}  // namespace mt::ui
