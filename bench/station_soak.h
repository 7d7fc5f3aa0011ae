// The station as the program runs it on the simulated band (runtime, subsystems,
// the main window offscreen, one channel per band station with squelch on), its
// sound device advanced as fast as the machine goes. Used by the soak benchmark
// and the memory test: both read the process's resident memory as audio time passes.
#pragma once
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "band/clocked_sound.h"
#include "band/simulated_band.h"
#include "engine/channel.h"
#include "engine/station.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_settings.h"
#include "ui/main_window.h"
#include "ui/station_app.h"
#include "ui/station_assembly.h"

namespace mt::soak {

// Resident memory of this process in kB (0 if unknown).
inline long ResidentKb() {
    long pages_total = 0, pages_resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    const int got = std::fscanf(f, "%ld %ld", &pages_total, &pages_resident);
    std::fclose(f);
    return got == 2 ? pages_resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

constexpr int kRate = 8000;
constexpr int kBlock = 2000;  // one input buffer: a quarter of a second

struct Sample {
    double audio_s;    // audio time so far
    long resident_kb;  // the process's resident memory
    long pane_chars;   // characters in every channel's receive pane together
    long heap_kb;      // heap in use (malloc's count), below the resident figure
};

// Runs `audio_seconds` of the band through the station, calling report every
// `report_seconds` of audio. Needs a QApplication.
inline void RunStationOnBand(double audio_seconds, double report_seconds,
                             const std::function<void(const Sample&)>& report) {
    // The aids' data folder in a temporary place, never the operator's documents.
    QTemporaryDir data;
    setenv("MARROWTONE_DATA", data.path().toLocal8Bit().constData(), 1);
    SimulatedBand band(DefaultBandStations(), 1, kRate);
    ClockedSoundDevice device(&band, &band);
    MemorySettingsStore settings;
    ui::MainWindow window;
    window.SetShowErrorBoxes(false);
    window.resize(480, 640);
    StationPlatform p;
    p.sound = &device;
    p.settings = &settings;
    p.modems = &HeadlessModems();
    auto station = std::make_unique<ui::StationAssembly>(p, &window);
    window.show();
    station->Start();
    ui::OpenBandChannels(station->runtime(), band.Stations());
    window.RenderMenus();
    window.ApplyLayout();
    const auto blocks = long(audio_seconds * kRate / kBlock);
    const auto every = std::max(1L, long(report_seconds * kRate / kBlock));
    for (long b = 1; b <= blocks; ++b) {
        device.Advance(kBlock);
        window.PumpAudio();
        QApplication::processEvents();
        if (b % every != 0) continue;
        long chars = 0;
        for (const Channel* ch : station->runtime().station()->Channels)
            if (ch && ch->RxWindow) chars += ch->RxWindow->Length();
        report({double(b) * kBlock / kRate, ResidentKb(), chars, long(mallinfo2().uordblks / 1024)});
    }
    station.reset();
}

}  // namespace mt::soak
