/*
 * Shows one channel as a widget that is either a one-line title strip or a frame around its
 * receive and transmit panes. LayoutChannel chooses the form (0 strip, 1 receive pane, 2 both) and
 * records it in the channel, where painting and resizing read it back. Clicks and the strip's menu
 * become command numbers with the channel's index added, handed to the poster. The channel owns
 * handles to the widgets, not the widgets themselves. When the container's handle dies, it cuts
 * the widget and panes off from the channel before scheduling deletion, so the event handlers must
 * cope with a null channel.
 */
#include "ui/channel_container.h"

#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "engine/channel.h"
#include "station/station_layout.h"
#include "station_view/status_fields.h"
#include "ui/window_fit.h"

namespace mt::ui {

namespace {}  // namespace

QFont ChannelFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(UiScaled(11));  // the hand-held size at the window's UiScale
    f.setWeight(QFont::Normal);
    return f;
}

ChannelContainer::ChannelContainer(Channel* ch, CommandPoster post, QWidget* parent)
    : QWidget(parent), channel_(ch), post_(std::move(post)) {
    setObjectName(QString("Channel%1").arg(ch ? ch->Index : 0));
    setFont(ChannelFont());
    // Qt no longer clears the background with this set, so paintEvent must cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    rx_ = new PaneEdit(PaneEdit::Kind::Receive, ch, this);
    tx_ = new PaneEdit(PaneEdit::Kind::Transmit, ch, this);
    rx_->setFont(font());
    tx_->setFont(font());
    rx_->setGeometry(0, 0, 10, 10);
    tx_->setGeometry(0, 0, 10, 10);
}

// The widget can still receive events after this, until its deferred deletion; the handlers test
// channel_ for that reason.
void ChannelContainer::DetachChannel() {
    channel_ = nullptr;
    rx_->DetachChannel();
    tx_->DetachChannel();
}

bool ChannelContainer::event(QEvent* e) {
    // View > UI scale: the channel's text at the new size.
    if (e->type() == QEvent::ApplicationFontChange) setFont(ChannelFont());
    return QWidget::event(e);
}

void ChannelContainer::changeEvent(QEvent* e) {
    // A new font: the panes take it, the strip measures its characters again.
    if (e->type() == QEvent::FontChange) {
        // The cached widths belong to the old font. The panes are tested below because setFont in
        // the constructor can lead here before they are made.
        widths_.clear();
        if (rx_) rx_->setFont(font());
        if (tx_) tx_->setFont(font());
    }
    QWidget::changeEvent(e);
}

int ChannelContainer::LineHeight() const { return QFontMetrics(font()).height(); }

QRect ChannelContainer::LayoutChannel(int layout, QRect rect) {
    // Stored before setGeometry, since the resize event that may follow reads it. The rectangle
    // returned is the one really used, cut to one text line for layout 0.
    if (channel_) channel_->Layout = layout;
    if (layout == 0) {
        rect.setHeight(LineHeight());
        rx_->hide();
        tx_->hide();
    }
    setGeometry(rect);
    // The panes overlap the strip's sides by one pixel so that their side borders are hidden.
    const int w = rect.width() + 2, h = rect.height();
    if (layout == 1) {
        tx_->hide();
        // For a strip 300 wide the pane runs from -1 over 302 pixels, leaving one column outside
        // on each side; the extra row hides the bottom edge likewise.
        rx_->setGeometry(-1, 0, w, h + 1);
        rx_->show();
    } else if (layout == 2) {
        LayoutRect r, t;
        ChannelPaneRects(rect.width(), h, &r, &t);
        rx_->setGeometry(r.x, r.y, r.width, r.height);
        tx_->setGeometry(t.x, t.y, t.width, t.height);
        rx_->show();
        tx_->show();
    }
    // Needed besides the call in resizeEvent, because a change of layout that keeps the size
    // brings no resize event.
    if (layout == 0 && channel_) ChannelRepaintTitle(channel_);
    return rect;
}

// Measuring and drawing both go through this mapping, so widths agree with what is seen: a
// carriage return takes no room, a line feed is a blank and other control characters show as a
// middle dot.
QString ChannelContainer::Displayed(char16_t c) {
    if (c == u'\r') return {};
    if (c == u'\n') return QString(QChar(' '));
    if (c < 32) return QString(QChar(0x00B7));
    return QString(QChar(c));
}

// Widths are taken one character at a time, without kerning, and paintEvent places characters by
// the same sums. The cache holds only until the next font change.
int ChannelContainer::CharWidth(char16_t c) const {
    auto it = widths_.constFind(c);
    if (it != widths_.constEnd()) return *it;
    const int w = QFontMetrics(font()).horizontalAdvance(Displayed(c));
    widths_.insert(c, w);
    return w;
}

void ChannelContainer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (channel_ && channel_->Layout == 0) ChannelRepaintTitle(channel_);
}

void ChannelContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!channel_ || channel_->Layout != 0) return;
    const TitleLineView v = ChannelTitleView(channel_);
    // The channel's mode and frequency follow its number in the black box; the text
    // moves right by as much of the lead as it leaves room for (a right-aligned
    // tail keeps its end in view and slides under the box).
    std::u16string lead(1, u' ');
    lead += ChannelLineLead(channel_);
    lead.push_back(u' ');
    int lead_w = 0, text_w = 0;
    for (char16_t c : lead) lead_w += CharWidth(c);
    for (char16_t c : v.text) text_w += CharWidth(c);
    const int box = v.label_width + lead_w;
    const int base = QFontMetrics(font()).ascent();
    p.setFont(font());
    p.setPen(Qt::black);
    // The shift is the free room on the right, held between 0 and lead_w. With width 300, text_x
    // 40 and lead_w 50, a text 200 wide has 60 free and moves by 50 to 90; one 250 wide has 10
    // free and moves to 50; one 280 wide stays at 40.
    int x = v.text_x + std::clamp(width() - (v.text_x + text_w), 0, lead_w);
    for (char16_t c : v.text) {
        const int w = CharWidth(c);
        // Characters wholly under the box or past the right edge are skipped. One partly under the
        // box is drawn, and the box then covers that part.
        if (x + w > box && x < width()) p.drawText(x, base, Displayed(c));
        x += w;
    }
    // The label last, over whatever is there.
    p.fillRect(QRect(0, 0, box, height()), Qt::black);
    p.setPen(Qt::white);
    x = 0;
    for (char16_t c : v.label) {
        p.drawText(x, base, Displayed(c));
        x += CharWidth(c);
    }
    for (char16_t c : lead) {
        p.drawText(x, base, Displayed(c));
        x += CharWidth(c);
    }
}

// A plain left click activates the channel and Alt with it opens the menu; other buttons, or a
// detached channel, go to the base class.
void ChannelContainer::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !channel_) return QWidget::mousePressEvent(e);
    if (e->modifiers() & Qt::AltModifier)
        ShowStripMenu(e->pos());
    else if (post_)
        post_(kCmdActivateChannel + channel_->Index);
    e->accept();
}

// Qt delivers an ordinary press before the double click, so without Alt the channel's activation
// has already been posted when the menu opens.
void ChannelContainer::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !channel_) return QWidget::mouseDoubleClickEvent(e);
    ShowStripMenu(e->pos());
    e->accept();
}

void ChannelContainer::ShowStripMenu(const QPoint& pos) {
    if (!channel_) return;
    // Read before the menu runs its own event loop, during which the channel may be detached;
    // nothing after exec needs channel_.
    const int n = channel_->Index;
    QMenu menu(this);
    menu.setObjectName("StripMenu");
    menu.addAction("Activate")->setData(kCmdActivateChannel + n);
    menu.addAction("Close")->setData(kCmdCloseChannel + n);
    QAction* chosen = nullptr;
    connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* a) { chosen = a; });
    // The choice is taken from the signal or from exec's result. If both leave it null, the menu
    // was dismissed and nothing is posted.
    if (QAction* a = menu.exec(mapToGlobal(pos))) chosen = a;
    if (chosen && post_) post_(chosen->data().toInt());
}

// Detaching comes first because deleteLater leaves the widget alive until the event loop gets to
// it, by which time the channel may be gone.
ContainerHandle::~ContainerHandle() {
    if (!c_) return;
    c_->DetachChannel();
    c_->hide();
    c_->deleteLater();
}

int ContainerHandle::ClientWidth() const { return c_ ? c_->width() : 0; }

// Sums the same widths paintEvent draws with, so positions worked out from this match the screen.
// Without a widget the result is 0.
int ContainerHandle::Measure(const std::u16string& text) const {
    if (!c_) return 0;
    int w = 0;
    for (char16_t c : text) w += c_->CharWidth(c);
    return w;
}

void ContainerHandle::Changed() {
    if (c_) c_->update();
}

// Returns 1 on success, 0 without a channel or parent. The Owned members keep the handles alive;
// the plain pointers beside them only refer to the same objects and must not outlive them.
int QtChannelWindows::CreateWindows(Channel* ch) {
    if (!ch || !parent_) return 0;
    auto* c = new ChannelContainer(ch, post_, parent_);
    ch->OwnedContainer = std::make_unique<ContainerHandle>(c);
    ch->OwnedRx = std::make_unique<QtViewedPane>(c->rx());
    ch->OwnedTx = std::make_unique<QtViewedPane>(c->tx());
    ch->Container = ch->OwnedContainer.get();
    ch->RxWindow = ch->OwnedRx.get();
    ch->TxWindow = ch->OwnedTx.get();
    ch->PendingCount = 0;
    ch->PendingCapacity = kPendingCapacity;
    if (ch->Owner) ch->Snd = ch->Owner->Snd;
    c->setGeometry(0, 0, 10, 10);
    c->show();
    return 1;
}

// Gives null for a null channel, and also when the channel's container is not the Qt kind; Rx and
// Tx pass that null on.
ChannelContainer* QtChannelWindows::Container(const Channel* ch) {
    auto* h = ch ? dynamic_cast<ContainerHandle*>(ch->Container) : nullptr;
    return h ? h->container() : nullptr;
}
PaneEdit* QtChannelWindows::Rx(const Channel* ch) {
    ChannelContainer* c = Container(ch);
    return c ? c->rx() : nullptr;
}
PaneEdit* QtChannelWindows::Tx(const Channel* ch) {
    ChannelContainer* c = Container(ch);
    return c ? c->tx() : nullptr;
}

}  // namespace mt::ui
