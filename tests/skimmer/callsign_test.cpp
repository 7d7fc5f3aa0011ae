// Callsign structure, calling patterns, repeat filter and spot formats.
#include <gtest/gtest.h>

#include <string>

#include "skimmer/call_spotter.h"
#include "skimmer/callsign.h"
#include "skimmer/spot.h"

namespace mt::skim {
namespace {

// The false rows sit one step outside the true ones: K1ABC passes with three letters after the
// digit while K1ABCDE fails with five, and F/G4XYZ/P passes with a part on each side while
// K1ABC/P/M fails with two behind. Lower case is refused here, so a caller must fold the case
// first.
TEST(Callsign, Structure) {
    const struct {
        const char* word;
        bool call;
    } cases[] = {
        {"K1ABC", true},      {"DL1ABC", true},     {"2E0ABC", true},    {"9A1A", true},     {"3DA0RS", true},
        {"A61AB", true},      {"DL1ABC/P", true},   {"DL1ABC/M", true},  {"G4XYZ/MM", true}, {"W1AW/QRP", true},
        {"EA8/DL1ABC", true}, {"F/G4XYZ/P", true},  {"CQ", false},       {"599", false},     {"5NN", false},
        {"RST599", false},    {"73", false},        {"TEST", false},     {"K1", false},      {"1ABC", false},
        {"ABCD1EF", false},   {"K1ABCDE", false},   {"DL1ABC/X", false}, {"/P", false},      {"DL1ABC/", false},
        {"k1abc", false},     {"K1ABC/P/M", false}, {"QTH2", false},     {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsCallsign(c.word), c.call) << c.word;
}

// Feeds the text a character at a time, as a receiver delivers it, and collects the calls in
// order, repeats included. The added space ends the last word, so a call at the very end of the
// text can still be spotted.
std::vector<std::string> SpotsOf(const std::string& text) {
    CallSpotter s;
    std::vector<std::string> calls;
    for (char c : text + " ") {
        std::string call = s.Feed(char16_t(c));
        if (!call.empty()) calls.push_back(call);
    }
    return calls;
}

// A call counts only when it is repeated after a calling pattern. Lower-case text must give the
// call in capitals.
TEST(CallSpotter, CallingPatterns) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        V calls;
    } cases[] = {
        {"CQ CQ CQ DE K1ABC K1ABC K1ABC PSE K", {"K1ABC"}},
        {"cq cq de dl1abc/p dl1abc/p k", {"DL1ABC/P"}},
        {"CQ TEST EA8/DL1ABC EA8/DL1ABC TEST", {"EA8/DL1ABC"}},
        {"TEST W1AW W1AW", {"W1AW"}},
        {"QRZ? DE G4XYZ G4XYZ", {"G4XYZ"}},
        {"CQ DX DE 9A1A 9A1A", {"9A1A"}},
        {"CQ CQ D E YV3MCG YV3MCG", {"YV3MCG"}},  // DE as CW may print it
        {"CQ CQ D CF2STN CF2STN", {"CF2STN"}},
        // Once is not enough; a conversation opens no call.
        {"CQ CQ DE K1ABC PSE K", {}},
        {"W2XYZ DE K1ABC K1ABC TNX FER CALL", {}},
        {"K1ABC DE W2XYZ UR RST 599 599 NAME JOHN QTH BOSTON HW? K1ABC DE W2XYZ K", {}},
        {"CQ DE K1ABD K1ABC K1ABC", {}},  // a garbled first call: the pattern names another
        {"CQ CQ DE #E1AB XZ9Q W2 599", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SpotsOf(c.text), c.calls) << c.text;
}

TEST(CallSpotter, OncePerCalling) {
    // Four repeats in a row give one spot; the second CQ opens a new calling, which may spot the
    // same call again.
    EXPECT_EQ(SpotsOf("CQ DE K1ABC K1ABC K1ABC K1ABC CQ DE K1ABC K1ABC K"),
              (std::vector<std::string>{"K1ABC", "K1ABC"}));
}

TEST(SpotRepeatFilter, TenMinutesOnTheSameFrequency) {
    SpotRepeatFilter f;
    EXPECT_TRUE(f.Admit("K1ABC", 1000, 0));
    // The arguments are call, audio frequency in Hz and time in seconds: 90 Hz away still counts
    // as the same frequency, 250 Hz away does not.
    EXPECT_FALSE(f.Admit("K1ABC", 1090, 300));
    EXPECT_TRUE(f.Admit("K1ABC", 1250, 300));  // another frequency
    EXPECT_TRUE(f.Admit("W1AW", 1000, 300));
    EXPECT_FALSE(f.Admit("K1ABC", 1000, 599));
    // The ten minutes run from the admitted spot at 0; the refusals at 300 and 599 do not extend
    // them.
    EXPECT_TRUE(f.Admit("K1ABC", 1000, 600));
}

TEST(Spot, ClusterAndJsonLines) {
    // 2025-12-31 23:59 UTC
    const Spot cw{"K1ABC", "CW", 612.4, 14057.0, 7, 21, true, 1767225540, "CQ DE K1ABC \"K1ABC\""};
    // The frequency is the dial's kHz plus the audio offset: 14057.0 + 612.4 / 1000 = 14057.6124,
    // printed with one decimal.
    EXPECT_EQ(ClusterLine(cw, "N0XYZ"), "DX de N0XYZ-#: 14057.6 K1ABC CW 7 dB 21 WPM CQ 2359Z");
    const std::string j = JsonLine(cw, "N0XYZ");
    EXPECT_NE(j.find("\"khz\":14057.6"), std::string::npos) << j;
    EXPECT_NE(j.find("\"unit\":\"WPM\""), std::string::npos) << j;
    // Quotes in the decoded text must be escaped, or the line would not parse as JSON.
    EXPECT_NE(j.find("\\\"K1ABC\\\""), std::string::npos) << j;
    const Spot psk{"K1ABC", "BPSK31", 612.4, 14057.0, -3, 31, false, 1767225540, ""};
    EXPECT_EQ(ClusterLine(psk, "N0XYZ"), "DX de N0XYZ-#: 14057.6 K1ABC BPSK31 -3 dB 31 BPS CQ 2359Z");
}

}  // namespace
}  // namespace mt::skim
