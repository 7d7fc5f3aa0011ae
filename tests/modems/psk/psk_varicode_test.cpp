// The PSK31 Varicode: published words, the generated upper half, and lookup.
#include "modems/psk/psk_varicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace mt {
namespace {

TEST(PskVaricode, WordsOfTellingCharacters) {
    const struct {
        int code;
        const char* word;
    } cases[] = {
        {' ', "1"},
        {'e', "11"},
        {'t', "101"},
        {'a', "1011"},
        {0, "1010101011"},
        {'\n', "11101"},
        {'\r', "11111"},
        {127, "1110110101"},
        // Generated characters: shortest unused gap-free words by length, then value.
        {128, "1110111101"},
        {129, "1110111111"},
        {255, "101101011011"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(psk_varicode_word(c.code), c.word) << "character " << c.code;
        EXPECT_EQ(psk_varicode_length(c.code), int(std::string(c.word).size())) << c.code;
        EXPECT_EQ(psk_varicode_value(c.code), std::stoul(c.word, nullptr, 2)) << c.code;
    }
}

TEST(PskVaricode, EveryWordIsDistinctGapFreeAndLooksUpToItsCharacter) {
    std::set<std::string> seen;
    for (int c = 0; c < 256; ++c) {
        const std::string w = psk_varicode_word(c);
        ASSERT_FALSE(w.empty()) << c;
        EXPECT_EQ(w.front(), '1') << c;
        EXPECT_EQ(w.back(), '1') << c;
        EXPECT_EQ(w.find("00"), std::string::npos) << c;
        EXPECT_TRUE(seen.insert(w).second) << "duplicate word for " << c;
        EXPECT_EQ(psk_varicode_lookup(psk_varicode_value(c)), c);
    }
    // Not words: the empty register, a value with a gap, one beyond any word.
    for (uint32_t v : {0u, 0b1001u, 1u << 12, 0xFFFFFFFFu}) EXPECT_EQ(psk_varicode_lookup(v), -1) << v;
}

}  // namespace
}  // namespace mt
