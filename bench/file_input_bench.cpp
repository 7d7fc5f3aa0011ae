// What a user waits for with a recording, timed on the whole programs as a user
// runs them (marrowtone-cli, the station, and minimodem as a black-box peer):
//   - decode of a 10-minute 48 kHz stereo FLAC (BPSK31) and of a 60-minute
//     8000 samples/s WAV on one channel;
//   - decode of a 30-minute RTTY recording beside minimodem on the same file;
//   - the station's --input of the 10-minute FLAC: time until its window is
//     mapped on a display (its own Xvfb).
// The recordings are made once in a temporary folder: the CLI's encoder in band
// noise, raised to 48 kHz by a very precise converter. Each figure is the best
// of three runs; CPU is user and system time of the process (wait4).
// Usage: file_input_bench [--quick] (quick: a tenth of those lengths, for a check).
#include <sndfile.h>
#include <soxr.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_processes.h"
#include "platform/backends/audio_files.h"

namespace {

using mt::bench::Run;
using mt::bench::RunResult;

std::string g_dir;

std::string File(const std::string& name) { return g_dir + "/" + name; }

bool WriteSound(const std::string& path, const std::vector<int16_t>& frames, int rate, int channels, int format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_writef_short(f, frames.data(), sf_count_t(frames.size() / size_t(channels)));
    sf_close(f);
    return true;
}

// `seconds` of `mode` at 8000 samples/s from the CLI's encoder at 10 dB SNR; the
// text is repeated until it fills them.
std::vector<int16_t> Over(const std::string& mode, double seconds) {
    const std::string text = "CQ CQ DE M0ABC M0ABC PSE K RST 599 NAME JO QTH LEEDS 73 ";
    const double chars_per_second = mode == "RTTY" ? 6.0 : 3.5;  // at most, for upper case
    std::string all;
    while (double(all.size()) < seconds * chars_per_second * 1.15) all += text;
    std::ofstream(File("text.txt")) << all;
    const RunResult r = Run({"marrowtone-cli", "encode", "--mode", mode, "--snr", "10", "--seed", "1", "--text-file",
                             File("text.txt"), "--out", File("over.wav")},
                            MT_CLI_PATH);
    if (r.exit_code != 0) return {};
    std::vector<int16_t> s;
    std::string error;
    if (!mt::cli::ReadSoundFile(File("over.wav"), 8000, &s, &error)) return {};
    s.resize(size_t(seconds * 8000));
    return s;
}

// The over at `rate` on two equal channels, through a 28-bit converter.
std::vector<int16_t> RaisedStereo(const std::vector<int16_t>& s8k, int rate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_VHQ, 0);
    std::vector<int16_t> up(size_t(double(s8k.size()) * rate / 8000) + 16);
    size_t done = 0;
    soxr_oneshot(8000, rate, 1, s8k.data(), s8k.size(), nullptr, up.data(), up.size(), &done, &io, &q, nullptr);
    std::vector<int16_t> frames(2 * done);
    for (size_t i = 0; i < done; ++i) frames[2 * i] = frames[2 * i + 1] = up[i];
    return frames;
}

RunResult Best(const std::vector<std::string>& argv, const char* program) {
    RunResult best;
    for (int k = 0; k < 3; ++k) {
        RunResult r = Run(argv, program);
        if (r.exit_code != 0) return r;
        if (k == 0 || r.cpu < best.cpu) best = r;
    }
    return best;
}

void Row(const char* job, const RunResult& r, const char* goal) {
    if (r.exit_code != 0)
        std::printf("| %s | failed (exit %d) | | %s |\n", job, r.exit_code, goal);
    else
        std::printf("| %s | %.2f s | %.2f s | %s |\n", job, r.wall, r.cpu, goal);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double m = quick ? 0.1 : 1;  // minutes per "minute"
    char tmpl[] = "/tmp/mt-file-input-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    g_dir = tmpl;

    const std::vector<int16_t> bpsk = Over("BPSK31", 60 * 60 * m);
    const std::vector<int16_t> rtty = Over("RTTY", 30 * 60 * m);
    if (bpsk.empty() || rtty.empty()) {
        std::fprintf(stderr, "file_input_bench: the encoder failed\n");
        return 1;
    }
    WriteSound(File("bpsk60.wav"), bpsk, 8000, 1, SF_FORMAT_WAV);
    WriteSound(File("rtty30.wav"), rtty, 8000, 1, SF_FORMAT_WAV);
    const std::vector<int16_t> ten(bpsk.begin(), bpsk.begin() + long(10 * 60 * m * 8000));
    WriteSound(File("bpsk10-48k.flac"), RaisedStereo(ten, 48000), 48000, 2, SF_FORMAT_FLAC);

    std::printf("| Job | Wall | CPU | Goal |\n|---|---|---|---|\n");
    Row("decode 10-min 48 kHz stereo FLAC, BPSK31",
        Best({"marrowtone-cli", "decode", File("bpsk10-48k.flac")}, MT_CLI_PATH), "≤ 1.0 s");
    Row("decode 60-min 8 kHz WAV, BPSK31, one channel",
        Best({"marrowtone-cli", "decode", File("bpsk60.wav")}, MT_CLI_PATH), "≤ 0.3 s");
    const RunResult ours =
        Best({"marrowtone-cli", "decode", "--channel", "RTTY@1500", File("rtty30.wav")}, MT_CLI_PATH);
    Row("decode 30-min RTTY, marrowtone-cli", ours, "");
    const RunResult peer =
        Best({"minimodem", "--rx", "-q", "-R", "8000", "-M", "1585", "-S", "1415", "-f", File("rtty30.wav"), "rtty"},
             "minimodem");
    Row("decode 30-min RTTY, minimodem", peer, "");
    if (ours.exit_code == 0 && peer.exit_code == 0 && peer.cpu > 0)
        std::printf("| RTTY, marrowtone-cli / minimodem CPU | %.2f × | | ≤ 0.5 × |\n", ours.cpu / peer.cpu);

    // The window of the station on a display of its own.
    mt::bench::Display display;
    if (!display.Start()) {
        std::printf("| --input 10-min 48 kHz FLAC: window mapped | no Xvfb | | ≤ 0.3 s |\n");
    } else {
        double best = -1;
        for (int k = 0; k < 3; ++k) {
            const std::string config = File("config" + std::to_string(k));
            std::filesystem::create_directory(config);
            const double t = mt::bench::SecondsToWindow(
                display, {"marrowtone", "--input", File("bpsk10-48k.flac"), "--config", config}, MT_STATION_PATH,
                "Marrowtone");
            if (t >= 0 && (best < 0 || t < best)) best = t;
        }
        if (best < 0)
            std::printf("| --input 10-min 48 kHz FLAC: window mapped | no window | | ≤ 0.3 s |\n");
        else
            std::printf("| --input 10-min 48 kHz FLAC: window mapped | %.2f s | | ≤ 0.3 s |\n", best);
    }
    std::filesystem::remove_all(g_dir);
    return 0;
}
