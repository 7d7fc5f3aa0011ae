// The INI settings file: round trip, bad lines, atomic save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/backends/ini_settings.h"

namespace fs = std::filesystem;

namespace mt::test {
namespace {

// Saves and loads real INI files in a temporary folder and checks both the values and what is left
// on disk. Values are mostly read back through a second store, so they must have come from the
// file and not from the memory of the first. Load tolerates single bad lines, which it skips and
// lists in Problems, and returns false when the path cannot be used as a file at all. The path
// lies in a subfolder that SetUp does not create: Save has to make it, and tests that write the
// file by hand make it first.
class IniSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mt_ini_XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ + "/sub/marrowtone.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Gives the raw bytes, past the store's parser, so two states of the file can be compared
    // exactly. A file that cannot be opened reads as an empty string.
    std::string Read() {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_, path_;
};

TEST_F(IniSettings, RoundTripKeepsEveryValueAndType) {
    // Each text holds something a line-based format could lose: nothing at all, line ends, the
    // syntax characters, outer spaces, bytes outside printable ASCII or a tab. The fourth contains
    // a backslash followed by the letter n, which must not come back as a line feed.
    const std::string texts[] = {"",
                                 "CQ CQ de $mycall\r\n$mycall k\r\n",
                                 "a=b [c] ; d # e",
                                 "back\\slash\\n",
                                 "  spaces kept  ",
                                 "\xC3\xA9t\xC3\xA9 \x01\x7f",
                                 "tab\there"};
    {
        IniSettingsStore s(path_);
        ASSERT_TRUE(s.Load());
        s.SetDword("SndModem", "VolumeTX", 32768);
        s.SetDword("SndModem", "Max", 0xFFFFFFFFu);
        // Group and value names need the same protection as texts: a bare ] or = here would end
        // the name too early when the line is parsed.
        s.SetDword("Odd group=[x]", "odd name = ;#", 7);
        for (size_t i = 0; i < std::size(texts); ++i) s.SetString("Macros\\3", "Text" + std::to_string(i), texts[i]);
        ASSERT_TRUE(s.Save()) << (s.Problems().empty() ? "" : s.Problems()[0]);
    }
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits. Only the owner may read the file or enter the folder that
    // Save created.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir_ + "/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    IniSettingsStore s(path_);
    ASSERT_TRUE(s.Load());
    EXPECT_TRUE(s.Problems().empty());
    EXPECT_EQ(s.GetDword("SndModem", "VolumeTX"), 32768u);
    EXPECT_EQ(s.GetDword("SndModem", "Max"), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetDword("Odd group=[x]", "odd name = ;#"), 7u);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(s.GetString("Macros\\3", "Text" + std::to_string(i)), texts[i]) << i;
    // A value of the other type, or one never written, reads as missing.
    EXPECT_EQ(s.GetString("SndModem", "VolumeTX"), std::nullopt);
    // Text1 was stored as a string, so the number getter reports it missing and does not try to
    // convert it.
    EXPECT_EQ(s.GetDword("Macros\\3", "Text1"), std::nullopt);
    EXPECT_EQ(s.GetDword("SndModem", "Nothing"), std::nullopt);
    EXPECT_FALSE(s.HasGroup("TrxCtrl"));
}

TEST_F(IniSettings, DeleteGroupTakesItsSubgroupsOnly) {
    MemorySettingsStore s;
    // Both slashes separate a subgroup from its parent. MacrosOld merely begins with the same
    // letters; deleting by bare prefix would take it too.
    for (const char* g : {"Macros", "Macros\\1", "Macros/2", "MacrosOld", "StnInfo"}) s.SetDword(g, "v", 1);
    s.DeleteGroup("Macros");
    EXPECT_FALSE(s.HasGroup("Macros"));
    EXPECT_FALSE(s.HasGroup("Macros\\1"));
    EXPECT_FALSE(s.HasGroup("Macros/2"));
    EXPECT_TRUE(s.HasGroup("MacrosOld"));
    EXPECT_TRUE(s.HasGroup("StnInfo"));
}

TEST_F(IniSettings, BadLinesAreSkippedAndNamed) {
    fs::create_directories(dir_ + "/sub");
    std::ofstream(path_) << "; comment\n"
                            "stray=dword:1\n"
                            "[SndModem]\n"
                            "VolumeTX=dword:40000\n"
                            "PrefetchBufs=dword:-3\n"
                            "HistorySeconds=dword:99999999999\n"
                            "HistoryEnabled=7\n"
                            "no equals sign\n"
                            "Name=string:bad\\q\n"
                            "Hex=dword:0x10\r\n"
                            "Padded=dword:0500\n"
                            "Eight=dword:08\n"
                            "Signed=dword:0x-5\n";
    IniSettingsStore s(path_);
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetDword("SndModem", "VolumeTX"), 40000u);
    // This line ends in CR LF while the others end in LF, so the stray CR must not spoil the
    // number.
    EXPECT_EQ(s.GetDword("SndModem", "Hex"), 16u);
    EXPECT_EQ(s.GetDword("SndModem", "Padded"), 500u);  // decimal, not octal
    EXPECT_EQ(s.GetDword("SndModem", "Eight"), 8u);
    // Both getters are tried, so a rejected line cannot slip through as a value of the other type.
    // HistorySeconds is above the 32-bit limit of 4294967295, and Signed hides its minus behind
    // the 0x prefix, where a check of the first character alone would miss it.
    for (const char* bad : {"PrefetchBufs", "HistorySeconds", "HistoryEnabled", "Name", "Signed"}) {
        EXPECT_EQ(s.GetDword("SndModem", bad), std::nullopt) << bad;
        EXPECT_EQ(s.GetString("SndModem", bad), std::nullopt) << bad;
    }
    // Five named values, the entry before any group and the line without an equals sign make
    // seven; the comment line is not counted.
    ASSERT_EQ(s.Problems().size(), 7u);
    // rfind with position 0 matches only at the start of the text. The stray entry is the second
    // line of the file, so the comment above it counts towards the numbering.
    EXPECT_EQ(s.Problems()[0].rfind(path_ + ":2:", 0), 0u) << s.Problems()[0];
}

TEST_F(IniSettings, MissingFileIsAnEmptyStore) {
    IniSettingsStore s(path_);
    EXPECT_TRUE(s.Load());
    EXPECT_TRUE(s.Problems().empty());
    EXPECT_FALSE(s.HasGroup("SndModem"));
}

TEST_F(IniSettings, InterruptedSaveLeavesTheOldFileIntact) {
    {
        IniSettingsStore s(path_);
        s.SetDword("TrxCtrl", "Type", 2);
        s.SetString("StnInfo", "Call", "N0CALL");
        ASSERT_TRUE(s.Save());
    }
    const std::string before = Read();
    {
        IniSettingsStore s(path_);
        ASSERT_TRUE(s.Load());
        s.SetDword("TrxCtrl", "Type", 4);
        s.DeleteGroup("StnInfo");
        // Makes the next Save stop short of the rename, the step that would put the new contents
        // in place of the old in one go.
        s.FailBeforeRenameForTest(true);
        EXPECT_FALSE(s.Save());
    }
    // The bytes are compared first; the reload below then shows that neither the changed number
    // nor the deleted group reached the file.
    EXPECT_EQ(Read(), before);
    IniSettingsStore s(path_);
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetDword("TrxCtrl", "Type"), 2u);
    EXPECT_EQ(s.GetString("StnInfo", "Call"), "N0CALL");
}

