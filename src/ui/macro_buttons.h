// The macro buttons under the transmit pane: one per macro the Macros menu can
// run in the active channel's mode, labelled with the macro's short name; a click
// sends the same command as the macro's F-key. The buttons never take the focus,
// so typing stays in the transmit pane. Rebuild after the macros or the mode change
// (with the Macros menu).
//
// MacroVariableHelp is the list of the $ variables a macro text may hold, one line
// of help each, for the macro editor.
#pragma once
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "station/station_runtime.h"

namespace mt::ui {

class MacroButtons : public QWidget {
    Q_OBJECT
  public:
    // run: hands a command to the window's command handler.
    MacroButtons(StationRuntime* rt, std::function<void(int command)> run, QWidget* parent = nullptr);

    void Rebuild();
    // The button of macro index 0..11 (hidden when the macro cannot run).
    QToolButton* Button(int index) const { return buttons_[index]; }
    // One button high, however many are shown.
    QSize sizeHint() const override;

  private:
    StationRuntime* rt_;
    std::function<void(int)> run_;
    QToolButton* buttons_[12] = {};
};

class MacroVariableHelp : public QTreeWidget {
    Q_OBJECT
  public:
    explicit MacroVariableHelp(QWidget* parent = nullptr);
    // The same list as one rich text (a table), for a tooltip on the macro text.
    static QString AsRichText();

  private:
    struct Row {
        const char* name;
        QString help;
    };
    static std::vector<Row> Rows();
};

}  // namespace mt::ui
