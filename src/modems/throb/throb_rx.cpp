// THROB receiver: mix down at the channel frequency, decimate by 32 to 250
// samples/s, find the pulse timing with a filter matched to the pulse
// envelope, correlate each symbol against every tone and look the strongest
// pair up.
#include <algorithm>
#include <cstdint>

#include "common/modes.h"
#include "dsp/fixed.h"
#include "modems/throb/throb_modem.h"

namespace mt {
namespace {

// Correlation of the N ring samples from `start` (oldest first) with tone t,
// both parts shifted back by 15 bits. The sums wrap in 32 bits as the
// arithmetic is defined; only a signal near full scale comes close.
void correlate(const ThrobModem* m, int start, int t, int32_t* out_re, int32_t* out_im) {
    const int N = m->n;
    const int32_t* yi = m->ring_i.get() + start;
    const int32_t* yq = m->ring_q.get() + start;
    const int32_t* rr = m->refs.get() + 2 * t * N;
    const int32_t* ri = rr + N;
    uint32_t sr = 0, si = 0;
    for (int k = 0; k < N; ++k) {
        const uint32_t a = static_cast<uint32_t>(yi[k]), b = static_cast<uint32_t>(yq[k]);
        sr += a * static_cast<uint32_t>(rr[k]) - b * static_cast<uint32_t>(ri[k]);
        si += a * static_cast<uint32_t>(ri[k]) + b * static_cast<uint32_t>(rr[k]);
    }
    *out_re = static_cast<int32_t>(sr) >> 15;
    *out_im = static_cast<int32_t>(si) >> 15;
}

// re^2 + im^2 for isqrt32, held at the top of its range instead of wrapping.
uint32_t power(int32_t re, int32_t im) {
    uint64_t p =
        static_cast<uint64_t>(static_cast<int64_t>(re) * re) + static_cast<uint64_t>(static_cast<int64_t>(im) * im);
    return p > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(p);
}

// Share of all tones (1/255) of the strongest pair at squelch level 50.
int share_at_50(const ThrobModem* m) { return m->family->mode == ModeThrob ? 120 : 110; }

void timing_step(ThrobModem* m, int32_t i, int32_t q) {
    int32_t s;
    fir_run_real(m->sync_filter.get(), static_cast<int32_t>(isqrt32(power(i, q))), &s);
    m->sync_ring[m->pos] = s;
    const int N = m->n;
    if (!m->sync_pending || m->timer > N * 32768) return;  // wait until half a symbol is left
    // Peak of the matched envelope over the last symbol, oldest first.
    int e = 0;
    int32_t best = 0;
    for (int k = 0; k < N; ++k) {
        int32_t v = m->sync_ring[(m->pos + 1 + k) & (N - 1)];
        if (v > best) {
            best = v;
            e = k;
        }
    }
    // An eighth of the offset, in 1/65536 sample. With no steady signal in the
    // last two symbols, half of it, whether or not the squelch is on: an over
    // then starts with its pulses found within its idles, not some symbols into
    // its text.
    const int steady = m->share[1] < m->share[2] ? m->share[1] : m->share[2];
    const bool searching = steady < share_at_50(m);
    m->timer += (e - N / 2) * (searching ? 32768 : 8192);
    m->sync_pending = false;
}

// The channel frequencies AFC may move a channel between, 1/16 Hz (100 to 3900 Hz).
constexpr int kThrobAfcLowest = 100 * 16;
constexpr int kThrobAfcHighest = 3900 * 16;
// AFC follows only a symbol whose strongest tone stands this many times above the
// mean of the tones outside the pair: noise alone reaches it about once an hour,
// so that ten minutes of noise leave the channel where it was.
constexpr uint32_t kThrobAfcClearness = 5;

// Whether tone a stands clear of the tones other than a and b.
bool clear_throb(const uint32_t* mag, int tones, int a, int b) {
    uint64_t rest = 0;
    for (int t = 0; t < tones; ++t)
        if (t != a && t != b) rest += mag[t];
    const int others = a == b ? tones - 1 : tones - 2;
    return static_cast<uint64_t>(mag[a]) * others >= kThrobAfcClearness * rest;
}

// AFC: the phase advance per baseband sample of tone a is its frequency.
void afc(ThrobModem* m, int a) {
    const int N = m->n;
    int32_t c1r, c1i, c2r, c2i;
    correlate(m, (m->pos + 1) % N, a, &c1r, &c1i);
    correlate(m, (m->pos + 2) % N, a, &c2r, &c2i);
    // c2 times the conjugate of c1, brought into 32 bits for the angle if a
    // very strong signal would exceed them (the angle is unchanged).
    int64_t x = static_cast<int64_t>(c2r) * c1r + static_cast<int64_t>(c2i) * c1i;
    int64_t y = static_cast<int64_t>(c2i) * c1r - static_cast<int64_t>(c2r) * c1i;
    while (x > INT32_MAX || x < INT32_MIN || y > INT32_MAX || y < INT32_MIN) {
        x /= 2;
        y /= 2;
    }
    const int d = fixed_atan2(static_cast<int32_t>(y), static_cast<int32_t>(x));
    const int measured = (d * 250) >> 12;  // 1/16 Hz
    // The window moved by one sample keeps the reference's pulse weighting, so
    // the phase step it shows carries only half of the tone's offset from its
    // nominal frequency: the error is twice what it shows. One sixteenth of it
    // is corrected per symbol.
    const int error = 2 * (measured - m->tone_offsets[a]);
    // An error of half the tone spacing or more is no tone of ours (noise, or a
    // window between throbs): it moves nothing, so that AFC does not wander
    // off in the noise between transmissions.
    const int half_spacing = (m->tone_offsets[1] - m->tone_offsets[0]) / 2;
    if (error <= -half_spacing || error >= half_spacing) return;
    // No correction takes the channel out of the passband the station tunes.
    // One sixteenth of it per symbol at "4 tps"; at the slower speeds, whose
    // symbols hold two or four times as much of a drift, an eighth or a quarter,
    // so that a slow drift leaves the same lag at every speed.
    const int shift = m->symbol_len >= 8192 ? 2 : m->symbol_len >= 4096 ? 3 : 4;
    ChannelSettings& settings = *m->link.settings;
    const int next = settings.RxFreq + ((error + (1 << (shift - 1))) >> shift);
    if (next < kThrobAfcLowest || next > kThrobAfcHighest) return;
    settings.RxFreq = next;
    if (!settings.TxLock) settings.TxFreq = settings.RxFreq;
}

// AFC with a clear symbol that has a tone in a guard slot, one of its strongest
// two: the signal's tones sit one slot off the channel's (fine AFC, which follows
// the nearest slot, would hold it there). Two such symbols on one side more than
// on the other move the channel one tone spacing towards them; noise makes one
// about once an hour, a signal tuned to its slots none. a and b are the
// strongest and the second tone of the band.
void guard_afc(ThrobModem* m, const uint32_t* mag, int a, int b) {
    const int T = m->tones;
    const int g = mag[T + 1] >= mag[T] ? T + 1 : T;
    if (mag[g] <= mag[b == a ? a : b] || !clear_throb(mag, T + kThrobGuards, g, a)) return;
    m->guard_votes += g == T + 1 ? 1 : -1;
    if (m->guard_votes > -2 && m->guard_votes < 2) return;
    const int step = m->tone_offsets[1] - m->tone_offsets[0];
    ChannelSettings& settings = *m->link.settings;
    const int next = settings.RxFreq + (m->guard_votes > 0 ? step : -step);
    m->guard_votes = 0;
    if (next < kThrobAfcLowest || next > kThrobAfcHighest) return;
    settings.RxFreq = next;
    if (!settings.TxLock) settings.TxFreq = settings.RxFreq;
}

// The strongest pair's share of all tones, 1/255 (a single-tone throb: its tone's).
int pair_share(const uint32_t* mag, int tones, int a, int b) {
    uint64_t all = 0;
    for (int t = 0; t < tones; ++t) all += mag[t];
    const uint64_t top = uint64_t(mag[a]) + (b != a ? mag[b] : 0);
    return all ? int(top * 255 / all) : 0;
}

// Takes the share of the newest symbol; with the squelch on, the symbol held
// since the one before is judged now that its neighbours are in, and the newest
// pair (p, q; -1 for none) is held in its place.
void squelch_step(ThrobModem* m, int share, int p, int q) {
    const ChannelSettings& settings = *m->link.settings;
    m->share[0] = m->share[1];
    m->share[1] = m->share[2];
    m->share[2] = uint8_t(share);
    if (m->held_p >= 0) {
        const int level = throb_squelch_level(m, m->share[0], m->share[1], m->share[2]);
        if (!settings.SquelchOn || level >= settings.SquelchLevel) throb_decode_pair(m, m->held_p, m->held_q);
        m->held_p = m->held_q = -1;
    }
    if (p < 0) return;
    if (settings.SquelchOn) {
        m->held_p = p;
        m->held_q = q;
    } else {
        throb_decode_pair(m, p, q);
    }
}

// Whether the window's envelope throbs: between two pulses it falls to the band
// noise (at the ends of the window once the symbol clock has the pulses), while
// a steady carrier (the tones of an RSID burst, one after another at an even
// level) is as strong there as in the middle. The weakest tenth of the window
// near its joined ends, above the lowest such of the last symbols (the noise
// floor), against the window's mean above the same floor.
bool throbs(ThrobModem* m, int start) {
    const int N = m->n, w = N / 10;
    const int32_t* yi = m->ring_i.get() + start;
    const int32_t* yq = m->ring_q.get() + start;
    auto power_at = [&](int k) { return int64_t(yi[k]) * yi[k] + int64_t(yq[k]) * yq[k]; };
    int64_t all = 0, run = 0;
    for (int k = 0; k < N; ++k) all += power_at(k);
    for (int k = N - w; k < N; ++k) run += power_at(k);
    int64_t least = run;
    for (int k = 0; k < N - 1; ++k) {
        run += power_at(k) - power_at((k + N - w) % N);
        const int mid = (k - w / 2 + N) % N;  // of the run ending at k
        if (mid < N / 8 || mid > N - N / 8) least = std::min(least, run);
    }
    const int64_t edge = least / w, mean = all / N;
    m->dips[m->dip_pos] = edge;
    m->dip_pos = (m->dip_pos + 1) % kThrobDipSymbols;
    int64_t floor = edge;
    for (int64_t d : m->dips) floor = std::min(floor, d);
    // A pulse's ends hold about a tenth of its mean; more than 55 % is no throb.
    return 100 * (edge - floor) < 55 * (mean - floor);
}

// A decision that finds no symbol: nothing to decode, the squelch hears no clear one.
void no_symbol(ThrobModem* m) {
    squelch_step(m, 0, -1, -1);
    m->timer = m->n * 65536;
    m->sync_pending = true;
}

void symbol_step(ThrobModem* m, int32_t i, int32_t q) {
    const ChannelSettings& settings = *m->link.settings;
    const int N = m->n, T = m->tones;
    m->ring_i[m->pos] = m->ring_i[m->pos + N] = i;
    m->ring_q[m->pos] = m->ring_q[m->pos + N] = q;
    if (m->heard < N) ++m->heard;
    if (m->timer > 0) return;
    // The first decision after a reset falls on the next baseband sample: its window
    // is the emptied ring and that one sample of whatever preceded the signal (the
    // band noise just before an over's first symbol). Its tones tie at 0 or 1 and
    // the tie read as a pair printed a character ahead of the over, so a window the
    // ring has not filled since the reset is no symbol.
    if (m->heard < N) {
        no_symbol(m);
        return;
    }

    const int start = (m->pos + 1) % N;
    uint32_t mag[kThrobMaxTones + kThrobGuards] = {};
    for (int t = 0; t < T + kThrobGuards; ++t) {
        int32_t re, im;
        correlate(m, start, t, &re, &im);
        mag[t] = isqrt32(power(re, im));
    }
    int a = 0;
    for (int t = 1; t < T; ++t)
        if (mag[t] > mag[a]) a = t;
    int b = a == 0 ? 1 : 0;
    for (int t = 0; t < T; ++t)
        if (t != a && mag[t] > mag[b]) b = t;
    if (m->family->mode == ModeThrob && 2 * static_cast<uint64_t>(mag[b]) < mag[a]) b = a;  // single-tone throb
    // A window with no energy at all (digital silence) carries no throb: every
    // tone ties at zero and would read as the pair of tones 1 and 2.
    if (mag[a] == 0) {
        no_symbol(m);
        return;
    }
    int p = a, r = b;
    if (settings.Reverse) {
        p = T - 1 - p;
        r = T - 1 - r;
    }
    if (p > r) {
        int t = p;
        p = r;
        r = t;
    }
    // A window that does not throb is no symbol: with the squelch on it counts as
    // no clear symbol, with the squelch off it prints nothing (a window framed across
    // the start of an over, or an RSID burst).
    const bool pulse = throbs(m, start);
    if (!pulse && !settings.SquelchOn) p = r = -1;
    squelch_step(m, pulse ? pair_share(mag, T, a, b) : 0, p, r);
    if (settings.Afc) {
        const int before = settings.RxFreq;
        guard_afc(m, mag, a, b);
        if (settings.RxFreq == before && clear_throb(mag, T, a, b)) afc(m, a);
    }
    m->timer = N * 65536;
    m->sync_pending = true;
}

}  // namespace

int throb_squelch_level(const ThrobModem* m, int before, int own, int after) {
    // The least of the symbol's share and its neighbours': a window framed
    // across the edge of an over, or while the symbol clock is still finding the
    // pulses, is clear but has a neighbour in the noise; an over begins with
    // idles and ends with one, so its first and last characters keep both
    // neighbours. Noise alone stays below 120 (THROB's nine tones, some symbols
    // of one tone) or 105 (THROBX's eleven, always two) but for one or two
    // symbols in ten minutes; an over at the weakest copy that prints cleanly
    // stands above. That share is 50 on the squelch scale; THROBX's sits a little
    // higher, at 110, above the 108 of a window framed across the end of an
    // RSID burst and the first pulse of the over.
    int share = own < before ? own : before;
    if (after < share) share = after;
    const int level = share * 50 / share_at_50(m);
    return level > 100 ? 100 : level;
}

void throb_decode_pair(ThrobModem* m, int p, int q) {
    CharSink* rx = m->link.rx;
    const bool throb = m->family->mode == ModeThrob;
    if (throb && m->shift) {
        int c = -1;
        if (p == 0 && q == 8)
            c = '?';
        else if (p == 1 && q == 7)
            c = '@';
        else if (p == 2 && q == 6)
            c = '=';
        else if (p == 4 && q == 4)
            c = '\n';
        m->shift = false;
        if (c >= 0) rx->Deliver(c);
        return;
    }
    const uint8_t sp = m->pairs[kThrobShiftSym][0] - 1, sq = m->pairs[kThrobShiftSym][1] - 1;
    if (throb && p == sp && q == sq) {
        m->shift = true;
        return;
    }
    int entry = -1;
    for (int k = 0; k < m->nsym; ++k)
        if (m->pairs[k][0] == p + 1 && m->pairs[k][1] == q + 1) {
            entry = k;
            break;
        }
    if (entry < 0) return;  // a pair outside the table
    const int c = m->chars[entry];
    if (throb) {
        if (c != 0) rx->Deliver(c);
        return;
    }
    if (entry == m->idle_sym || entry == m->space_sym) {
        // Idles and spaces alternate; one space follows text, further idles print
        // nothing. With the squelch on, the space waits for the text after it, so
        // that the idles ending an over add nothing to its text.
        if (m->last_char != 0 && m->last_char != ' ') {
            if (m->link.settings->SquelchOn)
                m->space_owed = true;
            else
                rx->Deliver(' ');
            m->last_char = ' ';
        } else {
            m->last_char = 0;
        }
        int t = m->idle_sym;
        m->idle_sym = m->space_sym;
        m->space_sym = t;
        return;
    }
    if (c != 0) {
        if (m->space_owed) rx->Deliver(' ');
        rx->Deliver(c);
    }
    m->space_owed = false;
    m->last_char = c;
}

void ThrobModem::ResetReceiver() {
    timer = n;  // the first decision falls on the next baseband sample
    pos = 0;
    last_char = 0;
    space_owed = false;
    sync_pending = true;
    shift = false;
    held_p = held_q = -1;
    guard_votes = 0;
    heard = 0;
}

void ThrobModem::ReceiveBlock(const int16_t* x, int count) {
    if (count <= 0 || !x) return;
    const ChannelSettings& settings = *link.settings;
    uint32_t mixer = phase;
    uint32_t cur_inc = static_cast<uint32_t>(settings.RxFreq) * kPhasePerSixteenthHz;
    for (int k = 0; k < count; ++k) {
        int32_t p[2];
        mix_down(x[k], mixer, p);
        mixer += cur_inc;
        const int32_t i = (p[0] + 16383) >> 15;
        const int32_t q = (p[1] + 16383) >> 15;
        int32_t o[2];
        if (!fir_run_complex(rx_filter.get(), i, q, o)) continue;
        const int32_t bi = o[0] >> 15, bq = o[1] >> 15;
        timer -= 65536;
        timing_step(this, bi, bq);
        symbol_step(this, bi, bq);
        pos = (pos + 1) & (n - 1);
        cur_inc = static_cast<uint32_t>(settings.RxFreq) * kPhasePerSixteenthHz;  // AFC may have moved it
    }
    phase = mixer;
}

}  // namespace mt
