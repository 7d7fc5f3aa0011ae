// The BELL202 and MANCHESTER line coders, integer only and sample-exact on the
// 8000 Hz grid.
#include "trx/ats3_out.h"

#include "dsp/fixed.h"

namespace mt {

namespace {

// BELL202 phase steps at 8000 samples/s: per third of a sample and per sample.
constexpr uint32_t kMarkThird = 214748365u;   // 1200 Hz
constexpr uint32_t kSpaceThird = 393705335u;  // 2200 Hz
constexpr uint32_t kMarkSample = 644245094u;
constexpr uint32_t kSpaceSample = 1181116006u;  // the mark step plus 2^29
constexpr int kBitThirds = 20;                  // 6 2/3 samples: 1200 bit/s
constexpr int kIdleSpanSamples = 100;

void Tone(Ats3Out& out, int bit, int n) {
    if (n <= 0) return;
    Bell202State& s = out.bell();
    const uint32_t third = bit ? kMarkThird : kSpaceThird;
    const uint32_t whole = bit ? kMarkSample : kSpaceSample;
    if (n <= s.Bell202Offset) {  // the span ends before the next sample is due
        s.Bell202Phase += third * uint32_t(n);
        s.Bell202Offset -= n;
        return;
    }
    s.Bell202Phase += third * uint32_t(s.Bell202Offset);
    out.Put(nco_sin(s.Bell202Phase));
    int r = n - s.Bell202Offset;
    while (r > 3) {
        s.Bell202Phase += whole;
        out.Put(nco_sin(s.Bell202Phase));
        r -= 3;
    }
    s.Bell202Phase += third * uint32_t(r);  // to the end of the span
    s.Bell202Offset = 3 - r;
}

void ManBit(Ats3Out& out, int bit) {
    SndModem* snd = out.snd();
    const int s = snd->ManchesterPolarity ? -1 : 1;
    if (bit) {
        out.Put(0);
        out.Put(23162 * s);
        out.Put(32767 * s);
        out.Put(23162 * s);
        snd->ManchesterPolarity = !snd->ManchesterPolarity;
    } else {
        out.Put(0);
        out.Put(32767 * s);
        out.Put(0);
        out.Put(-32767 * s);
    }
}

}  // namespace

Ats3Out::Ats3Out(SndModem* snd, Bell202State* bell) : snd_(snd), bell_(bell) {
    if (!snd || !snd->Scratch.get()) return;
    // Behind samples a producer has staged in the scratch buffer, when they leave room.
    const int base = snd->StagedCount + kChunk <= kScratchSamples ? snd->StagedCount : 0;
    buf_ = snd->Scratch.get() + base;
}

void Ats3Out::Put(int v) {
    if (!buf_) return;
    buf_[n_++] = static_cast<int16_t>(v);
    if (n_ == kChunk) Flush();
}

void Ats3Out::Flush() {
    if (buf_ && n_ > 0) SndOutputSamples(snd_, buf_, n_);
    n_ = 0;
}

void Bell202ToneTo(Ats3Out& out, int bit, int thirds) { Tone(out, bit, thirds); }

void Bell202IdleSamplesTo(Ats3Out& out, int samples) {
    while (samples > 0) {
        const int m = samples < kIdleSpanSamples ? samples : kIdleSpanSamples;
        Tone(out, 1, 3 * m);
        samples -= m;
    }
}

void Bell202FrameTo(Ats3Out& out, int value, int bits) {
    Tone(out, 0, kBitThirds);
    for (int i = 0; i < bits; ++i) Tone(out, (value >> i) & 1, kBitThirds);
    Tone(out, 1, kBitThirds);
}

void ManchesterIdleTo(Ats3Out& out, int samples) {
    for (int i = 0; i < samples / 4; ++i) ManBit(out, 1);
}

void ManchesterFrameTo(Ats3Out& out, int value, int bits) {
    ManBit(out, 0);
    for (int i = 0; i < bits; ++i) ManBit(out, (value >> i) & 1);
    ManBit(out, 1);
}

void PacketTo(Ats3Out& out, bool bell, int command, const uint8_t* data, int length) {
    auto frame = [&](int v) { bell ? Bell202FrameTo(out, v, 8) : ManchesterFrameTo(out, v, 8); };
    frame(kAts3PacketStart);
    frame(command & 0xFF);
    for (int i = 0; i < length; ++i) frame(data[i]);
    frame(kAts3PacketEnd);
}

// The public coders: each one call, flushed at its end.
void Bell202Tone(Bell202State& bell, SndModem* snd, int bit, int thirds) {
    Ats3Out out(snd, &bell);
    Tone(out, bit, thirds);
}
void Bell202IdleThirds(Bell202State& bell, SndModem* snd, int thirds) { Bell202Tone(bell, snd, 1, thirds); }
void Bell202IdleSamples(Bell202State& bell, SndModem* snd, int samples) {
    Ats3Out out(snd, &bell);
    Bell202IdleSamplesTo(out, samples);
}
void Bell202Frame(Bell202State& bell, SndModem* snd, int value, int bits) {
    Ats3Out out(snd, &bell);
    Bell202FrameTo(out, value, bits);
}
void ManchesterBit(SndModem* snd, int bit) {
    if (!snd) return;
    Ats3Out out(snd, nullptr);  // MANCHESTER needs no BELL202 oscillator
    ManBit(out, bit);
}
void ManchesterIdle(SndModem* snd, int samples) {
    if (!snd) return;
    Ats3Out out(snd, nullptr);  // MANCHESTER needs no BELL202 oscillator
    ManchesterIdleTo(out, samples);
}
void ManchesterFrame(SndModem* snd, int value, int bits) {
    if (!snd) return;
    Ats3Out out(snd, nullptr);  // MANCHESTER needs no BELL202 oscillator
    ManchesterFrameTo(out, value, bits);
}

}  // namespace mt
