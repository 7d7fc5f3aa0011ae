#include "modems/enhanced_psk/coherent_psk_rx.h"

#include <algorithm>
#include <cmath>

#include "dsp/fixed.h"
#include "dsp/viterbi.h"
#include "modems/psk/psk_modem.h"
#include "modems/psk/psk_varicode.h"

namespace mt {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// One unit of RxFreq in Hz, as the modems' oscillators step it (33554 / 2^32 of a turn
// a sample at 8000 samples/s).
constexpr double kHzPerUnit = double(kPhasePerSixteenthHz) * 8000.0 / 4294967296.0;

// The QPSK31 code: K = 5, 0x17 and 0x19; traceback 63, eight bits a time.
constexpr int kQpskK = 5, kQpskPoly1 = 0x17, kQpskPoly2 = 0x19;

// Smoothing, per symbol.
constexpr double kQualityBpsk = 1.0 / 32, kQualityQpsk = 1.0 / 64;
// The quality vector the pull-in follows: quicker, noisier.
constexpr double kQuickSmoothing = 1.0 / 8;
constexpr double kLevelSmoothing = 1.0 / 32;  // signal amplitude and noise power
// The loop: phase gain, frequency gain (per radian of phase error), and the aid
// from the quality vector's turn.
constexpr double kPhaseGain = 0.12, kFreqGain = 0.004, kFllPull = 0.15, kFllLocked = 0.002;
// Locked when the coherent phase holds this share of the phase steps' quality.
constexpr double kLockedShare = 0.6;
constexpr double kMaxNu = 1.6;     // rad per symbol: 8 Hz at 31.25 baud
constexpr double kNuDecay = 0.98;  // without a signal the offset returns to RxFreq
// |quality| that shows a signal to pull in on (noise reaches it about once in
// 300 symbols).
constexpr double kPresentBpsk = 0.3, kPresentQpsk = 0.2;
// The energy's centre: smoothing per symbol, how far off it takes over (rad per
// symbol) and the share of it corrected per symbol.
constexpr double kCentreSmoothing = 1.0 / 16, kFarBpsk = 1.0, kFarQpsk = 0.6, kCentrePull = 0.08;
// How far out (as a share of that) the pull-in from the quality vector may take the offset.
constexpr double kPullReach = 0.8;
// Beyond it only where the energy's centre lies that way too, by this much (rad per
// symbol; noise leaves the centre near 0).
constexpr double kCentreAgrees = 0.2;
// |quick| that shows a strong signal by itself (noise reaches it about once in 1500 symbols).
constexpr double kStrongQuick = 0.7;
// The squelch closes at this fraction of its opening level.
constexpr double kHysteresis = 0.6;
// |quality| that squelch level 100 stands for: QPSK's phase steps are four times as
// sensitive to noise after the fourth power.
constexpr double kFullBpsk = 1.0, kFullQpsk = 0.6;
// Sixteen symbols without a phase change: the unmodulated end of an over.
constexpr int kCarrierEnd = 16;
// A bit prints when the squelch was open at its symbol or within this many symbols
// after it: the opening, some way into the preamble, reaches back to its start.
// QPSK31's lock shows later, and its decoder's bits are sound before it does.
constexpr int kLookBackBpsk = 16, kLookBackQpsk = 40;
// The look-back can be longer than a strong signal takes to open the squelch, and
// would reach past the preamble into the noise before it: it reaches no further
// back than the start of the last run of this many reversals (the preamble; noise
// gives one about once in 65000 symbols, the varicode's gaps between characters
// none).
constexpr int kPreambleRunBpsk = 16, kPreambleRunQpsk = 8;
// Bit likelihood to soft byte: 128 + this times the log-likelihood ratio.
constexpr double kSoftScale = 4.0;

}  // namespace

