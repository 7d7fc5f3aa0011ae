#include "ui/rig_glue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>

#include "aids/aids.h"
#include "engine/channel.h"
#include "platform/settings_store.h"
#include "station/station_runtime.h"
#include "trx/trx_ctrl.h"
#include "ui/main_window.h"
#include "ui/station_options.h"

namespace mt::ui {

namespace {
constexpr const char* kTrxGroup = "TrxCtrl";
}  // namespace

// The eventfd a rig's thread writes; shared with the rigs' threads, which may
// outlive the glue by a moment while they close a rig that does not answer.
struct RigGlue::Wake {
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~Wake() {
        if (fd >= 0) close(fd);
    }
    void Signal() const {
        const uint64_t one = 1;
        if (fd >= 0 && write(fd, &one, sizeof one) < 0) {}  // full: a wake-up is pending anyway
    }
    void Drain() const {
        uint64_t n = 0;
        if (fd >= 0 && read(fd, &n, sizeof n) < 0) {}
    }
};

void ApplyRigOptions(const StationOptions& o, SettingsStore* settings) {
    if (!settings || o.rig_model < 0) return;
    settings->SetDword(kTrxGroup, "Type", TrxHamlib);
    settings->SetDword(kTrxGroup, "RigModel", uint32_t(o.rig_model));
    if (o.rig_port_given) settings->SetString(kTrxGroup, "RigPort", o.rig_port);
    if (o.rig_speed >= 0) settings->SetDword(kTrxGroup, "RigSpeed", uint32_t(o.rig_speed));
}

QString RigDialText(const RigDial& dial) {
    if (!dial.known) return {};
    return QString("%1 kHz %2")
        .arg(QString::number(double(dial.dial_hz) / 1000.0, 'f', 3), QString::fromStdString(dial.mode))
        .trimmed();
}

RigGlue::RigGlue(StationRuntime* rt, MainWindow* window, HamlibTimings timings)
    : rt_(rt), window_(window), wake_(std::make_shared<Wake>()), base_title_(window->windowTitle()) {
    if (wake_->fd >= 0) {
        notifier_ = new QSocketNotifier(wake_->fd, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            wake_->Drain();
            Pump();
        });
    }
    std::weak_ptr<Wake> weak = wake_;
    rigs_ = std::make_unique<HamlibRigs>(
        [weak] {
            if (auto w = weak.lock()) w->Signal();
        },
        timings);
    if (rt_->Started()) TrxRigAttach(rt_->trx(), rigs_.get());
}

RigGlue::~RigGlue() {
    // The rig goes with its factory: PTT off, connection closed.
    if (rt_->Started() && rt_->trx()->Rigs == rigs_.get()) TrxRigAttach(rt_->trx(), nullptr);
}

void RigGlue::Pump() {
    if (!rt_->Started()) return;
    Aids* aids = rt_->station()->aids;
    RigDial none;
    const TrxRigPumpResult r = TrxRigPump(rt_->trx(), aids ? &aids->Dial : &none);
    if (r.end_over && ChannelIsTransmitting(rt_->station()->ActiveChannel())) {
        rt_->Command(kCmdTxKill);
        window_->PumpAudio();
    }
    if (r.dial_changed) {
        const QString text = aids ? RigDialText(aids->Dial) : QString();
        window_->setWindowTitle(text.isEmpty() ? base_title_ : base_title_ + " - " + text);
        window_->RedrawWaterfallMarks();  // the scale shows RF frequencies while the dial is known
        emit dialChanged(text);
    }
}

}  // namespace mt::ui
