// Measuring the sound card's clock against the millisecond tick: the audio engine
// counts the buffers of 2000 samples that come back over three minutes, and the
// count against the elapsed time gives the rate error in ppm.
#include <cstdio>

#include "audio/resampler/resampler.h"

namespace mt {

void MeasureStart(Measurement* m, int state, uint32_t now_ms) {
    m->BlockCount = 0;
    m->MeasureState = state;
    m->Duration = 180;
    m->MeasuredPpm = 0;
    m->LastShown = -1;
    m->StartTick = now_ms;
}

int MeasurePpm(int sample_rate, uint32_t elapsed_ms, int block_count) {
    const uint32_t b = block_count > 0 ? static_cast<uint32_t>(block_count) : 1u;
    // Nominal milliseconds per buffer are 250 (8000/s) and 2000/11.025 (11025/s); e is
    // the elapsed time per buffer scaled so that the nominal rate gives 1000000.
    uint32_t e;
    if (sample_rate == 11025)
        e = elapsed_ms * 11025u / (2u * b);
    else
        e = elapsed_ms * 4000u / b;
    return static_cast<int>(1000000u - e);
}

int MeasureProgress(Measurement* m, int sample_rate, uint32_t now_ms, int block_count, std::string* status, int* shown,
                    const MeasureSpan* span) {
    if (shown) *shown = 0;
    m->BlockCount = block_count;
    const uint32_t elapsed = now_ms - m->StartTick;  // wraps correctly across the tick's wrap
    const int s = static_cast<int>(elapsed / 1000);
    if (s > m->Duration) return 1;
    const int remaining = m->Duration - s;
    if (remaining != m->LastShown) {
        m->MeasuredPpm = span && span->blocks > 0 ? MeasurePpm(sample_rate, span->elapsed_ms, span->blocks)
                                                  : MeasurePpm(sample_rate, elapsed, block_count);
        if (status) {
            char text[64];
            std::snprintf(text, sizeof text, "%d seconds remaining, ppm: %d", remaining, m->MeasuredPpm);
            *status = text;
        }
        if (shown) *shown = 1;
        m->LastShown = remaining;
    }
    return 0;
}

int MeasureFinish(SampleRateSettings* s, Measurement* m, int state) {
    int stored = 0;
    // A result no later start would load (no buffers came back, say) is not a
    // measurement of the card: it is shown but not stored.
    const bool plausible = m->MeasuredPpm >= -kPpmStoredLimit && m->MeasuredPpm <= kPpmStoredLimit;
    if (m->MeasureState == state && (state == MeasureRx || state == MeasureTx) && m->LastShown == 0 && plausible) {
        *(state == MeasureRx ? SampleRateRxPpm(s) : SampleRateTxPpm(s)) = m->MeasuredPpm;
        stored = 1;
    }
    return stored;
}

}  // namespace mt
