// MFSK varicode: the generated table and the receive register's word boundary.
#include "dsp/mfsk_varicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace mt {
namespace {

TEST(MfskVaricode, TellingRows) {
    struct Case {
        int code;
        const char* word;
    };
    for (Case c : {Case{' ', "100"}, Case{'e', "1000"}, Case{'t', "1100"}, Case{'o', "10000"}, Case{'a', "10100"},
                   Case{8, "10101000"}, Case{13, "10101100"}, Case{0, "11101011100"}, Case{2, "11101101000"},
                   Case{4, "11101110000"}, Case{255, "11101011000"}, Case{127, "101010000000"}}) {
        EXPECT_STREQ(mfsk_varicode_word(c.code), c.word) << "character " << c.code;
        EXPECT_EQ(mfsk_varicode_value(c.code), std::stoul(c.word, nullptr, 2)) << "character " << c.code;
    }
    EXPECT_EQ(mfsk_varicode_value(' '), 4u);
    EXPECT_EQ(mfsk_varicode_value('e'), 8u);
    EXPECT_EQ(mfsk_varicode_value(0), 1884u);
}

TEST(MfskVaricode, TableHoldsTheShortestWordsOfTheRuleOnce) {
    std::map<size_t, int> per_length;
    std::set<std::string> seen;
    for (int c = 0; c < 256; ++c) {
        std::string w = mfsk_varicode_word(c);
        ASSERT_EQ(w.front(), '1') << c;
        ASSERT_EQ(w.substr(w.size() - 2), "00") << c;
        ASSERT_EQ(w.find("001"), std::string::npos) << c;
        ASSERT_TRUE(seen.insert(w).second) << "word of " << c << " repeated";
        ASSERT_EQ(std::stoul(w, nullptr, 2), mfsk_varicode_value(c)) << c;
        ASSERT_EQ(mfsk_varicode_lookup(mfsk_varicode_value(c)), c);
        ++per_length[w.size()];
    }
    const std::map<size_t, int> want = {{3, 1},  {4, 2},  {5, 4},   {6, 7},   {7, 12},
                                        {8, 20}, {9, 33}, {10, 54}, {11, 88}, {12, 35}};
    EXPECT_EQ(per_length, want);
    // Codes outside the byte range and words outside the table have nothing.
    EXPECT_STREQ(mfsk_varicode_word(256), "");
    EXPECT_STREQ(mfsk_varicode_word(-1), "");
    EXPECT_EQ(mfsk_varicode_value(300), 0u);
    for (uint32_t w : {0u, 1u, 5u, 2944u, 4096u, 0xFFFFFFFFu}) EXPECT_EQ(mfsk_varicode_lookup(w), -1) << w;
}

void push_bits(MfskVaricodeRx& rx, const std::string& bits, std::vector<int>& got) {
    for (char b : bits) {
        int c = rx.push(b == '1');
        if (c >= 0) got.push_back(c);
    }
}

TEST(MfskVaricodeRx, WordsIdleFillersAndUnknownWordsAtTheBoundary) {
    std::mt19937 rng(21);
    std::vector<int> sent;
    std::string stream;
    for (int c = 0; c < 256; ++c) sent.push_back(c);
    std::shuffle(sent.begin(), sent.end(), rng);
    std::vector<int> want;
    for (size_t i = 0; i < sent.size(); ++i) {
        stream += mfsk_varicode_word(sent[i]);
        want.push_back(sent[i]);
        if (i % 17 == 3) stream += "1" + std::string(32, '0');  // idle: a 1, then 32 zeros
        if (i % 29 == 5) stream += "101110000000";              // a 12-bit word of the rule beyond the table
    }
    stream += "1";  // the next word's first bit completes the last one
    MfskVaricodeRx rx;
    std::vector<int> got;
    push_bits(rx, stream, got);
    EXPECT_EQ(got, want);
    EXPECT_EQ(rx.reg, 1u);  // restarted at the 1 that began the next word

    // Zeros alone never complete a word; the register restarts at 1 after an unknown word.
    MfskVaricodeRx idle;
    got.clear();
    push_bits(idle, std::string(100, '0'), got);
    push_bits(idle, "1" + std::string(40, '0') + "1", got);
    EXPECT_TRUE(got.empty());
    push_bits(idle,
              "01110000000"
              "1",
              got);  // after the leading 1 above: 101110000000
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(idle.reg, 1u);
    push_bits(idle, "0001", got);  // "1000": e
    EXPECT_EQ(got, std::vector<int>{'e'});
}

}  // namespace
}  // namespace mt
