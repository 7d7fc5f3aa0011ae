// The runtime with its real subsystems (macros, station information, logs,
// AutoSend, the waterfall display, the C&AT menu) as a front end drives it: keys,
// the repeat timer, waterfall commands and their menu checks, the settings at close
// and at the next start, and commands given during an over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "aids/aids.h"
#include "aids/channel_log.h"
#include "aids/macro_editor.h"
#include "runtime/runtime_fixture.h"
#include "station/station_subsystems.h"
#include "trx/trx_ctrl.h"
#include "waterfall/waterfall_display.h"

namespace mt::test {
namespace {

const std::u16string kLongText = u"ryryryryryryryryryryryryryryryryryryryryryry ";

// A runtime assembled as every front end assembles it, on the logging parts.
struct StationRig {
    EventLog log;
    LoggingSettings own_settings{&log};
    MemorySettingsStore* settings;
    LoggingHost host{&log};
    MemorySoundDevice sound;
    StationSubsystems subs;
    std::unique_ptr<MemoryWindows> windows;
    std::unique_ptr<StationRuntime> rt;
    std::vector<LogEntry> traffic;  // the active channel's received and echoed characters

    // store: settings kept from an earlier run (null: a fresh store).
    explicit StationRig(MemorySettingsStore* store = nullptr) : settings(store ? store : &own_settings) {
        StationPlatform p;
        p.sound = &sound;
        p.settings = settings;
        p.host = &host;
        p.modems = &HeadlessModems();
        if (!store) settings->SetString("StnInfo", "Call", "MT0TST");
        rt = std::make_unique<StationRuntime>(p, subs.Hooks());
        windows = std::make_unique<MemoryWindows>(rt->station());
        rt->station()->windows = windows.get();
        rt->Start();
        Pump();
        Active()->Log.Sink = &traffic;
    }

