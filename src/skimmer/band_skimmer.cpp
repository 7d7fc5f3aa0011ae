#include "skimmer/band_skimmer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <thread>

namespace mt::skim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kDecimation = kWidebandRate / kPassbandRate;  // 6
constexpr double kSliceStepHz = 3500;                       // slices overlap by 500 Hz
constexpr double kOwnLowHz = 250, kOwnHighHz = 3750;        // the part of a slice it spots in
constexpr int kTaps = 511;                                  // low-pass: flat to 1.8 kHz, -60 dB from 2.2 kHz
constexpr double kCutoffHz = 2000;
constexpr size_t kChunk = kWidebandRate / 4;  // the threads meet every quarter second

// Kaiser-windowed sinc, beta for about 60 dB.
std::vector<float> LowPass() {
    auto bessel0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 30; ++k) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    const double beta = 5.65, mid = (kTaps - 1) / 2.0, fc = kCutoffHz / kWidebandRate;
    std::vector<float> h(kTaps);
    double sum = 0;
    for (int i = 0; i < kTaps; ++i) {
        const double t = i - mid;
        const double sinc = t == 0 ? 2 * fc : std::sin(2 * kPi * fc * t) / (kPi * t);
        const double r = t / mid;
        const double w = bessel0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / bessel0(beta);
        h[size_t(i)] = float(sinc * w);
        sum += sinc * w;
    }
    for (float& v : h) v = float(v / sum);
    return h;
}

}  // namespace

// One slice of a wideband input: mixed down so that its centre lies at 0 Hz,
// low-passed, taken every sixth sample, moved up by 2000 Hz and its real part kept,
// which puts the slice at 0..4000 Hz of an 8000 samples/s stream.
class SliceMixer {
  public:
    SliceMixer(double centre_hz, const std::vector<float>* taps) : taps_(taps) {
        const double w = -2 * kPi * centre_hz / kWidebandRate;
        step_ = {std::cos(w), std::sin(w)};
        re_.assign(kTaps, 0.f);
        im_.assign(kTaps, 0.f);
    }
    void Run(const int16_t* in, size_t n, std::vector<int16_t>* out) {
        out->clear();
        const std::vector<float>& h = *taps_;
        for (size_t i = 0; i < n; ++i) {
            re_.push_back(float(in[i] * osc_.real()));
            im_.push_back(float(in[i] * osc_.imag()));
            osc_ *= step_;
            if (++phase_ < kDecimation) continue;
            phase_ = 0;
            // The newest kTaps mixed samples through the filter.
            const float* r = re_.data() + re_.size() - kTaps;
            const float* q = im_.data() + im_.size() - kTaps;
            float yr = 0, yi = 0;
            for (int k = 0; k < kTaps; ++k) {
                yr += h[size_t(k)] * r[k];
                yi += h[size_t(k)] * q[k];
            }
            // Times e^(j pi/2 m), real part, times 2 for the half a real signal loses.
            float y = 0;
            switch (quarter_++ & 3) {
            case 0: y = yr; break;
            case 1: y = -yi; break;
            case 2: y = -yr; break;
            default: y = yi; break;
            }
            out->push_back(int16_t(std::clamp(std::lround(2 * y), -32767L, 32767L)));
        }
        // Keep only the filter's memory.
        if (re_.size() > 4 * kTaps) {
            re_.erase(re_.begin(), re_.end() - kTaps);
            im_.erase(im_.begin(), im_.end() - kTaps);
        }
        // Renormalise the oscillator so that rounding does not change its amplitude.
        osc_ /= std::abs(osc_);
    }

  private:
    const std::vector<float>* taps_;
    std::complex<double> osc_{1, 0}, step_;
    std::vector<float> re_, im_;
    int phase_ = 0;
    unsigned quarter_ = 0;
};

struct BandSkimmer::Slice {
    std::unique_ptr<SliceMixer> mixer;  // null: the input is the slice
    SliceSkimmer skimmer;
    std::vector<int16_t> audio;
    std::vector<Spot> spots;
    Slice(const SkimOptions& o, double offset, double low, double high) : skimmer(o, offset, low, high) {}
};

BandSkimmer::BandSkimmer(int rate, const SkimOptions& options, int threads)
    : rate_(rate), threads_(std::max(1, threads)) {
    if (rate != kWidebandRate) {
        slices_.push_back(std::make_unique<Slice>(options, 0, 0, kPassbandRate / 2));
        return;
    }
    static const std::vector<float> taps = LowPass();
    for (double low = 0; low < kWidebandRate / 2; low += kSliceStepHz) {
        const double centre = low + kSliceStepHz / 2;
        // Slice audio f maps to band frequency f + centre - 2000.
        const double offset = centre - kPassbandRate / 4;
        auto s = std::make_unique<Slice>(options, offset, kOwnLowHz, kOwnHighHz);
        s->mixer = std::make_unique<SliceMixer>(centre, &taps);
        slices_.push_back(std::move(s));
    }
}

BandSkimmer::~BandSkimmer() = default;

void BandSkimmer::RunSlice(Slice& s, const int16_t* samples, size_t count) {
    const int16_t* audio = samples;
    size_t n = count;
    if (s.mixer) {
        s.mixer->Run(samples, count, &s.audio);
        audio = s.audio.data();
        n = s.audio.size();
    }
    for (size_t i = 0; i < n; i += 2000) s.skimmer.Feed(audio + i, int(std::min<size_t>(2000, n - i)), &s.spots);
}

void BandSkimmer::Feed(const int16_t* samples, size_t count, std::vector<Spot>* spots) {
    const size_t chunk = rate_ == kWidebandRate ? kChunk : 2000;
    for (size_t at = 0; at < count; at += chunk) {
        const size_t n = std::min(chunk, count - at);
        const int workers = std::min<int>(threads_, int(slices_.size()));
        if (workers <= 1) {
            for (auto& s : slices_) RunSlice(*s, samples + at, n);
        } else {
            std::vector<std::thread> pool;
            for (int w = 0; w < workers; ++w)
                pool.emplace_back([this, w, workers, samples, at, n] {
                    for (size_t k = size_t(w); k < slices_.size(); k += size_t(workers))
                        RunSlice(*slices_[k], samples + at, n);
                });
            for (auto& t : pool) t.join();
        }
        for (auto& s : slices_) {
            for (Spot& sp : s->spots)
                if (repeats_.Admit(sp.call, sp.audio_hz, sp.utc_seconds)) spots->push_back(std::move(sp));
            s->spots.clear();
        }
    }
}

int BandSkimmer::ActiveReceivers() const {
    int n = 0;
    for (const auto& s : slices_) n += s->skimmer.ActiveReceivers();
    return n;
}

std::vector<ReceiverView> BandSkimmer::Receivers() const {
    std::vector<ReceiverView> v;
    for (const auto& s : slices_) {
        auto r = s->skimmer.Receivers();
        v.insert(v.end(), r.begin(), r.end());
    }
    return v;
}

}  // namespace mt::skim
