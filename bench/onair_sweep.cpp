// What an operator sees, measured on seeded recordings: every over with band noise
// before and after it, the station at a random frequency with a fraction of a
// hertz, AFC on, the squelch off or at 50, and the whole printout scored against
// the text (whatever the noise printed counts). Also the characters a minute that
// noise alone prints at squelch 50, and how far off a station AFC pulls in.
// Prints CSV lines; scripts/measure-onair turns them into tables.
//
//   onair_sweep [--quick] [--jobs N] [--modes LABEL,LABEL] [--freq HZ (every station there)]
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/modes.h"
#include "dsp/fixed.h"
#include "modems/cw/cw.h"
#include "modems/mfsk/mfsk.h"
#include "modems/olivia/olivia.h"
#include "modems/psk/psk.h"
#include "modems/rtty/rtty.h"
#include "modems/throb/throb.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace {

using mt::test::ModemKind;

struct Row {
    std::string label;
    ModemKind kind;
    int lo, hi;        // SNR points, dB in 2500 Hz
    bool upper;        // an upper-case alphabet
    int afc_range_hz;  // offsets tried for the AFC's capture (0: the mode has no AFC)
};

std::vector<Row> Rows() {
    using namespace mt;
    std::vector<Row> r = {
        {"BPSK31", {"BPSK31", ModePsk, PskNew, SubBpsk31}, -14, -2, false, 31},
        {"BPSK63", {"BPSK63", ModePsk, PskNew, SubBpsk63}, -12, 0, false, 63},
        {"BPSK125", {"BPSK125", ModePsk, PskNew, SubBpsk125}, -10, 2, false, 125},
        {"QPSK31", {"QPSK31", ModePsk, PskNew, SubQpsk31}, -12, 0, false, 31},
        {"PSK63F", {"PSK63F", ModePsk, PskNew, SubPsk63F}, -16, -4, false, 63},
        {"PSK125F", {"PSK125F", ModePsk, PskNew, SubPsk125F}, -14, -2, false, 222},
        {"RTTY 45/170", {"RTTY", ModeRtty, RttyNew, SubRttyHam45_170}, -8, 4, true, 0},
        {"RTTY 45/200", {"RTTY", ModeRtty, RttyNew, SubRttyHam45_200}, -8, 4, true, 0},
        {"RTTY 50/85", {"RTTY", ModeRtty, RttyNew, SubRttyDwd50_85}, -8, 4, true, 0},
        {"RTTY 50/450", {"RTTY", ModeRtty, RttyNew, SubRttyDwd50_450}, -8, 4, true, 0},
        {"CW 20 WPM", {"CW", ModeCw, CwNew, 0}, -12, 6, true, 0},
        {"MFSK16", {"MFSK16", ModeMfsk16, MfskNew, 0}, -18, -4, false, 15},
        {"MFSK8", {"MFSK8", ModeMfsk8, MfskNew, 0}, -20, -6, false, 8},
        {"THROB 1", {"THROB", ModeThrob, ThrobNew, SubThrob1}, -20, -4, true, 8},
        {"THROB 2", {"THROB", ModeThrob, ThrobNew, SubThrob2}, -18, -4, true, 8},
        {"THROB 4", {"THROB", ModeThrob, ThrobNew, SubThrob4}, -15, -1, true, 16},
        {"THROBX 1", {"THROBX", ModeThrobx, ThrobNew, SubThrob1}, -20, -4, true, 8},
        {"THROBX 2", {"THROBX", ModeThrobx, ThrobNew, SubThrob2}, -18, -4, true, 8},
    };
    const struct {
        const char* name;
        int submode;
    } subs[] = {{"4-250", SubOlivia4_250}, {"4-500", SubOlivia4_500}, {"16-500", SubOlivia16_500},
                {"16-1K", SubOlivia16_1K}, {"8-250", SubOlivia8_250}, {"8-500", SubOlivia8_500},
                {"32-1K", SubOlivia32_1K}};
    const struct {
        const char* name;
        int mode;
        bool upper;
    } fams[] = {{"OLIVIA", ModeOlivia, false}, {"CONTESTIA", ModeContestia, true}, {"RTTYM", ModeRttym, true}};
    for (const auto& s : subs)
        for (const auto& f : fams)
            r.push_back(
                {std::string(f.name) + " " + s.name, {f.name, f.mode, OliviaNew, s.submode}, -18, -4, f.upper, 0});
    return r;
}

const char kText[] =
    "The quick brown fox jumps over the lazy dog while the station in the next valley calls CQ on forty metres "
    "and signal reports are 599 with the weather cloudy and light rain at 12 degrees so best 73 and good DX";

std::u16string Upper(std::u16string s) {
    for (char16_t& c : s)
        if (c < 128) c = char16_t(std::toupper(int(c)));
    return s;
}

int g_fixed_freq = 0;  // --freq: every station there (1/16 Hz)

