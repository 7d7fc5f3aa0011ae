// The device rate and the four ppm corrections: stored as a set, and turned into
// the three converters between the device rate and the internal rates (8000 for
// the modems and the waterfall, 11025 for the RSID detector).
#include <cerrno>
#include <cstdlib>
#include <new>

#include "audio/resampler/resampler.h"
#include "platform/settings_store.h"

namespace mt {

namespace {

constexpr const char* kGroup = "SampleRate";
constexpr const char* kNames[5] = {"SampleRate", "PPM8000RX", "PPM8000TX", "PPM11025RX", "PPM11025TX"};

// 8000 <-> 11025 ratios.
constexpr double kUp = 1.378125e-6;             // 11025/8000 per ppm unit
constexpr double kDown = 7.256235827664399e-7;  // 8000/11025 per ppm unit

// Frees every converter and clears the pointers.
void FreeAll(SampleRateSettings* s) {
    ResamplerFree(s->RxResampler);
    ResamplerFree(s->RsidResampler);
    ResamplerFree(s->TxResampler);
    s->RxResampler = s->RsidResampler = s->TxResampler = nullptr;
}

void SetDefaults(SampleRateSettings* s) {
    s->SampleRate = 8000;
    s->PPM8000RX = s->PPM8000TX = s->PPM11025RX = s->PPM11025TX = 0;
}

}  // namespace

void SampleRateInit(SampleRateSettings* s, int max_block, SettingsStore* store) {
    *s = SampleRateSettings{};
    s->MaxBlock = max_block;
    SampleRateLoad(s, store);
    SampleRateBuild(s);
}

void SampleRateLoad(SampleRateSettings* s, SettingsStore* store) {
    SetDefaults(s);
    if (!store || !store->HasGroup(kGroup)) return;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        auto d = store->GetDword(kGroup, kNames[i]);
        if (!d) return;               // the whole set, or nothing
        v[i] = static_cast<int>(*d);  // corrections are stored as signed 32 bits
    }
    if (v[0] != 8000 && v[0] != 11025) return;
    for (int i = 1; i < 5; ++i)
        if (v[i] < -kPpmStoredLimit || v[i] > kPpmStoredLimit) return;
    s->SampleRate = v[0];
    s->PPM8000RX = v[1];
    s->PPM8000TX = v[2];
    s->PPM11025RX = v[3];
    s->PPM11025TX = v[4];
}

void SampleRateSave(const SampleRateSettings* s, SettingsStore* store) {
    if (!s || !store) return;
    const int v[5] = {s->SampleRate, s->PPM8000RX, s->PPM8000TX, s->PPM11025RX, s->PPM11025TX};
    for (int i = 0; i < 5; ++i) store->SetDword(kGroup, kNames[i], static_cast<uint32_t>(v[i]));
    store->Save();  // a failed save leaves the previous file as it was
}

void SampleRateBuild(SampleRateSettings* s) {
    FreeAll(s);
    const int block = s->MaxBlock;
    if (s->SampleRate == 8000) {
        // The modems run at the device rate unless a correction is set; RSID always converts.
        if (s->PPM8000RX != 0) s->RxResampler = ResamplerNew(block, (1000000 - s->PPM8000RX) * 1e-6);
        s->RsidResampler = ResamplerNew(block, (1000000 - s->PPM8000RX) * kUp);
        if (s->PPM8000TX != 0) s->TxResampler = ResamplerNew(block, (1000000 + s->PPM8000TX) * 1e-6);
    } else if (s->SampleRate == 11025) {
        s->RxResampler = ResamplerNew(block, (1000000 - s->PPM11025RX) * kDown);
        if (s->PPM11025RX != 0) s->RsidResampler = ResamplerNew(block, (1000000 - s->PPM11025RX) * 1e-6);
        s->TxResampler = ResamplerNew(block, (1000000 + s->PPM11025TX) * kUp);
    }
}

void SampleRateRelease(SampleRateSettings* s) {
    if (!s) return;
    FreeAll(s);
    delete s->Measure;
    *s = SampleRateSettings{};
}

int* SampleRateRxPpm(SampleRateSettings* s) { return s->SampleRate == 11025 ? &s->PPM11025RX : &s->PPM8000RX; }
int* SampleRateTxPpm(SampleRateSettings* s) { return s->SampleRate == 11025 ? &s->PPM11025TX : &s->PPM8000TX; }

int SampleRateParsePpm(const std::string& text) {
    // Leading digits as the edit control's number conversion reads them; anything
    // unreadable is 0. The limit is the range a later start accepts, so a typed value
    // never makes the whole stored set fall back to defaults.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (v < -kPpmStoredLimit) v = -kPpmStoredLimit;
    if (v > kPpmStoredLimit) v = kPpmStoredLimit;
    return static_cast<int>(v);
}

Measurement* SampleRateDialogBegin(SampleRateSettings* s) {
    // The record first: a dialog that cannot open leaves the converters running, so
    // the receive and transmit paths keep their rate.
    Measurement* m = new (std::nothrow) Measurement;
    if (!m) return nullptr;
    FreeAll(s);  // no converter exists while the dialog is open
    delete s->Measure;
    s->Measure = m;
    m->SampleRate = s->SampleRate;
    m->PPM8000RX = s->PPM8000RX;
    m->PPM8000TX = s->PPM8000TX;
    m->PPM11025RX = s->PPM11025RX;
    m->PPM11025TX = s->PPM11025TX;
    m->MeasureState = MeasureIdle;
    return m;
}

void SampleRateDialogEnd(SampleRateSettings* s, bool cancelled) {
    if (cancelled && s->Measure) {
        const Measurement* m = s->Measure;
        s->SampleRate = m->SampleRate;
        s->PPM8000RX = m->PPM8000RX;
        s->PPM8000TX = m->PPM8000TX;
        s->PPM11025RX = m->PPM11025RX;
        s->PPM11025TX = m->PPM11025TX;
    }
    delete s->Measure;
    s->Measure = nullptr;
    SampleRateBuild(s);
}

}  // namespace mt
