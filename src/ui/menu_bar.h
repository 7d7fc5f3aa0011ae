// Renders the core's menu model into a QMenuBar and the state-dependent tool
// button beside it. Nothing of a rendered menu is kept: every Render rebuilds it
// from the model. Each triggered item and the button's click go to one command
// callback (the core's command handler).
#pragma once
#include <QIcon>
#include <QMenuBar>
#include <QToolButton>
#include <functional>

#include "common/menu_model.h"

namespace mt::ui {

// The tool button's three 16 x 16 images in one strip of 48 x 16: 0 stop,
// 1 send, 2 kill. Drawn here, at the given device pixel ratio.
QPixmap ToolButtonStrip(qreal dpr = 1.0);
QIcon ToolButtonIcon(int image);

class MenuBarRenderer : public QObject {
    Q_OBJECT
  public:
    MenuBarRenderer(QMenuBar* bar, QToolButton* button, std::function<void(int)> command);
    void Render(const MenuBarModel& model);

    QMenuBar* bar() const { return bar_; }
    QToolButton* button() const { return button_; }
    int ButtonCommand() const { return button_command_; }
    int ButtonImage() const { return button_image_; }

    // The rendered action of a command (first found), or nullptr.
    QAction* FindAction(int command) const;

  private:
    void Fill(QMenu* menu, const std::vector<MenuItem>& items);

    QMenuBar* bar_;
    QToolButton* button_;
    std::function<void(int)> command_;
    int button_command_ = 0;
    int button_image_ = -1;
};

}  // namespace mt::ui
