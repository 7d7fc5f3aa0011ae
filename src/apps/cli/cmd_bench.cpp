#include <time.h>

#include <cstdio>
#include <string>

#include "apps/cli/commands.h"
#include "apps/cli/demo_stations.h"
#include "apps/cli/mode_names.h"
#include "apps/cli/station_setup.h"
#include "headless/headless_station.h"

namespace mt::cli {

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::u16string LongText() {
    std::u16string s;
    const char16_t* line = u"the quick brown fox jumps over the lazy dog 0123456789 THE QUICK BROWN FOX. ";
    while (s.size() < 20000) s += line;
    return s;
}

// Repeats a measurement until it has used enough CPU time for a stable figure;
// returns seconds of audio per CPU second.
constexpr double kMinCpuSeconds = 0.4;

template <typename Run> double Factor(double audio_seconds, Run run) {
    double cpu = 0;
    int rounds = 0;
    while (cpu < kMinCpuSeconds || rounds < 2) {
        cpu += run();
        rounds++;
    }
    return cpu > 0 ? audio_seconds * rounds / cpu : 0;
}

// A channel of the mode at 1500 Hz, every other setting as a new station has it.
ChannelSettings Choices(const BenchEntry& e) {
    ChannelSettings c;
    c.mode = {e.mode, e.submode};
    return c;
}

// CPU seconds of receiving `samples` on `channels` channels of a fresh station.
double ReceiveOnce(const BenchEntry& e, const std::vector<int16_t>& samples, int channels) {
    HeadlessStation rx;
    std::string error;
    for (int i = 0; i < channels; ++i) {
        if (i > 0) rx.NewChannel();
        SetUpActiveChannel(rx, Choices(e), &error);
    }
    double t0 = CpuSeconds();
    rx.Receive(samples, {}, false);
    return CpuSeconds() - t0;
}

// CPU seconds of transmitting `seconds` of audio; the samples are kept.
double TransmitOnce(const BenchEntry& e, double seconds, std::vector<int16_t>* samples) {
    HeadlessStation tx;
    std::string error;
    SetUpActiveChannel(tx, Choices(e), &error);
    double t0 = CpuSeconds();
    tx.Transmit(LongText(), samples, seconds);
    return CpuSeconds() - t0;
}

}  // namespace

int RunBench(double seconds) {
    std::printf("Real-time factors (seconds of audio per CPU second, one thread), %.0f s of audio each\n\n", seconds);
    std::printf("%-24s %12s %12s %14s\n", "mode", "transmit", "receive", "receive x10");
    for (const BenchEntry& e : BenchEntries()) {
        {
            HeadlessStation probe;
            std::string error;
            if (!SetUpActiveChannel(probe, Choices(e), &error)) return Fail(kExitRuntime, error);
            if (!HasModem(probe.Active())) continue;  // a mode this build does not have
        }
        std::vector<int16_t> samples;
        TransmitOnce(e, seconds, &samples);
        double audio = double(samples.size()) / 8000.0;
        std::vector<int16_t> scratch;
        double tx = Factor(audio, [&] { return TransmitOnce(e, seconds, &scratch); });
        double rx1 = Factor(audio, [&] { return ReceiveOnce(e, samples, 1); });
        double rx10 = Factor(audio, [&] { return ReceiveOnce(e, samples, 10); });
        const std::string name = ModeChoiceName(e.mode, e.submode);
        std::printf("%-24s %12.0f %12.0f %14.0f\n", name.c_str(), tx, rx1, rx10);
        std::fflush(stdout);
    }
    return kExitOk;
}

}  // namespace mt::cli
