// Inside the ATS3 coders: a sample writer into the audio engine's scratch buffer
// that hands each full chunk (and the rest at its end) to SndOutputSamples, and
// the coders written against it, so one burst part is built without a call per bit.
#pragma once
#include <cstdint>

#include "audio/snd_modem.h"
#include "trx/ats3.h"
#include "trx/trx_ctrl.h"

namespace mt {

class Ats3Out {
  public:
    static constexpr int kChunk = 1024;
    // bell: the BELL202 oscillator of the transceiver control the samples are for.
    Ats3Out(SndModem* snd, Bell202State* bell);
    ~Ats3Out() { Flush(); }
    Ats3Out(const Ats3Out&) = delete;
    Ats3Out& operator=(const Ats3Out&) = delete;

    void Put(int v);  // v within -32767..32767
    void Flush();
    SndModem* snd() const { return snd_; }
    Bell202State& bell() const { return *bell_; }

  private:
    SndModem* snd_;
    Bell202State* bell_;
    int16_t* buf_ = nullptr;  // null without a scratch buffer: samples are dropped
    int n_ = 0;
};

void Bell202ToneTo(Ats3Out& out, int bit, int thirds);
void Bell202IdleSamplesTo(Ats3Out& out, int samples);
void Bell202FrameTo(Ats3Out& out, int value, int bits);
// The MANCHESTER coders need out.snd() for the polarity: never a null engine.
void ManchesterIdleTo(Ats3Out& out, int samples);
void ManchesterFrameTo(Ats3Out& out, int value, int bits);
void PacketTo(Ats3Out& out, bool bell202, int command, const uint8_t* data, int length);

}  // namespace mt