CoherentPskRx::CoherentPskRx(const ModemLink& link, int symbol_len, bool qpsk)
    : set_(link.settings), rx_(link.rx), L_(symbol_len), qpsk_(qpsk), M_(qpsk ? 4 : 2),
      bandwidth_(int(128000.0 / symbol_len + 0.5)), mixer_(symbol_len / kSlots) {
    // The transmitted pulse is a Hann window two symbols long; at 16 slots a symbol.
    for (int j = 0; j < kTaps; ++j) {
        const double s = std::sin(kTwoPi * (j + 0.5) / (2 * kTaps));
        h_[j] = float(s * s / kSlots);
    }
    // Neighbouring pulses overlap: the matched filter's output holds b of each
    // neighbour. The equaliser inverts 1 + b (z + 1/z), truncated to five taps.
    double r0 = 0, r1 = 0;
    for (int j = 0; j < kTaps; ++j) r0 += double(h_[j]) * h_[j];
    for (int j = 0; j + kSlots < kTaps; ++j) r1 += double(h_[j]) * h_[j + kSlots];
    const double b = r1 / r0, root = std::sqrt(1 - 4 * b * b);
    const double rho = (-1 + root) / (2 * b);
    for (int n = 0; n < kEqTaps; ++n) eq_[n] = std::pow(rho, std::abs(n - kEqTaps / 2)) / root;
    if (qpsk_) {
        decoder_.reset(viterbi_new(kQpskK, kQpskPoly1, kQpskPoly2));
        shadow_.reset(viterbi_new(kQpskK, kQpskPoly1, kQpskPoly2));
    }
}

void CoherentPskRx::ResetReceiver() {
    s_ = State{};
    mixer_.Reset();
    if (decoder_) viterbi_reset(decoder_.get());
    if (shadow_) viterbi_reset(shadow_.get());
    Tune();
    s_.last_rx_freq = set_->RxFreq;
}

void CoherentPskRx::Tune() {
    if (s_.tuned_freq == set_->RxFreq && s_.tuned_nu == s_.nu) return;
    s_.tuned_freq = set_->RxFreq;
    s_.tuned_nu = s_.nu;
    mixer_.Tune(set_->RxFreq * kHzPerUnit + s_.nu * 8000.0 / (L_ * kTwoPi));
}

void CoherentPskRx::ReceiveBlock(const int16_t* samples, int count) {
    if (!samples || count <= 0) return;
    if (set_->RxFreq != s_.last_rx_freq) {
        // The operator moved the channel: a new signal, nothing of the old carrier.
        s_.nu = s_.theta = 0;
        s_.quality = 0;
        s_.dcd = false;
        s_.last_rx_freq = set_->RxFreq;
    }
    Tune();
    mixer_.Run(samples, count, [&](std::complex<double> y) { Slot(cf(float(y.real()), float(y.imag()))); });
}

void CoherentPskRx::Slot(cf s) {
    s_.slots[s_.slot_pos] = s_.slots[s_.slot_pos + kTaps] = s;
    s_.slot_pos = (s_.slot_pos + 1) % kTaps;
    const cf* in = s_.slots + s_.slot_pos;
    float re = 0, im = 0;
    for (int j = 0; j < kTaps; ++j) {
        re += h_[j] * in[j].real();
        im += h_[j] * in[j].imag();
    }
    const cf y(re, im);
    // The turn from slot to slot, summed: where the energy lies.
    s_.turn += cd(y.real(), y.imag()) * std::conj(cd(s_.prev_y.real(), s_.prev_y.imag()));
    s_.prev_y = y;
    const int64_t n = s_.slot_count++;
    s_.mf[n & 63] = y;
    const int speed = std::clamp(set_->SyncSpeed, 0, 2);
    const float smoothing = 1.0f / float(8 << speed);  // 8, 16 or 32 symbols
    float& e = s_.energy[n & (kSlots - 1)];
    e += smoothing * (std::norm(y) - e);

    const double fl = std::floor(s_.next_emit);
    if (double(n) < fl + 1) return;
    // The symbol between two slots, and the clock towards the energy's peak.
    const float frac = float(s_.next_emit - fl);
    const int64_t i0 = int64_t(fl);
    const cf z = s_.mf[i0 & 63] * (1 - frac) + s_.mf[(i0 + 1) & 63] * frac;
    int best = 0;
    for (int j = 1; j < kSlots; ++j)
        if (s_.energy[j] > s_.energy[best]) best = j;
    const double em = s_.energy[(best + kSlots - 1) % kSlots], e0 = s_.energy[best],
                 ep = s_.energy[(best + 1) % kSlots];
    const double curve = em - 2 * e0 + ep;
    const double peak = best + (curve < 0 ? 0.5 * (em - ep) / curve : 0.0);
    double err = peak - std::fmod(s_.next_emit, double(kSlots));
    if (err >= kSlots / 2) err -= kSlots;
    if (err < -kSlots / 2) err += kSlots;
    const double gain = 0.5 / double(1 << speed);
    s_.next_emit += kSlots + std::clamp(gain * err, -1.0, 1.0);
    Symbol(z);
}

