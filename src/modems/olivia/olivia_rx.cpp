#include "modems/olivia/olivia_rx.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dsp/fft.h"
#include "dsp/fixed.h"
#include "modems/modem_parts.h"
#include "modems/olivia/olivia_code.h"

namespace mt {

namespace {

constexpr int kM = kOliviaSearchMargin;
constexpr int kOffsets = kOliviaOffsets;
constexpr int kBatchSteps = 32;  // steps of N/2 samples per batch of 16 N
// The figure that tells an over from noise: the squelch's at its default level.
constexpr int kOverFigure = 6 + 50 / 5;

template <typename T> bool alloc_zeroed(std::unique_ptr<T[]>& out, size_t n) {
    out = NewArray<T>(n);
    return out != nullptr;
}

// Four times the power of a bin from the two halves of a complex FFT whose real
// and imaginary inputs were two real signals. Limited to 31 bits (reachable only
// by a full-scale square wave).
int32_t bin_power(int32_t x, int32_t y) {
    int64_t e = static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y;
    return e > INT32_MAX ? INT32_MAX : static_cast<int32_t>(e);
}

void moving_sum_put(OliviaMovingSum* m, int index, int32_t v) {
    m->value[index] = v;
    m->total = m->value[0] + m->value[1] + m->value[2] + m->value[3];
}

bool out_push(OliviaReceiver* rx, int ch) {
    int next = (rx->out_head + 1) % kOliviaRxQueueSize;
    if (next == rx->out_tail) return false;  // full: the character is lost
    rx->out_queue[rx->out_head] = static_cast<uint8_t>(ch);
    rx->out_head = next;
    return true;
}

// Signal total over the square root of the noise total (at least 1).
int32_t figure(int64_t signal, int64_t noise) {
    if (noise > INT32_MAX) noise = INT32_MAX;
    int64_t h = noise < 1 ? 0 : isqrt32(static_cast<uint32_t>(noise));
    return static_cast<int32_t>(std::min<int64_t>(signal / (h > 1 ? h : 1), INT32_MAX));
}

uint64_t pack_codes(const uint8_t* codes, int b) {
    uint64_t v = 0;
    for (int k = 0; k < b; ++k) v |= static_cast<uint64_t>(codes[k]) << (8 * k);
    return v;
}

// One spectrum's work: demodulate at every offset, decode, integrate, choose, print.
void run_phase(OliviaReceiver* rx, int phase, int* rx_shift) {
    const OliviaParams& p = rx->p;
    const int b = p.bits, L = p.block_len, slots = 2 * L;
    const int P = rx->slot;
    const int32_t* E = rx->energy[phase].get();
    for (int j = 0; j < rx->energy_len; ++j) rx->tone_energy[j] = E[j] >> b;

    const int hi = rx->history_index[P];
    const size_t entry = static_cast<size_t>(P) * kOliviaIntegration + hi;
    uint64_t* hist = rx->history.get() + entry * kOffsets;
    int32_t* hist_fig = rx->history_figure.get() + entry * kOffsets;
    OliviaMovingSum* sig = rx->signal_sum.get() + static_cast<size_t>(P) * kOffsets;
    OliviaMovingSum* noi = rx->noise_sum.get() + static_cast<size_t>(P) * kOffsets;

    // Soft symbols at every offset into the decoders' rings, then one decode of all.
    OliviaPhaseDecoders* d = &rx->dec[phase];
    const size_t row = static_cast<size_t>(b) * kOliviaLanes;
    int16_t* newest = d->ring.get() + d->pos * row;
    int16_t* twin = d->ring.get() + (d->pos + L) * row;
    for (int i = 0; i < kOffsets; ++i) {
        int16_t soft[kOliviaMaxBits];
        olivia_soft_symbol(rx->tone_energy.get() + i, p.tones, b, rx->inv_gray.get(), soft);
        for (int q = 0; q < b; ++q) newest[q * kOliviaLanes + i] = twin[q * kOliviaLanes + i] = soft[q];
    }
    d->pos = (d->pos + 1) % L;
    olivia_decode_lanes(rx->plan, d->ring.get() + d->pos * row, &d->last);
    // More than half of the block from digital silence: nothing of it was sent. (A
    // block missing a few symbols, as the first after a mode switch may, still
    // decodes.)
    rx->history_silent[entry] = std::popcount(rx->silent_mask[phase]) > L / 2;

    // The running maximum starts at 0 with offset index 0: when no total exceeds 0
    // (silence) every offset decodes the same.
    int32_t step_max = 0;
    int step_offset = 0;
    for (int i = 0; i < kOffsets; ++i) {
        uint8_t codes[kOliviaMaxBits];
        for (int k = 0; k < b; ++k) codes[k] = d->last.codes[k][i];
        hist[i] = pack_codes(codes, b);
        moving_sum_put(&noi[i], hi, d->last.noise[i]);
        moving_sum_put(&sig[i], hi, d->last.signal[i]);
        hist_fig[i] = figure(sig[i].total, noi[i].total);
        if (sig[i].total > step_max) {
            step_max = sig[i].total;
            step_offset = i;
        }
    }
    rx->history_index[P] = static_cast<uint8_t>((hi + 1) % kOliviaIntegration);

    if (P == rx->best_slot) {
        rx->best_total = step_max;
        rx->best_offset = step_offset;
    } else if (step_max > rx->best_total) {
        rx->best_slot = P;
        rx->best_total = step_max;
        rx->best_offset = step_offset;
    }

    // Half a block period after the best slot was visited, its oldest block is
    // printed when its own figure reaches the threshold.
    if ((P - rx->best_slot + slots) % slots == L) {
        const int bs = rx->best_slot, off = rx->best_offset, oldest = rx->history_index[bs];
        const size_t sum = static_cast<size_t>(bs) * kOffsets + off;
        const size_t at = static_cast<size_t>(bs) * kOliviaIntegration + oldest;
        rx->last_snr = figure(rx->best_total, rx->noise_sum[sum].total);
        // The block is judged by the two integrations that hold it at an end: the
        // four blocks from it (the figure just computed) and the four up to it
        // (kept when it was decoded). Inside an over both hold signal: when they
        // agree (within a factor of two) their mean counts, otherwise the weaker.
        // At an edge of an over one of them holds noise: there the stronger
        // counts, but no more than the block's own figure (one block's sums taken
        // four times) raised by a fifth, and only when that own figure is at least
        // a quarter of it. So the first and the last block of an over, which carry
        // signal of their own, keep the over's figure, and a noise block beside an
        // over does not pass it on.
        const int32_t from = rx->last_snr, upto = rx->history_figure[at * kOffsets + off];
        const int32_t own = figure(4 * static_cast<int64_t>(rx->signal_sum[sum].value[oldest]),
                                   4 * static_cast<int64_t>(rx->noise_sum[sum].value[oldest]));
        const int32_t stronger = std::max(from, upto), weaker = std::min(from, upto);
        const int32_t inside = stronger <= 2 * static_cast<int64_t>(weaker) ? (from + upto) / 2 : weaker;
        const int32_t edge = 4 * static_cast<int64_t>(own) >= stronger ? std::min<int32_t>(stronger, own + own / 5) : 0;
        rx->last_judged = std::max(inside, edge);
        // A transmitter begins every over in letters: the first block that stands
        // out of the noise after blocks that did not (whatever the noise left in
        // the shift, printed with the squelch off) is read in letters too.
        const bool signal = rx->last_judged >= kOverFigure;
        if (signal && !rx->last_was_signal) *rx_shift = kShiftLetters;
        rx->last_was_signal = signal;
        // A block with a symbol from digital silence carries nothing that was sent.
        if (!rx->history_silent[at] && rx->last_judged >= rx->threshold) {
            uint64_t packed = rx->history[at * kOffsets + off];
            for (int k = 0; k < b; ++k) {
                int ch = olivia_decode_code(p.mode, static_cast<int>((packed >> (8 * k)) & 0x7F), rx_shift);
                if (ch >= 0) out_push(rx, ch);
            }
        }
    }
    rx->slot = (P + 1) % slots;
}

// Copies the spectrum ring, oldest sample first, times the window.
void windowed_copy(const OliviaReceiver* rx, int16_t* out) {
    const int N = rx->p.fft_len;
    const int16_t* ring = rx->spec_ring.get();
    const int16_t* w = rx->window.get();
    int first = N - rx->spec_pos;
    for (int n = 0; n < first; ++n) out[n] = static_cast<int16_t>((ring[rx->spec_pos + n] * w[n]) >> 15);
    for (int n = first; n < N; ++n) out[n] = static_cast<int16_t>((ring[n - first] * w[n]) >> 15);
}

void ring_write(OliviaReceiver* rx, const int16_t* x, int n) {
    const int N = rx->p.fft_len;
    for (int i = 0; i < n; ++i) {
        rx->spec_ring[rx->spec_pos] = x[i];
        rx->spec_pos = (rx->spec_pos + 1) & (N - 1);
        rx->zero_run = x[i] != 0 ? 0 : rx->zero_run < N ? rx->zero_run + 1 : N;
    }
}

// The two spectra a fraction of a bin higher: spectrum A's windowed input (in
// fft_re) and spectrum B's (in fft_im) are each turned down by frac / 256 bin over
// the N samples and transformed on their own. Four times the power of each bin, as
// the packed transform gives it.
void shifted_spectra(OliviaReceiver* rx) {
    const int N = rx->p.fft_len;
    int16_t* a_re = rx->fft_re.get();
    int16_t* b_re = rx->fft_im.get();
    int16_t* a_im = rx->fft2_re.get();
    int16_t* b_im = rx->fft2_im.get();
    const int16_t* c = rx->shift_cos.get();
    const int16_t* sn = rx->shift_sin.get();
    for (int n = 0; n < N; ++n) {
        // x * e^(-j theta): (x cos, -x sin), Q15 products of 16-bit values.
        const int32_t xa = a_re[n], xb = b_re[n];
        a_re[n] = static_cast<int16_t>((xa * c[n]) >> 15);
        a_im[n] = static_cast<int16_t>(-((xa * sn[n]) >> 15));
        b_re[n] = static_cast<int16_t>((xb * c[n]) >> 15);
        b_im[n] = static_cast<int16_t>(-((xb * sn[n]) >> 15));
    }
    fft_complex(a_re, a_im, rx->p.fft_log2, false);
    fft_complex(b_re, b_im, rx->p.fft_log2, false);
    for (int j = 0; j < rx->energy_len; ++j) {
        const int k = (rx->k0 - kM + j) & (N - 1);
        const int idx = rx->reverse ? rx->energy_len - 1 - j : j;
        rx->energy[0][idx] = bin_power(2 * a_im[k], 2 * a_re[k]);
        rx->energy[1][idx] = bin_power(2 * b_im[k], 2 * b_re[k]);
    }
}

// One step: N/2 new samples, two spectra, both phases.
void run_step(OliviaReceiver* rx, const int16_t* x, int* rx_shift) {
    const int N = rx->p.fft_len, quarter = N / 4;
    ring_write(rx, x, quarter);
    windowed_copy(rx, rx->fft_re.get());
    const bool silent_a = rx->zero_run == N;
    ring_write(rx, x + quarter, quarter);
    windowed_copy(rx, rx->fft_im.get());
    const bool silent_b = rx->zero_run == N;
    // Which of the last L spectra of each phase were digital silence (the whole
    // ring exact zeros), newest in bit 0.
    const uint64_t keep = rx->p.block_len == 64 ? ~uint64_t{0} : (uint64_t{1} << rx->p.block_len) - 1;
    rx->silent_mask[0] = ((rx->silent_mask[0] << 1) | (silent_a ? 1u : 0u)) & keep;
    rx->silent_mask[1] = ((rx->silent_mask[1] << 1) | (silent_b ? 1u : 0u)) & keep;
    if (rx->frac != 0) {
        shifted_spectra(rx);
    } else {
        fft_complex(rx->fft_re.get(), rx->fft_im.get(), rx->p.fft_log2, false);
        const int16_t* re = rx->fft_re.get();
        const int16_t* im = rx->fft_im.get();
        // Bins are periodic in N: the search range wraps rather than reading outside.
        for (int j = 0; j < rx->energy_len; ++j) {
            int k = (rx->k0 - kM + j) & (N - 1);
            int kp = (N - k) & (N - 1);
            int idx = rx->reverse ? rx->energy_len - 1 - j : j;
            rx->energy[0][idx] = bin_power(im[k] - im[kp], re[k] + re[kp]);
            rx->energy[1][idx] = bin_power(re[kp] - re[k], im[k] + im[kp]);
        }
    }
    run_phase(rx, 0, rx_shift);
    run_phase(rx, 1, rx_shift);
}

}  // namespace

int olivia_squelch_figure(int level) {
    // Four integrated blocks of noise reach about 15 within minutes; at 16 the
    // weakest copy that prints with the squelch off prints with it on 1 to 2 dB
    // stronger.
    if (level < 0) level = 0;
    if (level > 100) level = 100;
    return 6 + level / 5;
}

void olivia_soft_symbol(const int32_t* tone_energy, int tones, int bits, const uint8_t* inv_gray, int16_t* soft) {
    int64_t acc[kOliviaMaxBits] = {};
    int64_t total = 0;
    for (int t = 0; t < tones; ++t) {
        int64_t e = tone_energy[2 * t];
        int v = inv_gray[t];
        for (int q = 0; q < bits; ++q) acc[q] += ((v >> q) & 1) ? -e : e;
        total += e;
    }
    if (total == 0) {
        for (int q = 0; q < bits; ++q) soft[q] = 0;
        return;
    }
    // Normalise the total into 0x8000 .. 0xFFFF, counting the shift in n.
    int n = 15;
    while (total < 0x8000) {
        total <<= 1;
        ++n;
    }
    while (total >= 0x10000) {
        total >>= 1;
        --n;
    }
    for (int q = 0; q < bits; ++q) {
        int64_t scaled = n >= 0 ? acc[q] * (int64_t{1} << n) : acc[q] / (int64_t{1} << -n);
        int64_t v = scaled / total;
        if (v > 32767) v = 32767;
        if (v < -32768) v = -32768;
        soft[q] = static_cast<int16_t>(v);
    }
}

std::unique_ptr<OliviaReceiver> olivia_rx_new(const OliviaParams& p) {
    std::unique_ptr<OliviaReceiver> rx = NewModem<OliviaReceiver>();
    if (!rx) return nullptr;
    rx->p = p;
    const int N = p.fft_len, L = p.block_len, b = p.bits;
    rx->energy_len = 2 * (p.tones + kM) - 1;
    bool ok = alloc_zeroed(rx->input, static_cast<size_t>(16) * N) && alloc_zeroed(rx->spec_ring, N) &&
              alloc_zeroed(rx->window, N) && alloc_zeroed(rx->fft_re, N) && alloc_zeroed(rx->fft_im, N) &&
              alloc_zeroed(rx->energy[0], rx->energy_len) && alloc_zeroed(rx->energy[1], rx->energy_len) &&
              alloc_zeroed(rx->tone_energy, rx->energy_len) && alloc_zeroed(rx->inv_gray, p.tones) &&
              alloc_zeroed(rx->history, static_cast<size_t>(2) * L * kOliviaIntegration * kOffsets) &&
              alloc_zeroed(rx->history_figure, static_cast<size_t>(2) * L * kOliviaIntegration * kOffsets) &&
              alloc_zeroed(rx->history_silent, static_cast<size_t>(2) * L * kOliviaIntegration) &&
              alloc_zeroed(rx->history_index, 2 * L) &&
              alloc_zeroed(rx->signal_sum, static_cast<size_t>(2) * L * kOffsets) &&
              alloc_zeroed(rx->noise_sum, static_cast<size_t>(2) * L * kOffsets) && alloc_zeroed(rx->shift_cos, N) &&
              alloc_zeroed(rx->shift_sin, N) && alloc_zeroed(rx->fft2_re, N) && alloc_zeroed(rx->fft2_im, N);
    for (int ph = 0; ph < 2 && ok; ++ph)
        ok = alloc_zeroed(rx->dec[ph].ring, static_cast<size_t>(2) * L * b * kOliviaLanes);
    if (!ok) return nullptr;
    rx->zero_run = N;  // the ring starts as zeros
    olivia_shape_q15(N, 1.0, rx->window.get());
    olivia_decode_plan(p, &rx->plan);
    for (int t = 0; t < p.tones; ++t) rx->inv_gray[t] = static_cast<uint8_t>(gray_decode8(t));
    olivia_rx_reset(rx.get());
    return rx;
}

void olivia_rx_reset(OliviaReceiver* rx) {
    const int L = rx->p.block_len, b = rx->p.bits;
    for (auto& d : rx->dec) {
        std::memset(d.ring.get(), 0, sizeof(int16_t) * 2 * L * b * kOliviaLanes);
        d.pos = 0;
        d.last = OliviaLaneResult{};
    }
    std::memset(rx->history.get(), 0, sizeof(uint64_t) * 2 * L * kOliviaIntegration * kOffsets);
    std::memset(rx->signal_sum.get(), 0, sizeof(OliviaMovingSum) * 2 * L * kOffsets);
    std::memset(rx->noise_sum.get(), 0, sizeof(OliviaMovingSum) * 2 * L * kOffsets);
    std::memset(rx->history_figure.get(), 0, sizeof(int32_t) * 2 * L * kOliviaIntegration * kOffsets);
    std::memset(rx->history_silent.get(), 0, 2 * L * kOliviaIntegration);
    // The moving sums' ring positions stay, as the history indexes do, so that the
    // two stay in step.
    rx->slot = rx->best_slot = 0;
    rx->best_total = 0;
    rx->best_offset = 0;
    rx->last_snr = 0;
    rx->last_judged = 0;
    rx->last_was_signal = false;
    // The emptied decoders hold no received symbol: as silence, until some have come.
    rx->silent_mask[0] = rx->silent_mask[1] = L == 64 ? ~uint64_t{0} : (uint64_t{1} << L) - 1;
    rx->out_head = rx->out_tail = 0;
    rx->input_fill = 0;
}

void olivia_rx_configure(OliviaReceiver* rx, int rx_freq, bool reverse, int threshold) {
    const int N = rx->p.fft_len;
    // Tone 0 lies one bin above the lower band edge; RxFreq is the centre, 8 B half
    // the band in 1/16 Hz. Its bin position in 1/256 bin: (edge * N / 128000 + 1) * 256.
    const int64_t edge = static_cast<int64_t>(rx_freq) - 8 * rx->p.bandwidth_hz;
    int64_t pos = edge * N * 256 / 128000;
    if (edge * N * 256 % 128000 < 0) --pos;  // towards minus infinity
    pos += 256;
    int64_t k0 = (pos + 128) >> 8;  // the nearest bin
    int frac = static_cast<int>(pos - (k0 << 8));
    if (k0 < kM) k0 = kM, frac = 0;
    if (k0 > 2 * N) k0 = 2 * N, frac = 0;  // far above the band: any bin wraps the same
    rx->k0 = static_cast<int>(k0);
    if (frac != rx->frac) {
        // Turned by frac / 256 bin over N samples: 2^32 * frac / (256 N) per sample.
        const uint32_t step = static_cast<uint32_t>(static_cast<int64_t>(frac) * (int64_t{1} << 24) / N);
        for (int n = 0; n < N; ++n) {
            const uint32_t phase = step * static_cast<uint32_t>(n);
            rx->shift_cos[n] = static_cast<int16_t>(nco_cos(phase));
            rx->shift_sin[n] = static_cast<int16_t>(nco_sin(phase));
        }
        rx->frac = frac;
    }
    rx->reverse = reverse;
    rx->threshold = threshold;
}

void olivia_rx_process(OliviaReceiver* rx, const int16_t* samples, int count, int* rx_shift) {
    const int N = rx->p.fft_len, batch = 16 * N;
    // Gather batches of 16 N samples; a batch runs as soon as it is complete, so
    // the buffer never needs to grow whatever the caller passes.
    while (count > 0) {
        int take = batch - rx->input_fill;
        if (take > count) take = count;
        std::memcpy(rx->input.get() + rx->input_fill, samples, sizeof(int16_t) * take);
        rx->input_fill += take;
        samples += take;
        count -= take;
        if (rx->input_fill == batch) {
            for (int s = 0; s < kBatchSteps; ++s) run_step(rx, rx->input.get() + s * (N / 2), rx_shift);
            rx->input_fill = 0;
        }
    }
}

int olivia_rx_pop(OliviaReceiver* rx) {
    if (rx->out_tail == rx->out_head) return -1;
    int ch = rx->out_queue[rx->out_tail];
    rx->out_tail = (rx->out_tail + 1) % kOliviaRxQueueSize;
    return ch;
}

}  // namespace mt
