// The slider popup: a narrow child window on the right of the main window with a
// navy title band, a vertical slider (its maximum at the top), the value with its
// unit and optionally an "Enabled" check box. It reports through its apply
// command, posted to the owner on every change (live) or once when it closes.
// It closes on Escape, Enter or Back (consumed), a click outside it, the Alt key,
// or a focus change that does not start inside it.
#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <string>

namespace mt::ui {

struct SliderPopupOptions {
    QString title;
    std::string value_format;  // printf format with one integer ("%3d WPM")
    bool with_check = false;
    bool checked = false;
    int min = 0, max = 100;
    int line_step = 1, page_step = 10;
    int value = 0;
    int apply_command = 0;
    bool notify = false;  // post the apply command on every change
};

class SliderPopup : public QWidget {
    Q_OBJECT
  public:
    // post is how the apply command reaches the owner (posted, not called at once).
    SliderPopup(QWidget* parent, std::function<void(int)> post);

    // Opens (or reopens) at (x, y) with the given size, in parent coordinates.
    bool Open(const QRect& geometry, const SliderPopupOptions& options);
    void Close();
    void SetValue(int v);
    void SetEnabled(bool e);

    bool Active() const { return active_; }
    int Value() const { return value_; }
    bool Enabled() const { return enabled_; }
    int ApplyCommand() const { return apply_; }
    bool Notify() const { return notify_; }

    QSlider* trackbar() const { return trackbar_; }
    QCheckBox* enabledBox() const { return box_; }
    QLabel* valueLabel() const { return label_; }
    QFont titleFont() const { return font_; }
    // Where the title is drawn, in popup coordinates.
    QRect TitleRect() const;

    // Slider position of a value and back: the maximum sits at the top.
    int PositionOf(int v) const { return min_ + max_ - v; }
    int ValueOf(int p) const { return min_ + max_ - p; }

    // Offered every event before anything else; true when it is consumed.
    bool Filter(QObject* target, QEvent* e);
    // The keyboard focus moved from old to now.
    void FocusChanged(QWidget* old, QWidget* now);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    static constexpr int kTitleMargin = 5;  // pixels left and right of the title text at 100 %
    static QFont PopupFont();               // 12 pixels at 100 %

  public:
    // The pixels a check box's mark and text take (its size hint adds a frame's slack).
    static int CheckBoxRoom(const QCheckBox* b);

  private:
    bool Inside(const QWidget* w) const;

    std::function<void(int)> post_;
    QSlider* trackbar_ = nullptr;
    QLabel* label_ = nullptr;
    QCheckBox* box_ = nullptr;
    QFont font_;
    bool active_ = false;
    QPointer<QWidget> focus_before_;  // gets the focus back when the popup closes with it
    QString title_;
    std::string format_;
    int value_ = 0;
    bool enabled_ = false;
    int apply_ = 0;
    bool notify_ = false;
    int min_ = 0, max_ = 0;
};

}  // namespace mt::ui
