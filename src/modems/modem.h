// What a modem is to the channel that owns it, and what the channel gives it: the
// settings it reads, a sink for the characters it receives, and the text and
// sample output of its transmitter. Modems see nothing else of the channel.
#pragma once
#include <cstdint>
#include <memory>

#include "audio/snd_modem.h"
#include "common/modes.h"

namespace mt {

// Which receiver a channel copies with: the mode's standard receiver, or an
// enhanced one that takes its place where the mode has one. The transmitter is
// the modem's own either way.
enum class ReceiverKind { Standard = 0, Enhanced = 1 };

// What the operator sets on a channel and the station saves and restores.
// Frequencies are in 1/16 Hz at the audio input. A modem reads them and, when its
// AFC follows a signal, moves RxFreq (and TxFreq unless TxLock).
struct ChannelSettings {
    int Mode = ModePsk;
    int Submode = 0;  // 0: the modem's default
    bool Afc = false;
    bool SquelchOn = false;
    int SquelchLevel = 50;  // percent
    int SyncSpeed = 1;      // 0 fast, 1 normal, 2 slow
    bool Reverse = false;
    int RxFreq = 24000;
    int TxFreq = 24000;
    bool TxLock = false;
    int CwMaxRxSpeed = 4;    // index into 1, 2, 5, 10, 20, 40, 60 WPM
    int CwTxSpeed = 18;      // WPM, 8..60
    int CwFilter = 3;        // index into 10, 20, 30, 70, 150, 300 Hz
    int CwFilterLength = 0;  // index into 64, 96, 128, 256 taps
    int Layout = 0;          // 0 title line only, 1 receive pane, 2 both panes
    bool RsidRx = false;
    bool RsidTx = false;
    bool RsidContinuous = true;
    int RsidRange = 2;  // 0 +-250 Hz, 1 +-500 Hz, 2 whole band
    ReceiverKind Receiver = ReceiverKind::Standard;
};

// Where a receiver puts what it decodes: 16-bit character codes (other values are ignored).
class CharSink {
  public:
    virtual void Deliver(int code) = 0;

  protected:
    ~CharSink() = default;
};

// What a transmitter sends: the operator's text one character at a time, and where
// its samples (or, for an ATS3 transceiver, its frames) go.
class TxText {
  public:
    virtual int Next() = 0;           // the next character, or -1 when nothing is to be sent now
    virtual void Echo(int code) = 0;  // a character has gone out
    virtual bool StopRequested() const = 0;
    virtual TxSink Sink() const = 0;

  protected:
    ~TxText() = default;
};

// Everything a modem is given when it is built; the three live as long as it does.
struct ModemLink {
    ChannelSettings* settings = nullptr;
    CharSink* rx = nullptr;
    TxText* tx = nullptr;
};

// A receiver: blocks of the channel's input at 8000 samples/s in, characters out
// through its link's CharSink.
class Receiver {
  public:
    virtual ~Receiver() = default;
    virtual void ReceiveBlock(const int16_t* samples, int count) = 0;
    // Forget the signal: a new frequency, mode or the end of an over.
    virtual void ResetReceiver() = 0;
};

// A modem family's receiver and transmitter for one channel.
class Modem : public Receiver {
  public:
    virtual void StartTransmit() = 0;
    virtual int TransmitStep() = 0;  // < 0: the transmission is finished
    // Settings the modem keeps state derived from have changed (the CW filters and
    // speeds); it rebuilds what they affect. false: it cannot do so in place (or the
    // rebuild failed and the old state stays); the channel then builds the modem
    // anew when it is not transmitting.
    virtual bool Reconfigure() { return false; }
    // 1/16 Hz, of the signal it sends and hears; kNoBandwidth: it names none and the
    // channel keeps the width it had (0 is a width: nothing is drawn for it).
    int Bandwidth() const { return bandwidth_; }
    static constexpr int kNoBandwidth = -1;

  protected:
    int bandwidth_ = kNoBandwidth;
};

// Builds a family's modem for link.settings->Mode / Submode; nullptr when it cannot.
using ModemConstructor = std::unique_ptr<Modem> (*)(const ModemLink& link);
// Builds an enhanced receiver for the mode; nullptr when there is none.
using ReceiverConstructor = std::unique_ptr<Receiver> (*)(const ModemLink& link);
// Whether a mode's enhanced receiver covers a submode (a mode without one: every submode).
using ReceiverCoversFn = bool (*)(int submode);

// The modems a station builds: one constructor per mode (nullptr: no modem) and the
// enhanced receivers beside them. Each station has its own set (the front ends use
// every family's, AllModems); a station without one builds no modem.
struct ModemSet {
    ModemConstructor make[kModeCount] = {};
    ReceiverConstructor enhanced[kModeCount] = {};      // nullptr: the mode has the standard receiver only
    ReceiverCoversFn enhanced_covers[kModeCount] = {};  // nullptr: the enhanced receiver takes every submode
};

}  // namespace mt
