// Every new channel starts with the squelch on at 50 and AFC on where its mode has
// them, whatever the channel it was opened from had set.
#include <gtest/gtest.h>

#include "common/mode_features.h"
#include "runtime/runtime_fixture.h"

namespace mt::test {
namespace {

constexpr int kCmdNewChannel = CommandId(Command::NewChannel), kCmdAfc = CommandId(Command::Afc),
              kCmdSquelch = CommandId(Command::SquelchToggle);

TEST(ChannelDefaults, TheFirstChannelReceivesWithSquelchAndAfc) {
    RuntimeRig r;
    ASSERT_EQ(r.rt->Start(), 1);
    Channel* ch = r.Active();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->Mode, ModePsk);
    EXPECT_EQ(ch->SquelchOn, 1);
    EXPECT_EQ(ch->SquelchLevel, 50);
    EXPECT_EQ(ch->Afc, 1);
}

// A new channel copies the active one's mode but not its switches: the operator who
// turned them off on one channel still gets a quiet, tracking receiver on the next.
TEST(ChannelDefaults, NewChannelsStartOnWhereTheModeHasThem) {
    struct Case {
        int mode;
    } cases[] = {{ModePsk}, {ModeRtty}, {ModeCw}, {ModeMfsk16}, {ModeThrob}, {ModeOlivia}, {ModeFeldhell}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RuntimeRig r;
        ASSERT_EQ(r.rt->Start(), 1);
        r.rt->Command(kModeCommandBase + c.mode);
        Channel* from = r.Active();
        ASSERT_EQ(from->Mode, c.mode);
        // The switches of the channel opened from: off, a different level.
        if (from->SquelchOn) r.rt->Command(kCmdSquelch);
        if (from->Afc) r.rt->Command(kCmdAfc);
        from->SquelchLevel = 80;
        ASSERT_EQ(r.rt->Command(kCmdNewChannel), 1);
        Channel* ch = r.Active();
        ASSERT_NE(ch, from);
        EXPECT_EQ(ch->Mode, c.mode);
        EXPECT_EQ(ch->SquelchOn, ModeHasSquelch(c.mode) ? 1 : 0);
        EXPECT_EQ(ch->SquelchLevel, 50);
        EXPECT_EQ(ch->Afc, ModeHasAfc(c.mode) ? 1 : 0);
    }
}

}  // namespace
}  // namespace mt::test
