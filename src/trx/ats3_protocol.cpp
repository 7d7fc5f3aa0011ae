// The ATS3 operations of a transmission and the stand-alone burst: preamble and
// postamble with their raised-sine ramps, mode commands, symbol frames, end of
// data, the gap after an RSID and the tune frames.
#include <algorithm>

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "trx/ats3_out.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// One driver step must fit the output ring: like the TX delay, a stored lead-in or
// lead-out longer than the dialog's 500 ms sends 500 ms.
constexpr int kMaxAmbleMs = 500;
constexpr int kModeIdleManchester = 8;  // samples after a mode command
constexpr int kModeIdleBell202 = 5;     // samples of mark after a mode command
constexpr int kEndIdleSamples = 20;
constexpr int kGapSamples = 800;  // 100 ms
constexpr int kTuneIdleSamples = 256;
constexpr int kKeyDownFrame = 2;

// Spacings in 1/16 Hz; the index is the code.
constexpr int kSpacings[] = {125, 128, 172, 250, 256, 345, 500, 1000, 2000, 2720, 3200};

// One cycle of 1000 Hz at 8000 samples/s, full scale.
constexpr int kRampCycle[8] = {0, 23162, 32767, 23162, 0, -23162, -32767, -23162};

bool IsBell(const TrxCtrl* trx) { return trx->Type == TrxAts3Bell202; }

int AmbleMs(int ms) { return std::clamp(ms, 0, kMaxAmbleMs); }

// The ramp length of a MANCHESTER lead-in or lead-out of ms milliseconds.
int RampLength(int ms) { return ms < 45 ? 0 : ms < 90 ? 128 : 256; }

// Sample * (sin(theta) + 32767) >> 16, clamped: a raised-sine envelope over half a turn.
int Envelope(int sample, uint32_t theta) {
    int v = (sample * (nco_sin(theta) + 32767)) >> 16;
    return std::clamp(v, -32767, 32767);
}

uint32_t RampStep(int length) { return length == 128 ? (1u << 24) : (1u << 23); }

void IdleSamples(const TrxCtrl* trx, Ats3Out& out, int samples) {
    if (samples <= 0) return;
    if (IsBell(trx))
        Bell202IdleSamplesTo(out, samples);
    else
        ManchesterIdleTo(out, samples);
}

void Frame(const TrxCtrl* trx, Ats3Out& out, int value, int bits) {
    if (IsBell(trx))
        Bell202FrameTo(out, value, bits);
    else
        ManchesterFrameTo(out, value, bits);
}

void ModeCommand(TrxCtrl* trx, SndModem* snd, int command, const uint8_t* data, int length) {
    Ats3Out out(snd, &trx->Bell202);
    PacketTo(out, IsBell(trx), command, data, length);
    IdleSamples(trx, out, IsBell(trx) ? kModeIdleBell202 : kModeIdleManchester);
}

bool Active(const TrxCtrl* trx, const SndModem* snd) { return TrxIsAts3(trx) && snd; }

}  // namespace

void Ats3FrequencyBcd(int frequency, int offset, uint8_t out[2]) {
    int a = frequency - offset;
    if (a < 0) a += 160000;  // 10000 Hz
    int h = (a + 8) >> 4;    // whole hertz, rounded
    if (h >= 10000) h = 0;
    const int low = h % 100, high = h / 100;
    out[0] = static_cast<uint8_t>(((low / 10) << 4) | (low % 10));
    out[1] = static_cast<uint8_t>(((high / 10) << 4) | (high % 10));
}

int Ats3SpacingCode(int spacing) {
    for (int i = 0; i < static_cast<int>(std::size(kSpacings)); ++i)
        if (kSpacings[i] == spacing) return i;
    return 0;
}

void Ats3SendPreamble(TrxCtrl* trx, SndModem* snd) {
    if (!Active(trx, snd)) return;
    const int ms = AmbleMs(trx->Ats3Preamble);
    Ats3Out out(snd, &trx->Bell202);
    if (IsBell(trx)) {
        Bell202IdleSamplesTo(out, ms * 8);
        return;
    }
    const int L = RampLength(ms);
    // The rise is plain 1000 Hz under the envelope; it neither reads nor flips the
    // polarity, and ends on a whole cycle, so the idle that follows continues it.
    uint32_t theta = 0xC0000000u;  // three quarters of a turn: the factor starts at 0
    const uint32_t step = RampStep(L);
    for (int i = 0; i < L; ++i, theta += step) out.Put(Envelope(kRampCycle[i & 7], theta));
    ManchesterIdleTo(out, (ms - L / 8) * 8);
}

