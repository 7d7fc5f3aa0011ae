#include "ui/channel_container.h"

#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "engine/channel.h"
#include "engine/station_layout.h"

namespace mt::ui {

namespace {

constexpr int kCmdActivateBase = 17010;
constexpr int kCmdCloseBase = 17020;

}  // namespace

QFont ChannelFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    f.setWeight(QFont::Normal);
    return f;
}

ChannelContainer::ChannelContainer(Channel* ch, CommandPoster post, QWidget* parent)
    : QWidget(parent), channel_(ch), post_(std::move(post)) {
    setObjectName(QString("Channel%1").arg(ch ? ch->Index : 0));
    setFont(ChannelFont());
    setAttribute(Qt::WA_OpaquePaintEvent);
    rx_ = new PaneEdit(PaneEdit::Kind::Receive, ch, this);
    tx_ = new PaneEdit(PaneEdit::Kind::Transmit, ch, this);
    rx_->setFont(font());
    tx_->setFont(font());
    rx_->setGeometry(0, 0, 10, 10);
    tx_->setGeometry(0, 0, 10, 10);
}

void ChannelContainer::DetachChannel() {
    channel_ = nullptr;
    rx_->DetachChannel();
    tx_->DetachChannel();
}

int ChannelContainer::LineHeight() const { return QFontMetrics(font()).height(); }

QRect ChannelContainer::LayoutChannel(int layout, QRect rect) {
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
    if (layout == 0) Repaint();
    return rect;
}

QString ChannelContainer::Displayed(const std::u16string& text) {
    QString out;
    out.reserve(int(text.size()));
    for (char16_t c : text) {
        if (c == u'\r') continue;
        if (c == u'\n')
            out.append(QChar(' '));
        else if (c < 32)
            out.append(QChar(0x00B7));
        else
            out.append(QChar(c));
    }
    return out;
}

void ChannelContainer::Repaint() {
    const qreal dpr = devicePixelRatioF();
    const QSize px = size() * dpr;
    if (canvas_.size() != px || canvas_.devicePixelRatio() != dpr) {
        canvas_ = QPixmap(px.isEmpty() ? QSize(1, 1) : px);
        canvas_.setDevicePixelRatio(dpr);
    }
    canvas_.fill(Qt::white);
    painting_ = true;
    if (channel_ && channel_->Layout == 0) ChannelRepaintTitle(channel_);
    painting_ = false;
    dirty_ = false;
    update();
}

void ChannelContainer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (channel_ && channel_->Layout == 0) Repaint();
}

void ChannelContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!channel_ || channel_->Layout != 0) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    if (dirty_ || canvas_.size() != size() * devicePixelRatioF()) Repaint();
    p.drawPixmap(0, 0, canvas_);
}

void ChannelContainer::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !channel_) return QWidget::mousePressEvent(e);
    if (e->modifiers() & Qt::AltModifier)
        ShowStripMenu(e->pos());
    else if (post_)
        post_(kCmdActivateBase + channel_->Index);
    e->accept();
}

void ChannelContainer::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !channel_) return QWidget::mouseDoubleClickEvent(e);
    ShowStripMenu(e->pos());
    e->accept();
}

void ChannelContainer::ShowStripMenu(const QPoint& pos) {
    if (!channel_) return;
    const int n = channel_->Index;
    QMenu menu(this);
    menu.setObjectName("StripMenu");
    menu.addAction("Activate")->setData(kCmdActivateBase + n);
    menu.addAction("Close")->setData(kCmdCloseBase + n);
    QAction* chosen = menu.exec(mapToGlobal(pos));
    if (chosen && post_) post_(chosen->data().toInt());
}

ContainerHandle::~ContainerHandle() {
    if (!c_) return;
    c_->DetachChannel();
    c_->hide();
    c_->deleteLater();
}

int ContainerHandle::ClientWidth() const { return c_ ? c_->width() : 0; }

int ContainerHandle::Measure(const std::u16string& text) const {
    if (!c_) return 0;
    return QFontMetrics(c_->font()).horizontalAdvance(ChannelContainer::Displayed(text));
}

void ContainerHandle::Changed() {
    if (c_) c_->MarkDirty();
}

void ContainerHandle::ScrollLeft(int dx, int clip_left) {
    if (!c_ || dx <= 0) return;
    if (!c_->Repainting()) return c_->MarkDirty();
    QPixmap& pm = c_->Canvas();
    const qreal dpr = pm.devicePixelRatio();
    const int w = c_->width(), h = c_->height();
    QRect area(int(clip_left * dpr), 0, int((w - clip_left) * dpr), int(h * dpr));
    pm.scroll(-int(dx * dpr), 0, area);
    QPainter p(&pm);
    p.fillRect(QRect(std::max(clip_left, w - dx), 0, std::min(dx, w - clip_left), h), Qt::white);
    c_->update();
}

void ContainerHandle::Draw(int x, const std::u16string& text) {
    if (!c_) return;
    if (!c_->Repainting()) return c_->MarkDirty();
    QPainter p(&c_->Canvas());
    p.setFont(c_->font());
    p.setPen(Qt::black);
    p.drawText(x, QFontMetrics(c_->font()).ascent(), ChannelContainer::Displayed(text));
    c_->update();
}

void ContainerHandle::DrawRightAligned(const std::u16string& text) {
    if (!c_) return;
    Draw(c_->width() - Measure(text), text);
}

void ContainerHandle::DrawLabel(const std::u16string& label) {
    if (!c_) return;
    if (!c_->Repainting()) return c_->MarkDirty();
    QPainter p(&c_->Canvas());
    QFontMetrics fm(c_->font());
    QString l = ChannelContainer::Displayed(label);
    p.fillRect(QRect(0, 0, fm.horizontalAdvance(l), c_->height()), Qt::black);
    p.setFont(c_->font());
    p.setPen(Qt::white);
    p.drawText(0, fm.ascent(), l);
    c_->update();
}

int QtChannelWindows::CreateWindows(Channel* ch) {
    if (!ch || !parent_) return 0;
    auto* c = new ChannelContainer(ch, post_, parent_);
    ch->OwnedContainer = std::make_unique<ContainerHandle>(c);
    ch->OwnedRx = std::make_unique<QtTextPane>(c->rx());
    ch->OwnedTx = std::make_unique<QtTextPane>(c->tx());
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
