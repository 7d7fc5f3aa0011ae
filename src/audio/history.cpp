// Sound history: a ring of the last HistorySeconds of raw input buffers, replayed
// on command to the active channel's modem only.
//
// The ring holds buffers exactly as the device delivered them. Its capacity is
// counted at 4 buffers of 2000 samples per second whatever the device rate, so at
// 11025 samples/s it spans 8000/11025 of HistorySeconds. Replay brings the buffers
// to what the modems receive live: when the receive path converts (11025 samples/s,
// or a receive ppm correction) replay runs them through a converter of its own with
// the same factor, started fresh, so the live converter's state is left untouched.
#include <algorithm>
#include <cstring>
#include <new>

#include "audio/resampler/resampler.h"
#include "audio/snd_modem.h"
#include "audio/sound_client.h"

namespace mt {

namespace {

constexpr int kMinSeconds = 5;
constexpr int kMaxSeconds = 60;
constexpr float kBytesPerSecond = 16000.0f;  // 8000 samples of 16 bits

void ReleaseRing(SndModem* snd) {
    snd->History.reset();
    snd->HistoryCapacity = snd->HistoryCount = snd->HistoryWrite = 0;
}

int SamplesPerBuffer(const SndModem* snd) { return snd->BufferBytes / 2; }

}  // namespace

void SndSetHistory(SndModem* snd, int enabled, int seconds) {
    if (!snd) return;
    snd->HistoryEnabled = enabled;
    snd->HistorySeconds = std::clamp(seconds, kMinSeconds, kMaxSeconds);
    ReleaseRing(snd);
    if (!enabled || SamplesPerBuffer(snd) <= 0) return;
    const int capacity = static_cast<int>(snd->HistorySeconds * kBytesPerSecond / snd->BufferBytes + 0.5f);
    snd->History.reset(new (std::nothrow) int16_t[static_cast<size_t>(capacity) * SamplesPerBuffer(snd)]);
    // Without a ring, recording and replay find nothing to do until the next setting.
    if (snd->History.get()) snd->HistoryCapacity = capacity;
}

void SndHistoryRecord(SndModem* snd, const int16_t* raw, int bytes) {
    if (!snd || !snd->HistoryEnabled || !snd->History || snd->HistoryCapacity <= 0 || !raw || bytes <= 0) return;
    const int per = SamplesPerBuffer(snd);
    int16_t* slot = snd->History.get() + static_cast<size_t>(snd->HistoryWrite) * per;
    // A short buffer (the end of a file) is stored with silence after it.
    const int n = std::min(bytes / 2, per);
    std::memcpy(slot, raw, static_cast<size_t>(n) * sizeof(int16_t));
    std::fill(slot + n, slot + per, int16_t{0});
    if (++snd->HistoryWrite >= snd->HistoryCapacity) snd->HistoryWrite = 0;
    if (snd->HistoryCount < snd->HistoryCapacity) ++snd->HistoryCount;
}

void SndReplay(SndModem* snd) {
    if (!snd || !snd->HistoryEnabled || !snd->History || snd->HistoryCount <= 0) return;
    SoundClient* station = snd->station;
    if (!station || !station->CanReplay()) return;
    const int per = SamplesPerBuffer(snd);
    const Resampler* live = snd->SampleRate.RxResampler;
    Resampler* conv = nullptr;
    if (live) {
        conv = ResamplerNew(std::max(per, ResamplerMaxBlock(live)), ResamplerFactor(live));
        if (!conv) return;  // the buffers would reach the modem at the wrong rate
    }
    int idx = snd->HistoryWrite - snd->HistoryCount;
    if (idx < 0) idx += snd->HistoryCapacity;
    for (int k = 0; k < snd->HistoryCount; ++k) {
        const int16_t* samples = snd->History.get() + static_cast<size_t>(idx) * per;
        int count = per;
        if (conv) {
            const int16_t* out = nullptr;
            count = std::max(ResamplerProcess(conv, samples, per, &out), 0);
            samples = count > 0 ? out : nullptr;
        }
        station->Replay(samples, count);
        if (++idx >= snd->HistoryCapacity) idx = 0;
    }
    ResamplerFree(conv);
}

}  // namespace mt
