// The program-wide objects: the channel table with its active index, the audio
// engine, the transceiver control and the front end's host. There is one Station.
#pragma once
#include <cstdint>
#include <memory>

#include "audio/sound_client.h"
#include "common/commands.h"
#include "engine/channel.h"
#include "platform/host.h"

namespace mt {

struct Aids;
struct SndModem;
struct TrxCtrl;
class Waterfall;

inline constexpr int kMaxChannels = 10;

// Creates a channel's windows (receive pane, transmit pane, title line). The
// station uses Qt widgets; tests and the CLI use MemoryWindows.
// Sets RxWindow, TxWindow and Container (owned through OwnedRx, OwnedTx and
// OwnedContainer), the pane limits and Snd. Returns 1, or 0 when the windows cannot
// be created (then nothing is left behind).
class ChannelWindowFactory {
  public:
    virtual ~ChannelWindowFactory() = default;
    virtual int CreateWindows(Channel* ch) = 0;
};

// Front-end commands of the transmit path and the channel table (common/commands.h).
inline constexpr int kCmdSend = CommandId(Command::Send);
inline constexpr int kCmdStartInternal = CommandId(Command::StartInternal);
inline constexpr int kCmdTxStop = CommandId(Command::TxStop);
inline constexpr int kCmdTxKill = CommandId(Command::TxKill);
inline constexpr int kCmdTune = CommandId(Command::Tune);
// The active channel's receiver (Modem menu): the mode's standard one or the enhanced one.
inline constexpr int kCmdReceiverStandard = CommandId(Command::ReceiverStandard);
inline constexpr int kCmdReceiverEnhanced = CommandId(Command::ReceiverEnhanced);
// A channel by its slot: the Channels menu, the channel line menus, the waterfall marks.
inline constexpr int kCmdActivateChannel = CommandId(Command::ActivateChannel);  // + slot 0..9
inline constexpr int kCmdCloseChannel = CommandId(Command::CloseChannel);        // + slot 0..9
static_assert(CommandCount(Command::ActivateChannel) == kMaxChannels);
static_assert(CommandCount(Command::CloseChannel) == kMaxChannels);

struct Station final : SoundClient {
    Channel* Channels[kMaxChannels] = {};
    int Active = -1;
    SndModem* Snd = nullptr;
    TrxCtrl* Trx = nullptr;
    Host* host = nullptr;
    Waterfall* waterfall = nullptr;           // may be null: no waterfall
    ChannelWindowFactory* windows = nullptr;  // may be null: channels without windows
    TxOscillators Tx;
    Aids* aids = nullptr;              // macros, station data, logs, AutoSend; may be null
    const ModemSet* Modems = nullptr;  // null: no modems
    // Every receive block at the channels' rate after the channels have had it (the
    // skimmer's, while its browser is open or its spot server listens); null: none.
    void (*BlockConsumer)(void* context, const int16_t* samples, int count) = nullptr;
    void* BlockConsumerContext = nullptr;

    Channel* ActiveChannel() const { return Active >= 0 ? Channels[Active] : nullptr; }

    // What the sound engine calls (SoundClient): the receive dispatch, the replay to
    // the active channel, and the active channel's over.
    void DispatchInput(const int16_t* raw, int bytes) override;
    bool CanReplay() const override;
    void Replay(const int16_t* samples, int count) override;
    bool OverRunning() const override;
    bool OverWantsAudio() const override;
    bool OverEnding() const override;
    void PumpOver() override;
    void FinishOver() override;
    void ReturnToReceive() override;
    void ReleasePtt() override;
};

// Channel table operations; each returns 1 if done, 0 if refused.
int StationOpenFirstChannel(Station* st);  // slot 0, active (main window creation)
int StationNewChannel(Station* st);
int StationCloseActive(Station* st);
int StationCloseChannel(Station* st, int n);
int StationCloseOthers(Station* st);
int StationActivate(Station* st, int n);
void StationFreeAll(Station* st);  // main window destroyed: Active = -1
// Mode identification applies a detection to the active channel.
void ChannelApplyIdentifiedMode(Station* st, int mode, int submode, int frequency);

// Transmit commands on the active channel.
void StationStartTx(Station* st, bool tune);  // Send, internal start, Tune
void StationTxStop(Station* st);
void StationTxKill(Station* st);

// The receive dispatch of one input block (n bytes at the device rate).
void StationDispatchInput(Station* st, const int16_t* raw, int bytes);
// The RSID detector's search window for a channel, in bins of 11025/2048 Hz.
void RsidSearchWindow(const Channel* ch, int* low_bin, int* high_bin);

}  // namespace mt
