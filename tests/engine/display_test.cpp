// Received and echoed characters in the receive pane, the held-back characters
// while the pane has the focus, the collapsed title line and the log texts.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"

namespace mt::test {
namespace {

struct Shown {
    char16_t code;
    int fromTx;
};

std::vector<Shown> Rx(const std::u16string& s) {
    std::vector<Shown> v;
    for (char16_t c : s) v.push_back({c, 0});
    return v;
}
std::vector<Shown> Tx(const std::u16string& s) {
    std::vector<Shown> v;
    for (char16_t c : s) v.push_back({c, 1});
    return v;
}
std::vector<Shown> operator+(std::vector<Shown> a, const std::vector<Shown>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PaneCase {
    const char* name;
    std::vector<Shown> input;
    std::u16string pane;
};

TEST(ChannelShowChar, LineBreaksDirectionsAndBackspace) {
    const PaneCase cases[] = {
        {"CR LF is one break", Rx(u"ab\r\nc"), u"ab\r\nc"},
        {"LF alone is one break", Rx(u"ab\nc"), u"ab\r\nc"},
        {"CR alone is one break", Rx(u"ab\rc"), u"ab\r\nc"},
        {"CR CR is two breaks", Rx(u"a\r\rb"), u"a\r\n\r\nb"},
        {"LF LF is two breaks", Rx(u"a\n\nb"), u"a\r\n\r\nb"},
        {"LF after CR swallowed across directions", Rx(u"a\r") + Tx(u"\nb"), u"a\r\nb"},
        {"rx tx rx on three lines", Rx(u"ab") + Tx(u"c") + Rx(u"d"), u"ab\r\nc\r\nd"},
        {"no empty line after CR LF", Rx(u"ab\r\n") + Tx(u"c"), u"ab\r\nc"},
        {"BS deletes last", Rx(u"ab\b"), u"a"},
        {"BS on empty pane", Rx(u"\b"), u""},
        {"BS deletes LF half of CR LF", Rx(u"ab\r\b"), u"ab\r"},
        {"control codes not written",
         Rx(u"a") + Rx(std::u16string(1, u'\0')) +
             Rx(u"\a\x1b"
                "b"),
         u"ab"},
        // A BS of the other direction measures the pane before its own line break.
        {"tx BS after rx text", Rx(u"ab") + Tx(u"\b"), u"a\r\n"},
    };
    for (const PaneCase& c : cases) {
        EngineStation es;
        Channel* ch = es.Active();
        for (const Shown& s : c.input) ChannelShowChar(ch, s.code, s.fromTx);
        EXPECT_EQ(PaneText(ch->RxWindow), c.pane) << c.name;
    }
}

TEST(ChannelShowChar, TextLeftSelectedByTheOperatorIsNotReplaced) {
    EngineStation es;
    Channel* ch = es.Active();
    Deliver(ch, u"hello");
    ch->RxWindow->Select(0, 5);
    Deliver(ch, u"\r!");
    EXPECT_EQ(PaneText(ch->RxWindow), u"hello\r\n!");
}

TEST(ChannelShowChar, NewOrClearedPaneStartsWithoutAnEmptyLine) {
    EngineStation es;
    Channel* ch = es.Active();
    ChannelShowChar(ch, u'a', 1);
    EXPECT_EQ(PaneText(ch->RxWindow), u"a");
    Deliver(ch, u"bc");
    ChannelClearRx(ch);
    ChannelShowChar(ch, u'd', 1);
    EXPECT_EQ(PaneText(ch->RxWindow), u"d");
}

TEST(ChannelShowChar, FullPaneDropsOldestTextAndKeepsTheNewest) {
    EngineStation es;
    Channel* ch = es.Active();
    std::u16string line = u"0123456789abcdefghi\r\n";  // 21 characters
    for (int i = 0; i < 4000; ++i) Deliver(ch, line);
    Deliver(ch, u"end");
    std::u16string text = PaneText(ch->RxWindow);
    EXPECT_LE(text.size(), static_cast<size_t>(kPaneTextLimit));
    EXPECT_GT(text.size(), static_cast<size_t>(kPaneTextLimit / 2));
    EXPECT_EQ(text.substr(text.size() - 3), u"end");
    EXPECT_NE(text.front(), u'\n');  // never starts with half a line break
}

TEST(ChannelShowChar, HeldBackWhileFocusedAndShownInOrderWhenFocusLeaves) {
    EngineStation es;
    Channel* ch = es.Active();
    MemoryWindows::Rx(ch)->TakeFocus();
    Deliver(ch, u"ab");
    ChannelEchoTx(ch, u'c');
    Deliver(ch, u"d");
    EXPECT_EQ(PaneText(ch->RxWindow), u"");
    EXPECT_EQ(ch->PendingCount, 8);
    MemoryWindows::Tx(ch)->TakeFocus();
    EXPECT_EQ(PaneText(ch->RxWindow), u"ab\r\nc\r\nd");
    EXPECT_EQ(ch->PendingCount, 0);
}

TEST(ChannelShowChar, FullHoldBackMovesTheFocusAndLosesNothing) {
    EngineStation es;
    Channel* ch = es.Active();
    MemoryWindows::Rx(ch)->TakeFocus();
    const int held = kPendingCapacity / 2;  // characters that fit
    std::u16string text(held + 3, u'x');
    Deliver(ch, text);
    ASSERT_EQ(es.host.focus_moves.size(), 1u);
    EXPECT_EQ(es.host.focus_moves[0], ch);
    EXPECT_TRUE(ch->TxWindow->HasFocus());
    EXPECT_EQ(ch->PendingCount, 0);
    EXPECT_EQ(PaneText(ch->RxWindow), text);
}

TEST(ChannelShowChar, FullHoldBackDropsWhenTheFocusCannotMove) {
    EngineStation es;
    es.st.host = nullptr;
    Channel* ch = es.Active();
    ch->PendingCapacity = 8;
    MemoryWindows::Rx(ch)->TakeFocus();
    Deliver(ch, u"abcdef");
    EXPECT_EQ(ch->PendingCount, 8);
    MemoryWindows::Tx(ch)->TakeFocus();
    EXPECT_EQ(PaneText(ch->RxWindow), u"abcd");
}

// Title line 60 pixels wide, 6 pixels per character, label "1:" 12 pixels.
struct TitleFixture : ::testing::Test {
    EngineStation es;
    Channel* ch = nullptr;
    MemoryTitleLine* title = nullptr;
    void SetUp() override {
        StationNewChannel(&es.st);
        StationActivate(&es.st, 0);
        ch = es.st.Channels[1];
        ch->Layout = 0;
        title = MemoryWindows::Title(ch);
        title->SetClientWidth(60);
        title->changes = 0;
    }
    // The text shown right of the label and where it starts.
    void ExpectView(const std::u16string& text, int x) {
        TitleLineView v = ChannelTitleView(ch);
        EXPECT_EQ(v.label, u"1:");
        EXPECT_EQ(v.label_width, 12);
        EXPECT_EQ(v.text, text);
        EXPECT_EQ(v.text_x, x);
    }
};

TEST_F(TitleFixture, CharactersDrawnInPlaceThenScrolledKeepingTheLabel) {
    ChannelRepaintTitle(ch);
    EXPECT_EQ(ch->TitleX, 12);
    title->changes = 0;
    Deliver(ch, u"abcdefgh");      // 8 fit: x = 12 .. 54
    EXPECT_EQ(title->changes, 8);  // one notification per character, no drawing here
    ExpectView(u"abcdefgh", 12);
    EXPECT_EQ(ch->TitleX, 60);
    Deliver(ch, u"i");  // scrolls the text part left by one character: "a" goes behind the label
    ExpectView(u"bcdefghi", 12);
    EXPECT_EQ(ch->TitleX, 60);
    Deliver(ch, u"jk");
    ExpectView(u"defghijk", 12);
}

TEST_F(TitleFixture, RepaintLeftAlignsShortTextAndRightAlignsLongText) {
    Deliver(ch, u"abc");
    title->changes = 0;
    ChannelRepaintTitle(ch);
    EXPECT_EQ(title->changes, 1);
    ExpectView(u"abc", 12);
    EXPECT_EQ(ch->TitleX, 30);

    Deliver(ch, u"defghi");  // 9 characters = 54 pixels, no longer < 60 - 12
    ChannelRepaintTitle(ch);
    ExpectView(u"bcdefghi", 12);  // right-aligned: "a" lies behind the label
    EXPECT_EQ(ch->TitleX, 60);

    // Line breaks of the pane are part of the repainted line.
    Deliver(ch, u"\rz");
    ChannelRepaintTitle(ch);
    ExpectView(u"efghi\r\nz", 12);
}

TEST_F(TitleFixture, BelIsLoggedAndDrawnButNotWritten) {
    std::vector<LogEntry> log;
    ch->Log.Sink = &log;
    ChannelRepaintTitle(ch);
    Deliver(ch, u"a\a");
    EXPECT_EQ(PaneText(ch->RxWindow), u"a");
    ExpectView(u"a\a", 12);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].text, u"<BEL>");
}

TEST_F(TitleFixture, ExpandedChannelsAndLineBreaksDrawNothing) {
    ChannelRepaintTitle(ch);
    title->changes = 0;
    Deliver(ch, u"\r\n\n");
    ch->Layout = 1;
    Deliver(ch, u"abc");
    EXPECT_EQ(title->changes, 0);
    ExpectView(u"", 12);
}

TEST(ChannelLog, ReceivedAndEchoedTextsWithControlNames) {
    EngineStation es;
    Channel* ch = es.Active();
    std::vector<LogEntry> log;
    ch->Log.Sink = &log;
    const int received[] = {'a', 0, 7, 8, 9, 10, 13, 27, 31, 0xE9};
    for (int c : received) ChannelDeliverRx(ch, c);
    ChannelEchoTx(ch, 0);
    ChannelEchoTx(ch, 'x');
    const std::u16string expected[] = {u"a",  u"<NUL>", u"<BEL>", u"<BS>",   u"\t",    u"\n",
                                       u"\r", u"<ESC>", u"<US>",  u"\u00e9", u"<NUL>", u"x"};
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].text, expected[i]) << i;
        EXPECT_EQ(log[i].direction, i < 10 ? 0 : 1) << i;
    }
    // The echoed NUL of an idle filler is not written into the pane.
    // a, then BS removes it; LF and CR each break the line; TAB and the others are not written.
    EXPECT_EQ(PaneText(ch->RxWindow), u"\r\n\r\n\u00e9\r\nx");
}

}  // namespace
}  // namespace mt::test
