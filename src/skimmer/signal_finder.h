// The signal finder: a short-time power spectrum of the 0..4000 Hz passband (8000
// samples/s), looked at every second over the last two, that tells the signals in
// it apart by their signatures:
//   RTTY 45.45 baud 170 Hz: two peaks 170 Hz apart whose powers are keyed alternately
//     (their frame powers anti-correlated);
//   CW: a narrow carrier keyed on and off (frames at the noise between frames well above it);
//   BPSK31 / BPSK63: a carrier that stays on, the phase reversals widening it to
//     about the baud rate on either side (the width tells 31 from 63).
// Floating point throughout: this is analysis beside the receivers, not a receiver.
#pragma once
#include <cstdint>
#include <vector>

namespace mt::skim {

enum class SignalKind { Bpsk31, Bpsk63, Rtty, Cw };

// Modes the finder looks for (bit set of 1 << SignalKind).
inline constexpr unsigned kAllKinds = 15;
inline unsigned KindBit(SignalKind k) { return 1u << unsigned(k); }

struct FoundSignal {
    SignalKind kind;
    double hz;      // centre (RTTY: between the two tones)
    double snr_db;  // power over the noise in the signal's bandwidth
    double power;   // for ranking: mean power above the noise
};

class SignalFinder {
  public:
    static constexpr int kFft = 512;           // 15.625 Hz bins at 8000 samples/s
    static constexpr int kHop = 256;           // a frame every 32 ms
    static constexpr int kFramesPerLook = 31;  // a look about every second
    static constexpr int kFramesLooked = 62;   // over about two seconds

    explicit SignalFinder(unsigned kinds = kAllKinds);
    // Samples at 8000/s. Returns true when a look has been made (Found() is new).
    bool Feed(const int16_t* samples, int count);
    const std::vector<FoundSignal>& Found() const { return found_; }

  private:
    void Frame();
    void Look();
    unsigned kinds_;
    std::vector<float> window_, in_, re_, im_;
    std::vector<float> frames_;  // kFramesLooked rows of kFft / 2 bin powers, a ring
    int frames_filled_ = 0, frame_row_ = 0, since_look_ = 0;
    int in_fill_ = 0;
    bool looked_ = false;
    std::vector<FoundSignal> found_;
};

const char* KindName(SignalKind k);  // "BPSK31", "BPSK63", "RTTY", "CW"

}  // namespace mt::skim
