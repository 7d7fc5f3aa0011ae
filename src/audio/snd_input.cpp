// Sound input: opening and closing the input and the cycle of its eight buffers.
// A filled buffer is given back to the device only when the next one arrives,
// so at most seven wait at the device while one is processed.
#include <new>

#include "audio/snd_error.h"
#include "audio/snd_modem.h"
#include "audio/sound_client.h"

namespace mt {

namespace {

int16_t* InputSlot(SndModem* snd, int i) { return snd->InputMemory.get() + i * (snd->BufferBytes / 2); }

// Takes every pending input event out of the queue and handles it now.
void DrainInputEvents(SndModem* snd) {
    SoundEvent e{};
    while (snd->Events.PopDirection(SoundDirection::Input, e)) SndHandleEvent(snd, e);
}

void FreeInput(SndModem* snd) {
    snd->InputMemory.reset();
    snd->InputDevice.reset();
    snd->InputIndex = 0;
}

}  // namespace

int SndOpenInput(SndModem* snd) {
    // Opened again while open (or left open by a failed start): start afresh.
    if (snd->InputDevice) SndCloseInput(snd, 1);
    if (!snd->Device || !snd->Device->HasInput()) {
        SndErrorBox(snd, "No sound input device");
        return 0;
    }
    int error = 0;
    std::unique_ptr<SoundStream> stream =
        snd->Device->Open(SoundDirection::Input, snd->SampleRate.SampleRate, &snd->Events, &error);
    if (!stream) {
        SndErrorBox(snd, "Cannot open sound input\r\nError code: %d", error ? error : -1);
        return 0;
    }
    const int samples = snd->InputBufferCount * snd->BufferBytes / 2;
    int16_t* memory = new (std::nothrow) int16_t[samples]();
    if (!memory) {
        stream->Close();
        DrainInputEvents(snd);
        SndErrorBox(snd, "Cannot open sound input\r\nError code: %d", -1);
        return 0;
    }
    snd->InputDevice = std::move(stream);
    snd->InputLost = 0;
    snd->SeenOverruns = 0;
    snd->InputMemory.reset(memory);
    for (int i = 0; i < snd->InputBufferCount; ++i) {
        int e = snd->InputDevice->Queue(i, InputSlot(snd, i), snd->BufferBytes);
        if (e != 0) {
            SndCloseInput(snd, 0);
            SndErrorBox(snd, "Cannot open sound input\r\nError code: %d", e);
            return 0;
        }
    }
    snd->InputIndex = 0;
    snd->SkipFirst = 1;
    if (snd->SampleRate.RxResampler) ResamplerReset(snd->SampleRate.RxResampler);
    if (snd->SampleRate.RsidResampler) ResamplerReset(snd->SampleRate.RsidResampler);
    int e = snd->InputDevice->Start();
    if (e != 0) {
        // The buffers stay queued and the device open; no input arrives.
        SndErrorBox(snd, "Cannot start sound input\r\nError code: %d", e);
        return 0;
    }
    return 1;
}

void SndInputBlock(SndModem* snd) {
    if (!snd->InputDevice || !snd->InputMemory.get()) return;  // a late event of a closed input
    if (snd->SkipFirst) {
        snd->SkipFirst = 0;
    } else if (!snd->Closing) {
        int prev = snd->InputIndex - 1;
        if (prev < 0) prev += snd->InputBufferCount;
        snd->InputDevice->Queue(prev, InputSlot(snd, prev), snd->BufferBytes);
    }
    if (snd->Closing) return;
    const int16_t* data = InputSlot(snd, snd->InputIndex);
    snd->InputIndex += 1;
    if (snd->InputIndex == snd->InputBufferCount) snd->InputIndex = 0;
    if (snd->Measuring) {
        SndMeasureBlock(snd);
        return;
    }
    if (snd->station) snd->station->DispatchInput(data, snd->BufferBytes);
}

int SndCloseInput(SndModem* snd, int stopFirst) {
    if (!snd->InputDevice) return 0;
    snd->Closing = 1;
    if (stopFirst) {
        snd->InputDevice->Stop();
        DrainInputEvents(snd);
    }
    if (snd->InputDevice) {
        snd->InputDevice->Reset();
        DrainInputEvents(snd);
    }
    if (snd->InputDevice) {
        snd->InputDevice->Close();
        DrainInputEvents(snd);
    }
    FreeInput(snd);
    snd->Closing = 0;
    snd->HistoryCount = 0;
    snd->HistoryWrite = 0;
    snd->Measuring = 0;
    return 1;
}

// The same clean-up as SndCloseInput's; harmless when that already ran. The device
// has posted its last event, so nothing refers to the buffers any more.
void SndInputClosed(SndModem* snd) { FreeInput(snd); }

}  // namespace mt
