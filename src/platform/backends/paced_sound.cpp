/*
 * Simulates a sound card in real time, with a thread per stream as its clock. Each period the
 * thread moves one block between the device's sample vectors and the stream's exchange, which
 * holds the buffers queued by the engine. The thread only wakes the event queue; the exchange is
 * given that queue in Poll, Stop and Reset, on the caller's side. Device samples are shared under
 * mutex_, while flags such as unplugged_ and stalled_ are read by the running thread each period.
 */
#include "platform/backends/paced_sound.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/backends/stream_buffer_exchange.h"

namespace mt {

namespace {
constexpr int kMaxQueued = 32;  // as the card backend: more than the engine ever queues
}  // namespace

// One open direction of the device. The clock thread starts with Start, or for output with the
// first Queue, and ends in Halt or when the device is unplugged. The device and the event queue
// are not owned and must outlive the stream.
class PacedStream : public SoundStream {
  public:
    PacedStream(PacedSoundDevice* device, SoundDirection dir, int rate, SoundEventQueue* events)
        : device_(device), dir_(dir), events_(events),
          // One period of output latency: the last buffer comes back once it has been heard.
          exchange_(dir, kMaxQueued, dir == SoundDirection::Output ? PacedSoundDevice::kPeriodFrames : 0),
          period_(std::chrono::duration<double>(double(PacedSoundDevice::kPeriodFrames) /
                                                (double(rate) * (1.0 + device->ppm_ * 1e-6)))) {
        // Paired with the fetch_sub in the destructor, so a closed stream counts as open until it
        // is destroyed.
        device_->open_streams_.fetch_add(1);
    }
    ~PacedStream() override {
        // The thread uses the members and the device, so it must be joined before they go away.
        Halt();
        device_->open_streams_.fetch_sub(1);
    }

    // Returns -1 when closed, -2 for a missing buffer or negative size and -3 when full. The size
    // comes in bytes and is halved into 16-bit samples: 320 bytes are 160 samples.
    int Queue(int index, int16_t* data, int bytes) override {
        if (closed_) return -1;
        if (!data || bytes < 0) return -2;
        if (exchange_.Outstanding() >= kMaxQueued) return -3;
        // Output has its clock started by the first buffer, and again by the first one after Stop
        // or Reset has joined the thread.
        if (dir_ == SoundDirection::Output && !thread_.joinable()) {
            if (lost_.load()) return PacedSoundDevice::kUnplugged;
            Run();
        }
        return exchange_.Queue(index, data, bytes / 2) ? 0 : -3;
    }
    int Start() override {
        if (closed_) return -1;
        if (lost_.load() || device_->unplugged_.load()) return PacedSoundDevice::kUnplugged;
        // A second Start while the thread exists does nothing.
        if (!thread_.joinable()) Run();
        return 0;
    }
    int Stop() override {
        if (closed_) return -1;
        // Joined before polling, so no further period can complete once Stop has returned.
        Halt();
        exchange_.Poll(events_);
        return 0;
    }
    int Reset() override {
        if (closed_) return -1;
        // The thread must be gone before the buffers are returned, or it could still be working on
        // one of them.
        Halt();
        exchange_.ReturnAll(events_);
        return 0;
    }
    int Close() override {
        if (closed_) return -1;
        // Must come before closed_ is set, since Reset refuses a closed stream and the buffers
        // would not be returned. Closed is then pushed last, and only once, as a second Close
        // returns -1.
        Reset();
        closed_ = true;
        events_->Push({SoundEvent::Closed, dir_, -1, 0});
        return 0;
    }
    int Poll() override { return closed_ ? 0 : exchange_.Poll(events_); }
    uint32_t Overruns() const override { return exchange_.Overruns(); }
    uint32_t Underruns() const override { return exchange_.Underruns(); }
    bool Lost() const override { return lost_.load(); }