void Ats3SendPostamble(TrxCtrl* trx, SndModem* snd) {
    if (!Active(trx, snd)) return;
    const int ms = AmbleMs(trx->Ats3Postamble);
    Ats3Out out(snd, &trx->Bell202);
    if (IsBell(trx)) {
        Bell202IdleSamplesTo(out, ms * 8);
        return;
    }
    const int L = RampLength(ms);
    ManchesterIdleTo(out, ms * 8 - L);
    // The fall: bit-1 half cycles continuing the tone in phase, under the envelope
    // from full down to 0.
    uint32_t theta = 0x40000000u;
    const uint32_t step = RampStep(L);
    for (int k = 0; k < L / 4; ++k) {
        const int s = snd->ManchesterPolarity ? -1 : 1;
        const int half[4] = {0, 23162 * s, 32767 * s, 23162 * s};
        for (int v : half) {
            out.Put(Envelope(v, theta));
            theta += step;
        }
        snd->ManchesterPolarity = !snd->ManchesterPolarity;
    }
}

void Ats3SendGap(TrxCtrl* trx, SndModem* snd) {
    if (!Active(trx, snd)) return;
    Ats3Out out(snd, &trx->Bell202);
    IdleSamples(trx, out, kGapSamples);
}

void Ats3SendCarrierMode(TrxCtrl* trx, SndModem* snd, int freq) {
    if (!Active(trx, snd)) return;
    uint8_t data[2];
    Ats3FrequencyBcd(freq, trx->Ats3FreqOffset, data);
    trx->FrameBits = 3;
    ModeCommand(trx, snd, Ats3CmdCarrierMode, data, 2);
}

void Ats3SendToneMode(TrxCtrl* trx, SndModem* snd, int lowest_tone, int spacing) {
    if (!Active(trx, snd)) return;
    uint8_t data[3];
    Ats3FrequencyBcd(lowest_tone, trx->Ats3FreqOffset, data);
    data[2] = static_cast<uint8_t>(Ats3SpacingCode(spacing));
    trx->FrameBits = 6;
    ModeCommand(trx, snd, Ats3CmdToneMode, data, 3);
}

void Ats3SendSymbol(TrxCtrl* trx, SndModem* snd, int value, int samples) {
    if (!Active(trx, snd)) return;
    const int w = trx->FrameBits;
    const int v = w > 0 ? (value | (1 << (w - 1))) : value;  // the marker bit of a symbol frame
    Ats3Out out(snd, &trx->Bell202);
    // The idle fills the rest of the symbol; a symbol shorter than its frame gets
    // none (the frame itself is never cut).
    if (IsBell(trx)) {
        Bell202FrameTo(out, v, w);
        const int idle = 3 * samples - 20 * (w + 2);
        if (idle > 0) Bell202ToneTo(out, 1, idle);
    } else {
        ManchesterFrameTo(out, v, w);
        const int idle = samples - 4 * w - 8;
        if (idle > 0) ManchesterIdleTo(out, idle);
    }
}

void Ats3SendEndOfData(TrxCtrl* trx, SndModem* snd) {
    if (!Active(trx, snd) || trx->FrameBits == 0) return;
    Ats3Out out(snd, &trx->Bell202);
    IdleSamples(trx, out, kEndIdleSamples);
    Frame(trx, out, 0, trx->FrameBits);
    trx->FrameBits = 0;
}

void Ats3TuneStep(TrxCtrl* trx, SndModem* snd) {
    if (!Active(trx, snd)) return;
    Ats3Out out(snd, &trx->Bell202);
    Frame(trx, out, kKeyDownFrame, 3);
    if (IsBell(trx))
        Bell202ToneTo(out, 1, 3 * kTuneIdleSamples);
    else
        ManchesterIdleTo(out, kTuneIdleSamples);
}

void Ats3SendFrame(TrxCtrl* trx, SndModem* snd, int value, int bits) {
    if (!Active(trx, snd)) return;
    Ats3Out out(snd, &trx->Bell202);
    Frame(trx, out, value, bits);
}

void Ats3SendIdle(TrxCtrl* trx, SndModem* snd, int span) {
    if (!Active(trx, snd) || span <= 0) return;
    Ats3Out out(snd, &trx->Bell202);
    if (IsBell(trx))
        Bell202ToneTo(out, 1, span);
    else
        ManchesterIdleTo(out, span);
}

int Ats3SendBurst(TrxCtrl* trx, SndModem* snd, int command, const uint8_t* data, int length) {
    if (!snd || snd->OutputDevice) return 0;  // a transmission or another burst is playing
    if (!TrxIsAts3(trx)) return 0;
    if (length < 0 || (length > 0 && !data)) return 0;
    // The menus stay in receive while the burst plays: the switch that follows the
    // output's opening is suspended until the input has reopened.
    snd->MenuSwitchSuspended = 1;
    SndCloseInput(snd, 1);
    if (!SndOpenOutput(snd, 1)) {  // the audio engine has shown why
        snd->MenuSwitchSuspended = 0;
        SndOpenInput(snd);
        return 0;
    }
    TrxSendTxDelay(trx, snd);
    Ats3SendPreamble(trx, snd);
    {
        Ats3Out out(snd, &trx->Bell202);
        PacketTo(out, IsBell(trx), command, data, length);
    }
    Ats3SendPostamble(trx, snd);
    TrxSendTxTail(trx, snd);
    SndFlushOutput(snd);
    return 1;
}

}  // namespace mt
