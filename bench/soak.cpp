// Soak: the whole station with its window (offscreen) on the simulated band for
// many hours of audio, as fast as it goes, printing resident memory every hour
// of audio. Usage: soak [HOURS] (default 24).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "station_soak.h"

int main(int argc, char** argv) {
    const double hours = argc > 1 ? std::atof(argv[1]) : 24.0;
    if (!(hours > 0)) {
        std::fprintf(stderr, "usage: soak [HOURS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long start_kb = mt::soak::ResidentKb();
    std::printf("audio_h  rss_mb  heap_mb  pane_chars  wall_s\n");
    std::printf("%7.2f  %6.1f  %7s  %10d  %6.0f\n", 0.0, start_kb / 1024.0, "", 0, 0.0);
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    long first_hour_kb = 0, max_after_kb = 0;
    mt::soak::RunStationOnBand(hours * 3600, 3600, [&](const mt::soak::Sample& s) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%7.2f  %6.1f  %7.1f  %10ld  %6.0f\n", s.audio_s / 3600, s.resident_kb / 1024.0, s.heap_kb / 1024.0,
                    s.pane_chars, wall);
        std::fflush(stdout);
        if (first_hour_kb == 0)
            first_hour_kb = s.resident_kb;
        else
            max_after_kb = std::max(max_after_kb, s.resident_kb);
    });
    if (max_after_kb) std::printf("growth after the first hour: %.1f MB\n", (max_after_kb - first_hour_kb) / 1024.0);
    return 0;
}
