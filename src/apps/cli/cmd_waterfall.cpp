/*
 * Turns a sound recording into a PNG in two passes over the file. The first pass only counts
 * samples, which fixes the number of rows before anything is written. The second feeds the same
 * samples to a WaterfallDisplay, whose listener PngRows turns each new line into palette colours
 * and passes it to libpng straight away, so the picture is never held in memory. The scale strip
 * follows as the last rows. The output goes to a temporary file that is renamed to the target name
 * after the last step, and every earlier return leaves the clean-up to destructors.
 */
#include "apps/cli/cmd_waterfall.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "apps/cli/commands.h"
#include "apps/cli/mode_names.h"
#include "apps/cli/station_setup.h"
#include "headless/headless_station.h"
#include "platform/backends/audio_files.h"
#include "platform/backends/posix_io.h"
#include "waterfall/scale_raster.h"
#include "waterfall/waterfall_display.h"

namespace mt::cli {

namespace {

constexpr int kRate = 8000;                 // the waterfall's input rate
constexpr size_t kReadSamples = 4096;       // converted samples taken from the reader at a time
constexpr int kMaxPictureHeight = 1000000;  // rows common PNG readers accept

// A file made with mkstemp beside the target and renamed onto it only when
// complete; removed if never committed.
class TempFile {
  public:
    // Covers each early return after Create. file_ is null once Commit has closed it, and tmp_ is
    // empty if mkstemp never made a file, so neither step acts on something that is not there.
    ~TempFile() {
        if (file_) std::fclose(file_);
        if (!tmp_.empty() && !committed_) unlink(tmp_.c_str());
    }

    // The temporary name is hidden and lies in the target's own directory, because rename cannot
    // cross file systems. With directory "out" and base "w.png" the pattern is
    // "out/.w.png.XXXXXX".
    bool Create(const std::string& target, std::string* error) {
        target_ = target;
        const size_t slash = target.rfind('/');
        const std::string dir = DirOf(target);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        std::string pattern = dir + "/." + base + ".XXXXXX";
        // mkstemp writes the chosen name over the X's, so it needs a writable buffer with its own
        // terminating zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0) return Error(error, std::string("cannot create a file in ") + dir + ": " + std::strerror(errno));
        // Recorded as soon as the file exists, so that the destructor removes it if a later step
        // here fails.
        tmp_ = name.data();
        // mkstemp makes the file private; the picture gets the usual permissions.
        const mode_t mask = umask(0);
        // The mask can be read only by setting it, so the old value goes back at once. It belongs
        // to the whole process. A mask of 022 gives the picture mode 0644.
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        // On success the stream owns fd and fclose closes it; on failure fd is still ours and has
        // to be closed here.
        file_ = fdopen(fd, "wb");
        if (!file_) {
            close(fd);
            return Error(error, std::string("cannot write: ") + std::strerror(errno));
        }
        return true;
    }

    FILE* file() const { return file_; }

    // Call once, after a successful Create and after the last PNG byte is written. The data is
    // forced to disk before the rename, so the target name never points at a half-written picture,
    // and an existing target is replaced in one step.
    bool Commit(std::string* error) {
        bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
        // fclose stands before "&& ok" so that it runs even when the flush failed. The pointer is
        // cleared next, or the destructor would close the stream a second time.
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok) return Error(error, std::string("write failed: ") + std::strerror(errno));
        if (std::rename(tmp_.c_str(), target_.c_str()) != 0)
            return Error(error, std::string("cannot rename into place: ") + std::strerror(errno));
        committed_ = true;
        return true;
    }

  private:
    bool Error(std::string* error, const std::string& what) {
        *error = target_ + ": " + what;
        return false;
    }

