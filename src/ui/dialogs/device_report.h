// The Device Info report: what an operator (or whoever helps them) needs to see
// when a sound card or the display misbehaves. The text is assembled here from
// plain inputs, so it is the same whoever gathers them; device_info_system.h
// gathers them from the running machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mt::ui {

struct ReportTime {
    int year = 0, month = 0, day_of_week = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

struct ReportScreen {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // logical pixels
    int avail_x = 0, avail_y = 0, avail_width = 0, avail_height = 0;
    int depth = 0;  // bits per pixel
    double logical_dpi_x = 0, logical_dpi_y = 0, physical_dpi_x = 0, physical_dpi_y = 0;
    double device_pixel_ratio = 1, refresh_hz = 0;
};

struct ReportColour {
    std::string role;
    int red = 0, green = 0, blue = 0;
};

// The formats a sound device is asked about, in report order: for each rate,
// mono 8-bit, mono 16-bit, stereo 8-bit, stereo 16-bit.
inline constexpr int kReportRates[] = {11025, 22050, 44100};
inline constexpr int kReportFormatCount = 12;
// "11.025 kHz, mono, 8-bit" .. "44.1 kHz, stereo, 16-bit"; i in 0..11.
std::string ReportFormatName(int i);
int ReportFormatRate(int i);
int ReportFormatChannels(int i);
int ReportFormatBits(int i);

struct ReportSoundDevice {
    bool readable = true;  // false: its capabilities could not be read (left out)
    int index = 0;         // the sound system's device number
    std::string host_api, name;
    int max_channels = 0;
    double default_rate = 0;  // samples per second
    double low_latency_ms = 0, high_latency_ms = 0;
    bool formats[kReportFormatCount] = {};
};

struct DeviceReportInputs {
    // Operating system (uname).
    std::string sysname, release, version, machine;
    ReportTime local, utc;
    // Processor and memory.
    long processors_configured = 0, processors_online = 0;
    long page_size = 0, physical_pages = 0, available_pages = 0;
    std::string cpu_model;
    std::vector<ReportScreen> screens;
    std::vector<ReportColour> colours;
    std::vector<ReportSoundDevice> inputs, outputs;
    // The running station's sound: the devices in use and the audio they lost.
    bool has_station = false;
    std::string input_in_use, output_in_use;
    uint32_t input_overruns = 0, output_underruns = 0;
};

// The report, one line per entry (labels padded, a tab, the value).
std::vector<std::string> DeviceReportLines(const DeviceReportInputs& in);
// The first "model name" (or "Hardware", "Processor", "cpu model") value of a
// /proc/cpuinfo text; "" when there is none.
std::string CpuModelFromCpuinfo(const std::string& cpuinfo);
// The lines as an 8-bit file: each character's low byte, CR LF after each line.
std::string DeviceReportFileBytes(const std::vector<std::string>& lines);

}  // namespace mt::ui
