// The channel record: one receive/transmit station inside the program, with its
// settings (mode, frequencies, switches), its windows, its modem and the running
// state of its display and transmit driver.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/modes.h"
#include "engine/channel_log.h"
#include "engine/qso_record.h"
#include "modems/modem.h"
#include "platform/text_pane.h"

namespace mt {

struct Channel;
struct SndModem;
struct Station;
struct TxSink;
struct ModemSet;

// Oscillator state of the transmit driver: one per station (a channel without a
// station has its own).
struct TxOscillators {
    uint32_t RsidPhase = 0;        // 2^32 per turn; set to 0 at each RSID start
    uint32_t TunePhase = 0;        // never reset: the tune carrier keeps its phase across sessions
    uint8_t RsidSymbols[15] = {};  // the burst being sent, values 0..15
};

// In-band control characters of the transmit pane.
// Private-use code points of their own, so that no character an operator types or
// a file holds (the (R) and (C) signs included) can end a transmission.
inline constexpr char16_t RxMark = 0xE0AE;       // end the transmission after what precedes
inline constexpr char16_t RxClearMark = 0xE0A9;  // the same, and empty the transmit pane

inline constexpr int kPendingCapacity = 65536;  // words: (fromTx, code) pairs
inline constexpr int kPaneTextLimit = 64000;    // characters a receive or transmit pane holds

// The transmit driver's states, in the order a transmission passes through them.
// A transmission runs TxDelay .. Tail, then waits in Finished; tuning runs
// TuneDelay .. TuneCarrier. Receiving is the state between transmissions.
enum class TxState : uint8_t {
    Receiving,
    TxDelay,       // the transceiver's TX delay
    Preamble,      // the ATS3 preamble
    RsidDecision,  // an RSID burst goes first when it is on and the mode has a code
    RsidSymbol,    // one symbol per step; Channel::RsidSymbolIndex says which
    Ats3Gap,       // after the burst: the ATS3 end-of-data frame and a gap
    ModemStart,
    ModemStep,
    EndOfData,  // the ATS3 end-of-data frame
    Postamble,  // the ATS3 postamble
    Tail,       // the transceiver's TX tail
    Finished,   // waiting for the queued buffers to play
    TuneDelay,
    TunePreamble,
    TuneCarrierMode,  // the ATS3 told to send a carrier
    TuneCarrier,
};

// The modem's view of its channel: received characters go to the channel's
// display, the transmitter reads the channel's transmit text.
class ChannelModemPort final : public CharSink, public TxText {
  public:
    explicit ChannelModemPort(Channel* ch) : ch_(ch) {}
    void Deliver(int code) override;
    int Next() override;
    void Echo(int code) override;
    bool StopRequested() const override;
    TxSink Sink() const override;

  private:
    Channel* ch_;
};

// A channel: its settings (ChannelSettings, what is saved and restored) and the
// running state of its modem, transmit driver and windows.
struct Channel : ChannelSettings {
    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The settings alone, as a value.
    ChannelSettings& Settings() { return *this; }
    const ChannelSettings& Settings() const { return *this; }

    // The modem's operations. A channel without a modem receives nothing and its
    // transmitter finishes at once.
    bool HasModem() const { return modem != nullptr; }
    bool HasReceiver() const { return enhanced || modem; }
    void ReceiveBlock(const int16_t* samples, int count);  // 8000 samples/s
    void ResetReceiver();
    void StartTransmit();
    int TransmitStep();  // < 0: the transmission is finished
    // Settings the modem derives state from have changed (Modem::Reconfigure);
    // false: it could not follow them in place.
    bool ReconfigureModem();
    // Puts a built modem (or none) behind the channel and takes its bandwidth.
    void SetModem(std::unique_ptr<mt::Modem> m);
    // Destroys the modem and the enhanced receiver: the channel has none afterwards.
    void DropModem();
    // What the modem is given: these settings and the port.
    ModemLink Link() { return ModemLink{&Settings(), &port, &port}; }

    int Index = 0;
    TxState State = TxState::Receiving;  // the transmit driver's
    int RsidSymbolIndex = 0;             // in State RsidSymbol: the symbol of the burst sent next, 0..14
    ChannelLog Log;
    bool StopRequested = false;
    int Bandwidth = 0;  // 1/16 Hz, the modem's
    SndModem* Snd = nullptr;
    QsoInfo* QsoFields = nullptr;
    TitleLine* Container = nullptr;
    TextPane* RxWindow = nullptr;
    TextPane* TxWindow = nullptr;
    std::unique_ptr<uint32_t[]> Pending;  // kPendingCapacity words
    int PendingCapacity = kPendingCapacity;
    int PendingCount = 0;
    int TitleX = 0;
    // What the collapsed title line shows right of its label: the tail of the text
    // drawn on it, whose first character starts at TitleTextX (pixels; left of the
    // label's edge it is hidden). Ends at TitleX.
    std::u16string TitleText;
    int TitleTextX = 0;
    char16_t LastChar = 0;
    bool LastWasTx = false;
    int TxReadPos = 0;
    // Text queued for transmission that did not fit the transmit pane yet; it is moved
    // into the pane as the transmitter works through what the pane holds.
    std::u16string TxBacklog;
    // The modem behind the channel, and the enhanced receiver in use (built by
    // ChannelSetMode when chosen and the mode has one; it then takes the receive blocks).
    std::unique_ptr<mt::Modem> modem;
    std::unique_ptr<mt::Receiver> enhanced;
    ChannelModemPort port{this};

