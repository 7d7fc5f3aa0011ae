// ATS3 control bursts: the two line codes and the packet and frame formats the
// transceiver reads from the sound output. Every coder produces full-scale samples
// at 8000 samples/s in the audio engine's scratch buffer and hands them to
// SndOutputSamples (which applies the TX volume). The transmit driver's hooks
// (Ats3SendPreamble and the rest) are declared in trx/trx_ctrl.h.
#pragma once
#include <cstdint>

namespace mt {

struct SndModem;
struct TrxCtrl;
struct Bell202State;

// Command bytes of a packet.
inline constexpr int Ats3CmdTest = 1;
inline constexpr int Ats3CmdSetFrequency = 2;
inline constexpr int Ats3CmdCarrierMode = 4;
inline constexpr int Ats3CmdToneMode = 5;
// The data of the test command.
inline constexpr uint8_t kAts3TestData[4] = {0x16, 0x0C, 0x0E, 0x04};
inline constexpr int kAts3PacketStart = 0xFE;
inline constexpr int kAts3PacketEnd = 0xFD;

// BELL202: phase-continuous FSK, mark (1) 1200 Hz, space (0) 2200 Hz, 1200 bit/s.
// A bit lasts 20 thirds of a sample. The oscillator (Bell202State) belongs to the
// station's transceiver control and is never reset, so the tone runs on across
// calls and transmissions.
void Bell202Tone(Bell202State& bell, SndModem* snd, int bit, int thirds);
void Bell202IdleThirds(Bell202State& bell, SndModem* snd, int thirds);
void Bell202IdleSamples(Bell202State& bell, SndModem* snd, int samples);  // in spans of at most 100 samples
// Start bit 0, the low `bits` bits of value least significant first, stop bit 1.
void Bell202Frame(Bell202State& bell, SndModem* snd, int value, int bits);

// MANCHESTER: 4-sample symbols, 2000 bit/s. Bit 1 is half a cycle of 1000 Hz (the
// polarity SndModem::ManchesterPolarity flips after it), bit 0 a full cycle of 2000 Hz.
void ManchesterBit(SndModem* snd, int bit);
void ManchesterIdle(SndModem* snd, int samples);  // samples / 4 bits of 1
void ManchesterFrame(SndModem* snd, int value, int bits);

// An audio frequency (1/16 Hz) less the ATS3 offset (1/16 Hz) as four packed BCD
// digits: out[0] tens and units of hertz, out[1] thousands and hundreds. Below
// zero wraps up by 10000 Hz; 10000 Hz or more is sent as 0000.
void Ats3FrequencyBcd(int frequency, int offset, uint8_t out[2]);
// The spacing code of a tone spacing in 1/16 Hz; 0 for a spacing not in the table.
int Ats3SpacingCode(int spacing);

// A frame and idle in the selected code, for the carrier-mode modems (PSK, CW):
// idle is in thirds of a sample with BELL202 and in samples with MANCHESTER.
// Nothing unless the type is an ATS3 type; a span of 0 or less sends nothing.
void Ats3SendFrame(TrxCtrl* trx, SndModem* snd, int value, int bits);
void Ats3SendIdle(TrxCtrl* trx, SndModem* snd, int span);

// A stand-alone command burst outside a transmission: the input is closed, the
// output opened in burst mode (the engine reopens the input when it has played,
// touching no channel) and TX delay, preamble, the packet, postamble and TX tail
// are queued. Returns 1 if sent; 0 while the output is open, for a type other
// than an ATS3 type, or when the output cannot be opened.
int Ats3SendBurst(TrxCtrl* trx, SndModem* snd, int command, const uint8_t* data, int length);

}  // namespace mt
