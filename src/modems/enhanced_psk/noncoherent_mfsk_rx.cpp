#include "modems/enhanced_psk/noncoherent_mfsk_rx.h"

#include <algorithm>
#include <cmath>

#include "dsp/fixed.h"
#include "dsp/mfsk_varicode.h"
#include "dsp/viterbi.h"
#include "modems/mfsk/mfsk_modem.h"
#include "modems/psk/psk_modem.h"

namespace mt {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHzPerUnit = double(kPhasePerSixteenthHz) * 8000.0 / 4294967296.0;
// The mode's code: K = 7, 0x6d and 0x4f, traceback 45, one bit a time.
constexpr int kK = 7, kPoly1 = 0x6d, kPoly2 = 0x4f, kTraceback = 45;
constexpr double kTimingSmoothing = 1.0 / 16;  // per symbol
constexpr double kLevelSmoothing = 1.0 / 16;   // noise floor and signal energy, per symbol
constexpr double kShareSmoothing = 1.0 / 8;
// The smoothed strongest-tone share at 50 on the squelch scale (0 is noise alone, as
// the standard receiver's): just below what the weakest signal this receiver still
// copies cleanly holds it at (MFSK16 at -14 dB in 2500 Hz about 0.33, MFSK8 at -16 dB
// about 0.22).
constexpr double kShareAt50Mfsk16 = 0.27, kShareAt50Mfsk8 = 0.185;
// Bit likelihood ratio to soft byte: 128 + this times the ratio.
constexpr double kSoftScale = 10.0;
// AFC: the share of a repeated tone's frequency reading taken per symbol.
constexpr double kAfcGain = 0.25;
constexpr uint32_t kAfcSettle = 8;  // symbols
// Guard-bin wins: each adds this, the sum decays by a 64th a symbol.
constexpr int kGuardWin = 256, kGuardShift = 3 * 256 - 128, kGuardSuspect = 256 + 128;
// The squelch reads the quality when a bit's symbol was sent, from this many
// symbols before it to nearly the newest symbol (the quality falls slowly after an
// over: the bits of the noise just after it must not pass).
constexpr uint32_t kGateBefore = 10, kGateNewest = 3;

// ln I0(x), x >= 0: the log-likelihood of a tone's amplitude against noise alone.
double LogI0(double x) {
    if (x < 3.75) {
        const double t = x * x / 4;
        return std::log1p(t * (1 + t / 4 * (1 + t / 9 * (1 + t / 16))));
    }
    return x - 0.5 * std::log(kTwoPi * x) + std::log1p(1 / (8 * x) + 9 / (128 * x * x));
}

double LogSumExp(double a, double b) {
    return a > b ? a + std::log1p(std::exp(b - a)) : b + std::log1p(std::exp(a - b));
}

}  // namespace

NoncoherentMfskRx::NoncoherentMfskRx(const ModemLink& link, const MfskSubmode* sub)
    : set_(link.settings), rx_(link.rx), sub_(sub), L_(sub->symbol_len), S_(sub->bits), T_(1 << sub->bits),
      N_(sub->symbol_len / kDecimation), mixer_(kDecimation) {
    // Tone k lies (k - (T-1)/2) spacings from the middle of the band, and a spacing
    // is one bin of an N-point DFT at the decimated rate.
    // Bin b holds tone b - 1: a guard bin below tone 0 and one above the top tone.
    for (int b = 0; b < T_ + 2; ++b) tone_step_.push_back(std::polar(1.0, -kTwoPi * (b - 1 - (T_ - 1) / 2.0) / N_));
    for (DecoderOwner& d : decoder_) {
        d.reset(viterbi_new(kK, kPoly1, kPoly2));
        if (d && (viterbi_set_traceback(d.get(), kTraceback) < 0 || viterbi_set_chunk(d.get(), 1) < 0)) d.reset();
    }
}

void NoncoherentMfskRx::ResetReceiver() {
    s_ = State{};
    mixer_.Reset();
    s_.tone_ph.assign(size_t(T_ + 2), cd(1, 0));
    s_.products.assign(size_t((T_ + 2) * N_), cd(0, 0));
    s_.sums.assign(size_t(T_ + 2), cd(0, 0));
    s_.prev_sums.assign(size_t(T_ + 2), cd(0, 0));
    s_.profile.assign(size_t(N_), 0.0f);
    s_.next_emit = N_;
    mfsk_interleaver_init(&s_.il, S_, sub_->depth, 1, 128);
    for (DecoderOwner& d : decoder_) viterbi_reset(d.get());
    s_.last_rx_freq = set_->RxFreq;
    Tune();
}

