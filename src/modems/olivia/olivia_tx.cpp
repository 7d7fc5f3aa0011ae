/*
 * Turns queued codes into audio, one symbol period of N/2 samples at a time. At block position 0
 * up to b codes are taken, echoed and encoded into L symbols; while running, each period then adds
 * one tone of N samples to an overlap-add ring and moves half the ring out. Ring, oscillator phase
 * and block position carry over between calls.
 */
#include "modems/olivia/olivia_tx.h"

#include "common/modes.h"
#include "dsp/fixed.h"
#include "modems/modem_parts.h"
#include "modems/olivia/olivia_code.h"
#include "trx/trx_ctrl.h"

namespace mt {

std::unique_ptr<OliviaEncoder> olivia_tx_new(const OliviaParams& p) {
    std::unique_ptr<OliviaEncoder> enc = NewModem<OliviaEncoder>();
    if (!enc) return nullptr;
    enc->p = p;
    const int N = p.fft_len;
    enc->shape = NewArray<int16_t>(N);
    enc->ring = NewArray<int32_t>(N);
    enc->out = NewArray<int16_t>(N / 2);
    if (!enc->shape || !enc->ring || !enc->out) return nullptr;
    olivia_shape_q15(N, 0.7, enc->shape.get());
    return enc;
}

void olivia_tx_symbol(OliviaEncoder* enc, const OliviaTxContext& ctx, int v) {
    const OliviaParams& p = enc->p;
    const int N = p.fft_len, T = p.tones;
    int tone = olivia_gray(v);
    if (ctx.reverse) tone = T - 1 - tone;
    if (ctx.ats3) {
        Ats3SendSymbol(ctx.ats3, ctx.snd, tone, N / 2);
        return;
    }
    // Tones centred on TxFreq, 256000 / N sixteenths of a hertz apart.
    int base = ctx.tx_freq - static_cast<int>(static_cast<uint32_t>((T - 1) * 128000) / static_cast<uint32_t>(N));
    // With N = 512, T = 32 and a centre of 24000, base is 24000 - 7750 = 16250 and the tones run
    // from 16250 to 31750 in steps of 500. A negative base becomes 0, which moves the whole
    // channel up.
    int f = tone * 256000 / N + (base < 0 ? 0 : base);
    uint32_t inc = static_cast<uint32_t>(f) * kPhasePerSixteenthHz;
    uint32_t phase = enc->phase;
    int32_t* ring = enc->ring.get();
    const int16_t* shape = enc->shape.get();
    int pos = enc->ring_pos;
    for (int n = 0; n < N; ++n) {
        // Shifting by 16 rather than 15 halves each tone, leaving room in 16 bits for the two
        // symbols that overlap.
        ring[(pos + n) & (N - 1)] += (nco_sin(phase) * shape[n]) >> 16;
        phase += inc;
    }
    // Alternating +-90 degree jumps: the generator's multiplier and increment are odd.
    phase += (enc->jump_state & 1u) ? 0x40000000u : 0xC0000000u;
    enc->jump_state = enc->jump_state * 69069u + 362437u;
    enc->phase = phase;
}

int olivia_tx_period(OliviaEncoder* enc, const OliviaTxContext& ctx) {
    const OliviaParams& p = enc->p;
    const int N = p.fft_len, L = p.block_len, b = p.bits;
    if (enc->block_pos == 0) {
        // Tested only between blocks, so a block under way is sent whole, and codes still queued
        // get further blocks first.
        if (enc->stop_after_drain && enc->tx_queue.empty()) {
            enc->stop_after_drain = false;
            enc->running = false;  // this period's samples are the last
        } else if (enc->running) {
            int n = 0;
            while (n < b && !enc->tx_queue.empty()) {
                int code = enc->tx_queue.pop();
                // Decoding also updates the receive shift; a negative result has no character to
                // echo.
                int echo = p.mode == ModeRttym ? olivia_decode_code(p.mode, code, ctx.rx_shift) : code;
                if (echo >= 0) enc->echo_queue.push(echo);
                enc->block_codes[n++] = static_cast<uint8_t>(p.mode == ModeContestia ? contestia_code(code) : code);
            }
            if (n < b) {
                // Idle: code 0 prints nothing at the far end (and is RTTYM's letters shift).
                // The echo's shift follows it too, or the next letter would echo in figures.
                for (; n < b; ++n) enc->block_codes[n] = 0;
                *ctx.tx_shift = kShiftLetters;
                *ctx.rx_shift = kShiftLetters;
            }
            olivia_encode_block(p, enc->block_codes, enc->symbols);
        }
    }
    if (enc->running) {
        olivia_tx_symbol(enc, ctx, enc->symbols[enc->block_pos]);
        enc->block_pos = (enc->block_pos + 1) % L;
    }
    if (ctx.ats3) return 0;
    for (int i = 0; i < N / 2; ++i) {
        enc->out[i] = static_cast<int16_t>(enc->ring[enc->ring_pos]);
        // Cleared because this place next takes the second half of a later symbol, which is added,
        // not stored.
        enc->ring[enc->ring_pos] = 0;
        enc->ring_pos = (enc->ring_pos + 1) & (N - 1);
    }
    return N / 2;
}

}  // namespace mt
