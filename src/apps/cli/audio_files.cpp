#include "apps/cli/audio_files.h"

#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mt::cli {

bool ReadSoundFile(const std::string& path, int rate, std::vector<int16_t>* out, std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(f);
        *error = path + ": not a sound file with samples";
        return false;
    }
    // Float frames, channels averaged to mono.
    std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(f, interleaved.data(), info.frames);
    sf_close(f);
    if (got < 0) {
        *error = path + ": read error";
        return false;
    }
    std::vector<float> mono(static_cast<size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += interleaved[size_t(i) * info.channels + c];
        mono[size_t(i)] = sum / float(info.channels);
    }
    std::vector<float> converted;
    if (info.samplerate == rate) {
        converted = std::move(mono);
    } else {
        double ratio = double(rate) / double(info.samplerate);
        converted.resize(size_t(std::ceil(double(mono.size()) * ratio)) + 16);
        SRC_DATA d{};
        d.data_in = mono.data();
        d.input_frames = long(mono.size());
        d.data_out = converted.data();
        d.output_frames = long(converted.size());
        d.src_ratio = ratio;
        int e = src_simple(&d, SRC_SINC_BEST_QUALITY, 1);
        if (e) {
            *error = path + ": rate conversion failed: " + src_strerror(e);
            return false;
        }
        converted.resize(size_t(d.output_frames_gen));
    }
    out->resize(converted.size());
    for (size_t i = 0; i < converted.size(); ++i)
        (*out)[i] = int16_t(std::clamp(std::lround(converted[i] * 32768.0f), -32768L, 32767L));
    return true;
}

bool WriteWavAtomically(const std::string& path, const std::vector<int16_t>& samples, int rate,
                        std::string* error) {
    std::string tmp = path + ".tmp-" + std::to_string(getpid());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) {
        *error = path + ": cannot write: " + sf_strerror(nullptr);
        return false;
    }
    sf_count_t n = sf_write_short(f, samples.data(), sf_count_t(samples.size()));
    sf_write_sync(f);
    bool ok = n == sf_count_t(samples.size()) && sf_close(f) == 0;
    if (!ok) {
        std::remove(tmp.c_str());
        *error = path + ": write failed";
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = path + ": cannot rename into place: " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace mt::cli
