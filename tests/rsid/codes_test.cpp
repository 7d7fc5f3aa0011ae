// RSID code words and what each code selects.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/modes.h"
#include "rsid/rsid.h"

namespace mt::test {
namespace {

std::vector<int> Word(int code) {
    uint8_t s[kRsidSymbols];
    rsid_encode(code, s);
    return {s, s + kRsidSymbols};
}

TEST(RsidEncode, KnownCodeWords) {
    EXPECT_EQ(Word(1), (std::vector<int>{0, 0, 8, 10, 9, 10, 1, 8, 2, 11, 9, 2, 3, 11, 1}));   // BPSK31
    EXPECT_EQ(Word(57), (std::vector<int>{0, 1, 0, 14, 9, 15, 8, 1, 15, 7, 8, 14, 6, 6, 9}));  // MFSK16
}

// Three information symbols and twelve check symbols: any two words differ in at
// least 13 places, which is what lets the detector accept one wrong symbol safely;
// the words' last four symbols, which the detector hashes, tell the codes apart.
TEST(RsidEncode, KnownCodesAreFarApartAndHashable) {
    std::vector<std::vector<int>> words;
    std::set<int> h1, h2;
    for (int i = 0; i < kRsidCodeCount; ++i) {
        words.push_back(Word(rsid_known_code(i)));
        h1.insert(words.back()[11] + 16 * words.back()[12]);
        h2.insert(words.back()[13] + 16 * words.back()[14]);
    }
    for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b) {
            int diff = 0;
            for (int j = 0; j < kRsidSymbols; ++j) diff += words[a][j] != words[b][j];
            EXPECT_GE(diff, 13) << rsid_known_code(a) << " " << rsid_known_code(b);
        }
    EXPECT_EQ(h1.size(), static_cast<size_t>(kRsidCodeCount));
    EXPECT_EQ(h2.size(), static_cast<size_t>(kRsidCodeCount));
    EXPECT_EQ(rsid_known_code(0), 1);
    EXPECT_EQ(rsid_known_code(kRsidCodeCount - 1), 110);
    EXPECT_EQ(rsid_known_code(kRsidCodeCount), -1);
}

TEST(RsidCodes, WhatEachCodeSelects) {
    struct Case {
        int code, mode, submode;
        bool known = true;
    } cases[] = {
        {1, ModePsk, SubBpsk31},
        {2, ModePsk, SubBpsk63},
        {4, ModePsk, SubBpsk125},
        {22, ModePsk, SubPsk63F},
        {110, ModePsk, SubQpsk31},
        {26, ModeCw, 0},
        {33, ModeCw, 0},
        {39, ModeRtty, SubRttyHam45_170},
        {40, ModePsk, 0},
        {41, ModePsk, 0},
        {45, ModeThrob, SubThrob4},
        {46, ModeThrobx, SubThrob1},
        {47, ModeThrobx, SubThrob2},
        {57, ModeMfsk16, 0},
        {69, ModeOlivia, SubOlivia8_250},
        {75, ModeOlivia, SubOlivia4_250},
        {49, ModeContestia, SubOlivia8_250},
        {53, ModeContestia, SubOlivia16_1K},
        {61, ModeRttym, SubOlivia8_250},
        {65, ModeRttym, SubOlivia8_500},
        {68, ModeRttym, SubOlivia4_250},
        // Codes outside the table give PSK with the modem's default.
        {3, ModePsk, 0, false},
        {64, ModePsk, 0, false},
        {4095, ModePsk, 0, false},
    };
    for (auto& c : cases) {
        int mode = -1, submode = -1;
        EXPECT_EQ(rsid_mode_for_code(c.code, &mode, &submode), c.known ? 1 : 0) << c.code;
        EXPECT_EQ(mode, c.mode) << c.code;
        EXPECT_EQ(submode, c.submode) << c.code;
    }
}

TEST(RsidCodes, WhichPairsTransmitACode) {
    struct Case {
        int mode, submode, code;
    } cases[] = {
        {ModePsk, SubBpsk31, 1},
        {ModePsk, SubQpsk31, 110},
        {ModePsk, SubPsk63F, 22},
        {ModeCw, 0, 26},
        {ModeCw, 12345, 26},
        {ModeMfsk16, 7, 57},
        {ModeThrobx, SubThrob2, 47},
        {ModeOlivia, SubOlivia32_1K, 71},
        {ModeRttym, SubOlivia16_500, 62},
        {ModeRtty, SubRttyHam45_170, 39},
        // No code: these send no burst.
        {ModePsk, SubPsk125F, -1},
        {ModeThrobx, SubThrob4, -1},
        {ModeRtty, SubRttyHam45_200, -1},
        {ModeRtty, SubRttyDwd50_85, -1},
        {ModeFeldhell, 0, -1},
        {ModeMfsk8, 0, -1},
        {ModeAx25, 0, -1},
        {ModeOlivia, SubBpsk31, -1},
    };
    for (auto& c : cases) {
        uint8_t s[kRsidSymbols] = {};
        EXPECT_EQ(rsid_code_number_for(c.mode, c.submode), c.code) << c.mode << " " << c.submode;
        EXPECT_EQ(rsid_code_for(c.mode, c.submode, s), c.code >= 0 ? 1 : 0) << c.mode << " " << c.submode;
        if (c.code >= 0) { EXPECT_EQ(std::vector<int>(s, s + kRsidSymbols), Word(c.code)); }
    }
}

TEST(RsidCodes, CarrierFrequencyOfABin) {
    // Tone 0 at bin b: the carrier seven tone spacings (1206/16 Hz) higher,
    // 11025/2048 Hz per bin, truncated to 1/16 Hz.
    const std::pair<int, int> cases[] = {{0, 1206}, {1, 1292}, {264, 23945}, {635, 55900}};
    for (auto [bin, f] : cases) EXPECT_EQ(rsid_bin_frequency(bin), f) << bin;
}

}  // namespace
}  // namespace mt::test
