// FELDHELL modem: construction, the transmitter with lead-in and lead-out, the
// shaping filter and pixel clock, and the receive level tracking.
#include "modems/feldhell/feldhell.h"

#include <new>

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "modems/feldhell/feld_font.h"
#include "modems/modem_parts.h"

namespace mt {

namespace {

// Must equal both the length of the rx_ring arrays and the tap count given to the receive filter
// in FeldhellNew.
constexpr int kRxTaps = 65;

// Multiplier 0.999333 per level point in Q16: the peak decays by half in about 2 s.
constexpr int64_t kRxDecayQ16 = 65492;

// Loads the next character for TransmitStep. The pixel buffer holds the widest glyph, so any width
// returned here fits; a space, 6 columns wide, gives 84 pixels.
void Render(FeldModem* m, int c) {
    const int w = FeldFontRender(c, m->pixels.get());
    m->pixel_pos = 0;
    m->pixels_left = kFeldRows * w;
}

}  // namespace

// The ring and mixer phase are kept, so the first level points after a reset still weigh samples
// from before it.
void FeldModem::ResetReceiver() {
    rx_clock = 0;
    rx_level = 0;
}

void FeldModem::StartTransmit() {
    pixel_clock = 0;
    lead_in = kFeldLeadDots;
    lead_out = kFeldLeadDots;
}

// Sends at most the rest of one character per call; pixel_pos and pixels_left carry an unfinished
// one over to the next. Returns -1 when the sink is not ready or the lead-out is finished,
// otherwise 0.
int FeldModem::TransmitStep() {
    const TxSink sink = link.tx->Sink();
    if (!sink.Ready()) return -1;
    if (pixels_left == 0) {
        int c;
        if (lead_in > 0) {
            lead_in -= 1;
            c = '.';
        } else {
            c = link.tx->Next();
            if (c >= 0) {
                link.tx->Echo(c);
                if (c == '\r' || c == '\n') c = ' ';
            } else {
                c = '.';  // idle
                if (link.tx->StopRequested()) {
                    // Reached only once no text is pending, so queued characters go out before the
                    // closing dots.
                    if (lead_out == 0) return -1;
                    lead_out -= 1;
                }
            }
        }
        Render(this, c);
        if (pixels_left == 0) return 0;
    }
    // Half a buffer per step, ending on a pixel boundary.
    int limit = sink.PieceSamples();
    // The limit is tested only at pixel ends, and a pixel lasts up to 33 samples, so the margin of
    // 64 absorbs the overshoot.
    if (limit > kMaxBlock - 64) limit = kMaxBlock - 64;
    int16_t* out = sink.Scratch();
    const uint32_t step = uint32_t(link.settings->TxFreq) * kPhasePerSixteenthHz;
    int n = 0;
    while (pixels_left > 0) {
        const int32_t v = FeldShape(this, pixels[pixel_pos]) >> 15;  // 0..255
        out[n++] = int16_t((nco_sin(phase) * v) >> 8);
        phase += step;
        pixel_clock += kFeldPixelStep;
        if (pixel_clock >= (1u << 24)) {
            // Keeping the remainder makes pixels 32 or 33 samples long, averaging 32.65, so the
            // rate does not drift.
            pixel_clock &= 0xFFFFFF;
            pixel_pos += 1;
            pixels_left -= 1;
            if (n >= limit) break;
        }
    }
    if (n > 0) sink.Output(out, n);
    return 0;
}

void FeldModem::ReceiveBlock(const int16_t* samples, int count) {
    if (count <= 0 || !samples) return;
    const uint32_t step = uint32_t(link.settings->RxFreq) * kPhasePerSixteenthHz;
    for (int n = 0; n < count; ++n) {
        int32_t mix[2];
        mix_down(samples[n], rx_phase, mix);
        rx_phase += step;
        rx_clock += kFeldRxClockStep;
        const bool point = rx_clock >= (1u << 24);
        int32_t f[2] = {0, 0};
        // Slot k holds the oldest input, so the sum is split where the ring wraps. With k = 10,
        // slots 10..64 meet taps 0..54 and slots 0..9 meet taps 55..64. Adding as unsigned keeps
        // an overflow defined.
        if (point) {
            // The filter's output for this input: its 65 predecessors, oldest first.
            const int k = rx_ring_pos, rest = kRxTaps - k;
            const int32_t* ci = rx_filter->coef_i;
            const int32_t* cq = rx_filter->coef_q;
            f[0] = int32_t(uint32_t(fir_dot(rx_ring_i + k, ci, rest)) + uint32_t(fir_dot(rx_ring_i, ci + rest, k)));
            f[1] = int32_t(uint32_t(fir_dot(rx_ring_q + k, cq, rest)) + uint32_t(fir_dot(rx_ring_q, cq + rest, k)));
        }
        // Stored after the sum, because the output covers only earlier inputs.
        rx_ring_i[rx_ring_pos] = mix[0] >> 15;
        rx_ring_q[rx_ring_pos] = mix[1] >> 15;
        rx_ring_pos = rx_ring_pos + 1 == kRxTaps ? 0 : rx_ring_pos + 1;
        if (!point) continue;
        rx_clock &= 0xFFFFFF;
        const int32_t i = f[0] >> 15, q = f[1] >> 15;
        // Unsigned products give the right square for negative values too: -3 yields 9.
        const int64_t mag = int64_t(isqrt32(uint32_t(i) * uint32_t(i) + uint32_t(q) * uint32_t(q))) << 16;
        // Rises at once and falls slowly: a level of 1000 with no stronger point becomes about
        // 999.33.
        rx_level = mag > rx_level ? mag : (rx_level * kRxDecayQ16) >> 16;
    }
}

int32_t FeldShape(FeldModem* m, int32_t input) {
    constexpr int kTaps = 65;
    // Inputs are numbered modulo 2^32, and only differences are used, so wraparound is harmless,
    // including at the first call, where start lies before zero.
    constexpr int kSlots = 66;  // a change at every input of the window still fits
    // Output for the window of the kTaps inputs before this one.
    const uint32_t start = m->shaped_inputs - kTaps;  // number of the window's first input
    int32_t y = m->shaped_base * m->shaping_tail[0];
    for (int i = 0; i < m->change_count; ++i) {
        const auto& c = m->changes[(m->change_first + i) % kSlots];
        // If the input stepped from 0 to 255 at number 100 and this is input 110, start is 45 and
        // the step adds 255 times the sum of taps 55..64.
        y += c.delta * m->shaping_tail[c.at - start];
    }
    // Take the input, then move the window on by one.
    if (input != m->shaped_last) {
        m->changes[(m->change_first + m->change_count) % kSlots] = {m->shaped_inputs, input - m->shaped_last};
        m->change_count += 1;
        m->shaped_last = input;
    }
    m->shaped_inputs += 1;
    // A change reaching the first place of the next window becomes part of its base. Each input
    // records at most one change, so one test per call is enough.
    if (m->change_count > 0 && m->changes[m->change_first].at == start + 1) {
        m->shaped_base += m->changes[m->change_first].delta;
        m->change_first = (m->change_first + 1) % kSlots;
        m->change_count -= 1;
    }
    return y;
}

std::unique_ptr<Modem> FeldhellNew(const ModemLink& link) {
    std::unique_ptr<FeldModem> m(new (std::nothrow) FeldModem(link));
    if (!m) return nullptr;
    m->cell_width = FeldFontCellWidth();
    m->pixels = NewArray<int32_t>(size_t(m->cell_width) * kFeldRows);
    m->shaping_filter.reset(fir_create_lowpass(65, 1, 0.0153125));
    m->rx_filter.reset(fir_create_lowpass(65, 1, 0.01));
    if (!m->pixels || !m->shaping_filter || !m->rx_filter || !m->shaping_filter->coef_i || !m->rx_filter->coef_i ||
        !m->rx_filter->coef_q)
        return nullptr;
    // Runs downward because each sum builds on the one above it; entry 65 stays zero as the
    // starting value.
    for (int t = 64; t >= 0; --t) m->shaping_tail[t] = m->shaping_tail[t + 1] + m->shaping_filter->coef_i[t];
    return m;
}

}  // namespace mt
