// FELDHELL modem: construction, the transmitter with lead-in and lead-out, the
// shaping filter and pixel clock, and the receive level tracking.
#include "modems/feldhell/feldhell.h"

#include <new>

#include "audio/snd_modem.h"
#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "modems/feldhell/feld_font.h"

namespace mt {

namespace {

// Multiplier 0.999333 per level point in Q16: the peak decays by half in about 2 s.
constexpr int64_t kRxDecayQ16 = 65492;

void FeldFree(FeldModem* m) {
    if (!m) return;
    fir_free(m->shaping_filter);
    fir_free(m->rx_filter);
    delete[] m->pixels;
    delete m;
}

void FeldDestroy(Channel* ch) {
    FeldFree(static_cast<FeldModem*>(ch->Modem));
    ch->Modem = nullptr;
    ChannelClearSlots(ch);
}

void FeldRxReset(Channel* ch) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    m->rx_clock = 0;
    m->rx_level = 0;
}

void FeldTxStart(Channel* ch) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    m->pixel_clock = 0;
    m->lead_in = kFeldLeadDots;
    m->lead_out = kFeldLeadDots;
}

void Render(FeldModem* m, int c) {
    const int w = FeldFontRender(c, m->pixels);
    m->pixel_pos = 0;
    m->pixels_left = kFeldRows * w;
}

int FeldTxStep(Channel* ch) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    SndModem* snd = ch->Snd;
    if (!m || !snd || !snd->Scratch) return -1;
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
    int limit = snd->BufferBytes / 4;
    if (limit > kMaxBlock - 64) limit = kMaxBlock - 64;
    int16_t* out = snd->Scratch;
    const uint32_t step = uint32_t(ch->TxFreq) * kPhasePerSixteenthHz;
    int n = 0;
    while (m->pixels_left > 0) {
        int32_t shaped = 0;
        fir_run_real(m->shaping_filter, m->pixels[m->pixel_pos], &shaped);
        const int32_t v = shaped >> 15;  // 0..255
        out[n++] = int16_t((nco_sin(m->phase) * v) >> 8);
        m->phase += step;
        m->pixel_clock += kFeldPixelStep;
        if (m->pixel_clock >= (1u << 24)) {
            m->pixel_clock &= 0xFFFFFF;
            m->pixel_pos += 1;
            m->pixels_left -= 1;
            if (n >= limit) break;
        }
    }
    if (n > 0) SndOutputSamples(snd, out, n);
    return 0;
}

void FeldRxBlock(Channel* ch, const int16_t* samples, int count) {
    auto* m = static_cast<FeldModem*>(ch->Modem);
    if (!m || count <= 0 || !samples) return;
    const uint32_t step = uint32_t(ch->RxFreq) * kPhasePerSixteenthHz;
    for (int n = 0; n < count; ++n) {
        int32_t mix[2], f[2];
        mix_down(samples[n], m->rx_phase, mix);
        m->rx_phase += step;
        fir_run_complex(m->rx_filter, mix[0] >> 15, mix[1] >> 15, f);
        m->rx_clock += kFeldRxClockStep;
        if (m->rx_clock < (1u << 24)) continue;
        m->rx_clock &= 0xFFFFFF;
        const int32_t i = f[0] >> 15, q = f[1] >> 15;
        const int64_t mag = int64_t(isqrt32(uint32_t(i) * uint32_t(i) + uint32_t(q) * uint32_t(q))) << 16;
        m->rx_level = mag > m->rx_level ? mag : (m->rx_level * kRxDecayQ16) >> 16;
    }
}

}  // namespace

int FeldhellRxLevel(const Channel* ch) {
    if (!ch || ch->Destroy != FeldDestroy || !ch->Modem) return 0;
    return int(static_cast<const FeldModem*>(ch->Modem)->rx_level >> 16);
}

void FeldhellNew(Channel* ch) {
    auto* m = new (std::nothrow) FeldModem();
    if (!m) return;
    m->cell_width = FeldFontCellWidth();
    m->pixels = new (std::nothrow) int32_t[size_t(m->cell_width) * kFeldRows]();
    m->shaping_filter = fir_create_lowpass(65, 1, 0.0153125);
    m->rx_filter = fir_create_lowpass(65, 1, 0.01);
    if (!m->pixels || !m->shaping_filter || !m->rx_filter) {
        FeldFree(m);
        return;
    }
    ch->Modem = m;
    ch->TxStart = FeldTxStart;
    ch->RxReset = FeldRxReset;
    ch->TxStep = FeldTxStep;
    ch->RxBlock = FeldRxBlock;
    ch->Destroy = FeldDestroy;
}

}  // namespace mt
