// Until rate conversion is built: 8000 samples/s in both directions, no resampler.
#include "audio/resampler/resampler.h"

namespace mt {

// Provides the converter and settings functions without any conversion: creation gives null and
// processing gives -1. Initialisation therefore leaves the record at its defaults, 8000 with three
// null converters, because loading and building change nothing.
Resampler* ResamplerNew(int, double) { return nullptr; }
void ResamplerFree(Resampler*) {}
void ResamplerReset(Resampler*) {}
int ResamplerProcess(Resampler*, const int16_t*, int, const int16_t**) { return -1; }

void SampleRateInit(SampleRateSettings* s, int max_block, SettingsStore* store) {
    *s = SampleRateSettings{};
    // Must follow the reset, which would put MaxBlock back to 4000.
    s->MaxBlock = max_block;
    SampleRateLoad(s, store);
    SampleRateBuild(s);
}
void SampleRateLoad(SampleRateSettings*, SettingsStore*) {}
void SampleRateSave(const SampleRateSettings*, SettingsStore*) {}
void SampleRateBuild(SampleRateSettings*) {}
void SampleRateRelease(SampleRateSettings* s) {
    ResamplerFree(s->RxResampler);
    ResamplerFree(s->RsidResampler);
    ResamplerFree(s->TxResampler);
    s->RxResampler = s->RsidResampler = s->TxResampler = nullptr;
}

}  // namespace mt
