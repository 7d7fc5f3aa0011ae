// The real station (the marrowtone program, window included) as an operator runs
// it: on a display (its own Xvfb) and offscreen, on the simulated band and on a
// BPSK31 recording played with --input, each at real-time speed. The figure is
// the station's CPU per second of audio in percent of one core, from the
// process's own counters; the first seconds (start-up) are left out.
// Usage: station_display_bench [--quick] (quick: 5 s per figure, for a check).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_processes.h"

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double seconds = quick ? 5 : 30, warmup = 3;
    char tmpl[] = "/tmp/mt-station-display-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    std::string text;
    while (text.size() < 2000) text += "CQ CQ DE M0ABC M0ABC PSE K RST 599 NAME JO QTH LEEDS 73 ";
    std::ofstream(dir + "/text.txt") << text;
    const std::string over = dir + "/over.wav";
    if (mt::bench::Run({"marrowtone-cli", "encode", "--mode", "BPSK31", "--snr", "10", "--seed", "1", "--text-file",
                        dir + "/text.txt", "--out", over},
                       MT_CLI_PATH)
            .exit_code != 0) {
        std::fprintf(stderr, "station_display_bench: the encoder failed\n");
        return 1;
    }
    mt::bench::Display display;
    const bool have_display = display.Start();
    struct Job {
        const char* what;
        std::vector<std::string> args;
    } jobs[] = {
        {"simulated band (--band)", {"--band"}},
        {"BPSK31 recording, one channel (--input)", {"--input", over}},
    };
    std::printf("| Station | On Xvfb | Offscreen |\n|---|---|---|\n");
    int k = 0;
    for (const Job& j : jobs) {
        double pct[2];
        for (int on_display = 1; on_display >= 0; --on_display) {
            const std::string config = dir + "/config" + std::to_string(k++);
            std::filesystem::create_directory(config);
            std::vector<std::string> a = {"marrowtone", "--config", config};
            a.insert(a.end(), j.args.begin(), j.args.end());
            pct[on_display] =
                on_display && !have_display
                    ? -1
                    : mt::bench::CorePercent(on_display ? &display : nullptr, a, MT_STATION_PATH, 1.0, warmup, seconds);
        }
        auto cell = [](double p) { return p < 0 ? std::string("did not run") : std::to_string(p).substr(0, 4) + " %"; };
        std::printf("| %s | %s | %s |\n", j.what, cell(pct[1]).c_str(), cell(pct[0]).c_str());
    }
    std::filesystem::remove_all(dir);
    return 0;
}
