/*
 * Draws the tool button's pictures and turns a menu model into Qt menus. Render clears the bar,
 * builds one QMenu for each model menu through the recursive Fill, then updates the button's
 * command, icon and tip. Clicks on items and on the button end in the same callback, with the
 * command number as the only argument. FindAction searches what the last Render left in the bar,
 * so its result must not be kept across another Render.
 */
#include "ui/menu_bar.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace mt::ui {

namespace {

// One 16 x 16 picture at (x0, 0) of the strip.
void DrawImage(QPainter& p, int image, int x0) {
    // The translation, pen and brush set below are undone by the restore at the end, so each
    // picture starts from a clean painter and its own x0.
    p.save();
    p.translate(x0, 0);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case 0: {  // stop: a dark red square with a light rim
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(QColor(200, 30, 30));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
        break;
    }
    case 1: {  // send: a green arrow pointing right
        QPainterPath arrow;
        arrow.moveTo(1.5, 5.5);
        arrow.lineTo(8.5, 5.5);
        arrow.lineTo(8.5, 1.5);
        arrow.lineTo(14.5, 8);
        arrow.lineTo(8.5, 14.5);
        arrow.lineTo(8.5, 10.5);
        arrow.lineTo(1.5, 10.5);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(0, 90, 0), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawPath(arrow);
        break;
    }
    default: {  // kill: a red cross on a dark disc
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 0, 0));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(QColor(255, 70, 70), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.8, 4.8), QPointF(11.2, 11.2));
        p.drawLine(QPointF(11.2, 4.8), QPointF(4.8, 11.2));
        break;
    }
    }
    p.restore();
}

// Qt's menus take the same '&' access keys and show the part after '\t' right-aligned.
// The station's menu texts in the operator's language ("Menu" context).
QString ItemText(const std::string& text) { return QCoreApplication::translate("Menu", text.c_str()); }

}  // namespace

// Size in device pixels, drawing in 16-unit cells: at dpr 2 the pixmap is 96 x 32, yet DrawImage
// still works in 48 x 16. This needs the ratio set before the painter is opened.
QPixmap ToolButtonStrip(qreal dpr) {
    QPixmap strip(QSize(48, 16) * dpr);
    strip.setDevicePixelRatio(dpr);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < 3; ++i) DrawImage(p, i, i * 16);
    return strip;
}

QIcon ToolButtonIcon(int image) {
    QIcon icon;
    for (qreal dpr : {1.0, 2.0}) {
        QPixmap strip = ToolButtonStrip(dpr);
        // copy() counts device pixels, so the offset is scaled too: image 1 at dpr 2 is the 32 x
        // 32 square starting at x = 32.
        QPixmap one = strip.copy(QRect(QPoint(int(image * 16 * dpr), 0), QSize(16, 16) * dpr));
        one.setDevicePixelRatio(dpr);
        icon.addPixmap(one);
    }
    return icon;
}

// The bar is the QObject parent, so the renderer is deleted with it.
MenuBarRenderer::MenuBarRenderer(QMenuBar* bar, QToolButton* button, std::function<void(int)> command)
    : QObject(bar), bar_(bar), button_(button), command_(std::move(command)) {
    button_->setObjectName("ToolButton");
    button_->setAutoRaise(true);
    button_->setIconSize(QSize(16, 16));
    connect(button_, &QToolButton::clicked, this, [this] {
        // Read at click time: Render can change what the button sends without a new connection.
        // Command 0 sends nothing.
        if (command_ && button_command_) command_(button_command_);
    });
}

// Neighbouring radio items share one action group; a separator, a submenu or a plain command ends
// it. Radio A, radio B, separator, radio C thus gives two groups, {A, B} and {C}. The groups
// belong to the menu and go with it.
void MenuBarRenderer::Fill(QMenu* menu, const std::vector<MenuItem>& items) {
    QActionGroup* group = nullptr;
    for (const MenuItem& m : items) {
        switch (m.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            group = nullptr;
            break;
        case MenuItem::Kind::Submenu: {
            QMenu* sub = menu->addMenu(ItemText(m.text));
            // A submenu that can't be selected is greyed out but still filled, so FindAction
            // reaches its items.
            sub->menuAction()->setEnabled(m.Selectable());
            Fill(sub, m.items);
            group = nullptr;
            break;
        }
        case MenuItem::Kind::Command: {
            QAction* a = menu->addAction(ItemText(m.text));
            // FindAction compares this number.
            a->setData(m.command);
            a->setEnabled(m.Selectable());
            if (m.checked || m.radio) {
                a->setCheckable(true);
                a->setChecked(m.checked);
            }
            if (m.radio) {
                if (!group) {
                    group = new QActionGroup(menu);
                    // Drawn as radio marks; the command the item sends decides what is checked.
                    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                }
                group->addAction(a);
            } else {
                group = nullptr;
            }
            // Copied by value, because the action can be triggered long after the model passed to
            // Render is gone.
            const int cmd = m.command;
            connect(a, &QAction::triggered, this, [this, cmd] {
                if (command_) command_(cmd);
            });
            break;
        }
        }
    }
}

void MenuBarRenderer::Render(const MenuBarModel& model) {
    // The old menus go with their actions; a menu that is open right now is
    // deleted once its event is over.
    for (QAction* a : bar_->actions()) {
        // Everything in the bar is removed, including menus added by other code, which must be
        // added again after each Render. actions() returns a copy of the list, so removing entries
        // doesn't disturb the loop.
        QMenu* m = a->menu();
        bar_->removeAction(a);
        if (m) m->deleteLater();
    }
    for (const Menu& menu : model.menus) {
        QMenu* m = new QMenu(ItemText(menu.title), bar_);
        Fill(m, menu.items);
        bar_->addMenu(m);
    }
    button_command_ = model.button.command;
    // The icon is drawn again only when the image number changes. The member starts at -1, so a
    // first model with image 0 still gets its icon.
    if (button_image_ != model.button.image) {
        button_image_ = model.button.image;
        button_->setIcon(ToolButtonIcon(button_image_));
    }
    static const char* const kTips[] = {QT_TRANSLATE_NOOP("MenuBar", "TX stop"), QT_TRANSLATE_NOOP("MenuBar", "Send"),
                                        QT_TRANSLATE_NOOP("MenuBar", "TX kill")};
    if (button_image_ >= 0 && button_image_ < 3) {
        const QString tip = QCoreApplication::translate("MenuBar", kTips[button_image_]);
        button_->setToolTip(tip);
        button_->setAccessibleName(tip);
    }
}

// Searches depth first in menu order. An entry that opens a submenu is searched, never returned
// itself. The lambda is held in a std::function so that it can call itself.
QAction* MenuBarRenderer::FindAction(int command) const {
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* f = find(a->menu()->actions())) return f;
            } else if (!a->isSeparator() && a->data().toInt() == command) {
                return a;
            }
        }
        return nullptr;
    };
    return find(bar_->actions());
}

}  // namespace mt::ui
