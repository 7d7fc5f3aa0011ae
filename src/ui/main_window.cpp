#include "ui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QToolButton>
#include <cstdio>

#include "audio/snd_modem.h"
#include "engine/channel.h"
#include "ui/macro_buttons.h"
#include "ui/status_line.h"
#include "ui/text_pane_edit.h"
#include "ui/window_fit.h"

namespace mt::ui {

// Qt numbers the function keys consecutively, so F3 becomes kKeyF1 + 2. Keys outside this set give
// 0.
int KeyFilterCode(int qt_key) {
    if (qt_key == Qt::Key_Escape) return kKeyEscape;
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return kKeyF1 + (qt_key - Qt::Key_F1);
    return 0;
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), windows_(this, [this](int c) { PostStationCommand(c); }) {
    setObjectName("MARROWTONE");
    setWindowTitle(tr("Marrowtone"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // The command bar: the five menus, then the tool button.
    bar_row_ = new QWidget(this);
    bar_row_->setObjectName("CommandBar");
    auto* row = new QHBoxLayout(bar_row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* bar = new QMenuBar(bar_row_);
    bar->setNativeMenuBar(false);
    bar->setAccessibleName(tr("Menu bar"));
    // The button a narrow window shows for the menus that do not fit.
    if (auto* more = bar->findChild<QToolButton*>("qt_menubar_ext_button")) more->setAccessibleName(tr("More menus"));
    auto* button = new QToolButton(bar_row_);
    row->addWidget(bar);
    row->addWidget(button);
    row->addStretch(1);
    // Commands arrive after the menu has closed, as a posted command does.
    renderer_ = new MenuBarRenderer(bar, button, [this](int c) { PostStationCommand(c); });

    // Until the waterfall widget is installed (once the runtime has started), its strip
    // stays empty and says what goes there.
    auto* slot = new QLabel(tr("waterfall"), this);
    slot->setAlignment(Qt::AlignCenter);
    QPalette wp = slot->palette();
    wp.setColor(QPalette::Window, QColor(0, 0, 40));
    wp.setColor(QPalette::WindowText, QColor(70, 70, 120));
    slot->setPalette(wp);
    slot->setAutoFillBackground(true);
    waterfall_ = slot;
    waterfall_->setObjectName("WaterfallSlot");

    popup_ = new SliderPopup(this, [this](int apply) {
        // The value as posted: a popup reopened for another setting before this runs
        // must not hand its value to this one.
        const int value = popup_->Value();
        const bool enabled = popup_->Enabled();
        QMetaObject::invokeMethod(
            this,
            [this, apply, value, enabled] {
                if (!rt_ || !rt_->Started()) return;
                RunCommand(apply);  // the handler's common part (the repeat timer)
                StationApplySlider(*rt_, apply, value, enabled);
            },
            Qt::QueuedConnection);
    });

    wake_notifier_ = new QSocketNotifier(wake_.Fd(), QSocketNotifier::Read, this);
    connect(wake_notifier_, &QSocketNotifier::activated, this, [this] {
        wake_.Take();
        PumpAudio();
    });
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        if (rt_ && rt_->Started()) rt_->TxWatchdog();
    });

    repeat_.setSingleShot(true);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        if (rt_ && rt_->Started()) rt_->RepeatTimerFired();
    });
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, popup_, &SliderPopup::FocusChanged);
    RegisterStationDialogs(dialogs_);
}

// The filter comes off before the child widgets are destroyed, as eventFilter uses the popup.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::Detach() {
    if (rt_) rt_->snd()->Events.SetWake(nullptr);
    rt_ = nullptr;
    watchdog_.stop();
    // They read the runtime: they go with it.
    delete macro_buttons_;
    macro_buttons_ = nullptr;
    delete status_;
    status_ = nullptr;
}

void MainWindow::Attach(StationRuntime* rt) {
    rt_ = rt;
    macro_buttons_ = new MacroButtons(
        rt, [this](int c) { RunCommand(c); }, this);
    status_ = new StatusLine(rt, this);
    macro_buttons_->show();
    status_->show();
    // The sound device wakes the engine through an eventfd, from whatever thread
    // completed a buffer (a card's real-time callback included); the event loop
    // watches it and pumps here, on the window's thread.
    rt_->snd()->Events.SetWake(&wake_);
}

void MainWindow::RunCommand(int command) {
    if (!rt_ || !rt_->Started()) return;
    emit commandRun(command);
    rt_->Command(command);
    if (status_) status_->Refresh();
}

void MainWindow::PostStationCommand(int command) {
    QMetaObject::invokeMethod(
        this, [this, command] { RunCommand(command); }, Qt::QueuedConnection);
}

void MainWindow::PumpAudio() {
    if (!rt_ || !rt_->Started()) return;
    // The status line once per pump, however many input blocks it handled; the
    // panes show what the blocks wrote in one edit each.
    int handled = 0;
    {
        PaneBatch batch;
        handled = rt_->PumpEvents();
    }
    if (handled > 0 && status_) status_->Refresh();
    ShowSoundLosses();
}

