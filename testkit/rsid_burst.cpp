/*
 * Synthesises RSID bursts, buries them in noise and runs the detector over them, to count
 * detections or measure the frequency error. A trial passes from Burst8000 at 8000 samples/s
 * through DetectInNoise, which adds the noise, resamples with To11025 and hands each report to the
 * caller's callback. Every trial gets a new detector, so nothing found in one carries over to the
 * next. Burst position, frequency and noise are all drawn from one generator started with the
 * caller's seed.
 */
#include "testkit/rsid_burst.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "audio/resampler/resampler.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "rsid/rsid.h"

namespace mt::test {

std::vector<int16_t> Burst8000(const uint8_t* symbols, int tx_freq, bool reverse, double gain, int lead, int tail) {
    sine_table_build();
    quarter_table_build();
    std::vector<int16_t> out(lead, 0);
    // Kept outside the loop and passed by address, so the phase runs on from one symbol to the
    // next.
    uint32_t phase = 0;
    int16_t buf[kRsidToneSamples + kRsidToneFadeSamples];
    for (int k = 0; k < kRsidSymbols; ++k) {
        // Reversal mirrors the tone numbers within 0..15: symbol 3 is sent as 12.
        const int v = reverse ? 15 - symbols[k] : symbols[k];
        const int n = rsid_symbol_samples(&phase, v, tx_freq, k == kRsidSymbols - 1, buf);
        for (int i = 0; i < n; ++i) out.push_back(static_cast<int16_t>(std::lround(buf[i] * gain)));
    }
    out.insert(out.end(), tail, 0);
    return out;
}

std::vector<int16_t> Burst8000(int code, int tx_freq, bool reverse, double gain, int lead, int tail) {
    uint8_t s[kRsidSymbols];
    rsid_encode(code, s);
    return Burst8000(s, tx_freq, reverse, gain, lead, tail);
}

// The ratio is 11025 / 8000 = 1.378125, so a full block of 2000 samples becomes about 2756. The
// output is reached through a pointer the resampler sets, hence the copy before the next call and
// before the free.
std::vector<int16_t> To11025(const std::vector<int16_t>& in) {
    Resampler* r = ResamplerNew(4000, 1.378125);
    std::vector<int16_t> out;
    for (size_t pos = 0; pos < in.size(); pos += 2000) {
        const int n = static_cast<int>(std::min<size_t>(2000, in.size() - pos));
        const int16_t* y = nullptr;
        const int m = ResamplerProcess(r, in.data() + pos, n, &y);
        if (m > 0) out.insert(out.end(), y, y + m);
    }
    ResamplerFree(r);
    return out;
}

namespace {

// Adds seeded noise at snr_db over the burst's keyed span, brings the whole to
// 11025/s and searches the whole band, a quarter of a second at a time as the
// receive dispatch hands it over; each report goes to on_report.
void DetectInNoise(std::vector<int16_t>& s, double snr_db, uint32_t noise_seed,
                   const std::function<void(const RsidReport&)>& on_report) {
    // Power is averaged over the keyed span only; counting the silent lead and tail would lower
    // the mean and with it the noise added for the same snr_db.
    size_t b = 0, e = 0;
    KeyedRange(s, &b, &e);
    AddWhiteNoise(s, MeanPower(s, b, e), snr_db, noise_seed);
    RsidDetector* d = rsid_detector_new();
    rsid_set_range(d, 1, 650);
    auto x = To11025(s);
    for (size_t pos = 0; pos < x.size(); pos += 2756) {
        const int n = static_cast<int>(std::min<size_t>(2756, x.size() - pos));
        if (rsid_detect(d, x.data() + pos, n, 0, nullptr)) on_report(*rsid_last_report(d));
    }
    rsid_detector_free(d);
}

}  // namespace

// A trial adds at most one to right, however often the code is reported, while each wrong report
// counts. Two correct reports and one false one add 1 to right and 1 to wrong.
RsidOutcome RsidTrials(int code, double snr_db, int trials, uint32_t seed) {
    RsidOutcome o;
    std::mt19937 rng(seed);
    // Frequencies are in 1/16 Hz, thus 400 to 2600 Hz. The random lead of up to half a second
    // shifts the burst against the detector's blocks.
    std::uniform_int_distribution<int> freq(400 * 16, 2600 * 16), lead(0, 4000);
    for (int t = 0; t < trials; ++t) {
        auto s = Burst8000(code, freq(rng), false, 1000.0 / 16383, 4000 + lead(rng), 8000);
        int right = 0, wrong = 0;
        DetectInNoise(s, snr_db, rng(), [&](const RsidReport& r) { (r.code == code ? right : wrong)++; });
        o.right += right > 0;
        o.wrong += wrong;
        o.trials++;
    }
    return o;
}

// Returns one entry per burst, in order: the absolute error in 1/16 Hz, or -1 when the code was
// not reported.
std::vector<int> RsidCarrierErrors(double snr_db, int bursts, uint32_t seed) {
    // Used in rotation by t % 8, so that divisor must match the number of codes.
    const int codes[] = {1, 2, 110, 57, 44, 46, 70, 53};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> freq(400 * 16, 2600 * 16), lead(0, 4000);
    std::vector<int> errors;
    for (int t = 0; t < bursts; ++t) {
        const int code = codes[t % 8], f = freq(rng);
        auto s = Burst8000(code, f, false, 1000.0 / 16383, 8000 + lead(rng), 8000);
        int err = -1;
        DetectInNoise(s, snr_db, rng(), [&](const RsidReport& r) {
            // The test on err keeps the first matching report; later ones do not replace it.
            if (r.code == code && err < 0) err = std::abs(r.frequency - f);
        });
        errors.push_back(err);
    }
    return errors;
}

}  // namespace mt::test
