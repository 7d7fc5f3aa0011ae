// FELDHELL modem: construction, the transmitter with lead-in and lead-out, the
// shaping filter and pixel clock, and the receive level tracking.
#include "modems/feldhell/feldhell.h"

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/feldhell/feld_font.h"
#include "modems/modem_parts.h"

namespace mt {

namespace {

// Length of the receive lowpass and the point where its sample ring wraps; it must equal the tap
// count given for rx_filter in FeldhellNew.
constexpr int kRxTaps = 65;

// Multiplier 0.999333 per level point in Q16: the peak decays by half in about 2 s.
constexpr int64_t kRxDecayQ16 = 65492;

void FeldRxReset(Channel* ch) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    m->rx_clock = 0;
    m->rx_level = 0;
}

// Arms both runs of dots: lead_in is used up before any text is fetched, lead_out only after a
// stop request.
void FeldTxStart(Channel* ch) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    m->pixel_clock = 0;
    m->lead_in = kFeldLeadDots;
    m->lead_out = kFeldLeadDots;
}

// Starts a character: a '.' is 4 columns wide with its widening and blank column, so 56 pixels are
// left to send. The buffer is sized for the widest glyph.
void Render(FeldModem* m, int c) {
    const int w = FeldFontRender(c, m->pixels.get());
    m->pixel_pos = 0;
    m->pixels_left = kFeldRows * w;
}

// Sends one piece of the current character and returns 0, or -1 when finished or unable to send. A
// new character is fetched only when no pixels are left, so a long one is spread over several
// calls.
int FeldTxStep(Channel* ch) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    const TxSink sink = ChannelTxSink(ch);
    if (!m || !sink.Ready()) return -1;
    if (m->pixels_left == 0) {
        int c;
        if (m->lead_in > 0) {
            m->lead_in -= 1;
            c = '.';
        } else {
            c = ChannelNextTxChar(ch);
            if (c >= 0) {
                ChannelEchoTx(ch, c);
                if (c == '\r' || c == '\n') c = ' ';
            } else {
                c = '.';  // idle
                // Reached only when no character is waiting, so queued text goes out before the
                // lead-out dots begin.
                if (ch->StopRequested) {
                    if (m->lead_out == 0) return -1;
                    m->lead_out -= 1;
                }
            }
        }
        Render(m, c);
        if (m->pixels_left == 0) return 0;
    }
    // Half a buffer per step, ending on a pixel boundary.
    int limit = sink.PieceSamples();
    // The limit is tested only at the end of a pixel, so n can run past it; the 64 samples held
    // back leave room for that.
    if (limit > kMaxBlock - 64) limit = kMaxBlock - 64;
    int16_t* out = sink.Scratch();
    const uint32_t step = uint32_t(ch->TxFreq) * kPhasePerSixteenthHz;
    int n = 0;
    while (m->pixels_left > 0) {
        const int32_t v = FeldShape(m, m->pixels[m->pixel_pos]) >> 15;  // 0..255
        out[n++] = int16_t((nco_sin(m->phase) * v) >> 8);
        m->phase += step;
        m->pixel_clock += kFeldPixelStep;
        if (m->pixel_clock >= (1u << 24)) {
            // Keeps the remainder beyond 2^24, so that pixel lengths average out exactly instead
            // of each being rounded to whole samples.
            m->pixel_clock &= 0xFFFFFF;
            m->pixel_pos += 1;
            m->pixels_left -= 1;
            if (n >= limit) break;
        }
    }
    if (n > 0) sink.Output(out, n);
    return 0;
}