QString SoundLossTitle(uint32_t overruns, uint32_t underruns) {
    QString title = MainWindow::tr("Marrowtone");
    QStringList lost;
    if (overruns)
        lost
            << (overruns == 1 ? MainWindow::tr("%1 input overrun") : MainWindow::tr("%1 input overruns")).arg(overruns);
    if (underruns)
        lost << (underruns == 1 ? MainWindow::tr("%1 output underrun") : MainWindow::tr("%1 output underruns"))
                    .arg(underruns);
    if (!lost.isEmpty()) title += " - " + lost.join(", ");
    return title;
}

void MainWindow::ShowSoundLosses() {
    const SndModem* snd = rt_->snd();
    if (snd->InputOverruns == shown_overruns_ && snd->OutputUnderruns == shown_underruns_) return;
    shown_overruns_ = snd->InputOverruns;
    shown_underruns_ = snd->OutputUnderruns;
    setWindowTitle(SoundLossTitle(shown_overruns_, shown_underruns_));
}

void MainWindow::SetWaterfallWidget(QWidget* w) {
    // Passing the installed widget again must stop here, because the code below would delete it.
    if (!w || w == waterfall_) return;
    w->setParent(this);
    // The old place is taken over directly because ApplyLayout leaves the waterfall alone until
    // the runtime has started and a channel is active.
    w->setGeometry(waterfall_->geometry());
    w->show();
    delete waterfall_;
    waterfall_ = w;
    ApplyLayout();
}

int MainWindow::CommandBarHeight() const { return bar_row_->sizeHint().height(); }

int MainWindow::BottomRowsHeight() const {
    return (macro_buttons_ ? macro_buttons_->sizeHint().height() : 0) + (status_ ? status_->sizeHint().height() : 0);
}

