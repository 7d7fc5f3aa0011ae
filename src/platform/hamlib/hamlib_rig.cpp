#include "platform/hamlib/hamlib_rig.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace mt {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Hamlib's own diagnostics stay off the terminal (errors reach the operator as
// messages naming the rig instead), and its model table is filled once, before any
// rig's thread reads it. Hamlib switches the numeric locale to "C" and back around
// its number formatting, on the rig's thread and with the name setlocale returned
// before the switch (freed by it unless the locale already is "C"): with "C" as the
// process's numeric locale from the start those switches change nothing. The
// station formats and reads its own numbers with '.' anyway.
void Quiet() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::setlocale(LC_NUMERIC, "C");
        rig_set_debug(RIG_DEBUG_NONE);
        rig_load_all_backends();
    });
}

std::string ErrorText(int code) {
    std::string s = rigerror2(code);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

Sideband SidebandOf(rmode_t mode) {
    return (mode & (RIG_MODE_LSB | RIG_MODE_PKTLSB | RIG_MODE_ECSSLSB | RIG_MODE_CWR)) ? Sideband::Lower
                                                                                       : Sideband::Upper;
}

// A dial Hamlib may hand back from a rig that answers nonsense.
bool Plausible(freq_t hz) { return std::isfinite(hz) && hz >= 1000 && hz < 1e12; }

// What the engine thread and the rig's thread share.
struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    bool done = false;
    bool ptt_wanted = false;
    bool ptt_pending = false;
    std::optional<int64_t> freq_pending;
    bool connected = false;
    std::vector<RigReport> reports;
    std::function<void()> wake;

    void Report(RigReport r) {
        {
            std::lock_guard<std::mutex> lock(m);
            reports.push_back(std::move(r));
        }
        if (wake) wake();
    }
};

RigReport Failure(RigReport::Kind kind, std::string message) {
    RigReport r;
    r.kind = kind;
    r.message = std::move(message);
    return r;
}

// The rig's thread: connect, then serve requests and read the dial until stopped.
class Worker {
  public:
    Worker(std::shared_ptr<Shared> s, RigConfig c, HamlibTimings t)
        : s_(std::move(s)), config_(std::move(c)), timings_(t) {}

    void Run() {
        Quiet();
        while (!Stopping()) {
            if (!rig_ && !Connect()) {
                // A model Hamlib does not know never appears: wait for the end.
                WaitRequests(unknown_model_ ? milliseconds(3600 * 1000) : milliseconds(timings_.retry_ms));
                continue;
            }
            if (!Serve()) continue;
            const auto due = std::chrono::duration_cast<milliseconds>(next_poll_ - Clock::now());
            WaitRequests(std::max(due, milliseconds(0)));
        }
        Close(true);
        std::lock_guard<std::mutex> lock(s_->m);
        s_->done = true;
        s_->cv.notify_all();
    }

  private:
    bool Stopping() {
        std::lock_guard<std::mutex> lock(s_->m);
        return s_->stop;
    }

    // Sleeps until the time is up, a request arrives or the rig is closed.
    void WaitRequests(milliseconds ms) {
        std::unique_lock<std::mutex> lock(s_->m);
        s_->cv.wait_for(lock, ms, [&] { return s_->stop || s_->ptt_pending || s_->freq_pending.has_value(); });
    }

    std::string Who() const {
        std::string name = HamlibModelName(config_.model);
        std::string port = config_.port.empty() ? default_port_ : config_.port;
        return "The rig " + (name.empty() ? std::string() : name + " ") + "(Hamlib model " +
               std::to_string(config_.model) + ") on " + (port.empty() ? std::string("its default port") : port);
    }

    // One message per outage: the first failure after the rig last answered.
    void Down(const std::string& why) {
        {
            std::lock_guard<std::mutex> lock(s_->m);
            s_->connected = false;
        }
        if (reported_down_) return;
        reported_down_ = true;
        s_->Report(Failure(RigReport::Kind::Down, why));
    }

    void SetConf(const char* name, const std::string& value) {
        const token_t token = rig_token_lookup(rig_, name);
        if (token != RIG_CONF_END) rig_set_conf(rig_, token, value.c_str());
    }

