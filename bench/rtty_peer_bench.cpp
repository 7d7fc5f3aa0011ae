// Our RTTY receiver and the peer's (minimodem, as a black box) on the same
// generated recording: 31 minutes of "HAM 45/170" at 1500 Hz in band noise, written
// once as a 16-bit WAV file. Both whole programs read the file themselves
// (marrowtone-cli decode beside this program's build folder, and minimodem), their
// CPU time that of their process (user and system, from wait4); our receiver alone
// also runs on the samples in memory on one bare channel. x_realtime is seconds of
// audio per CPU second. The peer's row is skipped when minimodem is not installed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bare_receivers.h"
#include "common/modes.h"
#include "modems/rtty/rtty.h"

extern char** environ;

namespace {

using mt::test::BareChannel;

constexpr double kMinutes = 31;

const std::vector<int16_t>& Recording() {
    static const std::vector<int16_t> s = [] {
        const std::u16string text = u"CQ CQ DE DL1ABC DL1ABC PSE K RST 599 599 NAME HANS QTH BERLIN 73 TU ";
        std::u16string all;
        // About 6.6 characters a second at 45.45 baud.
        for (int k = 0; k < int(kMinutes * 60 * 6.6) / int(text.size()) + 1; ++k) all += text;
        BareChannel tx(mt::ModeRtty, mt::RttyNew, mt::SubRttyHam45_170);
        std::vector<int16_t> v = tx.Transmit(all, 100000000);
        v.resize(size_t(kMinutes * 60 * 8000));
        return mt::bench::WithNoise(std::move(v), 10.0);
    }();
    return s;
}

// The recording as a WAV file in the temporary folder, written once.
const std::string& RecordingFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("mt-rtty-peer-" + std::to_string(getpid()) + ".wav")).string();
        const std::vector<int16_t>& s = Recording();
        FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) return std::string();
        const uint32_t data = uint32_t(s.size() * 2);
        auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
        auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
        std::fwrite("RIFF", 1, 4, f);
        u32(36 + data);
        std::fwrite("WAVEfmt ", 1, 8, f);
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(16000);
        u16(2);
        u16(16);
        std::fwrite("data", 1, 4, f);
        u32(data);
        std::fwrite(s.data(), 2, s.size(), f);
        std::fclose(f);
        std::atexit([] { std::filesystem::remove(RecordingFile()); });
        return p;
    }();
    return path;
}

void BM_RttyOursOnRecording(benchmark::State& state) {
    const std::vector<int16_t>& s = Recording();
    for (auto _ : state) {
        BareChannel rx(mt::ModeRtty, mt::RttyNew, mt::SubRttyHam45_170);
        for (size_t i = 0; i < s.size(); i += 2000)
            rx.ch.ReceiveBlock(s.data() + i, int(std::min<size_t>(2000, s.size() - i)));
        benchmark::DoNotOptimize(rx.RxText().size());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(s.size()) / 8000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RttyOursOnRecording)->Unit(benchmark::kMillisecond);

// CPU seconds of one run of a program (argv[0], a path or a name on PATH), or -1.
double ProgramRun(const std::vector<const char*>& args) {
    std::vector<char*> argv;
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double PeerRun(const std::string& file) {
    return ProgramRun(
        {"minimodem", "--rx", "-q", "-R", "8000", "-M", "1585", "-S", "1415", "-f", file.c_str(), "rtty"});
}

// marrowtone-cli of this build: bench/../src/apps/cli/.
std::string OurProgram() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "src/apps/cli/marrowtone-cli").string();
}

double OurRun(const std::string& file) {
    const std::string cli = OurProgram();
    return ProgramRun({cli.c_str(), "decode", "--channel", "RTTY:HAM 45/170@1500", file.c_str()});
}

// A whole program on the file, three runs, CPU time of its process as the time.
void WholeProgram(benchmark::State& state, double (*run)(const std::string&), const char* what) {
    const std::string& file = RecordingFile();
    double cpu = 0;
    for (auto _ : state) {
        const double t = file.empty() ? -1 : run(file);
        if (t < 0) {
            state.SkipWithError(what);
            return;
        }
        state.SetIterationTime(t);
        cpu += t;
    }
    state.counters["x_realtime"] = double(Recording().size()) / 8000.0 * double(state.iterations()) / cpu;
}
void BM_RttyPeerOnRecording(benchmark::State& state) { WholeProgram(state, PeerRun, "minimodem did not run"); }
BENCHMARK(BM_RttyPeerOnRecording)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RttyOursWholeProgram(benchmark::State& state) { WholeProgram(state, OurRun, "marrowtone-cli did not run"); }
BENCHMARK(BM_RttyOursWholeProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
