// The whole input skimmed: a sound card's 0..4000 Hz at 8000 samples/s as one
// slice, or a wideband recording at 48000 samples/s (about 24 kHz of a band) cut
// into 4 kHz slices 3.5 kHz apart, each brought down to 8000 samples/s and fed to a
// SliceSkimmer of its own. Slices run on several threads; each thread owns its
// slices (finder and receivers) outright, so the channel engine sees no locks.
// Spots leave through the repeat filter in the order of the input.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "skimmer/call_spotter.h"
#include "skimmer/slice_skimmer.h"

namespace mt::skim {

inline constexpr int kPassbandRate = 8000;
inline constexpr int kWidebandRate = 48000;

class SliceMixer;

class BandSkimmer {
  public:
    // rate: kPassbandRate or kWidebandRate. threads: 1 or more (wideband only).
    BandSkimmer(int rate, const SkimOptions& options, int threads = 1);
    ~BandSkimmer();
    BandSkimmer(const BandSkimmer&) = delete;
    BandSkimmer& operator=(const BandSkimmer&) = delete;

    // Samples at the rate given; new spots are appended to *spots.
    void Feed(const int16_t* samples, size_t count, std::vector<Spot>* spots);
    int Slices() const { return int(slices_.size()); }
    int ActiveReceivers() const;
    std::vector<ReceiverView> Receivers() const;

  private:
    struct Slice;
    void RunSlice(Slice& s, const int16_t* samples, size_t count);
    int rate_, threads_;
    std::vector<std::unique_ptr<Slice>> slices_;
    SpotRepeatFilter repeats_;
};

}  // namespace mt::skim
