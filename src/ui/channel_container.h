// A channel's strip of the main window: the container of its receive and transmit
// panes and, while the channel is collapsed, its one-line title (the channel label
// and the tail of its received text), painted with the engine's title-line rules.
// A tap activates the channel; ALT-tap or double-click offers "Activate" and "Close".
#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "engine/station.h"
#include "platform/text_pane.h"
#include "ui/text_pane_edit.h"

namespace mt::ui {

// Where a strip sends the commands it produces (the main window's command handler).
using CommandPoster = std::function<void(int command)>;

// The channel windows' font: the desktop's sans-serif face, 11 pixels high.
QFont ChannelFont();

class ChannelContainer : public QWidget {
    Q_OBJECT
public:
    ChannelContainer(Channel* ch, CommandPoster post, QWidget* parent);

    Channel* channel() const { return channel_; }
    void DetachChannel();
    PaneEdit* rx() const { return rx_; }
    PaneEdit* tx() const { return tx_; }

    // Sets the channel's layout (0 collapsed, 1 receive pane, 2 both panes) and
    // places the panes inside rect (parent coordinates). For layout 0 the strip
    // is one text line of the font high. Returns the rectangle used.
    QRect LayoutChannel(int layout, QRect rect);
    // Height of a collapsed strip: the font's full character cell.
    int LineHeight() const;

    // The title line the engine draws on (kept in a pixmap the size of the strip).
    // Outside a repaint the engine's incremental drawing only marks the line for
    // the next paint, which draws it whole: the same rules, one pass, no drift
    // between scrolled pixels and measured widths at fractional scale factors.
    QPixmap& Canvas() { return canvas_; }
    bool Repainting() const { return painting_; }
    void MarkDirty() {
        dirty_ = true;
        update();
    }
    // The strip's menu at a point of the strip; the chosen command is posted.
    void ShowStripMenu(const QPoint& pos);
    // Label and text as the title line draws them: control characters as a middle
    // dot, line breaks as one space.
    static QString Displayed(const std::u16string& text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void Repaint();

    Channel* channel_;
    CommandPoster post_;
    PaneEdit* rx_;
    PaneEdit* tx_;
    QPixmap canvas_;
    bool painting_ = false;
    bool dirty_ = true;
};

// The engine's handle on a strip: the TitleLine it draws on, owning the widget.
class ContainerHandle : public TitleLine {
public:
    explicit ContainerHandle(ChannelContainer* c) : c_(c) {}
    ~ContainerHandle() override;
    ChannelContainer* container() const { return c_; }

    int ClientWidth() const override;
    int Measure(const std::u16string& text) const override;
    void Changed() override;
    void ScrollLeft(int dx, int clip_left);
    void Draw(int x, const std::u16string& text);
    void DrawRightAligned(const std::u16string& text);
    void DrawLabel(const std::u16string& label);

private:
    QPointer<ChannelContainer> c_;
};

// Creates every channel's windows as children of one parent widget.
class QtChannelWindows : public ChannelWindowFactory {
public:
    QtChannelWindows(QWidget* parent, CommandPoster post) : parent_(parent), post_(std::move(post)) {}
    int CreateWindows(Channel* ch) override;
    void SetParent(QWidget* parent) { parent_ = parent; }

    static ChannelContainer* Container(const Channel* ch);
    static PaneEdit* Rx(const Channel* ch);
    static PaneEdit* Tx(const Channel* ch);

private:
    QWidget* parent_;
    CommandPoster post_;
};

}  // namespace mt::ui
