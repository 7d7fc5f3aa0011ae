// The channel record, the mode switch and the identified-mode switch.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"

namespace mt::test {
namespace {

TEST(ChannelNew, DefaultsAndFirstModem) {
    const ModemSet fakes = UseFakeModems();
    Channel* ch = ChannelNew(nullptr, &fakes);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->Mode, ModePsk);
    EXPECT_EQ(ch->Submode, SubBpsk31);  // the modem's default, written back
    EXPECT_EQ(ch->State, TxState::Receiving);
    EXPECT_EQ(ch->SquelchLevel, 50);
    EXPECT_EQ(ch->SyncSpeed, 1);
    EXPECT_EQ(ch->RxFreq, 24000);
    EXPECT_EQ(ch->TxFreq, 24000);
    EXPECT_EQ(ch->CwMaxRxSpeed, 4);
    EXPECT_EQ(ch->CwTxSpeed, 18);
    EXPECT_EQ(ch->CwFilter, 3);
    EXPECT_EQ(ch->RsidContinuous, 1);
    EXPECT_EQ(ch->RsidRange, 2);
    EXPECT_EQ(ch->PendingCapacity, kPendingCapacity);
    EXPECT_NE(ch->Pending, nullptr);
    EXPECT_NE(ch->QsoFields, nullptr);
    // The exact list also fixes the order: the modem is built first, then its receiver is reset,
    // and nothing is destroyed because there was no modem before.
    EXPECT_EQ(g_fake.events, (std::vector<std::string>{"ctor 0", "rxreset 0"}));
    ChannelFree(ch);
    EXPECT_EQ(g_fake.Count("destroy"), 1);
}

// Because the set has a constructor in every slot, the null results for MT63 and FMHELL must come
// from the lookup itself, not from an empty entry. The values -1 and kModeCount lie just outside
// the valid range at either end.
TEST(ModemSetConstructor, ModesWithoutAModemNeverGetOne) {
    const ModemSet fakes = UseFakeModems();  // a constructor in every slot, MT63 and FMHELL too
    EXPECT_EQ(ModemSetConstructor(&fakes, ModeMt63), nullptr);
    EXPECT_EQ(ModemSetConstructor(&fakes, ModeFmhell), nullptr);
    EXPECT_EQ(ModemSetConstructor(&fakes, -1), nullptr);
    EXPECT_EQ(ModemSetConstructor(&fakes, kModeCount), nullptr);
    EXPECT_EQ(ModemSetConstructor(nullptr, ModePsk), nullptr);
    EXPECT_EQ(ModemSetConstructor(&fakes, ModePsk), FakeModemNew);
}

// A mode change hands the modem submode 0, and the modem writes its default back into the channel.
// Submode numbers belong to their mode, so carrying the old one over would give the new modem a
// setting of another mode.
TEST(ChannelSelectMode, StartsFromTheDefaultSubmode) {
    EngineStation es;
    Channel* ch = es.Active();
    ChannelSelectMode(ch, ModeOlivia);
    EXPECT_EQ(g_fake.submode_seen, 0);
    EXPECT_EQ(ch->Submode, SubOlivia16_500);
    ChannelSelectSubmode(ch, SubOlivia32_1K);
    ChannelSelectMode(ch, ModeContestia);
    EXPECT_EQ(g_fake.submode_seen, 0);  // not the 32-1K of OLIVIA
    ChannelSelectMode(ch, ModeThrobx);
    EXPECT_EQ(ch->Submode, SubThrob2);
}

// Selecting what is already set must be a true no-op, since a rebuild would throw away the running
// modem. A real submode change replaces the modem and refreshes the menus and waterfall marks
// once.
TEST(ChannelSelectMode, SameModeKeepsTheModemOtherSubmodeRebuildsIt) {
    EngineStation es;
    Channel* ch = es.Active();
    ChannelSelectMode(ch, ModePsk);
    EXPECT_TRUE(g_fake.events.empty());
    EXPECT_EQ(es.host.Count("RebuildModemMenu"), 0);
    ChannelSelectSubmode(ch, SubBpsk31);  // already set
    EXPECT_TRUE(g_fake.events.empty());

    // While transmitting, both kinds of change are refused, because either would destroy the modem
    // that is sending.
    ch->State = TxState::ModemStep;
    ChannelSelectMode(ch, ModeCw);
    ChannelSelectSubmode(ch, SubBpsk63);
    EXPECT_TRUE(g_fake.events.empty()) << "refused while transmitting";
    ch->State = TxState::Receiving;

    ChannelSelectSubmode(ch, SubBpsk63);
    // The old modem is destroyed before the new one is built, so the two never exist side by side.
    EXPECT_EQ(g_fake.events, (std::vector<std::string>{"destroy 0", "ctor 0", "rxreset 0"}));
    EXPECT_EQ(ch->Submode, SubBpsk63);
    EXPECT_EQ(es.host.Count("RebuildModemMenu"), 1);
    EXPECT_EQ(es.host.Count("RebuildMacrosMenu"), 1);
    EXPECT_EQ(es.host.Count("RedrawWaterfallMarks"), 1);
}

// A channel can be left without a modem, and code that uses it has to check for that. There are
// two ways to get there: a constructor that fails, and a mode that has none.
TEST(ChannelSetMode, FailedOrMissingModemLeavesTheSlotsEmpty) {
    EngineStation es;
    Channel* ch = es.Active();
    g_fake.fail_next = true;
    ChannelSelectMode(ch, ModeRtty);
    EXPECT_FALSE(ch->HasReceiver());
    EXPECT_FALSE(ch->HasModem());
    EXPECT_EQ(g_fake.Count("rxreset"), 0);
    int16_t block[2000] = {};
    // The length is given in bytes: 2000 samples of 16 bits are 4000.
    StationDispatchInput(&es.st, block, sizeof block);  // skipped, no crash
    EXPECT_EQ(g_fake.Count("rx"), 0);

    ChannelSelectMode(ch, ModeMt63);  // no modem exists
    // A known mode without a modem is still entered, whereas the unknown mode 99 below is rejected
    // and leaves the channel's mode unchanged.
    EXPECT_EQ(ch->Mode, ModeMt63);
    EXPECT_FALSE(ch->HasModem());
    ChannelSelectMode(ch, 99);  // no such mode
    EXPECT_EQ(ch->Mode, ModeMt63);
}

// The setting of RsidContinuous and the state expected of RsidRx after an identification: with 0
// the detector switches itself off after one hit, with 1 it stays on.
struct IdentifiedCase {
    int continuous;
    int rsid_rx_after;
};

TEST(ChannelApplyIdentifiedMode, SwitchesModeAndTunes) {
    for (IdentifiedCase c : {IdentifiedCase{0, 0}, IdentifiedCase{1, 1}}) {
        EngineStation es;
        Channel* ch = es.Active();
        ch->RsidRx = 1;
        ch->RsidContinuous = c.continuous;
        // The lock is set so that the test can see it released; the transmit frequency has to
        // follow the receive frequency to the identified signal.
        ch->TxLock = 1;
        ChannelApplyIdentifiedMode(&es.st, ModeMfsk16, 0, 16000);
        EXPECT_EQ(ch->Mode, ModeMfsk16);
        EXPECT_EQ(ch->RxFreq, 16000);
        EXPECT_EQ(ch->TxFreq, 16000);
        EXPECT_EQ(ch->TxLock, 0);
        EXPECT_EQ(ch->RsidRx, c.rsid_rx_after);
        EXPECT_EQ(g_fake.Count("ctor"), 1);
        // The same mode again only retunes.
        ChannelApplyIdentifiedMode(&es.st, ModeMfsk16, 0, 8000);
        EXPECT_EQ(g_fake.Count("ctor"), 1);
        EXPECT_EQ(ch->RxFreq, 8000);
        EXPECT_EQ(es.host.Count("RebuildModemMenu"), 1);
        // One redraw for the mode switch and one for the retune, while the modem menu was rebuilt
        // for the switch alone.
        EXPECT_EQ(es.host.Count("RedrawWaterfallMarks"), 2);
    }
}

TEST(ChannelApplyIdentifiedMode, IgnoredWhileTransmittingOrWithoutChannel) {
    EngineStation es;
    Channel* ch = es.Active();
    // A tuning carrier counts as transmitting just as a running modem does.
    ch->State = TxState::TuneCarrier;
    ChannelApplyIdentifiedMode(&es.st, ModeRtty, SubRttyHam45_170, 16000);
    EXPECT_EQ(ch->Mode, ModePsk);
    EXPECT_EQ(ch->RxFreq, 24000);
    ch->State = TxState::Receiving;
    Station empty;
    // This station has no active channel; the call passes if it returns without touching one.
    ChannelApplyIdentifiedMode(&empty, ModeRtty, SubRttyHam45_170, 16000);
}

// An enhanced receiver for PSK only, counting what reaches it.
struct CountingReceiver : Receiver {
    // Static, so the counts can be read after a receiver has been destroyed. Nothing sets them
    // back to zero, so the absolute numbers expected below hold as long as no other test builds
    // this receiver.
    static inline int blocks = 0, resets = 0, alive = 0;
    CountingReceiver() { ++alive; }
    ~CountingReceiver() override { --alive; }
    void ReceiveBlock(const int16_t*, int) override { ++blocks; }
    void ResetReceiver() override { ++resets; }
};
std::unique_ptr<Receiver> NewCounting(const ModemLink&) { return std::make_unique<CountingReceiver>(); }

// Follows the enhanced receiver through its life: offered, chosen, dropped with a mode or submode
// it does not serve, and built again on return. The alive count shows whether one exists at each
// stage.
TEST(ChannelSelectReceiver, TheEnhancedOneTakesTheBlocksOfItsModesOnly) {
    EngineStation es;
    // Registered after the channel was created, yet offered at once: the set is consulted when
    // asked, not copied when the channel is made.
    es.modems.enhanced[ModePsk] = NewCounting;
    Channel* ch = es.Active();
    EXPECT_TRUE(ChannelHasEnhancedReceiver(ch));
    const int16_t samples[4] = {};
    ch->ReceiveBlock(samples, 4);
    EXPECT_EQ(CountingReceiver::blocks, 0);  // standard until chosen

    ChannelSelectReceiver(ch, ReceiverKind::Enhanced);
    EXPECT_EQ(ch->Receiver, ReceiverKind::Enhanced);
    EXPECT_EQ(CountingReceiver::alive, 1);
    EXPECT_EQ(CountingReceiver::resets, 1);  // built and reset like a new modem
    // The standard receiver has already taken the block above, so its count is compared before and
    // after rather than with zero.
    const int fake_blocks = g_fake.Count("rx 0");
    ch->ReceiveBlock(samples, 4);
    EXPECT_EQ(CountingReceiver::blocks, 1);
    EXPECT_EQ(g_fake.Count("rx 0"), fake_blocks);  // the standard receiver no longer runs

    // A mode without one copies with its standard receiver; the choice stays for PSK.
    ChannelSelectMode(ch, ModeRtty);
    EXPECT_EQ(CountingReceiver::alive, 0);
    EXPECT_FALSE(ChannelHasEnhancedReceiver(ch));
    ChannelSelectMode(ch, ModePsk);
    // No new ChannelSelectReceiver call was needed, so the choice is remembered apart from the
    // receiver object.
    EXPECT_EQ(CountingReceiver::alive, 1);
    // A submode the enhanced receiver does not cover is neither offered nor built.
    es.modems.enhanced_covers[ModePsk] = [](int submode) { return submode != SubPsk63F; };
    // The mode stays PSK here, so the coverage test has to run on submode changes too. Going back
    // to BPSK31 builds the receiver again.
    ChannelSelectSubmode(ch, SubPsk63F);
    EXPECT_FALSE(ChannelHasEnhancedReceiver(ch));
    EXPECT_EQ(CountingReceiver::alive, 0);
    ChannelSelectSubmode(ch, SubBpsk31);
    EXPECT_EQ(CountingReceiver::alive, 1);
    ChannelSelectReceiver(ch, ReceiverKind::Standard);
    EXPECT_EQ(CountingReceiver::alive, 0);
}

}  // namespace
}  // namespace mt::test
