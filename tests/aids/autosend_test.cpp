// AutoSend: the drop file is taken only on a lone first channel, only when it is a
// plain file of ours that has stopped changing, and then sent whole and deleted.
#include <gtest/gtest.h>

#include <unistd.h>

#include "aids/aids_fixture.h"
#include "aids/autosend.h"
#include "aids/utf.h"

namespace mt {
namespace {

using test::AidsTest;

class AutoSendTest : public AidsTest {
  protected:
    AutoSendTest() {
        settings.SetDword("Marrowtone", "AutoSend", 1);
        InitAids();
        drop = data + "/AutoSend.txt";
    }
    bool Exists() { return access(drop.c_str(), F_OK) == 0; }
    // Polls as many input blocks would; the number of polls that sent the file.
    int Poll(int blocks) {
        int sent = 0;
        for (int i = 0; i < blocks; ++i) sent += AutoSendPoll(hs.station());
        return sent;
    }
    std::string drop;
};

TEST_F(AutoSendTest, OffMeansUntouched) {
    for (uint32_t value : {0u, 99u}) {
        if (value == 0) settings.SetDword("Marrowtone", "AutoSend", 0);
        if (value == 99) settings.DeleteGroup("Marrowtone");
        InitAids();
        test::WriteBytes(drop, "hello");
        EXPECT_EQ(Poll(5), 0);
        EXPECT_TRUE(Exists());
        EXPECT_EQ(Queued(), u"");
    }
}

TEST_F(AutoSendTest, LeftoverFromAnEarlierRunIsDiscarded) {
    test::WriteBytes(drop, "old request");
    InitAids();
    EXPECT_FALSE(Exists());
}

TEST_F(AutoSendTest, TakenOnlyWhileTheFirstChannelIsAlone) {
    start_on_command = true;
    Channel* second = hs.NewChannel();
    ASSERT_NE(second, nullptr);
    test::WriteBytes(drop, "$tx\r\nhello");
    EXPECT_EQ(Poll(6), 0);
    StationActivate(hs.station(), 0);
    EXPECT_EQ(Poll(6), 0);  // first channel active, but not alone
    EXPECT_TRUE(Exists());
    EXPECT_EQ(Queued(), u"");

    ASSERT_EQ(StationCloseChannel(hs.station(), 1), 1);
    EXPECT_EQ(Poll(6), 1);
    EXPECT_FALSE(Exists());
    // The tx variable starts the over, and AutoSend's Send comes after it.
    EXPECT_EQ(commands, (std::vector<int>{kCmdStartInternal, kCmdSend}));
    EXPECT_EQ(Utf8FromUtf16(Queued()), Utf8FromUtf16(u"hello" + std::u16string(1, RxClearMark)));
    EXPECT_TRUE(ChannelIsTransmitting(ch()));
    RunTransmission();
    EXPECT_FALSE(ChannelIsTransmitting(ch()));
    EXPECT_EQ(TxPane(), u"");  // the clear mark emptied the transmit pane
    EXPECT_EQ(Poll(3), 0);
}

TEST_F(AutoSendTest, WhatIsNotAPlainStillFileOfOursIsLeftAlone) {
    // A link, even to a file of ours.
    const std::string target = dir + "/target.txt";
    test::WriteBytes(target, "secret");
    ASSERT_EQ(symlink(target.c_str(), drop.c_str()), 0);
    EXPECT_EQ(Poll(5), 0);
    EXPECT_EQ(test::ReadBytes(target), "secret");
    ASSERT_EQ(unlink(drop.c_str()), 0);

    // A file still growing is taken only once it has stopped.
    test::WriteBytes(drop, "part one");
    EXPECT_EQ(Poll(1), 0);
    { std::ofstream(drop, std::ios::app) << " and part two, a little longer"; }
    EXPECT_EQ(Poll(1), 0);
    EXPECT_TRUE(Exists());
    EXPECT_EQ(Poll(1), 1);
    EXPECT_EQ(Utf8FromUtf16(Queued()),
              Utf8FromUtf16(u"part one and part two, a little longer" + std::u16string(1, RxClearMark)));
}

TEST_F(AutoSendTest, AnotherUsersFileIsLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
    test::WriteBytes(drop, "not mine");
    ASSERT_EQ(chown(drop.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Poll(5), 0);
    EXPECT_TRUE(Exists());
    EXPECT_EQ(Queued(), u"");
}

TEST_F(AutoSendTest, LongFileIsSentWhole) {
    std::u16string text;
    for (int line = 0; text.size() < 100 * 1024; ++line)
        text += u"line " + WidenAscii(std::to_string(line)) + u" \u00e9t\u00e9 en UTF-16, every character sent\r\n";
    std::string bytes;  // 200 KB of UTF-16
    for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
    test::WriteBytes(drop, bytes);
    EXPECT_EQ(Poll(2), 1);
    EXPECT_FALSE(Exists());
    EXPECT_EQ(Queued().size(), text.size() + 1);

    std::u16string sent;
    for (int c; (c = ChannelNextTxChar(ch())) >= 0;) sent.push_back(char16_t(c));
    EXPECT_EQ(sent, text);
    EXPECT_EQ(ch()->StopRequested, 1);  // the clear mark came last
    EXPECT_EQ(TxPane(), u"");
}

TEST_F(AutoSendTest, TextIsSentAsWrittenWhateverItsForm) {
    const std::u16string words = u"LEVEL \u00c9 5";
    std::string le = "\xff\xfe", be = "\xfe\xff";
    for (char16_t c : words) {
        le += {char(c & 0xFF), char(c >> 8)};
        be += {char(c >> 8), char(c & 0xFF)};
    }
    struct Case {
        std::string bytes;
        std::u16string sent;
    } cases[] = {
        {le, words},                        // UTF-16LE with a mark: no mark, no NUL on the air
        {be, words},                        // UTF-16BE with a mark
        {"1\n2\n3\n", u"1\r\n2\r\n3\r\n"},  // short ASCII: never taken as UTF-16
        {"LEVEL \xc3\x89 5", words},        // UTF-8: one character
        {std::string("A\0B", 3), u"AB"},    // a NUL is never sent
    };
    for (const Case& c : cases) {
        test::WriteBytes(drop, c.bytes);
        ASSERT_EQ(Poll(2), 1);
        std::u16string sent;
        for (int k; (k = ChannelNextTxChar(ch())) >= 0;) sent.push_back(char16_t(k));
        EXPECT_EQ(sent, c.sent);
        ChannelClearTx(ch());
    }
}

// Through the real receive path: the poll runs for every input block.
TEST_F(AutoSendTest, ReceiveDispatchPollsEveryBlock) {
    test::WriteBytes(drop, "via the input");
    hs.Receive(std::vector<int16_t>(8000, 0), {}, false);
    EXPECT_FALSE(Exists());
    EXPECT_EQ(commands, std::vector<int>{kCmdSend});
}

}  // namespace
}  // namespace mt
