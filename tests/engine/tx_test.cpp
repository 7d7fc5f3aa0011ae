// The transmit path on the real audio engine and an in-memory sound card: start,
// the driver's states, the character supply, stop, kill and tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dsp/fixed.h"
#include "engine/engine_fixture.h"
#include "modems/ax25/ax25.h"

namespace mt::test {
namespace {

// Steps the driver by hand and notes the state after each step, so the state a test starts from is
// not in the list. The step limit turns a driver that never finishes into a failed comparison
// instead of a hang.
std::vector<TxState> StepStates(Channel* ch, int max_steps = 100) {
    std::vector<TxState> states;
    for (int i = 0; i < max_steps; ++i) {
        int done = ChannelTxDriverStep(ch);
        states.push_back(ch->State);
        if (done) break;
    }
    return states;
}

// How often the menus were switched to the stopping set.
int Stops(const EngineStation& es) {
    return static_cast<int>(std::count(es.host.menu_sets.begin(), es.host.menu_sets.end(), MenuSet::Stopping));
}

// Swaps input for output without StationStartTx, so that no driver step has run yet and a test can
// put the channel in any state and step it alone.
struct OutputOpen : ::testing::Test {
    EngineStation es;
    Channel* ch = nullptr;
    void SetUp() override {
        ch = es.Active();
        SndCloseInput(&es.snd, 1);
        ASSERT_EQ(SndOpenOutput(&es.snd, 0), 1);
    }
};

TEST_F(OutputOpen, DriverStatesOfATransmission) {
    ChannelAppendTx(ch, u"a");
    // Requested in advance, yet the queued character still goes out, as the fake ends only on an
    // empty queue. The first ModemStep below is the state after the modem was started, the second
    // the state after "a" was sent; the next step finds nothing and leads to EndOfData.
    ch->StopRequested = 1;
    ch->State = TxState::TxDelay;
    using enum TxState;
    EXPECT_EQ(StepStates(ch), (std::vector{Preamble, RsidDecision, ModemStart, ModemStep, ModemStep, EndOfData,
                                           Postamble, Tail, Finished}));
    EXPECT_EQ(g_fake.Count("txstart"), 1);
    EXPECT_EQ(PaneText(ch->RxWindow), u"a");
}

TEST_F(OutputOpen, ModeWithoutRsidCodeSkipsRsidSilently) {
    ChannelSelectMode(ch, ModeAx25);  // the fake modem stands in; RSID has no code for AX25
    // RSID is asked for, but RsidDecision must lead straight to ModemStart, with no RSID state
    // between.
    ch->RsidTx = 1;
    ch->StopRequested = 1;
    ch->State = TxState::TxDelay;
    using enum TxState;
    EXPECT_EQ(StepStates(ch),
              (std::vector{Preamble, RsidDecision, ModemStart, ModemStep, EndOfData, Postamble, Tail, Finished}));
}

TEST_F(OutputOpen, ChannelWithoutModemEndsThroughTheTail) {
    // Makes the next modem creation return null, which leaves the channel without a modem after
    // the mode change. ModemStart then goes directly to EndOfData, and the driver sets
    // StopRequested itself.
    g_fake.fail_next = true;
    ChannelSelectMode(ch, ModeRtty);
    ASSERT_FALSE(ch->HasModem());
    ch->State = TxState::TxDelay;
    using enum TxState;
    EXPECT_EQ(StepStates(ch), (std::vector{Preamble, RsidDecision, ModemStart, EndOfData, Postamble, Tail, Finished}));
    EXPECT_EQ(ch->StopRequested, 1);
}

TEST(Transmission, ChannelWithoutModemReturnsToReceive) {
    EngineStation es;
    Channel* ch = es.Active();
    g_fake.fail_next = true;
    ChannelSelectMode(ch, ModeRtty);
    StationStartTx(&es.st, false);
    EXPECT_TRUE(es.RunUntilReceiving());  // its moment of silence plays and ends it
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
    // Leaves room for a few samples of silence, far less than one modem step of 200.
    EXPECT_LE(es.dev.Output().size(), 8u);
}

TEST_F(OutputOpen, RsidBurstOfFifteenMirroredSymbols) {
    es.snd.VolumeTX = 65536;  // samples pass unchanged
    // Fifteen different values, so a swapped or repeated symbol shows. With Reverse set, symbol k
    // is sent as tone 15 - k: 0 becomes 15 and 14 becomes 1.
    for (int k = 0; k < 15; ++k) es.st.Tx.RsidSymbols[k] = static_cast<uint8_t>(k);
    es.st.Tx.RsidPhase = 0;
    ch->Reverse = 1;
    ch->TxFreq = 20000;
    ch->State = TxState::RsidSymbol;
    ch->RsidSymbolIndex = 0;
    ChannelTxDriverStep(ch);
    EXPECT_EQ(ch->State, TxState::RsidSymbol);
    EXPECT_EQ(ch->RsidSymbolIndex, 1);
    // The step above sent symbol 0. Of these 14, the first 13 stay in RsidSymbol; the last one
    // sends symbol 14, sets the index back to 0 and moves on to the gap.
    std::vector<TxState> states = StepStates(ch, 14);
    EXPECT_EQ(std::count(states.begin(), states.end(), TxState::RsidSymbol), 13);
    EXPECT_EQ(states.back(), TxState::Ats3Gap);
    EXPECT_EQ(ch->RsidSymbolIndex, 0);
    // The comparison below needs every sample, including those still held in an unfinished block.
    SndFlushOutput(&es.snd);

    std::vector<int16_t> expected;
    // One phase runs through all 15 symbols, so a driver that restarted it between symbols would
    // differ from the second symbol on. The expected samples come from the same function the
    // driver's output is checked against; the waveform itself is tested separately below.
    uint32_t phase = 0;
    int16_t symbol[kRsidLastSymbolSamples];
    for (int k = 0; k < 15; ++k) {
        int n = RsidSymbolSamples(&phase, 15 - k, ch->TxFreq, k == 14, symbol);
        EXPECT_EQ(n, k == 14 ? 871 : 743);
        expected.insert(expected.end(), symbol, symbol + n);
    }
    EXPECT_EQ(expected.size(), 14u * 743 + 871);
    EXPECT_EQ(es.dev.Output(), expected);
    EXPECT_EQ(ChannelTxDriverStep(ch), 0);
    EXPECT_EQ(ch->State, TxState::ModemStart);
}

TEST(RsidSymbolSamples, ToneFrequencyPhaseAndFade) {
    quarter_table_build();  // as every channel does when it is created
    if (nco_sin(0x40000000u) == 0) GTEST_SKIP() << "oscillator not built yet";
    // Tone v sits at (v * 172 + TxFreq - 1204) / 16 Hz: tone 0 seven spacings below the carrier.
    struct ToneCase {
        int v, tx_freq;
    };
    // Covers both ends of the tone range and a lower carrier. Tone 7 falls on the carrier itself,
    // as 7 * 172 = 1204 cancels the offset: TxFreq 8000 gives exactly 500 Hz. Tone 0 at 24000
    // gives 22796 / 16 = 1424.75 Hz.
    for (ToneCase c : {ToneCase{0, 24000}, ToneCase{15, 24000}, ToneCase{7, 8000}}) {
        uint32_t phase = 0;
        int16_t out[kRsidLastSymbolSamples];
        ASSERT_EQ(RsidSymbolSamples(&phase, c.v, c.tx_freq, true, out), kRsidLastSymbolSamples);
        // Turns per sample: 1/16 Hz is 33554 / 2^32 turn at 8000 samples/s.
        double turns = (c.v * 172 + c.tx_freq - 1204) * 33554.0 / 4294967296.0;
        for (int i = 0; i < kRsidLastSymbolSamples; ++i) {
            // Half amplitude for 743 samples, then a raised-cosine fade over the last 128: 0.5 at
            // sample 743, 0.25 at 807 and almost 0 at 870.
            double gain = i < 743 ? 0.5 : 0.5 * (std::cos(M_PI * (i - 743) / 128.0) + 1) / 2;
            // Only the fraction of a turn matters to the sine; dropping the whole turns keeps its
            // argument small.
            double want = 32767 * gain * std::sin(2 * M_PI * std::fmod(turns * i, 1.0));
            ASSERT_NEAR(out[i], want, 2.5) << "v " << c.v << " sample " << i;
        }
        // The phase runs on for the next symbol.
        uint32_t step = static_cast<uint32_t>(c.v * 172 + c.tx_freq) * 33554u - 40399016u;
        EXPECT_EQ(phase, step * static_cast<uint32_t>(kRsidLastSymbolSamples));
    }
}

TEST(Transmission, TextThenRxMarkIsSentEchoedAndEnds) {
    EngineStation es;
    Channel* ch = es.Active();
    // The mark at the end stops the over by itself, without a call to StationTxStop. It stays in
    // the transmit pane but is not echoed, and it switches the menus to stopping just as a stop
    // would.
    ChannelAppendTx(ch, u"abc\uE0AE");
    StationStartTx(&es.st, false);
    EXPECT_FALSE(es.dev.IsOpen(SoundDirection::Input));
    ASSERT_TRUE(es.RunUntilReceiving());
    EXPECT_EQ(PaneText(ch->RxWindow), u"abc");
    EXPECT_EQ(PaneText(ch->TxWindow), u"abc\uE0AE");
    EXPECT_EQ(g_fake.Count("txstart"), 1);
    // Must be cleared when the over ends, or the next one would stop as soon as its queue ran
    // empty.
    EXPECT_EQ(ch->StopRequested, 0);
    EXPECT_EQ(Stops(es), 1);
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
    EXPECT_FALSE(es.dev.IsOpen(SoundDirection::Output));
    const std::vector<int16_t>& out = es.dev.Output();
    ASSERT_EQ(out.size(), 3u * 200);  // one step per character; the stop adds none
    EXPECT_EQ(out.front(), 500);      // 1000 at the default half volume
}

TEST(Transmission, RxClearMarkRemovesWhatWasSentAndKeepsTextTypedBehindIt) {
    struct Case {
        const char16_t* pane;
        const char16_t* sent;
        const char16_t* left;  // the transmit pane after the over
    };
    // In the last case the mark comes first: the over ends with nothing sent, only that mark is
    // removed, and the second mark stays to end a later over.
    const Case cases[] = {
        {u"ab\uE0A9", u"ab", u""},
        {u"ab\uE0A9cd", u"ab", u"cd"},  // typed behind the mark: not lost
        {u"\uE0A9cd\uE0A9", u"", u"cd\uE0A9"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EngineStation es;
        Channel* ch = es.Active();
        ChannelAppendTx(ch, c.pane);
        StationStartTx(&es.st, false);
        ASSERT_TRUE(es.RunUntilReceiving());
        EXPECT_EQ(PaneText(ch->RxWindow), c.sent);
        EXPECT_EQ(PaneText(ch->TxWindow), c.left);
        // The sent part is gone from the pane, so reading has to start again at the front or the
        // remaining text would be skipped.
        EXPECT_EQ(ch->TxReadPos, 0);
    }
    // What is left, and text typed afterwards, goes out in the next over from its first character.
    EngineStation es;
    Channel* ch = es.Active();
    ChannelAppendTx(ch, u"ab\uE0A9cd");
    StationStartTx(&es.st, false);
    ASSERT_TRUE(es.RunUntilReceiving());
    ChannelAppendTx(ch, u"x\uE0AE");
    StationStartTx(&es.st, false);
    ASSERT_TRUE(es.RunUntilReceiving());
    // The receive pane holds the echo of both overs: "ab" from the first, "cdx" from the second.
    EXPECT_EQ(PaneText(ch->RxWindow), u"abcdx");
}

TEST(Transmission, StartRefusedWhileTransmittingAndRecoveredWhenOutputFails) {
    EngineStation es;
    Channel* ch = es.Active();
    StationStartTx(&es.st, false);
    ASSERT_TRUE(ChannelIsTransmitting(ch));
    int steps = g_fake.tx_steps;
    int opens = es.dev.OpenCount(SoundDirection::Output);
    // Asks for tuning this time. A refused start must not reopen the output, step the modem or
    // change to a tuning state.
    StationStartTx(&es.st, true);
    EXPECT_EQ(es.dev.OpenCount(SoundDirection::Output), opens);
    EXPECT_EQ(g_fake.tx_steps, steps);
    // Relies on the tuning states being declared after the transmission states in TxState.
    EXPECT_LT(ch->State, TxState::TuneDelay) << "still the transmission, not tuning";
    // Back to receiving first, since the next start would otherwise be refused for the same reason
    // as above.
    StationTxKill(&es.st);

    es.dev.FailOpen(SoundDirection::Output, 5);
    // Starting closes the input before it opens the output, so on failure the input has to be
    // opened again, as checked below.
    StationStartTx(&es.st, false);
    ASSERT_EQ(es.host.boxes.size(), 1u);
    EXPECT_EQ(es.host.boxes[0].text, "Cannot open sound output\r\nError code: 5");
    EXPECT_EQ(ch->State, TxState::Receiving);
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
}

TEST(Transmission, StopTwiceIsStopOnceAndKillAfterStopStillKills) {
    EngineStation es;
    Channel* ch = es.Active();
    ChannelAppendTx(ch, u"hello");
    StationStartTx(&es.st, false);
    StationTxStop(&es.st);
    StationTxStop(&es.st);
    EXPECT_EQ(Stops(es), 1);
    EXPECT_EQ(ch->StopRequested, 1);
    StationTxKill(&es.st);
    EXPECT_EQ(ch->State, TxState::Receiving);
    EXPECT_FALSE(es.dev.IsOpen(SoundDirection::Output));
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
    // Stop and kill while receiving do nothing.
    StationTxStop(&es.st);
    StationTxKill(&es.st);
    EXPECT_EQ(Stops(es), 1);
    EXPECT_EQ(ch->StopRequested, 0);
}

TEST(Transmission, KillWithoutAts3DropsTheQueueAndReceivesAtOnce) {
    EngineStation es;
    Channel* ch = es.Active();
    StationStartTx(&es.st, false);  // idle filler: runs until stopped
    for (int i = 0; i < 5; ++i) SndPumpEvents(&es.snd);
    int steps = g_fake.tx_steps;
    StationTxKill(&es.st);
    EXPECT_EQ(ch->State, TxState::Receiving);
    EXPECT_EQ(ch->StopRequested, 0);
    EXPECT_FALSE(es.dev.IsOpen(SoundDirection::Output));
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
    // Events of the closed output may still be waiting; handling them must not step the modem
    // again.
    for (int i = 0; i < 5; ++i) SndPumpEvents(&es.snd);
    EXPECT_EQ(g_fake.tx_steps, steps);
}

TEST(Transmission, KillWithAts3SendsTheEndStatesAfterTheQueue) {
    EngineStation es;
    es.trx.Type = TrxAts3Bell202;
    Channel* ch = es.Active();
    StationStartTx(&es.st, false);
    int steps = g_fake.tx_steps;
    // With an ATS3 type a kill does not return to receive at once. It jumps to EndOfData and keeps
    // the output open so that the closing states can be sent, but the modem is not stepped again.
    StationTxKill(&es.st);
    EXPECT_EQ(ch->State, TxState::EndOfData);
    EXPECT_EQ(ch->StopRequested, 1);
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Output));
    ASSERT_TRUE(es.RunUntilReceiving());
    EXPECT_EQ(g_fake.tx_steps, steps);
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
}

TEST(Transmission, SilentModemDoesNotHoldTheEngineAndKillEndsIt) {
    // One type without ATS3 and one with it, because a kill takes a different path for each and
    // both must end although the modem delivers no samples.
    for (int type : {TrxVox, TrxAts3Manchester}) {
        EngineStation es;
        es.trx.Type = type;
        es.modems.make[ModeAx25] = Ax25New;
        Channel* ch = es.Active();
        ChannelSelectMode(ch, ModeAx25);
        StationStartTx(&es.st, false);  // returns: the inert modem produces nothing
        EXPECT_EQ(ch->State, TxState::ModemStep);
        // Without modem output the state does not move on by itself, so the limit of rounds is
        // what ends this call.
        EXPECT_FALSE(es.RunUntilReceiving(20));
        StationTxKill(&es.st);
        ASSERT_TRUE(es.RunUntilReceiving()) << "type " << type;
        EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
    }
}

TEST(Transmission, TuneCarrierKeepsItsPhaseAndStopEndsItAtTheNextStep) {
    EngineStation es;
    Channel* ch = es.Active();
    ch->TxFreq = 16000;
    // The phase advance per sample for 1000 Hz, about an eighth of a turn at 8000 samples/s.
    const uint32_t step = 16000u * kPhasePerSixteenthHz;
    for (int session = 0; session < 2; ++session) {
        StationStartTx(&es.st, true);
        EXPECT_EQ(ch->State, TxState::TuneCarrier);
        for (int i = 0; i < 3; ++i) SndPumpEvents(&es.snd);
        StationTxStop(&es.st);
        ASSERT_TRUE(es.RunUntilReceiving());
    }
    // Tuning makes its carrier without starting the modem.
    EXPECT_EQ(g_fake.Count("txstart"), 0);
    size_t total = es.dev.Output().size();
    // The carrier is made 256 samples at a time, and a stop takes effect between two steps, never
    // inside one.
    EXPECT_EQ(total % 256, 0u);
    // One phase across both sessions: it was never reset.
    EXPECT_EQ(es.st.Tx.TunePhase, step * static_cast<uint32_t>(total));
    EXPECT_EQ(Stops(es), 2);
}

TEST(Transmission, TuneWithAts3EndsOnStopWhateverItQueued) {
    EngineStation es;
    es.trx.Type = TrxAts3Bell202;
    Channel* ch = es.Active();
    StationStartTx(&es.st, true);
    EXPECT_EQ(ch->State, TxState::TuneCarrier);
    for (int i = 0; i < 3; ++i) SndPumpEvents(&es.snd);
    StationTxStop(&es.st);
    ASSERT_TRUE(es.RunUntilReceiving());
    EXPECT_TRUE(es.dev.IsOpen(SoundDirection::Input));
}

TEST(ChannelAppendTx, FullTransmitPaneTakesOnlyWhatFits) {
    EngineStation es;
    Channel* ch = es.Active();
    EXPECT_EQ(ChannelAppendTx(ch, std::u16string(kPaneTextLimit - 2, u'a')), kPaneTextLimit - 2);
    // Two places are free, so "xyz" loses its last character and the result is the number taken,
    // not the number offered.
    ch->TxWindow->Select(0, 0);  // the operator's caret elsewhere: appending still goes to the end
    EXPECT_EQ(ChannelAppendTx(ch, u"xyz"), 2);
    EXPECT_EQ(ch->TxWindow->Length(), kPaneTextLimit);
    EXPECT_EQ(ch->TxWindow->CharAt(kPaneTextLimit - 1), u'y');
}

TEST(ChannelNextTxChar, DeletedTextPullsTheReadPositionBack) {
    EngineStation es;
    Channel* ch = es.Active();
    ChannelAppendTx(ch, u"abcd");
    EXPECT_EQ(ChannelNextTxChar(ch), 'a');
    EXPECT_EQ(ChannelNextTxChar(ch), 'b');
    EXPECT_EQ(ChannelNextTxChar(ch), 'c');
    // The read position was 3 and the text is now one character long, so it drops to 1. It does
    // not go back to 0, which would send "a" twice; "z" then lands at the position read next.
    MemoryWindows::Tx(ch)->SetText(u"a");  // the operator deleted behind the read position
    EXPECT_EQ(ChannelNextTxChar(ch), -1);
    EXPECT_EQ(ch->TxReadPos, 1);
    ChannelAppendTx(ch, u"z");
    EXPECT_EQ(ChannelNextTxChar(ch), 'z');
    EXPECT_EQ(ChannelNextTxChar(ch), -1);
    // Running out of text returns -1 without asking for a stop, so more can be typed during the
    // over.
    EXPECT_EQ(ch->StopRequested, 0);
}

TEST(ChannelQueueTx, TextLongerThanThePaneIsSentWholeAndInOrder) {
    EngineStation es;
    Channel* ch = es.Active();
    // 150000 characters: more than twice what the pane holds, then the end mark.
    std::u16string text;
    for (int i = 0; i < 150000; ++i) text.push_back(char16_t(u'a' + i % 26));
    // The result counts everything accepted, the mark included, although the pane holds only its
    // limit; the rest waits in TxBacklog and moves up as the pane is read.
    EXPECT_EQ(ChannelQueueTx(ch, text + RxMark), 150001);
    EXPECT_EQ(ch->TxWindow->Length(), kPaneTextLimit);
    ChannelQueueTx(ch, u"!");  // queued later: sent after everything before it
    std::u16string sent;
    // The mark ends this loop: it yields -1 and sets StopRequested, so "!" behind it is not taken
    // yet.
    for (int c; (c = ChannelNextTxChar(ch)) >= 0;) sent.push_back(char16_t(c));
    EXPECT_EQ(sent, text);
    EXPECT_EQ(ch->StopRequested, 1);
    // Stands for the end of the over, so that "!" is read as the start of the next one.
    ch->StopRequested = 0;
    EXPECT_EQ(ChannelNextTxChar(ch), '!');
    ChannelQueueTx(ch, std::u16string(kPaneTextLimit, u'x'));
    ChannelClearTx(ch);  // clearing the pane drops what waits behind it too
    EXPECT_TRUE(ch->TxBacklog.empty());
    EXPECT_EQ(ChannelNextTxChar(ch), -1);
}

}  // namespace
}  // namespace mt::test
