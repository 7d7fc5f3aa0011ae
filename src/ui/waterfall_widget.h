// The station's waterfall strip ("WATERFALL"): shows a WaterfallDisplay and feeds
// it the pointer. The picture is kept as an image of the display's rows in a ring:
// a new line writes one row of pixels and the window moves the rest up by one
// pixel (QWidget::scroll), so only the new row is painted. The scale strip is
// painted from the display's drawing list, and only when the marks changed. Mouse
// and touch go to the display's gestures; what comes back (tune, activate, the
// mark's popup, scroll) is acted on here, and every tap gives the keyboard focus
// back to the active channel.
//
// A window wider than a line has bins stretches the line over its whole width:
// the display works on as many pixels as the line has bins (one per bin), and
// every window column shows the bin under it, every tap goes to the display
// through the same scale and every mark of the strip is drawn where its bin is.
// Frequency labels that a channel's number would cover move beside their tick or
// are left out.
#pragma once
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "waterfall/waterfall_display.h"

namespace mt::ui {

class WaterfallWidget : public QWidget, public WaterfallListener {
    Q_OBJECT
  public:
    // post: a command for the main window (kCmdActivateChannel + i activates channel i,
    // kCmdCloseChannel + i closes it); focus_active: the keyboard focus back to the active channel.
    // Becomes the display's listener.
    WaterfallWidget(WaterfallDisplay* display, std::function<void(int)> post, std::function<void()> focus_active,
                    QWidget* parent = nullptr);
    ~WaterfallWidget() override;

    // Forgets the display (before it is destroyed); the strip then stays black.
    void Detach();
    WaterfallDisplay* display() const { return display_; }

    // The scale strip again (a channel's frequency, mode, bandwidth, TX lock or the
    // active channel changed).
    void RedrawScale();
    // Every picture row and the strip again (zoom, scroll).
    void RedrawAll();
    // Scrolls the view (a third of it at a time, as the arrows do) until the
    // frequency (1/16 Hz) lies inside it, clear of the arrows; repaints if it moved.
    void ShowFrequency(int64_t sixteenths);

    // Pixels the display works on: the window's width, or a line's bins when the
    // window is wider (then each bin spans width() / DisplayWidth() pixels).
    int DisplayWidth() const;
    // A window column to the display's x and back (the centre of the bin's pixels).
    int ToDisplayX(int x) const;
    int ToWidgetX(int display_x) const;
    // The strip's font, and the pixels a label of it covers.
    const QFont& scaleFont() const { return font_; }
    QRect LabelRect(const ScaleOp& text) const;
    // Full repaints and strip repaints so far (for the paint-cost checks).
    int fullRedraws() const { return full_redraws_; }
    int stripRedraws() const { return strip_redraws_; }

    // WaterfallListener: a new line was stored.
    void LineAdded(bool redraw_scale) override;

    // The popup of a channel's mark while it is open ("Activate", "Close"), else null.
    QMenu* markMenu() const { return mark_menu_; }
    // The scale strip's drawing list as last painted, in window pixels (stretched,
    // labels moved or left out).
    const std::vector<ScaleOp>& scaleOps() const { return scale_; }
    // Marks of other signals on the scale strip (the signal browser's), small
    // triangles at its top edge, at these frequencies (1/16 Hz); empty: none.
    void SetExtraMarks(std::vector<int> sixteenths);
    const std::vector<int>& extraMarks() const { return extra_marks_; }

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void Act(const WaterfallAction& a);
    QPoint ToDisplay(QPoint widget) const;  // a pointer position for the display
    void OpenMarkMenu(int channel, QPoint at);
    void Rebuild();                                    // the whole image from the display's rows
    void WriteRow(int ring_row, const uint8_t* line);  // one line from the scroll on
    int PictureRows() const { return image_.height(); }
    QRect PictureRect() const { return QRect(0, 0, width(), StripRect().top()); }
    // The scale strip is the display's 14 rows drawn at the window's UiScale: its
    // rows in the window, and the height the display works on (the picture's rows
    // plus its own 14).
    int StripRows() const;
    int DisplayHeight() const;
    QRect StripRect() const;
    // A row of the display's strip to the window's row.
    int ToWidgetStripY(int display_y) const;
    // The drawing list at the UiScale: rows spread over the taller strip, the arrows,
    // channel numbers and pointers grown with the font.
    void ScaleStripOps(std::vector<ScaleOp>& ops) const;
    void PaintStrip(class QPainter& p);
    // The display's drawing list in window pixels, labels clear of the marks.
    std::vector<ScaleOp> StripOps(std::vector<ScaleOp> ops) const;
    void TakeScale();  // the display's strip as it is now

    WaterfallDisplay* display_;
    std::function<void(int)> post_;
    std::function<void()> focus_active_;
    QImage image_;                                            // the picture's rows in a ring, window pixels
    int top_ = 0;                                             // ring row shown on screen row 0
    std::vector<uint8_t> row_;                                // palette indices of one display row
    std::vector<int> column_;                                 // the display x under each window column
    int built_n_ = 0, built_scroll_ = -1, built_width_ = -1;  // what the image shows
    int full_redraws_ = 0, strip_redraws_ = 0;
    std::vector<ScaleOp> scale_;
    std::vector<int> extra_marks_;
    QFont font_;
    QPointer<QMenu> mark_menu_;
};

}  // namespace mt::ui
