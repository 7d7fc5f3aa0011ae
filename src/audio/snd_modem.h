// The audio engine: sound input and output with their buffer cycles, transmit
// sample output, the scratch buffer, the TX volume, sound history and the repeat
// timer. One SndModem per program; everything runs on the engine thread.
#pragma once
#include <cstdint>
#include <memory>

#include "audio/resampler/resampler.h"
#include "platform/sound_device.h"

namespace mt {

class SoundClient;
struct RsidDetector;
struct TrxCtrl;
class Host;
class SettingsStore;
class Waterfall;
class Clock;

inline constexpr int kScratchSamples = 32768;
inline constexpr int kMaxBlock = 4000;  // most samples the transmit resampler takes per call
inline constexpr int kInputBuffers = 8;
inline constexpr int kOutputBuffers = 16;
inline constexpr int kBufferBytes = 4000;  // 2000 samples
// Buffers a measurement lets pass before it times them: a stream that starts
// hands back what it buffered while starting in a burst.
inline constexpr int kMeasureSettleBlocks = 4;
inline constexpr int kMeasureWindowBlocks = 32;
inline constexpr const char* kSndErrorCaption = "Marrowtone - Error";

struct SndModem {
    Host* host = nullptr;  // receives error boxes, timer requests and menu switches
    std::unique_ptr<SoundStream> InputDevice;
    std::unique_ptr<SoundStream> OutputDevice;
    // Audio the device lost since start-up: input that arrived with no buffer queued
    // (overruns) and gaps of silence played between output buffers (underruns),
    // summed over every stream. Seen* hold what the open streams had reported.
    uint32_t InputOverruns = 0, OutputUnderruns = 0;
    uint32_t SeenOverruns = 0, SeenUnderruns = 0;
    SoundClient* station = nullptr;  // whose channels receive the input and feed the output
    int ChannelCount = 10;
    int VolumeTX = 32768;  // samples * VolumeTX >> 16
    SampleRateSettings SampleRate;
    Waterfall* WaterfallRef = nullptr;
    RsidDetector* Rsid = nullptr;
    int InputBufferCount = 8;
    int OutputBufferCount = 16;
    int BufferBytes = 4000;  // 2000 samples
    int PrefetchBufs = 2;
    std::unique_ptr<int16_t[]> InputMemory;   // InputBufferCount * BufferBytes bytes while the input is open
    std::unique_ptr<int16_t[]> OutputMemory;  // OutputBufferCount * BufferBytes bytes while the output is open
    int InputIndex = 0;
    int SkipFirst = 0;
    int OutputPos = 0;
    int OutputQueued = 0;
    int OutputFill = 0;  // bytes
    bool Closing = false;
    std::unique_ptr<int16_t[]> Scratch;   // kScratchSamples
    int StagedRead = 0, StagedCount = 0;  // samples staged in Scratch
    // HistoryCapacity buffers of BufferBytes (SndSetHistory).
    std::unique_ptr<int16_t[]> History;
    int HistorySeconds = 20;
    int HistoryEnabled = 1;  // as stored: any value but 0 is on
    int HistoryCapacity = 0, HistoryCount = 0, HistoryWrite = 0;
    bool OneShot = false;
    bool Measuring = false;
    int MeasureCount = 0;  // buffers counted while measuring
    // The times the buffers after the first kMeasureSettleBlocks came back, by this
    // clock (null: untimed, the count alone is measured). A buffer comes back at the
    // end of the device period that completes it, a little after it was full; the
    // buffer of least delay near the start and near the end (the earliest against
    // the nominal buffer time, each within kMeasureWindowBlocks) give the card's
    // clock free of that delay.
    Clock* MeasureClock = nullptr;
    int MeasureTimed = 0;        // timed buffers so far
    uint32_t MeasureBaseMs = 0;  // when the first of them came back
    struct MeasurePoint {
        int block = -1;  // timed buffer number (-1: none)
        uint32_t ms = 0;
        int64_t lead = 0;  // against the nominal time: lower is earlier
    };
    MeasurePoint MeasureStartPoint, MeasureLastWindow, MeasureThisWindow;
    int ManchesterPolarity = 0;
    // Set by a stand-alone ATS3 burst: the menus stay in their receive set while it
    // plays; the next opening of the sound input clears it.
    bool MenuSwitchSuspended = false;
    bool RepeatArmed = false;
    int RepeatDelay = 0, RepeatMacro = 0;
    // Set when an output buffer could not be written: the driver gets no more room,
    // and the transmission ends once the buffers already queued have played.
    bool OutputFailed = false;
    // Output buffers the device has handed back since start-up (the transmit
    // watchdog sees a stalled device by this count standing still).
    uint32_t OutputBuffersDone = 0;
    // A direction whose device went away while running (closed since; an error box
    // named it). Cleared when that direction opens again.
    bool InputLost = false, OutputLost = false;

