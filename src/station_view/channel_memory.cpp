/*
 * Turns the live channel table into numbered settings groups and replays those groups as station
 * commands at the next start. Saving packs the occupied slots together, so the groups run from 0
 * without gaps and the active channel is stored as its position among them. Restoring needs a
 * started runtime: each pass works on whichever channel is active, switches go through the command
 * handler, and frequencies and squelch level are written straight into the channel. The active
 * channel is chosen last, once all that could be opened are open.
 */
#include "station_view/channel_memory.h"

#include <algorithm>
#include <string>

#include "aids/aids_commands.h"
#include "aids/channel_log.h"
#include "common/commands.h"
#include "common/modes.h"
#include "engine/channel.h"
#include "engine/station.h"

namespace mt {

namespace {

constexpr int kCmdNewChannel = CommandId(Command::NewChannel), kCmdAfc = CommandId(Command::Afc),
              kCmdSquelch = CommandId(Command::SquelchToggle), kCmdTxLock = CommandId(Command::TxLock);
constexpr int kMenuModes = 10;       // the modes 0..9 an operator can choose
constexpr int kTopFreq = 4000 * 16;  // the passband's top, 1/16 Hz

std::string Group(int slot) { return "Channel" + std::to_string(slot); }

// Sets a switch through its command so that the menus and marks follow.
void Switch(StationRuntime& rt, int have, bool want, int command) {
    // The command flips the switch, so it runs only when the states differ; sending it regardless
    // would turn a matching switch the wrong way.
    if ((have != 0) != want) rt.Command(command);
}

}  // namespace

void SaveChannels(const Station& st, SettingsStore* store) {
    if (!store) return;
    int count = 0, active = 0;
    for (int i = 0; i < kMaxChannels; ++i) {
        const Channel* ch = st.Channels[i];
        if (!ch) continue;
        // With slots 0, 2 and 5 occupied and slot 5 active, this stores 2, the number its group
        // gets on the next line.
        if (i == st.Active) active = count;
        const std::string g = Group(count++);
        store->SetDword(g, "Mode", uint32_t(ch->Mode));
        store->SetDword(g, "Submode", uint32_t(ch->Submode));
        store->SetDword(g, "RxFreq", uint32_t(ch->RxFreq));
        store->SetDword(g, "TxFreq", uint32_t(ch->TxFreq));
        store->SetDword(g, "Receiver", ch->Receiver == ReceiverKind::Enhanced ? 1u : 0u);
        store->SetDword(g, "SquelchOn", ch->SquelchOn ? 1 : 0);
        store->SetDword(g, "SquelchLevel", uint32_t(ch->SquelchLevel));
        store->SetDword(g, "Afc", ch->Afc ? 1 : 0);
        store->SetDword(g, "TxLock", ch->TxLock ? 1 : 0);
        store->SetDword(g, "Logging", LogIsOpen(&ch->Log) ? 1 : 0);
    }
    // Groups left from an earlier save with more channels go, since only the first count groups
    // were rewritten.
    for (int i = count; i < kMaxChannels; ++i)
        if (store->HasGroup(Group(i))) store->DeleteGroup(Group(i));
    store->SetDword(kChannelsGroup, "Count", uint32_t(count));
    store->SetDword(kChannelsGroup, "Active", uint32_t(active));
}

int RestoreChannels(StationRuntime& rt, const SettingsStore& store) {
    // The limit is applied while the value is still unsigned, so a huge stored count becomes
    // kMaxChannels and not a negative int.
    const int count = int(std::min<uint32_t>(store.GetDword(kChannelsGroup, "Count").value_or(0), kMaxChannels));
    Station* st = rt.station();
    int restored = 0;
    for (int n = 0; n < count; ++n) {
        const std::string g = Group(n);
        if (!store.HasGroup(g)) break;
        // The station starts with one channel: it takes the first; the others are new.
        if (n > 0 && !rt.Command(kCmdNewChannel)) break;
        Channel* ch = st->ActiveChannel();
        if (!ch) break;
        // A missing key gives an empty optional, and the setting it belongs to is then left alone.
        auto get = [&](const char* name) { return store.GetDword(g, name); };
        // The receiver before the mode, so the mode's modem is built with it.
        if (auto r = get("Receiver"); r && (*r != 0) != (ch->Receiver == ReceiverKind::Enhanced))
            rt.Command(CommandId(*r ? Command::ReceiverEnhanced : Command::ReceiverStandard));
        if (auto m = get("Mode"); m && *m < uint32_t(kMenuModes) && int(*m) != ch->Mode)
            rt.Command(kModeCommandBase + int(*m));
        // The stored submode is itself the id of the command that selects it.
        if (auto s = get("Submode"); s && IsSubmodeCommand(int(*s)) && int(*s) != ch->Submode) rt.Command(int(*s));
        const auto rx = get("RxFreq"), tx = get("TxFreq");
        if (rx && *rx > 0 && *rx < uint32_t(kTopFreq)) ch->RxFreq = int(*rx);
        // An unusable transmit frequency falls back to the receive frequency set just above.
        ch->TxFreq = tx && *tx > 0 && *tx < uint32_t(kTopFreq) ? int(*tx) : ch->RxFreq;
        if (auto l = get("SquelchLevel"); l && *l <= 100) ch->SquelchLevel = int(*l);
        if (auto v = get("SquelchOn")) Switch(rt, ch->SquelchOn, *v != 0, kCmdSquelch);
        if (auto v = get("Afc")) Switch(rt, ch->Afc, *v != 0, kCmdAfc);
        if (auto v = get("TxLock")) Switch(rt, ch->TxLock, *v != 0, kCmdTxLock);
        // Must follow the TX Lock switch: an unlocked channel transmits where it receives,
        // whatever TxFreq was stored.
        if (!ch->TxLock) ch->TxFreq = ch->RxFreq;
        if (auto v = get("Logging")) Switch(rt, LogIsOpen(&ch->Log) ? 1 : 0, *v != 0, kCmdLogging);
        ++restored;
    }
    if (restored > 0) {
        // Restoring may have stopped early: a stored 3 with only two channels opened selects
        // channel 0.
        const int active = int(store.GetDword(kChannelsGroup, "Active").value_or(0));
        // Slots are filled in order from 0: the n-th restored channel is slot n.
        rt.Command(kCmdActivateChannel + (active < restored ? active : 0));
    }
    return restored;
}

}  // namespace mt
