// The audio engine record: start-up and release, its stored settings, the
// repeat-macro timer, the TX volume in percent and the dispatch of device events.
#include "audio/snd_modem.h"

#include <new>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/settings_store.h"
#include "rsid/rsid.h"

namespace mt {

namespace {

constexpr const char* kGroup = "SndModem";

// Every field back to its initial value; the record itself stays where it is
// (it owns a mutex-guarded event queue and cannot be reassigned).
void ResetFields(SndModem* snd) {
    snd->host = nullptr;
    snd->InputDevice.reset();
    snd->OutputDevice.reset();
    snd->station = nullptr;
    snd->ChannelCount = 10;
    snd->VolumeTX = 32768;
    snd->SampleRate = SampleRateSettings{};
    snd->WaterfallRef = nullptr;
    snd->Rsid = nullptr;
    snd->InputBufferCount = kInputBuffers;
    snd->OutputBufferCount = kOutputBuffers;
    snd->BufferBytes = kBufferBytes;
    snd->PrefetchBufs = 2;
    snd->InputMemory.reset();
    snd->OutputMemory.reset();
    snd->InputIndex = 0;
    snd->SkipFirst = 0;
    snd->OutputPos = 0;
    snd->OutputQueued = 0;
    snd->OutputFill = 0;
    snd->Closing = 0;
    snd->Scratch.reset();
    snd->StagedRead = 0;
    snd->StagedCount = 0;
    snd->History.reset();
    snd->HistorySeconds = 20;
    snd->HistoryEnabled = 1;
    snd->HistoryCapacity = 0;
    snd->HistoryCount = 0;
    snd->HistoryWrite = 0;
    snd->OneShot = 0;
    snd->Measuring = 0;
    snd->MeasureCount = 0;
    snd->MeasureClock = nullptr;
    snd->MeasureTimed = 0;
    snd->MeasureBaseMs = 0;
    snd->MeasureStartPoint = snd->MeasureLastWindow = snd->MeasureThisWindow = {};
    snd->ManchesterPolarity = 0;
    snd->MenuSwitchSuspended = 0;
    snd->RepeatArmed = 0;
    snd->RepeatDelay = 0;
    snd->RepeatMacro = 0;
    snd->OutputFailed = 0;
    snd->OutputBuffersDone = 0;
    snd->InputLost = snd->OutputLost = 0;
    snd->Device = nullptr;
    snd->Settings = nullptr;
    snd->Events.Clear();
}

// A stored value inside [lo, hi], or the default.
int LoadRanged(const SettingsStore* store, const char* name, int def, int lo, int hi) {
    auto v = store->GetDword(kGroup, name);
    if (!v) return def;
    int x = static_cast<int>(*v);  // the stored 32 bits, as the field holds them
    return (x >= lo && x <= hi) ? x : def;
}

}  // namespace

void SndInit(SndModem* snd, Host* host, SoundClient* station, int count, Waterfall* waterfall, SoundDevice* device,
             SettingsStore* settings) {
    ResetFields(snd);
    snd->host = host;
    snd->station = station;
    snd->ChannelCount = count;
    snd->WaterfallRef = waterfall;
    snd->Device = device;
    snd->Settings = settings;
    snd->Scratch.reset(new (std::nothrow) int16_t[kScratchSamples]());
    snd->InputBufferCount = kInputBuffers;
    snd->OutputBufferCount = kOutputBuffers;
    snd->BufferBytes = kBufferBytes;
    snd->PrefetchBufs = 3;  // replaced by the stored value or its default of 2
    SndLoadSettings(snd);
    SndSetHistory(snd, snd->HistoryEnabled, snd->HistorySeconds);
    SampleRateInit(&snd->SampleRate, kMaxBlock, settings);
    snd->Rsid = rsid_detector_new();
}

void SndLoadSettings(SndModem* snd) {
    snd->VolumeTX = 32768;
    snd->PrefetchBufs = 2;
    snd->HistoryEnabled = 1;
    snd->HistorySeconds = 20;
    const SettingsStore* store = snd->Settings;
    if (!store || !store->HasGroup(kGroup)) return;
    snd->VolumeTX = LoadRanged(store, "VolumeTX", 32768, 100, 65536);
    snd->PrefetchBufs = LoadRanged(store, "PrefetchBufs", 2, 2, 10);
    if (auto v = store->GetDword(kGroup, "HistoryEnabled")) snd->HistoryEnabled = static_cast<int>(*v);
    snd->HistorySeconds = LoadRanged(store, "HistorySeconds", 20, 5, 60);
}

void SndSaveSettings(SndModem* snd) {
    SettingsStore* store = snd->Settings;
    if (!store) return;
    store->SetDword(kGroup, "VolumeTX", static_cast<uint32_t>(snd->VolumeTX));
    store->SetDword(kGroup, "PrefetchBufs", static_cast<uint32_t>(snd->PrefetchBufs));
    store->SetDword(kGroup, "HistoryEnabled", static_cast<uint32_t>(snd->HistoryEnabled));
    store->SetDword(kGroup, "HistorySeconds", static_cast<uint32_t>(snd->HistorySeconds));
    store->Save();  // a failed save leaves the previous file as it was
}

void SndRelease(SndModem* snd) {
    // The rate settings first: SndSaveSettings commits the store with both.
    SampleRateSave(&snd->SampleRate, snd->Settings);
    SndSaveSettings(snd);
    SndCloseOutput(snd);
    SndCloseInput(snd, 0);
    SampleRateRelease(&snd->SampleRate);
    rsid_detector_free(snd->Rsid);
    snd->Scratch.reset();
    snd->History.reset();
    snd->InputMemory.reset();
    snd->OutputMemory.reset();
    ResetFields(snd);
}

void SndMeasureBlock(SndModem* snd) {
    snd->MeasureCount += 1;
    if (!snd->MeasureClock || snd->MeasureCount <= kMeasureSettleBlocks) return;
    const uint32_t now = snd->MeasureClock->NowMs();
    const int k = snd->MeasureTimed++;
    if (k == 0) {
        snd->MeasureStartPoint = snd->MeasureLastWindow = snd->MeasureThisWindow = {};
        snd->MeasureBaseMs = now;
    }
    // Milliseconds since the first timed buffer against k nominal buffer times, both
    // scaled by the rate (ms * samples/s): exact in 64 bits.
    const uint32_t since = now - snd->MeasureBaseMs;
    const int64_t rate = snd->SampleRate.SampleRate > 0 ? snd->SampleRate.SampleRate : 8000;
    const SndModem::MeasurePoint p{k, now, int64_t(since) * rate - int64_t(k) * (snd->BufferBytes / 2) * 1000};
    if (k == 0 || (k < kMeasureWindowBlocks && p.lead < snd->MeasureStartPoint.lead)) snd->MeasureStartPoint = p;
    if (k % kMeasureWindowBlocks == 0) {
        snd->MeasureLastWindow = snd->MeasureThisWindow;
        snd->MeasureThisWindow = p;
    } else if (p.lead < snd->MeasureThisWindow.lead) {
        snd->MeasureThisWindow = p;
    }
}

bool SndMeasureSpan(const SndModem* snd, uint32_t* elapsed_ms, int* blocks) {
    const SndModem::MeasurePoint& a = snd->MeasureStartPoint;
    SndModem::MeasurePoint b = snd->MeasureThisWindow;
    if (snd->MeasureLastWindow.block >= 0 && snd->MeasureLastWindow.lead <= b.lead) b = snd->MeasureLastWindow;
    if (!snd->MeasureClock || a.block < 0 || b.block <= a.block) return false;
    *elapsed_ms = b.ms - a.ms;
    *blocks = b.block - a.block;
    return true;
}

void SndArmRepeatTimer(SndModem* snd, int delay_ms, int macro) {
    snd->RepeatMacro = macro;
    snd->RepeatArmed = 1;
    snd->RepeatDelay = delay_ms;
}

void SndCancelRepeatTimer(SndModem* snd) {
    snd->RepeatArmed = 0;
    snd->RepeatDelay = 0;
    snd->RepeatMacro = -1;
    if (snd->host) snd->host->KillRepeatTimer();
}

// VolumeTX * 100 / 65535, rounded: the default 32768 shows as 50.
int SndVolumePercent(const SndModem* snd) { return static_cast<int>(snd->VolumeTX * 0.0015259021896696422 + 0.5); }

// 1..100 percent; 100 stores 65535, 1 stores 655.
void SndSetVolumePercent(SndModem* snd, int percent) {
    if (percent < 1) percent = 1;
    if (percent > 100) percent = 100;
    snd->VolumeTX = static_cast<int>(percent * 655.35 + 0.5);
}

void SndHandleEvent(SndModem* snd, const SoundEvent& e) {
    if (e.dir == SoundDirection::Output) {
        switch (e.kind) {
        case SoundEvent::Opened:
            if (!snd->Measuring && !snd->MenuSwitchSuspended && snd->host) snd->host->SwitchMenus(MenuSet::Transmit);
            break;
        case SoundEvent::BufferDone: SndOutputDone(snd); break;
        case SoundEvent::Closed: SndOutputClosed(snd); break;
        }
    } else {
        switch (e.kind) {
        case SoundEvent::Opened:
            if (!snd->Measuring && !snd->MenuSwitchSuspended && snd->host) snd->host->SwitchMenus(MenuSet::Receive);
            snd->MenuSwitchSuspended = 0;
            break;
        case SoundEvent::BufferDone: SndInputBlock(snd); break;
        case SoundEvent::Closed: SndInputClosed(snd); break;
        }
    }
}

// Handles the events that were pending when called; events posted while they are
// handled (a device that completes buffers at once) wait for the next call, so one
// call never runs without end.
int SndPumpEvents(SndModem* snd) {
    // Streams whose own thread cannot post (a real-time callback) post here.
    if (snd->InputDevice) {
        snd->InputDevice->Poll();
        const uint32_t n = snd->InputDevice->Overruns();
        snd->InputOverruns += n - snd->SeenOverruns;
        snd->SeenOverruns = n;
    }
    if (snd->OutputDevice) {
        snd->OutputDevice->Poll();
        const uint32_t n = snd->OutputDevice->Underruns();
        snd->OutputUnderruns += n - snd->SeenUnderruns;
        snd->SeenUnderruns = n;
    }
    int pending = snd->Events.Size();
    int handled = 0;
    SoundEvent e{};
    while (handled < pending && snd->Events.Pop(e)) {
        SndHandleEvent(snd, e);
        ++handled;
    }
    SndCheckFailedOutput(snd);
    SndCheckLostDevices(snd);
    return handled;
}

}  // namespace mt
