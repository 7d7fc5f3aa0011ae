// Sine tables, angle, square root, level in decibels and Gray decoding.
#include "dsp/fixed.h"

#include <cstdint>

namespace mt {
namespace {

constexpr double kPiDouble = 3.14159265358979323846;
constexpr long double kLn10 = 2.30258509299404568401799145468436421L;

// Compile-time natural logarithm for 1 <= x <= 2 (atanh series).
constexpr long double const_ln(long double x) {
    long double z = (x - 1) / (x + 1), z2 = z * z, term = z, sum = 0;
    for (int n = 0; n < 60; ++n) {
        sum += term / (2 * n + 1);
        term *= z2;
    }
    return 2 * sum;
}

constexpr SineTable make_sine_table() {
    SineTable t{};
    for (int i = 0; i < kSineTableSize / 2; ++i) {
        t.v[i] = q15_sine(i * kPiDouble / 2048);
        t.v[i + kSineTableSize / 2] = static_cast<int16_t>(-t.v[i]);
    }
    return t;
}

constexpr QuarterTable make_quarter_table() {
    QuarterTable t{};
    for (int i = 0; i < 256; ++i) t.v[i] = q15_sine(i * kPiDouble / 512);
    t.v[256] = 32767;
    return t;
}

// 10*log10(2) * 65536, to the nearest integer: one octave in Q16 decibels.
constexpr int32_t kDbPerOctave = 197283;

// Mantissa table: entry k = 655360*log10(1 + k/64) rounded, minus one octave.
struct DbMantissa {
    int32_t v[64];
};
constexpr DbMantissa make_db_mantissa() {
    DbMantissa t{};
    for (int k = 0; k < 64; ++k) {
        double v = static_cast<double>(655360.0L * const_ln(1.0L + k / 64.0L) / kLn10);
        t.v[k] = static_cast<int32_t>(v + 0.5) - kDbPerOctave;
    }
    return t;
}
constinit const DbMantissa kDbMantissa = make_db_mantissa();

}  // namespace

constinit const SineTable kSineTable = make_sine_table();
constinit const QuarterTable kQuarterTable = make_quarter_table();

int sine_table_build() { return 1; }
void sine_table_release() {}
const int16_t* sine_table() { return kSineTable.v; }

void quarter_table_build() {}
void quarter_table_release() {}
const int16_t* quarter_table() { return kQuarterTable.v; }

int fixed_atan2(int32_t y_in, int32_t x_in) {
    if (y_in == 0 && x_in == 0) return 0;
    int64_t x = x_in, y = y_in;
    int64_t acc = 0;
    if (y < 0) {  // half a turn
        x = -x;
        y = -y;
        acc = -32768;
    }
    if (x < 0) {  // quarter turn: (x, y) -> (y, -x)
        int64_t t = x;
        x = y;
        y = -t;
        acc += 16384;
    }
    if (y > x) {  // 45 degrees
        int64_t t = x;
        x = x + y;
        y = y - t;
        acc += 8192;
    }
    // atan(2^-k) in 65536ths of a turn, k = 1..5
    static constexpr int kSteps[5] = {4836, 2555, 1297, 651, 326};
    for (int k = 1; k <= 5; ++k) {
        if ((y << k) > x) {
            int64_t t = x;
            x = (x << k) + y;
            y = (y << k) - t;
            acc += kSteps[k - 1];
        }
    }
    // Linear finish; 10427 ~ 65536 / 2pi. x > 0 here for every nonzero input.
    return static_cast<int>(acc + (y * 10427) / x);
}

uint32_t isqrt32(uint32_t u) {
    // Restoring square root, one result bit per step, no branches.
    uint32_t root = 0;
    uint32_t rem = u;
    for (uint32_t bit = 1u << 30; bit != 0; bit >>= 2) {
        uint32_t trial = root + bit;
        uint32_t take = 0u - static_cast<uint32_t>(rem >= trial);  // all ones when the bit is set
        rem -= trial & take;
        root = (root >> 1) + (bit & take);
    }
    return root;
}

int32_t db10_q16(uint32_t u) {
    if (u == 0) return 0;
    int p = 31 - __builtin_clz(u);  // position of the highest one bit
    uint32_t v = u << (31 - p);     // that bit now at bit 31
    int k = static_cast<int>((v >> 25) & 63);
    return kDbMantissa.v[k] + (p + 1) * kDbPerOctave;
}

int gray_decode8(int u) {
    u ^= (u >> 4) & 0xF;
    u ^= (u & 0xFF) >> 2;
    u ^= (u & 0xFF) >> 1;
    return u;
}

}  // namespace mt
