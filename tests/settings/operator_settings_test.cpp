// The operator's settings file at start and close: a file the station cannot
// use is kept under another name (never saved over), and the operator is told
// once where it went; bad lines are counted and told once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/backends/ini_settings.h"
#include "ui/station_settings.h"

namespace fs = std::filesystem;

namespace mt::test {
namespace {

class OperatorSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mt_opset_XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ + "/marrowtone.ini";
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names beside the settings file that start with "marrowtone.ini.unreadable-".
    std::vector<std::string> Kept() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("marrowtone.ini.unreadable-", 0) == 0) out.push_back(e.path());
        return out;
    }
    std::string dir_, path_;
};

std::string Garbage(size_t bytes) {
    std::mt19937 rng(7);
    std::string out(bytes, 0);
    for (char& c : out) c = char(rng());
    return out;
}

TEST_F(OperatorSettings, AnUnusableFileIsKeptAsideAndTheOperatorToldWhere) {
    const std::string big(17 << 20, 'x');
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        const char* reason;
    } cases[] = {
        {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary) << Garbage(1 << 20); },
         "mostly not settings lines"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"link loop", [](const std::string& p) { fs::create_symlink(p, p); }, "loop of symbolic links"},
        {"too large", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << big; }, "larger than 16 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.plant(path_);
        const fs::file_status before = fs::symlink_status(path_);
        IniSettingsStore settings(path_);
        const std::vector<std::string> notes = ui::LoadOperatorSettings(settings);
        ASSERT_EQ(notes.size(), 1u);
        const std::vector<std::string> kept = Kept();
        ASSERT_EQ(kept.size(), 1u);
        // The note names the file, why, and where it went, in words.
        EXPECT_NE(notes[0].find(path_ + " could not be read"), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find(c.reason), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find("kept as " + kept[0]), std::string::npos) << notes[0];
        // The same thing under its new name: a link stays a link, a FIFO a FIFO.
        EXPECT_EQ(fs::symlink_status(kept[0]).type(), before.type());
        // YYYYmmdd-HHMMSS
        const std::string stamp = kept[0].substr(kept[0].find("unreadable-") + 11);
        EXPECT_EQ(stamp.size(), 15u) << stamp;
        // At close a new file is written, and the kept one is untouched.
        settings.SetString("Station", "Call", "M0ABC");
        ui::SaveOperatorSettings(settings);
        IniSettingsStore again(path_);
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(again.GetString("Station", "Call"), "M0ABC");
        EXPECT_EQ(fs::symlink_status(kept[0]).type(), before.type());
    }
}

TEST_F(OperatorSettings, AFileThatCannotBeMovedAsideIsNeverSavedOver) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const std::string garbage = Garbage(4096);
    std::ofstream(path_, std::ios::binary) << garbage;
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);  // no renames in the folder
    IniSettingsStore settings(path_);
    const std::vector<std::string> notes = ui::LoadOperatorSettings(settings);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("will not save over it"), std::string::npos) << notes[0];
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(Read(path_), garbage);
}

TEST_F(OperatorSettings, BadLinesAreCountedAndToldOnce) {
    std::string text = "[Station]\n";
    for (int i = 0; i < 50; ++i) text += "Value" + std::to_string(i) + "=dword:" + std::to_string(i) + "\n";
    text += "broken line\nAlso=nothing\n[bad\n";
    std::ofstream(path_, std::ios::binary) << text;
    IniSettingsStore settings(path_);
    const std::vector<std::string> notes = ui::LoadOperatorSettings(settings);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("3 lines of the settings file " + path_, 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find(path_ + ":52:"), std::string::npos) << notes[0];  // the first bad line
    EXPECT_TRUE(Kept().empty());                                              // mostly good: read, not moved
    EXPECT_EQ(settings.GetDword("Station", "Value49"), 49u);

    // Garbage of many lines: counted, a few described, never one note per line.
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "junk " + std::to_string(i) + "\n";
    IniSettingsStore junk(path_);
    junk.LoadFromText(lines);
    EXPECT_EQ(junk.BadLines(), 100000);
    EXPECT_LE(junk.Problems().size(), 20u);
    EXPECT_TRUE(junk.Unusable());
}

}  // namespace
}  // namespace mt::test
