// The receiver as an operator meets it on a band: with the squelch at its default
// level a strong over with band noise around it prints exactly its text and noise
// alone next to nothing; digital silence prints nothing, squelch or not. On the
// standard receiver and the enhanced one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modes.h"
#include "modems/enhanced_rx_tools.h"
#include "support/rx_multi_tools.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt {
namespace {

using namespace mt::test;

enum class Situation { StrongOverInNoise, NoiseAlone, CleanOverThenSilence, SilenceAlone };

class OliviaSquelch : public ::testing::TestWithParam<ReceiverKind> {};

// Checks an enhanced receiver fails where the standard one passes.
const std::initializer_list<KnownFailure> kKnown = {
    {"Enhanced 9/3301[01], strong over in noise",
     "RTTYM 4-250 and 4-500 at squelch 50 lose the over's first character"},
};

TEST_P(OliviaSquelch, ModesAndSituations) {
    KnownFailures known(GetParam(), kKnown);
    const ReceiverKind kind = GetParam();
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
    const char* const situations[] = {"strong over in noise", "noise alone", "clean over then silence",
                                      "silence alone"};
    for (const Row& r : rows) {
        if (!HasReceiver(kind, r.mode, r.submode)) continue;
        // Sanitizers: one submode of each mode.
        if (FewerCases(kind) && r.submode != (r.mode == ModeOlivia ? 33012 : r.mode == ModeContestia ? 33014 : 33010))
            continue;
        RxSetup s;
        s.mode = r.mode;
        s.submode = r.submode;
        s.squelch = r.squelch;
        const std::string tag = std::string(NameOf(kind)) + " " + std::to_string(r.mode) + "/" +
                                std::to_string(r.submode) + ", " + situations[int(r.what)];
        switch (r.what) {
        case Situation::StrongOverInNoise: {
            // +20 dB, ten seconds of band noise before, twelve after.
            std::vector<int16_t> x = OverInNoise(SendOver(r.mode, r.submode, U16(text)), 10, 12, 20, 7);
            const std::string got = Narrow(ReceiveWithOn(kind, s, x));
            known.Check(tag, got == text, "printed \"" + got + "\"");
            break;
        }
        case Situation::NoiseAlone: {
            const std::u16string got = ReceiveWithOn(kind, s, NoiseAlone(60, 0, 3));
            known.Check(tag, got.size() <= 1u, "printed \"" + Narrow(got) + "\"");
            break;
        }
        case Situation::CleanOverThenSilence:
            // The over starts on the first sample and the receiver is flushed with
            // exact zeros: the text, and nothing from the silence after it.
            {
                const std::string got = Narrow(ReceiveWithOn(kind, s, SendOver(r.mode, r.submode, U16(text))));
                known.Check(tag, got == text, "printed \"" + got + "\"");
                break;
            }
        case Situation::SilenceAlone: {
            const std::u16string got = ReceiveWithOn(kind, s, std::vector<int16_t>(30 * 8000, 0));
            known.Check(tag, got.empty(), "printed \"" + Narrow(got) + "\"");
            break;
        }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, OliviaSquelch, BothReceivers(), ReceiverName);

}  // namespace
}  // namespace mt
