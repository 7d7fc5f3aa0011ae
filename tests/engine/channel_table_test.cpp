// The channel table: lowest free slot, copied settings, closing and activating,
// and every change refused while the active channel transmits.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"

namespace mt::test {
namespace {

// Collects the occupied slots in ascending order and checks on the way that a channel's Index
// agrees with its slot. The check is an EXPECT, so a mismatch is reported and the scan still goes
// on.
std::vector<int> OpenSlots(const Station& st) {
    std::vector<int> v;
    for (int i = 0; i < kMaxChannels; ++i)
        if (st.Channels[i]) {
            v.push_back(i);
            EXPECT_EQ(st.Channels[i]->Index, i);
        }
    return v;
}

// The station starts with a channel in slot 0, so three more fill 0 to 3. Closing slot 1 leaves a
// gap, and the next channel must take it rather than slot 4.
TEST(ChannelTable, NewChannelTakesTheLowestFreeSlot) {
    EngineStation es;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(StationNewChannel(&es.st), 1);
    EXPECT_EQ(OpenSlots(es.st), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(StationCloseChannel(&es.st, 1), 1);  // 3 is active
    ASSERT_EQ(StationNewChannel(&es.st), 1);
    EXPECT_EQ(es.st.Active, 1);
    EXPECT_EQ(OpenSlots(es.st), (std::vector<int>{0, 1, 2, 3}));
    // Ends when the full table makes StationNewChannel return 0.
    while (StationNewChannel(&es.st)) {}
    EXPECT_EQ(OpenSlots(es.st).size(), static_cast<size_t>(kMaxChannels));
}

// The values set on the first channel differ from a new channel's defaults wherever a copy must be
// told from a fresh start: squelch level 80 against 50, CW speed 30 against 18, frequency 16000
// against 24000.
TEST(ChannelTable, NewChannelCopiesModeAndSwitchesOnly) {
    EngineStation es;
    Channel* a = es.Active();
    ChannelSelectMode(a, ModeRtty);
    ChannelSelectSubmode(a, SubRttyDwd50_85);
    a->Afc = 1;
    a->Reverse = 1;
    a->RsidRx = 1;
    a->RsidTx = 1;
    a->RsidContinuous = 0;
    a->RsidRange = 0;
    a->RxFreq = a->TxFreq = 16000;
    a->TxLock = 1;
    a->SquelchOn = 1;
    a->SquelchLevel = 80;
    a->CwTxSpeed = 30;
    g_fake.events.clear();
    // Forgets the host calls made by the mode changes above, so the counts of 1 at the end belong
    // to the new channel.
    es.host.Clear();

    ASSERT_EQ(StationNewChannel(&es.st), 1);
    Channel* b = es.Active();
    ASSERT_NE(b, a);
    EXPECT_EQ(b->Index, 1);
    EXPECT_EQ(b->Mode, ModeRtty);
    EXPECT_EQ(b->Submode, SubRttyDwd50_85);
    // The receive switches are not copied: on where the mode has them (RTTY has no AFC).
    EXPECT_EQ(b->Afc, 0);
    EXPECT_EQ(b->Reverse, 1);
    EXPECT_EQ(b->RsidRx, 1);
    EXPECT_EQ(b->RsidTx, 1);
    EXPECT_EQ(b->RsidContinuous, 0);
    EXPECT_EQ(b->RsidRange, 0);
    EXPECT_EQ(b->RxFreq, 24000);
    EXPECT_EQ(b->TxFreq, 24000);
    EXPECT_EQ(b->TxLock, 0);
    EXPECT_EQ(b->SquelchOn, 1);
    EXPECT_EQ(b->SquelchLevel, 50);
    EXPECT_EQ(b->CwTxSpeed, 18);
    EXPECT_EQ(b->Snd, &es.snd);
    EXPECT_TRUE(b->TxWindow->HasFocus());
    EXPECT_EQ(es.host.Count("RebuildChannelsMenu"), 1);
    EXPECT_EQ(es.host.Count("LayoutWindow"), 1);
}

TEST(ChannelTable, ClosingKeepsAtLeastOneChannel) {
    EngineStation es;
    EXPECT_EQ(StationCloseActive(&es.st), 0);
    EXPECT_NE(es.Active(), nullptr);
    StationNewChannel(&es.st);
    StationNewChannel(&es.st);
    StationNewChannel(&es.st);  // 0..3, 3 active
    // Slots 1, 2 and 3 remain with 3 active; closing the active one then leaves 1 and 2, and the
    // lower becomes active.
    StationCloseChannel(&es.st, 0);
    ASSERT_EQ(StationCloseActive(&es.st), 1);
    EXPECT_EQ(es.st.Active, 1);  // the lowest remaining
    EXPECT_EQ(OpenSlots(es.st), (std::vector<int>{1, 2}));
    EXPECT_EQ(StationCloseChannel(&es.st, 1), 0);  // the active one: ignored
    EXPECT_EQ(StationCloseChannel(&es.st, 7), 0);  // empty slot
    ASSERT_EQ(StationCloseOthers(&es.st), 1);
    EXPECT_EQ(OpenSlots(es.st), (std::vector<int>{1}));
    EXPECT_EQ(StationActivate(&es.st, 0), 0);  // empty slot
    EXPECT_EQ(es.st.Active, 1);
}

TEST(ChannelTable, RefusedWhileTheActiveChannelTransmits) {
    EngineStation es;
    StationNewChannel(&es.st);
    StationNewChannel(&es.st);
    StationActivate(&es.st, 0);
    // Setting the state directly stands for a running over without queueing text or stepping the
    // transmitter.
    es.Active()->State = TxState::ModemStep;
    EXPECT_EQ(StationNewChannel(&es.st), 0);
    EXPECT_EQ(StationCloseActive(&es.st), 0);
    EXPECT_EQ(StationCloseChannel(&es.st, 1), 0);
    EXPECT_EQ(StationActivate(&es.st, 2), 0);
    EXPECT_EQ(OpenSlots(es.st), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(es.st.Active, 0);
    // Closing the others is the one change allowed during an over.
    EXPECT_EQ(StationCloseOthers(&es.st), 1);
    EXPECT_EQ(OpenSlots(es.st), (std::vector<int>{0}));
    EXPECT_TRUE(ChannelIsTransmitting(es.Active()));
    es.Active()->State = TxState::Receiving;
}

TEST(ChannelTable, ClosingAChannelThatHoldsTextBackFlushesNothingIntoIt) {
    EngineStation es;
    StationNewChannel(&es.st);
    Channel* held = es.st.Channels[0];
    // With the focus in its receive pane the channel holds received text back instead of writing
    // it. The three characters count as 6 because a held character takes two entries of the
    // pending buffer.
    MemoryWindows::Rx(held)->TakeFocus();
    Deliver(held, u"abc");
    ASSERT_EQ(held->PendingCount, 6);
    ASSERT_EQ(StationCloseChannel(&es.st, 0), 1);
    // The closed channel's pane must not stay registered as focused: the next focus change would
    // otherwise flush the held text through a channel that is gone.
    EXPECT_EQ(es.windows.Focus().Focused(), nullptr);
    MemoryWindows::Tx(es.Active())->TakeFocus();
    EXPECT_EQ(PaneText(es.Active()->RxWindow), u"");
}

TEST(ChannelTable, WindowsThatCannotBeCreatedLeaveNothing) {
    EngineStation es;
    // The failure comes after a free slot exists, so the refusal must leave both the slot empty
    // and the old channel active.
    es.windows.FailNext();
    EXPECT_EQ(StationNewChannel(&es.st), 0);
    EXPECT_EQ(OpenSlots(es.st), (std::vector<int>{0}));
    EXPECT_EQ(es.st.Active, 0);
    StationFreeAll(&es.st);
    EXPECT_EQ(es.st.Active, -1);
    EXPECT_EQ(es.st.ActiveChannel(), nullptr);
}

}  // namespace
}  // namespace mt::test
