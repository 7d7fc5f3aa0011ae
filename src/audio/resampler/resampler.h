// Fixed-point sample-rate converter used for device rates other than 8000 and for
// ppm corrections of the sound card's clock.
#pragma once
#include <cstdint>

namespace mt {

struct Resampler;

// factor = output rate / input rate. nullptr on failure.
Resampler* ResamplerNew(int max_block, double factor);
void ResamplerFree(Resampler* r);
void ResamplerReset(Resampler* r);
// Converts n samples; *out points at the output (owned by the resampler).
// Returns the output count, or -1 if n exceeds max_block.
int ResamplerProcess(Resampler* r, const int16_t* in, int n, const int16_t** out);

// Device rate, ppm corrections and the three resamplers (null: samples pass unchanged).
struct SampleRateSettings {
    int SampleRate = 8000;     // device rate: 8000 or 11025
    int PPM8000RX = 0, PPM8000TX = 0, PPM11025RX = 0, PPM11025TX = 0;
    int MaxBlock = 4000;
    Resampler* RxResampler = nullptr;    // device rate -> 8000
    Resampler* RsidResampler = nullptr;  // device rate -> 11025
    Resampler* TxResampler = nullptr;    // 8000 -> device rate
};

class SettingsStore;
void SampleRateInit(SampleRateSettings* s, int max_block, SettingsStore* store);
void SampleRateLoad(SampleRateSettings* s, SettingsStore* store);
void SampleRateSave(const SampleRateSettings* s, SettingsStore* store);
void SampleRateBuild(SampleRateSettings* s);
void SampleRateRelease(SampleRateSettings* s);

}  // namespace mt
