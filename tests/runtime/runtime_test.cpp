// The station runtime as a front end drives it: start-up and shutdown order, the
// installation record, wake-up, the key filter, the repeat timer, menu switching,
// a failing sound output, and two stations side by side.
#include <gtest/gtest.h>

#include "runtime/runtime_fixture.h"
#include "station/station_runtime.h"
#include "trx/trx_ctrl.h"

namespace mt::test {
namespace {

// Long enough that an over is still running after StartOver's two buffers. It carries no RxMark;
// the test that wants the over to end by itself appends one.
const std::u16string kLongText = u"CQ CQ CQ de MT0TST MT0TST MT0TST pse k ";

// Starts at the first match. If the entry is missing the result is empty, so the comparison fails
// with a readable difference.
std::vector<std::string> Slice(const EventLog& log, const std::string& from) {
    auto it = std::find(log.begin(), log.end(), from);
    return {it, log.end()};
}

// The whole log is compared, so an extra step fails the test just as a missing or misplaced one
// does. The folder and the program name are two writes to one group, which Note merges into the
// single "write Marrowtone".
TEST(RuntimeStart, SubsystemsStartInOrderAndTheInputOpens) {
    RuntimeRig r;
    ASSERT_EQ(r.rt->Start(), 1);
    r.Pump();
    // The first channel's table refresh lays out before anything else is set up;
    // after the subsystems the window is laid out again and the input opens.
    const std::vector<std::string> want = {"layout",         "read SndModem", "read SampleRate", "read TrxCtrl",
                                           "waterfall init", "macros load",   "stninfo load",    "write Marrowtone",
                                           "layout",         "focus",         "menus 0"};
    EXPECT_EQ(r.log, want);
    ASSERT_NE(r.Active(), nullptr);
    EXPECT_EQ(r.st()->Active, 0);
    EXPECT_TRUE(r.sound.IsOpen(SoundDirection::Input));
    EXPECT_EQ(r.rt->CurrentMenuSet(), MenuSet::Receive);
}

TEST(RuntimeStart, NoFirstChannelNoStart) {
    RuntimeRig r;
    // Makes the first channel's creation fail. Start must then leave the input closed, and Close
    // has nothing to do and returns 0 as well.
    r.windows->FailNext();
    EXPECT_EQ(r.rt->Start(), 0);
    EXPECT_FALSE(r.rt->Started());
    EXPECT_FALSE(r.sound.IsOpen(SoundDirection::Input));
    EXPECT_EQ(r.rt->Close(), 0);
}

// The path is split at its last slash. In "/opt/X/Y" that is index 6, giving folder "/opt/X" and
// name "Y". With no slash, or only one at index 0, there is no folder to record, and the name is
// left out too.
TEST(RuntimeStart, InstallationIsRecordedFromTheProgramPath) {
    struct Case {
        const char* path;
        const char* folder;  // nullptr: nothing recorded
        const char* name;
    } cases[] = {
        {"/opt/X/Y", "/opt/X", "Y"},       {"/usr/local/bin/marrowtone", "/usr/local/bin", "marrowtone"},
        {"/marrowtone", nullptr, nullptr},  // the only slash is the first character
        {"marrowtone", nullptr, nullptr},  {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        RuntimeRig r(c.path);
        r.rt->Start();
        auto folder = r.settings.GetString(kInstallGroup, kInstallPathName);
        auto name = r.settings.GetString(kInstallGroup, kProgramNameName);
        if (!c.folder) {
            EXPECT_FALSE(folder || name) << c.path;
            continue;
        }
        // The "?" turns a missing value into an ordinary mismatch, where reading an empty optional
        // would be undefined.
        EXPECT_EQ(folder.value_or("?"), c.folder) << c.path;
        EXPECT_EQ(name.value_or("?"), c.name) << c.path;
    }
}

// A refused Close must leave the runtime started, so that it can be called again once the over has
// ended.
TEST(RuntimeClose, RefusedDuringAnOverThenSavesInOrder) {
    RuntimeRig r;
    r.rt->Start();
    r.Pump();
    r.StartOver(kLongText);
    ASSERT_TRUE(ChannelIsTransmitting(r.Active()));
    EXPECT_EQ(r.rt->Close(), 0);
    EXPECT_TRUE(r.rt->Started());
    r.rt->Command(kCmdTxKill);
    r.Pump();
    // Drops the entries from start-up and the over, leaving what Close itself logs.
    r.log.clear();
    ASSERT_EQ(r.rt->Close(), 1);
    // The settings groups are written in the reverse of the order in which Start reads them, after
    // the three hooks have saved.
    const std::vector<std::string> want = {"macros save",   "stninfo save",     "waterfall save",
                                           "write TrxCtrl", "write SampleRate", "write SndModem"};
    EXPECT_EQ(Slice(r.log, "macros save"), want);
    EXPECT_TRUE(r.rt->Closed());
    EXPECT_FALSE(r.sound.IsOpen(SoundDirection::Input));
    EXPECT_FALSE(r.sound.IsOpen(SoundDirection::Output));
    EXPECT_EQ(r.st()->Active, -1);
    EXPECT_EQ(r.rt->Close(), 0);  // once only
}

TEST(RuntimeWakeup, EndsAnOverAtOnceAndReopensTheInput) {
    RuntimeRig r;
    r.rt->Start();
    r.Pump();
    r.StartOver(kLongText);
    ASSERT_TRUE(ChannelIsTransmitting(r.Active()));
    // Taken while the over is running, so the later counts are relative. Exactly one more open
    // shows that ending the over and waking up don't each reopen the input.
    const int opens = r.sound.OpenCount(SoundDirection::Input);
    r.rt->Wakeup();
    r.Pump();
    EXPECT_FALSE(ChannelIsTransmitting(r.Active()));
    EXPECT_FALSE(r.sound.IsOpen(SoundDirection::Output));
    EXPECT_TRUE(r.sound.IsOpen(SoundDirection::Input));
    EXPECT_EQ(r.sound.OpenCount(SoundDirection::Input), opens + 1);
    EXPECT_EQ(r.rt->CurrentMenuSet(), MenuSet::Receive);

    // While receiving it only closes and reopens the input.
    r.rt->Wakeup();
    r.Pump();
    EXPECT_TRUE(r.sound.IsOpen(SoundDirection::Input));
    EXPECT_EQ(r.sound.OpenCount(SoundDirection::Input), opens + 2);
}

// Escape is consumed and posts no command. The function keys do post one but still return false,
// so the front end goes on handling the key. The macro index is the distance from F1: F12 gives
// 11, and Ctrl with F5 (kKeyF1 + 4) edits macro 4.
TEST(RuntimeKeys, FilterActsAndEveryKeyCancelsTheRepeat) {
    struct Case {
        int key;
        bool ctrl;
        bool consumed;
        int posted;  // 0: nothing posted
    } cases[] = {
        {kKeyEscape, false, true, 0},
        {kKeyF1, false, false, CommandId(Command::MacroRun)},
        {kKeyF12, false, false, CommandId(Command::MacroRun, 11)},
        {kKeyF1, true, false, CommandId(Command::MacroEdit)},
        {kKeyF1 + 4, true, false, CommandId(Command::MacroEdit, 4)},
        {'A', false, false, 0},
        {'A', true, false, 0},
    };
    for (const Case& c : cases) {
        RuntimeRig r;
        r.rt->Start();
        r.Pump();
        // Armed afresh in each case, even for plain letters, so that the disarmed state checked
        // below (RepeatArmed 0, RepeatMacro -1) can only come from the key.
        SndArmRepeatTimer(r.rt->snd(), 5000, 3);
        r.host.commands.clear();
        EXPECT_EQ(r.rt->KeyDown(c.key, c.ctrl), c.consumed) << c.key;
        EXPECT_EQ(r.rt->snd()->RepeatArmed, 0) << c.key;
        EXPECT_EQ(r.rt->snd()->RepeatMacro, -1) << c.key;
        if (c.posted)
            EXPECT_EQ(r.host.commands, std::vector<int>{c.posted}) << c.key;
        else
            EXPECT_TRUE(r.host.commands.empty()) << c.key;
    }
}

TEST(RuntimeKeys, EscapeKillsTheOver) {
    RuntimeRig r;
    r.rt->Start();
    r.Pump();
    r.StartOver(kLongText);
    ASSERT_TRUE(ChannelIsTransmitting(r.Active()));
    EXPECT_TRUE(r.rt->KeyDown(kKeyEscape, false));
    // The key starts the end of the over; the device events handled here complete it and reopen
    // the input.
    r.Pump();
    EXPECT_FALSE(ChannelIsTransmitting(r.Active()));
    EXPECT_TRUE(r.sound.IsOpen(SoundDirection::Input));
}

TEST(RuntimeTimer, ExpirySendsTheArmedMacroOnce) {
    RuntimeRig r;
    std::vector<int> sent;
    // The rig's own hooks leave MacroSend unset, so it is filled in here before Start.
    r.rt->hooks().MacroSend = [&](StationRuntime&, int macro) { sent.push_back(macro); };
    r.rt->Start();
    r.Pump();
    SndArmRepeatTimer(r.rt->snd(), 4000, 7);
    // The expiry is called directly, so the 4000 is never waited for. The first call sends macro 7
    // and disarms the timer.
    r.rt->RepeatTimerFired();
    r.rt->RepeatTimerFired();  // a late second expiry finds nothing armed
    EXPECT_EQ(sent, std::vector<int>{7});
}

TEST(RuntimeMenus, SwitchingFollowsTheOverAndCanBeHeld) {
    RuntimeRig r;
    r.rt->Start();
    r.Pump();
    r.StartOver(kLongText);
    EXPECT_EQ(r.rt->CurrentMenuSet(), MenuSet::Transmit);
    r.rt->Command(kCmdTxStop);
    // Checked without pumping: the stop command switches the menus at once, while the return to
    // the receive set waits for the device events.
    EXPECT_EQ(r.rt->CurrentMenuSet(), MenuSet::Stopping);
    r.Pump();
    EXPECT_EQ(r.rt->CurrentMenuSet(), MenuSet::Receive);

    // A stand-alone burst holds the menus: the output opening does not switch them,
    // and the next input opening turns switching back on (after its own switch, which
    // is still held: the menus never left the receive set).
    r.rt->host()->SetMenuSwitchingEnabled(false);
    // Forgets the switches of the first over, so an empty list below means that none happened
    // during the hold.
    r.host.menu_sets.clear();
    r.StartOver(kLongText);
    EXPECT_EQ(r.rt->CurrentMenuSet(), MenuSet::Receive);
    EXPECT_TRUE(r.host.menu_sets.empty());
    r.rt->Command(kCmdTxKill);
    r.Pump();
    EXPECT_TRUE(r.rt->MenuSwitchingEnabled());
    EXPECT_TRUE(r.host.menu_sets.empty());
    r.StartOver(kLongText);
    EXPECT_EQ(r.host.menu_sets, std::vector<MenuSet>{MenuSet::Transmit}) << "the next over switches again";
}

// The output device refuses every buffer after the first few.
class FailingOutput : public SoundDevice {
  public:
    // The allowance belongs to the device and is shared by its output streams through a pointer,
    // so reopening the output doesn't renew it. The device must outlive those streams.
    explicit FailingOutput(int good_buffers) : good_(good_buffers) {}
    bool HasInput() const override { return true; }
    bool HasOutput() const override { return true; }
    std::unique_ptr<SoundStream> Open(SoundDirection dir, int rate, SoundEventQueue* events, int* error) override {
        auto inner = mem.Open(dir, rate, events, error);
        // A failed open and the input pass through unwrapped; only output streams are made to
        // fail.
        if (!inner || dir == SoundDirection::Input) return inner;
        return std::make_unique<Stream>(std::move(inner), &good_);
    }
    MemorySoundDevice mem;

  private:
    struct Stream : SoundStream {
        Stream(std::unique_ptr<SoundStream> s, int* good) : inner(std::move(s)), good(good) {}
        int Queue(int index, int16_t* data, int bytes) override {
            // The refused buffer never reaches the inner stream. The 11 is the code the error box
            // is later expected to show.
            if (*good <= 0) return 11;
            --*good;
            return inner->Queue(index, data, bytes);
        }
        int Start() override { return inner->Start(); }
        int Stop() override { return inner->Stop(); }
        int Reset() override { return inner->Reset(); }
        int Close() override { return inner->Close(); }
        std::unique_ptr<SoundStream> inner;
        int* good;
    };
    int good_;
};

// Shows nothing at once: the box is queued, and checks that the engine had
// recorded the failure before handing it over.
class QueueingHost : public LoggingHost {
  public:
    // Takes the address of a pointer because the host has to exist before the runtime. The test
    // fills that pointer in right after building the runtime, and no error box may come earlier,
    // since ErrorBox follows it.
    QueueingHost(EventLog* log, StationRuntime** rt) : LoggingHost(log), rt_(rt) {}
    void ErrorBox(const std::string& caption, const std::string& text) override {
        failed_before_box.push_back((*rt_)->snd()->OutputFailed);
        LoggingHost::ErrorBox(caption, text);
    }
    std::vector<int> failed_before_box;

  private:
    StationRuntime** rt_;
};

// With an allowance of 3, the count goes 3, 2, 1, 0 and the fourth output buffer is refused. The
// over must then end without a command, with one box and the input open again. The parts are built
// by hand because the rig has a fixed host type; the runtime is declared last so that it goes
// first.
TEST(RuntimeOutput, FailingOutputShowsOneErrorAndEndsTheOver) {
    FailingOutput dev(3);
    EventLog log;
    LoggingSettings settings(&log);
    StationRuntime* rt_ptr = nullptr;
    QueueingHost host(&log, &rt_ptr);
    MemoryWindows windows(nullptr);
    StationPlatform p;
    p.sound = &dev;
    p.settings = &settings;
    p.host = &host;
    p.windows = &windows;
    p.modems = &HeadlessModems();
    StationRuntime rt(p);
    rt_ptr = &rt;
    rt.Start();
    while (rt.PumpEvents() > 0) {}
    Channel* ch = rt.station()->ActiveChannel();
    ChannelQueueTx(ch, kLongText + kLongText);
    rt.Command(kCmdSend);
    // Bounded, so an over that never ends fails the next check and doesn't hang the test.
    for (int i = 0; i < 200 && ChannelIsTransmitting(ch); ++i) rt.PumpEvents();
    EXPECT_FALSE(ChannelIsTransmitting(ch));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Marrowtone - Error");
    EXPECT_EQ(host.boxes[0].text, "Sound output - waveOutWrite\r\nError code: 11");
    EXPECT_EQ(host.failed_before_box, std::vector<int>{1});
    EXPECT_TRUE(dev.mem.IsOpen(SoundDirection::Input));
    EXPECT_FALSE(dev.mem.IsOpen(SoundDirection::Output));
}

// Two stations in one process: each builds its modems from its own set and keeps
// its own state, so overs interleaved buffer by buffer sound as they do alone.
TEST(RuntimeTwoStations, InterleavedOversDoNotDisturbEachOther) {
    // Plays one over on a station of its own and returns the samples as the reference. The RxMark
    // ends the over from within the text, so Pump can run until nothing moves.
    auto solo = [](int mode) {
        RuntimeRig r;
        r.rt->Start();
        r.Pump();
        r.rt->Command(kModeCommandBase + mode);
        ChannelQueueTx(r.Active(), kLongText + RxMark);
        r.rt->Command(kCmdSend);
        r.Pump();
        return r.sound.Output();
    };
    // The two modes differ, so any modem state shared between the stations would show up as
    // changed samples.
    const std::vector<int16_t> psk = solo(ModePsk), rtty = solo(ModeRtty);

    RuntimeRig a, b;
    for (RuntimeRig* r : {&a, &b}) {
        r->rt->Start();
        r->Pump();
    }
    a.rt->Command(kModeCommandBase + ModePsk);
    b.rt->Command(kModeCommandBase + ModeRtty);
    ChannelQueueTx(a.Active(), kLongText + RxMark);
    ChannelQueueTx(b.Active(), kLongText + RxMark);
    a.rt->Command(kCmdSend);
    b.rt->Command(kCmdSend);
    for (int i = 0; i < 20000; ++i) {
        // Both stations are pumped in each round, and the loop ends only when neither has moved,
        // so the one that finishes first doesn't cut the other short.
        int moved = a.rt->PumpEvents() + b.rt->PumpEvents();
        if (moved == 0) break;
    }
    EXPECT_EQ(a.sound.Output(), psk);
    EXPECT_EQ(b.sound.Output(), rtty);
    // Shows that both overs reached their end and the loop didn't merely run out of rounds.
    EXPECT_FALSE(ChannelIsTransmitting(a.Active()));
    EXPECT_FALSE(ChannelIsTransmitting(b.Active()));
}

}  // namespace
}  // namespace mt::test
