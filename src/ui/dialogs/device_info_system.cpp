/*
 * Takes one synchronous snapshot of the machine and returns it by value; turning it into text is
 * left to the report code. GatherDeviceReport drives it, filling a single DeviceReportInputs
 * source by source, and GatherSound appends to that same struct last. A source that cannot be read
 * leaves its fields at their defaults, so the caller still gets a partial report. The screens and
 * palette come from Qt, so the application object must exist before the call.
 */
#include "ui/dialogs/device_info_system.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <ctime>

namespace mt::ui {

namespace {

// Swallows ALSA's diagnostics, which the library would otherwise print to stderr while PortAudio
// probes devices.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// A std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The weekday
// passes unchanged, with Sunday as 0. Milliseconds come separately because tm has no such field.
ReportTime FromTm(const std::tm& t, int ms) {
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_wday, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms};
}

void GatherSound(DeviceReportInputs* in) {
    // Must precede Pa_Initialize, which already probes the devices. The handler is process-wide
    // and stays set after this function returns.
    snd_lib_error_set_handler(&QuietAlsa);
    if (Pa_Initialize() != paNoError) return;  // no sound system: no sound sections
    // A negative count is a PortAudio error code; the loop then runs zero times and Pa_Terminate
    // is still reached.
    const int n = Pa_GetDeviceCount();
    for (int i = 0; i < n; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info) continue;  // cannot be queried: left out
        const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
        for (int dir = 0; dir < 2; ++dir) {
            // A device with both directions is listed twice, once in inputs and once in outputs,
            // under the same index.
            const int channels = dir == 0 ? info->maxInputChannels : info->maxOutputChannels;
            if (channels <= 0) continue;
            ReportSoundDevice d;
            d.index = i;
            d.name = info->name ? info->name : "";
            d.host_api = api && api->name ? api->name : "";
            d.max_channels = channels;
            d.default_rate = info->defaultSampleRate;
            // PortAudio gives latencies in seconds: 0.0087 is reported as 8.7 ms, while the
            // unscaled value goes into the format query below.
            const double low = dir == 0 ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
            const double high = dir == 0 ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
            d.low_latency_ms = low * 1000.0;
            d.high_latency_ms = high * 1000.0;
            for (int f = 0; f < kReportFormatCount; ++f) {
                PaStreamParameters p{};
                p.device = i;
                p.channelCount = ReportFormatChannels(f);
                p.sampleFormat = ReportFormatBits(f) == 8 ? paInt8 : paInt16;
                p.suggestedLatency = low;
                // Passing null for the other direction asks about one-way use, and no stream is
                // opened. A mono-only device answers with an error for the stereo formats, which
                // leaves those flags false.
                const PaError e = dir == 0 ? Pa_IsFormatSupported(&p, nullptr, ReportFormatRate(f))
                                           : Pa_IsFormatSupported(nullptr, &p, ReportFormatRate(f));
                d.formats[f] = e == paFormatIsSupported;
            }
            (dir == 0 ? in->inputs : in->outputs).push_back(d);
        }
    }
    // Balances the successful Pa_Initialize. The names were copied into strings above, because
    // PortAudio's info structs are not valid after this.
    Pa_Terminate();
}

}  // namespace

DeviceReportInputs GatherDeviceReport(const QWidget* for_palette, bool with_sound) {
    DeviceReportInputs in;
    utsname u{};
    if (uname(&u) == 0) {
        in.sysname = u.sysname;
        in.release = u.release;
        in.version = u.version;
        in.machine = u.machine;
    }
    // One clock reading feeds both times, so the local and UTC blocks describe the same instant.
    // The remainder keeps only the part below a second: 1700000000123 ms gives 123.
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const int ms =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{}, utc{};
    localtime_r(&secs, &local);
    gmtime_r(&secs, &utc);
    in.local = FromTm(local, ms);
    in.utc = FromTm(utc, ms);

    // sysconf answers -1 for a value it cannot supply, and that number is passed on as it is.
    in.processors_configured = sysconf(_SC_NPROCESSORS_CONF);
    in.processors_online = sysconf(_SC_NPROCESSORS_ONLN);
    in.page_size = sysconf(_SC_PAGESIZE);
    in.physical_pages = sysconf(_SC_PHYS_PAGES);
    in.available_pages = sysconf(_SC_AVPHYS_PAGES);
    QFile cpuinfo("/proc/cpuinfo");
    // The limit is 1 MiB, given explicitly because files under /proc report a size of zero.
    if (cpuinfo.open(QIODevice::ReadOnly)) in.cpu_model = CpuModelFromCpuinfo(cpuinfo.read(1 << 20).toStdString());

    for (QScreen* s : QGuiApplication::screens()) {
        ReportScreen r;
        r.name = s->name().toStdString();
        const QRect g = s->geometry(), a = s->availableGeometry();
        r.x = g.x(), r.y = g.y(), r.width = g.width(), r.height = g.height();
        r.avail_x = a.x(), r.avail_y = a.y(), r.avail_width = a.width(), r.avail_height = a.height();
        r.depth = s->depth();
        r.logical_dpi_x = s->logicalDotsPerInchX(), r.logical_dpi_y = s->logicalDotsPerInchY();
        r.physical_dpi_x = s->physicalDotsPerInchX(), r.physical_dpi_y = s->physicalDotsPerInchY();
        r.device_pixel_ratio = s->devicePixelRatio();
        r.refresh_hz = s->refreshRate();
        in.screens.push_back(r);
    }
    // Table order is the order of the colour lines in the report, and the names are printed as
    // written here.
    static const struct {
        QPalette::ColorRole role;
        const char* name;
    } kRoles[] = {
        {QPalette::Window, "Window"},
        {QPalette::WindowText, "WindowText"},
        {QPalette::Base, "Base"},
        {QPalette::AlternateBase, "AlternateBase"},
        {QPalette::ToolTipBase, "ToolTipBase"},
        {QPalette::ToolTipText, "ToolTipText"},
        {QPalette::PlaceholderText, "PlaceholderText"},
        {QPalette::Text, "Text"},
        {QPalette::Button, "Button"},
        {QPalette::ButtonText, "ButtonText"},
        {QPalette::BrightText, "BrightText"},
        {QPalette::Light, "Light"},
        {QPalette::Midlight, "Midlight"},
        {QPalette::Dark, "Dark"},
        {QPalette::Mid, "Mid"},
        {QPalette::Shadow, "Shadow"},
        {QPalette::Highlight, "Highlight"},
        {QPalette::HighlightedText, "HighlightedText"},
        {QPalette::Link, "Link"},
        {QPalette::LinkVisited, "LinkVisited"},
    };
    const QPalette pal = for_palette ? for_palette->palette() : QApplication::palette();
    for (const auto& r : kRoles) {
        // The Active group is named explicitly, so a disabled or inactive widget does not change
        // the colours reported.
        const QColor c = pal.color(QPalette::Active, r.role);
        in.colours.push_back({r.name, c.red(), c.green(), c.blue()});
    }
    if (with_sound) GatherSound(&in);
    return in;
}

}  // namespace mt::ui