void NoncoherentMfskRx::Tune() {
    if (s_.tuned_freq == set_->RxFreq && s_.tuned_nu == s_.nu) return;
    s_.tuned_freq = set_->RxFreq;
    s_.tuned_nu = s_.nu;
    const double middle = (set_->RxFreq - sub_->tone_offset) * kHzPerUnit + (T_ - 1) / 2.0 * 8000.0 / L_ + s_.nu;
    mixer_.Tune(middle);
}

void NoncoherentMfskRx::ReceiveBlock(const int16_t* samples, int count) {
    if (!samples || count <= 0) return;
    if (set_->RxFreq != s_.last_rx_freq) {
        s_.nu = 0;  // the operator moved the channel
        s_.last_rx_freq = set_->RxFreq;
    }
    Tune();
    mixer_.Run(samples, count, [&](std::complex<double> y) { Sample(y); });
}

void NoncoherentMfskRx::Sample(cd y) {
    const int slot = int(s_.n % N_);
    double best = 0;
    for (int k = 0; k < T_ + 2; ++k) {
        const cd p = y * s_.tone_ph[size_t(k)];
        s_.tone_ph[size_t(k)] *= tone_step_[size_t(k)];
        cd& old = s_.products[size_t(k * N_ + slot)];
        cd& sum = s_.sums[size_t(k)];
        sum += p - old;
        old = p;
        if (k >= 1 && k <= T_) best = std::max(best, std::norm(sum));
    }
    if (slot == N_ - 1)
        for (cd& t : s_.tone_ph) t /= std::abs(t);
    float& e = s_.profile[size_t(slot)];
    e += float(kTimingSmoothing * (best - e));
    ++s_.n;
    if (s_.n < s_.next_emit) return;
    Symbol();
    // The clock towards the phase where the strongest tone's energy peaks.
    const int peak = int(std::max_element(s_.profile.begin(), s_.profile.end()) - s_.profile.begin());
    int err = peak - slot;
    if (err >= N_ / 2) err -= N_;
    if (err < -N_ / 2) err += N_;
    int step = std::clamp(err / 4, -N_ / 8, N_ / 8);
    if (step == 0 && std::abs(err) >= 2) step = err > 0 ? 1 : -1;
    s_.next_emit += N_ + step;
}

void NoncoherentMfskRx::Symbol() {
    double energy[32];
    double total = 0, top = 0;
    int best = 0;
    for (int k = 0; k < T_; ++k) {
        energy[k] = std::norm(s_.sums[size_t(k + 1)]);
        total += energy[k];
        if (energy[k] > top) {
            top = energy[k];
            best = k;
        }
    }
    // The noise floor from the other tones, the signal from the strongest above it.
    const double floor = T_ > 1 ? (total - top) / (T_ - 1) : 0;
    if (s_.symbols == 0) s_.noise = floor;
    s_.noise += kLevelSmoothing * (floor - s_.noise);
    s_.signal += kLevelSmoothing * (std::max(top - s_.noise, 0.0) - s_.signal);
    const double share = total > 0 ? top / total : 0;
    s_.share += kShareSmoothing * (share - s_.share);
    const double noise_share = sub_->share_noise / 65536.0, at50 = S_ == 4 ? kShareAt50Mfsk16 : kShareAt50Mfsk8;
    s_.quality = std::clamp(int((s_.share - noise_share) * 50 / (at50 - noise_share)), 0, 100);
    // A signal a whole spacing or more off looks, to the repeated tones' phase, like
    // one on the grid; but then its edge tone lands on a guard bin now and then,
    // stronger than every tone bin, which a signal on the grid never does. Three such
    // symbols close together on one side move the channel a spacing that way; while
    // one is recent, the symbols count as no signal for the squelch.
    bool suspect = false;
    for (int g = 0; g < 2; ++g) {
        s_.guard_wins[g] -= (s_.guard_wins[g] + 63) >> 6;
        const double guard = std::norm(s_.sums[size_t(g == 0 ? 0 : T_ + 1)]);
        if (s_.quality >= set_->SquelchLevel && guard > 2 * top) s_.guard_wins[g] += kGuardWin;
    }
    for (int g = 0; g < 2; ++g) {
        if (s_.guard_wins[g] < kGuardShift || 4 * s_.guard_wins[g ^ 1] > s_.guard_wins[g]) continue;
        const int spacing = 128000 / L_;  // 1/16 Hz
        if (set_->Afc) {
            set_->RxFreq = PskKeepInPassband(set_->RxFreq + (g == 0 ? -spacing : spacing), 2 * sub_->tone_offset);
            if (!set_->TxLock) set_->TxFreq = set_->RxFreq;
            s_.last_rx_freq = set_->RxFreq;
            Tune();
        }
        s_.guard_wins[0] = s_.guard_wins[1] = 0;
        break;
    }
    suspect = std::max(s_.guard_wins[0], s_.guard_wins[1]) >= kGuardSuspect;
    s_.quality_hist[s_.symbols % kHistory] = uint8_t(suspect ? 0 : s_.quality);
    ++s_.symbols;

    // Each tone's log-likelihood, and each bit's through the Gray map.
    const double n0 = std::max(s_.noise, 1e-9), a = std::sqrt(std::max(s_.signal, 0.0));
    double metric[32];
    for (int i = 0; i < T_; ++i) {
        const int src = set_->Reverse ? T_ - 1 - i : i;
        metric[i] = LogI0(2 * a * std::sqrt(energy[src]) / n0);
    }
    uint8_t v[kMfskMaxBits];
    for (int j = 0; j < S_; ++j) {
        double one = -1e300, zero = -1e300;
        for (int i = 0; i < T_; ++i) {
            const int gray = i ^ (i >> 1);
            double& side = ((gray >> (S_ - 1 - j)) & 1) ? one : zero;
            side = side < -1e299 ? metric[i] : LogSumExp(side, metric[i]);
        }
        v[j] = uint8_t(std::lround(std::clamp(128 + kSoftScale * (one - zero), 0.0, 255.0)));
    }
    mfsk_interleave(&s_.il, v);
    for (int j = 0; j < S_; ++j) Feed(v[j]);
    if (best == s_.prev_tone) Afc(best);
    s_.prev_tone = best;
    s_.prev_sums = s_.sums;
}

