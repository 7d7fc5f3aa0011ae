/*
 * Runs one band skimmer for two users, the signal browser and the spot server. Update is the
 * switch: ShowBrowser, Listen and the closing of the browser call it, and it creates or drops
 * band_, runs the timer and tells the wiring. While band_ exists, Feed passes receive blocks to it
 * and publishes the resulting spots if there is a server, and Refresh copies its receivers to the
 * browser and the waterfall scale. Tune goes the other way, from a signal picked in the browser to
 * the active channel.
 */
#include "ui/station_skimmer.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <ctime>

#include "aids/aids.h"
#include "common/modes.h"
#include "engine/channel.h"
#include "engine/station.h"
#include "platform/host.h"
#include "skimmer/spot.h"
#include "station/station_runtime.h"
#include "ui/signal_browser.h"

namespace mt::ui {

namespace {

constexpr int kRefreshMs = 500;
constexpr size_t kMaxNodeCall = 16;

// The call the spots go out under: the station's own, as the cluster takes it
// (letters, digits and / in upper case), else NOCALL.
std::string NodeCall(StationRuntime& rt) {
    std::string call;
    const Station* st = rt.station();
    if (st && st->aids)
        for (char16_t c : st->aids->Stn.Fields[StnCall]) {
            if (c >= 'a' && c <= 'z') c = char16_t(c - 32);
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/') call += char(c);
        }
    // A call that is too long is replaced, not cut, since a shortened one could be another
    // station's. For example "ok1abc/p" becomes "OK1ABC/P".
    return call.empty() || call.size() > kMaxNodeCall ? "NOCALL" : call;
}

}  // namespace

StationSkimmer::StationSkimmer(StationRuntime& rt, Wiring wiring, QObject* parent)
    : QObject(parent), rt_(rt), wiring_(std::move(wiring)), refresh_(new QTimer(this)) {
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, &StationSkimmer::Refresh);
}

StationSkimmer::~StationSkimmer() {
    if (server_) server_->Stop();
    // The browser's parent may have deleted it already; the QPointer is then null and the delete
    // does nothing.
    delete browser_.data();
}

void StationSkimmer::Feed(const int16_t* samples, int count) {
    if (!band_ || !samples || count <= 0) return;
    std::vector<skim::Spot> spots;
    band_->Feed(samples, size_t(count), &spots);
    // Without a server the spots are dropped, but the block still had to be fed for the browser's
    // receivers.
    if (!server_) return;
    // The dial as it stands when the call is spotted: the rig may have been retuned.
    const double dial_khz = wiring_.dial_khz ? wiring_.dial_khz() : 0;
    for (skim::Spot& s : spots) {
        s.dial_khz = dial_khz;
        server_->Publish(skim::ClusterLine(s, mycall_));
    }
}

SignalBrowser* StationSkimmer::Browser() const { return browser_.data(); }

void StationSkimmer::ShowBrowser(QWidget* parent) {
    const bool first = !browser_;
    if (first) {
        browser_ = new SignalBrowser(parent);
        // Closing only hides the browser, so the next ShowBrowser finds the same one, at the place
        // the operator left it.
        browser_->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(browser_, &SignalBrowser::TuneRequested, this, &StationSkimmer::Tune);
        connect(browser_, &QDialog::finished, this, &StationSkimmer::Update);
    }
    browser_->show();
    // Beside the main window where the screen has room: the waterfall stays in view.
    if (first && parent && parent->screen()) {
        const QRect screen = parent->screen()->availableGeometry();
        const QRect frame = parent->window()->frameGeometry();
        // With the main window's right edge at 999, a browser 400 wide and the screen ending at
        // 1919, 1399 fits and the browser goes to x = 1000.
        if (frame.right() + browser_->frameGeometry().width() < screen.right())
            browser_->move(frame.right() + 1, frame.top());
    }
    browser_->raise();
    browser_->activateWindow();
    Update();
}