    std::string target_, tmp_;
    FILE* file_ = nullptr;
    bool committed_ = false;
};

// libpng reports errors by a long jump back to the call that failed. Each call
// sits in a function of its own that holds nothing a jump could skip.
struct PngWriter {
    // Both stay null until libpng has made them; PngRelease relies on that to clean up after a
    // PngStart that stopped half way.
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Filled by PngError. While it is empty, RunWaterfall reports errno instead.
    char message[160] = "";
};

// libpng requires that an error handler does not return. The text is copied first, cut to 159
// characters if longer, and then the jump lands in the setjmp of the Png function now running,
// which returns false.
void PngError(png_structp png, png_const_charp message) {
    PngWriter* w = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(w->message, sizeof w->message, "%s", message);
    png_longjmp(png, 1);
}
// Passing this handler keeps libpng from printing its warnings on standard error.
void PngWarning(png_structp, png_const_charp) {}

bool PngStart(PngWriter* w, FILE* f, int width, int height) {
    w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w, PngError, PngWarning);
    if (!w->png) return false;
    w->info = png_create_info_struct(w->png);
    if (!w->info) return false;
    // setjmp gives 0 when called directly and the code goes on; after an error it returns a second
    // time with 1. It has to come before the first call below that can fail.
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_init_io(w->png, f);
    png_set_IHDR(w->png, w->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w->png, w->info);
    return true;
}

bool PngRow(PngWriter* w, const uint8_t* rgb) {
    // Set again in every function, because the jump point left by the previous one belongs to a
    // stack frame that has already returned.
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_write_row(w->png, rgb);
    return true;
}

bool PngFinish(PngWriter* w) {
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_write_end(w->png, nullptr);
    return true;
}

void PngRelease(PngWriter* w) {
    // The info struct may be missing if its creation failed, in which case libpng is given a null
    // pointer for it.
    if (w->png) png_destroy_write_struct(&w->png, w->info ? &w->info : nullptr);
}

// The lowest byte is red: 0x00112233 becomes the bytes 33, 22, 11 in hex.
void ToRgb(uint32_t colour, uint8_t* rgb) {  // 0x00BBGGRR
    rgb[0] = uint8_t(colour);
    rgb[1] = uint8_t(colour >> 8);
    rgb[2] = uint8_t(colour >> 16);
}

// Writes every new line of the display as a picture row, up to `rows`.
class PngRows : public WaterfallListener {
  public:
    // The row buffer is sized from Bins() here, so the display's zoom must be set before and not
    // changed afterwards.
    PngRows(const WaterfallDisplay* d, PngWriter* w, int rows)
        : d_(d), w_(w), rows_(rows), rgb_(size_t(d->Bins()) * 3) {}

    // The display is given room for a single picture row, so a line has to be written during this
    // call.
    void LineAdded(bool) override { Write(d_->HistoryLine(0)); }
    // Rows the recording did not fill (the converter gave fewer samples than counted).
    void Finish() {
        while (ok_ && written_ < rows_) Write(nullptr);
    }
    bool ok() const { return ok_; }

  private:
    // A null line paints the whole row in palette entry 0. Nothing is written after a failure or
    // beyond rows_, since the header has already promised the height and the scale strip still
    // needs its rows.
    void Write(const uint8_t* line) {
        if (!ok_ || written_ >= rows_) return;
        for (int k = 0; k < d_->Bins(); ++k) ToRgb(kWaterfallPalette.v[line ? line[k] : 0], &rgb_[size_t(k) * 3]);
        ok_ = PngRow(w_, rgb_.data());
        ++written_;
    }

    const WaterfallDisplay* d_;
    PngWriter* w_;
    int rows_;
    int written_ = 0;
    bool ok_ = true;
    std::vector<uint8_t> rgb_;
};

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// The options are bound to the fields of o, so o must outlive the parsing. A field whose option is
// not given keeps its default.
CLI::App* AddWaterfallCommand(CLI::App& app, WaterfallOptions* o) {
    CLI::App* cmd = app.add_subcommand("waterfall", "Draw the waterfall of a WAV or FLAC recording as a PNG picture");
    cmd->add_option("in", o->in, "WAV or FLAC file (any rate)")->required();
    cmd->add_option("--zoom", o->zoom, "0 Normal (1024 points), 1 x2, 2 x4, 3 x8 (8192 points)")
        ->check(CLI::Range(0, 3));
    cmd->add_option("--speed", o->speed, "0 Half, 1 Normal, 2 x2, 3 x3")->check(CLI::Range(0, 3));
    cmd->add_option("--threshold", o->threshold_db, "Lower end of the colour scale, dB")->check(CLI::Range(0, 80));
    cmd->add_option("--range", o->range_db, "Width of the colour scale without AVC, dB")->check(CLI::Range(0, 80));
    cmd->add_flag("--no-avc", o->no_avc, "Fixed colour range instead of following the strongest signal");
    cmd->add_option("--channel", o->channels,
                    "MODE[:SUBMODE]@HZ, up to ten times: marks on the scale; the first is active");
    cmd->add_option("--out", o->out, "PNG file to write")->required();
    return cmd;
}

