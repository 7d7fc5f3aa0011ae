// The Device Info report's text.
#include "ui/dialogs/device_report.h"

#include <cstdarg>
#include <cstdio>

#include "aids/utf.h"

namespace mt::ui {

namespace {

// Turns the gathered inputs into the report's text lines, and those lines into the bytes of the
// export file. DeviceReportLines appends the sections in a fixed order, using AddTime and
// AddDevices for the parts that occur twice, and formats its entries through Format. Device
// formats are numbered 0 to 11, and the small ReportFormat functions decode that number into rate,
// channels and bits. CpuModelFromCpuinfo stands apart: it extracts a processor name from text for
// whoever fills the inputs.
std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 511 bytes is cut off, so a very long device name shortens its line and cannot
    // overrun the buffer.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Each label is padded to 14 characters before the tab, which lines the values up at column 16
// with 8-character tab stops.
void AddTime(std::vector<std::string>* out, const char* heading, const ReportTime& t) {
    out->push_back(heading);
    out->push_back(Format("year          \t%d", t.year));
    out->push_back(Format("month         \t%d", t.month));
    out->push_back(Format("day of week   \t%d", t.day_of_week));
    out->push_back(Format("day           \t%d", t.day));
    out->push_back(Format("hour          \t%d", t.hour));
    out->push_back(Format("minute        \t%d", t.minute));
    out->push_back(Format("second        \t%d", t.second));
    out->push_back(Format("milliseconds  \t%d", t.milliseconds));
}

// The heading shows the device's own index, not its place in the list, so numbers can skip where
// an unreadable device was left out.
void AddDevices(std::vector<std::string>* out, const char* kind, const std::vector<ReportSoundDevice>& devs) {
    for (const ReportSoundDevice& d : devs) {
        if (!d.readable) continue;
        out->push_back("");
        out->push_back(Format("Sound %s Device %d", kind, d.index));
        out->push_back(Format("host API: %s, channels: %d, default rate: %.0f, latency: %.1f..%.1f ms, name: %s",
                              d.host_api.c_str(), d.max_channels, d.default_rate, d.low_latency_ms, d.high_latency_ms,
                              d.name.c_str()));
        for (int i = 0; i < kReportFormatCount; ++i)
            if (d.formats[i]) out->push_back(ReportFormatName(i));
    }
}

}  // namespace

// Four formats share a rate: i = 6 gives 6 / 4 = 1, so 22050.
int ReportFormatRate(int i) { return kReportRates[(i / 4) % 3]; }
// Within a rate the first two formats are mono: 6 % 4 = 2 means stereo.
int ReportFormatChannels(int i) { return (i % 4) < 2 ? 1 : 2; }
// Even numbers are 8-bit, odd ones 16-bit.
int ReportFormatBits(int i) { return (i % 2) == 0 ? 8 : 16; }

// The names in kRates have to stay in the order of kReportRates. For i = 11 the parts are 11 / 4 =
// 2, remainder 3 and odd: "44.1 kHz, stereo, 16-bit".
std::string ReportFormatName(int i) {
    static const char* const kRates[] = {"11.025 kHz", "22.05 kHz", "44.1 kHz"};
    return Format("%s, %s, %d-bit", kRates[(i / 4) % 3], ReportFormatChannels(i) == 1 ? "mono" : "stereo",
                  ReportFormatBits(i));
}

// Values are printed as given; a field nobody filled appears as its default, 0 or blank.
std::vector<std::string> DeviceReportLines(const DeviceReportInputs& in) {
    std::vector<std::string> out;
    out.push_back(Format("sysname       \t%s", in.sysname.c_str()));
    out.push_back(Format("release       \t%s", in.release.c_str()));
    out.push_back(Format("version       \t%s", in.version.c_str()));
    out.push_back(Format("machine       \t%s", in.machine.c_str()));
    AddTime(&out, "Local time", in.local);
    AddTime(&out, "UTC time", in.utc);
    out.push_back(Format("processors configured \t%ld", in.processors_configured));
    out.push_back(Format("processors online     \t%ld", in.processors_online));
    out.push_back(Format("processor model       \t%s", in.cpu_model.c_str()));
    out.push_back(Format("page size             \t%ld", in.page_size));
    out.push_back(Format("physical pages        \t%ld", in.physical_pages));
    out.push_back(Format("available pages       \t%ld", in.available_pages));
    for (size_t i = 0; i < in.screens.size(); ++i) {
        const ReportScreen& s = in.screens[i];
        out.push_back(Format("screen %zu            \t%s", i, s.name.c_str()));
        out.push_back(Format("geometry            \t%d x %d at %d, %d", s.width, s.height, s.x, s.y));
        out.push_back(
            Format("available geometry  \t%d x %d at %d, %d", s.avail_width, s.avail_height, s.avail_x, s.avail_y));
        out.push_back(Format("depth               \t%d", s.depth));
        out.push_back(Format("logical dpi         \t%.0f x %.0f", s.logical_dpi_x, s.logical_dpi_y));
        out.push_back(Format("physical dpi        \t%.0f x %.0f", s.physical_dpi_x, s.physical_dpi_y));
        out.push_back(Format("device pixel ratio  \t%.2f", s.device_pixel_ratio));
        out.push_back(Format("refresh rate        \t%.0f Hz", s.refresh_hz));
    }
    // Masking to the low byte keeps each component at two hex digits: 5 prints as 05, 255 as ff.
    for (const ReportColour& c : in.colours)
        out.push_back(Format("%-16s\t%02x \t%02x \t%02x", c.role.c_str(), c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF));
    AddDevices(&out, "Input", in.inputs);
    AddDevices(&out, "Output", in.outputs);
    // Without a station these lines are left out, since zero counts would read as sound running
    // without losses.
    if (in.has_station) {
        out.push_back(Format("sound input in use    \t%s", in.input_in_use.empty() ? "none" : in.input_in_use.c_str()));
        out.push_back(
            Format("sound output in use   \t%s", in.output_in_use.empty() ? "none" : in.output_in_use.c_str()));
        out.push_back(Format("input overruns        \t%u", unsigned(in.input_overruns)));
        out.push_back(Format("output underruns      \t%u", unsigned(in.output_underruns)));
    }
    return out;
}

// The keys are tried in order over the whole text, so a "model name" line wins even if a
// "Processor" line comes before it.
std::string CpuModelFromCpuinfo(const std::string& cpuinfo) {
    static const char* const kKeys[] = {"model name", "Hardware", "Processor", "cpu model"};
    for (const char* key : kKeys) {
        size_t pos = 0;
        while (pos < cpuinfo.size()) {
            size_t end = cpuinfo.find('\n', pos);
            // The last line may lack a line feed; pos then passes the end and the loop stops.
            if (end == std::string::npos) end = cpuinfo.size();
            const std::string line = cpuinfo.substr(pos, end - pos);
            pos = end + 1;
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            // The name is cut at the first colon and its padding removed, so "model name\t: X"
            // matches "model name" exactly. Later colons stay in the value.
            std::string name = line.substr(0, colon);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            if (name != key) continue;
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            return line.substr(v);
        }
    }
    return "";
}

// U+00E9 becomes the byte E9, while a character above U+00FF keeps just its low byte: U+20AC
// becomes AC.
std::string DeviceReportFileBytes(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        for (char16_t c : Utf16FromUtf8(l)) out.push_back(static_cast<char>(c & 0xFF));
        out += "\r\n";
    }
    return out;
}

}  // namespace mt::ui
