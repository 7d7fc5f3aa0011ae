// Sound history: its size, the ring, replay to the active channel only, and how it
// is emptied when the input closes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/snd_fixture.h"

namespace mt::test {
namespace {

constexpr auto In = SoundDirection::Input;

// What each channel's modem was given, block by block.
struct Received {
    std::vector<std::vector<int16_t>> blocks;
};
Received g_rx[2];

// A modem that records what it receives into g_rx[slot].
struct RecordingModem final : Modem {
    explicit RecordingModem(int slot) : slot(slot) {}
    void ReceiveBlock(const int16_t* s, int n) override { g_rx[slot].blocks.emplace_back(s, s + n); }
    void ResetReceiver() override {}
    void StartTransmit() override {}
    int TransmitStep() override { return -1; }
    int slot;
};

struct HistoryFixture : SndFixture {
    Channel other;
    HistoryFixture() {
        g_rx[0] = {}, g_rx[1] = {};
        ch.modem = std::make_unique<RecordingModem>(0);
        other.modem = std::make_unique<RecordingModem>(1);
        other.Index = 1;
        st.Channels[1] = &other;
    }
    ~HistoryFixture() { st.Channels[1] = nullptr; }

    // One raw input buffer whose samples all hold `value`, recorded as the dispatch does.
    void Record(int16_t value) {
        std::vector<int16_t> b(snd.BufferBytes / 2, value);
        SndHistoryRecord(&snd, b.data(), snd.BufferBytes);
    }
    // The first sample of each block replayed to channel 0.
    std::vector<int> Replayed() {
        g_rx[0] = {};
        SndReplay(&snd);
        std::vector<int> first;
        for (auto& b : g_rx[0].blocks) first.push_back(b.empty() ? -1 : b[0]);
        return first;
    }
};

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

TEST(History, DefaultIsTwentySecondsInEightyBuffers) {
    HistoryFixture f;
    EXPECT_EQ(f.snd.HistoryEnabled, 1);
    EXPECT_EQ(f.snd.HistorySeconds, 20);
    EXPECT_EQ(f.snd.HistoryCapacity, 80);
    EXPECT_EQ(f.snd.HistoryCapacity * f.snd.BufferBytes, 320000);
    EXPECT_NE(f.snd.History.get(), nullptr);
    EXPECT_EQ(f.snd.HistoryCount, 0);
}

TEST(History, LengthIsLimitedAndEverySettingEmptiesTheRing) {
    struct Case {
        int enabled, seconds, kept_seconds, capacity;
    } cases[] = {{1, 3, 5, 20},    {1, 61, 60, 240}, {1, 5, 5, 20},  {1, 60, 60, 240},
                 {1, 37, 37, 148}, {1, 20, 20, 80},  {0, 30, 30, 0}, {0, -4, 5, 0}};
    for (auto& c : cases) {
        HistoryFixture f;
        for (int k = 0; k < 7; ++k) f.Record(static_cast<int16_t>(k));
        SndSetHistory(&f.snd, c.enabled, c.seconds);
        EXPECT_EQ(f.snd.HistorySeconds, c.kept_seconds) << c.seconds;
        EXPECT_EQ(f.snd.HistoryCapacity, c.capacity) << c.seconds;
        EXPECT_EQ(f.snd.History != nullptr, c.enabled == 1) << c.seconds;
        EXPECT_EQ(f.snd.HistoryCount, 0) << c.seconds;
        EXPECT_EQ(f.snd.HistoryWrite, 0) << c.seconds;
        f.Record(99);  // a disabled history records nothing
        EXPECT_EQ(f.Replayed(), c.enabled ? std::vector<int>{99} : std::vector<int>{}) << c.seconds;
    }
}

TEST(History, RingKeepsTheNewestAndReplayGoesOnlyToTheActiveChannelTwice) {
    HistoryFixture f;
    for (int k = 0; k < 85; ++k) f.Record(static_cast<int16_t>(k));
    EXPECT_EQ(f.snd.HistoryCount, 80);
    EXPECT_EQ(f.snd.HistoryWrite, 5);
    EXPECT_EQ(f.Replayed(), Range(5, 85));  // oldest first
    EXPECT_EQ(f.Replayed(), Range(5, 85));  // replay leaves the ring as it was
    EXPECT_TRUE(g_rx[1].blocks.empty());
    for (auto& b : g_rx[0].blocks) EXPECT_EQ(b.size(), 2000u);
    // Another channel active: it alone gets the replay.
    f.st.Active = 1;
    SndReplay(&f.snd);
    EXPECT_EQ(g_rx[1].blocks.size(), 80u);
}

TEST(History, ReplayWithNothingToFeedDoesNothing) {
    HistoryFixture f;
    EXPECT_TRUE(f.Replayed().empty());  // empty ring
    f.Record(1);
    f.ch.modem.reset();  // a channel without a modem
    SndReplay(&f.snd);
    f.st.Active = -1;  // no active channel
    SndReplay(&f.snd);
    EXPECT_TRUE(g_rx[0].blocks.empty());
    EXPECT_TRUE(g_rx[1].blocks.empty());
}

TEST(History, AShortBufferIsStoredWithSilenceAfterIt) {
    HistoryFixture f;
    std::vector<int16_t> piece(300, 7);
    SndHistoryRecord(&f.snd, piece.data(), 600);
    SndReplay(&f.snd);
    ASSERT_EQ(g_rx[0].blocks.size(), 1u);
    EXPECT_EQ(g_rx[0].blocks[0][299], 7);
    EXPECT_EQ(g_rx[0].blocks[0][300], 0);
    EXPECT_EQ(g_rx[0].blocks[0][1999], 0);
}

// Through the real input cycle: closing the input (as every transmission does)
// starts a new history, so replay gives only what came in after it reopened.
TEST(History, AfterTheInputReopensOnlyNewSoundIsReplayed) {
    HistoryFixture f;
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    for (int k = 1; k <= 6; ++k) f.dev.CompleteNext(In, static_cast<int16_t>(k));
    f.Pump();
    EXPECT_EQ(f.snd.HistoryCount, 6);
    SndCloseInput(&f.snd, 1);
    f.Pump();
    EXPECT_EQ(f.snd.HistoryCount, 0);
    EXPECT_TRUE(f.Replayed().empty());
    ASSERT_EQ(SndOpenInput(&f.snd), 1);
    for (int k = 40; k < 43; ++k) f.dev.CompleteNext(In, static_cast<int16_t>(k));
    f.Pump();
    EXPECT_EQ(f.Replayed(), Range(40, 43));
}

// At 11025 samples/s the modems get converted samples; replay converts the raw
// buffers the same way, so the modem sees on replay exactly what it saw live.
TEST(History, ReplayAtElevenKiloHertzMatchesWhatTheModemSawLive) {
    for (int rate : {11025, 8000}) {
        HistoryFixture f;
        f.snd.SampleRate.SampleRate = rate;
        f.snd.SampleRate.PPM8000RX = 250;  // at 8000: a receive correction converts too
        SampleRateBuild(&f.snd.SampleRate);
        ASSERT_NE(f.snd.SampleRate.RxResampler, nullptr);
        // A 1000 Hz tone, buffer by buffer through the dispatch; the converter starts
        // fresh as when the input opens.
        ResamplerReset(f.snd.SampleRate.RxResampler);
        int n = 0;
        g_rx[0] = {};
        std::vector<int16_t> live;
        for (int k = 0; k < 6; ++k) {
            std::vector<int16_t> b(2000);
            for (auto& s : b) s = static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 1000 * n++ / rate)));
            StationDispatchInput(&f.st, b.data(), 4000);
        }
        for (auto& b : g_rx[0].blocks) live.insert(live.end(), b.begin(), b.end());
        g_rx[0] = {};
        SndReplay(&f.snd);
        std::vector<int16_t> replayed;
        for (auto& b : g_rx[0].blocks) replayed.insert(replayed.end(), b.begin(), b.end());
        EXPECT_EQ(replayed, live) << rate;
        EXPECT_NEAR(static_cast<double>(live.size()), 12000.0 * 8000 / rate, 30) << rate;
    }
}

}  // namespace
}  // namespace mt::test
