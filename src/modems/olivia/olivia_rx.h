// The OLIVIA family receiver: two spectra per symbol period, soft symbols at 17
// trial offsets, a block decode per phase and offset at every symbol, signal and
// noise integrated over four blocks for each of the 2L block alignments, and the
// characters of the best alignment once per block when its signal-to-noise figure
// reaches the threshold. No synchronisation from outside is needed.
#pragma once
#include <cstdint>
#include <memory>

#include "modems/olivia/olivia_decode_fast.h"
#include "modems/olivia/olivia_params.h"

namespace mt {

inline constexpr int kOliviaRxQueueSize = 1024;  // ring keeping one place free: 1023 characters

// The 17 block decoders of one half-symbol phase, one per trial offset, side by
// side (lane i is offset i): the soft values of each decoder's last L symbols and
// the result of its last decode. All of them get a symbol at every step, so they
// share one ring position.
struct OliviaPhaseDecoders {
    std::unique_ptr<int16_t[]> ring;  // 2L symbols x b bits x kOliviaLanes soft values; each symbol
                                      // is stored twice, at pos and pos + L, so that the last L
                                      // symbols are always contiguous
    int pos = 0;                      // the oldest symbol, replaced next (0 .. L-1)
    OliviaLaneResult last{};
};

// Ring of the last four per-block sums of one alignment and offset, with their total.
struct OliviaMovingSum {
    int32_t value[kOliviaIntegration];
    int32_t total;
};

struct OliviaReceiver {
    OliviaParams p{};
    int threshold = 0;             // signal-to-noise figure needed to print
    int k0 = kOliviaSearchMargin;  // FFT bin of tone 0 at offset 0 (the nearest to it)
    // Tone 0's distance above bin k0, 1/256 bin (-128 .. 127). When it is not 0 the
    // spectra are taken a fraction of a bin higher, so that the tones fall on bins
    // wherever the channel sits: each spectrum's input is turned by this many bins
    // (shift_cos, shift_sin: Q15 over the N samples) and transformed on its own.
    int frac = 0;
    std::unique_ptr<int16_t[]> shift_cos, shift_sin;
    std::unique_ptr<int16_t[]> fft2_re, fft2_im;  // N: spectrum B, when frac is not 0
    bool reverse = false;
    int energy_len = 0;  // 2 (T + M) - 1

    std::unique_ptr<int16_t[]> input;  // one batch of 16 N samples being gathered
    int input_fill = 0;
    std::unique_ptr<int16_t[]> spec_ring;  // the last N input samples
    int spec_pos = 0;
    std::unique_ptr<int16_t[]> window;  // receive symbol shape, Q15
    std::unique_ptr<int16_t[]> fft_re;  // N: windowed spectrum A input / FFT work
    std::unique_ptr<int16_t[]> fft_im;  // N: windowed spectrum B input / FFT work
    // Spectra A and B: four times the power of each bin in the search range.
    std::unique_ptr<int32_t[]> energy[2];
    std::unique_ptr<int32_t[]> tone_energy;  // energy >> b of the spectrum being demodulated
    std::unique_ptr<uint8_t[]> inv_gray;     // T: the symbol value of each tone

    OliviaDecodePlan plan;
    OliviaPhaseDecoders dec[2];

    // 2L slots: 4 history entries x 17 offsets of packed codes (code k in byte k).
    std::unique_ptr<uint64_t[]> history;
    // Beside each entry: the signal-to-noise figure of the four blocks up to and
    // including it (2L x 4 x 17), and whether its block was mostly taken from
    // digital silence (2L x 4).
    std::unique_ptr<int32_t[]> history_figure;
    std::unique_ptr<uint8_t[]> history_silent;
    std::unique_ptr<uint8_t[]> history_index;       // 2L: ring position of a slot's entries and sums
    std::unique_ptr<OliviaMovingSum[]> signal_sum;  // 2L x 17
    std::unique_ptr<OliviaMovingSum[]> noise_sum;   // 2L x 17
                                                    // (always equal to the slot's history index)

    int zero_run = 0;              // input samples of exact zero in a row, up to N
    uint64_t silent_mask[2] = {};  // per phase: which of the decoders' L symbols came from silence

    int slot = 0;  // current slot 0 .. 2L-1
    int best_slot = 0;
    int32_t best_total = 0;
    int best_offset = 0;
    int32_t last_snr = 0;
    int32_t last_judged = 0;       // the figure the last block was judged by
    bool last_was_signal = false;  // it stood out of the noise (an over's shift starts in letters)

    uint8_t out_queue[kOliviaRxQueueSize] = {};
    int out_head = 0, out_tail = 0;
};

// The signal-to-noise figure a squelch level (percent, 0..100) asks of a block:
// 6 + level / 5. Noise alone gives figures of about 12 whatever the mode and
// submode; level 50 (16) lies just above what noise reaches, 100 (26) asks for a
// copy about 3 dB above the weakest that decodes.
int olivia_squelch_figure(int level);

// Builds a receiver for the parameters, reset; nullptr (nothing left allocated) if
// memory runs out.
std::unique_ptr<OliviaReceiver> olivia_rx_new(const OliviaParams& p);
void olivia_rx_reset(OliviaReceiver* rx);
// Receive frequency (centre, 1/16 Hz), reverse flag and threshold for the next samples.
void olivia_rx_configure(OliviaReceiver* rx, int rx_freq, bool reverse, int threshold);
// Runs the receiver over the samples (8000/s); characters go to the output queue.
// rx_shift is the RTTYM decoding shift.
void olivia_rx_process(OliviaReceiver* rx, const int16_t* samples, int count, int* rx_shift);
// The next character of the output queue, or -1 when it is empty.
int olivia_rx_pop(OliviaReceiver* rx);

// The b soft values (Q15 of the total energy, positive for bit 0) of the T tones
// whose energies are tone_energy[0], [2], ... [2(T-1)].
void olivia_soft_symbol(const int32_t* tone_energy, int tones, int bits, const uint8_t* inv_gray, int16_t* soft);

}  // namespace mt
