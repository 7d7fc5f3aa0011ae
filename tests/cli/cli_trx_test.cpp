// encode for an ATS3 transceiver: the file holds the control stream the
// transmission sends instead of the modulated audio. It is read back by the test's
// own Bell 202 reader (the whole stream) and by an ordinary Bell 202 receiver used
// as a black box (minimodem at 1200 baud prints the bytes it reads; after the mode
// command it reads the shorter symbol frames as junk bytes, so only its first
// bytes are compared).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/cli/station_setup.h"
#include "cli/cli_runner.h"
#include "common/modes.h"
#include "headless/headless_station.h"
#include "trx/ats3_rig.h"

namespace mt::test {
namespace {

std::vector<int16_t> ReadMonoWav(const std::string& path, int* rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<int16_t> s(f ? size_t(info.frames) : 0);
    if (f) {
        sf_read_short(f, s.data(), info.frames);
        sf_close(f);
    }
    *rate = info.samplerate;
    return s;
}

// Standard output of a command line built from our own constants and temporary paths.
std::string Capture(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *status = pclose(p);
    return out;
}

TEST(CliTrx, EncodeWritesTheControlStreamOfTheTransmission) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int command;
        std::vector<uint8_t> data;
    } cases[] = {
        // 1500 Hz less the default 577 Hz offset: 923 Hz as BCD.
        {{"--mode", "BPSK31"}, Ats3CmdCarrierMode, {0x23, 0x09}},
        {{"--mode", "BPSK31", "--ats3-offset", "600"}, Ats3CmdCarrierMode, {0x00, 0x09}},
        // The lower RTTY tone, 1415 Hz, less the offset: 838 Hz; 170 Hz spacing is code 9.
        {{"--mode", "RTTY"}, Ats3CmdToneMode, {0x38, 0x08, 9}},
    };
    for (const Case& c : cases) {
        const std::string wav = dir.File("trx.wav");
        std::vector<std::string> args = {"encode",          "--text", "CQ DE DL1ABC", "--trx", "ats3-bell202",
                                         "--ats3-preamble", "200",    "--out",        wav};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliResult e = RunCli(args);
        ASSERT_EQ(e.exit_code, 0) << e.err;
        int rate = 0;
        const std::vector<int16_t> s = ReadMonoWav(wav, &rate);
        EXPECT_EQ(rate, 8000);
        const std::vector<Ats3Event> ev = Bell202Reader(s).ReadStream();
        ASSERT_GE(ev.size(), 3u) << c.args[1];
        ASSERT_EQ(ev[0].kind, Ats3Event::Packet);
        EXPECT_EQ(ev[0].command, c.command);
        EXPECT_EQ(ev[0].data, c.data);
        EXPECT_EQ(ev.back().kind, Ats3Event::Frame);
        EXPECT_EQ(ev.back().value, 0) << "ends with end-of-data";
        EXPECT_EQ(ev.back().bits, c.command == Ats3CmdCarrierMode ? 3 : 6);

        int status = -1;
        const std::string got = Capture("minimodem --rx -q -R 8000 1200 -f '" + wav + "' 2>/dev/null", &status);
        EXPECT_EQ(status, 0);
        std::string packet = {char(kAts3PacketStart), char(c.command)};
        for (uint8_t b : c.data) packet.push_back(char(b));
        packet.push_back(char(kAts3PacketEnd));
        EXPECT_EQ(got.substr(0, packet.size()), packet) << c.args[1];
    }
}

TEST(CliTrx, SettingsTheTransceiverSetupRefusesNameTheirOption) {
    TempDir dir;
    const std::string out = dir.File("out.wav");
    struct Case {
        std::vector<std::string> args;
        const char* names;
    } cases[] = {
        {{"--trx", "ats3-bell202", "--ats3-offset", "199.99"}, "--ats3-offset 199.99"},
        {{"--trx", "ats3-manchester", "--ats3-offset", "2000.01"}, "200 to 2000 Hz"},
        {{"--trx", "ats3-bell202", "--ats3-offset", "6OO"}, "--ats3-offset 6OO"},
        {{"--trx", "ats3-bell202", "--ats3-preamble", "501"}, "--ats3-preamble 501"},
        {{"--trx", "ats3-bell202", "--ats3-postamble", "-1"}, "--ats3-postamble -1"},
        {{"--ats3-preamble", "100"}, "without --trx ats3"},
        {{"--trx", "ptt"}, "ptt"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"encode", "--mode", "BPSK31", "--text", "x", "--out", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliResult r = RunCli(args);
        EXPECT_EQ(r.exit_code, 2) << c.names << "\n" << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.names;
    }
}

// The command line never changes a setting during a transmission, but should the
// station refuse one, the setup reports it instead of going on as if it were made.
TEST(CliSetup, ARefusedCommandIsAnError) {
    HeadlessStation hs;
    ChannelQueueTx(hs.Active(), u"a long text that keeps the channel transmitting");
    hs.Command(kCmdSend);
    ASSERT_TRUE(ChannelIsTransmitting(hs.Active()));
    cli::ChannelSettings c;
    c.mode = {ModeRtty, 0};
    std::string error;
    EXPECT_FALSE(cli::SetUpActiveChannel(hs, c, &error));
    EXPECT_EQ(error, "the station refused mode RTTY HAM 45/170");
    EXPECT_FALSE(cli::SetUpTransceiver(hs, {TrxAts3Bell202, {}, {}, {}}, &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    hs.Command(kCmdTxKill);
}

}  // namespace
}  // namespace mt::test