    Channel* Active() { return rt->station()->ActiveChannel(); }
    WaterfallDisplay* Wf() { return subs.waterfall(); }
    void Pump() {
        for (int i = 0; i < 20000 && rt->PumpEvents() > 0; ++i) {}
    }
    // The commands the key filter posted, handled as the front end's loop would.
    void DeliverPosted() {
        std::vector<int> posted;
        posted.swap(host.commands);
        for (int c : posted) rt->Command(c);
    }
    // The characters the transmitter echoed, in order.
    std::u16string Sent() const {
        std::u16string out;
        for (const LogEntry& e : traffic)
            if (e.direction == 1 && e.text.size() == 1) out += e.text;
        return out;
    }
    // The Tools menu's item of a command (an empty item when there is none).
    MenuItem Tools(int command) {
        const Menu menu = StationToolsMenu(*rt, rt->CurrentMenuSet());
        const MenuItem* m = FindMenuCommand(menu.items, command);
        return m ? *m : MenuItem{};
    }
};

TEST(StationKeys, F1SendsTheCqMacroWithTheStationsCall) {
    StationRig r;
    EXPECT_FALSE(r.rt->KeyDown(kKeyF1, false));
    r.DeliverPosted();
    ASSERT_TRUE(ChannelIsTransmitting(r.Active()));  // started while the command ran
    r.Pump();
    EXPECT_FALSE(ChannelIsTransmitting(r.Active()));
    EXPECT_NE(r.Sent().find(u"cq cq cq de MT0TST MT0TST MT0TST pse k"), std::u16string::npos);
    // The Macros menu offers it on F1's item.
    const MenuBarModel bar = r.rt->Menus();
    const MenuItem* cq = FindMenuCommand(bar.menus[3].items, kCmdSendMacroBase);
    ASSERT_NE(cq, nullptr);
    EXPECT_NE(cq->text.find("CQ"), std::string::npos);
}

TEST(StationTimer, AutoCqRepeatsUntilAKeyIsPressed) {
    StationRig r;
    r.subs.aids()->Macros.Macros[4].General = {u"Auto", u"${autocq:3}cq de $mycall$rx"};
    r.rt->KeyDown(kKeyF1 + 4, false);
    r.DeliverPosted();
    r.Pump();
    EXPECT_EQ(r.host.timer_starts, std::vector<int>{3000});
    for (int round = 2; round <= 3; ++round) {
        r.rt->RepeatTimerFired();
        ASSERT_TRUE(ChannelIsTransmitting(r.Active())) << round;
        r.Pump();
        EXPECT_EQ(r.host.timer_starts.size(), size_t(round));
    }
    const std::u16string sent = r.Sent();
    int overs = 0;
    for (size_t at = sent.find(u"cq de MT0TST"); at != std::u16string::npos; at = sent.find(u"cq de MT0TST", at + 1))
        ++overs;
    EXPECT_EQ(overs, 3);

    r.rt->KeyDown('A', false);  // any key, in the pause
    r.rt->RepeatTimerFired();   // a late expiry finds nothing armed
    EXPECT_FALSE(ChannelIsTransmitting(r.Active()));
    EXPECT_EQ(r.host.timer_starts.size(), 3u);
}

TEST(StationWaterfall, CommandsChangeTheDisplayAndTheToolsChecks) {
    StationRig r;
    ASSERT_NE(r.Wf(), nullptr);
    EXPECT_EQ(r.rt->station()->waterfall, r.Wf());  // the receive dispatch feeds it
    struct Case {
        int command;
        int zoom, speed, avc;  // the settings afterwards
    } cases[] = {
        // Zoom 3 has no menu item: no zoom item carries the check then.
        {CommandId(Command::WaterfallZoom, 3), 3, 1, 1}, {CommandId(Command::WaterfallZoom, 2), 2, 1, 1},
        {CommandId(Command::WaterfallZoom), 0, 1, 1},    {CommandId(Command::WaterfallSpeed, 3), 0, 3, 1},
        {CommandId(Command::WaterfallSpeed), 0, 0, 1},   {CommandId(Command::WaterfallAvc), 0, 0, 0},
        {CommandId(Command::WaterfallAvc), 0, 0, 1},
    };
    for (const Case& c : cases) {
        const int switches = int(r.host.menu_sets.size());
        r.rt->Command(c.command);
        const WaterfallSettings& s = r.Wf()->settings();
        EXPECT_EQ(s.Magnification, c.zoom) << c.command;
        EXPECT_EQ(s.Speed, c.speed) << c.command;
        EXPECT_EQ(s.AVC, c.avc) << c.command;
        EXPECT_EQ(r.Wf()->Size(), kWaterfallZooms[c.zoom].n) << c.command;
        EXPECT_GT(int(r.host.menu_sets.size()), switches) << c.command;  // the bar is rebuilt
        for (int z = 0; z < 3; ++z)
            EXPECT_EQ(r.Tools(CommandId(Command::WaterfallZoom) + z).checked, z == c.zoom) << c.command;
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(r.Tools(CommandId(Command::WaterfallSpeed) + v).checked, v == c.speed) << c.command;
        EXPECT_EQ(r.Tools(CommandId(Command::WaterfallAvc)).checked, c.avc == 1) << c.command;
    }

    // Threshold and range: the popups open at the display's values and set them.
    for (int open : {CommandId(Command::WaterfallThresholdPopup), CommandId(Command::WaterfallRangePopup)}) {
        r.rt->Command(open);
        ASSERT_EQ(r.host.popups.back(), open);
        SliderPopupParams params;
        ASSERT_EQ(StationSliderPopup(*r.rt, open, &params), 1);
        const WaterfallSettings& s = r.Wf()->settings();
        EXPECT_EQ(params.value, open == CommandId(Command::WaterfallThresholdPopup) ? s.Threshold : s.Range);
        StationApplySlider(*r.rt, params.apply_command, 33, false);
    }
    EXPECT_EQ(r.Wf()->settings().Threshold, 33);
    EXPECT_EQ(r.Wf()->settings().Range, 33);
}

// The groups a settings log reads or writes (`what` is "read " or "write "), from
// the entry `from` on, without their subgroups ("write Macros\3" -> "write
// Macros"), each at its first use.
std::vector<std::string> Groups(const EventLog& log, const std::string& what, const std::string& from) {
    std::vector<std::string> out;
    bool on = false;
    for (const std::string& e : log) {
        std::string g = e.substr(0, e.find('\\'));
        on = on || g == from;
        if (on && g.rfind(what, 0) == 0 && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    }
    return out;
}

TEST(StationSettings, WrittenAtCloseInOrderAndRestoredAtTheNextStart) {
    StationRig first;
    // The operator's changes, each through its own path.
    MacroEditor editor(&first.subs.aids()->Macros, 1, ModePsk);
    editor.name = u"Mine";
    editor.text = u"$tx de $mycall$rx";
    editor.Ok();
    first.subs.aids()->Stn.Fields[StnName] = u"Ada";
    first.rt->Command(CommandId(Command::WaterfallZoom, 1));
    first.rt->Command(CommandId(Command::WaterfallSpeed, 2));
    first.rt->Command(CommandId(Command::WaterfallAvc));
    StationApplySlider(*first.rt, CommandId(Command::WaterfallThresholdApply), 21, false);
    first.rt->trx()->Type = TrxAts3Bell202;
    first.log.clear();
    ASSERT_EQ(first.rt->Close(), 1);

    const std::vector<std::string> order = {"write Macros",  "write StnInfo",    "write Waterfall",
                                            "write TrxCtrl", "write SampleRate", "write SndModem"};
    EXPECT_EQ(Groups(first.log, "write ", "write Macros"), order);
    MemorySettingsStore& store = *first.settings;
    EXPECT_EQ(store.GetString("Macros\\2", "Name").value_or(""), "Mine");
    EXPECT_EQ(store.GetString("StnInfo", "Name").value_or(""), "Ada");
    EXPECT_EQ(store.GetDword("Waterfall", "Magnification").value_or(9), 1u);
    EXPECT_EQ(store.GetDword("Waterfall", "Threshold").value_or(0), 21u);

    first.log.clear();
    StationRig next(&store);
    const std::vector<std::string> reads = {"read SndModem",  "read SampleRate", "read TrxCtrl",
                                            "read Waterfall", "read Macros",     "read StnInfo"};
    EXPECT_EQ(Groups(first.log, "read ", "read SndModem"), reads);
    const WaterfallSettings& s = next.Wf()->settings();
    EXPECT_EQ(s.Magnification, 1);
    EXPECT_EQ(s.Speed, 2);
    EXPECT_EQ(s.AVC, 0);
    EXPECT_EQ(s.Threshold, 21);
    EXPECT_EQ(next.subs.aids()->Stn.Fields[StnCall], u"MT0TST");
    EXPECT_EQ(next.subs.aids()->Stn.Fields[StnName], u"Ada");
    EXPECT_EQ(next.subs.aids()->Macros.Macros[1].General.Text, u"$tx de $mycall$rx");
    EXPECT_EQ(next.rt->Menus().menus[4].items.at(0).text, "Frequency ...");
    EXPECT_TRUE(next.Tools(CommandId(Command::WaterfallZoom, 1)).checked);
    EXPECT_TRUE(next.Tools(CommandId(Command::WaterfallSpeed, 2)).checked);
    EXPECT_FALSE(next.Tools(CommandId(Command::WaterfallAvc)).checked);
}

TEST(StationCommands, DuringAnOverOnlyTheArmedRepeatIsCancelled) {
    StationRig r;
    ChannelQueueTx(r.Active(), kLongText);
    r.rt->Command(kCmdSend);
    for (int i = 0; i < 3; ++i) r.rt->PumpEvents();
    ASSERT_TRUE(ChannelIsTransmitting(r.Active()));
    for (int command : {CommandId(Command::WaterfallZoom, 2), CommandId(Command::WaterfallSpeed, 1),
                        CommandId(Command::WaterfallAvc), kCmdSendMacroBase}) {
        SndArmRepeatTimer(r.rt->snd(), 5000, 2);
        r.rt->Command(command);
        EXPECT_TRUE(ChannelIsTransmitting(r.Active())) << command;
        EXPECT_EQ(r.rt->snd()->RepeatArmed, 0) << command;
    }
    EXPECT_EQ(r.Wf()->settings().Magnification, 2);
    // The transceiver dialogs wait for the end of the over.
    r.rt->Command(CommandId(Command::TrxSetup));
    r.rt->Command(CommandId(Command::TrxFrequency));
    EXPECT_TRUE(r.host.dialogs.empty());

    // The macro went behind the text in the pane; the over ends with it.
    r.Pump();
    EXPECT_FALSE(ChannelIsTransmitting(r.Active()));
    const std::u16string sent = r.Sent();
    EXPECT_EQ(sent.rfind(kLongText, 0), 0u);
    EXPECT_NE(sent.find(u"cq cq cq de MT0TST", kLongText.size()), std::u16string::npos);

    r.rt->Command(CommandId(Command::TrxSetup));
    EXPECT_EQ(r.host.dialogs, std::vector<int>{CommandId(Command::TrxSetup)});
    r.rt->trx()->Type = TrxAts3Manchester;  // what the sheet's OK leaves
    StationDialogEnded(*r.rt, CommandId(Command::TrxSetup));
    EXPECT_EQ(r.host.cat_rebuilds, 1);
    EXPECT_EQ(r.rt->Menus().menus[4].items.at(0).text, "Frequency ...");
}

TEST(StationCommands, DialogsOfTheAidsGoToTheFrontEnd) {
    StationRig r;
    for (int c : {kCmdEditMacroBase + 3, CommandId(Command::StationInfo), CommandId(Command::Qso),
                  CommandId(Command::MacroSendFile)})
        r.rt->Command(c);
    EXPECT_EQ(r.host.dialogs, (std::vector<int>{kCmdEditMacroBase + 3, CommandId(Command::StationInfo),
                                                CommandId(Command::Qso), CommandId(Command::MacroSendFile)}));
    r.host.calls.clear();
    StationDialogEnded(*r.rt, kCmdEditMacroBase + 3);
    EXPECT_EQ(r.host.Count("RebuildMacrosMenu"), 1);

    // The QSO line and the logging check follow the channel. Without a data folder
    // the log cannot open, and the check stays off.
    r.Active()->QsoFields->Fields[QsoCall] = u"DL1ABC";
    const Menu modem = StationModemMenu(*r.rt, MenuSet::Receive);
    EXPECT_EQ(modem.items.at(0).text, "&QSO:\tDL1ABC");
    r.rt->Command(CommandId(Command::Logging));
    EXPECT_FALSE(LogIsOpen(&r.Active()->Log));
    const Menu after = StationModemMenu(*r.rt, MenuSet::Receive);
    EXPECT_FALSE(FindMenuCommand(after.items, CommandId(Command::Logging))->checked);
}

// A folder of its own under the test's temporary directory, removed afterwards.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mt-station-XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

TEST(HeadlessData, AutoSendFromATemporaryFolderIsTransmitted) {
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    HeadlessOptions o;
    o.data_folder = (dir.path / "data").string();
    o.autosend = true;
    HeadlessStation hs(o);
    const std::filesystem::path drop = dir.path / "data" / "AutoSend.txt";
    std::ofstream(drop) << "hello de MT0TST";
    hs.Receive(std::vector<int16_t>(8000, 0), {}, false);
    for (int i = 0; i < 20000 && hs.runtime()->PumpEvents() > 0; ++i) {}
    EXPECT_FALSE(std::filesystem::exists(drop));
    std::u16string sent;
    for (const LogEntry& e : hs.Traffic(0))
        if (e.direction == 1 && e.text.size() == 1) sent += e.text;
    EXPECT_EQ(sent, u"hello de MT0TST");
    EXPECT_FALSE(ChannelIsTransmitting(hs.Active()));

    // Logging goes into the same folder.
    hs.Command(CommandId(Command::Logging));
    EXPECT_TRUE(LogIsOpen(&hs.Active()->Log));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "data" / "Channel1.log"));
}

TEST(HeadlessData, NoFolderByDefault) {
    HeadlessStation hs;
    ASSERT_NE(hs.aids(), nullptr);
    EXPECT_EQ(hs.aids()->Files, nullptr);
    EXPECT_EQ(hs.station()->aids, hs.aids());
    EXPECT_EQ(hs.station()->waterfall, hs.waterfall());
    hs.Command(CommandId(Command::Logging));
    EXPECT_FALSE(LogIsOpen(&hs.Active()->Log));
}

}  // namespace
}  // namespace mt::test
