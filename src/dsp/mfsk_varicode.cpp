// The MFSK varicode table, generated from its rule at compile time.
#include "dsp/mfsk_varicode.h"

namespace mt {
namespace {

constexpr int kCodes = 256;

// Characters in the order they receive the words, shortest word first.
constexpr int kFrequentFirst[] = {32,  101, 116, 111, 97,  105, 110, 114, 115, 108, 104, 100, 99, 117, 109, 102, 112,
                                  103, 121, 98,  119, 118, 107, 120, 113, 122, 106, 44,  8,   13, 84,  83,  69,  65,
                                  73,  79,  67,  82,  68,  48,  77,  80,  49,  76,  70,  78,  66, 50,  71,  51,  72,
                                  85,  53,  87,  54,  88,  52,  89,  75,  56,  55,  86,  57,  81, 74,  90,  39,  33,
                                  63,  46,  45,  61,  43,  47,  58,  41,  40,  59,  34,  38,  64, 37,  36,  96,  95,
                                  42,  124, 62,  60,  92,  94,  35,  123, 125, 91,  93,  126};

struct Order {
    int code[kCodes];
};
// The listed characters; then 160..255; then the control characters 0..31
// not listed (all but 8 and 13); then 127..159.
constexpr Order make_order() {
    Order o{};
    int n = 0;
    for (int c : kFrequentFirst) o.code[n++] = c;
    for (int c = 160; c <= 255; ++c) o.code[n++] = c;
    for (int c = 0; c <= 31; ++c)
        if (c != 8 && c != 13) o.code[n++] = c;
    for (int c = 127; c <= 159; ++c) o.code[n++] = c;
    return o;
}

// A word of `bits` bits: top bit 1 (given by the range), ends in 00, no 001 anywhere.
constexpr bool is_word(uint32_t v, int bits) {
    if ((v & 3u) != 0) return false;
    for (int i = 0; i + 3 <= bits; ++i)
        if (((v >> i) & 7u) == 1u) return false;
    return true;
}

struct Table {
    uint32_t value[kCodes];
    char text[kCodes][kMfskVaricodeMaxBits + 1];
    int16_t code_of[1 << kMfskVaricodeMaxBits];  // integer word -> character, -1 for none
    int assigned;                                // words found; 256 when the rule holds
};

constexpr Table make_table() {
    Table t{};
    const Order order = make_order();
    for (int16_t& c : t.code_of) c = -1;
    int n = 0;
    for (int bits = 3; bits <= kMfskVaricodeMaxBits && n < kCodes; ++bits) {
        for (uint32_t v = 1u << (bits - 1); v < (1u << bits) && n < kCodes; ++v) {
            if (!is_word(v, bits)) continue;
            const int code = order.code[n++];
            t.value[code] = v;
            for (int b = 0; b < bits; ++b) t.text[code][b] = ((v >> (bits - 1 - b)) & 1u) ? '1' : '0';
            t.text[code][bits] = '\0';
            t.code_of[v] = static_cast<int16_t>(code);
        }
    }
    t.assigned = n;
    return t;
}

constinit const Table kTable = make_table();
static_assert(make_table().assigned == kCodes, "the word rule yields 256 words of at most 12 bits");
static_assert(sizeof(kFrequentFirst) / sizeof(int) + 96 + 30 + 33 == kCodes, "every character once");

}  // namespace

const char* mfsk_varicode_word(int code) {
    if (code < 0 || code >= kCodes) return "";
    return kTable.text[code];
}

uint32_t mfsk_varicode_value(int code) {
    if (code < 0 || code >= kCodes) return 0;
    return kTable.value[code];
}

int mfsk_varicode_lookup(uint32_t word) {
    if (word >= (1u << kMfskVaricodeMaxBits)) return -1;
    return kTable.code_of[word];
}

int MfskVaricodeRx::push(int bit) {
    reg = (reg << 1) | (bit != 0 ? 1u : 0u);
    if ((reg & 7u) != 1u) return -1;
    const int c = mfsk_varicode_lookup(reg >> 1);  // up to and including the two zeros
    reg = 1;
    return c;
}

}  // namespace mt
