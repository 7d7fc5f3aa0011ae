// The receiver's side-by-side decoders against the straightforward block decoder,
// bit for bit: codes, signal and noise of every lane.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/modes.h"
#include "modems/olivia/olivia_code.h"
#include "modems/olivia/olivia_decode_fast.h"

namespace mt {
namespace {

// Fills one interleaved window per trial with random and extreme soft values, runs the lane
// decoder once over it, then pulls each lane out and runs the single-block decoder on that copy.
// Codes, signal and noise must be equal as integers, with no tolerance. The plan is built once per
// mode and submode and reused by its twelve trials.
TEST(OliviaDecodeLanes, MatchesReferenceBitForBit) {
    // The fixed seed repeats the same windows on each run, so a mismatch can be reproduced.
    std::mt19937 rng(2024);
    for (int mode : {ModeOlivia, ModeContestia, ModeRttym})
        for (int submode = 33010; submode <= 33016; ++submode) {
            OliviaParams p;
            ASSERT_TRUE(olivia_params(mode, submode, &p));
            OliviaDecodePlan plan;
            olivia_decode_plan(p, &plan);
            const int L = p.block_len, b = p.bits;
            for (int trial = 0; trial < 12; ++trial) {
                // Lanes of every kind: noise, full-scale extremes, silence, a real block.
                std::vector<int16_t> window(static_cast<size_t>(L) * b * kOliviaLanes);
                uint8_t sent[kOliviaMaxBits], symbols[kOliviaMaxBlock];
                // Codes range from 0 to 2L - 1, so a block of 64 symbols takes values 0 to 127.
                for (int k = 0; k < b; ++k) sent[k] = static_cast<uint8_t>(rng() % (2 * L));
                olivia_encode_block(p, sent, symbols);
                for (int j = 0; j < L; ++j)
                    for (int q = 0; q < b; ++q)
                        for (int n = 0; n < kOliviaLanes; ++n) {
                            int16_t v;
                            // Adding the trial number rotates the kinds: lane 0 gets noise in
                            // trial 0 and extremes in trial 1, and twelve trials take each lane
                            // through all five.
                            switch ((n + trial) % 5) {
                            case 0: v = static_cast<int16_t>(rng()); break;
                            case 1: v = (rng() & 1) ? 32767 : -32768; break;
                            case 2: v = 0; break;
                            // A set bit is full-scale negative, a clear one full-scale positive.
                            case 3: v = ((symbols[j] >> q) & 1) ? -32768 : 32767; break;
                            default: v = static_cast<int16_t>(static_cast<int>(rng() % 2001) - 1000); break;
                            }
                            window[(static_cast<size_t>(j) * b + q) * kOliviaLanes + n] = v;
                        }
                OliviaLaneResult fast;
                olivia_decode_lanes(plan, window.data(), &fast);
                for (int n = 0; n < kOliviaLanes; ++n) {
                    std::vector<int16_t> soft(static_cast<size_t>(L) * b);
                    // Here j runs over all L * b soft values, and the stride of kOliviaLanes keeps
                    // to lane n.
                    for (int j = 0; j < L * b; ++j) soft[j] = window[static_cast<size_t>(j) * kOliviaLanes + n];
                    uint8_t codes[kOliviaMaxBits];
                    int32_t signal = 0, noise = 0;
                    olivia_decode_block(p, soft.data(), codes, &signal, &noise);
                    for (int k = 0; k < b; ++k) ASSERT_EQ(fast.codes[k][n], codes[k]) << mode << " " << submode;
                    ASSERT_EQ(fast.signal[n], signal) << mode << " " << submode << " lane " << n;
                    ASSERT_EQ(fast.noise[n], noise) << mode << " " << submode << " lane " << n;
                }
            }
        }
}

}  // namespace
}  // namespace mt