void CoherentPskRx::Symbol(cf y) {
    std::copy(s_.eq_in + 1, s_.eq_in + kEqTaps, s_.eq_in);
    s_.eq_in[kEqTaps - 1] = y;
    if (s_.eq_fill < kEqTaps) {
        ++s_.eq_fill;
        return;
    }
    cd w = 0;
    for (int j = 0; j < kEqTaps; ++j) w += eq_[j] * cd(s_.eq_in[j].real(), s_.eq_in[j].imag());
    Detect(cf(float(w.real()), float(w.imag())));
}

void CoherentPskRx::Detect(cf wf) {
    const cd w(wf.real(), wf.imag());
    const cd pw(s_.prev_w.real(), s_.prev_w.imag());
    s_.prev_w = wf;
    // The phase step's M-th power: 1 for every clean symbol, whatever its data.
    const double alpha_q = qpsk_ ? kQualityQpsk : kQualityBpsk;
    const cd u = UnitPower(w * std::conj(pw), M_);
    s_.quality += alpha_q * (u - s_.quality);
    // Beyond the reach of the phase steps (which fold at 1/(2M) of the symbol rate)
    // the energy's centre pulls the loop in, and nothing counts as locked.
    s_.centre += kCentreSmoothing * (s_.turn - s_.centre);
    s_.turn = 0;
    const double centre = std::abs(s_.centre) > 0 ? std::arg(s_.centre) * kSlots : 0.0;  // rad per symbol
    const bool far = std::abs(centre) > (qpsk_ ? kFarQpsk : kFarBpsk);

    s_.quick += kQuickSmoothing * (u - s_.quick);
    // Only a signal pulls the loop: on noise it returns to the channel's frequency.
    // Within the phase steps' reach the quality vector turns by M times the frequency
    // error each symbol: the quick one pulls the loop in, the slow one steadies it.
    const bool present = std::abs(s_.quality) > (qpsk_ ? kPresentQpsk : kPresentBpsk);
    // A strong signal shows in the quick vector first; the slow one may still hold
    // the noise before it, pointing elsewhere.
    const bool strong = std::abs(s_.quick) > kStrongQuick;
    if (!present && !strong) {
        s_.nu *= kNuDecay;
    } else if (far && present) {
        s_.nu += kCentrePull * centre;
    } else if (s_.locked) {
        if (present && std::abs(s_.quality) > 0.25) s_.nu += kFllLocked * std::arg(s_.quality) / M_;
    } else if (std::abs(s_.quick) > 0.25) {
        // Noise passes for a signal now and then, and its pull would walk the loop
        // away: it may not take the offset out to where the energy's centre takes
        // over, which the next over's preamble of reversals would mislead.
        const double reach = kPullReach * (qpsk_ ? kFarQpsk : kFarBpsk);
        const double nu = s_.nu + kFllPull * std::arg(s_.quick) / M_;
        const bool centre_agrees = std::abs(centre) > kCentreAgrees && centre * (nu - s_.nu) > 0;
        if (std::abs(nu) <= reach || std::abs(nu) < std::abs(s_.nu) || centre_agrees) s_.nu = nu;
    }

    // Coherent decision and the loop.
    const cd z = w * std::polar(1.0, -s_.theta);
    // Locked: the decisions' own phase holds as steady as the phase steps are clean.
    const cd uc = UnitPower(z, M_);
    s_.coherence += alpha_q * (uc - s_.coherence);
    s_.quick_coherence += kQuickSmoothing * (uc - s_.quick_coherence);
    // The quick vectors show a strong signal's lock soon, the slow ones a weak one's.
    s_.locked = !far && (s_.coherence.real() > kLockedShare * std::abs(s_.quality) ||
                         s_.quick_coherence.real() > kLockedShare * std::abs(s_.quick));
    cd a;
    if (qpsk_) {
        a = std::abs(z.real()) >= std::abs(z.imag()) ? cd(z.real() >= 0 ? 1 : -1, 0) : cd(0, z.imag() >= 0 ? 1 : -1);
    } else {
        a = cd(z.real() >= 0 ? 1 : -1, 0);
    }
    const double proj = (z * std::conj(a)).real();
    s_.amp += kLevelSmoothing * (proj - s_.amp);
    s_.noise += kLevelSmoothing * (std::norm(z - s_.amp * a) - s_.noise);
    const double err = s_.amp > 1e-9 ? std::clamp((z * std::conj(a)).imag() / s_.amp, -1.0, 1.0) : 0.0;
    s_.theta = std::remainder(s_.theta + kPhaseGain * err, kTwoPi);
    s_.nu = std::clamp(s_.nu + kFreqGain * err, -kMaxNu, kMaxNu);

    int n;
    if (qpsk_) {
        // Log-likelihood of each absolute phase, and of each step over the pair.
        const double scale = s_.noise > 1e-12 ? 2 * std::max(s_.amp, 0.0) / s_.noise : 0.0;
        const double metric[4] = {scale * z.real(), scale * z.imag(), -scale * z.real(), -scale * z.imag()};
        double step[4];
        for (int k = 0; k < 4; ++k) {
            double best = -1e300;
            for (int c = 0; c < 4; ++c) best = std::max(best, metric[(c + k) & 3] + s_.prev_metric[c]);
            step[k] = best;
        }
        std::copy(metric, metric + 4, s_.prev_metric);
        n = int(std::max_element(step, step + 4) - step);
        Squelch(n);
        QpskBits(step);
    } else {
        const int sign = z.real() >= 0 ? 1 : -1;
        const int bit = sign == s_.prev_sign ? 1 : 0;  // 1: no phase change
        s_.prev_sign = sign;
        n = bit ? 0 : 2;
        Squelch(n);
        const uint32_t k = s_.symbol - 1;
        s_.bit_delay[k % kHistory] = uint8_t(bit);
        if (k >= uint32_t(kLookBackBpsk)) BitOut(s_.bit_delay[(k - kLookBackBpsk) % kHistory], k - kLookBackBpsk);
    }
    Afc();
}

