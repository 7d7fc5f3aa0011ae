/*
 * Keeps a list of pages beside a tab widget, both in the same order, so one index serves for both.
 * current_ remembers the last accepted page, because the tab widget has already switched when its
 * signal arrives; that is what lets a refused change be put back. OK, Cancel and a page that ends
 * itself all finish through done(), whose result reaches the callback given to OpenSheet().
 */
#include "ui/dialogs/property_sheet.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mt::ui {

PropertySheet::PropertySheet(const QString& caption, bool with_cancel, QWidget* owner) : QDialog(owner) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DialogMargin(), DialogMargin(), DialogMargin(), DialogMargin());
    layout->setSpacing(DialogSpacing());
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    // OK and Cancel in the order and place the desktop's style gives them.
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    if (with_cancel) cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // Without an on_ok callback OK closes the sheet directly.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (!on_ok || on_ok()) done(1);
    });
    if (cancel_) connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // The first page added raises this signal with index 0, which equals current_ and is ignored;
    // its activation waits for showEvent(). If on_leave refuses a change from 0 to 2, current_ is
    // still 0 and the tab goes back there, with signals blocked so that this handler is not
    // entered again.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == current_ || i < 0 || i >= static_cast<int>(pages_.size())) return;
        if (on_leave && !on_leave(current_, i)) {
            QSignalBlocker block(tabs_);
            tabs_->setCurrentIndex(current_);
            return;
        }
        current_ = i;
        pages_[static_cast<size_t>(i)]->Dispatch({DlgMsg::Activate, 0});
    });
}

DialogSurface* PropertySheet::AddPage(const DialogBuilder& b, DlgProc proc) {
    DialogSurface* page = DlgCreatePage(b, std::move(proc), nullptr);
    // The page's controls keep a margin from the tab's frame.
    if (QLayout* l = page->layout())
        l->setContentsMargins(DialogMargin(), DialogMargin(), DialogMargin(), DialogMargin());
    page->builder().window = nullptr;
    page->on_end = [this](int result) { done(result); };
    // Stored before addTab(), which can emit currentChanged at once.
    pages_.push_back(page);
    tabs_->addTab(page, DialogText(b.tmpl.title));
    return page;
}

// With signals blocked, neither on_leave nor the page's activation runs. The index is read back
// from the tabs, so an i out of range leaves current_ on the page really shown.
void PropertySheet::ShowPage(int i) {
    QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(i);
    current_ = tabs_->currentIndex();
}

void PropertySheet::reject() {
    if (on_cancel) on_cancel();
    done(0);
}

// Size and place are set at the first show only, so a later show keeps what the user made of them.
// A 320 x 200 sheet over an owner centred at (500, 400) goes to (340, 300).
void PropertySheet::showEvent(QShowEvent* e) {
    if (!sized_) {
        sized_ = true;
        QSize want = sizeHint().expandedTo(minimumSizeHint()).expandedTo(QSize(kDialogWidth, kDialogHeight));
        resize(want);
        QRect area;
        if (parentWidget() && parentWidget()->isVisible())
            area = parentWidget()->window()->frameGeometry();
        else if (QScreen* s = screen())
            area = s->availableGeometry();
        if (area.isValid()) move(area.center() - QPoint(want.width() / 2, want.height() / 2));
        if (!pages_.empty()) pages_[static_cast<size_t>(tabs_->currentIndex())]->Dispatch({DlgMsg::Activate, 0});
    }
    QDialog::showEvent(e);
}

void OpenSheet(PropertySheet* sheet, std::function<void(int)> finished) {
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(sheet, &QDialog::finished, sheet, [finished = std::move(finished)](int r) {
        if (finished) finished(r);
    });
    sheet->open();
}

}  // namespace mt::ui