int RunWaterfall(const WaterfallOptions& o) {
    if (o.in.empty()) return Fail(kExitUsage, "waterfall needs an input file");
    if (o.out.empty()) return Fail(kExitUsage, "waterfall needs --out");
    if (o.in == "-") return Fail(kExitUsage, "waterfall reads the recording twice: give a file, not standard input");
    // These tests repeat the parser's checks, so options filled in by other callers cannot index
    // past the ends of kWaterfallZooms and kWaterfallSpeeds either.
    if (!InRange(o.zoom, 0, kWaterfallZoomCount - 1))
        return Fail(kExitUsage, "--zoom " + std::to_string(o.zoom) + " is outside 0..3");
    if (!InRange(o.speed, 0, kWaterfallSpeedCount - 1))
        return Fail(kExitUsage, "--speed " + std::to_string(o.speed) + " is outside 0..3");
    if (!InRange(o.threshold_db, 0, 80))
        return Fail(kExitUsage, "--threshold " + std::to_string(o.threshold_db) + " is outside 0..80");
    if (!InRange(o.range_db, 0, 80))
        return Fail(kExitUsage, "--range " + std::to_string(o.range_db) + " is outside 0..80");
    if (o.channels.size() > size_t(kWaterfallChannels))
        return Fail(kExitUsage, "at most ten channels (" + std::to_string(o.channels.size()) + " given)");
    std::string error;
    std::vector<ChannelChoice> channels;
    for (const std::string& s : o.channels) {
        std::optional<ChannelChoice> c = ParseChannelArg(s, &error);
        if (!c) return Fail(kExitUsage, error);
        channels.push_back(*c);
    }

    // First pass: how many samples, hence lines, the recording gives; the PNG
    // header needs the height before the first row.
    const WaterfallZoom& zoom = kWaterfallZooms[o.zoom];
    const int hop = kWaterfallSpeeds[o.speed].hop;
    // Reads the whole recording through the CLI's sound-file reader (converted as
    // decode converts it), handing each block to take.
    bool warned = false;  // the reader's warning, once for both passes
    // False means that opening or reading failed, with the reason in error. A take that returns
    // false only ends the loop early and still yields true, so the caller must look up its own
    // reason for stopping.
    auto read_all = [&](const std::function<bool(const int16_t*, size_t)>& take) {
        SoundFileReader sound;
        if (!sound.Open(o.in, kRate, &error)) return false;
        if (!sound.Warning().empty() && !warned) {
            std::fprintf(stderr, "marrowtone-cli: warning: %s\n", sound.Warning().c_str());
            warned = true;
        }
        std::vector<int16_t> block(kReadSamples);
        for (size_t n; (n = sound.Read(block.data(), block.size())) > 0;)
            if (!take(block.data(), n)) return true;
        // Read returns 0 both at the end of the file and when it gives up; the stop reason tells
        // the two apart.
        if (!sound.StopReason().empty()) {
            error = sound.Name() + ": reading stopped " + sound.StopReason();
            return false;
        }
        return true;
    };
    int64_t samples = 0;
    if (!read_all([&](const int16_t*, size_t n) {
            samples += int64_t(n);
            return true;
        }))
        return Fail(kExitRuntime, error);
    // Also keeps the difference in the next formula from going negative.
    if (samples < zoom.n)
        return Fail(kExitRuntime, o.in + ": too short for one line: " + std::to_string(zoom.n) +
                                      " samples at 8000 per second are needed, " + std::to_string(samples) + " found");
    // The first line needs zoom.n samples and each further one hop more. With a zoom.n of 1024 and
    // a hop of 500, 2024 samples would give 1000 / 500 + 1 = 3 lines.
    const int64_t lines = (samples - zoom.n) / hop + 1;
    // The scale rows count towards the limit: with 14 of them at most 999986 lines fit. This bound
    // also makes the later casts of lines to int lossless.
    if (lines + kWaterfallScaleRows > kMaxPictureHeight)
        return Fail(kExitRuntime, o.in + ": too long for one picture: " + std::to_string(lines) +
                                      " lines at this speed, at most " +
                                      std::to_string(kMaxPictureHeight - kWaterfallScaleRows));

    // The channels as the station would have them: each modem sets its bandwidth.
    std::unique_ptr<HeadlessStation> hs;
    if (!channels.empty()) {
        hs = std::make_unique<HeadlessStation>();
        for (size_t i = 0; i < channels.size(); ++i) {
            // A new station already has its first channel, so one is added only from the second
            // choice on.
            if (i > 0 && !hs->NewChannel()) return Fail(kExitRuntime, "cannot open channel " + std::to_string(i));
            ChannelSettings c;
            c.mode = channels[i].mode;
            c.freq_hz = channels[i].freq_hz;
            if (!SetUpActiveChannel(*hs, c, &error))
                return Fail(kExitRuntime, "channel " + std::to_string(i) + ": " + error);
        }
        // The loop leaves the last channel active, but the first one given is to be marked as
        // such.
        if (!ActivateChannel(*hs, 0, &error)) return Fail(kExitRuntime, error);
    }

    WaterfallDisplay display(hs ? hs->station() : nullptr, nullptr);
    display.SetZoom(o.zoom, true);
    display.SetSpeed(o.speed);
    display.SetThreshold(o.threshold_db);
    display.SetRange(o.range_db);
    display.SetAvc(!o.no_avc);
    // One picture row is enough: every line is written out as it is made.
    const int width = display.Bins();
    // With 14 scale rows this makes 15.
    const int height = kWaterfallScaleRows + 1;
    if (!display.Resize(width, height)) return Fail(kExitRuntime, "not enough memory for the picture");

    // Declared before release, so that on every return the libpng structs are freed before the
    // temporary file is closed and removed.
    TempFile out;
    if (!out.Create(o.out, &error)) return Fail(kExitRuntime, error);
    PngWriter png;
    struct Release {
        PngWriter* w;
        ~Release() { PngRelease(w); }
    } release{&png};
    auto png_failed = [&] {
        return Fail(kExitRuntime,
                    o.out + ": cannot write the picture: " + (png.message[0] ? png.message : std::strerror(errno)));
    };
    if (!PngStart(&png, out.file(), width, int(lines) + kWaterfallScaleRows)) return png_failed();

    PngRows rows(&display, &png, int(lines));
    display.SetListener(&rows);
    // A failed PNG row stops the reading but does not make read_all fail; the rows.ok() test after
    // Finish catches it.
    if (!read_all([&](const int16_t* x, size_t n) {
            display.AddSamples(x, int(n));
            return rows.ok();
        }))
        return Fail(kExitRuntime, error);
    display.SetListener(nullptr);
    rows.Finish();
    if (!rows.ok()) return png_failed();

    // The scale strip under the picture.
    std::vector<uint32_t> strip(size_t(width) * kWaterfallScaleRows, kWaterfallBlack);
    // The last argument is 1, the display row where the scale begins, so the scale lands at row 0
    // of the strip.
    RasterScaleOps(display.DrawScale(), strip.data(), width, kWaterfallScaleRows, height - kWaterfallScaleRows);
    std::vector<uint8_t> rgb(size_t(width) * 3);
    for (int y = 0; y < kWaterfallScaleRows; ++y) {
        for (int x = 0; x < width; ++x) ToRgb(strip[size_t(y) * size_t(width) + size_t(x)], &rgb[size_t(x) * 3]);
        if (!PngRow(&png, rgb.data())) return png_failed();
    }
    // The closing PNG data must be written before Commit closes the stream. The release that runs
    // afterwards only frees memory.
    if (!PngFinish(&png)) return png_failed();
    if (!out.Commit(&error)) return Fail(kExitRuntime, error);
    return kExitOk;
}

}  // namespace mt::cli
