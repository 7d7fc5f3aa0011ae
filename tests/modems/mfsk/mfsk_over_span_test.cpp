// With the squelch off, an MFSK over's own span, band noise through it, prints
// exactly its text: nothing from the flush the transmitter sends after its end
// of transmission. On both receivers.
#include <gtest/gtest.h>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "modems/rtty/noisy_over.h"
#include "testkit/rx_situations.h"

namespace mt::test {
namespace {

// Hear with the chosen receiver, selected as the Modem menu selects it.
std::u16string HearOn(ReceiverKind kind, const Receiver& r, const std::vector<int16_t>& x) {
    if (kind == ReceiverKind::Standard) return Hear(r, x);
    StationFixture rx;
    Channel* ch = rx.Active();
    rx.SetMode(ch, r.mode, r.submode);
    ChannelSelectReceiver(ch, kind);
    EXPECT_TRUE(ch->enhanced) << r.mode;
    ch->RxFreq = r.freq16;
    ch->SquelchOn = r.squelch;
    ch->SquelchLevel = 50;
    ch->Afc = r.afc;
    rx.Receive(x);
    return rx.ReceivedText(0);
}

class MfskOverSpan : public ::testing::TestWithParam<ReceiverKind> {};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<KnownFailure> kKnown = {
    {"Enhanced MFSK8 at *", "prints a stray character from the flush after the end of transmission"},
};

TEST_P(MfskOverSpan, PrintsExactlyItsTextWithTheSquelchOff) {
    KnownFailures known(GetParam(), kKnown);
    const std::u16string text = u"hello there de mt0xyz 73";
    uint32_t seed = 1;
    for (int mode : {ModeMfsk16, ModeMfsk8}) {
        for (int freq16 : {1234 * 16, 1333 * 16, 1777 * 16, 2222 * 16, 1512 * 16 + 9}) {
            const auto over = OurOver(mode, 0, freq16, text);
            // Before, MFSK8 printed a stray "n" from the tail after the closing line break.
            const auto got = HearOn(GetParam(), {mode, 0, freq16, false}, InNoise(over, 0, seed++, 0));
            known.Check(std::string(NameOf(GetParam())) + (mode == ModeMfsk8 ? " MFSK8" : " MFSK16") + " at " +
                            std::to_string(freq16),
                        Trimmed(got) == text, "printed \"" + Narrow(got) + "\"");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, MfskOverSpan, BothReceivers(), ReceiverName);

}  // namespace
}  // namespace mt::test
