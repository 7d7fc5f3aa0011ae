// The station's main window "Marrowtone": the command bar (the menus and the tool
// button) at the top, the waterfall strip below it (a third of the rest), one
// collapsed line per other channel and the active channel's receive pane above its
// transmit pane. It is the front end's Host: it shows the core's errors, runs the
// repeat timer, rebuilds the menus, lays itself out, moves the focus and opens the
// slider popup and the dialogs when the core asks. Every menu item, key and popup
// goes to the core's command handler; the window keeps none of the rules.
#pragma once
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/backends/eventfd_wake.h"
#include "platform/host.h"
#include "station/station_layout.h"
#include "station/station_runtime.h"
#include "ui/channel_container.h"
#include "ui/dialog_host.h"
#include "ui/menu_bar.h"
#include "ui/slider_popup.h"

namespace mt::ui {

class MacroButtons;
class StatusLine;

class MainWindow : public QWidget, public Host {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The runtime this window shows. Call before the runtime's Start, with the
    // window and windows() in its platform.
    void Attach(StationRuntime* rt);
    // Lets go of the runtime (before it is destroyed while the window lives on).
    void Detach();
    StationRuntime* runtime() const { return rt_; }
    ChannelWindowFactory* windows() { return &windows_; }

    // Runs a command now / after the current event.
    void RunCommand(int command);
    void PostStationCommand(int command);
    // Handles the pending sound-device events (also called by the device's wake-up).
    void PumpAudio();

    // The waterfall's place: an empty strip until a waterfall widget replaces it.
    QWidget* WaterfallSlot() const { return waterfall_; }
    void SetWaterfallWidget(QWidget* w);
    DialogHost& dialogs() { return dialogs_; }
    MenuBarRenderer* menus() const { return renderer_; }
    SliderPopup* popup() const { return popup_; }
    QWidget* commandBar() const { return bar_row_; }
    // Under the panes: the macro buttons, then the status line (null until Attach).
    MacroButtons* macroButtons() const { return macro_buttons_; }
    StatusLine* statusLine() const { return status_; }
    // Their height together: the panes end this far above the bottom.
    int BottomRowsHeight() const;
    int CommandBarHeight() const;
    // The last layout, and where a slider popup opens.
    const MainWindowLayout& LastLayout() const { return layout_; }
    // Every error the core reported, as "caption: text".
    const QStringList& Errors() const { return errors_; }
    // Error boxes are shown on screen (off for tests that only read Errors()).
    void SetShowErrorBoxes(bool on) { show_boxes_ = on; }
    // Runs after a close has been accepted and the runtime has shut down.
    void SetOnClosed(std::function<void()> f) { on_closed_ = std::move(f); }
    // Runs when a close is asked for, while the channels still exist (the close
    // may still be refused: only what a later close would write again goes here).
    void SetBeforeClose(std::function<void()> f) { before_close_ = std::move(f); }

    // Host.
    void ErrorBox(const std::string& caption, const std::string& text) override;
    void StartRepeatTimer(int ms) override;
    void KillRepeatTimer() override;
    void PostCommand(int command) override;
    void RebuildModemMenu() override { ScheduleMenus(); }
    void RebuildChannelsMenu() override { ScheduleMenus(); }
    void RebuildMacrosMenu() override { ScheduleMenus(); }
    void RebuildCatMenu() override { ScheduleMenus(); }
    void StartTxWatchdog(int interval_ms) override;
    void StopTxWatchdog() override;
    bool TxWatchdogActive() const { return watchdog_.isActive(); }
    void SwitchMenus(MenuSet) override { ScheduleMenus(); }
    void RedrawWaterfallMarks() override { emit waterfallMarksChanged(); }
    void LayoutWindow() override { ApplyLayout(); }
    void FocusTxPane(Channel* ch) override;
    void OpenSliderPopup(int command) override;
    void CloseSliderPopup() override;
    void OpenDialog(int command) override;
    void RequestClose() override;

    void ApplyLayout();
    // Renders the menu bar from the core's model now.
    void RenderMenus();
    bool RepeatTimerActive() const { return repeat_.isActive(); }
    // View > UI scale: fonts and the window's size at `percent` of the hand-held
    // layout, at once.
    void SetUiScale(int percent);

  signals:
    void waterfallMarksChanged();
    // A command went to the core's command handler.
    void commandRun(int command);
    // The operator chose another UiScale (percent).
    void uiScaleChanged(int percent);

  protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void ScheduleMenus();
    void AddViewMenu();
    // The window title tells of audio the sound device lost (overruns, underruns).
    void ShowSoundLosses();
    bool IsKeyTarget(QObject* obj) const;

    StationRuntime* rt_ = nullptr;
    QWidget* bar_row_;
    QWidget* waterfall_;
    MacroButtons* macro_buttons_ = nullptr;
    StatusLine* status_ = nullptr;
    MenuBarRenderer* renderer_;
    SliderPopup* popup_;
    QtChannelWindows windows_;
    DialogHost dialogs_;
    QTimer repeat_;
    QTimer watchdog_;  // only while the sound output runs
    EventFdWake wake_;
    QSocketNotifier* wake_notifier_ = nullptr;
    MainWindowLayout layout_{};
    QStringList errors_;
    bool show_boxes_ = true;
    bool menus_pending_ = false;
    uint32_t shown_overruns_ = 0, shown_underruns_ = 0;
    std::function<void()> on_closed_;
    std::function<void()> before_close_;
};

// The window title: "Marrowtone", with the input overruns and output underruns
// since start-up when there were any ("Marrowtone - 2 input overruns").
QString SoundLossTitle(uint32_t overruns, uint32_t underruns);

// Qt key to the key filter's key code (Escape, F1..F12; 0 for others).
int KeyFilterCode(int qt_key);

}  // namespace mt::ui