void NoncoherentMfskRx::Afc(int tone) {
    if (!set_->Afc) return;
    // Only on a signal that has been there for a while: noise, and the first
    // symbols of an over before the clock has found them, read anything.
    for (uint32_t k = 1; k <= kAfcSettle; ++k)
        if (s_.quality_hist[(s_.symbols - k) % kHistory] < std::max(set_->SquelchLevel, 1)) return;
    // A repeated tone's phase advances by 2 pi times its offset times a symbol's length.
    const double turn = std::arg(s_.sums[size_t(tone + 1)] * std::conj(s_.prev_sums[size_t(tone + 1)]));
    s_.nu += kAfcGain * turn / (kTwoPi * L_ / 8000.0);
    const int units = int(s_.nu / kHzPerUnit);
    if (units != 0) {
        const int freq = PskKeepInPassband(set_->RxFreq + units, 2 * sub_->tone_offset);
        s_.nu -= (freq - set_->RxFreq) * kHzPerUnit;
        set_->RxFreq = freq;
        if (!set_->TxLock) set_->TxFreq = set_->RxFreq;
    }
    s_.last_rx_freq = set_->RxFreq;
    Tune();
}

void NoncoherentMfskRx::Feed(int b) {
    const int a = s_.soft_prev;
    s_.soft_prev = b;
    s_.toggle ^= 1;
    // MFSK16 pairs each symbol's bits (1st, 2nd) and (3rd, 4th) through one decoder;
    // MFSK8's five bits feed both pairings, and the better one speaks.
    if (S_ == 4 && s_.toggle == 1) return;
    const int which = s_.toggle == 1 ? 0 : 1;
    int step = 0;
    const int bit = viterbi_decode(decoder_[which].get(), a, b, &step);
    if (bit >= 0) Take(which, bit, step);
}

void NoncoherentMfskRx::Take(int which, int bit, int step_metric) {
    int32_t& acc = s_.acc[which];
    acc = acc - (acc >> 5) + step_metric;
    if (acc < s_.acc[which ^ 1]) return;
    if (set_->SquelchOn) {
        const uint32_t sent = s_.symbols - uint32_t(sub_->squelch_lag);
        const int q = std::min({s_.quality_hist[(sent - kGateBefore) % kHistory], s_.quality_hist[sent % kHistory],
                                s_.quality_hist[(s_.symbols - kGateNewest) % kHistory]});
        if (q < set_->SquelchLevel) {
            s_.reg = 7;  // a non-word until the next boundary
            s_.word_sync = 0;
            return;
        }
    }
    s_.reg = (s_.reg << 1) | uint32_t(bit);
    if ((s_.reg & 7) != 1) return;
    // A 1 after two zeros begins the next word.
    const int c = mfsk_varicode_lookup(s_.reg >> 1);
    s_.reg = 1;
    if (!s_.word_sync) {
        s_.word_sync = 1;
        return;
    }
    if (c >= 0) rx_->Deliver(c);
}

}  // namespace mt
