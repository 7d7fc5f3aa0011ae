// Stand-alone ATS3 bursts: when they are refused, the audio engine's burst mode,
// and the ats3 command of marrowtone-cli read back by an ordinary Bell 202
// receiver used as a black box (minimodem at 1200 baud: mark 1200 Hz, space
// 2200 Hz, each byte a start bit, eight data bits least significant first, a stop
// bit; it prints the bytes it reads on standard output).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "apps/cli/cmd_ats3.h"
#include "dsp/fixed.h"
#include "modems/cw/peer_tools.h"
#include "trx/ats3_rig.h"

namespace mt::test {
namespace {

// Sends ATS3 bursts through the audio engine on a fake sound device and checks what becomes of the
// input, the output and the menus, then runs the command-line version into a WAV file. The fixture
// starts each engine test as a station in receive: input open, channel receiving, menu record
// emptied, so that whatever is recorded later comes from the burst. A burst only queues its sound;
// Play() has to run before the output closes and the input comes back.
struct BurstFixture {
    SndFixture s;
    TrxCtrl trx;
    BurstFixture() {
        sine_table_build();
        TrxCtrlInit(&trx, nullptr, &s.host, nullptr);
        s.snd.VolumeTX = 65536;
        s.ch.State = TxState::Receiving;
        EXPECT_EQ(SndOpenInput(&s.snd), 1);
        s.Pump();
        s.host.menus.clear();
    }
    // Plays every queued output buffer, as the sound card would.
    void Play() {
        // Pumping before each completion lets the engine act on the buffer just finished, and the
        // pump after the loop does so for the last one. The limit of 100 ends the loop even if the
        // engine kept queuing sound.
        for (int guard = 0; guard < 100; ++guard) {
            s.Pump();
            if (!s.dev.CompleteNext(SoundDirection::Output)) break;
        }
        s.Pump();
    }
};

TEST(Ats3Burst, RefusedForOtherTypesAndWhileTheOutputIsOpen) {
    for (int type : {TrxVox, TrxPttTone, TrxPttCom}) {
        BurstFixture f;
        f.trx.Type = type;
        EXPECT_EQ(Ats3SendBurst(&f.trx, &f.s.snd, Ats3CmdTest, kAts3TestData, 4), 0) << type;
        EXPECT_TRUE(f.s.dev.IsOpen(SoundDirection::Input)) << "the input keeps running";
        EXPECT_FALSE(f.s.snd.OutputDevice);
    }
    BurstFixture f;
    f.trx.Type = TrxAts3Bell202;
    // This burst is never played, so its output is still open when the second call comes.
    ASSERT_EQ(Ats3SendBurst(&f.trx, &f.s.snd, Ats3CmdTest, kAts3TestData, 4), 1);
    EXPECT_EQ(Ats3SendBurst(&f.trx, &f.s.snd, Ats3CmdTest, kAts3TestData, 4), 0) << "one burst at a time";
}

TEST(Ats3Burst, PlaysWithTheInputClosedAndTouchesNoChannelOrMenu) {
    for (int type : {TrxAts3Bell202, TrxAts3Manchester}) {
        BurstFixture f;
        f.trx.Type = type;
        f.trx.TxDelay = 10;
        f.trx.TxTail = 20;
        // Set by hand, since the initial 0 would not show whether a burst had cleared the width.
        f.trx.FrameBits = 6;
        ASSERT_EQ(Ats3SendBurst(&f.trx, &f.s.snd, Ats3CmdSetFrequency, kAts3TestData, 4), 1);
        EXPECT_FALSE(f.s.dev.IsOpen(SoundDirection::Input));
        EXPECT_TRUE(f.s.dev.IsOpen(SoundDirection::Output));
        f.Play();
        EXPECT_FALSE(f.s.dev.IsOpen(SoundDirection::Output)) << type;
        EXPECT_TRUE(f.s.dev.IsOpen(SoundDirection::Input)) << "reopened once played";
        EXPECT_EQ(f.s.ch.State, TxState::Receiving);
        EXPECT_EQ(f.s.ch.StopRequested, 0);
        EXPECT_EQ(f.trx.FrameBits, 6) << "a burst is no mode command";
        EXPECT_TRUE(f.s.host.menus.empty()) << "the menus stayed in their receive set";
        // Delay, preamble, seven 10-bit bytes (466 2/3 samples with BELL202, 280
        // with MANCHESTER), postamble, tail.
        const size_t n = f.s.dev.Played().size() - (80 + 400 + 400 + 160);
        EXPECT_TRUE(type == TrxAts3Bell202 ? (n == 466 || n == 467) : n == 280) << type << ": " << n;
        for (size_t i = 0; i < 80; ++i) ASSERT_EQ(f.s.dev.Played()[i], 0);
        // The next transmission switches the menus again.
        EXPECT_EQ(f.s.snd.MenuSwitchSuspended, 0);
    }
}

TEST(Ats3Burst, OutputThatCannotOpenLeavesTheInputRunning) {
    BurstFixture f;
    f.trx.Type = TrxAts3Bell202;
    f.s.dev.FailOpen(SoundDirection::Output, 7);
    EXPECT_EQ(Ats3SendBurst(&f.trx, &f.s.snd, Ats3CmdTest, kAts3TestData, 4), 0);
    EXPECT_TRUE(f.s.dev.IsOpen(SoundDirection::Input));
    ASSERT_EQ(f.s.host.boxes.size(), 1u);
    EXPECT_EQ(f.s.host.boxes[0].text, "Cannot open sound output\r\nError code: 7");
    // The flag must be down after a failed start too, or the next transmission would not switch
    // the menus.
    EXPECT_EQ(f.s.snd.MenuSwitchSuspended, 0);
}

// Appends byte by byte because the packets contain 0x00, where a string built from a plain literal
// would end.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(char(v));
    return s;
}

TEST(Ats3Cli, BurstsReadByABell202Peer) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    struct Case {
        bool test;
        const char* khz;
        std::string bytes;
    } cases[] = {
        {true, "", Bytes({0xFE, 1, 0x16, 0x0C, 0x0E, 0x04, 0xFD})},
        {false, "14070.15", Bytes({0xFE, 2, 0x00, 0x01, 0x07, 0x14, 0xFD})},
        {false, "7", Bytes({0xFE, 2, 0x00, 0x70, 0x00, 0x00, 0xFD})},
    };
    for (const Case& c : cases) {
        cli::Ats3Options o;
        o.test = c.test;
        // The frequency is text in kHz: "7" is 7000 Hz, 00007000 in eight digits, packed two to a
        // byte with the lowest pair first as 00 70 00 00.
        o.set_frequency = c.khz;
        o.preamble_ms = 200;  // the peer needs a lead-in to find the carrier
        o.out = dir.File("burst.wav");
        ASSERT_EQ(cli::RunAts3(o), 0);
        int rate = 0;
        auto s = ReadWav(o.out, &rate);
        EXPECT_EQ(rate, 8000);
        // The packet's 466 2/3 samples come out as 466 or 467 whole ones; 466.5 with a tolerance
        // of 0.5 admits just these two.
        EXPECT_NEAR(double(s.size()), 1600 + 466.5 + 400, 0.5) << "preamble, packet, postamble";
        int status = 0;
        // With -q and standard error discarded, the captured text holds the decoded bytes alone
        // and can be compared exactly.
        const std::string got = RunCapture("minimodem --rx -q -R 8000 1200 -f '" + o.out + "' 2>/dev/null", &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(got, c.bytes) << c.khz;
    }
}

// Nine digits do not fit the packet's eight: 123456 kHz is 123456000 Hz. NaN has its own case
// because it compares false with both ends of a range, so a test for "too low or too high" would
// let it through.
TEST(Ats3Cli, RefusesBadOptionsAndWritesNothing) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    struct Case {
        const char* why;
        void (*set)(cli::Ats3Options&);
        // 2 stands for options that are refused, 1 for good options whose file cannot be created.
        int code;
    } cases[] = {
        {"neither command", [](cli::Ats3Options&) {}, 2},
        {"both commands", [](cli::Ats3Options& o) { o.test = true, o.set_frequency = "7000"; }, 2},
        {"nine digits", [](cli::Ats3Options& o) { o.set_frequency = "123456"; }, 2},
        {"four decimals", [](cli::Ats3Options& o) { o.set_frequency = "14070.1234"; }, 2},
        {"not a number", [](cli::Ats3Options& o) { o.set_frequency = "14O70"; }, 2},
        {"offset", [](cli::Ats3Options& o) { o.test = true, o.offset_hz = 199.99; }, 2},
        {"offset nan", [](cli::Ats3Options& o) { o.test = true, o.offset_hz = std::nan(""); }, 2},
        {"code", [](cli::Ats3Options& o) { o.test = true, o.code = "fsk"; }, 2},
        {"preamble", [](cli::Ats3Options& o) { o.test = true, o.preamble_ms = 501; }, 2},
        {"folder missing", [](cli::Ats3Options& o) { o.test = true, o.out = "/nonexistent-dir/x.wav"; }, 1},
    };
    for (const Case& c : cases) {
        cli::Ats3Options o;
        o.out = dir.File("refused.wav");
        // Runs after the default path is set, so that the missing-folder case can replace it.
        c.set(o);
        EXPECT_EQ(cli::RunAts3(o), c.code) << c.why;
        struct stat st {};
        // All cases share this name, so a file left by one would also fail those after it.
        EXPECT_NE(stat(dir.File("refused.wav").c_str(), &st), 0) << c.why;
    }
}

}  // namespace
}  // namespace mt::test