    bool Connect() {
        rig_ = rig_init(rig_model_t(config_.model));
        if (!rig_) {
            unknown_model_ = true;
            Down("Hamlib has no rig model " + std::to_string(config_.model) + " (port " +
                 (config_.port.empty() ? std::string("none") : config_.port) +
                 "). The station receives on without CAT control.");
            return false;
        }
        default_port_ = rig_->state.rigport.pathname;
        if (!config_.port.empty()) SetConf("rig_pathname", config_.port);
        if (config_.speed > 0) SetConf("serial_speed", std::to_string(config_.speed));
        SetConf("timeout", std::to_string(timings_.io_timeout_ms));
        SetConf("retry", "1");
        const int r = rig_open(rig_);
        if (r != RIG_OK) {
            rig_cleanup(rig_);
            rig_ = nullptr;
            Down(Who() + " does not answer: " + ErrorText(r) + ". The station receives on without CAT control.");
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(s_->m);
            s_->connected = true;
        }
        reported_down_ = false;
        last_dial_ = RigDial{};
        next_poll_ = Clock::now();
        // After an outage the transmitter may still be keyed from before: unkey it.
        if (ptt_unsure_ && rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF) == RIG_OK) ptt_unsure_ = false;
        return true;
    }

    void Close(bool unkey) {
        if (!rig_) return;
        if (unkey && (ptt_on_ || ptt_unsure_)) rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
        rig_close(rig_);
        rig_cleanup(rig_);
        rig_ = nullptr;
    }

    void Lost(const std::string& what, int code) {
        ptt_unsure_ = ptt_unsure_ || ptt_on_;
        Close(false);
        Down(Who() + " stopped answering (" + what + ": " + ErrorText(code) + ").");
    }

    // PTT and dial requests first, then the dial read when due. false: the rig was lost.
    bool Serve() {
        bool ptt_pending = false, ptt = false;
        std::optional<int64_t> freq;
        {
            std::lock_guard<std::mutex> lock(s_->m);
            ptt_pending = std::exchange(s_->ptt_pending, false);
            ptt = s_->ptt_wanted;
            freq = std::exchange(s_->freq_pending, std::nullopt);
        }
        if (ptt_pending && ptt != ptt_on_) {
            const int r = rig_set_ptt(rig_, RIG_VFO_CURR, ptt ? RIG_PTT_ON : RIG_PTT_OFF);
            if (r == RIG_ENAVAIL || r == RIG_ENIMPL || r == RIG_EINVAL || r == RIG_ERJCTED) {
                s_->Report(Failure(RigReport::Kind::KeyFailed, Who() + " refused PTT: " + ErrorText(r) + "."));
            } else if (r != RIG_OK) {
                ptt_on_ = ptt_on_ || ptt;
                Lost(ptt ? "keying" : "unkeying", r);
                return false;
            } else {
                ptt_on_ = ptt;
            }
        }
        if (freq) {
            const int r = rig_set_freq(rig_, RIG_VFO_CURR, freq_t(*freq));
            if (r != RIG_OK) {
                Lost("setting the dial", r);
                return false;
            }
            next_poll_ = Clock::now();
        }
        if (Clock::now() < next_poll_) return true;
        next_poll_ = Clock::now() + milliseconds(timings_.poll_ms);
        freq_t hz = 0;
        int r = rig_get_freq(rig_, RIG_VFO_CURR, &hz);
        if (r != RIG_OK) {
            Lost("reading the dial", r);
            return false;
        }
        if (!Plausible(hz)) {
            ptt_unsure_ = ptt_unsure_ || ptt_on_;
            Close(false);
            Down(Who() + " answers nonsense (a dial of " + std::to_string(hz) + " Hz).");
            return false;
        }
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t width = 0;
        r = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
        if (r != RIG_OK) {
            Lost("reading the mode", r);
            return false;
        }
        RigDial d{true, int64_t(std::llround(hz)), SidebandOf(mode), rig_strrmode(mode)};
        if (d.dial_hz != last_dial_.dial_hz || d.sideband != last_dial_.sideband || d.mode != last_dial_.mode ||
            !last_dial_.known) {
            last_dial_ = d;
            RigReport rep;
            rep.dial = d;
            s_->Report(rep);
        }
        return true;
    }

    std::shared_ptr<Shared> s_;
    RigConfig config_;
    HamlibTimings timings_;
    RIG* rig_ = nullptr;
    std::string default_port_;
    bool unknown_model_ = false;
    bool reported_down_ = false;
    bool ptt_on_ = false;      // the rig was keyed and not unkeyed since
    bool ptt_unsure_ = false;  // the link broke while keyed or unkeying
    RigDial last_dial_;
    Clock::time_point next_poll_ = Clock::now();
};

