// Transmit goldens: the checksum of the audio a fresh station plays for a fixed
// text in every mode and submode (default settings, 1500 Hz, 8000 samples/s), and
// a few through the 11025 samples/s conversion, so that any change to what goes on
// the air shows up at once.
//
// After a deliberate change of a transmitter, print the new table with
//   MT_GOLDEN_PRINT=1 ./build/release/tests/test_golden
// and replace the table in tx_goldens.inc with it.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/modes.h"
#include "support/station_fixture.h"

namespace mt::test {
namespace {

const std::u16string kText = u"CQ CQ de MT0TST MT0TST pse k\r0123456789 the quick brown fox ?/=+-.,";

struct Golden {
    int mode;
    int submode;  // 0: a mode without submodes
    int rsid_tx;
    int rate;  // device rate
    size_t samples;
    uint64_t fnv;
};

#include "tx_goldens.inc"

// FNV-1a 64 over the samples as little-endian 16-bit words.
uint64_t Fnv1a64(const std::vector<int16_t>& samples) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int16_t s : samples) {
        const uint16_t u = static_cast<uint16_t>(s);
        for (uint8_t b : {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)}) {
            h ^= b;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

// Every mode with a working transmitter (the AX25 placeholder sends nothing and
// waits for TX kill), each of its submodes (THROBX shares the THROB numbers), and
// two overs with RSID in front.
std::vector<Golden> Cases() {
    std::vector<Golden> out;
    for (int m = 0; m < kModeCount; ++m) {
        if (!ModeTable()[m].has_modem || m == ModeAx25) continue;
        bool any = false;
        for (int i = 0; i < kSubmodeCount; ++i) {
            int sub = SubmodeTable()[i].number;
            if (!SubmodeBelongsTo(m, sub)) continue;
            out.push_back({m, sub, 0, 8000, 0, 0});
            any = true;
        }
        if (!any) out.push_back({m, 0, 0, 8000, 0, 0});
    }
    out.push_back({ModePsk, SubBpsk31, 1, 8000, 0, 0});
    out.push_back({ModeMfsk16, 0, 1, 8000, 0, 0});
    out.push_back({ModePsk, SubBpsk31, 0, 11025, 0, 0});
    out.push_back({ModeRtty, SubRttyHam45_170, 0, 11025, 0, 0});
    out.push_back({ModeOlivia, SubOlivia8_250, 0, 11025, 0, 0});
    return out;
}

Golden Play(const Golden& c) {
    HeadlessOptions options;
    options.device_rate = c.rate;
    StationFixture st(options);
    st.SetMode(st.Active(), c.mode, c.submode);
    st.Active()->RsidTx = c.rsid_tx;
    std::vector<int16_t> played = PlayTransmission(st, kText);
    return {c.mode, c.submode, c.rsid_tx, c.rate, played.size(), Fnv1a64(played)};
}

std::string Name(const Golden& g) {
    std::string n = ModeName(g.mode);
    if (g.submode) n += std::string(" ") + SubmodeName(g.submode);
    if (g.rsid_tx) n += " +RSID";
    if (g.rate != 8000) n += " @" + std::to_string(g.rate);
    return n;
}

TEST(TransmitGoldens, EveryModeAndSubmodeSendsTheSameAudio) {
    const bool print = std::getenv("MT_GOLDEN_PRINT") != nullptr;
    std::vector<Golden> cases = Cases();
    if (print) std::printf("const Golden kGoldens[] = {\n");
    for (const Golden& c : cases) {
        Golden got = Play(c);
        if (print) {
            std::printf("    {%d, %d, %d, %d, %zu, 0x%016" PRIx64 "ull},   // %s\n", got.mode, got.submode, got.rsid_tx,
                        got.rate, got.samples, got.fnv, Name(got).c_str());
            continue;
        }
        const Golden* want = nullptr;
        for (const Golden& g : kGoldens)
            if (g.mode == c.mode && g.submode == c.submode && g.rsid_tx == c.rsid_tx && g.rate == c.rate) want = &g;
        ASSERT_NE(want, nullptr) << Name(c) << " has no golden: regenerate the table";
        EXPECT_EQ(got.samples, want->samples) << Name(c);
        EXPECT_EQ(got.fnv, want->fnv) << Name(c) << ": the transmitted audio changed";
    }
    if (print) std::printf("};\n");
    EXPECT_EQ(cases.size(), std::size(kGoldens)) << "cases and goldens differ: regenerate the table";
}

}  // namespace
}  // namespace mt::test