  private:
    void FollowModemBandwidth();

  public:
    // Not a field of the on-screen record: the program-wide objects this channel lives in.
    Station* Owner = nullptr;
    // A channel without a station (Owner null, as modem tests use it): the modems it
    // builds and its transmit oscillators. With a station, the station's are used.
    const ModemSet* LoneModems = nullptr;
    TxOscillators LoneTx;
    // Windows created for this channel by the front end, owned here.
    std::unique_ptr<TextPane> OwnedRx, OwnedTx;
    std::unique_ptr<TitleLine> OwnedContainer;
};

// The constructor a set holds for a mode, or nullptr (no set, an unknown mode, or a
// mode that has no modem: MT63 and FMHELL never get one).
ModemConstructor ModemSetConstructor(const ModemSet* set, int mode);

// Allocates a channel with defaults and runs ChannelSetMode; nullptr on failure.
// The modems are the owner's. owner may be null (a lone channel, as modem tests use
// it): then it builds from lone_modems, Snd stays null until set and the transmit
// driver has no keying.
Channel* ChannelNew(Station* owner, const ModemSet* lone_modems = nullptr);
void ChannelFree(Channel* ch);
void ChannelSetMode(Channel* ch);
void ChannelSelectMode(Channel* ch, int mode);
void ChannelSelectSubmode(Channel* ch, int submode);
bool ChannelIsTransmitting(const Channel* ch);
// Chooses the channel's receiver and rebuilds its modem when that changes the one in use.
void ChannelSelectReceiver(Channel* ch, ReceiverKind kind);
// Whether the channel's mode and submode have an enhanced receiver in its modem set.
bool ChannelHasEnhancedReceiver(const Channel* ch);

// Services for the modems. Codes are 16-bit characters; other values are ignored.
void ChannelDeliverRx(Channel* ch, int code);
int ChannelNextTxChar(Channel* ch);  // character, or -1 when nothing is to be sent now
void ChannelEchoTx(Channel* ch, int code);
// Where the channel's transmitter puts its signal: the audio engine (Snd) and, when
// the station's transceiver is an ATS3 type, its control.
TxSink ChannelTxSink(const Channel* ch);

// Display.
void ChannelShowChar(Channel* ch, int code, int fromTx);
void ChannelFlushPending(Channel* ch);  // the receive pane lost the focus
// The collapsed container was laid out or exposed: the title line shows the receive
// pane's text again (left-aligned after the label, or its end right-aligned when it
// is too long) and the container is told to repaint.
void ChannelRepaintTitle(Channel* ch);
// What a front end paints on a collapsed container: the text at text_x, clipped to
// x >= label_width, then the label white on black at the left edge.
struct TitleLineView {
    std::u16string label;
    int label_width = 0;
    std::u16string text;
    int text_x = 0;
};
TitleLineView ChannelTitleView(const Channel* ch);
std::u16string ChannelLabel(const Channel* ch);  // "0:" .. "9:"
void ChannelClearRx(Channel* ch);                // clears the receive pane, LastChar and LastWasTx
void ChannelClearTx(Channel* ch);                // clears the transmit pane, TxReadPos = 0
// Name used in the log for codes 0..31 ("<NUL>" ..), the character itself otherwise.
std::u16string ControlCharLogText(int code);

// Transmit path.
// Appends text at the end of the transmit pane; returns how many characters the pane took
// (fewer than given only when it is full).
int ChannelAppendTx(Channel* ch, const std::u16string& text);
// Queues the whole text for transmission: what fits goes into the transmit pane at once,
// the rest waits in TxBacklog and follows as the transmitter sends, so nothing is lost to
// the pane's limit. Returns the number of characters queued (all of them).
int ChannelQueueTx(Channel* ch, const std::u16string& text);
// Runs driver steps while the output has room; 1 if the driver finished. Returns 0
// after 256 steps in a row that neither change the state nor queue audio (a silent
// modem), so the engine is never held; such a transmission waits for TX kill.
int ChannelPumpTx(Channel* ch);
// One driver step; 1 when the Tail step has just completed. A channel without a modem
// goes from ModemStart straight to EndOfData, so its transmission ends through the tail.
int ChannelTxDriverStep(Channel* ch);
void ChannelResetToRx(Channel* ch);

// One RSID symbol at 8000 samples/s: tone v (0..15, already mirrored for Reverse)
// of 16 tones 172/16 Hz apart, tone 0 1204/16 Hz below tx_freq (1/16 Hz), half scale, from *phase
// (advanced). 743 samples, or 871 for the last symbol with its 128-sample fade-out.
// out needs room for kRsidLastSymbolSamples. Returns the sample count.
inline constexpr int kRsidSymbolSamples = 743;
inline constexpr int kRsidFadeSamples = 128;
inline constexpr int kRsidLastSymbolSamples = kRsidSymbolSamples + kRsidFadeSamples;
int RsidSymbolSamples(uint32_t* phase, int v, int tx_freq, bool last, int16_t* out);

}  // namespace mt
