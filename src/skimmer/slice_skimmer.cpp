#include "skimmer/slice_skimmer.h"

#include <algorithm>
#include <cmath>

#include "audio/resampler/resampler.h"
#include "common/modes.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/cw/cw.h"
#include "modems/registry.h"
#include "platform/memory/memory_text_pane.h"
#include "rsid/rsid.h"
#include "skimmer/call_spotter.h"

namespace mt::skim {

namespace {

constexpr int64_t kSilenceSamples = 20 * 8000;  // a receiver whose signal is gone this long is retired
constexpr size_t kViewChars = 80;
// A new receiver first hears the last seconds before its signal was found, so that
// the start of a call (its CQ) is not lost to the finder's time to look.
constexpr size_t kReplaySamples = 4 * 8000;
constexpr int kReplayBlock = 2000;
constexpr double kRttyShiftHz = 170;
constexpr double kOnRttyToneHz = 6;  // a CW receiver this close to an RTTY tone is on the tone

// The band another receiver's signal covers: a finding there is that signal seen
// in a passing state (an RTTY tone alone, the end of a PSK over looking keyed).
double CoveredHz(SignalKind k) {
    switch (k) {
    case SignalKind::Bpsk31: return 30;
    case SignalKind::Bpsk63: return 50;
    case SignalKind::Rtty: return 120;
    case SignalKind::Cw: return 0;
    }
    return 0;
}

// How close a found signal must be to a running receiver to be the same signal.
double SameSignalHz(SignalKind k) {
    switch (k) {
    case SignalKind::Bpsk31: return 12;
    case SignalKind::Bpsk63: return 20;
    case SignalKind::Rtty: return 30;
    case SignalKind::Cw: return 25;
    }
    return 20;
}

int ModeOf(SignalKind k) { return k == SignalKind::Rtty ? ModeRtty : k == SignalKind::Cw ? ModeCw : ModePsk; }
int SubmodeOf(SignalKind k) {
    switch (k) {
    case SignalKind::Bpsk31: return SubBpsk31;
    case SignalKind::Bpsk63: return SubBpsk63;
    case SignalKind::Rtty: return SubRttyHam45_170;
    case SignalKind::Cw: return 0;
    }
    return 0;
}

}  // namespace

// One receiver: the modem's own, on a channel whose receive pane is memory that the
// pool empties after every block into the spotter.
struct PoolReceiver {
    Channel ch;
    MemoryTextPane pane;
    CallSpotter spotter;
    SignalKind kind;
    double hz, snr_db, power;
    int64_t last_seen;
    std::string latest;
    std::string spotted;

