// What the waterfall benchmarks draw: seeded band noise with three carriers
// (700, 1500 and 2210 Hz) at 8000 samples per second.
#pragma once
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<int16_t> WaterfallBand(int count) {
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1500);
    std::vector<int16_t> x(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) {
        double v = noise(rng);
        for (double hz : {700.0, 1500.0, 2210.0}) v += 3000 * std::sin(2 * M_PI * hz * t / 8000);
        x[size_t(t)] = int16_t(std::lround(std::fmax(-32767, std::fmin(32767, v))));
    }
    return x;
}
