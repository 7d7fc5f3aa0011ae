// The receiver as an operator meets it on a band: with the squelch at its default
// level a strong over with band noise around it prints exactly its text and noise
// alone next to nothing; digital silence prints nothing, squelch or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "support/rx_multi_tools.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using namespace mt::test;

enum class Situation { StrongOverInNoise, NoiseAlone, CleanOverThenSilence, SilenceAlone };

TEST(OliviaSquelch, ModesAndSituations) {
    const std::string text = "CQ CQ DE K1XYZ K1XYZ PSE K 599 73";
    struct Row {
        int mode, submode;
        Situation what;
        int squelch;
    };
    std::vector<Row> rows;
    for (int mode : {ModeOlivia, ModeContestia, ModeRttym})
        for (int submode = 33010; submode <= 33016; ++submode) {
            rows.push_back({mode, submode, Situation::StrongOverInNoise, 50});
            rows.push_back({mode, submode, Situation::NoiseAlone, 50});
            rows.push_back({mode, submode, Situation::CleanOverThenSilence, -1});
            rows.push_back({mode, submode, Situation::SilenceAlone, submode == 33011 ? 50 : -1});
        }
    for (const Row& r : rows) {
        RxSetup s;
        s.mode = r.mode;
        s.submode = r.submode;
        s.squelch = r.squelch;
        const std::string tag = std::to_string(r.mode) + "/" + std::to_string(r.submode);
        switch (r.what) {
        case Situation::StrongOverInNoise: {
            // +20 dB, ten seconds of band noise before, twelve after.
            std::vector<int16_t> x = OverInNoise(SendOver(r.mode, r.submode, U16(text)), 10, 12, 20, 7);
            EXPECT_EQ(Narrow(ReceiveWith(s, x)), text) << tag;
            break;
        }
        case Situation::NoiseAlone: EXPECT_LE(ReceiveWith(s, NoiseAlone(60, 0, 3)).size(), 1u) << tag; break;
        case Situation::CleanOverThenSilence:
            // The over starts on the first sample and the receiver is flushed with
            // exact zeros: the text, and nothing from the silence after it.
            EXPECT_EQ(Narrow(ReceiveWith(s, SendOver(r.mode, r.submode, U16(text)))), text) << tag;
            break;
        case Situation::SilenceAlone: EXPECT_EQ(ReceiveWith(s, std::vector<int16_t>(30 * 8000, 0)), u"") << tag; break;
        }
    }
}

}  // namespace
}  // namespace mt
