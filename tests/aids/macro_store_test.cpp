// The macro table: defaults, storage in the settings, the Macros menu and the
// Macro Editor's rules.
#include <gtest/gtest.h>

#include "aids/aids_commands.h"
#include "aids/aids_fixture.h"
#include "aids/macro_editor.h"
#include "aids/macro_menu.h"
#include "aids/macro_table.h"
#include "aids/utf.h"
#include "platform/backends/ini_settings.h"

namespace mt {
namespace {

using test::AidsTest;

std::vector<std::string> Texts(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& m : items) out.push_back(m.kind == MenuItem::Kind::Separator ? "-" : m.text);
    return out;
}

const MenuItem& EditMenu(const Menu& menu) {
    for (const MenuItem& m : menu.items)
        if (m.kind == MenuItem::Kind::Submenu) return m;
    static MenuItem none;
    ADD_FAILURE() << "no Edit submenu";
    return none;
}

TEST(MacroMenu, EmptyStoreGivesNineDefaultsAndTwelveEditItems) {
    MemorySettingsStore empty;
    MacroTable t;
    MacroLoad(&t, &empty);
    Menu menu;
    MacroBuildMenu(&t, ModePsk, MenuSet::Receive, &menu);
    EXPECT_EQ(Texts(menu.items),
              (std::vector<std::string>{"&1: CQ\tF1", "&2: Call 3\tF2", "&3: Call\tF3", "&4: BTU\tF4",
                                        "&5: Signoff\tF5", "&6: Brag\tF6", "&7: Time\tF7", "&8: Date\tF8",
                                        "&9: T/R\tF9", "-", "&Edit", "Send &file"}));
    EXPECT_EQ(menu.items[0].command, kCmdMacroRunFirst);
    EXPECT_EQ(menu.items[8].command, kCmdMacroRunFirst + 8);
    EXPECT_EQ(menu.items.back().command, kCmdMacroSendFile);
    const MenuItem& edit = EditMenu(menu);
    ASSERT_EQ(edit.items.size(), 13u);
    EXPECT_EQ(edit.items[9].text, "&10: No name\tCtrl+F10");
    EXPECT_EQ(edit.items[11].text, "&12: No name\tCtrl+F12");
    EXPECT_EQ(edit.items[11].command, kCmdMacroEditFirst + 11);
    EXPECT_EQ(edit.items[12].text, "&Load defaults");
    EXPECT_EQ(edit.items[12].command, kCmdMacroLoadDefaults);
    EXPECT_TRUE(edit.enabled && edit.items[0].enabled && edit.items[12].enabled);

    for (MenuSet set : {MenuSet::Transmit, MenuSet::Stopping}) {
        MacroBuildMenu(&t, ModePsk, set, &menu);
        const MenuItem& e = EditMenu(menu);
        EXPECT_FALSE(e.enabled);
        EXPECT_FALSE(e.items[0].enabled);
        EXPECT_FALSE(e.items[12].enabled);
        EXPECT_TRUE(menu.items[0].enabled);      // run items stay
        EXPECT_TRUE(menu.items.back().enabled);  // and Send file
    }
}

TEST(MacroMenu, ModeEntriesChangeLabelsOnlyInTheirMode) {
    MacroTable t;
    MacroLoadDefaults(&t);
    t.Macros[0].ByMode[ModePsk] = {u"PSK CQ", u"cq psk"};  // both: replaces CQ in PSK
    t.Macros[9].ByMode[ModePsk] = {u"PSK only", u"x"};     // no general entry
    t.Macros[10].ByMode[ModePsk].Text = u"text only";      // no name anywhere
    t.Macros[1].ByMode[ModePsk].Name = u"Named, no text";  // no run item in PSK

    struct Case {
        int mode, index;
        const char* label;
        bool runnable;
    } cases[] = {
        {ModePsk, 0, "PSK CQ", true},          {ModeRtty, 0, "CQ", true},       {ModePsk, 9, "PSK only", true},
        {ModeRtty, 9, "No name", false},       {ModePsk, 10, "No name", false}, {ModeRtty, 10, "No name", false},
        {ModePsk, 1, "Named, no text", false}, {ModeRtty, 1, "Call 3", true},
    };
    for (const Case& c : cases) {
        MacroLabel l = MacroMenuLabel(&t, c.index, c.mode);
        EXPECT_EQ(Utf8FromUtf16(l.label), c.label) << c.index << " in " << ModeName(c.mode);
        EXPECT_EQ(l.runnable, c.runnable) << c.index << " in " << ModeName(c.mode);
    }
    Menu menu;
    MacroBuildMenu(&t, ModePsk, MenuSet::Receive, &menu);
    EXPECT_NE(FindMenuCommand(menu.items, kCmdMacroRunFirst + 9), nullptr);
    EXPECT_EQ(FindMenuCommand(menu.items, kCmdMacroRunFirst + 10), nullptr);
    EXPECT_EQ(FindMenuCommand(menu.items, kCmdMacroEditFirst + 10)->text, "&11: No name\tCtrl+F11");

    MacroLoadDefaults(&t);  // loading the defaults removes every mode entry
    for (int i = 0; i < kMacroCount; ++i) EXPECT_FALSE(MacroHasModeEntry(&t, i, ModePsk));
}

TEST(MacroEditor, TickUntickOkCancel) {
    MacroTable t;
    MacroLoadDefaults(&t);
    {  // Ticking for an empty mode copies the general entry at once; OK keeps both.
        MacroEditor e(&t, 0, ModeRtty);
        EXPECT_EQ(e.CheckBoxText(), "Mode Dependent: RTTY");
        EXPECT_FALSE(e.ModeDependent());
        EXPECT_EQ(e.name, u"CQ");
        e.name = u"typed, then discarded";
        e.SetModeDependent(true);
        EXPECT_EQ(e.name, u"CQ");
        EXPECT_EQ(t.Macros[0].ByMode[ModeRtty].Text, t.Macros[0].General.Text);
        e.Ok();
        EXPECT_EQ(t.Macros[0].ByMode[ModeRtty].Text, t.Macros[0].General.Text);
        EXPECT_EQ(t.Macros[0].ByMode[ModeRtty].Name, MacroString(u"CQ"));
    }
    {  // Opening in that mode shows the mode entry; editing it leaves the general one.
        MacroEditor e(&t, 0, ModeRtty);
        EXPECT_TRUE(e.ModeDependent());
        e.text = u"ryry";
        e.Ok();
        EXPECT_EQ(t.Macros[0].ByMode[ModeRtty].Text, MacroString(u"ryry"));
        EXPECT_NE(t.Macros[0].General.Text, MacroString(u"ryry"));
    }
    {  // Ticking, then cancelling: the copy stays.
        MacroEditor e(&t, 3, ModeCw);
        e.SetModeDependent(true);
        e.Cancel();
        EXPECT_TRUE(MacroHasModeEntry(&t, 3, ModeCw));
    }
    {  // Unticking and OK releases the mode entry and stores into the general one;
        // an emptied edit makes the string absent.
        MacroEditor e(&t, 0, ModeRtty);
        e.SetModeDependent(false);
        EXPECT_EQ(e.name, u"CQ");
        e.text.clear();
        e.Ok();
        EXPECT_FALSE(MacroHasModeEntry(&t, 0, ModeRtty));
        EXPECT_FALSE(t.Macros[0].General.Text.has_value());
        EXPECT_EQ(t.Macros[0].General.Name, MacroString(u"CQ"));
    }
    {  // Cancel stores nothing.
        MacroEditor e(&t, 1, ModePsk);
        e.name = u"changed";
        e.Cancel();
        EXPECT_EQ(t.Macros[1].General.Name, MacroString(u"Call 3"));
    }
}

// What the table holds after an edit is what the next start loads, through the
// real settings file: CR LF texts, emptied strings and macros, mode-only macros.
TEST_F(AidsTest, MacrosSurviveARestartExactlyAsEdited) {
    const std::string ini = dir + "/marrowtone.ini";
    {
        IniSettingsStore store(ini);
        ASSERT_TRUE(store.Load());
        aids.Settings = &store;
        MacroLoad(&aids.Macros, &store);  // no file yet: the defaults
        MacroTable& t = aids.Macros;
        t.Macros[0].General.Text = u"line 1\r\nline 2\r\n\r\n$rx";
        t.Macros[1] = Macro{};                                             // emptied entirely
        t.Macros[2].General.Text.reset();                                  // name kept, text emptied
        t.Macros[11].ByMode[ModeOlivia] = {u"Oli", u"olivia \u00e9\r\n"};  // mode entry only
        ASSERT_TRUE(AidsSaveMacros(&aids));
        aids.Settings = &settings;
    }
    // A second save over the first must not resurrect what was emptied since.
    {
        IniSettingsStore store(ini);
        ASSERT_TRUE(store.Load());
        aids.Settings = &store;
        aids.Macros.Macros[4].General = MacroEntry{};
        ASSERT_TRUE(AidsSaveMacros(&aids));
        aids.Settings = &settings;
    }
    IniSettingsStore again(ini);
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(again.Problems().empty());
    MacroTable t;
    MacroLoad(&t, &again);
    for (int i = 0; i < kMacroCount; ++i) {
        EXPECT_EQ(t.Macros[i].General.Name, aids.Macros.Macros[i].General.Name) << i;
        EXPECT_EQ(t.Macros[i].General.Text, aids.Macros.Macros[i].General.Text) << i;
        for (int m = 0; m < kModeCount; ++m) {
            EXPECT_EQ(t.Macros[i].ByMode[m].Name, aids.Macros.Macros[i].ByMode[m].Name) << i << " " << m;
            EXPECT_EQ(t.Macros[i].ByMode[m].Text, aids.Macros.Macros[i].ByMode[m].Text) << i << " " << m;
        }
    }
    EXPECT_EQ(t.Macros[0].General.Text, MacroString(u"line 1\r\nline 2\r\n\r\n$rx"));
    EXPECT_FALSE(t.Macros[1].General.Name.has_value());
    EXPECT_FALSE(t.Macros[4].General.Name.has_value());
    EXPECT_EQ(t.Macros[11].ByMode[ModeOlivia].Text, MacroString(u"olivia \u00e9\r\n"));

    // Every macro emptied: the next start shows the empty table, not the defaults.
    MacroClear(&aids.Macros);
    MemorySettingsStore mem;
    MacroSave(&aids.Macros, &mem);
    MacroLoad(&t, &mem);
    EXPECT_FALSE(t.Macros[0].General.Name.has_value());
}

}  // namespace
}  // namespace mt
