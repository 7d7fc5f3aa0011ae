// A headless station with its operating aids on real files in a fresh temporary
// folder: settings in memory, a clock standing at 2026-03-05 14:07:09 UTC, a
// recording host and logger launcher, and commands handled at once.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "aids/aids.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/posix_aids_files.h"
#include "platform/memory/recording_host.h"

namespace mt::test {

// Real files; the environment and the home folder as the test sets them.
class TestFiles : public PosixAidsFiles {
  public:
    std::string GetEnv(const std::string& name) override {
        auto it = env.find(name);
        return it == env.end() ? "" : it->second;
    }
    std::string HomeDir() override { return home; }
    std::map<std::string, std::string> env;
    std::string home;
};

inline std::string MakeTempDir() {
    std::string tmpl = ::testing::TempDir() + "aids-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return tmpl;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class AidsTest : public ::testing::Test {
  protected:
    AidsTest() : hs(Options(&host)) {
        dir = MakeTempDir();
        data = dir + "/data";
        files.home = dir + "/home";
        settings.SetString("Marrowtone", "DataFolder", data);
        clock.Set({2026, 3, 5, 14, 7, 9}, {2026, 3, 5, 15, 7, 9});
        InitAids();
    }
    ~AidsTest() override {
        hs.station()->aids = nullptr;
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }

    static HeadlessOptions Options(Host* host) {
        HeadlessOptions o;
        o.host = host;
        return o;
    }

    // (Re)loads the aids from the settings, as a start of the station does.
    void InitAids() {
        AidsInit(&aids, hs.station(), &settings, &files, &clock, &launcher);
        aids.SendCommand = [this](int c) {
            commands.push_back(c);
            if (start_on_command && (c == kCmdSend || c == kCmdStartInternal)) StationStartTx(hs.station(), false);
        };
    }

    Channel* ch() { return hs.Active(); }
    std::u16string TxPane() { return ch()->TxWindow->Text(); }
    // Everything queued for transmission: the pane and what waits behind it.
    std::u16string Queued() { return TxPane() + ch()->TxBacklog; }

    RecordingHost host;
    HeadlessStation hs;
    std::string dir, data;
    TestFiles files;
    MemorySettingsStore settings;
    FixedWallClock clock;
    RecordingLauncher launcher;
    Aids aids;
    // The commands the aids sent to the main window, in order.
    std::vector<int> commands;
    // Whether Send and the internal start command start a transmission (off: only recorded).
    bool start_on_command = false;

    // Runs the engine until the active channel's transmission has ended.
    void RunTransmission() {
        for (int i = 0; i < 100000 && ChannelIsTransmitting(ch()); ++i)
            if (SndPumpEvents(hs.snd()) == 0) break;
        SndPumpEvents(hs.snd());
    }
};

}  // namespace mt::test
