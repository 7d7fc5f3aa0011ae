// The active channel's signal-to-noise ratio as the status line shows it,
// estimated from the waterfall's last lines: the power in the channel's band
// above the noise floor, over the noise in 2500 Hz (the reference bandwidth of
// the station's test recordings). The floor is the median bin of the spectrum,
// so other signals in the passband hardly move it. Display arithmetic in floating
// point; nothing here reaches a receiver.
#pragma once
#include <optional>

namespace mt {

class WaterfallDisplay;

inline constexpr int kSnrLines = 16;         // about 2 s at the "&Normal" zoom and speed
inline constexpr double kSnrNoiseHz = 2500;  // the noise's reference bandwidth

// S/N in dB of a signal at centre (1/16 Hz) occupying bandwidth (1/16 Hz; 0: the
// display's narrowest useful band), from up to `lines` of the display's newest
// lines. Nothing when fewer than 4 lines exist or the band holds no more power
// than its share of the noise.
std::optional<double> EstimateSnrDb(const WaterfallDisplay& display, int centre, int bandwidth, int lines = kSnrLines);

}  // namespace mt