void CoherentPskRx::Squelch(int n) {
    const int level = std::clamp(set_->SquelchLevel, 0, 100);
    const double open = level / 100.0 * (qpsk_ ? kFullQpsk : kFullBpsk);
    // Locked, the coherent phase measures the signal with half the noise of the phase steps.
    const double q = s_.locked ? std::max(std::abs(s_.quality), s_.coherence.real()) : std::abs(s_.quality);
    if (q > open)
        s_.dcd = true;
    else if (q < open * kHysteresis)
        s_.dcd = false;
    s_.unchanged = n == 0 ? s_.unchanged + 1 : 0;
    s_.reversals = n == 2 ? s_.reversals + 1 : 0;
    const int run = qpsk_ ? kPreambleRunQpsk : kPreambleRunBpsk;
    if (s_.reversals == run) {
        s_.preamble_start = s_.symbol - uint32_t(run - 1);
        s_.seen_preamble = true;
    }
    if (s_.unchanged >= kCarrierEnd) {
        // The end of an over: what the decoder still holds was sent before it.
        if (qpsk_ && s_.dcd && set_->SquelchOn) Flush(s_.symbol + 1 - uint32_t(s_.unchanged));
        s_.dcd = s_.locked = false;
        s_.quality = s_.coherence = s_.quick = s_.quick_coherence = 0;
        // What noise opens after it may not reach back: the next over brings its own preamble.
        s_.seen_preamble = false;
    }
    s_.open_hist[s_.symbol % kHistory] = uint8_t((s_.dcd && s_.locked) || !set_->SquelchOn);
    ++s_.symbol;
}

void CoherentPskRx::Afc() {
    if (set_->Afc && s_.dcd && s_.locked) {
        // Hand the loop's offset to the channel's frequency in whole units.
        const double hz = s_.nu * 8000.0 / (L_ * kTwoPi);
        const int units = int(hz / kHzPerUnit);
        if (units != 0) {
            const int freq = PskKeepInPassband(set_->RxFreq + units, bandwidth_);
            s_.nu -= (freq - set_->RxFreq) * kHzPerUnit * L_ * kTwoPi / 8000.0;
            set_->RxFreq = freq;
            if (!set_->TxLock) set_->TxFreq = set_->RxFreq;
        }
    }
    s_.last_rx_freq = set_->RxFreq;
    Tune();
}

