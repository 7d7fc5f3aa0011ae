// Receive throughput of a modem on bare channels: one or ten channels, spaced in
// frequency around 1500 Hz, each fed the same signal in the sound card's
// 2000-sample blocks. Counters: x_realtime (seconds of audio per CPU second for
// all channels together) and x_realtime_per_channel.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

namespace mt::bench {

// The signal with white noise at snr_db in 2500 Hz (power over the whole signal).
inline std::vector<int16_t> WithNoise(std::vector<int16_t> s, double snr_db) {
    test::AddNoise(s, snr_db, 1, 0, s.size());
    return s;
}

inline void RunBareReceivers(benchmark::State& state, int mode, ModemConstructor ctor, int submode, int spacing,
                             const std::vector<int16_t>& s) {
    const int channels = int(state.range(0));
    std::vector<std::unique_ptr<test::BareChannel>> chans;
    for (int c = 0; c < channels; ++c) {
        chans.push_back(std::make_unique<test::BareChannel>(mode, ctor, submode));
        chans.back()->ch.RxFreq = 24000 + (c - channels / 2) * spacing;  // 1/16 Hz
    }
    for (auto _ : state)
        for (size_t i = 0; i < s.size(); i += 2000) {
            const int n = int(std::min<size_t>(2000, s.size() - i));
            for (auto& b : chans) b->ch.ReceiveBlock(s.data() + i, n);
        }
    const double seconds = double(s.size()) / 8000.0 * double(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["x_realtime_per_channel"] = benchmark::Counter(seconds * channels, benchmark::Counter::kIsRate);
}

}  // namespace mt::bench
