// The station's dialogs built from a DialogTemplate: each item becomes its Qt
// control, in template order (which is also the Tab order), laid out by Qt in the
// template's rows (DialogRows): a label followed by controls is a form row (labels
// in one column, their controls lined up in the next), other rows run left to
// right; edits, lists and the stretch range fill their rows, a template's width
// (dialog units converted from the dialog font's metrics) is a control's least
// width, and every text gets the room its font needs, at any UiScale. A dialog
// procedure sees the dialog's events (initialisation, resize, commands of its
// controls and of OK / Cancel) and hands what it does not handle to
// DlgCommonProc, which opens the dialog at least 320 x 200 pixels centred on its
// owner and ends the dialog on OK (1) and Cancel (2). Escape and the window's close
// button give Cancel; OK and Cancel sit in a button box below the controls.
#pragma once
#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/dialog_template.h"

class QBoxLayout;
class QDialogButtonBox;
class QMenuBar;
class QPushButton;

namespace mt::ui {

// Command ids of OK and Cancel.
inline constexpr int kDlgIdOk = 1;
inline constexpr int kDlgIdCancel = 2;

enum class DlgMsg { Init, Size, Command, Activate };
struct DlgEvent {
    DlgMsg msg = DlgMsg::Init;
    int id = 0;  // Command: the control or menu command
};

class DialogSurface;
// A dialog procedure: its answer for the event, or -1 when the event is not its
// business (then the common or page procedure answers).
using DlgProc = std::function<int(DialogSurface& d, const DlgEvent& e)>;

// The client area of a built dialog or property page: the template's controls.
class DialogSurface : public QWidget {
    Q_OBJECT
  public:
    DialogSurface(const DialogBuilder& builder, DlgProc proc, bool page, QWidget* parent);

    DialogBuilder& builder() { return builder_; }
    bool IsPage() const { return page_; }
    // The first control with the id (nullptr: none), and every control in order.
    QWidget* Item(int id) const;
    const std::vector<QWidget*>& Items() const { return items_; }
    const DialogBaseUnits& BaseUnits() const { return units_; }
    // The layout of the row (or the form row's label cell) holding the control,
    // for a dialog that adds a widget of its own beside it.
    QBoxLayout* RowLayout(int id) const;
    // Text of an edit, static, button or combo box. Multi-line edits hold CR LF
    // line ends in both directions.
    std::u16string Text(int id) const;
    void SetText(int id, const std::u16string& text);
    bool Checked(int id) const;
    void SetChecked(int id, bool on);
    void Enable(int id, bool on);

    // Runs the event through the dialog procedure, then (if it answers -1) the
    // common or page procedure.
    int Dispatch(const DlgEvent& e);
    void Command(int id) { Dispatch({DlgMsg::Command, id}); }
    // Ends the dialog with a result (a page: the sheet it belongs to).
    void End(int result);
    // Set by the window that shows the surface: how End ends it.
    std::function<void(int)> on_end;
    // The common procedure's initial sizing, done by the window around the surface.
    std::function<void()> on_size_window;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void Create();
    void LayOut();
    void NameUnlabelled();
    DialogBuilder builder_;
    DlgProc proc_;
    bool page_;
    bool initialised_ = false;
    DialogBaseUnits units_;
    std::vector<QWidget*> items_;
    std::vector<int> ids_;
    std::vector<QBoxLayout*> row_of_;
};

// The common procedure of every built modal dialog, and the variant for pages.
int DlgCommonProc(DialogSurface& d, const DlgEvent& e);
int DlgPageProc(DialogSurface& d, const DlgEvent& e);

// A built modal dialog: the dialog's own menu (if any) above its controls, the
// controls, OK and Cancel below.
class BuiltDialog : public QDialog {
    Q_OBJECT
  public:
    BuiltDialog(const DialogBuilder& builder, DlgProc proc, QWidget* owner);
    DialogSurface* surface() const { return surface_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QMenuBar* menuBar() const { return menu_bar_; }
    // Escape and the close button: Cancel through the dialog procedure.
    void reject() override;
    // Sizes the window (at least 320 x 200, more when the controls need it) and
    // centres it on its owner or the screen.
    void SizeAndCentre();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    DialogSurface* surface_;
    QDialogButtonBox* buttons_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QMenuBar* menu_bar_ = nullptr;
    bool sized_ = false;
};

// Runs the dialog modally (a nested event loop: the station keeps receiving) and
// returns its result: 1 for OK, 0 for Cancel, or what the procedure ended it with.
int DlgRunModal(DialogBuilder* b, QWidget* owner, DlgProc proc);
// Opens the dialog modal to its owner without waiting; `finished` gets the result
// and the dialog deletes itself afterwards.
BuiltDialog* DlgOpen(const DialogBuilder& b, QWidget* owner, DlgProc proc, std::function<void(int)> finished);
// A property page built from a template (style kDlgPage), for a sheet.
DialogSurface* DlgCreatePage(const DialogBuilder& b, DlgProc proc, QWidget* parent);

// The font the template names at its point size grown by the UiScale; the
// desktop's sans-serif font stands in for a face that is not installed.
QFont DialogFont(const DialogTemplate& t);
// The margin around a dialog's controls and the space between them, pixels at the UiScale.
int DialogMargin();
int DialogSpacing();
QString ToQString(const std::u16string& s);
// A caption, label or title of a dialog in the operator's language (the words of
// the item lists, translated in the "Dialog" context).
QString DialogText(const std::u16string& s);
std::u16string FromQString(const QString& s);
std::u16string FromUtf8(const std::string& s);

}  // namespace mt::ui
