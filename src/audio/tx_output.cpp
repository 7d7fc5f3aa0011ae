// Transmit sample output: TX volume, rate conversion to the device rate and the
// packing of bytes into the 4000-byte output buffers, each written to the device
// the moment it is full.
#include <algorithm>
#include <cstring>

#include "audio/snd_error.h"
#include "audio/snd_modem.h"
#include "trx/trx_ctrl.h"

namespace mt {

void SndOutputSamples(SndModem* snd, int16_t* samples, int count) {
    if (!samples || count <= 0) return;
    const int32_t volume = snd->VolumeTX;
    for (int i = 0; i < count; ++i)  // 32-bit product, arithmetic shift: 65536 is unity
        samples[i] = static_cast<int16_t>((samples[i] * volume) >> 16);
    Resampler* rs = snd->SampleRate.TxResampler;
    if (!rs) {
        SndQueueBytes(snd, samples, count * 2);
        return;
    }
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, kMaxBlock);
        const int16_t* out = nullptr;
        const int m = ResamplerProcess(rs, samples + done, n, &out);
        if (m > 0 && out) SndQueueBytes(snd, out, m * 2);  // 0 while the resampler fills its history
        done += n;
    }
}

void SndQueueBytes(SndModem* snd, const void* bytes, int length) {
    if (!snd->OutputMemory || !snd->OutputDevice || !bytes) return;  // no output open: nothing to play them on
    const auto* src = static_cast<const uint8_t*>(bytes);
    auto* ring = reinterpret_cast<uint8_t*>(snd->OutputMemory.get());
    while (length > 0) {
        const int n = std::min(length, snd->BufferBytes - snd->OutputFill);
        std::memcpy(ring + snd->OutputPos * snd->BufferBytes + snd->OutputFill, src, n);
        snd->OutputFill += n;
        src += n;
        length -= n;
        if (snd->OutputFill == snd->BufferBytes) SndFlushOutput(snd);
    }
}

void SndFlushOutput(SndModem* snd) {
    if (snd->OutputFill == 0 || !snd->OutputDevice) return;
    int e = snd->OutputQueued < snd->OutputBufferCount
                ? snd->OutputDevice->Queue(snd->OutputPos,
                                           snd->OutputMemory.get() + snd->OutputPos * (snd->BufferBytes / 2),
                                           snd->OutputFill)
                : -1;  // every buffer is still at the device: writing would overwrite queued audio
    if (e != 0) {
        // The buffer's samples are dropped and the buffer is reused; the driver gets
        // no more room and the transmission ends when the queued buffers have played.
        // The failure is recorded before the front end is told, which shows it later.
        const bool first = !snd->OutputFailed;
        snd->OutputFailed = 1;
        snd->OutputFill = 0;
        if (first) SndErrorBox(snd, "Sound output - waveOutWrite\r\nError code: %d", e);
        return;
    }
    snd->OutputFill = 0;
    snd->OutputQueued += 1;
    snd->OutputPos = (snd->OutputPos + 1) % snd->OutputBufferCount;
}

bool SndOutputHasRoom(const SndModem* snd) { return snd->OutputQueued < snd->PrefetchBufs && !snd->OutputFailed; }

TxSink SndTxSink(SndModem* snd, TrxCtrl* trx) { return TxSink{snd, TrxIsAts3(trx) ? trx : nullptr}; }

int TxSink::PieceSamples() const {
    const int n = snd ? snd->BufferBytes / 4 : 1;
    return n < 1 ? 1 : n;
}

void TxSink::Output(int16_t* samples, int count) const {
    if (snd) SndOutputSamples(snd, samples, count);
}

bool TxSink::HasRoom() const { return snd && SndOutputHasRoom(snd); }

int16_t* TxSink::StageSpace(int n) const {
    if (!Ready() || n < 0 || snd->StagedCount + n > kScratchSamples) return nullptr;
    return snd->Scratch.get() + snd->StagedCount;
}

bool TxSink::Stage(int n) const {
    if (!snd) return false;
    const bool first = snd->StagedCount == 0;
    snd->StagedCount += n;
    if (first) snd->StagedRead = 0;
    return first;
}

bool TxSink::StagedPending() const { return snd && snd->StagedRead < snd->StagedCount; }

void TxSink::ReleaseStaged() const {
    if (!snd) return;
    int n = snd->StagedCount - snd->StagedRead;
    if (n > PieceSamples()) n = PieceSamples();
    SndOutputSamples(snd, snd->Scratch.get() + snd->StagedRead, n);
    snd->StagedRead += n;
    if (snd->StagedRead >= snd->StagedCount) snd->StagedRead = snd->StagedCount = 0;
}

}  // namespace mt
