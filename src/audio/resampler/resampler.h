// Fixed-point sample-rate converter used for device rates other than 8000 and for
// ppm corrections of the sound card's clock, the device-rate settings that decide
// which converters exist, and the logic of measuring the card's clock error.
#pragma once
#include <cstdint>
#include <string>

namespace mt {

struct Resampler;

// factor = output rate / input rate. nullptr on failure (bad arguments or no memory).
Resampler* ResamplerNew(int max_block, double factor);
void ResamplerFree(Resampler* r);
// Back to the start state: the first Xoff input samples produce no output.
void ResamplerReset(Resampler* r);
// Converts n samples; *out points at the output (owned by the resampler, valid until
// the next call). Returns the output count (0 with *out = nullptr while the converter
// is still filling), or -1 if n does not fit (nothing is consumed).
int ResamplerProcess(Resampler* r, const int16_t* in, int n, const int16_t** out);
double ResamplerFactor(const Resampler* r);
// Time step per output sample in input samples with 15 fraction bits (32768 / factor).
uint32_t ResamplerTimeStep(const Resampler* r);
// Input samples of look-ahead and history the converter keeps (the start-up delay).
int ResamplerXoff(const Resampler* r);
// The largest n ResamplerProcess accepts.
int ResamplerMaxBlock(const Resampler* r);

// The filter wing: 1536 entries (256 per input-sample interval over 6 intervals), Q15
// with 32767 at entry 0, and its differences ImpD[i] = Imp[i+1] - Imp[i]
// (the last is -Imp[1535]). Designed once, on first use.
inline constexpr int kResamplerNwing = 1536;
const int16_t* ResamplerFilterImp();
const int16_t* ResamplerFilterImpD();

struct Measurement;

// Device rate, ppm corrections and the three resamplers (null: samples pass unchanged).
struct SampleRateSettings {
    int SampleRate = 8000;  // device rate: 8000 or 11025
    int PPM8000RX = 0, PPM8000TX = 0, PPM11025RX = 0, PPM11025TX = 0;
    int MaxBlock = 4000;
    Resampler* RxResampler = nullptr;    // device rate -> 8000
    Resampler* RsidResampler = nullptr;  // device rate -> 11025
    Resampler* TxResampler = nullptr;    // 8000 -> device rate
    Measurement* Measure = nullptr;      // the dialog's working record while it is open
};

// Stored corrections lie in this range; anything else makes the whole set fall back.
inline constexpr int kPpmStoredLimit = 99999;

class SettingsStore;
// Zero the record, MaxBlock = max_block, load, build.
void SampleRateInit(SampleRateSettings* s, int max_block, SettingsStore* store);
// All five values from group "SampleRate", or all five defaults (8000, 0, 0, 0, 0).
void SampleRateLoad(SampleRateSettings* s, SettingsStore* store);
void SampleRateSave(const SampleRateSettings* s, SettingsStore* store);
// Frees the three resamplers and builds those the current settings need.
void SampleRateBuild(SampleRateSettings* s);
void SampleRateRelease(SampleRateSettings* s);
// The receive and transmit corrections of the selected device rate.
int* SampleRateRxPpm(SampleRateSettings* s);
int* SampleRateTxPpm(SampleRateSettings* s);
// The text of a ppm edit as an integer, limited to what a later start loads again.
int SampleRateParsePpm(const std::string& text);

// The measurement's working record (exists while the sample-rate dialog is open).
enum MeasureStateValue : int {
    MeasureIdle = 0,
    MeasureRx = 1,
    MeasureTx = 2,
    MeasureStopRequested = -1,
    MeasureStopAndCancel = -2,
};

struct Measurement {
    // The five settings at dialog start, restored on Cancel.
    int SampleRate = 8000;
    int PPM8000RX = 0, PPM8000TX = 0, PPM11025RX = 0, PPM11025TX = 0;
    int MeasureState = MeasureIdle;
    uint32_t StartTick = 0;  // milliseconds
    int Duration = 180;      // seconds
    int LastShown = -1;      // remaining seconds last displayed, -1 none
    int MeasuredPpm = 0;
    int BlockCount = 0;  // buffers counted by the audio engine
};

// Opening the dialog: frees the resamplers and creates the working record with a copy
// of the settings. Returns the record, or nullptr if it cannot be allocated.
Measurement* SampleRateDialogBegin(SampleRateSettings* s);
// Closing it: on cancel the five settings come back from the copy; the record goes and
// the resamplers are built again from the (possibly changed) settings.
void SampleRateDialogEnd(SampleRateSettings* s, bool cancelled);

// Start of one measurement (state MeasureRx or MeasureTx) at tick now_ms.
void MeasureStart(Measurement* m, int state, uint32_t now_ms);
// One progress step with the buffer count so far. Returns 1 when the duration is over.
// When the remaining seconds change, writes "%d seconds remaining, ppm: %d" into
// *status (if given) and returns through *shown = 1.
// With a span, the ppm comes from the buffers counted in it and its time (the
// card's own clock, free of the start-up and of where between two buffers the
// tick falls).
struct MeasureSpan {
    uint32_t elapsed_ms = 0;  // from the buffer that starts the span to the one that ends it
    int blocks = 0;           // buffers that came back in that time
};
int MeasureProgress(Measurement* m, int sample_rate, uint32_t now_ms, int block_count, std::string* status, int* shown,
                    const MeasureSpan* span = nullptr);
// The ppm formula: positive when the card runs fast. 8000: 1000000 - elapsed*4000/b;
// 11025: 1000000 - elapsed*11025/(2b), in unsigned 32-bit arithmetic; b = 0 counts as 1.
int MeasurePpm(int sample_rate, uint32_t elapsed_ms, int block_count);
// After the loop: a measurement that ran to its end stores its result in the RX or TX
// correction of the selected rate (a stopped one stores nothing). Returns 1 if stored.
int MeasureFinish(SampleRateSettings* s, Measurement* m, int state);

}  // namespace mt
