// Construction and receive reset of the PSK modem.
#include "modems/psk/psk.h"

#include <cmath>
#include <new>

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

}  // namespace

bool PskModem::Build(const PskSubmode* sm) {
    const int L = sm->symbol_len;
    submode = sm;
    symbol_len = L;
    qpsk = sm->coding == PskQpsk;
    fec = sm->coding == PskFec;
    preamble_len = 8192 / L;  // 1.024 s of preamble in every submode
    for (int i = 0; i < L; ++i) shape[i] = int32_t(32767.0 * (1.0 + std::cos(M_PI * i / L)) / 2.0);

    // Decimation L/16 (integer division): PSK125F gives 18 slots per 36-sample symbol.
    const int decimation = L / kPskSyncSlots;
    slot_step = int32_t((int64_t(1) << 24) * decimation / L);
    if (sm->fixed_t1)
        filter1.reset(fir_create_float(kPskFilterTaps, decimation, PskTableT1(), PskTableT1()));
    else
        filter1.reset(fir_create_lowpass(kPskFilterTaps, decimation, 1.0 / L));
    filter2.reset(fir_create_float(kPskFilterTaps, 1, PskTableT2(), PskTableT2()));
    if (!filter1 || !filter2) return false;

    if (qpsk) {
        encoder.reset(conv_encoder_new(kQpskK, kQpskPoly1, kQpskPoly2));
        decoder_a.reset(viterbi_new(kQpskK, kQpskPoly1, kQpskPoly2));
        if (!encoder || !decoder_a) return false;
    } else if (fec) {
        encoder.reset(conv_encoder_new(kFecK, kFecPoly1, kFecPoly2));
        decoder_a = NewFecDecoder();
        decoder_b = NewFecDecoder();
        if (!encoder || !decoder_a || !decoder_b) return false;
    }
    bandwidth_ = int(128000.0 / L + 0.5);  // 1/16 Hz: 500 at 31.25 baud
    return true;
}

std::unique_ptr<Modem> PskNew(const ModemLink& link) {
    ChannelSettings* settings = link.settings;
    const PskSubmode* sm = PskSubmodeFind(settings->Submode);
    if (!sm) {
        settings->Submode = DefaultSubmode(ModePsk);
        sm = PskSubmodeFind(settings->Submode);
    }
    std::unique_ptr<PskModem> m(new (std::nothrow) PskModem(link));
    if (!m || !m->Build(sm)) return nullptr;
    return m;
}

void PskModem::ResetReceiver() {
    phase = 0;
    prev_i = 2147483647;  // the first symbol compares against a large real vector
    prev_q = 0;
    rx_bits = 0;
    quality_re = quality_im = 0;
    dcd_reg = 0;
    dcd = false;
    bit_clock = 0;
    pair_toggle = false;
    metric_a = metric_b = 0;
    for (uint8_t& d : dcd_hist) d = 0;
    word_sync = 1;
    slot_prev_i = slot_prev_q = 0;
    rot_re = rot_im = centroid_re = centroid_im = 0;
    centroid_offset = 0;
    pulling = 0;
    far_symbols = centre_spread = 0;
    if (decoder_a) viterbi_reset(decoder_a.get());
    if (decoder_b) viterbi_reset(decoder_b.get());
    // The filters, sync_buf and the encoder keep their contents.
}

}  // namespace mt
