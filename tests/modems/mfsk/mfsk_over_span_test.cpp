// With the squelch off, an MFSK over's own span, band noise through it, prints
// exactly its text: nothing from the flush the transmitter sends after its end
// of transmission.
#include <gtest/gtest.h>

#include "common/modes.h"
#include "modems/rtty/noisy_over.h"
#include "testkit/rx_situations.h"

namespace mt::test {
namespace {

TEST(MfskOverSpan, PrintsExactlyItsTextWithTheSquelchOff) {
    const std::u16string text = u"hello there de mt0xyz 73";
    uint32_t seed = 1;
    for (int mode : {ModeMfsk16, ModeMfsk8}) {
        for (int freq16 : {1234 * 16, 1333 * 16, 1777 * 16, 2222 * 16, 1512 * 16 + 9}) {
            const auto over = OurOver(mode, 0, freq16, text);
            // Before, MFSK8 printed a stray "n" from the tail after the closing line break.
            const auto got = Hear({mode, 0, freq16, false}, InNoise(over, 0, seed++, 0));
            EXPECT_EQ(Trimmed(got), text) << mode << " at " << freq16 / 16.0 << " Hz: " << Narrow(got);
        }
    }
}

}  // namespace
}  // namespace mt::test
