// The receive dispatch: order, shared samples, the measuring check, empty blocks
// and the RSID search window.
#include <gtest/gtest.h>

#include "audio/resampler/resampler.h"
#include "engine/engine_fixture.h"
#include "modems/ax25/ax25.h"
#include "waterfall/waterfall.h"

namespace mt::test {
namespace {

// Writes to the same log as the fake modems, so one comparison shows the order between waterfall
// and channels.
struct RecordingWaterfall : Waterfall {
    void AddSamples(const int16_t* samples, int count) override {
        g_fake.events.push_back("waterfall " + std::to_string(count));
        g_fake.rx_samples.push_back(samples);
    }
};

TEST(StationDispatchInput, WaterfallThenEveryChannelInSlotOrderOnTheSameSamples) {
    EngineStation es;
    RecordingWaterfall wf;
    es.st.Consumers.push_back(&wf);
    // Makes creation order (0, 2, 1) differ from slot order and leaves a slot other than 0 active,
    // so a dispatch that followed either of those would fail.
    StationNewChannel(&es.st);
    StationNewChannel(&es.st);
    StationCloseChannel(&es.st, 1);  // slots 0 and 2, 2 active
    StationNewChannel(&es.st);       // slot 1, created last
    g_fake.events.clear();
    int16_t block[2000] = {};
    // The length is in bytes: 4000 here, logged as 2000 samples.
    StationDispatchInput(&es.st, block, sizeof block);
    EXPECT_EQ(g_fake.events, (std::vector<std::string>{"waterfall 2000", "rx 0 2000", "rx 1 2000", "rx 2 2000"}));
    // Covers the waterfall's pointer and those of the three modems: all of them got the caller's
    // block, not a copy.
    for (const int16_t* p : g_fake.rx_samples) EXPECT_EQ(p, block);
}

TEST(StationDispatchInput, WhileMeasuringOnlyCounts) {
    EngineStation es;
    es.snd.Measuring = 1;
    int before = es.snd.MeasureCount;
    int16_t block[2000] = {};
    StationDispatchInput(&es.st, block, sizeof block);
    EXPECT_EQ(es.snd.MeasureCount, before + 1);
    EXPECT_TRUE(g_fake.events.empty());
    es.snd.Measuring = 0;
}

TEST(StationDispatchInput, BlockWithoutSamplesStillReachesEveryModem) {
    EngineStation es;
    StationNewChannel(&es.st);
    g_fake.events.clear();
    int16_t one = 0;
    // One byte is half a 16-bit sample, so the count rounds down to 0 and the pointer is null. A
    // receiver has to look at the count before it reads.
    StationDispatchInput(&es.st, &one, 1);  // less than one sample
    EXPECT_EQ(g_fake.events, (std::vector<std::string>{"rx 0 0", "rx 1 0"}));
    for (const int16_t* p : g_fake.rx_samples) EXPECT_EQ(p, nullptr);
}

TEST(StationDispatchInput, ResamplerOutputGoesToTheModems) {
    EngineStation es;
    // About 0.73 samples come out for each one going in, so among 64 one-sample blocks some must
    // yield nothing.
    Resampler* r = ResamplerNew(4000, 8000.0 / 11025.0);
    if (!r) GTEST_SKIP() << "no rate converter in this build";
    es.snd.SampleRate.RxResampler = r;
    int16_t block[4] = {100, 200, 300, 400};
    int zero_blocks = 0;
    for (int i = 0; i < 64; ++i) {
        g_fake.rx_counts.clear();
        g_fake.rx_samples.clear();
        StationDispatchInput(&es.st, block, 2);  // one sample in, at most one out
        ASSERT_EQ(g_fake.rx_counts.size(), 1u) << "every block reaches the modem";
        if (g_fake.rx_counts[0] == 0) {
            zero_blocks++;
            EXPECT_EQ(g_fake.rx_samples[0], nullptr);
        }
    }
    EXPECT_GT(zero_blocks, 0);
    // The station lives until the end of the test, so it must let go of the converter before that
    // is freed.
    es.snd.SampleRate.RxResampler = nullptr;
    ResamplerFree(r);
}

TEST(StationDispatchInput, Ax25ChannelDeliversNothingAndKeepsItsBandwidth) {
    EngineStation es;
    // Has to come before the mode is selected, because selecting is what creates the modem.
    es.modems.make[ModeAx25] = Ax25New;
    Channel* ch = es.Active();
    ch->Bandwidth = 4321;
    ChannelSelectMode(ch, ModeAx25);
    ASSERT_TRUE(ch->HasReceiver());
    EXPECT_EQ(ch->Bandwidth, 4321);
    EXPECT_EQ(ch->Submode, 0);
    std::vector<int16_t> block(2000);
    // A repeatable noise-like signal from -10000 to 9999. The subtraction wraps in size_t for
    // small remainders and the cast restores the sign: i = 1 gives 7919 - 10000, stored as -2081.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
    for (int i = 0; i < 8; ++i) StationDispatchInput(&es.st, block.data(), 4000);
    EXPECT_EQ(PaneText(ch->RxWindow), u"");
}

struct WindowCase {
    int range;
    int rx_freq;  // 1/16 Hz
    int low, high;
};

TEST(RsidSearchWindow, CentredOnTheReceiveFrequencyAndClamped) {
    // At 1500 Hz the narrow window is centred on bin 279 and reaches 63 bins to each side, 216 to
    // 342. At 100 Hz the centre is near bin 19: the upper end is 82, while the lower end would be
    // negative and stops at 1.
    const WindowCase cases[] = {
        {0, 24000, 216, 342},   // 1500 Hz, +-250 Hz
        {0, 1600, 1, 82},       // 100 Hz: clamped at bin 1
        {1, 24000, 170, 388},   // +-500 Hz
        {1, 90000, 936, 1023},  // 5625 Hz: clamped at bin 1023
        {2, 24000, 1, 650},     // whole band, wherever the channel is
        {2, 1600, 1, 650},
    };
    for (const WindowCase& c : cases) {
        Channel ch;
        ch.RsidRange = c.range;
        ch.RxFreq = c.rx_freq;
        int low = -1, high = -1;
        RsidSearchWindow(&ch, &low, &high);
        EXPECT_EQ(low, c.low) << c.range << " " << c.rx_freq;
        EXPECT_EQ(high, c.high) << c.range << " " << c.rx_freq;
    }
}

}  // namespace
}  // namespace mt::test
