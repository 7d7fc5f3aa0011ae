// Construction, receive reset and destruction of the PSK modem.
#include "modems/psk/psk.h"

#include <cmath>

#include "engine/channel.h"
#include "modems/modem_parts.h"
#include "modems/psk/psk_modem.h"

namespace mt {
namespace {

// QPSK31 code: K = 5, outputs 0x17 (bit 0) and 0x19 (bit 1); decoder traceback 63, 8 bits a time.
constexpr int kQpskK = 5, kQpskPoly1 = 0x17, kQpskPoly2 = 0x19;
// F submodes: K = 7, 0x6D (bit 0) and 0x4F (bit 1); traceback 45, one bit a time.
constexpr int kFecK = 7, kFecPoly1 = 0x6D, kFecPoly2 = 0x4F;
constexpr int kFecTraceback = 45, kFecChunk = 1;

DecoderOwner NewFecDecoder() {
    DecoderOwner d(viterbi_new(kFecK, kFecPoly1, kFecPoly2));
    if (d && (viterbi_set_traceback(d.get(), kFecTraceback) < 0 || viterbi_set_chunk(d.get(), kFecChunk) < 0))
        return nullptr;
    return d;
}

// Everything of the modem that can fail; 0 when something could not be built.
int Build(PskModem* m, const PskSubmode* sm) {
    const int L = sm->symbol_len;
    m->submode = sm;
    m->symbol_len = L;
    m->qpsk = sm->coding == PskQpsk;
    m->fec = sm->coding == PskFec;
    m->preamble_len = 8192 / L;  // 1.024 s of preamble in every submode
    for (int i = 0; i < L; ++i) m->shape[i] = int32_t(32767.0 * (1.0 + std::cos(M_PI * i / L)) / 2.0);

    // Decimation L/16 (integer division): PSK125F gives 18 slots per 36-sample symbol.
    const int decimation = L / kPskSyncSlots;
    m->slot_step = int32_t((int64_t(1) << 24) * decimation / L);
    if (sm->fixed_t1)
        m->filter1.reset(fir_create_float(kPskFilterTaps, decimation, PskTableT1(), PskTableT1()));
    else
        m->filter1.reset(fir_create_lowpass(kPskFilterTaps, decimation, 1.0 / L));
    m->filter2.reset(fir_create_float(kPskFilterTaps, 1, PskTableT2(), PskTableT2()));
    if (!m->filter1 || !m->filter2) return 0;

    if (m->qpsk) {
        m->encoder.reset(conv_encoder_new(kQpskK, kQpskPoly1, kQpskPoly2));
        m->decoder_a.reset(viterbi_new(kQpskK, kQpskPoly1, kQpskPoly2));
        if (!m->encoder || !m->decoder_a) return 0;
    } else if (m->fec) {
        m->encoder.reset(conv_encoder_new(kFecK, kFecPoly1, kFecPoly2));
        m->decoder_a = NewFecDecoder();
        m->decoder_b = NewFecDecoder();
        if (!m->encoder || !m->decoder_a || !m->decoder_b) return 0;
    }
    return 1;
}

constexpr ModemOps kPskOps = {PskTxStart, PskRxReset, PskTxStep, PskRxBlock, DestroyModem<PskModem>};

}  // namespace

void PskNew(Channel* ch) {
    const PskSubmode* sm = PskSubmodeFind(ch->Submode);
    if (!sm) {
        ch->Submode = DefaultSubmode(ModePsk);
        sm = PskSubmodeFind(ch->Submode);
    }
    std::unique_ptr<PskModem> m = NewModem<PskModem>();
    if (!m || !Build(m.get(), sm)) return;
    ch->Bandwidth = int(128000.0 / sm->symbol_len + 0.5);  // 1/16 Hz: 500 at 31.25 baud
    InstallModem(ch, std::move(m), kPskOps);
}

void PskRxReset(Channel* ch) {
    auto* m = static_cast<PskModem*>(ch->Modem);
    if (!m) return;
    m->phase = 0;
    m->prev_i = 2147483647;  // the first symbol compares against a large real vector
    m->prev_q = 0;
    m->rx_bits = 0;
    m->quality_re = m->quality_im = 0;
    m->dcd_reg = 0;
    m->dcd = 0;
    m->bit_clock = 0;
    m->pair_toggle = 0;
    m->metric_a = m->metric_b = 0;
    for (uint8_t& d : m->dcd_hist) d = 0;
    m->word_sync = 1;
    m->slot_prev_i = m->slot_prev_q = 0;
    m->rot_re = m->rot_im = m->centroid_re = m->centroid_im = 0;
    m->centroid_offset = 0;
    m->pulling = 0;
    m->far_symbols = m->centre_spread = 0;
    if (m->decoder_a) viterbi_reset(m->decoder_a.get());
    if (m->decoder_b) viterbi_reset(m->decoder_b.get());
    // The filters, sync_buf and the encoder keep their contents.
}

}  // namespace mt
