// The converter that brings the input to the detector's 11025 samples/s (and every
// other converter going up in rate) against a plain transcription of its definition:
// one tap at a time, both wings walked from the output's position. Outputs must be
// equal bit for bit, over block sizes, phases, corrections and full-scale input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "audio/resampler/resampler.h"

namespace mt {
namespace {

// The up routine as defined, with its own copy of the buffering.
class ReferenceUp {
  public:
    ReferenceUp(uint32_t step, int xoff) : step_(step), xoff_(xoff), x_(1 << 16, 0) {
        // Positions are in 1/32768 of an input sample: the bits from 15 up index x_, the low 15
        // are the fraction. The start lies xoff zero samples in, so the first output already has a
        // full left wing of silence.
        time_ = static_cast<uint32_t>(xoff) << 15;
        read_ = xoff;
    }
    std::vector<int16_t> Process(const int16_t* in, int n) {
        std::vector<int16_t> out;
        const int total = read_ + n;
        std::copy(in, in + n, x_.begin() + read_);
        // Samples that can serve as a centre with xoff_ neighbours on both sides. While this is
        // negative the block is only stored, and read_ carries it into the next call.
        const int nx = total - 2 * xoff_;
        if (nx < 0) {
            read_ = total;
            return out;
        }
        const uint32_t span = static_cast<uint32_t>(nx) << 15;
        const uint32_t end = time_ + span;
        while (time_ < end) {
            out.push_back(Output());
            time_ += step_;
        }
        time_ -= span;
        int xp = xoff_ + nx;
        // The loop ends at or past `end`, so the time may have run into the next input sample.
        // Those whole samples move from time_ to xp, leaving time_ at xoff_ plus a fraction. The
        // buffer then keeps 2 * xoff_ - creep samples, the history the next block needs.
        const int creep = static_cast<int>(time_ >> 15) - xoff_;
        xp += creep;
        time_ -= static_cast<uint32_t>(creep) << 15;
        const int keep = total - xp + xoff_;
        std::memmove(x_.data(), x_.data() + (xp - xoff_), static_cast<size_t>(keep) * sizeof(int16_t));
        read_ = keep;
        return out;
    }

  private:
    static int32_t Wing(const int16_t* x, uint32_t ph, int inc) {
        const int16_t* imp = ResamplerFilterImp();
        const int16_t* impd = ResamplerFilterImpD();
        // The 15-bit phase splits into a table index (256 entries per input sample) and a 7-bit
        // weight between entries: phase 16448 gives h = 128 and frac = 64, halfway to entry 129.
        int h = static_cast<int>(ph >> 7);
        const int frac = static_cast<int>(ph & 127);
        int end = kResamplerNwing;
        // The right wing begins at the sample after the centre. When the output falls exactly on a
        // sample, that distance is one whole sample, which the 15-bit mask turns into 0, so the
        // index has to move on by 256.
        if (inc > 0) {
            end = kResamplerNwing - 1;
            if (ph == 0) h += 256;
        }
        int32_t sum = 0;
        for (; h < end; h += 256, x += inc) {
            const int32_t c = imp[h] + ((impd[h] * frac) >> 7);
            int32_t t = c * *x;
            // Rounds each product to nearest before it is summed: 24576 is 1.5 units, has bit 13
            // set, and becomes 32768 >> 14 = 2. Rounding the sum instead would give different
            // bits.
            if (t & (1 << 13)) t += 1 << 13;
            sum += t >> 14;
        }
        return sum;
    }
    int16_t Output() const {
        const int p = static_cast<int>(time_ >> 15);
        int32_t v = Wing(x_.data() + p, time_ & 32767, -1) + Wing(x_.data() + p + 1, (0u - time_) & 32767, +1);
        v >>= 2;
        int64_t w = static_cast<int64_t>(v) * 12471;  // 0.95 of the 13128 scale
        w = (w + 4096) >> 13;
        // Full-scale input can push the filtered value past 16 bits; clamping before the cast
        // makes it saturate instead of wrap.
        return static_cast<int16_t>(std::clamp<int64_t>(w, -32768, 32767));
    }
    // Advance of time_ per output, in the same units; 32768 is one input sample per output.
    uint32_t step_;
    int xoff_;
    std::vector<int16_t> x_;
    uint32_t time_;
    // Samples held in x_, which is also where the next block is written.
    int read_;
};

TEST(RsidResamplerExact, UpConversionsMatchTheTapByTapDefinition) {
    struct Case {
        const char* what;
        double factor;
        int amplitude;  // of the uniform noise; 32767 also puts -32768 in
    };
    const Case cases[] = {
        {"8000 -> 11025", 11025.0 / 8000.0, 12000},
        {"8000 -> 11025, full scale", 11025.0 / 8000.0, 32767},
        {"8000 -> 11025 with a -250 ppm card", (1000000 + 250) * 1.378125e-6, 9000},
        {"8000 -> 11025 with a +999 ppm card", (1000000 - 999) * 1.378125e-6, 32767},
        {"a +100 ppm correction", 1.0 + 100e-6, 20000},
        {"exactly 1", 1.0, 32767},
        {"8000 -> 48000", 6.0, 32767},
    };
    std::mt19937 rng(11025);
    for (const Case& c : cases) {
        Resampler* r = ResamplerNew(4000, c.factor);
        ASSERT_NE(r, nullptr) << c.what;
        // Step and wing length are read from the converter under test, so only its arithmetic and
        // buffering are compared here.
        ReferenceUp ref(ResamplerTimeStep(r), ResamplerXoff(r));
        std::uniform_int_distribution<int> sample(-c.amplitude, c.amplitude);
        std::uniform_int_distribution<int> block(0, 4000);
        size_t outputs = 0;
        for (int round = 0; round < 60; ++round) {
            // The first blocks hold 0, 1 and 2 samples, so empty and tiny input is met right at
            // the start; the rest are random up to the 4000 given to ResamplerNew.
            const int n = round < 3 ? round : block(rng);
            std::vector<int16_t> in(static_cast<size_t>(n));
            for (auto& v : in) v = static_cast<int16_t>(sample(rng));
            // The distribution is symmetric and stops at -32767, so the most negative sample has
            // to be put in by hand.
            if (c.amplitude == 32767 && n > 10) std::fill(in.begin(), in.begin() + 10, int16_t{-32768});
            const int16_t* y = nullptr;
            const int m = ResamplerProcess(r, in.data(), n, &y);
            const std::vector<int16_t> want = ref.Process(in.data(), n);
            ASSERT_EQ(m, static_cast<int>(want.size())) << c.what << ", block " << round;
            if (m > 0) { ASSERT_EQ(std::vector<int16_t>(y, y + m), want) << c.what << ", block " << round; }
            outputs += want.size();
        }
        // Guards against a pass in which both sides agreed on producing next to nothing.
        EXPECT_GT(outputs, 60000u) << c.what;
        ResamplerFree(r);
    }
}

}  // namespace
}  // namespace mt
