// One 4 kHz slice of a band skimmed: the signal finder over the slice and a pool of
// the modems' own receivers (channels without panes, their characters collected in
// memory), started on each signal found and retired after a silence. Each
// receiver's text goes through its own CallSpotter; the spots come out of Feed.
// A slice is used by one thread at a time and owns its receivers outright.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skimmer/signal_finder.h"
#include "skimmer/spot.h"

namespace mt {
struct Resampler;
struct RsidDetector;
}  // namespace mt

namespace mt::skim {

struct SkimOptions {
    unsigned kinds = kAllKinds;  // modes looked for
    int max_receivers = 64;      // per 4 kHz slice; beyond it the strongest signals are kept
    double dial_khz = 0;         // the receiver's dial frequency
    int64_t start_utc = 0;       // the UTC second of the first sample
};

// What one receiver of the pool is doing, for a browser of the band.
struct ReceiverView {
    SignalKind kind;
    double audio_hz;
    double snr_db;
    std::string text;     // the latest text
    std::string spotted;  // the call this signal was spotted with, "" if none yet
};

struct PoolReceiver;

class SliceSkimmer {
  public:
    // offset_hz: where the slice's 0 Hz lies in the recording's audio (0 for a
    // sound card's 8000 samples/s; the slice's lower edge for a wideband recording).
    SliceSkimmer(const SkimOptions& options, double offset_hz = 0, double own_low_hz = 0, double own_high_hz = 4000);
    ~SliceSkimmer();
    SliceSkimmer(const SliceSkimmer&) = delete;
    SliceSkimmer& operator=(const SliceSkimmer&) = delete;

    // Samples at 8000/s. Spots found are appended to *spots (not yet filtered for repeats).
    void Feed(const int16_t* samples, int count, std::vector<Spot>* spots);
    int ActiveReceivers() const { return int(pool_.size()); }
    std::vector<ReceiverView> Receivers() const;

  private:
    void Place(const FoundSignal& s);
    void Identify(const int16_t* samples, int count);
    SkimOptions options_;
    double offset_hz_, own_low_hz_, own_high_hz_;
    SignalFinder finder_;
    std::vector<std::unique_ptr<PoolReceiver>> pool_;
    int64_t samples_ = 0;
    std::vector<int16_t> history_;
    RsidDetector* rsid_ = nullptr;    // bursts looked for at 11025 samples/s
    Resampler* rsid_rate_ = nullptr;  // the last seconds, replayed to a new receiver
};

}  // namespace mt::skim
