// An RSID burst sent before a transmission, and the same burst received by
// another station through the receive dispatch, which retunes its active channel.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "rsid/rsid.h"

namespace mt::test {
namespace {

std::vector<int16_t> SendWithRsid(int submode, int tx_freq, int reverse) {
    EngineStation es;
    Channel* ch = es.Active();
    ChannelSelectSubmode(ch, submode);
    ch->RsidTx = 1;
    ch->TxFreq = tx_freq;
    ch->Reverse = reverse;
    es.snd.VolumeTX = 65536;  // samples pass unchanged
    ChannelAppendTx(ch, u"a\uE0AE");
    StationStartTx(&es.st, false);
    EXPECT_TRUE(es.RunUntilReceiving());
    EXPECT_EQ(g_fake.Count("txstart"), 1);
    return es.dev.Output();
}

TEST(RsidPath, BurstPrecedesTheModemAndMirrorsWithReverse) {
    uint8_t code[kRsidSymbols];
    ASSERT_EQ(rsid_code_for(ModePsk, SubBpsk63, code), 1);
    for (int reverse : {0, 1}) {
        std::vector<int16_t> out = SendWithRsid(SubBpsk63, 16000, reverse);
        const size_t burst = 14 * 743 + 871;
        ASSERT_EQ(out.size(), burst + 200) << "burst, then one modem step";
        std::vector<int16_t> want;
        uint32_t phase = 0;
        int16_t symbol[kRsidLastSymbolSamples];
        for (int k = 0; k < kRsidSymbols; ++k) {
            int v = reverse ? 15 - code[k] : code[k];
            int n = RsidSymbolSamples(&phase, v, 16000, k == kRsidSymbols - 1, symbol);
            want.insert(want.end(), symbol, symbol + n);
        }
        EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin())) << "reverse " << reverse;
        EXPECT_EQ(out[burst], 1000);  // the fake modem's first sample
    }
}

struct SearchCase {
    int range;
    int rx_freq;  // 1/16 Hz, where the receiving channel listens
    bool found;
};

TEST(RsidPath, ReceivedBurstSwitchesTheActiveChannelWhenInsideTheSearchWindow) {
    std::vector<int16_t> air(8000, 0);
    std::vector<int16_t> sent = SendWithRsid(SubBpsk63, 16000, 0);  // centred on 1000 Hz
    air.insert(air.end(), sent.begin(), sent.end());
    air.insert(air.end(), 16000, 0);

    const SearchCase cases[] = {
        {2, 24000, true},   // whole band
        {0, 24000, false},  // +-250 Hz around 1500 Hz
        {1, 24000, true},   // +-500 Hz around 1500 Hz
        {0, 17600, true},   // +-250 Hz around 1100 Hz
    };
    for (const SearchCase& c : cases) {
        EngineStation es;
        Channel* ch = es.Active();
        ChannelSelectMode(ch, ModeRtty);
        ch->RsidRx = 1;
        ch->RsidContinuous = 0;
        ch->RsidRange = c.range;
        ch->RxFreq = ch->TxFreq = c.rx_freq;
        for (size_t i = 0; i + 2000 <= air.size(); i += 2000) StationDispatchInput(&es.st, &air[i], 4000);
        std::string where = "range " + std::to_string(c.range) + " at " + std::to_string(c.rx_freq);
        if (!c.found) {
            EXPECT_EQ(ch->Mode, ModeRtty) << where;
            EXPECT_EQ(ch->RxFreq, c.rx_freq) << where;
            EXPECT_EQ(ch->RsidRx, 1) << where;
            continue;
        }
        EXPECT_EQ(ch->Mode, ModePsk) << where;
        EXPECT_EQ(ch->Submode, SubBpsk63) << where;
        EXPECT_NEAR(ch->RxFreq, 16000, 6 * 16) << where;  // within about a detector bin (5.4 Hz)
        EXPECT_EQ(ch->TxFreq, ch->RxFreq) << where;
        EXPECT_EQ(ch->RsidRx, 0) << where;
    }
}

}  // namespace
}  // namespace mt::test