    PoolReceiver(const FoundSignal& s, double slice_hz, int64_t now)
        : kind(s.kind), hz(slice_hz), snr_db(s.snr_db), power(s.power), last_seen(now) {
        ch.Mode = ModeOf(s.kind);
        ch.Submode = SubmodeOf(s.kind);
        ch.Layout = 1;
        ch.RxWindow = &pane;
        ch.Afc = s.kind == SignalKind::Bpsk31 || s.kind == SignalKind::Bpsk63;
        ch.RxFreq = ch.TxFreq = int(std::lround(slice_hz * 16));
        ch.CwMaxRxSpeed = 5;    // up to 40 WPM
        ch.CwFilterLength = 0;  // 64 taps: longer filters garble the marks of a weak station
        ch.LoneModems = &AllModems();
        ChannelSetMode(&ch);
    }
    ~PoolReceiver() {
        ch.DropModem();
        ch.RxWindow = nullptr;
    }
    int Speed() const {
        switch (kind) {
        case SignalKind::Bpsk31: return 31;
        case SignalKind::Bpsk63: return 63;
        case SignalKind::Rtty: return 45;
        case SignalKind::Cw: {
            const auto* m = dynamic_cast<const CwModem*>(ch.modem.get());
            return m ? m->ReceiveSpeed() : 0;
        }
        }
        return 0;
    }
};

SliceSkimmer::SliceSkimmer(const SkimOptions& options, double offset_hz, double own_low_hz, double own_high_hz)
    : options_(options), offset_hz_(offset_hz), own_low_hz_(own_low_hz), own_high_hz_(own_high_hz),
      finder_(options.kinds) {
    quarter_table_build();
    rsid_ = rsid_detector_new();
    rsid_rate_ = ResamplerNew(2048, 11025.0 / 8000.0);
}

SliceSkimmer::~SliceSkimmer() {
    rsid_detector_free(rsid_);
    ResamplerFree(rsid_rate_);
}

// An RSID burst names the mode and frequency outright: a receiver is started there
// at once, before the finder's look.
void SliceSkimmer::Identify(const int16_t* samples, int count) {
    if (!rsid_ || !rsid_rate_) return;
    for (int at = 0; at < count;) {
        const int n = std::min(count - at, ResamplerMaxBlock(rsid_rate_));
        const int16_t* out = nullptr;
        const int got = ResamplerProcess(rsid_rate_, samples + at, n, &out);
        at += n;
        RsidIdentification id;
        if (got <= 0 || !rsid_detect(rsid_, out, got, 0, &id)) continue;
        FoundSignal s{};
        if (id.mode == ModePsk && id.submode == SubBpsk31)
            s.kind = SignalKind::Bpsk31;
        else if (id.mode == ModePsk && id.submode == SubBpsk63)
            s.kind = SignalKind::Bpsk63;
        else if (id.mode == ModeRtty && id.submode == SubRttyHam45_170)
            s.kind = SignalKind::Rtty;
        else if (id.mode == ModeCw)
            s.kind = SignalKind::Cw;
        else
            continue;  // a mode the skimmer does not copy
        if (!(options_.kinds & KindBit(s.kind))) continue;
        s.hz = double(id.frequency) / 16;
        Place(s);
    }
}

void SliceSkimmer::Place(const FoundSignal& s) {
    if (s.hz < own_low_hz_ || s.hz >= own_high_hz_) return;  // a neighbouring slice's signal
    for (auto& r : pool_) {
        if (r->kind == s.kind && std::fabs(double(r->ch.RxFreq) / 16 - s.hz) <= SameSignalHz(s.kind)) {
            r->last_seen = samples_;
            r->snr_db = s.snr_db;
            r->power = s.power;
            // RTTY seen again is RTTY: receivers started on one of its tones alone,
            // taken for CW in an earlier look, go.
            if (s.kind == SignalKind::Rtty)
                std::erase_if(pool_, [&](const auto& c) {
                    const double d = std::fabs(double(c->ch.RxFreq) / 16 - s.hz);
                    return c->kind == SignalKind::Cw && std::fabs(d - kRttyShiftHz / 2) <= kOnRttyToneHz;
                });
            return;
        }
    }
    for (auto& r : pool_) {
        const double d = std::fabs(double(r->ch.RxFreq) / 16 - s.hz);
        if (r->kind != s.kind && d < CoveredHz(r->kind) && (s.kind == SignalKind::Cw || r->kind == SignalKind::Rtty))
            return;
    }
    const bool psk = s.kind == SignalKind::Bpsk31 || s.kind == SignalKind::Bpsk63;
    if (int(pool_.size()) >= options_.max_receivers) {
        // Full: a PSK signal taken for the other speed keeps the receiver it has
        // rather than pushing a second one in for itself.
        for (auto& r : pool_)
            if (psk && r->kind != s.kind && (r->kind == SignalKind::Bpsk31 || r->kind == SignalKind::Bpsk63) &&
                std::fabs(double(r->ch.RxFreq) / 16 - s.hz) <= SameSignalHz(SignalKind::Bpsk63)) {
                r->last_seen = samples_;
                return;
            }
        // Full: the weakest receiver gives way to a stronger signal.
        auto weakest = std::min_element(pool_.begin(), pool_.end(),
                                        [](const auto& a, const auto& b) { return a->power < b->power; });
        if (weakest == pool_.end() || (*weakest)->power >= s.power) return;
        pool_.erase(weakest);
    }
    auto r = std::make_unique<PoolReceiver>(s, s.hz, samples_);
    if (r->ch.HasReceiver())
        for (size_t i = 0; i < history_.size(); i += kReplayBlock) {
            const int n = int(std::min<size_t>(kReplayBlock, history_.size() - i));
            r->ch.ReceiveBlock(history_.data() + i, n);
        }
    pool_.push_back(std::move(r));
}

void SliceSkimmer::Feed(const int16_t* samples, int count, std::vector<Spot>* spots) {
    Identify(samples, count);
    if (finder_.Feed(samples, count)) {
        for (const FoundSignal& s : finder_.Found()) Place(s);
        std::erase_if(pool_, [this](const auto& r) { return samples_ - r->last_seen > kSilenceSamples; });
    }
    for (auto& r : pool_) {
        if (!r->ch.HasReceiver()) continue;
        r->ch.ReceiveBlock(samples, count);
        if (r->pane.Length() == 0) continue;
        const std::u16string text = r->pane.Text();
        r->pane.Clear();
        for (char16_t c : text) {
            if (c >= 32 && c < 127)
                r->latest += char(c);
            else if (c == '\n')
                r->latest += ' ';
            std::string call = r->spotter.Feed(c);
            if (call.empty()) continue;
            r->spotted = call;
            Spot sp;
            sp.call = call;
            sp.mode = KindName(r->kind);
            sp.audio_hz = offset_hz_ + double(r->ch.RxFreq) / 16;
            sp.dial_khz = options_.dial_khz;
            sp.snr_db = int(std::lround(r->snr_db));
            sp.speed = r->Speed();
            sp.speed_wpm = r->kind == SignalKind::Cw;
            sp.utc_seconds = options_.start_utc + (samples_ + count) / 8000;
            sp.text = r->spotter.RecentText();
            spots->push_back(std::move(sp));
        }
        if (r->latest.size() > kViewChars) r->latest.erase(0, r->latest.size() - kViewChars);
    }
    samples_ += count;
    history_.insert(history_.end(), samples, samples + count);
    if (history_.size() > kReplaySamples) history_.erase(history_.begin(), history_.end() - long(kReplaySamples));
}

std::vector<ReceiverView> SliceSkimmer::Receivers() const {
    std::vector<ReceiverView> v;
    for (const auto& r : pool_)
        v.push_back({r->kind, offset_hz_ + double(r->ch.RxFreq) / 16, r->snr_db, r->latest, r->spotted});
    return v;
}

}  // namespace mt::skim
