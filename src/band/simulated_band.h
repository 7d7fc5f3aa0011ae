// A band without a radio: several stations of our own in different modes, at
// different levels and frequencies, each sending its own changing traffic with
// pauses between its overs, mixed with seeded white noise at 8000 samples/s. The
// frequency of each over drifts a little from the last. What the station itself
// transmits (written to the band as its sound output) comes back into the band
// one second after the over, at the same frequency, as a repeater would return it.
#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/instant_streams.h"

namespace mt {

class HeadlessStation;

struct BandStation {
    int mode = 0;
    int submode = 0;  // 0: the mode's default
    int freq_hz = 1500;
    double snr_db = 12;              // signal power over the noise power in 2500 Hz
    std::string call;                // the station's call sign, part of its traffic
    bool rsid = false;               // announces its mode with an RSID burst
    int cw_wpm = 0;                  // CW only (0: the default)
    std::vector<std::string> texts;  // its overs, in turn; "#" becomes the over's serial number
};

// The stations of a first start: a BPSK31 station at 1500 Hz, where a new channel
// listens, and others across the passband.
std::vector<BandStation> DefaultBandStations();

class SimulatedBand : public SampleSource, public SampleSink {
  public:
    // Sample rate 8000 or 11025 (the simulated stations are resampled to it).
    explicit SimulatedBand(std::vector<BandStation> stations = DefaultBandStations(), uint32_t seed = 1,
                           int rate = 8000);
    ~SimulatedBand() override;

    const std::vector<BandStation>& Stations() const { return stations_; }

    // The band never ends.
    size_t Read(int16_t* dst, size_t n) override;
    // The station's own transmission.
    int Write(const int16_t* src, size_t n) override;

  private:
    struct OnAir {
        std::unique_ptr<HeadlessStation> tx;
        std::vector<float> over;  // the current over, scaled to its level
        size_t pos = 0;
        uint64_t next_start = 0;  // band time of the next over
        int serial = 0;
        double drift_hz = 0;
    };
    void StartOver(size_t i);
    double GainFor(const std::vector<int16_t>& over, double snr_db) const;
    double Uniform(double lo, double hi);

    std::vector<BandStation> stations_;
    std::vector<OnAir> on_air_;
    std::mt19937 rng_;
    std::normal_distribution<float> noise_{0.0f, 1.0f};
    float sigma_;
    int rate_;
    uint64_t time_ = 0;
    std::vector<int16_t> own_;   // what the station is transmitting now
    std::vector<int16_t> echo_;  // its last over, coming back
    size_t echo_pos_ = 0;
};

}  // namespace mt