// A station frequency for a seed: 800 .. 2200 Hz with a fraction of a hertz (1/16 Hz).
int StationFreq(uint32_t seed, size_t row) {
    if (g_fixed_freq) return g_fixed_freq;
    std::mt19937 rng(seed * 7919u + uint32_t(row) * 104729u);
    return std::uniform_int_distribution<int>(800 * 16, 2200 * 16)(rng);
}

// Characters printed, line breaks and spaces not counted.
size_t Printed(const std::u16string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char16_t c) { return c != u' ' && c != u'\r' && c != u'\n'; }));
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc)
            jobs = unsigned(std::max(1, std::atoi(argv[++i])));
        else if (!std::strcmp(argv[i], "--modes") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--freq") && i + 1 < argc)
            g_fixed_freq = 16 * std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--quick] [--jobs N] [--modes LABEL,LABEL] [--freq HZ]\n", argv[0]);
            return 2;
        }
    }
    mt::quarter_table_build();  // shared tables, before any thread
    const std::vector<Row> rows = Rows();
    const int seeds = quick ? 3 : 5, step = quick ? 2 : 1;
    const double noise_s = quick ? 20 : 60;
    const std::u16string text = mt::test::U16(kText);

    std::vector<std::function<std::string()>> work;
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        const Row& row = rows[ri];
        if (!only.empty() && ("," + only + ",").find("," + row.label + ",") == std::string::npos) continue;
        for (int snr = row.lo; snr <= row.hi; snr += step)
            for (int seed = 1; seed <= seeds; ++seed)
                work.push_back([&row, ri, snr, seed, &text] {
                    const int freq = StationFreq(uint32_t(seed), ri);
                    const auto over = mt::test::SendOver(row.kind, text, freq);
                    const auto rec = mt::test::OverInNoise(over, 8, 8, snr, uint32_t(seed * 1000 + snr + 100));
                    std::string out;
                    for (int sq : {0, 1}) {
                        mt::test::RxSettings rx;
                        rx.squelch = sq;
                        rx.afc = 1;
                        rx.freq = freq;
                        std::u16string got = mt::test::Trimmed(mt::test::Hear(row.kind, rec, rx));
                        const std::u16string want = row.upper ? Upper(text) : text;
                        if (row.upper) got = Upper(got);
                        // The whole printout, and (what the noise printed around the over
                        // left out) its best-matching stretch.
                        char line[200];
                        std::snprintf(line, sizeof line, "cer,%s,%s,%d,%d,%.3f,%.4f,%.4f\n", row.label.c_str(),
                                      sq ? "50" : "off", snr, seed, freq / 16.0, mt::test::CharErrorRate(want, got),
                                      mt::test::TextErrorRate(want, got));
                        out += line;
                    }
                    return out;
                });
        // Noise alone, squelch 50, AFC on, at the level of a band around a weak signal.
        for (int seed = 1; seed <= 2; ++seed)
            work.push_back([&row, ri, seed, noise_s] {
                mt::test::RxSettings rx;
                rx.squelch = 1;
                rx.afc = 1;
                rx.freq = StationFreq(uint32_t(seed), ri);
                int end = 0;
                const std::u16string got =
                    mt::test::Hear(row.kind, mt::test::NoiseAlone(noise_s, 10, uint32_t(seed + 77)), rx, &end);
                char line[200];
                std::snprintf(line, sizeof line, "noise,%s,%d,%.2f,%.3f\n", row.label.c_str(), seed,
                              double(Printed(got)) * 60.0 / noise_s, std::abs(end - rx.freq) / 16.0);
                return std::string(line);
            });
        // AFC capture: a clean over at +6 dB, the channel tuned off by each offset.
        if (row.afc_range_hz > 0)
            for (int sign : {-1, 1})
                for (int off = 1; off <= row.afc_range_hz; off += quick ? 2 : 1)
                    work.push_back([&row, ri, sign, off, &text] {
                        const int station = StationFreq(3, ri);
                        const auto rec = mt::test::OverInNoise(mt::test::SendOver(row.kind, text, station), 4, 4, 6,
                                                               uint32_t(off * 31 + sign + 5));
                        mt::test::RxSettings rx;
                        rx.squelch = 1;
                        rx.afc = 1;
                        rx.freq = station + sign * off * 16;
                        int end = 0;
                        std::u16string got = mt::test::Trimmed(mt::test::Hear(row.kind, rec, rx, &end));
                        const std::u16string want = row.upper ? Upper(text) : text;
                        if (row.upper) got = Upper(got);
                        char line[200];
                        std::snprintf(line, sizeof line, "afc,%s,%d,%.3f,%.4f\n", row.label.c_str(), sign * off,
                                      (end - station) / 16.0, mt::test::CharErrorRate(want, got));
                        return std::string(line);
                    });
    }
    std::atomic<size_t> next{0};
    std::mutex out;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < work.size();) {
                const std::string s = work[i]();
                std::lock_guard<std::mutex> lock(out);
                std::fputs(s.c_str(), stdout);
                std::fflush(stdout);
            }
        });
    for (std::thread& t : pool) t.join();
    return 0;
}