TEST_F(IniSettings, SaveIntoAnImpossibleFolderFailsWithAReason) {
    // A regular file stands where a folder is needed. Unlike missing permissions, this stops a
    // process running as root too.
    std::ofstream(dir_ + "/file") << "x";
    IniSettingsStore s(dir_ + "/file/marrowtone.ini");
    s.SetDword("A", "b", 1);
    EXPECT_FALSE(s.Save());
    ASSERT_FALSE(s.Problems().empty());
    EXPECT_NE(s.Problems()[0].find(dir_ + "/file/marrowtone.ini"), std::string::npos);
}

TEST_F(IniSettings, DefaultPathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether the variable was set, since unset and empty must be restored
    // differently.
    std::string saved = old ? old : "";
    const char* old_home = std::getenv("HOME");
    std::string saved_home = old_home ? old_home : "";
    setenv("XDG_CONFIG_HOME", "/cfg/here", 1);
    // EXPECT rather than ASSERT: a failure must not skip the restoring of the environment at the
    // end.
    EXPECT_EQ(IniSettingsStore::DefaultPath(), "/cfg/here/marrowtone/marrowtone.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    setenv("HOME", "/home/op", 1);
    EXPECT_EQ(IniSettingsStore::DefaultPath(), "/home/op/.config/marrowtone/marrowtone.ini");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (old_home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace mt::test

namespace mt::test {
namespace {

TEST_F(IniSettings, ByteOrderMarkAndStrictHexEscapes) {
    fs::create_directories(dir_ + "/sub");
    // The first three bytes are the UTF-8 byte order mark. If it stayed on the line, [First] would
    // not be seen as a group header and the entries after it would be strays. The bad escapes each
    // have two characters after \x, but with a sign or a blank that the C number parsers would
    // accept.
    std::ofstream(path_, std::ios::binary) << "\xEF\xBB\xBF[First]\n"
                                              "Good=string:\\x41\\x7e\n"
                                              "Minus=string:\\x-1\n"
                                              "Blank=string:\\x 9\n"
                                              "Plus=string:\\x+F\n";
    IniSettingsStore s(path_);
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetString("First", "Good"), "A~");
    for (const char* bad : {"Minus", "Blank", "Plus"}) EXPECT_EQ(s.GetString("First", bad), std::nullopt) << bad;
    EXPECT_EQ(s.Problems().size(), 3u);
}

TEST_F(IniSettings, AFifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
    fs::create_directories(dir_ + "/sub");
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open in Load
    // would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    IniSettingsStore s(path_);
    EXPECT_FALSE(s.Load());  // returns at once: nobody writes the FIFO
    ASSERT_EQ(s.Problems().size(), 1u);
    EXPECT_NE(s.Problems()[0].find(path_), std::string::npos);
}

TEST_F(IniSettings, SaveWritesThroughASymlinkAndClearsStaleTemporaries) {
    const std::string real = dir_ + "/dotfiles/marrowtone.ini";
    fs::create_directories(dir_ + "/dotfiles");
    fs::create_directories(dir_ + "/sub");
    std::ofstream(real) << "[A]\nb=dword:1\n";
    // The relative target is resolved from the link's own folder, sub, not from the working
    // directory.
    fs::create_symlink("../dotfiles/marrowtone.ini", path_);
    // Left by a save that was killed before its rename, long ago, and one just now.
    const std::string stale = real + ".tmp.AbC123", fresh = real + ".tmp.XyZ789";
    std::ofstream(stale) << "half";
    std::ofstream(fresh) << "half";
    // Only the age tells the two leftovers apart; their names have the same form.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));

    IniSettingsStore s(path_);
    ASSERT_TRUE(s.Load());
    s.SetDword("A", "b", 2);
    ASSERT_TRUE(s.Save()) << s.Problems()[0];
    // A rename onto path_ itself would have replaced the link by a regular file and left the
    // target with the old value.
    EXPECT_TRUE(fs::is_symlink(path_));
    IniSettingsStore again(real);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetDword("A", "b"), 2u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));  // may belong to a save running right now
    // The settings file and the fresh leftover remain, so this save's own temporary is gone as
    // well.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/dotfiles"), {}), 2);
}

}  // namespace
}  // namespace mt::test