class HamlibRig : public RigControl {
  public:
    HamlibRig(const RigConfig& config, std::function<void()> wake, HamlibTimings timings)
        : config_(config), timings_(timings), s_(std::make_shared<Shared>()) {
        s_->wake = std::move(wake);
        thread_ = std::thread([s = s_, config, timings] { Worker(s, config, timings).Run(); });
    }

    ~HamlibRig() override {
        std::unique_lock<std::mutex> lock(s_->m);
        s_->stop = true;
        s_->ptt_wanted = false;
        s_->ptt_pending = true;
        s_->cv.notify_all();
        // The thread unkeys and closes the rig; one stuck in a call to a rig that does
        // not answer is left to finish on its own rather than freeze the window.
        const bool done = s_->cv.wait_for(lock, milliseconds(timings_.give_up_ms), [&] { return s_->done; });
        lock.unlock();
        if (done)
            thread_.join();
        else
            thread_.detach();
        if (s_->wake) s_->wake();  // the engine learns that this rig is gone
    }

    void SetPtt(bool on) override {
        bool refused = false;
        {
            std::lock_guard<std::mutex> lock(s_->m);
            refused = on && !s_->connected;
            if (!refused) {
                s_->ptt_wanted = on;
                s_->ptt_pending = true;
            }
        }
        s_->cv.notify_all();
        if (refused) {
            std::string name = HamlibModelName(config_.model);
            s_->Report(Failure(RigReport::Kind::KeyFailed,
                               "Cannot key the transmitter: the rig " + (name.empty() ? std::string() : name + " ") +
                                   "(Hamlib model " + std::to_string(config_.model) + ") on " +
                                   (config_.port.empty() ? std::string("its default port") : config_.port) +
                                   " is not connected."));
        }
    }

    void SetFrequency(int64_t hz) override {
        {
            std::lock_guard<std::mutex> lock(s_->m);
            s_->freq_pending = hz;
        }
        s_->cv.notify_all();
    }

    std::vector<RigReport> TakeReports() override {
        std::lock_guard<std::mutex> lock(s_->m);
        return std::exchange(s_->reports, {});
    }

    const RigConfig& Config() const override { return config_; }

  private:
    RigConfig config_;
    HamlibTimings timings_;
    std::shared_ptr<Shared> s_;
    std::thread thread_;
};

int AddModel(const struct rig_caps* caps, rig_ptr_t data) {
    auto* list = static_cast<std::vector<RigModelInfo>*>(data);
    list->push_back(
        {int(caps->rig_model), caps->mfg_name ? caps->mfg_name : "", caps->model_name ? caps->model_name : ""});
    return 1;  // go on
}

}  // namespace

std::string HamlibModelName(int model) {
    Quiet();
    const struct rig_caps* caps = model > 0 ? rig_get_caps(rig_model_t(model)) : nullptr;
    if (!caps) return "";
    return std::string(caps->mfg_name ? caps->mfg_name : "") + " " + (caps->model_name ? caps->model_name : "");
}

HamlibRigs::HamlibRigs(std::function<void()> wake, HamlibTimings timings) : wake_(std::move(wake)), timings_(timings) {
    Quiet();
}

std::unique_ptr<RigControl> HamlibRigs::Open(const RigConfig& config) {
    return std::make_unique<HamlibRig>(config, wake_, timings_);
}

std::vector<RigModelInfo> HamlibRigs::Models() const {
    std::vector<RigModelInfo> list;
    rig_list_foreach(AddModel, &list);
    std::sort(list.begin(), list.end(), [](const RigModelInfo& a, const RigModelInfo& b) { return a.model < b.model; });
    return list;
}

}  // namespace mt