bool StationSkimmer::Listen(const std::string& where, const std::string& mycall, std::string* error) {
    std::string address;
    int port = 0;
    if (!skim::ParseListenAddress(where, &address, &port, error)) return false;
    auto server = skim::NewSocketSpotServer();
    const std::string node = mycall.empty() ? NodeCall(rt_) : mycall;
    // The new server must start before the old one is stopped, so a failure leaves the old server
    // and its call in place.
    if (!server->Start(address, port, node + "-#", error)) return false;
    if (server_) server_->Stop();
    server_ = std::move(server);
    mycall_ = node;
    Update();
    return true;
}

// Skims while the browser is shown or a server listens; starts afresh each time.
void StationSkimmer::Update() {
    const bool wanted = server_ || (browser_ && browser_->isVisible());
    // The wiring hears only of changes. A server keeps this true after the browser closes, so the
    // skimmer goes on without a restart.
    if (wanted == Skimming()) return;
    if (wanted) {
        skim::SkimOptions o;
        o.start_utc = int64_t(std::time(nullptr));
        band_ = std::make_unique<skim::BandSkimmer>(skim::kPassbandRate, o, 1);
        refresh_->start();
    } else {
        band_.reset();
        refresh_->stop();
    }
    if (wiring_.feed) wiring_.feed(wanted);
    // The timer may just have been stopped, so this last call is what empties the browser and
    // clears the marks.
    Refresh();
}

void StationSkimmer::Refresh() {
    const bool shown = band_ && browser_ && browser_->isVisible();
    const std::vector<skim::ReceiverView> views = shown ? band_->Receivers() : std::vector<skim::ReceiverView>{};
    if (browser_) browser_->ShowSignals(views);
    // After the browser is hidden, marks_shown_ lets one empty list through to clear the scale;
    // later ticks then leave the marks alone.
    if (!wiring_.marks || (!shown && !marks_shown_)) return;
    std::vector<int> marks;
    for (const skim::ReceiverView& v : views) marks.push_back(int(std::lround(v.audio_hz * 16)));
    wiring_.marks(marks);
    marks_shown_ = shown;
}

void StationSkimmer::Tune(double hz, int mode, int submode) {
    Station* st = rt_.station();
    Channel* ch = st ? st->ActiveChannel() : nullptr;
    if (!ch || ChannelIsTransmitting(ch) || mode < 0 || mode >= kModeCount) return;
    Host* host = rt_.host();
    // The menus are rebuilt only when the mode or submode really changes; a plain retune skips
    // this.
    if (ch->Mode != mode || ch->Submode != submode) {
        ch->Mode = mode;
        ch->Submode = submode;
        ChannelSetMode(ch);
        if (host) {
            host->RebuildModemMenu();
            host->RebuildMacrosMenu();
        }
    }
    // Frequencies are kept in sixteenths of a hertz: 1500 Hz is stored as 24000. With TxLock set,
    // only the receive side moves.
    ch->RxFreq = int(std::lround(hz * 16));
    if (!ch->TxLock) ch->TxFreq = ch->RxFreq;
    if (host) host->RedrawWaterfallMarks();
}

StationSkimmer* StationSkimmerOf(StationRuntime& rt, QWidget* window,
                                 const std::function<StationSkimmer::Wiring(StationSkimmer*)>& make) {
    static const char* const kName = "StationSkimmer";
    // An existing skimmer is returned as it is, and make is not called again.
    if (auto* found = window->findChild<StationSkimmer*>(kName, Qt::FindDirectChildrenOnly)) return found;
    auto* sk = new StationSkimmer(rt, {}, window);
    sk->setObjectName(kName);
    // make needs the finished object, so the wiring comes second. It has to be set before skimming
    // starts, because Update reports a change only once.
    if (make) sk->SetWiring(make(sk));
    return sk;
}

}  // namespace mt::ui
