// Helpers for tests against other programs used as black boxes: WAV files
// through libsndfile, a private temporary folder, and running a command line.
#pragma once
#include <sndfile.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace mt::test {

// Writes 16-bit mono PCM WAV. Returns true on success.
inline bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate = 8000) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t n = sf_write_short(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
    return n == sf_count_t(samples.size());
}

// Reads a mono sound file as 16-bit samples; *rate gets its sample rate.
inline std::vector<int16_t> ReadWav(const std::string& path, int* rate = nullptr) {
    SF_INFO info{};
    std::vector<int16_t> out;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return out;
    if (rate) *rate = info.samplerate;
    std::vector<int16_t> frame(size_t(info.channels) * 4096);
    for (;;) {
        const sf_count_t n = sf_readf_short(f, frame.data(), 4096);
        if (n <= 0) break;
        for (sf_count_t i = 0; i < n; ++i) out.push_back(frame[size_t(i * info.channels)]);  // first channel
    }
    sf_close(f);
    return out;
}

// Rate conversion for a peer that wants another sample rate: interpolation
// between neighbouring samples. For keyed tones well below half the lower rate
// the images it leaves are far above the band and keyed in step with the tone.
inline std::vector<int16_t> Resample(const std::vector<int16_t>& in, int from, int to) {
    std::vector<int16_t> out;
    if (in.empty()) return out;
    const double step = double(from) / double(to);
    const size_t n = size_t(double(in.size() - 1) / step);
    out.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const double t = double(k) * step;
        const size_t j = size_t(t);
        const double frac = t - double(j);
        out.push_back(int16_t(std::lround(in[j] + (in[j + 1] - in[j]) * frac)));
    }
    return out;
}

// Writes samples as raw 16-bit little-endian mono.
inline bool WriteRaw(const std::string& path, const std::vector<int16_t>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const size_t n = std::fwrite(samples.data(), sizeof(int16_t), samples.size(), f);
    return std::fclose(f) == 0 && n == samples.size();
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mt-peer-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    bool ok() const { return !path_.empty(); }

  private:
    std::string path_;
};

// Runs a shell command line built only from our own constants and temporary
// paths; returns its standard output, *status its exit status.
inline std::string RunCapture(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// The peer's RTTY over of text ("minimodem --tx ... rtty", 8000 samples/s), or
// nothing when the peer failed.
inline std::vector<int16_t> PeerRttyOver(const std::string& text) {
    TempDir dir;
    if (!dir.ok()) return {};
    const std::string wav = dir.File("peer.wav");
    int status = 0;
    RunCapture("printf '%s' '" + text + "' | minimodem --tx -q -R 8000 rtty -f '" + wav + "' 2>&1", &status);
    int rate = 0;
    std::vector<int16_t> s = status == 0 ? ReadWav(wav, &rate) : std::vector<int16_t>();
    return rate == 8000 ? s : std::vector<int16_t>();
}

// The peer's CW over of text ("ebook2cw", a 800 Hz tone at wpm words per
// minute, 8000 samples/s), or nothing when the peer failed. It runs with a home
// folder of its own: a settings file left by an earlier run (effective speed,
// other tones) cannot change what it makes.
inline std::vector<int16_t> PeerCwOver(const std::string& text, int wpm) {
    TempDir dir;
    if (!dir.ok()) return {};
    const std::string txt = dir.File("text.txt");
    FILE* t = std::fopen(txt.c_str(), "w");
    if (!t) return {};
    std::fputs((text + "\n").c_str(), t);
    std::fclose(t);
    const std::string base = dir.File("peer");
    int status = 0;
    RunCapture("HOME='" + dir.File("") + "' ebook2cw -O -w " + std::to_string(wpm) + " -f 800 -s 8000 -o '" + base +
                   "' '" + txt + "' >/dev/null 2>&1",
               &status);
    if (status != 0) return {};
    // It appends a chapter number to the name it was given.
    std::string ogg;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(base).parent_path()))
        if (e.path().filename().string().rfind("peer", 0) == 0) ogg = e.path().string();
    if (ogg.empty()) return {};
    int rate = 0;
    std::vector<int16_t> s = ReadWav(ogg, &rate);
    return rate == 8000 ? s : std::vector<int16_t>();
}

}  // namespace mt::test