void CoherentPskRx::QpskBits(const double step[4]) {
    double m[4];
    for (int k = 0; k < 4; ++k) m[k] = step[set_->Reverse ? (-k) & 3 : k];
    // First code bit: an odd step; second: a step of 0 or 1.
    const double first = std::max(m[1], m[3]) - std::max(m[0], m[2]);
    const double second = std::max(m[0], m[1]) - std::max(m[2], m[3]);
    const int a = int(std::lround(std::clamp(128 + kSoftScale * first, 0.0, 255.0)));
    const int b = int(std::lround(std::clamp(128 + kSoftScale * second, 0.0, 255.0)));
    const uint32_t now = s_.symbol - 1;
    // The shadow decoder follows kShadowDelay symbols behind.
    uint8_t* slot = s_.shadow_in[now % kShadowDelay];
    if (now >= uint32_t(kShadowDelay)) viterbi_decode(shadow_.get(), slot[0], slot[1]);
    slot[0] = uint8_t(a);
    slot[1] = uint8_t(b);
    const int bits = viterbi_decode(decoder_.get(), a, b);
    if (bits < 0) return;
    s_.released_to = now - uint32_t(decoder_->traceback) + 1;
    for (int j = 7; j >= 0; --j) BitOut((bits >> j) & 1, now - uint32_t(decoder_->traceback + j));
}

void CoherentPskRx::Flush(uint32_t carrier_start) {
    // The steady carrier after the encoder's flush is no code: decoded as code it
    // bends the last bits before it (the last character or its gap). The shadow
    // decoder has not seen it: it takes the symbols up to the carrier, then no
    // information, and releases what the main decoder still holds.
    const uint32_t end = s_.symbol;  // the symbols before it have been decoded
    uint32_t fed = end > uint32_t(kShadowDelay) ? end - uint32_t(kShadowDelay) : 0;
    auto release = [&](int bits, uint32_t newest) {
        if (bits < 0) return;
        for (int j = 7; j >= 0; --j) {
            const uint32_t symbol = newest - uint32_t(shadow_->traceback + j);
            if (int32_t(symbol - s_.released_to) >= 0 && int32_t(symbol - carrier_start) < 0)
                BitOut((bits >> j) & 1, symbol, false);
        }
    };
    for (; int32_t(fed - carrier_start) < 0; ++fed) {
        const uint8_t* slot = s_.shadow_in[fed % kShadowDelay];
        release(viterbi_decode(shadow_.get(), slot[0], slot[1]), fed);
    }
    for (int k = 0; k < shadow_->traceback + shadow_->chunk; ++k, ++fed)
        release(viterbi_decode(shadow_.get(), 128, 128), fed);
    // A word the carrier cut short is none (its last bits were the carrier's), and
    // what follows may not complete it. Both decoders start afresh.
    s_.rx_bits = 0;
    s_.word_sync = std::min(s_.word_sync, 0);
    viterbi_reset(decoder_.get());
    viterbi_reset(shadow_.get());
    std::fill(&s_.shadow_in[0][0], &s_.shadow_in[0][0] + 2 * kShadowDelay, uint8_t(128));
    s_.released_to = end;
}

void CoherentPskRx::BitOut(int bit, uint32_t symbol, bool gated) {
    if (gated && set_->SquelchOn) {
        bool open = false;
        // After the preamble the opening reaches back to it however late it came (a
        // weak QPSK31 over's can come after its first character); before it, or
        // without one, only the look-back's length.
        const bool after_preamble = s_.seen_preamble && int32_t(symbol - s_.preamble_start) >= 0;
        const uint32_t back = after_preamble ? uint32_t(kHistory / 2) : uint32_t(qpsk_ ? kLookBackQpsk : kLookBackBpsk);
        for (uint32_t k = symbol; k != symbol + back + 1 && k != s_.symbol; ++k)
            if (s_.open_hist[k % kHistory]) {
                open = true;
                break;
            }
        if (open && !s_.open_hist[symbol % kHistory]) open = after_preamble;
        if (!open) {
            s_.word_sync = std::min(s_.word_sync, 0);  // what passes next may start inside a word
            return;
        }
    }
    s_.rx_bits = (s_.rx_bits << 1) | uint32_t(bit);
    if ((s_.rx_bits & 3) == 0) {
        // Two zeros end a word; non-words are dropped.
        const int c = psk_varicode_lookup(s_.rx_bits >> 2);
        if (c >= 0 && s_.word_sync > 0) rx_->Deliver(c);
        s_.rx_bits = 0;
        s_.word_sync = std::min(s_.word_sync + 1, 1);
    }
}

}  // namespace mt
