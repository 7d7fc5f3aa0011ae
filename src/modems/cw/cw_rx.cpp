// CW receiver: mixer, fixed first filter to 1000 samples/s, channel filter,
// envelope filter, level tracking with hysteresis, mark and gap timing, speed
// tracking and the Morse lookup.
#include <algorithm>

#include "dsp/fir.h"
#include "dsp/fixed.h"
#include "modems/cw/cw.h"
#include "modems/cw/cw_internal.h"
#include "modems/cw/morse.h"

namespace mt {

namespace {

// Samples from `from` to `to` on the receive clock, correct across its wrap.
inline int32_t Since(int32_t to, int32_t from) { return int32_t(uint32_t(to) - uint32_t(from)); }

void DeliverString(CwModem* m, const char* s) {
    for (; *s; ++s) m->link.rx->Deliver(static_cast<unsigned char>(*s));
}

// The received dot-dash string as a character, a prosign or "*", with dots and
// dashes told apart by the threshold as it stands at the end of the character:
// a first character that set the speed reads right too.
void DeliverMarks(CwModem* m, int from, int to) {
    char symbols[kCwMaxSymbols];
    for (int k = from; k < to; ++k) symbols[k - from] = m->marks[k] > m->threshold ? '-' : '.';
    const char* text = MorseLookup(MorseKey(symbols, to - from));
    DeliverString(m, text ? text : "*");
    m->space_sent = false;
}

void DeliverCharacter(CwModem* m) { DeliverMarks(m, 0, m->symbol_count); }

void TrackingUpdate(CwModem* m, int dot, int dash) {
    // A pair a quarter or more from the current estimate (another station, another
    // speed) takes over at once: the history becomes that pair, so the speed settles
    // within the first character instead of over ten pairs. Near the estimate it
    // averages.
    const int pair_threshold = dot + (dash - dot) / 2;
    if (4 * pair_threshold > 5 * m->threshold || 5 * pair_threshold < 4 * m->threshold) {
        CwFillHistory(m, dot, dash);
        m->threshold = pair_threshold;
        m->speed_taken = true;
        CwComputeTiming(m);
        return;
    }
    m->dot_sum += dot - m->dot_hist[m->dot_pos];
    m->dot_hist[m->dot_pos] = dot;
    m->dot_pos = (m->dot_pos + 1) % kCwHistory;
    m->dash_sum += dash - m->dash_hist[m->dash_pos];
    m->dash_hist[m->dash_pos] = dash;
    m->dash_pos = (m->dash_pos + 1) % kCwHistory;
    const int dots = m->dot_sum / kCwHistory;
    m->threshold = dots + (m->dash_sum / kCwHistory - dots) / 2;
    CwComputeTiming(m);
}

// The floor has been heard: the held marks below the squelch go (their time joins
// the gap before the next mark kept), the rest is printed as it would have been,
// split into characters and words by its gaps. gap: us since the last mark ended.
void JudgeHeld(CwModem* m, int64_t gap) {
    m->holding = false;
    const bool squelch = m->link.settings->SquelchOn;
    int kept = 0;
    int64_t carried = 0;  // us of refused marks and the gaps before them
    for (int k = 0; k < m->symbol_count; ++k) {
        if (squelch && !CwAboveSquelch(m, m->held_peaks[k])) {
            if (kept > 0) carried += int64_t(m->gaps[k]) + m->marks[k];
            continue;
        }
        m->gaps[kept] = kept > 0 ? int(std::min<int64_t>(m->gaps[k] + carried, 100000000)) : 0;
        m->marks[kept] = m->marks[k];
        ++kept;
        carried = 0;
    }
    m->symbol_count = kept;
    if (kept > 0) CwResegment(m);
    // The verdict may come after the last character's gap has begun.
    if (m->symbol_count > 0 && gap >= 2 * int64_t(m->rx_dot)) DeliverCharacter(m);
    if (m->symbol_count == 0 || gap >= 2 * int64_t(m->rx_dot)) {
        m->symbol_count = 0;
        m->state = 0;
    }
}

}  // namespace

void CwKeyDown(CwModem* m) {
    m->down_prev_state = m->state;
    m->down_prev_time = m->time;
    m->down_prev_mark_end = m->mark_end;
    if (m->state == 0) {
        m->symbol_count = 0;
        m->time = 0;
    }
    m->mark_start = m->time;
    m->down_tick = m->ticks;
    m->mark_peak = 0;
    m->state = 1;
}

void CwUndoKeyDown(CwModem* m) {
    // As if the receiver had never left the state it was in (the clock keeps the
    // time that has passed).
    const int32_t elapsed = Since(m->time, m->mark_start);
    m->state = m->down_prev_state;
    m->mark_end = m->down_prev_mark_end;
    if (m->down_prev_state == 0) m->time = int32_t(uint32_t(m->down_prev_time) + uint32_t(elapsed));
}

void CwKeyUp(CwModem* m) {
    m->mark_end = m->time;
    const int32_t ticks = Since(m->mark_end, m->mark_start);
    // us; a carrier held for minutes counts as 100 s, which keeps 4 x mark in range
    const int mark = ticks <= 0 ? 0 : int(std::min<int64_t>(int64_t(ticks) * 125, 100000000));
    if (!m->in_sync) CwComputeTiming(m);
    if (mark <= kCwSpikeUs) {
        CwUndoKeyDown(m);  // a noise spike
        return;
    }
    if (m->last_mark > 0) {
        const int last = m->last_mark;
        if (2 * last < mark && mark < 4 * last) TrackingUpdate(m, last, mark);
        if (2 * mark < last && last < 4 * mark) TrackingUpdate(m, mark, last);
    }
    m->last_mark = mark;
    const int32_t gap = m->symbol_count > 0 ? Since(m->mark_start, m->down_prev_mark_end) : 0;
    m->gaps[m->symbol_count] = gap <= 0 ? 0 : int(std::min<int64_t>(int64_t(gap) * 125, 100000000));
    m->marks[m->symbol_count++] = mark;
    if (m->symbol_count >= kCwMaxSymbols) {
        m->symbol_count = 0;
        m->state = 0;
        m->time = 0;
    } else {
        m->state = 2;
    }
}

void CwPoll(CwModem* m) {
    if (!m->in_sync) CwComputeTiming(m);
    const int64_t gap = int64_t(Since(m->time, m->mark_end)) * 125;  // us
    if (m->holding) {
        if (m->link.settings->SquelchOn && !CwFloorHeard(m)) return;  // nothing printed before the verdict
        JudgeHeld(m, gap);
    }
    if (gap >= 2 * int64_t(m->rx_dot) && gap <= 4 * int64_t(m->rx_dot)) {
        if (m->state == 2) {
            DeliverCharacter(m);
            m->state = 0;
            m->symbol_count = 0;
        }
    } else if (gap > 4 * int64_t(m->rx_dot) && !m->space_sent) {
        m->link.rx->Deliver(' ');
        m->space_sent = true;
    }
}

void CwNewStation(CwModem* m) {
    if (m->holding) {
        m->symbol_count = 0;  // held marks far weaker than this one: noise before the station
    } else if (m->down_prev_state == 2 && m->symbol_count > 0) {
        DeliverCharacter(m);
        m->symbol_count = 0;
    }
    if (!m->space_sent) {
        m->link.rx->Deliver(' ');
        m->space_sent = true;
    }
    m->last_mark = 0;  // no dot-dash pair across the two
    CwStartSpeed(m);   // nor a speed taken from what went before
}

void CwResegment(CwModem* m) {
    m->speed_taken = false;
    // The gaps of the marks still held were judged at the speed before: those
    // that are character or word gaps at the speed now measured end characters
    // (and words) there.
    int from = 0;
    for (int k = 1; k < m->symbol_count; ++k) {
        if (int64_t(m->gaps[k]) < 2 * int64_t(m->rx_dot)) continue;
        DeliverMarks(m, from, k);
        if (int64_t(m->gaps[k]) > 4 * int64_t(m->rx_dot)) {
            m->link.rx->Deliver(' ');
            m->space_sent = true;
        }
        from = k;
    }
    if (from == 0) return;
    std::copy(m->marks + from, m->marks + m->symbol_count, m->marks);
    std::copy(m->gaps + from, m->gaps + m->symbol_count, m->gaps);
    m->symbol_count -= from;
    m->gaps[0] = 0;
}

// Squelch: a mark counts only if its peak stands SquelchLevel x 9 / 100 times
// above the noise floor (4.5 at 50), judged once the floor has been heard for
// 64 ms. Noise alone peaks at up to 4 times its floor but for a mark a minute
// or less; an over at -3 dB peaks at 5.5 to 9 times, one at +6 dB at 12 to 20.
// Marks that end before then (a channel opened just before an over: the floor
// learns only in the gaps, from 64 ms after a mark) are held and judged when it
// has been heard, so that neither is the first word lost nor does the mark's
// own tail enter the floor. After digital silence the floor starts again from
// what is heard, and a mark in its first 64 ms is judged against what it has
// heard so far: a clean signal's marks rise out of silence sooner than that
// (the filters' response to a mark starts more than the floor's delay before it
// keys down).
bool CwFloorHeard(const CwModem* m) { return m->floor_count >= 64 || m->floor_after_silence; }

bool CwAboveSquelch(const CwModem* m, uint32_t peak) {
    const int level = std::clamp(m->link.settings->SquelchLevel, 0, 100);
    return 100 * (uint64_t(peak) << 8) >= 9 * uint64_t(level) * m->floor;
}

namespace {

// A mark keyed down while the level was still far below its own peak (the first
// after silence or after weaker noise) began where its envelope first reached
// two thirds of that peak, as every later mark does: its start moves there. The
// envelope is searched forward from the key-down, or from the oldest value kept
// when the key went down longer ago (noise keyed it down before the mark rose).
void StartWhereTheMarkRose(CwModem* m) {
    const uint32_t peak = m->level;
    const uint32_t held = m->ticks - m->down_tick;
    const uint32_t skip = held > kCwRiseLen - 1 ? held - (kCwRiseLen - 1) : 0;
    for (uint32_t k = skip; k < held; ++k) {
        const uint32_t e = m->rise[(m->down_tick + k) % kCwRiseLen];
        if (3 * uint64_t(e) >= 2 * uint64_t(peak)) {
            m->mark_start = int32_t(uint32_t(m->mark_start) + 8u * k);
            return;
        }
    }
}

}  // namespace

void CwModem::ReceiveBlock(const int16_t* samples, int count) {
    if (count <= 0 || !samples) return;
    const ChannelSettings& s = *link.settings;
    // A setting changed without the command handler's rebuild: rebuild here.
    if (s.CwFilter != built_filter || s.CwFilterLength != built_length || s.CwMaxRxSpeed != built_max_speed)
        RebuildFilters();
    CwModem* m = this;
    const uint32_t step = uint32_t(s.RxFreq) * kPhasePerSixteenthHz;
    for (int n = 0; n < count; ++n) {
        int32_t mix[2];
        mix_down(samples[n], m->phase, mix);
        m->phase += step;
        int32_t a[2];
        if (!fir_run_complex(m->first_filter.get(), mix[0] >> 16, mix[1] >> 16, a)) continue;
        int32_t b[2];
        fir_run_complex(m->channel_filter.get(), a[0] >> 16, a[1] >> 16, b);
        m->time = int32_t(uint32_t(m->time) + 8u);  // wraps after days of silence; only differences count
        const int32_t i = b[0] >> 16, q = b[1] >> 16;
        const int32_t mag = int32_t(isqrt32(uint32_t(i) * uint32_t(i) + uint32_t(q) * uint32_t(q)));
        int32_t e_out = 0;
        fir_run_real(m->env_filter.get(), mag, &e_out);
        int32_t env = e_out >> 16;
        if (env < 0) env = 0;
        // The same envelope 32 times over with its fraction kept, for the squelch:
        // band noise may be only a few units of env.
        const uint32_t fine = e_out > 0 ? uint32_t(e_out >> 11) : 0;
        if (m->state == 1 && fine > m->mark_peak) m->mark_peak = fine;
        // Fast attack, decay with a time constant of 512 decimated samples.
        const uint32_t e = 32u * uint32_t(env);
        m->ticks += 1;
        m->rise[m->ticks % kCwRiseLen] = fine;
        // The noise floor: the mean envelope of the gaps over about a second (the
        // plain mean of what there is, while there is less). A value joins it 32 ms
        // late, once no mark has begun rising in it, and only from 64 ms after a
        // mark (when the mark's tail has left the envelope filter). After digital
        // silence it starts again from what is heard.
        if (m->state != 1 && m->ticks - m->up_tick >= 64 + kCwFloorDelay) {
            const int64_t eq = int64_t(m->rise[(m->ticks - kCwFloorDelay) % kCwRiseLen]) << 8;
            if (m->floor < 1024 && eq / 16 > int64_t(m->floor)) {
                m->floor_after_silence = m->floor_count >= 64;  // silence heard, not the channel's start
                m->floor_count = 0;
            }
            m->floor_count = std::min(m->floor_count + 1, 1024);
            m->floor = uint32_t(int64_t(m->floor) + (eq - int64_t(m->floor)) / m->floor_count);
        }
        const uint32_t before = m->level;
        if (e > m->level)
            m->level = e;
        else
            m->level = (m->level * 511 + e + 256) >> 9;
        // Key down above 2/3 of the tracked peak, key up below 1/3.
        if (3 * e > 2 * m->level && m->state != 1) {
            m->down_level = before;
            CwKeyDown(m);
        } else if (3 * e < m->level && m->state == 1) {
            // A mark that peaked far above the level heard when it began (the level
            // decays by e in 512 ms, so more than the longest character gap) is a
            // new station, not the next mark of what came before (noise, as a
            // rule): that ends there, and the new station's first character
            // starts clean with this mark.
            const bool heard = CwFloorHeard(m);
            if (s.SquelchOn && heard && !CwAboveSquelch(m, m->mark_peak)) {
                CwUndoKeyDown(m);  // below the squelch: noise
            } else {
                // Before the floor has been heard the mark is held for the verdict.
                if (s.SquelchOn && !heard) m->holding = true;
                if (uint64_t(m->level) > 8 * uint64_t(m->down_level)) CwNewStation(m);
                if (2 * uint64_t(m->level) > 3 * uint64_t(m->down_level)) StartWhereTheMarkRose(m);
                const int before = m->symbol_count;
                CwKeyUp(m);
                if (m->holding && m->symbol_count > before) m->held_peaks[m->symbol_count - 1] = m->mark_peak;
                m->up_tick = m->ticks;
                if (m->speed_taken && !m->holding) CwResegment(m);
            }
        }
        if (m->state != 1) CwPoll(m);
    }
}

}  // namespace mt