void MainWindow::ErrorBox(const std::string& caption, const std::string& text) {
    // The core's words in the operator's language ("Message" context).
    const QString c = QCoreApplication::translate("Message", caption.c_str()),
                  t = QCoreApplication::translate("Message", text.c_str());
    errors_ << c + ": " + t;
    // Also on the terminal the station was started from, one line each.
    QString line = t;
    line.replace('\n', ' ').replace('\r', ' ');
    std::fprintf(stderr, "marrowtone: %s: %s\n", caption.c_str(), line.toUtf8().constData());
    if (!show_boxes_) return;
    // Shown from the event loop, never from inside the core's call.
    QTimer::singleShot(0, this, [this, c, t] {
        auto* box = new QMessageBox(QMessageBox::Critical, c, t, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

void MainWindow::StartTxWatchdog(int ms) { watchdog_.start(std::max(10, ms)); }
void MainWindow::StopTxWatchdog() { watchdog_.stop(); }

// A negative delay counts as 0 and fires as soon as the event loop gets to it.
void MainWindow::StartRepeatTimer(int ms) { repeat_.start(std::max(0, ms)); }
void MainWindow::KillRepeatTimer() { repeat_.stop(); }
void MainWindow::PostCommand(int command) { PostStationCommand(command); }

void MainWindow::ScheduleMenus() {
    // Requests made before the posted rebuild runs share it. The flag drops before rendering, so a
    // request made during rendering schedules another rebuild.
    if (menus_pending_) return;
    menus_pending_ = true;
    // Rebuilt after the current event: a menu whose item is running stays intact.
    QTimer::singleShot(0, this, [this] {
        menus_pending_ = false;
        RenderMenus();
    });
}

void MainWindow::RenderMenus() {
    if (!rt_ || !rt_->Started()) return;
    renderer_->Render(rt_->Menus());
    AddViewMenu();
    // The menus are rebuilt when the mode, the channel or the macros change: so are these.
    if (macro_buttons_) macro_buttons_->Rebuild();
    if (status_) status_->Refresh();
}

void MainWindow::AddViewMenu() {
    // The window's own menu, after the station's: the scale of its fonts and sizes.
    auto* view = new QMenu(tr("&View"), renderer_->bar());
    view->setObjectName("ViewMenu");
    QMenu* scales = view->addMenu(tr("UI &scale"));
    scales->setObjectName("UiScaleMenu");
    auto* group = new QActionGroup(scales);
    group->setExclusive(true);
    for (const int step : kUiScaleSteps) {
        QAction* a = scales->addAction(tr("%1 %").arg(step));
        a->setCheckable(true);
        a->setChecked(UiScale() == step);
        a->setData(step);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, step] { SetUiScale(step); });
    }
    renderer_->bar()->addMenu(view);
}

void MainWindow::SetUiScale(int percent) {
    const int old = UiScale();
    ApplyUiScale(percent);
    if (UiScale() == old) return;
    // The window grows or shrinks with its contents, within the screen.
    QSize size = this->size() * UiScale() / old;
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        size = size.boundedTo(QSize(area.width(), area.height() - kWindowFrame));
    }
    resize(size);
    ApplyLayout();
    RenderMenus();
    emit uiScaleChanged(UiScale());
}

void MainWindow::FocusTxPane(Channel* ch) {
    if (PaneEdit* tx = QtChannelWindows::Tx(ch)) tx->setFocus(Qt::OtherFocusReason);
    // A receive pane that no longer has the focus shows what it held back, also
    // when the window is not active and no focus event came.
    if (!rt_) return;
    // This runs after setFocus so that hasFocus already reflects the move.
    for (Channel* c : rt_->station()->Channels) {
        PaneEdit* rx = QtChannelWindows::Rx(c);
        if (c && rx && c->PendingCount > 0 && !rx->hasFocus()) ChannelFlushPending(c);
    }
}

void MainWindow::OpenSliderPopup(int command) {
    if (!rt_) return;
    SliderPopupParams params;
    if (!StationSliderPopup(*rt_, command, &params)) return;
    const LayoutRect& p = layout_.slider_popup;
    SliderPopupOptions o;
    o.title = QString::fromUtf8(params.title);
    o.value_format = params.value_format;
    o.with_check = params.has_check;
    o.checked = params.checked;
    o.min = params.min;
    o.max = params.max;
    o.line_step = params.line_step;
    o.page_step = params.page_step;
    o.value = params.value;
    o.apply_command = params.apply_command;
    o.notify = params.live;
    // The placement is the hand-held layout's; the popup grows with the UiScale,
    // its right edge kept, never below the window's bottom.
    const int w = UiScaled(p.width), right = p.x + p.width;
    const int h = std::min(UiScaled(SliderPopupHeight(params, p.height)), std::max(0, height() - p.y));
    popup_->Open(QRect(std::max(0, right - w), p.y, w, h), o);
}

void MainWindow::CloseSliderPopup() { popup_->Close(); }

void MainWindow::OpenDialog(int command) {
    if (rt_) dialogs_.Open(*rt_, this, command);
}

void MainWindow::RequestClose() {
    // Posted so that the caller, which may be inside the runtime, returns before closeEvent runs.
    QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::ApplyLayout() {
    const int bar = CommandBarHeight();
    bar_row_->setGeometry(0, 0, width(), bar);
    if (!rt_ || !rt_->Started()) return;
    Station* st = rt_->station();
    if (st->Active < 0 || !st->ActiveChannel()) return;
    int lines[kMaxChannels] = {};
    for (int i = 0; i < kMaxChannels; ++i)
        if (ChannelContainer* c = QtChannelWindows::Container(st->Channels[i])) lines[i] = c->LineHeight();
    // The macro buttons and the status line take the bottom rows; the panes end above them.
    const int buttons_h = macro_buttons_ ? macro_buttons_->sizeHint().height() : 0;
    const int status_h = status_ ? status_->sizeHint().height() : 0;
    const int panes_h = std::max(0, height() - buttons_h - status_h);
    if (macro_buttons_) macro_buttons_->setGeometry(0, panes_h, width(), buttons_h);
    if (status_) status_->setGeometry(0, panes_h + buttons_h, width(), status_h);
    layout_ = LayoutMainWindow(width(), panes_h, bar, lines, st->Active);
    const LayoutRect& w = layout_.waterfall;
    waterfall_->setGeometry(w.x, w.y, w.width, w.height);
    waterfall_->update();
    for (int i = 0; i < kMaxChannels; ++i) {
        ChannelContainer* c = QtChannelWindows::Container(st->Channels[i]);
        if (!c) continue;
        const ChannelPlacement& p = layout_.channels[i];
        if (!p.shown) {
            c->hide();
            continue;
        }
        c->LayoutChannel(p.layout, QRect(p.container.x, p.container.y, p.container.width, p.container.height));
        c->show();
        c->update();
    }
    if (popup_->isVisible()) popup_->raise();
}

// Qt offers an unhandled key press to the parents of the focused widget in turn. Accepting only
// the focused widget itself handles each press once, and the window test leaves keys in open
// dialogs alone. With nothing focused, the window itself is the target.
bool MainWindow::IsKeyTarget(QObject* obj) const {
    QWidget* fw = QApplication::focusWidget();
    if (fw) return obj == fw && fw->window() == this;
    return obj == this;
}

bool MainWindow::eventFilter(QObject* obj, QEvent* e) {
    // The popup gets the first look, so a key it consumes never reaches the station.
    if (popup_->Filter(obj, e)) return true;
    if (e->type() == QEvent::KeyPress && rt_ && rt_->Started() && IsKeyTarget(obj)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (rt_->KeyDown(KeyFilterCode(k->key()), (k->modifiers() & Qt::ControlModifier) != 0)) return true;
    }
    return QWidget::eventFilter(obj, e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (before_close_ && rt_ && rt_->Started() && !rt_->Closed()) before_close_();
    // Refused while the active channel transmits.
    if (rt_ && rt_->Started() && !rt_->Close()) {
        e->ignore();
        return;
    }
    popup_->Close();
    if (on_closed_) on_closed_();
    e->accept();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ApplyLayout();
}

}  // namespace mt::ui
