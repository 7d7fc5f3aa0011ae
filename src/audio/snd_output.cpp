// Sound output: opening and closing the output, the cycle of its sixteen buffers
// and the end of a transmission once its last buffer has played.
#include <cstring>
#include <new>
#include <string>

#include "audio/snd_error.h"
#include "audio/snd_modem.h"
#include "audio/sound_client.h"
#include "platform/host.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

void DrainOutputEvents(SndModem* snd) {
    SoundEvent e{};
    while (snd->Events.PopDirection(SoundDirection::Output, e)) SndHandleEvent(snd, e);
}

void ClearOutputRing(SndModem* snd) {
    snd->OutputPos = 0;
    snd->OutputQueued = 0;
    snd->OutputFill = 0;
}

void FreeOutput(SndModem* snd) {
    snd->OutputMemory.reset();
    snd->OutputDevice.reset();
    ClearOutputRing(snd);
}

// While measuring the rate, the output plays silence to keep PrefetchBufs queued.
void QueueSilence(SndModem* snd) {
    while (snd->OutputQueued < snd->PrefetchBufs && !snd->OutputFailed) {
        std::memset(snd->OutputMemory.get() + snd->OutputPos * (snd->BufferBytes / 2), 0, snd->BufferBytes);
        snd->OutputFill = snd->BufferBytes;
        SndFlushOutput(snd);
    }
}

// Every buffer of the transmission (or the stand-alone burst) has played.
void TransmissionPlayed(SndModem* snd) {
    ClearOutputRing(snd);
    if (snd->OneShot) {
        snd->OneShot = 0;
    } else if (snd->station) {
        snd->station->ReturnToReceive();
        snd->station->ReleasePtt();
    }
    if (snd->Closing) return;
    SndCloseOutput(snd);
    SndOpenInput(snd);
    if (snd->RepeatArmed && snd->RepeatMacro != -1 && snd->RepeatDelay > 0 && snd->host)
        snd->host->StartRepeatTimer(snd->RepeatDelay);
}

}  // namespace

int SndOpenOutput(SndModem* snd, int oneShot) {
    if (snd->OutputDevice) return 1;  // already open
    if (!snd->Device || !snd->Device->HasOutput()) {
        SndErrorBox(snd, "No sound output device");
        return 0;
    }
    int error = 0;
    std::unique_ptr<SoundStream> stream =
        snd->Device->Open(SoundDirection::Output, snd->SampleRate.SampleRate, &snd->Events, &error);
    if (!stream) {
        SndErrorBox(snd, "Cannot open sound output\r\nError code: %d", error ? error : -1);
        return 0;
    }
    int16_t* memory = new (std::nothrow) int16_t[snd->OutputBufferCount * snd->BufferBytes / 2]();
    if (!memory) {
        stream->Close();
        DrainOutputEvents(snd);
        SndErrorBox(snd, "Cannot open sound output\r\nError code: %d", -1);
        return 0;
    }
    snd->OutputDevice = std::move(stream);
    snd->OutputLost = 0;
    snd->SeenUnderruns = 0;
    snd->OutputMemory.reset(memory);
    ClearOutputRing(snd);
    snd->OutputFailed = 0;
    snd->OneShot = oneShot;
    snd->ManchesterPolarity = 0;
    if (snd->SampleRate.TxResampler) ResamplerReset(snd->SampleRate.TxResampler);
    if (snd->Measuring) QueueSilence(snd);
    return 1;
}

void SndOutputDone(SndModem* snd) {
    if (!snd->OutputDevice || snd->OutputQueued <= 0) return;  // nothing of ours is queued
    // The returned buffer is the oldest queued one, OutputPos - OutputQueued in ring order.
    snd->OutputQueued -= 1;
    snd->OutputBuffersDone += 1;
    if (snd->Measuring) {
        SndMeasureBlock(snd);
        if (!snd->Closing) QueueSilence(snd);
        return;
    }
    SoundClient* station = snd->station;
    if (!snd->Closing && !snd->OneShot && station && station->OverWantsAudio() && SndOutputHasRoom(snd)) {
        station->PumpOver();
        return;
    }
    // Over once nothing is queued and nothing more will come: the stop request was
    // given (or the driver finished by itself), the burst is out, or the device failed.
    if (snd->OutputQueued == 0 && (snd->OneShot || snd->OutputFailed || (station && station->OverEnding())))
        TransmissionPlayed(snd);
}

void SndCheckFailedOutput(SndModem* snd) {
    if (snd->OutputFailed && snd->OutputDevice && snd->OutputQueued == 0 && !snd->Closing) TransmissionPlayed(snd);
}

int SndCloseOutput(SndModem* snd) {
    if (!snd->OutputDevice) return 0;
    snd->Closing = 1;
    snd->OutputDevice->Reset();  // every queued buffer comes back, handled under Closing
    DrainOutputEvents(snd);
    if (snd->OutputDevice) {
        snd->OutputDevice->Close();
        DrainOutputEvents(snd);
    }
    FreeOutput(snd);
    snd->Closing = 0;
    snd->OneShot = 0;
    snd->Measuring = 0;
    snd->OutputFailed = 0;
    return 1;
}

void SndOutputClosed(SndModem* snd) { FreeOutput(snd); }

int SndAbortOutput(SndModem* snd) {
    if (!snd->OutputDevice) return 0;
    SoundClient* station = snd->station;
    const bool over = !snd->OneShot && !snd->Measuring && station && station->OverRunning();
    if (over) station->FinishOver();
    SndCloseOutput(snd);
    if (station) station->ReleasePtt();
    // Closing drops the queued buffers, so nothing comes back to end the over.
    if (over && station->OverRunning()) station->ReturnToReceive();
    return 1;
}

void SndCheckLostDevices(SndModem* snd) {
    const bool in = snd->InputDevice && snd->InputDevice->Lost();
    const bool out = snd->OutputDevice && snd->OutputDevice->Lost();
    if (!in && !out) return;
    const bool transmitting = out && !snd->Measuring;
    std::string name;
    if (snd->Device) name = snd->Device->Name(out ? SoundDirection::Output : SoundDirection::Input);
    if (name.empty()) name = out ? "the sound output" : "the sound input";
    std::string text = "The sound device \"" + name + "\" stopped (unplugged or failed).";
    if (transmitting) text += "\r\nThe over was ended and PTT released.";
    text += "\r\nPick the sound card again in Tools > Setup > Sound card once it is back.";
    if (out) {
        SndAbortOutput(snd);
        snd->OutputLost = 1;
    }
    if (in) {
        SndCloseInput(snd, 0);
        snd->InputLost = 1;
    }
    SndErrorBox(snd, text.c_str());
    // The input of a device that only lost its output may still work.
    if (out && !in && !snd->InputDevice && snd->Device && snd->Device->HasInput()) {
        Host* window = snd->host;
        snd->host = nullptr;  // one box for one loss: a failing reopen says nothing more
        if (!SndOpenInput(snd)) snd->InputLost = 1;
        snd->host = window;
    }
}

}  // namespace mt
