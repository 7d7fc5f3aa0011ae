// The menus as data against the station's state, the commands refused during an
// over, and the slider popups.
#include <gtest/gtest.h>

#include "runtime/runtime_fixture.h"
#include "station/station_runtime.h"
#include "trx/trx_ctrl.h"

namespace mt::test {
namespace {

// Text for the tests that give commands in mid-over. It has to outlast those commands, since the
// tests assert afterwards that the channel is still transmitting.
const std::u16string kLongText = u"CQ CQ CQ de MT0TST MT0TST MT0TST pse k ";

// The commands of a menu (submenus included) that can be chosen.
std::vector<int> Selectable(const std::vector<MenuItem>& items, bool parent_ok = true) {
    std::vector<int> out;
    for (const MenuItem& m : items) {
        if (m.kind == MenuItem::Kind::Command && parent_ok && m.Selectable()) out.push_back(m.command);
        if (m.kind == MenuItem::Kind::Submenu) {
            // The submenu's own state is handed down, so a command that is enabled itself but sits
            // under a disabled submenu is not listed. The result keeps menu order, which the exact
            // comparisons below depend on.
            std::vector<int> sub = Selectable(m.items, parent_ok && m.Selectable());
            out.insert(out.end(), sub.begin(), sub.end());
        }
    }
    return out;
}

// The first item, depth first, whose text starts with the prefix; a submenu's title is tried
// before its contents. The pointer leads into the vector passed in, so the menu must outlive any
// use of the result.
const MenuItem* FindText(const std::vector<MenuItem>& items, const std::string& prefix) {
    for (const MenuItem& m : items) {
        if (m.text.rfind(prefix, 0) == 0) return &m;
        if (m.kind == MenuItem::Kind::Submenu)
            if (const MenuItem* f = FindText(m.items, prefix)) return f;
    }
    return nullptr;
}

// A rig whose station has been started and pumped once, so a test begins with a running receiver.
// Modem() builds the menu afresh on each call; a Menu taken earlier does not show later changes of
// state.
struct Started : RuntimeRig {
    Started() {
        rt->Start();
        Pump();
    }
    Menu Modem() { return StationModemMenu(*rt, rt->CurrentMenuSet()); }
};

// The Transmit and Stopping sets are compared as complete lists, in order. The Receive set is only
// searched for required and forbidden commands, so another item there does not break the test.
TEST(ToolsMenu, EachSetOffersItsOwnItems) {
    Started r;
    EXPECT_EQ(
        Selectable(StationToolsMenu(*r.rt, MenuSet::Transmit).items),
        (std::vector<int>{CommandId(Command::TxStop), CommandId(Command::TxKill), CommandId(Command::TxVolumePopup)}));
    EXPECT_EQ(Selectable(StationToolsMenu(*r.rt, MenuSet::Stopping).items),
              (std::vector<int>{CommandId(Command::TxKill), CommandId(Command::TxVolumePopup)}));
    std::vector<int> rx = Selectable(StationToolsMenu(*r.rt, MenuSet::Receive).items);
    // The two counts are added so that a single zero proves both absent.
    EXPECT_EQ(std::count(rx.begin(), rx.end(), CommandId(Command::TxStop)) +
                  std::count(rx.begin(), rx.end(), CommandId(Command::TxKill)),
              0);
    for (int c : {CommandId(Command::Send), CommandId(Command::Tune), CommandId(Command::Replay),
                  CommandId(Command::StationInfo), CommandId(Command::TrxSetup), CommandId(Command::SampleRate),
                  CommandId(Command::TxBuffersPopup), CommandId(Command::HistoryPopup),
                  CommandId(Command::WaterfallZoom), CommandId(Command::WaterfallSpeed, 3),
                  CommandId(Command::WaterfallThresholdPopup), CommandId(Command::WaterfallAvc),
                  CommandId(Command::TxVolumePopup), CommandId(Command::About), CommandId(Command::Exit)})
        EXPECT_NE(std::find(rx.begin(), rx.end(), c), rx.end()) << c;

    // The tool button follows the menu set as well: the command it gives and the index of its
    // image change together.
    struct {
        MenuSet set;
        ToolButtonModel want;
    } buttons[] = {{MenuSet::Receive, {CommandId(Command::Send), 1}},
                   {MenuSet::Transmit, {CommandId(Command::TxStop), 0}},
                   {MenuSet::Stopping, {CommandId(Command::TxKill), 2}}};
    for (const auto& b : buttons) {
        ToolButtonModel got = StationToolButton(b.set);
        EXPECT_EQ(got.command, b.want.command);
        EXPECT_EQ(got.image, b.want.image);
    }
    MenuBarModel bar = r.rt->Menus();
    // An assertion that stops the test, because the loop below indexes five menus.
    ASSERT_EQ(bar.menus.size(), 5u);
    const char* titles[] = {"&Tools", "&Channels", "&Modem", "M&acros", "C&AT"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar.menus[i].title, titles[i]);
}

TEST(ChannelsMenu, CloseOthersDuringAnOverAndTheTableLimits) {
    Started r;
    Menu one = StationChannelsMenu(*r.rt, MenuSet::Receive);
    EXPECT_EQ(Selectable(one.items),
              (std::vector<int>{CommandId(Command::ActivateChannel),
                                CommandId(Command::NewChannel)}));  // one channel: nothing to close
    EXPECT_EQ(FindMenuCommand(one.items, CommandId(Command::ActivateChannel))->text, "Channel &0");

    // Nine more channels beside the one the station starts with make ten, numbered 0 to 9. The
    // table is then full, and the item for a new channel must still be present but disabled.
    for (int i = 0; i < 9; ++i) r.rt->Command(CommandId(Command::NewChannel));
    Menu ten = StationChannelsMenu(*r.rt, MenuSet::Receive);
    EXPECT_FALSE(FindMenuCommand(ten.items, CommandId(Command::NewChannel))->Selectable());
    EXPECT_EQ(FindMenuCommand(ten.items, CommandId(Command::ActivateChannel, 9))->text, "Channel &9");
    EXPECT_TRUE(FindMenuCommand(ten.items, CommandId(Command::ActivateChannel, 9))->checked);  // the new one is active

    // Channel 3 has to be activated before the over starts, since activation is refused while
    // transmitting.
    r.rt->Command(CommandId(Command::ActivateChannel, 3));
    r.StartOver(kLongText);
    ASSERT_TRUE(ChannelIsTransmitting(r.Active()));
    Menu over = StationChannelsMenu(*r.rt, r.rt->CurrentMenuSet());
    EXPECT_EQ(Selectable(over.items), std::vector<int>{CommandId(Command::CloseOtherChannels)});
    r.rt->Command(CommandId(Command::CloseOtherChannels));
    EXPECT_TRUE(ChannelIsTransmitting(r.Active()));
    // Closing the others does not renumber: the surviving channel stays in slot 3 with empty slots
    // around it.
    for (int i = 0; i < kMaxChannels; ++i) EXPECT_EQ(r.st()->Channels[i] != nullptr, i == 3) << i;
}

TEST(ModemMenu, ItemsFollowModeAndSwitches) {
    // The flags say whether an item is present in the menu, not whether it is enabled. The paired
    // CW and Feldhell rows differ only in an RSID switch: with it on, Reverse appears, and for CW
    // the filter and speed items go.
    struct Case {
        int mode, submode, rsid_rx, rsid_tx;
        bool reverse, afc, squelch, sync, cw;
        const char* submode_title;  // nullptr: no Submode menu
    } cases[] = {
        {ModePsk, SubBpsk31, 0, 0, false, true, true, true, false, "&Submode:\tBPSK31"},
        {ModePsk, SubQpsk31, 0, 0, true, true, true, true, false, "&Submode:\tQPSK31"},
        {ModeRtty, 0, 0, 0, true, false, true, false, false, "&Submode:\tHAM 45/170"},
        {ModeCw, 0, 0, 0, false, false, true, false, true, nullptr},
        {ModeCw, 0, 1, 0, true, false, true, false, false, nullptr},
        {ModeFeldhell, 0, 0, 0, false, false, false, false, false, nullptr},
        {ModeFeldhell, 0, 0, 1, true, false, false, false, false, nullptr},
        {ModeMfsk16, 0, 0, 0, true, true, true, false, false, nullptr},
        {ModeThrobx, 0, 0, 0, true, true, true, false, false, "&Submode:\t2 tps"},
        {ModeContestia, 0, 0, 0, true, false, true, false, false, "&Submode:\t16-500"},
    };
    for (const Case& c : cases) {
        Started r;
        Channel* ch = r.Active();
        r.rt->Command(kModeCommandBase + c.mode);
        // A submode's number is itself the command that selects it. A row with 0 sends none and so
        // expects the title of the submode the mode starts in, such as HAM 45/170 for RTTY.
        if (c.submode) r.rt->Command(c.submode);
        // Written straight into the channel after the mode command. The pointer was taken before
        // that command, so the test relies on a mode change keeping the same Channel object.
        ch->RsidRx = c.rsid_rx;
        ch->RsidTx = c.rsid_tx;
        Menu m = r.Modem();
        const std::string tag = std::string(ModeName(c.mode)) + " " + std::to_string(c.submode) + " rsid " +
                                std::to_string(c.rsid_rx) + std::to_string(c.rsid_tx);
        EXPECT_EQ(FindMenuCommand(m.items, CommandId(Command::Reverse)) != nullptr, c.reverse) << tag;
        EXPECT_EQ(FindMenuCommand(m.items, CommandId(Command::Afc)) != nullptr, c.afc) << tag;
        EXPECT_EQ(FindMenuCommand(m.items, CommandId(Command::SquelchPopup)) != nullptr, c.squelch) << tag;
        EXPECT_EQ(FindText(m.items, "S&ync:\t") != nullptr, c.sync) << tag;
        EXPECT_EQ(FindText(m.items, "Filter BW:\t") != nullptr, c.cw) << tag;
        EXPECT_EQ(FindMenuCommand(m.items, CommandId(Command::CwTxSpeedPopup)) != nullptr, c.cw) << tag;
        const MenuItem* sub = FindText(m.items, "&Submode:\t");
        // The word "none" stands for a missing Submode menu on both sides, so an absent item and a
        // null title compare equal without either pointer being read.
        EXPECT_EQ(sub ? sub->text : std::string("none"), c.submode_title ? c.submode_title : "none") << tag;
        // The mode entry is expected at a fixed place, third in the menu, whatever the mode adds
        // or removes further down.
        EXPECT_EQ(m.items[2].text, std::string("&Mode:\t") + ModeName(c.mode)) << tag;
    }
}

TEST(ModemMenu, RsidTitlesAndTheItemsThatNeedReception) {
    struct Case {
        int rx, tx;
        const char* title;
    } cases[] = {{0, 0, "RS&ID\tOff"}, {1, 0, "RS&ID\tRX"}, {0, 1, "RS&ID\tTX"}, {1, 1, "RS&ID\tRX/TX"}};
    for (const Case& c : cases) {
        Started r;
        r.Active()->RsidRx = c.rx;
        r.Active()->RsidTx = c.tx;
        // Set in all four cases, so the check mark can differ only through the reception switch.
        r.Active()->RsidContinuous = 1;
        Menu m = r.Modem();
        const MenuItem* rsid = FindText(m.items, "RS&ID\t");
        ASSERT_NE(rsid, nullptr);
        EXPECT_EQ(rsid->text, c.title);
        const MenuItem* cont = FindMenuCommand(rsid->items, CommandId(Command::RsidContinuous));
        EXPECT_EQ(cont->Selectable(), c.rx == 1) << c.title;
        EXPECT_EQ(cont->checked, c.rx == 1) << c.title;  // shown unchecked while reception is off
        // The range has three consecutive commands, and each is selectable only while reception is
        // on.
        for (int range = CommandId(Command::RsidRange); range <= CommandId(Command::RsidRange, 2); ++range)
            EXPECT_EQ(FindMenuCommand(rsid->items, range)->Selectable(), c.rx == 1) << c.title << " " << range;
        // No case sets the range, so this is the one a new channel starts with. It stays checked
        // even when reception is off and the item cannot be chosen, unlike the continuous setting
        // above.
        EXPECT_TRUE(FindMenuCommand(rsid->items, CommandId(Command::RsidRange, 2))->checked);
        EXPECT_EQ(FindMenuCommand(rsid->items, CommandId(Command::RsidTx))->checked, c.tx == 1);
        EXPECT_EQ(r.Active()->RsidContinuous, 1);  // the setting stays
    }
}

TEST(ModemMenu, FormattedValues) {
    struct Case {
        int squelch_on, level;
        const char* sql;
    } sql[] = {{1, 50, "SQ&L:\t 50%"}, {1, 5, "SQ&L:\t  5%"}, {1, 100, "SQ&L:\t100%"}, {0, 50, "SQ&L:\tOff"}};
    // The level is padded to three places so that the column lines up: 5 reads as two blanks and
    // 5%, 100 fills the field. With the squelch off the level is replaced by Off, though the
    // channel still holds 50.
    for (const Case& c : sql) {
        Started r;
        r.Active()->SquelchOn = c.squelch_on;
        r.Active()->SquelchLevel = c.level;
        Menu m = r.Modem();
        const MenuItem* it = FindMenuCommand(m.items, CommandId(Command::SquelchPopup));
        EXPECT_EQ(it->text, c.sql);
        EXPECT_EQ(it->checked, c.squelch_on == 1);
    }
    Started r;
    r.rt->Command(kModeCommandBase + ModeCw);
    r.rt->Command(CommandId(Command::CwFilter, 4));      // 150 Hz
    r.rt->Command(CommandId(Command::CwMaxRxSpeed, 5));  // 40 WPM
    Menu m = r.Modem();
    EXPECT_EQ(FindText(m.items, "Filter BW")->text, "Filter BW:\t150 Hz");
    EXPECT_TRUE(FindMenuCommand(m.items, CommandId(Command::CwFilter, 4))->checked);
    EXPECT_EQ(FindText(m.items, "Max &RX")->text, "Max &RX spd:\t40 WPM");
    // Nothing here sets the transmit speed, so 18 WPM is the channel's starting value; the filter
    // and the receive limit above come from the two commands.
    EXPECT_EQ(FindMenuCommand(m.items, CommandId(Command::CwTxSpeedPopup))->text, "&TX speed:\t18 WPM");
    EXPECT_EQ(m.items[0].text, "&QSO:\tNone");
    // The call is written directly into the QSO fields. The menu has to be built again to show it,
    // because m still holds the old text.
    r.Active()->QsoFields->Fields[QsoCall] = u"MT0ABC";
    EXPECT_EQ(r.Modem().items[0].text, "&QSO:\tMT0ABC");
    EXPECT_EQ(FindText(r.Modem().items, "S&ync"), nullptr);
}

TEST(CatMenu, TransceiverTypeDecides) {
    Started r;
    // With the type the station starts with, the menu is not empty but holds one disabled line
    // giving the reason.
    Menu none = StationCatMenu(*r.rt, MenuSet::Receive);
    ASSERT_EQ(none.items.size(), 1u);
    EXPECT_EQ(none.items[0].text, "TRX not supported");
    EXPECT_FALSE(none.items[0].Selectable());
    r.rt->trx()->Type = TrxAts3Bell202;
    EXPECT_EQ(StationCatMenu(*r.rt, MenuSet::Receive).items[0].text, "Frequency ...");
    EXPECT_TRUE(StationCatMenu(*r.rt, MenuSet::Receive).items[0].Selectable());
    // During an over the frequency item remains in place and is only disabled, matching the
    // refusal of its command in the test below.
    EXPECT_FALSE(StationCatMenu(*r.rt, MenuSet::Transmit).items[0].Selectable());
}

TEST(Commands, RefusedDuringAnOverAndAllowedOnes) {
    // What each refused command would have changed, checked after it was given.
    struct Case {
        int command;
        const char* what;
    } refused[] = {
        {CommandId(Command::ActivateChannel, 1), "activate"},
        {CommandId(Command::NewChannel), "new channel"},
        {CommandId(Command::CloseActiveChannel), "close channel"},
        {CommandId(Command::CloseChannel, 1), "close other"},
        {CommandId(Command::SelectMode, 1), "mode"},
        {SubBpsk63, "submode"},
        {CommandId(Command::SquelchPopup), "squelch popup"},
        {CommandId(Command::SampleRate), "sample rate"},
        {CommandId(Command::TrxSetup), "trx setup"},
        {CommandId(Command::TrxFrequency), "frequency"},
        {CommandId(Command::Replay), "replay"},
    };
    // Each command gets a fresh station with two channels, so activating or closing channel 1 has
    // a real target and a refusal can be told from a command with nothing to do. Every check below
    // runs after every command, which also catches side effects other than the one named.
    for (const Case& c : refused) {
        Started r;
        r.rt->Command(CommandId(Command::NewChannel));
        // A new channel becomes the active one, so channel 0 is made active again before the over
        // starts on it.
        r.rt->Command(CommandId(Command::ActivateChannel));
        r.StartOver(kLongText);
        Channel* ch = r.Active();
        ASSERT_TRUE(ChannelIsTransmitting(ch)) << c.what;
        const int mode = ch->Mode, submode = ch->Submode, opens = r.sound.OpenCount(SoundDirection::Input);
        r.rt->Command(c.command);
        // Together these three lines pin the channel table: slot 0 active, slot 1 still open, slot
        // 2 still empty. A switch, a close or a new channel that got through would break one of
        // them.
        EXPECT_EQ(r.st()->Active, 0) << c.what;
        EXPECT_NE(r.st()->Channels[1], nullptr) << c.what;
        EXPECT_EQ(r.st()->Channels[2], nullptr) << c.what;
        EXPECT_EQ(ch->Mode, mode) << c.what;
        EXPECT_EQ(ch->Submode, submode) << c.what;
        EXPECT_TRUE(r.host.popups.empty()) << c.what;
        EXPECT_TRUE(r.host.dialogs.empty()) << c.what;
        EXPECT_EQ(r.sound.OpenCount(SoundDirection::Input), opens) << c.what;
        EXPECT_TRUE(ChannelIsTransmitting(ch)) << c.what;
    }

    // Switches, the volume popup and the zoom go on during an over and only cancel the repeat.
    Started r;
    r.Active()->Afc = 0;  // Command::Afc turns it on
    r.StartOver(kLongText);
    // Armed only after the over has started, so that the commands below are what clears it;
    // RepeatArmed is read at the end.
    SndArmRepeatTimer(r.rt->snd(), 5000, 2);
    for (int c : {CommandId(Command::Reverse), CommandId(Command::Afc), CommandId(Command::RsidRx),
                  CommandId(Command::WaterfallZoom), CommandId(Command::MacroRun, 1), CommandId(Command::TxVolumePopup),
                  kModeCommandBase + ModeRtty})
        r.rt->Command(c);
    // The list ends with a mode command, and the over has to survive that as well as the switches.
    EXPECT_TRUE(ChannelIsTransmitting(r.Active()));
    EXPECT_EQ(r.Active()->Reverse, 1);
    EXPECT_EQ(r.Active()->Afc, 1);
    EXPECT_EQ(r.Active()->RsidRx, 1);
    // The list must match exactly: the volume popup opened once, and no other command in the loop
    // opened one.
    EXPECT_EQ(r.host.popups, std::vector<int>{CommandId(Command::TxVolumePopup)});
    EXPECT_EQ(r.rt->snd()->RepeatArmed, 0);
}

TEST(Commands, FocusReturnsExceptForPopupApplies) {
    Started r;
    // Starting the station may already have moved the focus or closed popups; clearing both
    // records lets the counts below belong to the commands alone.
    r.host.focus_moves.clear();
    r.host.popup_closes = 0;
    r.rt->Command(CommandId(Command::Reverse));
    r.rt->Command(CommandId(Command::WaterfallZoom));
    EXPECT_EQ(r.host.focus_moves.size(), 2u);
    EXPECT_EQ(r.host.popup_closes, 2);
    // These carry values from a slider popup that is still open. Closing it or moving the focus
    // would interrupt the operator in mid-adjustment, so both counts must stay at 2.
    for (int apply :
         {CommandId(Command::SquelchApply), CommandId(Command::CwTxSpeedApply), CommandId(Command::TxVolumeApply),
          CommandId(Command::WaterfallThresholdApply), CommandId(Command::WaterfallRangeApply),
          CommandId(Command::TxBuffersApply), CommandId(Command::HistoryApply)})
        r.rt->Command(apply);
    EXPECT_EQ(r.host.focus_moves.size(), 2u);
    EXPECT_EQ(r.host.popup_closes, 2);

    // The internal start leaves an armed repeat alone; Send cancels it.
    SndArmRepeatTimer(r.rt->snd(), 5000, 2);
    r.rt->Command(kCmdStartInternal);
    EXPECT_EQ(r.rt->snd()->RepeatArmed, 1);
    // Clears the repeat that kCmdStartInternal has just left armed, so the two checks show both
    // outcomes on the same timer.
    r.rt->Command(kCmdTxKill);
    EXPECT_EQ(r.rt->snd()->RepeatArmed, 0);
}

TEST(Commands, ToggleAndSettingCommands) {
    Started r;
    Channel* ch = r.Active();
    ch->SquelchOn = 0;  // Command::SquelchToggle turns it on
    ch->RxFreq = 16000;
    r.rt->Command(CommandId(Command::TxLock));  // lock
    ch->RxFreq = 20000;
    EXPECT_EQ(ch->TxLock, 1);
    // Frequencies are in sixteenths of a hertz: the receiver moved from 1000 to 1250 Hz while the
    // lock was on, and unlocking brings the transmit frequency to 20000 at once, without waiting
    // for another tuning step.
    r.rt->Command(CommandId(Command::TxLock));  // unlock: TX follows RX again
    EXPECT_EQ(ch->TxLock, 0);
    EXPECT_EQ(ch->TxFreq, 20000);
    r.rt->Command(CommandId(Command::Sync, 2));
    EXPECT_EQ(ch->SyncSpeed, 2);
    // Without an offset this is the first of the three ranges, 0. A new channel starts on 2, so
    // the command's effect is visible.
    r.rt->Command(CommandId(Command::RsidRange));
    EXPECT_EQ(ch->RsidRange, 0);
    r.rt->Command(CommandId(Command::SquelchToggle));
    EXPECT_EQ(ch->SquelchOn, 1);
    r.rt->Command(kCmdExit);
    // Exit only asks the host to close; the station goes on answering the commands that follow.
    EXPECT_EQ(r.host.close_requests, 1);
    EXPECT_EQ(r.rt->Command(12345), 0);  // not a station command
    for (int dialog : {CommandId(Command::About), CommandId(Command::StationInfo), CommandId(Command::Qso),
                       CommandId(Command::TrxSetup)})
        r.rt->Command(dialog);
    // Compares the whole record in order, so each of the four commands opened its own dialog once
    // and the earlier toggles opened none.
    EXPECT_EQ(r.host.dialogs, (std::vector<int>{CommandId(Command::About), CommandId(Command::StationInfo),
                                                CommandId(Command::Qso), CommandId(Command::TrxSetup)}));

    // The sample-rate dialog runs with the input closed, reopened when it ends.
    r.rt->Command(CommandId(Command::SampleRate));
    EXPECT_FALSE(r.sound.IsOpen(SoundDirection::Input));
    // The host has to report the end of the dialog. The input is reopened by this call and not by
    // the command, so without it the station would stay deaf.
    StationDialogEnded(*r.rt, CommandId(Command::SampleRate));
    EXPECT_TRUE(r.sound.IsOpen(SoundDirection::Input));
}

TEST(SliderPopups, SpecsFromTheStateAndTheirApplies) {
    Started r;
    // Only the squelch values are set here; the speed, volume, buffer and history texts expected
    // below are those of a freshly started station.
    r.Active()->SquelchOn = 1;
    r.Active()->SquelchLevel = 37;
    struct Case {
        int open;
        const char* title;
        const char* text;  // the initial value formatted
        bool check, live;
        int height;  // at a placement height of 220
        int apply;
    } cases[] = {
        {CommandId(Command::SquelchPopup), "Squelch", " 37%", true, false, 220, CommandId(Command::SquelchApply)},
        {CommandId(Command::CwTxSpeedPopup), "TX Speed", " 18 WPM", false, true, 180,
         CommandId(Command::CwTxSpeedApply)},
        {CommandId(Command::TxVolumePopup), "TX Volume", " 50 %", false, true, 180, CommandId(Command::TxVolumeApply)},
        {CommandId(Command::TxBuffersPopup), "TX Buffers", " 2", false, false, 180, CommandId(Command::TxBuffersApply)},
        {CommandId(Command::HistoryPopup), "History length", "20 sec", true, false, 220,
         CommandId(Command::HistoryApply)},
    };
    for (const Case& c : cases) {
        SliderPopupParams s;
        ASSERT_EQ(StationSliderPopup(*r.rt, c.open, &s), 1) << c.open;
        EXPECT_STREQ(s.title, c.title);
        // Formats the value the popup opens with, so this checks both that it was read from the
        // state and how it is written: a squelch level of 37 gives " 37%".
        EXPECT_EQ(SliderPopupText(s, s.value), c.text);
        EXPECT_EQ(s.has_check, c.check) << c.open;
        EXPECT_EQ(s.live, c.live) << c.open;
        EXPECT_EQ(SliderPopupHeight(s, 220), c.height) << c.open;
        // The height is a limit and not a deduction: at 220 a popup without a check box takes 180,
        // but at 150 both kinds take the full 150.
        EXPECT_EQ(SliderPopupHeight(s, 150), 150) << c.open;
        EXPECT_EQ(s.apply_command, c.apply);
    }
    SliderPopupParams none;
    EXPECT_EQ(StationSliderPopup(*r.rt, CommandId(Command::WaterfallThresholdPopup), &none), 0);  // no waterfall
    // A command that has no slider returns 0, so the caller can tell it from one whose parameters
    // were filled in.
    EXPECT_EQ(StationSliderPopup(*r.rt, CommandId(Command::Reverse), &none), 0);

    // The last argument is the state of the check box. Unchecking turns the squelch off but still
    // stores the new level, so 80 is there when it is switched on again.
    StationApplySlider(*r.rt, CommandId(Command::SquelchApply), 80, false);
    EXPECT_EQ(r.Active()->SquelchOn, 0);
    EXPECT_EQ(r.Active()->SquelchLevel, 80);
    StationApplySlider(*r.rt, CommandId(Command::TxVolumeApply), 100, false);
    // The slider works in percent and the volume in 16 bits: 100 must reach exactly 65535, neither
    // falling short nor overflowing.
    EXPECT_EQ(r.rt->snd()->VolumeTX, 65535);
    StationApplySlider(*r.rt, CommandId(Command::TxBuffersApply), 7, false);
    EXPECT_EQ(r.rt->snd()->PrefetchBufs, 7);
    StationApplySlider(*r.rt, CommandId(Command::HistoryApply), 45, false);
    // As with the squelch, switching the history off does not discard the chosen length.
    EXPECT_EQ(r.rt->snd()->HistoryEnabled, 0);
    EXPECT_EQ(r.rt->snd()->HistorySeconds, 45);
    r.rt->Command(kModeCommandBase + ModeCw);
    StationApplySlider(*r.rt, CommandId(Command::CwTxSpeedApply), 99, false);
    // A speed beyond the range is limited and not refused: 99 is stored as 60.
    EXPECT_EQ(r.Active()->CwTxSpeed, 60);
}

}  // namespace
}  // namespace mt::test
