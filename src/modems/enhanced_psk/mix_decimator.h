// The front end of the enhanced receivers: a double-precision phasor mixes the
// channel's audio (8000 samples/s) down, and a triangle filter two blocks long
// decimates it, its nulls at multiples of the output rate keeping what folds onto
// the band low.
#pragma once
#include <complex>
#include <cstdint>

namespace mt {

class MixDecimator {
  public:
    explicit MixDecimator(int decimation) : d_(decimation), scale_(1.0 / (double(decimation) * decimation)) {}
    void Reset() {
        ph_ = {1, 0};
        rise_prev_ = rise_ = fall_ = 0;
        in_block_ = 0;
    }
    // The frequency, in Hz, that lands at 0.
    void Tune(double hz);
    // Mixes and decimates the block; out(std::complex<double>) takes each output.
    template <class Out> void Run(const int16_t* samples, int count, Out&& out) {
        for (int k = 0; k < count; ++k) {
            const std::complex<double> x = double(samples[k]) * ph_;
            ph_ *= rot_;
            rise_ += double(in_block_ + 1) * x;
            fall_ += double(d_ - 1 - in_block_) * x;
            if (++in_block_ == d_) {
                const std::complex<double> y = (rise_prev_ + fall_) * scale_;
                rise_prev_ = rise_;
                rise_ = fall_ = 0;
                in_block_ = 0;
                out(y);
            }
        }
        ph_ /= std::abs(ph_);
    }

  private:
    const int d_;
    const double scale_;
    std::complex<double> ph_{1, 0}, rot_{1, 0};
    std::complex<double> rise_prev_{}, rise_{}, fall_{};  // weights rising over the older block, falling over the newer
    int in_block_ = 0;
};

// The unit phasor of v raised to the power m (1, 2 or 4), or 0 for a vector too
// small to have a phase: the phase a modulation of m states leaves after it.
std::complex<double> UnitPower(std::complex<double> v, int m);

}  // namespace mt
