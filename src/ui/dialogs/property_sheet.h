// A property sheet: a caption, one tab per page built from a template, OK (and
// Cancel where the sheet has something to undo). Opens at 320 x 200 pixels or
// what its pages need, centred on its owner; a page hears when it becomes active.
#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "ui/dialogs/dialog_builder.h"

class QTabWidget;
class QPushButton;

namespace mt::ui {

class PropertySheet : public QDialog {
    Q_OBJECT
  public:
    PropertySheet(const QString& caption, bool with_cancel, QWidget* owner);
    // Adds a page; the page's title is its template's title.
    DialogSurface* AddPage(const DialogBuilder& b, DlgProc proc);
    QTabWidget* tabs() const { return tabs_; }
    DialogSurface* page(int i) const { return pages_.at(static_cast<size_t>(i)); }
    // Shows page i without validating the page being left (a refused OK shows the
    // page that refused).
    void ShowPage(int i);
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Runs at OK; false keeps the sheet open (a value was refused).
    std::function<bool()> on_ok;
    // Runs when another page is chosen, before it becomes active; false keeps the
    // current page (a value on it was refused).
    std::function<bool(int from, int to)> on_leave;
    // Runs at Cancel, Escape and the close button.
    std::function<void()> on_cancel;
    void reject() override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_ = nullptr;
    std::vector<DialogSurface*> pages_;
    bool sized_ = false;
    int current_ = 0;
};

// Opens a sheet modal to its owner without waiting; `finished` gets the result
// (1 OK, 0 Cancel) and the sheet deletes itself afterwards.
void OpenSheet(PropertySheet* sheet, std::function<void(int)> finished);

}  // namespace mt::ui
