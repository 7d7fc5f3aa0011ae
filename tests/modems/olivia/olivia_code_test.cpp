// Submode parameters, alphabets, symbol shape and the block code in both directions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "common/modes.h"
#include "modems/olivia/olivia_code.h"
#include "modems/olivia/olivia_params.h"

namespace mt {
namespace {

// Checks the tables and pure functions under the OLIVIA family modems without running a modem or
// making audio. Parameters fetched by mode and submode drive the block tests: character codes are
// encoded to tone symbols, turned into soft values per bit, sometimes damaged, and decoded back to
// codes plus signal and noise sums. The alphabet tests work one step earlier, between characters
// and codes, where a shift variable owned by the caller carries RTTYM's state from one call to the
// next. The tests share no mutable state, so their order does not matter.
const int kModes[] = {ModeOlivia, ModeContestia, ModeRttym};
const int kSubmodes[] = {33010, 33011, 33012, 33013, 33014, 33015, 33016};

// EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void. After a
// failed lookup the caller therefore still runs on with what p holds.
OliviaParams Params(int mode, int submode) {
    OliviaParams p{};
    EXPECT_EQ(olivia_params(mode, submode, &p), 1) << mode << " " << submode;
    return p;
}

TEST(OliviaParams, SubmodeTable) {
    struct Row {
        int submode;
        const char* name;
        int tones, bits, fft_len;
    };
    // Tones are 2 to the power of bits, so a 32-tone symbol carries 5 bits. The bandwidth check
    // below multiplies before dividing: 16 * 16000 / 512 is exactly 500, while 16000 / 512 first
    // would truncate 31.25 to 31.
    const Row rows[] = {
        {33010, "4-250", 4, 2, 256},  {33011, "4-500", 4, 2, 128}, {33012, "16-500", 16, 4, 512},
        {33013, "16-1K", 16, 4, 256}, {33014, "8-250", 8, 3, 512}, {33015, "8-500", 8, 3, 256},
        {33016, "32-1K", 32, 5, 512},
    };
    for (const Row& r : rows) {
        OliviaParams p = Params(ModeOlivia, r.submode);
        EXPECT_STREQ(SubmodeName(olivia_submode(r.submode)->number), r.name);
        EXPECT_EQ(p.tones, r.tones);
        EXPECT_EQ(p.bits, r.bits);
        EXPECT_EQ(p.fft_len, r.fft_len) << r.name;
        // T tones one spacing (16000 / N Hz) apart fill the bandwidth.
        EXPECT_EQ(p.tones * 16000 / p.fft_len, p.bandwidth_hz) << r.name;
    }
    // Just past either end of the submode range, and a valid submode under a foreign mode: the
    // lookup must refuse each, by 0 or a null pointer.
    OliviaParams p{};
    EXPECT_EQ(olivia_params(ModeOlivia, 33017, &p), 0);
    EXPECT_EQ(olivia_params(ModePsk, 33012, &p), 0);
    EXPECT_EQ(olivia_submode(33009), nullptr);
}

TEST(OliviaParams, ModeCodes) {
    struct Row {
        int mode, char_bits, block_len, rotation;
        uint64_t scramble;
    };
    // In each row block_len is 2^(char_bits - 1), as 64 = 2^6 for 7-bit characters. A block of L
    // chips thus has 2L codes, which the decoder tells apart by L peak positions and two signs.
    const Row rows[] = {
        {ModeOlivia, 7, 64, 13, 0xE257E6D0291574ECull},
        {ModeContestia, 6, 32, 5, 0xEDB88320ull},
        {ModeRttym, 5, 16, 5, 0xEDB88320ull},
    };
    for (const Row& r : rows) {
        OliviaParams p = Params(r.mode, 33012);
        EXPECT_EQ(p.char_bits, r.char_bits);
        EXPECT_EQ(p.block_len, r.block_len);
        EXPECT_EQ(p.rotation, r.rotation);
        EXPECT_EQ(p.scramble, r.scramble);
    }
}

TEST(OliviaShape, SendAndReceiveCopies) {
    const int N = 512;
    std::vector<int16_t> rx(N), tx(N);
    olivia_shape_q15(N, 1.0, rx.data());
    olivia_shape_q15(N, 0.7, tx.data());
    // About -0.055 at the edge; symmetric about the middle.
    EXPECT_EQ(rx[0], -1802);
    // The gain scales the edge, 0.7 * -1802 = -1261, but the middle is limited at full scale. That
    // is why the 0.7 copy still has a flat top below, only a narrower one.
    EXPECT_EQ(tx[0], -1261);
    // Starts at 1 because sample 0 has no mirror image: rx[N - 0] would lie past the end.
    for (int n = 1; n < N; ++n) {
        EXPECT_EQ(rx[n], rx[N - n]) << n;
        EXPECT_LE(std::abs(tx[n]), 32767);
    }
    int flat_rx = 0, flat_tx = 0;
    for (int n = 0; n < N; ++n) {
        flat_rx += rx[n] == 32767;
        flat_tx += tx[n] == 32767;
    }
    EXPECT_NEAR(flat_rx / double(N), 0.50, 0.03);
    EXPECT_NEAR(flat_tx / double(N), 0.44, 0.03);
}

// Soft values from symbol values: full scale on the side of each sent bit.
std::vector<int16_t> SoftOf(const OliviaParams& p, const uint8_t* symbols, int16_t zero, int16_t one) {
    // Laid out symbol by symbol, bit q of symbol j at j * bits + q, the order the decoder reads.
    // Callers pass a positive value for a 0 bit and a negative one for a 1 bit.
    std::vector<int16_t> soft(p.block_len * p.bits);
    for (int j = 0; j < p.block_len; ++j)
        for (int q = 0; q < p.bits; ++q) soft[j * p.bits + q] = ((symbols[j] >> q) & 1) ? one : zero;
    return soft;
}

TEST(OliviaBlockCode, EveryCodeAtEveryPositionRoundTrips) {
    for (int mode : kModes)
        for (int submode : kSubmodes) {
            OliviaParams p = Params(mode, submode);
            const int L = p.block_len, b = p.bits;
            for (int k = 0; k < b; ++k)
                for (int x = 0; x < 2 * L; ++x) {
                    uint8_t codes[kOliviaMaxBits], got[kOliviaMaxBits];
                    // The other characters vary too, so interleaving mistakes show.
                    for (int i = 0; i < b; ++i) codes[i] = static_cast<uint8_t>((x * 7 + i * 29 + 3) % (2 * L));
                    // Must come after the fill above, which also writes codes[k]; otherwise x
                    // would not run through all 2L codes at this position.
                    codes[k] = static_cast<uint8_t>(x);
                    uint8_t symbols[kOliviaMaxBlock];
                    olivia_encode_block(p, codes, symbols);
                    for (int j = 0; j < L; ++j) ASSERT_LT(symbols[j], 1 << b);
                    std::vector<int16_t> soft = SoftOf(p, symbols, 32767, -32767);
                    // The decoder adds to these sums instead of setting them, so they start from
                    // zero for each block.
                    int32_t signal = 0, noise = 0;
                    olivia_decode_block(p, soft.data(), got, &signal, &noise);
                    for (int i = 0; i < b; ++i) ASSERT_EQ(got[i], codes[i]) << mode << " " << submode << " k" << i;
                    // Clean chips: all energy in the peak, L times the chip amplitude.
                    EXPECT_EQ(noise, 0);
                    // For OLIVIA one character gives (64 * 32767) >> 7 = 16383, and b characters
                    // add up. The tolerance of b leaves one unit of rounding per character.
                    EXPECT_NEAR(signal, b * ((L * 32767) >> p.char_bits), b);
                }
        }
}

// All-zero codes must not come out as symbol 0 held for the whole block, which would be one steady
// tone.
TEST(OliviaBlockCode, IdleBlockIsScrambled) {
    OliviaParams p = Params(ModeOlivia, 33012);
    uint8_t codes[kOliviaMaxBits] = {};
    uint8_t symbols[kOliviaMaxBlock];
    olivia_encode_block(p, codes, symbols);
    int nonzero = 0;
    for (int j = 0; j < p.block_len; ++j) nonzero += symbols[j] != 0;
    EXPECT_GT(nonzero, 0);
}

TEST(OliviaBlockCode, DecoderPeakAndSilence) {
    OliviaParams p = Params(ModeOlivia, 33012);
    const int L = p.block_len, b = p.bits;
    // Silence: code 0, sums unchanged.
    std::vector<int16_t> zero(L * b, 0);
    uint8_t got[kOliviaMaxBits];
    // Different nonzero starting values, so that clearing, overwriting or swapping the sums would
    // show.
    int32_t signal = 11, noise = 22;
    olivia_decode_block(p, zero.data(), got, &signal, &noise);
    for (int k = 0; k < b; ++k) EXPECT_EQ(got[k], 0);
    EXPECT_EQ(signal, 11);
    EXPECT_EQ(noise, 22);
    // The chips of code 69 are those of code 5 negated: a negative peak at 5.
    uint8_t codes[kOliviaMaxBits] = {69, 0, 1, 127};
    uint8_t symbols[kOliviaMaxBlock];
    olivia_encode_block(p, codes, symbols);
    std::vector<int16_t> soft = SoftOf(p, symbols, 20000, -20000);
    olivia_decode_block(p, soft.data(), got, &signal, &noise);
    // 69 is 64 + 5 and 127 is 64 + 63: the peak's position gives the low six bits and a negative
    // sign adds 64. Position 63 is the last one, so the end of the search range is covered too.
    EXPECT_EQ(got[0], 69);
    EXPECT_EQ(got[3], 127);
}

TEST(OliviaBlockCode, DecoderSurvivesWeakenedChips) {
    // 12 of 64 chips of every character wrong still decode: another code agrees with
    // the received chips in at most 32 + 12 places, the sent one in 52.
    OliviaParams p = Params(ModeOlivia, 33016);
    uint8_t codes[kOliviaMaxBits] = {'H', 'e', 'l', 'l', 'o'};
    uint8_t symbols[kOliviaMaxBlock];
    olivia_encode_block(p, codes, symbols);
    std::vector<int16_t> soft = SoftOf(p, symbols, 30000, -30000);
    // j runs 1, 6, ... 56, which is 12 symbols. Negating all bits of a symbol hits each character
    // once, wherever interleaving put its chip.
    for (int j = 1; j < 60; j += 5)
        for (int q = 0; q < p.bits; ++q) soft[j * p.bits + q] = static_cast<int16_t>(-soft[j * p.bits + q]);
    uint8_t got[kOliviaMaxBits];
    int32_t signal = 0, noise = 0;
    olivia_decode_block(p, soft.data(), got, &signal, &noise);
    for (int k = 0; k < p.bits; ++k) EXPECT_EQ(got[k], codes[k]);
    // The sent code still correlates at 52 - 12 = 40 of 64, against at most 44 - 20 = 24 for
    // another, but the wrong chips now leave energy outside the peak.
    EXPECT_GT(noise, 0);
}

TEST(OliviaAlphabet, OliviaCharacters) {
    int shift = kShiftLetters;
    uint8_t codes[2];
    ASSERT_EQ(olivia_encode_char(ModeOlivia, 'a', &shift, codes), 1);
    EXPECT_EQ(codes[0], 'a');
    ASSERT_EQ(olivia_encode_char(ModeOlivia, 0xE9, &shift, codes), 1);
    EXPECT_EQ(codes[0], '.');
    ASSERT_EQ(olivia_encode_char(ModeOlivia, 10, &shift, codes), 1);
    EXPECT_EQ(codes[0], 10);
    // The code is the character itself, control characters included, so none of the 128 may be
    // dropped or replaced.
    for (int c = 0; c < 128; ++c) EXPECT_EQ(olivia_decode_code(ModeOlivia, c, &shift), c);
    EXPECT_EQ(olivia_decode_code(ModeOlivia, 0x80 | 'A', &shift), 'A');  // low 7 bits
}

TEST(OliviaAlphabet, ContestiaBothWays) {
    struct Row {
        int ch, code, received;
    };
    // From '!' to 'Z' the code is the character less 32, after folding to upper case: 'a' and 'A'
    // both give 65 - 32 = 33. Space, CR and backspace take 59 to 61, so '[' (91 - 32 = 59) would
    // collide with space and goes as '?' instead. Code 0 decodes to -1, meaning nothing to print.
    const Row rows[] = {
        {'a', 33, 'A'}, {'A', 33, 'A'}, {'Z', 58, 'Z'}, {'!', 1, '!'},  {'0', 16, '0'}, {'@', 32, '@'}, {' ', 59, ' '},
        {13, 60, 13},   {8, 61, 8},     {'{', 31, '?'}, {'~', 31, '?'}, {'?', 31, '?'}, {'[', 31, '?'}, {0, 0, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(contestia_code(r.ch), r.code) << r.ch;
        int shift = kShiftLetters;
        EXPECT_EQ(olivia_decode_code(ModeContestia, r.code, &shift), r.received) << r.ch;
    }
    // These codes decode without a shift state, so a null pointer will do here.
    EXPECT_EQ(olivia_decode_code(ModeContestia, 62, nullptr), '^');
    EXPECT_EQ(olivia_decode_code(ModeContestia, 63, nullptr), '_');
    // Queued as the character; LF is never sent.
    int shift = kShiftLetters;
    uint8_t codes[2];
    EXPECT_EQ(olivia_encode_char(ModeContestia, 10, &shift, codes), 0);
    ASSERT_EQ(olivia_encode_char(ModeContestia, 'a', &shift, codes), 1);
    EXPECT_EQ(codes[0], 'a');
}

// Codes for a whole string, with *shift carried from character to character and left as the last
// one set it. The string ends at its zero byte, so character 0 has to be tested separately.
std::vector<int> RttymCodes(const char* text, int* shift) {
    std::vector<int> out;
    for (const char* c = text; *c; ++c) {
        uint8_t codes[2];
        int n = olivia_encode_char(ModeRttym, static_cast<unsigned char>(*c), shift, codes);
        for (int i = 0; i < n; ++i) out.push_back(codes[i]);
    }
    return out;
}

TEST(OliviaAlphabet, RttymShifts) {
    struct Row {
        const char* text;
        int start_shift;
        std::vector<int> codes;
        int end_shift;
    };
    // Code 27 shifts to figures and 0 to letters. In "9 A" the 9 goes as 27, 3; the space is sent
    // in letters, hence 0, 4; then A needs only its own 24. A run such as "12" pays for its shift
    // once.
    const Row rows[] = {
        {"9 A", kShiftLetters, {27, 3, 0, 4, 24}, kShiftLetters},
        {"a", kShiftFigures, {0, 24}, kShiftLetters},
        {"\r\n", kShiftFigures, {2, 8}, kShiftFigures},  // equal in both shifts: no shift
        {"12", kShiftLetters, {27, 29, 25}, kShiftFigures},
        {" ", kShiftFigures, {0, 4}, kShiftLetters},
        {"%*", kShiftLetters, {}, kShiftLetters},  // in neither table: not sent
        {"@", kShiftLetters, {27, 26}, kShiftFigures},
    };
    for (const Row& r : rows) {
        int shift = r.start_shift;
        EXPECT_EQ(RttymCodes(r.text, &shift), r.codes) << r.text;
        EXPECT_EQ(shift, r.end_shift) << r.text;
    }
    // A character 0 goes as code 31 without a shift, and comes back as 0.
    int shift = kShiftFigures;
    uint8_t codes[2];
    ASSERT_EQ(olivia_encode_char(ModeRttym, 0, &shift, codes), 1);
    EXPECT_EQ(codes[0], 31);
    EXPECT_EQ(olivia_decode_code(ModeRttym, 31, &shift), 0);
}

TEST(OliviaAlphabet, RttymDecodeFollowsShift) {
    int shift = kShiftLetters;
    std::vector<int> got;
    // Shift codes return a negative value and are left out, while character 0 from code 31 is
    // kept. The second 4 follows figures with no 0 before it, yet the next 24 reads as 'A' and not
    // '-': a received space itself returns to letters.
    for (int code : {27, 3, 0, 4, 24, 27, 24, 4, 24, 31, 5})
        if (int c = olivia_decode_code(ModeRttym, code, &shift); c >= 0) got.push_back(c);
    EXPECT_EQ(got, (std::vector<int>{'9', ' ', 'A', '-', ' ', 'A', 0, 'H'}));
    // Every character of both tables survives encoding and decoding.
    for (int t = 0; t < 2; ++t)
        for (int code = 1; code < 31; ++code) {
            // 4 is the space, which forces letters, and 27 is a shift, so neither stands for a
            // character of its own in both tables. The loop bounds leave out 0 and 31 likewise.
            if (code == 4 || code == 27) continue;
            int ch = t ? kRttymFigures[code] : kRttymLetters[code];
            // The sender starts in the opposite shift, so a character found in one table only must
            // bring its shift code along. The receiver starts in letters and can reach figures
            // only through that code.
            int tx = t ? kShiftLetters : kShiftFigures, rx = kShiftLetters;
            uint8_t codes[2];
            int n = olivia_encode_char(ModeRttym, ch, &tx, codes);
            int last = -1;
            // Only the final result counts: a leading shift code's negative value is overwritten
            // by the character. If nothing was encoded, last stays -1 and the check fails.
            for (int i = 0; i < n; ++i) last = olivia_decode_code(ModeRttym, codes[i], &rx);
            EXPECT_EQ(last, ch) << code;
        }
}

}  // namespace
}  // namespace mt
