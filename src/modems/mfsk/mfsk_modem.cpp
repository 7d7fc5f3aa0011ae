// Construction of the MFSK modem and its operations as a channel's modem.
#include <cmath>

#include "audio/snd_modem.h"
#include "modems/mfsk/mfsk.h"
#include "modems/mfsk/mfsk_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {
namespace {

// MFSK8 as other stations send it: 32 tones centred on the channel, tone 0
// 1938/16 Hz (15.5 spacings, to the nearest sixteenth) below it, and an
// interleaver of 5 matrices, so that a coded bit reaches the decoder 20 symbols
// after it was sent. Receive tuning: the first bin is -15, so the receive
// oscillator runs at F0 + 15 * 7.8125 Hz, 63/16 Hz below the channel frequency,
// and the 32 tones fall on bins -15 .. +16 (-117.2 Hz .. +125 Hz at baseband),
// inside the 218.9 Hz lowpass and on the frequencies the transmitter sends
// (F0 + i * 7.8125 Hz). A first bin of 8 would put the upper tones beyond the
// lowpass and, through the 64-point wrap, onto negative bins.
// Both drop what they decode from the code groups that straddle the start of a
// signal: without that a "t", "et" or "tn" made of them, neither the noise's nor the
// over's, leads almost every over that follows noise.
constexpr MfskSubmode kSubmodes[] = {
    {ModeMfsk16, 512, 4, -7, 1875, 10, 13800, 19600, 31, true},
    {ModeMfsk8, 1024, 5, -15, 1938, 5, 8300, 19700, 40, true},
};

constexpr int kPoly1 = 0x6d;  // first output bit
constexpr int kPoly2 = 0x4f;  // second output bit
constexpr int kConstraint = 7;

}  // namespace

const MfskSubmode* mfsk_submode(int mode) {
    for (const MfskSubmode& s : kSubmodes)
        if (s.mode == mode) return &s;
    return nullptr;
}

void mfsk_build_corr_table(MfskModem* m) {
    const int n = m->n;
    // Unit phasors of bin (i + base_bin); L is the largest per-component sum of
    // magnitudes over all tones, so that no correlation of 15-bit samples can
    // leave 31 bits.
    double l = 0;
    for (int i = 0; i < m->tones; ++i) {
        double sc = 0, ss = 0;
        for (int k = 0; k < n; ++k) {
            double theta = -2.0 * M_PI * k * (i + m->base_bin) / n;
            sc += std::fabs(std::cos(theta));
            ss += std::fabs(std::sin(theta));
        }
        l = std::fmax(l, std::fmax(sc, ss));
    }
    const double scale = 32767.0 / l;
    auto quantise = [](double x) -> int32_t {
        if (x > 0) {
            double v = std::floor(x + 0.5);
            return static_cast<int32_t>(v > 32767 ? 32767 : v);
        }
        double v = std::floor(x - 0.5);
        return static_cast<int32_t>(v < -32767 ? -32767 : v);
    };
    for (int i = 0; i < m->tones; ++i)
        for (int k = 0; k < n; ++k) {
            double theta = -2.0 * M_PI * k * (i + m->base_bin) / n;
            m->corr_re[i][k] = quantise(std::cos(theta) * scale);
            m->corr_im[i][k] = quantise(std::sin(theta) * scale);
        }
    // The guard bins, one below tone 0 and one above tone T-1, on the same scale, so
    // that their energies compare with the tones'. Both submodes have bin 0 among
    // their tones, so L is N, the most any row sums to: the guards cannot overflow.
    for (int g = 0; g < 2; ++g) {
        const int bin = g == 0 ? m->base_bin - 1 : m->base_bin + m->tones;
        for (int k = 0; k < n; ++k) {
            double theta = -2.0 * M_PI * k * bin / n;
            m->guard_re[g][k] = quantise(std::cos(theta) * scale);
            m->guard_im[g][k] = quantise(std::sin(theta) * scale);
        }
    }
}

MfskModem::MfskModem(const ModemLink& l, const MfskSubmode* s)
    : link(l), sub(s), mode(s->mode), symbol_len(s->symbol_len), bits(s->bits), tones(1 << s->bits),
      base_bin(s->base_bin), spacing(128000 / s->symbol_len), n(s->symbol_len / kMfskDecimation), ring_len(3 * n) {
    bandwidth_ = (tones - 1) * spacing;
    // Element 0 of a group waits depth * (S - 1) symbols for the last; the traceback
    // holds kMfskTraceback bits, S / 2 of them per symbol.
    if (s->drop_straddling) group_lag = s->depth * (bits - 1) + (2 * kMfskTraceback + bits - 1) / bits;
}

void MfskModem::ReceiveBlock(const int16_t* samples, int count) {
    if (count > 0 && samples) mfsk_rx_samples(this, samples, count);
}

void MfskModem::ResetReceiver() { mfsk_rx_reset(this); }

void MfskModem::StartTransmit() {
    mfsk_tx_start(this);
    if (const TxSink sink = link.tx->Sink(); sink.ats3)
        Ats3SendToneMode(sink.ats3, sink.snd, mfsk_f0(this, link.settings->TxFreq), spacing);
}

int MfskModem::TransmitStep() { return mfsk_tx_step(this); }

std::unique_ptr<MfskModem> mfsk_modem_create(const ModemLink& link) {
    const MfskSubmode* sub = mfsk_submode(link.settings->Mode);
    if (!sub) return nullptr;
    std::unique_ptr<MfskModem> m(new (std::nothrow) MfskModem(link, sub));
    if (!m) return nullptr;
    mfsk_build_corr_table(m.get());

    // Lowpass just wider than the tone set: ((T-1)*spacing/16 + 1) Hz in cycles
    // per sample (0.0001125 = 0.9 / 8000), handed over in single precision.
    double cutoff = ((m->tones - 1) * m->spacing / 16.0 + 1) * 0.0001125;
    const double cutoff_single = static_cast<double>(static_cast<float>(cutoff));
    m->filter.reset(fir_create_lowpass(kMfskFilterTaps, kMfskDecimation, cutoff_single));
    m->enc.reset(conv_encoder_new(kConstraint, kPoly1, kPoly2));
    for (auto& d : m->dec) {
        d.reset(viterbi_new(kConstraint, kPoly1, kPoly2));
        if (d && (viterbi_set_traceback(d.get(), kMfskTraceback) != 0 || viterbi_set_chunk(d.get(), 1) != 0)) d.reset();
    }
    if (!m->filter || !m->enc || !m->dec[0] || !m->dec[1]) return nullptr;
    mfsk_interleaver_init(&m->tx_il, m->bits, sub->depth, 0, 0);
    mfsk_interleaver_init(&m->rx_il, m->bits, sub->depth, 1, 128);
    return m;
}

std::unique_ptr<Modem> MfskNew(const ModemLink& link) {
    std::unique_ptr<MfskModem> m = mfsk_modem_create(link);
    if (!m) return nullptr;      // not an MFSK mode, or out of memory: the channel stays without a modem
    link.settings->Submode = 0;  // MFSK16 and MFSK8 have no submodes
    return m;
}

}  // namespace mt
