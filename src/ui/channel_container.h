// A channel's strip of the main window: the container of its receive and transmit
// panes and, while the channel is collapsed, its one-line title (the channel label
// and the tail of its received text), painted with the engine's title-line rules.
// A tap activates the channel; ALT-tap or double-click offers "Activate" and "Close".
#pragma once
#include <QHash>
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

    // Width of one character as the title line shows it (see Displayed).
    int CharWidth(char16_t c) const;
    // The strip's menu at a point of the strip; the chosen command is posted.
    void ShowStripMenu(const QPoint& pos);
    // A character as the title line draws it: control characters as a middle dot,
    // a line break (CR LF) as one space.
    static QString Displayed(char16_t c);

  protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    Channel* channel_;
    CommandPoster post_;
    PaneEdit* rx_ = nullptr;
    PaneEdit* tx_ = nullptr;
    mutable QHash<char16_t, int> widths_;
};

// The engine's handle on a strip: it measures with the strip's font, one
// character at a time (the line is painted the same way, so the engine's positions
// hold at any scale factor), and repaints the strip when the engine says so. It
// owns the widget.
class ContainerHandle : public TitleLine {
  public:
    explicit ContainerHandle(ChannelContainer* c) : c_(c) {}
    ~ContainerHandle() override;
    ChannelContainer* container() const { return c_; }

    int ClientWidth() const override;
    int Measure(const std::u16string& text) const override;
    void Changed() override;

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
