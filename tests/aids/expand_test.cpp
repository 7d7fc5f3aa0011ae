// Macro expansion: variables, comments and braces, the line-start and line-end
// rules, the control variables, the repeat, and text files of any length.
#include <gtest/gtest.h>

#include "aids/aids_commands.h"
#include "aids/aids_fixture.h"
#include "aids/macro_expand.h"
#include "aids/qso_info.h"
#include "aids/utf.h"

namespace mt {
namespace {

using test::AidsTest;

const std::u16string kMark(1, RxMark), kClear(1, RxClearMark);

TEST_F(AidsTest, ExpansionCases) {
    QsoInfo* q = ch()->QsoFields;
    q->Fields[QsoCall] = u"M0ABC";
    q->Fields[QsoName] = u"Ann";
    q->Fields[QsoQth] = u"Leeds";
    q->Fields[QsoBand] = u"20m";
    q->Fields[QsoTxRst] = u"599";
    q->Fields[QsoRxRst] = u"579";
    q->Fields[QsoNotes] = u"two\nlines";
    struct Case {
        std::u16string text, queued;
        bool starts;
    } cases[] = {
        {u"$tx\r\ncq cq cq de $mycall $mycall $mycall pse k\r\n$rxandclear",
         u"cq cq cq de NOCALL NOCALL NOCALL pse k\r\n" + kClear, true},
        {u"k$rx", u"k" + kMark, false},
        {u"$rx k", kMark + u" k", false},
        {u"a\n$rx\nb", u"a\r\n" + kMark + u"b", false},
        {u"$tx   \r\nx", u"x", true},
        {u"$tx  x", u"  x", true},
        {u"$tx", u"", true},
        {u"x $tx\r\ny", u"x \r\ny", true},  // not at a line start: the line end stays
        {u"$$", u"", false},
        {u"${$}", u"$", false},
        {u"a$(any note)b", u"ab", false},
        {u"$(note)\r\nc", u"c", false},
        {u"$(abc", u"(abc", false},
        {u"${abc", u"{abc", false},
        {u"$MyCall ${MYCALL}", u"NOCALL NOCALL", false},
        {u"$nosuch!", u"!", false},
        {u"${nosuch:1}!", u"!", false},
        {u"$call/$name/$qth/$band/$txrst/$rxrst", u"M0ABC/Ann/Leeds/20m/599/579", false},
        {u"$notes", u"two\r\nlines", false},
        {u"$myname$myqth$myloc$myemail.", u".", false},
        {u"$utctime $time $utcdate $date", u"14:07:09 15:07:09 05.03.2026 05.03.2026", false},
        {u"a\nb", u"a\r\nb", false},
        {u"a\r\nb", u"a\r\nb", false},
        {u"a\n\rb", u"a\r\n\r\nb", false},
        {u"a\r\n\nb", u"a\r\n\r\nb", false},
        {u"a\rb", u"a\r\nb", false},
        {u"$autocq:10", u":10", false},  // file text: no repeat, no start
    };
    for (const Case& c : cases) {
        ChannelClearTx(ch());
        commands.clear();
        MacroExpand(&aids, ch(), c.text, -1);
        EXPECT_EQ(Utf8FromUtf16(Queued()), Utf8FromUtf16(c.queued)) << Utf8FromUtf16(c.text);
        EXPECT_EQ(commands == std::vector<int>{kCmdStartInternal}, c.starts) << Utf8FromUtf16(c.text);
    }
    EXPECT_FALSE(hs.snd()->RepeatArmed);

    ChannelClearTx(ch());
    MacroExpand(&aids, ch(), u"$ver", -1);
    EXPECT_EQ(Utf8FromUtf16(Queued()).rfind(std::string("Marrowtone ") + MT_VERSION, 0), 0u);
}

TEST_F(AidsTest, StationCallFromStoredDataAndWithoutAKey) {
    struct Case {
        bool group, call_value;
        const char16_t* expanded;
    } cases[] = {{false, false, u"NOCALL"}, {true, false, u""}, {true, true, u"G4XYZ"}};
    for (const Case& c : cases) {
        settings.DeleteGroup("StnInfo");
        if (c.group) settings.SetString("StnInfo", "Name", "Bob");
        if (c.call_value) settings.SetString("StnInfo", "Call", "G4XYZ");
        InitAids();
        ChannelClearTx(ch());
        MacroExpand(&aids, ch(), u"$mycall", -1);
        EXPECT_EQ(Queued(), c.expanded);
    }
}

TEST_F(AidsTest, AutoCqArmsTheRepeat) {
    struct Case {
        const char16_t* text;
        const char16_t* queued;
        int delay_ms;
    } cases[] = {
        {u"$autocq:10", u":10", 5000},
        {u"${autocq:10}", u"", 10000},
        {u"${autocq:0}", u"", 5000},
        {u"${AutoCQ}cq", u"cq", 5000},
    };
    for (const Case& c : cases) {
        ChannelClearTx(ch());
        SndCancelRepeatTimer(hs.snd());
        commands.clear();
        MacroExpand(&aids, ch(), c.text, 3);
        EXPECT_EQ(Queued(), c.queued) << Utf8FromUtf16(c.text);
        EXPECT_EQ(hs.snd()->RepeatArmed, 1) << Utf8FromUtf16(c.text);
        EXPECT_EQ(hs.snd()->RepeatDelay, c.delay_ms) << Utf8FromUtf16(c.text);
        EXPECT_EQ(hs.snd()->RepeatMacro, 3);
        EXPECT_EQ(commands, std::vector<int>{kCmdStartInternal});
    }
}

// The whole cycle: the over ends, the timer is asked for, its firing runs the macro
// again; a key press (which cancels the repeat) ends the cycle.
TEST_F(AidsTest, AutoCqRepeatsUntilCancelled) {
    start_on_command = true;
    aids.Macros.Macros[5].General = {u"Auto", u"${autocq:2}\r\ncq$rxandclear"};
    ASSERT_EQ(MacroRun(&aids, ch(), 5), 1);
    RunTransmission();
    EXPECT_EQ(host.timer_starts, std::vector<int>{2000});

    commands.clear();
    MacroRepeatTimerFired(&aids);
    EXPECT_EQ(commands, std::vector<int>{kCmdStartInternal});
    EXPECT_TRUE(ChannelIsTransmitting(ch()));
    SndCancelRepeatTimer(hs.snd());  // a key press in the pause or the over
    RunTransmission();
    EXPECT_EQ(host.timer_starts, std::vector<int>{2000});
    commands.clear();
    MacroRepeatTimerFired(&aids);  // a stale timer message runs nothing
    EXPECT_TRUE(commands.empty());
}

TEST_F(AidsTest, TxToggleAndClearRx) {
    // Receiving: the start command goes out at once, before the rest is queued.
    size_t queued_at_start = 99;
    aids.SendCommand = [&](int c) {
        commands.push_back(c);
        queued_at_start = Queued().size();
    };
    MacroExpand(&aids, ch(), u"ab$txtoggle cd", -1);
    EXPECT_EQ(commands, std::vector<int>{kCmdStartInternal});
    EXPECT_EQ(queued_at_start, 2u);
    EXPECT_EQ(Queued(), u"ab cd");

    // Transmitting: the end mark; stopping: nothing.
    ChannelClearTx(ch());
    commands.clear();
    ch()->State = TxState::ModemStep;
    MacroExpand(&aids, ch(), u"$txtoggle", -1);
    EXPECT_EQ(Queued(), kMark);
    ch()->StopRequested = 1;
    MacroExpand(&aids, ch(), u"$txtoggle", -1);
    EXPECT_EQ(Queued(), kMark);
    EXPECT_TRUE(commands.empty());
    ch()->State = TxState::Receiving;
    ch()->StopRequested = 0;

    ch()->RxWindow->SelectEnd();
    ch()->RxWindow->ReplaceSelection(u"old text");
    MacroExpand(&aids, ch(), u"$clearrx", -1);
    EXPECT_EQ(ch()->RxWindow->Length(), 0);
}

TEST_F(AidsTest, RunPicksTheModeEntry) {
    aids.Macros.Macros[0].General = {u"G", u"general"};
    aids.Macros.Macros[0].ByMode[ModeRtty].Name = u"R";  // a name alone: no text in RTTY
    aids.Macros.Macros[0].ByMode[ModeCw] = {u"C", u"cw"};
    struct Case {
        int mode;
        const char16_t* queued;
    } cases[] = {{ModePsk, u"general"}, {ModeRtty, u""}, {ModeCw, u"cw"}};
    for (const Case& c : cases) {
        ChannelClearTx(ch());
        ch()->Mode = c.mode;
        MacroRun(&aids, ch(), 0);
        EXPECT_EQ(Queued(), c.queued) << ModeName(c.mode);
    }
    ch()->Mode = ModePsk;
    EXPECT_EQ(MacroRun(&aids, ch(), 11), 0);  // an empty macro does nothing
}

std::string Utf16Le(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += {char(c & 0xFF), char(c >> 8)};
    return out;
}

std::string Utf16Be(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += {char(c >> 8), char(c & 0xFF)};
    return out;
}

TEST(TextFiles, EveryFormAFileComesIn) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"cq de m0abc\r\n", u"cq de m0abc\r\n"},  // ASCII
        {"caf\xe9", u"caf\u00e9"},                // 8-bit, widened
        {"\xc3\x89t\xc3\xa9", u"\u00c9t\u00e9"},  // UTF-8 without a mark: one character each
        {"\xef\xbb\xbf\xc3\x89", u"\u00c9"},      // UTF-8 with a mark
        {"1\n2\n3\n", u"1\n2\n3\n"},              // short ASCII, even length: never UTF-16
        {"12", u"12"},
        {std::string("h\0i\0", 4), u"hi"},                    // UTF-16LE of ASCII, no mark
        {Utf16Le(u"\ufeffLEVEL 5\u20ac"), u"LEVEL 5\u20ac"},  // UTF-16LE with a mark, which goes
        {Utf16Be(u"\ufeffLEVEL 5\u20ac"), u"LEVEL 5\u20ac"},  // UTF-16BE with a mark
        {Utf16Le(u"price 5\u20ac"), u"price 5\u20ac"},        // stored macro files read the same
        {std::string("\xff\xfeh\0", 4), u"h"},
        {std::string("a\0b", 3), u"ab"},  // odd length: not UTF-16; the NUL is never sent
        {"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeTextBytes(c.bytes), c.text) << c.bytes;
}

TEST_F(AidsTest, SendFileQueuesALongFileWhole) {
    // 200 KB of 8-bit text: far beyond the pane's 64000 characters.
    std::string bytes;
    for (int line = 0; bytes.size() < 200 * 1024; ++line)
        bytes += "line " + std::to_string(line) + " the quick brown fox jumps over the lazy dog\r\n";
    const std::string path = dir + "/long.txt";
    test::WriteBytes(path, bytes);
    ASSERT_TRUE(MacroSendFile(&aids, path));
    EXPECT_EQ(Queued().size(), bytes.size());
    EXPECT_TRUE(commands.empty());  // appended only, not started

    // The transmitter takes every character, in order.
    std::u16string sent;
    for (int c; (c = ChannelNextTxChar(ch())) >= 0;) sent.push_back(char16_t(c));
    EXPECT_EQ(sent.size(), bytes.size());
    EXPECT_EQ(sent, WidenAscii(bytes));

    // A file that cannot be read is named in an error box.
    EXPECT_FALSE(MacroSendFile(&aids, dir + "/missing.txt"));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("missing.txt"), std::string::npos);
}

}  // namespace
}  // namespace mt
