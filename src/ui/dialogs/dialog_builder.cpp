// Qt controls from the dialog template, and the common dialog behaviour.
#include "ui/dialogs/dialog_builder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "ui/window_fit.h"

namespace mt::ui {

// Builds Qt controls from a dialog template and runs the dialog around them. DialogSurface makes
// one widget per template item and arranges them in a grid; items_, ids_ and row_of_ share the
// template's item index. Control signals call Command with the item's id, and Dispatch offers an
// event to the dialog's own procedure first, then to the common or page procedure if the answer is
// -1. Events before Init are dropped. BuiltDialog adds menu, OK and Cancel and sends Init at its
// first show, whereas DlgCreatePage sends it to a bare surface at once.
QString ToQString(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// The length is passed along, so a NUL inside the text does not end it.
std::u16string FromQString(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

std::u16string FromUtf8(const std::string& s) { return FromQString(QString::fromStdString(s)); }

// The text itself is the lookup key in the "Dialog" context. A text without a translation comes
// back unchanged, so numbers and names can pass through here too.
QString DialogText(const std::u16string& s) {
    if (s.empty()) return {};
    return QCoreApplication::translate("Dialog", ToQString(s).toUtf8().constData());
}

// A face that is not installed leaves the application's own family in place; a point size of 0
// likewise keeps the application's size.
QFont DialogFont(const DialogTemplate& t) {
    QFont f = QApplication::font();
    const QString face = ToQString(t.font_face);
    if (!face.isEmpty() && QFontDatabase::hasFamily(face)) f.setFamily(face);
    // The template's size is the hand-held one: it grows with the window's UiScale.
    if (t.point_size > 0) f.setPointSizeF(t.point_size * UiScale() / 100.0);
    return f;
}

int DialogMargin() { return UiScaled(9); }
int DialogSpacing() { return UiScaled(6); }

namespace {

// Templates and procedures use CR LF in multi-line text, while the Qt edit works with single line
// feeds. EditFromQt is the way back.
QString EditToQt(const std::u16string& s) {
    QString q = ToQString(s);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// Expects bare line feeds, as toPlainText gives them; a CR LF passed in would come out as CR CR
// LF.
std::u16string EditFromQt(const QString& s) {
    QString q = s;
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(q);
}

// Right alignment wins if both flags are set, and neither means left.
Qt::Alignment StaticAlignment(uint32_t style) {
    if (style & kItemAlignRight) return Qt::AlignRight | Qt::AlignVCenter;
    if (style & kItemAlignCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// The order matters: the font is set before it is measured, and the units have to be known before
// Create, which ends by laying out the controls.
DialogSurface::DialogSurface(const DialogBuilder& builder, DlgProc proc, bool page, QWidget* parent)
    : QWidget(parent), builder_(builder), proc_(std::move(proc)), page_(page) {
    setFont(DialogFont(builder_.tmpl));
    QFontMetrics fm(font());
    // Template positions are in units of the font actually in use, taken from the width of 52
    // letters and the line height, so the layout grows with the font.
    units_ = DialogBaseUnitsFrom(
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")), fm.height());
    Create();
}

// Controls are created in template order, which also gives Qt's default Tab order.
void DialogSurface::Create() {
    QButtonGroup* radios = nullptr;
    for (size_t i = 0; i < builder_.tmpl.items.size(); ++i) {
        const DialogItem& it = builder_.tmpl.items[i];
        // Captions are the dialog's own words (translated); an edit's text is a value.
        const QString text = it.cls == DlgClass::Edit ? ToQString(it.text) : DialogText(it.text);
        const int id = it.id;
        QWidget* w = nullptr;
        switch (it.cls) {
        case DlgClass::Button:
            if (it.style & kItemRadio) {
                auto* r = new QRadioButton(text, this);
                // A radio button joins the current group unless it carries kItemGroupStart.
                // Buttons A (start), B, C (start), D form the groups A-B and C-D; other controls
                // in between do not end a group.
                if (!radios || (it.style & kItemGroupStart)) radios = new QButtonGroup(this);
                radios->addButton(r);
                // clicked follows a user's click but not setChecked, so a procedure can call
                // SetChecked without getting a command back.
                connect(r, &QRadioButton::clicked, this, [this, id] { Command(id); });
                w = r;
            } else if (it.style & kItemCheckBox) {
                auto* c = new QCheckBox(text, this);
                connect(c, &QCheckBox::clicked, this, [this, id] { Command(id); });
                w = c;
            } else {
                auto* b = new QPushButton(text, this);
                // Qt makes push buttons in a dialog auto-default. Turning that off keeps Enter on
                // the OK button even when another of these buttons has the focus.
                b->setAutoDefault(false);
                // A push-like button flips its state before clicked is sent, so the procedure
                // already reads the new state through Checked.
                b->setCheckable((it.style & kItemPushLike) != 0);
                connect(b, &QPushButton::clicked, this, [this, id] { Command(id); });
                w = b;
            }
            break;
        case DlgClass::Edit:
            if (it.style & kItemMultiLine) {
                auto* e = new QPlainTextEdit(this);
                e->setPlainText(EditToQt(it.text));
                e->setReadOnly((it.style & kItemReadOnly) != 0);
                // Tab leaves the edit, except where kItemWantReturn is set; there it is typed into
                // the text.
                e->setTabChangesFocus((it.style & kItemWantReturn) == 0);
                e->setVerticalScrollBarPolicy((it.style & kItemVScroll) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
                e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                w = e;
            } else {
                auto* e = new QLineEdit(text, this);
                e->setReadOnly((it.style & kItemReadOnly) != 0);
                // A limit of 0 means none was given and leaves Qt's own maximum.
                if (it.max_chars > 0) e->setMaxLength(it.max_chars);
                if (it.style & kItemDigitsOnly) {
                    // Both patterns accept an empty text, and the decimal one also "7.", ".5" and
                    // a lone point, so a procedure has to expect these. The validator checks
                    // typing, not text set by SetText.
                    const QString pattern = (it.style & kItemDecimal) ? "[0-9]*\\.?[0-9]*" : "[0-9]*";
                    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
                }
                if (it.style & kItemAlignRight) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                e->setFrame(true);
                w = e;
            }
            break;
        case DlgClass::Static: {
            auto* l = new QLabel(text, this);
            l->setAlignment(StaticAlignment(it.style));
            w = l;
            break;
        }
        case DlgClass::ListBox: {
            auto* l = new QListWidget(this);
            // Unlike clicked and activated, this signal also comes when code changes the current
            // row, so a procedure can receive a command from its own change.
            connect(l, &QListWidget::currentRowChanged, this, [this, id] { Command(id); });
            w = l;
            break;
        }
        case DlgClass::ScrollBar:
            // The template has no direction flag here; the longer side decides, and a square bar
            // is horizontal.
            w = new QScrollBar(it.rect.width >= it.rect.height ? Qt::Horizontal : Qt::Vertical, this);
            break;
        case DlgClass::ComboBox: {
            auto* c = new QComboBox(this);
            c->setEditable((it.style & kItemDropList) == 0);
            connect(c, &QComboBox::activated, this, [this, id] { Command(id); });
            w = c;
            break;
        }
        case DlgClass::Progress: w = new QProgressBar(this); break;
        }
        if (it.style & kItemDisabled) w->setEnabled(false);
        // Edits and buttons take the focus even without kItemTabStop. Other controls need the flag
        // or keep their Qt default.
        w->setFocusPolicy((it.style & kItemTabStop) || it.cls == DlgClass::Edit || it.cls == DlgClass::Button
                              ? Qt::StrongFocus
                              : w->focusPolicy());
        // Both lists grow together, one entry per template item; Item, Text and LayOut rely on
        // equal indexes.
        items_.push_back(w);
        ids_.push_back(id);
    }
    // Layout has to wait until all widgets exist, because rows and label buddies refer to them by
    // index.
    LayOut();
}

namespace {

// A push-like button counts as a push button here, since it is built as a QPushButton.
bool IsPushButton(const DialogItem& it) {
    return it.cls == DlgClass::Button && !(it.style & (kItemRadio | kItemCheckBox));
}

// Edits, lists and progress bars fill their row; other controls when asked.
bool Stretches(const DialogBuilder& b, const DialogItem& it) {
    if (it.style & kItemStretch) return true;
    if (InStretchRange(b, it.id)) return true;
    return it.cls == DlgClass::Edit || it.cls == DlgClass::ListBox || it.cls == DlgClass::Progress;
}

// A keypad-like row: two or more push buttons of one template width share the row evenly.
bool EvenButtons(const DialogTemplate& t, const DialogRow& row) {
    // A single button keeps its natural width and is not stretched across the row.
    if (row.items.size() < 2) return false;
    for (size_t i : row.items)
        if (!IsPushButton(t.items[i]) || t.items[i].rect.width != t.items[row.items[0]].rect.width) return false;
    return true;
}

}  // namespace

// Arranges the template's rows in a grid of two columns: form labels in the first, their controls
// in the second, and other rows across both. Spare width goes to the second column. Template
// positions decide rows, gaps and indents, not exact pixels.
void DialogSurface::LayOut() {
    const DialogTemplate& t = builder_.tmpl;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(DialogSpacing());
    grid->setVerticalSpacing(DialogSpacing() * 2 / 3);
    grid->setColumnStretch(1, 1);
    row_of_.assign(items_.size(), nullptr);
    int left = INT_MAX;
    for (const DialogItem& it : t.items) left = std::min(left, it.rect.x);
    // INT_MIN marks that no row has been placed yet, so space above the first row is not kept as a
    // gap. A kept gap takes a grid row of its own: a bottom of 42 and a next top of 50 give a
    // spacer of 8 units.
    int r = 0, prev_bottom = INT_MIN;
    for (const DialogRow& row : DialogRows(t)) {
        // A gap the template leaves between two rows (an empty line of text) stays.
        if (prev_bottom != INT_MIN && row.top - prev_bottom >= 4)
            grid->addItem(new QSpacerItem(0, DluToPixelsY(row.top - prev_bottom, units_)), r++, 0, 1, 2);
        const DialogItem& first = t.items[row.items[0]];
        // Indents count from the leftmost item: with that one at x = 5, a row starting at 15 is
        // indented by 10 units.
        const int indent = DluToPixelsX(first.rect.x - left, units_);
        // A label with controls after it is a form row: the label in the first
        // column, so that the controls of such rows line up.
        const bool form =
            row.items.size() >= 2 && first.cls == DlgClass::Static && t.items[row.items[1]].cls != DlgClass::Static;
        auto* line = new QHBoxLayout;
        line->setSpacing(DialogSpacing());
        size_t from = 0;
        if (form) {
            // The label names its control (its access key and its accessible name).
            if (auto* label = qobject_cast<QLabel*>(items_[row.items[0]])) label->setBuddy(items_[row.items[1]]);
            // The label gets a layout of its own so that the indent moves the label alone; the
            // controls of all form rows still start at the same edge.
            auto* cell = new QHBoxLayout;
            cell->setContentsMargins(indent, 0, 0, 0);
            cell->addWidget(items_[row.items[0]]);
            row_of_[row.items[0]] = cell;
            grid->addLayout(cell, r, 0);
            grid->addLayout(line, r, 1);
            from = 1;
        } else {
            line->setContentsMargins(indent, 0, 0, 0);
            grid->addLayout(line, r, 0, 1, 2);
        }
        const bool even = EvenButtons(t, row);
        bool filled = false, tall = false;
        int bottom = row.bottom;
        for (size_t k = from; k < row.items.size(); ++k) {
            const size_t i = row.items[k];
            const DialogItem& it = t.items[i];
            QWidget* w = items_[i];
            const bool stretch = even || Stretches(builder_, it);
            // The stretch before the control pushes it to the right edge. It counts as filling the
            // row, because another stretch behind the control would leave it in the middle.
            if (it.style & kItemKeepRight) {
                line->addStretch(1);
                filled = true;
            }
            if (stretch) {
                w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy());
                filled = true;
            }
            line->addWidget(w, stretch ? 1 : 0);
            row_of_[i] = line;
            // The next gap is measured from the lowest edge in this row, not from a short control
            // beside a tall list.
            bottom = std::max(bottom, it.rect.y + it.rect.height);
        }
        // If nothing takes up the spare width, a stretch at the end does, keeping the controls
        // together at the left.
        if (!filled) line->addStretch(1);
        // This pass covers the whole row, including a form label that the loop above skipped.
        for (size_t i : row.items) {
            const DialogItem& it = t.items[i];
            QWidget* w = items_[i];
            // The template's width is the least a control gets; its text may ask for more.
            if (it.rect.width > 0) w->setMinimumWidth(DluToPixelsX(it.rect.width, units_));
            const bool grows = it.cls == DlgClass::ListBox || (it.cls == DlgClass::Edit && (it.style & kItemMultiLine));
            // Growing controls and push buttons get the template's height, but at least what Qt
            // needs to show them. The others keep Qt's own height.
            if (grows || IsPushButton(it))
                w->setMinimumHeight(std::max(DluToPixelsY(it.rect.height, units_), w->sizeHint().height()));
            if (grows) {
                w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
                tall = true;
            }
        }
        // Rows with a list or a multi-line edit share the dialog's spare height equally.
        if (tall) grid->setRowStretch(r, 1);
        prev_bottom = bottom;
        ++r;
    }
    // Has to follow the loop above, which sets the buddies that this call looks for.
    NameUnlabelled();
    // Without a growing row the controls stay at the top.
    bool any_tall = false;
    for (int i = 0; i < r; ++i) any_tall |= grid->rowStretch(i) > 0;
    // Row r is the empty one after the last, so it soaks up the spare height.
    if (!any_tall) grid->setRowStretch(r, 1);
}

void DialogSurface::NameUnlabelled() {
    // A control without a text of its own and without a label beside it is named
    // by the label before it in the template ("Macro text" for the macro's text).
    QString last;
    // The last label seen stays in force, so one label can name several controls that follow it.
    for (size_t i = 0; i < items_.size(); ++i) {
        const DialogItem& it = builder_.tmpl.items[i];
        if (it.cls == DlgClass::Static) {
            if (!it.text.empty()) last = DialogText(it.text);
            continue;
        }
        if (it.cls == DlgClass::Button && !it.text.empty()) continue;
        bool labelled = false;
        for (QLabel* l : findChildren<QLabel*>()) labelled |= l->buddy() == items_[i];
        if (labelled || !items_[i]->accessibleName().isEmpty() || last.isEmpty()) continue;
        QString name = last;
        // The access-key mark and closing colons are not part of a spoken name: "&Name:" becomes
        // "Name".
        name.remove(QLatin1Char('&'));
        while (name.endsWith(QLatin1Char(':'))) name.chop(1);
        items_[i]->setAccessibleName(name.trimmed());
    }
}

// For a form label this is the label's own cell, not the line that holds its controls. An unknown
// id gives null.
QBoxLayout* DialogSurface::RowLayout(int id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return row_of_[i];
    return nullptr;
}

// The first item wins if an id occurs twice, and an unknown id gives null. The accessors below
// pass that null through qobject_cast, so they return an empty result or do nothing.
QWidget* DialogSurface::Item(int id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return items_[i];
    return nullptr;
}

// Multi-line text comes back with CR LF. Labels and buttons return what they display, which is the
// translated caption and may differ from the template's text.
std::u16string DialogSurface::Text(int id) const {
    QWidget* w = Item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return EditFromQt(e->toPlainText());
    if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
    if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->currentText());
    return {};
}

// Follows the same split as Create: captions of labels and buttons are translated, while the
// contents of edits and combo boxes are values and stay as given.
void DialogSurface::SetText(int id, const std::u16string& text) {
    QWidget* w = Item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(ToQString(text));
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(EditToQt(text));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(DialogText(text));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(DialogText(text));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box that is not editable selects the matching entry and keeps its current one if
        // there is no match.
        c->setCurrentText(ToQString(text));
    }
}

bool DialogSurface::Checked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(Item(id));
    return b && b->isChecked();
}

void DialogSurface::SetChecked(int id, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(Item(id))) b->setChecked(on);
}

// Acts on every item with this id, unlike Item, which stops at the first.
void DialogSurface::Enable(int id, bool on) {
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) items_[i]->setEnabled(on);
}

int DialogSurface::Dispatch(const DlgEvent& e) {
    // Set before the procedure runs, so events that its own Init work sets off, such as a resize,
    // already reach it.
    if (e.msg == DlgMsg::Init) initialised_ = true;
    if (!initialised_) return -1;  // nothing is attached before initialisation
    const int r = proc_ ? proc_(*this, e) : -1;
    // Any answer but -1, including 0, counts as handled and keeps the event from the default
    // procedure.
    if (r != -1) return r;
    return page_ ? DlgPageProc(*this, e) : DlgCommonProc(*this, e);
}

void DialogSurface::End(int result) {
    if (on_end) on_end(result);
}

void DialogSurface::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Dispatch({DlgMsg::Size, 0});
}

// The defaults of a stand-alone dialog. OK ends it with 1 and Cancel with 0, and a procedure that
// answers one of these commands itself, for instance to refuse bad input, keeps the dialog open
// unless it calls End.
int DlgCommonProc(DialogSurface& d, const DlgEvent& e) {
    switch (e.msg) {
    case DlgMsg::Init:
        // Sizing happens here, so a procedure that handles Init but still wants the standard size
        // and place has to return -1.
        if (d.on_size_window) d.on_size_window();
        return 1;
    case DlgMsg::Size: return 0;  // the layout follows the size
    case DlgMsg::Activate: return 0;
    case DlgMsg::Command:
        if (e.id == kDlgIdOk) {
            d.End(1);
            return 1;
        }
        if (e.id == kDlgIdCancel) {
            d.End(0);
            return 1;
        }
        return -1;
    }
    return -1;
}

// A page does not size a window or end anything; OK and Cancel come back as -1 like other
// commands.
int DlgPageProc(DialogSurface&, const DlgEvent& e) {
    switch (e.msg) {
    case DlgMsg::Init: return 1;
    case DlgMsg::Size: return 0;      // the layout follows the size
    case DlgMsg::Activate: return 0;  // the sheet's tabs fit the page themselves
    case DlgMsg::Command: return -1;
    }
    return -1;
}

// Stacks the optional menu, the surface and the button row. No event is sent to the procedure
// here; that starts with Init at the first show.
BuiltDialog::BuiltDialog(const DialogBuilder& builder, DlgProc proc, QWidget* owner) : QDialog(owner) {
    setWindowTitle(DialogText(builder.tmpl.title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DialogMargin(), DialogMargin(), DialogMargin(), DialogMargin());
    layout->setSpacing(DialogSpacing());
    if (!builder.menu.empty()) {
        menu_bar_ = new QMenuBar(this);
        for (const DialogMenuItem& m : builder.menu) {
            QAction* a = menu_bar_->addAction(DialogText(m.text));
            a->setData(m.command);
            const int command = m.command;
            // surface_ is not created yet at this point; the lambda reads it when the menu item is
            // chosen.
            connect(a, &QAction::triggered, this, [this, command] { surface_->Command(command); });
        }
        layout->setMenuBar(menu_bar_);
    }
    surface_ = new DialogSurface(builder, std::move(proc), false, this);
    // The surface works on its own copy of the builder, so the window has to be set in that copy.
    surface_->builder().window = this;
    layout->addWidget(surface_, 1);
    // OK and Cancel in the order and place the desktop's style gives them.
    buttons_ = new QDialogButtonBox(this);
    ok_ = buttons_->addButton(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { surface_->Command(kDlgIdOk); });
    // A template with a Cancel button of its own ("Close") needs no second one.
    if (qobject_cast<QPushButton*>(surface_->Item(kDlgIdCancel))) {
        // Create has already connected this button to its command; connecting it again would send
        // Cancel twice.
        cancel_ = qobject_cast<QPushButton*>(surface_->Item(kDlgIdCancel));
    } else {
        cancel_ = buttons_->addButton(QDialogButtonBox::Cancel);
        connect(cancel_, &QPushButton::clicked, this, [this] { surface_->Command(kDlgIdCancel); });
    }
    layout->addWidget(buttons_);
    // done closes the dialog and passes the result to exec or to the finished signal.
    surface_->on_end = [this](int result) { done(result); };
    surface_->on_size_window = [this] { SizeAndCentre(); };
    setFont(surface_->font());
    ok_->setFont(surface_->font());
}

// Escape and the window's close button arrive here. Sending them as Cancel lets the procedure
// answer first, and the dialog closes when End is called.
void BuiltDialog::reject() { surface_->Command(kDlgIdCancel); }

// Takes the size the contents ask for, but at least kDialogWidth by kDialogHeight, then centres
// over the owner's window, or on the screen if the owner is missing or hidden.
void BuiltDialog::SizeAndCentre() {
    QSize want = sizeHint().expandedTo(minimumSizeHint());
    want = want.expandedTo(QSize(kDialogWidth, kDialogHeight));
    resize(want);
    QRect area;
    if (parentWidget() && parentWidget()->isVisible()) {
        area = parentWidget()->window()->frameGeometry();
    } else if (QScreen* s = screen()) {
        area = s->availableGeometry();
    }
    // With a centre of (500, 400) and a size of 300 x 200 the corner goes to (350, 300).
    if (area.isValid()) move(area.center() - QPoint(want.width() / 2, want.height() / 2));
}

// Init is sent once, before the window appears, so the controls are filled and the size is set
// when the user first sees it. Later shows keep the state.
void BuiltDialog::showEvent(QShowEvent* e) {
    if (!sized_) {
        sized_ = true;
        surface_->Dispatch({DlgMsg::Init, 0});
    }
    QDialog::showEvent(e);
}

// Blocks until the dialog ends and returns its result. b->window points to a local dialog, so it
// is valid during exec and cleared before that dialog is destroyed.
int DlgRunModal(DialogBuilder* b, QWidget* owner, DlgProc proc) {
    BuiltDialog dlg(*b, std::move(proc), owner);
    b->window = &dlg;
    const int result = dlg.exec();
    b->window = nullptr;
    return result;
}

// Returns with the dialog still open. It deletes itself on closing, so the returned pointer must
// not be used after that; finished may be empty.
BuiltDialog* DlgOpen(const DialogBuilder& b, QWidget* owner, DlgProc proc, std::function<void(int)> finished) {
    auto* dlg = new BuiltDialog(b, std::move(proc), owner);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dlg, &QDialog::finished, dlg, [finished = std::move(finished)](int r) {
        if (finished) finished(r);
    });
    dlg->open();
    return dlg;
}

// Init runs before the caller receives the page, so the procedure cannot count on anything the
// caller sets on it afterwards.
DialogSurface* DlgCreatePage(const DialogBuilder& b, DlgProc proc, QWidget* parent) {
    auto* page = new DialogSurface(b, std::move(proc), true, parent);
    page->Dispatch({DlgMsg::Init, 0});
    return page;
}

}  // namespace mt::ui
