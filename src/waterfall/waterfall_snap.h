// Where a tap on the waterfall lands: the channel frequency near the tapped one at
// which the active channel's mode finds the strongest signal of its own shape (a
// PSK carrier's spectrum, a comb of MFSK, THROB or OLIVIA tones, the two RTTY
// tones), or the tapped frequency itself when there is none.
#pragma once
#include <cstdint>
#include <vector>

namespace mt {

// The spectrum a mode's signal occupies, relative to the channel frequency, in
// 1/16 Hz: `tones` tones starting at `first`, `spacing` apart, each spread over
// +- `half_width`. A single spread tone (`tones` 1) is a lobe symmetric about the
// channel frequency and is centred on its energy.
struct SignalShape {
    int first = 0;
    int spacing = 0;
    int tones = 1;
    int half_width = 160;
};

// The shape of a mode and submode; for a mode without one of its own, a lobe as
// wide as the channel's Bandwidth (1/16 Hz; 10 Hz either side when 0).
SignalShape WaterfallSignalShape(int mode, int submode, int bandwidth);

// How far either side of a tap the signal is looked for (the mode's bandwidth).
int WaterfallSnapRange(const SignalShape& s);

// The channel frequency (1/16 Hz) of the strongest signal of that shape within
// WaterfallSnapRange of `tap` in a power spectrum of n-point transforms at 8000
// samples/s (n / 2 bins of 8000 / n Hz), or `tap` when nothing there stands out
// of the noise.
int WaterfallSnap(const std::vector<uint64_t>& power, int n, const SignalShape& s, int tap);

}  // namespace mt