// Every sample is mixed down and stored in the ring, but the filter is worked out only when the
// 24-bit clock wraps, as the level needs no more points than that.
void FeldRxBlock(Channel* ch, const int16_t* samples, int count) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    if (!m || count <= 0 || !samples) return;
    const uint32_t step = uint32_t(ch->RxFreq) * kPhasePerSixteenthHz;
    for (int n = 0; n < count; ++n) {
        int32_t mix[2];
        mix_down(samples[n], m->rx_phase, mix);
        m->rx_phase += step;
        m->rx_clock += kFeldRxClockStep;
        const bool point = m->rx_clock >= (1u << 24);
        int32_t f[2] = {0, 0};
        if (point) {
            // The filter's output for this input: its 65 predecessors, oldest first.
            const int k = m->rx_ring_pos, rest = kRxTaps - k;
            // The ring position is the oldest sample, so the window is two runs: with k = 10,
            // entries 10 to 64 take coefficients 0 to 54 and entries 0 to 9 take 55 to 64.
            const int32_t* ci = m->rx_filter->coef_i;
            const int32_t* cq = m->rx_filter->coef_q;
            f[0] =
                int32_t(uint32_t(fir_dot(m->rx_ring_i + k, ci, rest)) + uint32_t(fir_dot(m->rx_ring_i, ci + rest, k)));
            f[1] =
                int32_t(uint32_t(fir_dot(m->rx_ring_q + k, cq, rest)) + uint32_t(fir_dot(m->rx_ring_q, cq + rest, k)));
        }
        m->rx_ring_i[m->rx_ring_pos] = mix[0] >> 15;
        m->rx_ring_q[m->rx_ring_pos] = mix[1] >> 15;
        m->rx_ring_pos = m->rx_ring_pos + 1 == kRxTaps ? 0 : m->rx_ring_pos + 1;
        if (!point) continue;
        m->rx_clock &= 0xFFFFFF;
        const int32_t i = f[0] >> 15, q = f[1] >> 15;
        const int64_t mag = int64_t(isqrt32(uint32_t(i) * uint32_t(i) + uint32_t(q) * uint32_t(q))) << 16;
        // Rises at once, falls slowly. The 16 fraction bits matter for the decay: a level of 100
        // drops by about 0.07 per point, where whole numbers would lose 1 each time.
        m->rx_level = mag > m->rx_level ? mag : (m->rx_level * kRxDecayQ16) >> 16;
    }
}

constexpr ModemOps kFeldOps = {FeldTxStart, FeldRxReset, FeldTxStep, FeldRxBlock, DestroyModem<FeldModem>};

}  // namespace

// A 65-tap filter that works on changes of the input instead of on every sample, which is cheap
// because a pixel holds its value over many samples. The window is its first input's value
// (shaped_base) plus the later steps; a step counts from its position to the window's end, so it
// is weighted by the sum of the coefficients from there on. Call it once per sample, in order.
int32_t FeldShape(FeldModem* m, int32_t input) {
    constexpr int kTaps = 65;
    constexpr int kSlots = 66;  // a change at every input of the window still fits
    // Output for the window of the kTaps inputs before this one.
    const uint32_t start = m->shaped_inputs - kTaps;  // number of the window's first input
    int32_t y = m->shaped_base * m->shaping_tail[0];
    for (int i = 0; i < m->change_count; ++i) {
        const auto& c = m->changes[(m->change_first + i) % kSlots];
        y += c.delta * m->shaping_tail[c.at - start];
    }
    // Take the input, then move the window on by one.
    if (input != m->shaped_last) {
        m->changes[(m->change_first + m->change_count) % kSlots] = {m->shaped_inputs, input - m->shaped_last};
        m->change_count += 1;
        m->shaped_last = input;
    }
    m->shaped_inputs += 1;
    // A step that reaches the window's first input becomes part of the base. A step of 255 at
    // input 100 is folded in at the end of call 164, and call 165 returns 255 * shaping_tail[0].
    if (m->change_count > 0 && m->changes[m->change_first].at == start + 1) {
        m->shaped_base += m->changes[m->change_first].delta;
        m->change_first = (m->change_first + 1) % kSlots;
        m->change_count -= 1;
    }
    return y;
}

int FeldhellRxLevel(const Channel* ch) {
    // The Destroy pointer tells which modem the channel holds, so it is compared before Modem is
    // cast to FeldModem.
    if (!ch || ch->Destroy != kFeldOps.Destroy || !ch->Modem) return 0;
    return int(static_cast<const FeldModem*>(ch->Modem)->rx_level >> 16);
}

// Installs the modem only once every buffer and filter exists; an earlier return frees what was
// made and leaves the channel as it was.
void FeldhellNew(Channel* ch) {
    std::unique_ptr<FeldModem> m = NewModem<FeldModem>();
    if (!m) return;
    m->cell_width = FeldFontCellWidth();
    m->pixels = NewArray<int32_t>(size_t(m->cell_width) * kFeldRows);
    m->shaping_filter.reset(fir_create_lowpass(65, 1, 0.0153125));
    m->rx_filter.reset(fir_create_lowpass(65, 1, 0.01));
    if (!m->pixels || !m->shaping_filter || !m->rx_filter || !m->shaping_filter->coef_i || !m->rx_filter->coef_i ||
        !m->rx_filter->coef_q)
        return;
    // Sums from the last tap backward: coefficients 1, 2, 3 would give 6, 5, 3. The entry after
    // the last tap has to be zero.
    for (int t = 64; t >= 0; --t) m->shaping_tail[t] = m->shaping_tail[t + 1] + m->shaping_filter->coef_i[t];
    InstallModem(ch, std::move(m), kFeldOps);
}

}  // namespace mt