    // Platform: where the streams come from, where events arrive, where settings live.
    SoundDevice* Device = nullptr;
    SoundEventQueue Events;
    SettingsStore* Settings = nullptr;
};

void SndInit(SndModem* snd, Host* host, SoundClient* station, int count, Waterfall* waterfall, SoundDevice* device,
             SettingsStore* settings);
void SndRelease(SndModem* snd);
void SndLoadSettings(SndModem* snd);
void SndSaveSettings(SndModem* snd);
int SndOpenInput(SndModem* snd);
int SndCloseInput(SndModem* snd, int stopFirst);
int SndOpenOutput(SndModem* snd, int oneShot);
int SndCloseOutput(SndModem* snd);
void SndInputBlock(SndModem* snd);
void SndOutputDone(SndModem* snd);
void SndInputClosed(SndModem* snd);
void SndOutputClosed(SndModem* snd);
// Ends a transmission whose output failed once none of its buffers is queued
// (the pump calls it; no buffer-done event would come).
void SndCheckFailedOutput(SndModem* snd);
// Ends whatever the output plays now, at once: the over of the active channel is
// ended, its queued audio dropped, PTT released and the output closed. The input
// is left as it is (the caller reopens it). Returns whether anything was playing.
int SndAbortOutput(SndModem* snd);
// Looks for streams that stopped by themselves (a device pulled out or failed):
// one error box naming the device, the over ended, PTT released, the lost
// directions closed; the station runs on. The pump calls it.
void SndCheckLostDevices(SndModem* snd);
// A buffer came back during a sample-rate measurement: counted, and timed once
// the stream has settled.
void SndMeasureBlock(SndModem* snd);
// The timed span of the measurement so far: from the start point to the earliest
// buffer of the last two windows. False while there is none yet.
bool SndMeasureSpan(const SndModem* snd, uint32_t* elapsed_ms, int* blocks);
void SndArmRepeatTimer(SndModem* snd, int delay_ms, int macro);
void SndCancelRepeatTimer(SndModem* snd);
// Handles one device event (the main loop's dispatch of the audio notifications).
void SndHandleEvent(SndModem* snd, const SoundEvent& e);
// Drains and handles every pending event; returns how many were handled.
int SndPumpEvents(SndModem* snd);

// Transmit sample output at 8000 samples/s. Scales in place (the caller's buffer
// is modified); longer blocks are passed to the resampler kMaxBlock at a time.
void SndOutputSamples(SndModem* snd, int16_t* samples, int count);
void SndQueueBytes(SndModem* snd, const void* bytes, int length);
void SndFlushOutput(SndModem* snd);
// OutputQueued < PrefetchBufs, and no buffer failed to be written.
bool SndOutputHasRoom(const SndModem* snd);
int SndVolumePercent(const SndModem* snd);
void SndSetVolumePercent(SndModem* snd, int percent);

// What a modem's transmitter reaches of the audio engine and the transceiver
// control: the sample output and its room test, the scratch buffer with the staged
// samples, and the transceiver control when it is an ATS3 type (the modem then sends
// control frames instead of audio). A copy is cheap; every call on a sink without
// an audio engine does nothing.
struct TxSink {
    SndModem* snd = nullptr;
    TrxCtrl* ats3 = nullptr;  // null unless the transceiver is an ATS3 type

    // The audio engine and its scratch buffer exist: audio can be built and sent.
    bool Ready() const { return snd && snd->Scratch; }
    int16_t* Scratch() const { return snd ? snd->Scratch.get() : nullptr; }
    // At most this many samples per step from a long signal: half an output buffer.
    int PieceSamples() const;
    void Output(int16_t* samples, int count) const;
    bool HasRoom() const;
    // Staged samples: a signal built ahead in the scratch buffer and released in pieces.
    // Where n more samples may be built behind the staged ones, or null (no room).
    int16_t* StageSpace(int n) const;
    // n samples built at StageSpace join the staged ones; true when none were staged
    // before (the first piece is then the caller's to release).
    bool Stage(int n) const;
    bool StagedPending() const;
    // Hands on at most PieceSamples() of the staged samples.
    void ReleaseStaged() const;
};

// The sink of an audio engine (may be null) and a transceiver control (may be null).
TxSink SndTxSink(SndModem* snd, TrxCtrl* trx);

// Sound history: the last HistorySeconds of raw input buffers, replayed to the active channel.
void SndSetHistory(SndModem* snd, int enabled, int seconds);
void SndHistoryRecord(SndModem* snd, const int16_t* raw, int bytes);
void SndReplay(SndModem* snd);

}  // namespace mt
