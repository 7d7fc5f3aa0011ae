// The station's menus as data, rebuilt from the state every time: the Tools menu
// for the menu set, the Channels and Modem menus from the active channel, the
// Macros and C&AT menus from their subsystems, and the tool button.
#include <cstdio>

#include "aids/channel_log.h"
#include "aids/qso_info.h"
#include "common/mode_features.h"
#include "station/station_runtime.h"
#include "trx/trx_ctrl.h"

namespace mt {

namespace {

// The command is the number StationCommand receives when the item is chosen. An enabled of false
// holds in whatever menu set the item is built for.
MenuItem Item(const std::string& text, int command, bool enabled = true) {
    MenuItem m = MenuItem::Command(text, command);
    m.enabled = enabled;
    return m;
}

// A command's item with the command's fixed label.
MenuItem Item(Command command, bool enabled = true) { return Item(CommandLabel(command), CommandId(command), enabled); }

// Greyed: disabled whenever a transmission runs (set not 0).
MenuItem Greyed(MenuItem m, MenuSet set) {
    // Sets a flag of its own and leaves enabled alone, so an item disabled for another reason
    // stays disabled once reception returns.
    if (set != MenuSet::Receive) m.greyed = true;
    return m;
}

// radio marks one choice out of a group, otherwise the check is an independent on/off mark. The
// helpers take and return the item by value, so they nest: Greyed(Checked(Item(...))).
MenuItem Checked(MenuItem m, bool on, bool radio = false) {
    m.checked = on;
    m.radio = radio;
    return m;
}

// fmt has to hold exactly one %d, with %% for a percent sign. Text beyond 63 characters would be
// cut off.
std::string Format(const char* fmt, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The submodes a Submode menu offers for the mode, in number order.
std::vector<int> MenuSubmodes(int mode) {
    // An empty range to start with: a mode that sets neither bound gets an empty list, and
    // StationModemMenu then leaves out the Submode menu. The loop below relies on the submode
    // numbers of a mode being consecutive.
    int first = 0, last = -1;
    switch (mode) {
    case ModePsk: first = SubBpsk31, last = SubPsk63F; break;
    case ModeRtty: first = SubRttyHam45_170, last = SubRttyDwd50_450; break;
    case ModeThrob: first = SubThrob1, last = SubThrob4; break;
    case ModeThrobx: first = SubThrob1, last = SubThrob2; break;
    default:
        if (IsOliviaFamily(mode)) first = SubOlivia4_250, last = SubOlivia32_1K;
        break;
    }
    std::vector<int> out;
    for (int s = first; s <= last; ++s) out.push_back(s);
    return out;
}

// Both directions are tested first; otherwise a channel with both on would read as "RX" alone.
const char* RsidState(const Channel* ch) {
    if (ch->RsidRx && ch->RsidTx) return "RX/TX";
    if (ch->RsidRx) return "RX";
    if (ch->RsidTx) return "TX";
    return "Off";
}

// RSID in either direction offers Reverse in any mode. Otherwise the mode decides, and for PSK
// just the one submode.
bool OffersReverse(const Channel* ch) {
    if (ch->RsidRx || ch->RsidTx) return true;
    switch (ch->Mode) {
    case ModeRtty:
    case ModeMfsk16:
    case ModeMfsk8:
    case ModeThrob:
    case ModeThrobx:
    case ModeOlivia:
    case ModeContestia:
    case ModeRttym: return true;
    case ModePsk: return ch->Submode == SubQpsk31;
    default: return false;
    }
}

// Position i here is offset i of the CwFilter command and index i of kCwFilterHz, so the order has
// to match. The ampersand stands before the shortcut key: "1&50 Hz" answers to 5, as 1 is taken by
// 10 Hz.
constexpr const char* kCwFilterText[] = {" &10 Hz", " &20 Hz", " &30 Hz", " &70 Hz", "1&50 Hz", "&300 Hz"};
// Same rule as above, with the CwMaxRxSpeed command and kCwMaxRxWpm.
constexpr const char* kCwMaxSpeedText[] = {" 1 WPM", " 2 WPM", " 5 WPM", "10 WPM", "20 WPM", "40 WPM", "60 WPM"};

void AddCwItems(const Channel* ch, MenuSet set, std::vector<MenuItem>* out) {
    // Guards the table lookup for the title. An out-of-range setting shows the first entry's value
    // there, while the loop compares the raw setting and so checks no item.
    int f = ch->CwFilter >= 0 && ch->CwFilter < 6 ? ch->CwFilter : 0;
    MenuItem filter = MenuItem::Submenu(Format("Filter BW:\t%d Hz", kCwFilterHz[f]));
    for (int i = 0; i < 6; ++i)
        filter.items.push_back(
            Greyed(Checked(Item(kCwFilterText[i], CommandId(Command::CwFilter, i)), i == ch->CwFilter, true), set));
    out->push_back(filter);
    int s = ch->CwMaxRxSpeed >= 0 && ch->CwMaxRxSpeed < 7 ? ch->CwMaxRxSpeed : 0;
    MenuItem speed = MenuItem::Submenu(Format("Max &RX spd:\t%d WPM", kCwMaxRxWpm[s]));
    for (int i = 0; i < 7; ++i)
        speed.items.push_back(Greyed(
            Checked(Item(kCwMaxSpeedText[i], CommandId(Command::CwMaxRxSpeed, i)), i == ch->CwMaxRxSpeed, true), set));
    out->push_back(speed);
    // Opens the slider popup instead of a list. It is not greyed, so the speed can be changed
    // during a transmission too.
    out->push_back(Item(Format("&TX speed:\t%d WPM", ch->CwTxSpeed), CommandId(Command::CwTxSpeedPopup)));
}

}  // namespace

// Send and Tune are for reception, TxStop for a running transmission, and TxKill stays available
// while the transmission is stopping as well.
Menu StationToolsMenu(StationRuntime& rt, MenuSet set) {
    const bool rx = set == MenuSet::Receive;
    Menu m{"&Tools", {}};
    m.items.push_back(Item(Command::Send, rx));
    m.items.push_back(Item(Command::TxStop, set == MenuSet::Transmit));
    m.items.push_back(Item(Command::TxKill, !rx));
    m.items.push_back(Item(Command::Tune, rx));
    m.items.push_back(Item(Command::Replay, rx));
    m.items.push_back(MenuItem::Separator());
    MenuItem setup = MenuItem::Submenu("S&etup", {Item(Command::StationInfo), Item(Command::TrxSetup),
                                                  Item(Command::SampleRate), Item(Command::TxBuffersPopup),
                                                  Item(Command::HistoryPopup), Item(Command::SoundCard)});
    // Disabling the submenu as a whole spares its items a state of their own.
    setup.enabled = rx;
    m.items.push_back(setup);
    MenuItem wf = MenuItem::Submenu(
        "&Waterfall", {MenuItem::Submenu("&Zoom", {Item("&Normal", CommandId(Command::WaterfallZoom, 0)),
                                                   Item("x&2", CommandId(Command::WaterfallZoom, 1)),
                                                   Item("x&4", CommandId(Command::WaterfallZoom, 2))}),
                       MenuItem::Submenu("&Speed", {Item("&Half", CommandId(Command::WaterfallSpeed, 0)),
                                                    Item("&Normal", CommandId(Command::WaterfallSpeed, 1)),
                                                    Item("x&2", CommandId(Command::WaterfallSpeed, 2)),
                                                    Item("x&3", CommandId(Command::WaterfallSpeed, 3))}),
                       Item(Command::WaterfallThresholdPopup), Item(Command::WaterfallRangePopup),
                       Item(Command::WaterfallAvc), Item(Command::WaterfallSnap)});
    wf.enabled = rx;
    // The hook changes wf in place, so it has to run before the push_back, which copies the item
    // into the menu.
    if (rt.hooks().WaterfallBuildMenu) rt.hooks().WaterfallBuildMenu(rt, &wf);  // radio and AVC checks
    m.items.push_back(wf);
    m.items.push_back(Item(Command::SignalBrowser, rx));
    // Stays enabled in every menu set, so the volume can be adjusted while transmitting.
    m.items.push_back(Item(Command::TxVolumePopup));
    m.items.push_back(MenuItem::Separator());
    m.items.push_back(Item(Command::About, rx));
    m.items.push_back(Item(Command::Exit, rx));
    return m;
}

// Lists the occupied slots by slot number, with gaps where channels were closed. The count
// gathered on the way decides which of the new and close items are enabled.
Menu StationChannelsMenu(StationRuntime& rt, MenuSet set) {
    Station* st = rt.station();
    Menu m{"&Channels", {}};
    int count = 0;
    for (int i = 0; i < kMaxChannels; ++i) {
        if (!st->Channels[i]) continue;
        ++count;
        std::string text = "Channel &0";
        // The last character is replaced by the slot's digit, which is also the shortcut key: slot
        // 3 gives "Channel &3". One character is enough for slots 0 to 9.
        text.back() = static_cast<char>('0' + i);
        m.items.push_back(Greyed(Checked(Item(text, kCmdActivateChannel + i), i == st->Active, true), set));
    }
    m.items.push_back(MenuItem::Separator());
    m.items.push_back(Greyed(Item(Command::NewChannel, count < kMaxChannels), set));
    // Needs a second channel, so the last one cannot be closed from this menu.
    m.items.push_back(Greyed(Item(Command::CloseActiveChannel, count > 1), set));
    m.items.push_back(Item(Command::CloseOtherChannels, count > 1));
    return m;
}

// Built from the channel's current settings, so anything that changes a setting shown here has to
// ask the host for a rebuild. The text after a tab in a submenu's title is its present value.
Menu StationModemMenu(StationRuntime& rt, MenuSet set) {
    Menu m{"&Modem", {}};
    const Channel* ch = rt.station()->ActiveChannel();
    // Without an active channel the menu keeps its title but has no items.
    if (!ch) return m;
    std::vector<MenuItem>& out = m.items;

    out.push_back(Item(QsoMenuText(ch->QsoFields), CommandId(Command::Qso)));
    out.push_back(Checked(Item(Command::Logging), LogIsOpen(&ch->Log)));

    // May be null, and adding a null pointer to a std::string is undefined, hence the fallback to
    // an empty text.
    const char* mode_name = ModeName(ch->Mode);
    MenuItem mode = MenuItem::Submenu(std::string("&Mode:\t") + (mode_name ? mode_name : ""));
    for (int k = 0; k < kModeMenuCount; ++k) {
        // k is the position in the menu and i the mode's number. The command is built from i
        // because StationCommand subtracts kModeCommandBase and takes the result as the mode.
        const int i = ModeMenuOrder()[k];
        const ModeInfo& info = ModeTable()[i];
        // A mode without a menu text is not offered.
        if (!info.menu_text) continue;
        MenuItem it = Checked(Item(info.menu_text, kModeCommandBase + i), i == ch->Mode, true);
        // Listed but disabled in every menu set, reception included.
        if (i == ModeAx25)
            it.enabled = false;
        else
            it = Greyed(it, set);
        mode.items.push_back(it);
    }
    mode = Greyed(mode, set);
    out.push_back(mode);

    std::vector<int> subs = MenuSubmodes(ch->Mode);
    if (!subs.empty()) {
        // Submode 0 stands for the mode's default.
        const int current = ch->Submode ? ch->Submode : DefaultSubmode(ch->Mode);
        const char* sub_name = SubmodeName(current);
        MenuItem sub = MenuItem::Submenu(std::string("&Submode:\t") + (sub_name ? sub_name : ""));
        // The submode's number serves as the command itself, without a base added.
        for (int s : subs) sub.items.push_back(Greyed(Checked(Item(SubmodeName(s), s), s == current, true), set));
        out.push_back(Greyed(sub, set));
    }

    // Offered only where there is a choice of receivers for this channel.
    if (ChannelHasEnhancedReceiver(ch)) {
        const bool enhanced = ch->Receiver == ReceiverKind::Enhanced;
        MenuItem rx = MenuItem::Submenu(std::string("Recei&ver:\t") + (enhanced ? "Enhanced" : "Standard"));
        rx.items.push_back(Greyed(Checked(Item(Command::ReceiverStandard), !enhanced, true), set));
        rx.items.push_back(Greyed(Checked(Item(Command::ReceiverEnhanced), enhanced, true), set));
        out.push_back(Greyed(rx, set));
    }

    MenuItem rsid = MenuItem::Submenu(std::string("RS&ID\t") + RsidState(ch));
    // The continuous mode and the search range concern reception, so both depend on this.
    const bool rx_on = ch->RsidRx != 0;
    rsid.items.push_back(Greyed(Checked(Item(Command::RsidRx), rx_on), set));
    // With RSID reception off the item is disabled and unchecked, although the channel's
    // RsidContinuous keeps its value and shows again once reception is back on.
    rsid.items.push_back(Greyed(Checked(Item(Command::RsidContinuous, rx_on), rx_on && ch->RsidContinuous), set));
    rsid.items.push_back(Greyed(Checked(Item(Command::RsidTx), ch->RsidTx != 0), set));
    rsid.items.push_back(MenuItem::Separator());
    // The position is the value stored in RsidRange: "RX &Wide" is 2. Reordering the texts would
    // change what a choice sets.
    const char* ranges[] = {"RX +-&250Hz", "RX +-&500Hz", "RX &Wide"};
    for (int i = 0; i < 3; ++i)
        rsid.items.push_back(
            Greyed(Checked(Item(ranges[i], CommandId(Command::RsidRange, i), rx_on), i == ch->RsidRange, true), set));
    out.push_back(Greyed(rsid, set));

    const int md = ch->Mode;
    if (ModeHasAfc(md)) out.push_back(Checked(Item(Command::Afc), ch->Afc != 0));
    if (ModeHasSquelch(md)) {
        // A level of 45 reads " 45%" after the tab. With squelch off the level is hidden, though
        // the popup still opens with it.
        std::string text = ch->SquelchOn ? Format("SQ&L:\t%3d%%", ch->SquelchLevel) : "SQ&L:\tOff";
        out.push_back(Greyed(Checked(Item(text, CommandId(Command::SquelchPopup)), ch->SquelchOn != 0), set));
    }
    if (md == ModePsk) {
        const char* speeds[] = {"Fast", "Normal", "Slow"};
        // The names are indexed by the stored value, 0 being fast and 2 slow. A value outside 0 to
        // 2 is titled "Normal", and none of the three items is checked.
        int s = ch->SyncSpeed >= 0 && ch->SyncSpeed < 3 ? ch->SyncSpeed : 1;
        MenuItem sync = MenuItem::Submenu(std::string("S&ync:\t") + speeds[s]);
        // The items run from slow to fast, against the order of the stored values, so the offsets
        // 2, 1 and 0 are given explicitly and must not be derived from the position.
        sync.items.push_back(
            Greyed(Checked(Item("Slow (DX)", CommandId(Command::Sync, 2)), ch->SyncSpeed == 2, true), set));
        sync.items.push_back(
            Greyed(Checked(Item("Normal", CommandId(Command::Sync, 1)), ch->SyncSpeed == 1, true), set));
        sync.items.push_back(
            Greyed(Checked(Item("Fast (Contest)", CommandId(Command::Sync, 0)), ch->SyncSpeed == 0, true), set));
        out.push_back(Greyed(sync, set));
    }
    out.push_back(Greyed(Checked(Item(Command::TxLock), ch->TxLock != 0), set));
    // Reverse takes precedence over the CW entries: a CW channel with RSID on gets the Reverse
    // item in place of filter and speeds.
    if (OffersReverse(ch))
        out.push_back(Checked(Item(Command::Reverse), ch->Reverse != 0));
    else if (md == ModeCw)
        AddCwItems(ch, set, &out);
    return m;
}

Menu StationMacrosMenu(StationRuntime& rt, MenuSet set) {
    Menu m{"M&acros", {}};
    // The items come entirely from the hook; without one the menu stays empty but keeps its place
    // in the bar.
    if (rt.hooks().MacroBuildMenu) rt.hooks().MacroBuildMenu(rt, set, &m);
    return m;
}

Menu StationCatMenu(StationRuntime& rt, MenuSet set) {
    Menu m{"C&AT", {}};
    // The hook takes over the whole menu when it is set. Without it there is either the one
    // frequency item or a disabled line saying that there is no support.
    if (rt.hooks().CatBuildMenu) {
        rt.hooks().CatBuildMenu(rt, set, &m);
    } else if (TrxIsAts3(rt.trx())) {
        m.items.push_back(Greyed(Item(Command::TrxFrequency), set));
    } else {
        // Command 0 is just a filler here, as a disabled item cannot be chosen.
        m.items.push_back(Item("TRX not supported", 0, false));
    }
    return m;
}

// One button walks through the transmission: it sends while receiving, stops while transmitting
// and kills while stopping.
ToolButtonModel StationToolButton(MenuSet set) {
    switch (set) {
    case MenuSet::Receive: return {kCmdSend, 1};
    case MenuSet::Transmit: return {kCmdTxStop, 0};
    case MenuSet::Stopping: return {kCmdTxKill, 2};
    }
    // Reached only by a value outside the enumeration; it gives the same button as reception.
    return {kCmdSend, 1};
}

// Every menu and the button are built from the same set, so they agree on whether a transmission
// runs. Nothing is kept between calls; a change shows once the bar or the menu concerned is built
// again.
MenuBarModel StationMenuBar(StationRuntime& rt, MenuSet set) {
    MenuBarModel m;
    m.set = set;
    m.menus = {StationToolsMenu(rt, set), StationChannelsMenu(rt, set), StationModemMenu(rt, set),
               StationMacrosMenu(rt, set), StationCatMenu(rt, set)};
    m.button = StationToolButton(set);
    return m;
}

}  // namespace mt