  private:
    void Run() {
        // Halt leaves the flag set. Callers make sure that thread_ is not joinable, because
        // assigning over a joinable std::thread ends the program.
        stop_.store(false);
        thread_ = std::thread([this] { Loop(); });
    }
    // Can be called repeatedly. The sleep is not interrupted, so the join may take about a period.
    void Halt() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    // The device's own clock: one period after another, caught up when late.
    void Loop() {
        using clock = std::chrono::steady_clock;
        std::vector<int16_t> period(PacedSoundDevice::kPeriodFrames);
        const auto start = clock::now();
        for (int64_t n = 1; !stop_.load(); ++n) {
            // Each deadline is counted from the start, not from the last wake-up, so delays do not
            // add up: with a 10 ms period the fifth is due at 50 ms even if the fourth ran late.
            std::this_thread::sleep_until(start + std::chrono::duration_cast<clock::duration>(period_ * double(n)));
            // Halt may have been called during the sleep; no period is processed after that.
            if (stop_.load()) break;
            if (device_->unplugged_.load()) {
                // Set before the wake-up, so that the engine sees Lost() when it looks. The thread
                // ends but stays joinable until Halt.
                lost_.store(true);
                events_->Wake();
                return;
            }
            int done = 0;
            if (dir_ == SoundDirection::Input) {
                // The feed advances even if no buffer is waiting, as time does on a real card.
                device_->Record(period.data(), int(period.size()));
                done = exchange_.Process(period.data(), nullptr, period.size());
            } else if (!device_->stalled_.load()) {
                // While the device is stalled this is skipped and done stays 0, so no buffer
                // completes, but the period count runs on and the missed periods are not made up.
                done = exchange_.Process(nullptr, period.data(), period.size());
                device_->Play(period.data(), int(period.size()));
            }
            if (done > 0) {
                // Stored before the wake-up, so a woken reader finds the time of this completion.
                device_->last_completion_ns_.store(clock::now().time_since_epoch().count());
                events_->Wake();
            }
        }
    }

    PacedSoundDevice* device_;
    const SoundDirection dir_;
    SoundEventQueue* events_;
    // Used by both the engine's calls and the clock thread.
    StreamBufferExchange exchange_;
    const std::chrono::duration<double> period_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> lost_{false};
    // Not atomic, because the clock thread never reads it.
    bool closed_ = false;
};

PacedSoundDevice::PacedSoundDevice(int ppm, std::string name) : ppm_(ppm), name_(std::move(name)) {}

PacedSoundDevice::~PacedSoundDevice() = default;

void PacedSoundDevice::Feed(const std::vector<int16_t>& samples) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops the part already recorded before appending, so the vector does not grow with every
    // call. After feeding 100, recording 60 and feeding 50, 90 are left.
    feed_.erase(feed_.begin(), feed_.begin() + long(feed_pos_));
    feed_pos_ = 0;
    feed_.insert(feed_.end(), samples.begin(), samples.end());
}

size_t PacedSoundDevice::FeedLeft() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return feed_.size() - feed_pos_;
}

std::vector<int16_t> PacedSoundDevice::Played() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return played_;
}

size_t PacedSoundDevice::PlayedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return played_.size();
}

size_t PacedSoundDevice::AudibleCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return audible_;
}

void PacedSoundDevice::ClearPlayed() {
    std::lock_guard<std::mutex> lock(mutex_);
    played_.clear();
    audible_ = 0;
}

void PacedSoundDevice::Record(int16_t* dst, int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A feed that runs short is filled up with silence: with 50 samples left and n = 160, 50 are
    // copied and 110 zeros follow. feed_pos_ thus never passes the end.
    const size_t take = std::min(size_t(n), feed_.size() - feed_pos_);
    std::copy_n(feed_.begin() + long(feed_pos_), take, dst);
    std::fill(dst + take, dst + n, int16_t{0});
    feed_pos_ += take;
}

void PacedSoundDevice::Play(const int16_t* src, int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    played_.insert(played_.end(), src, src + n);
    // Samples other than zero are counted apart, so silence adds to PlayedCount() but not to
    // AudibleCount().
    audible_ += size_t(std::count_if(src, src + n, [](int16_t v) { return v != 0; }));
}

bool PacedSoundDevice::Choose(const std::string& input, const std::string& output, std::string* error) {
    std::string why;
    // An empty name accepts the device there is. If both names are wrong, the message names the
    // output, which is checked last.
    for (const std::string* n : {&input, &output})
        if (!n->empty() && *n != name_) why = "no sound device named \"" + *n + "\" (there is: " + name_ + ")";
    if (why.empty() && unplugged_.load()) why = "the sound device \"" + name_ + "\" is not plugged in";
    // Written on success too, as an empty string.
    if (error) *error = why;
    return why.empty();
}

std::unique_ptr<SoundStream> PacedSoundDevice::Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) {
    // The rate must be above zero because the period length is divided by it. Being unplugged
    // decides the error code even if an argument is bad as well.
    if (!events || rate <= 0 || unplugged_.load()) {
        if (error) *error = unplugged_.load() ? kUnplugged : -1;
        return nullptr;
    }
    if (error) *error = 0;
    auto stream = std::make_unique<PacedStream>(this, dir, rate, events);
    // Opened is queued before the caller has the stream; no clock runs yet.
    events->Push({SoundEvent::Opened, dir, -1, 0});
    return stream;
}

}  // namespace mt
