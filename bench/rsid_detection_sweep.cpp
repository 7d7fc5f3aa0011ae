// The RSID detector's detection rate against SNR (burst power over noise power in
// 2500 Hz), 100 bursts per point at random frequencies and starts, for four codes:
// the table on the performance page. A measurement, not a benchmark: it prints the
// table and asserts nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "testkit/rsid_burst.h"

int main() {
    const std::pair<int, const char*> codes[] = {{1, "BPSK31"}, {57, "MFSK16"}, {70, "OLIVIA 16-500"}, {39, "RTTY"}};
    std::printf("SNR dB (2500 Hz)");
    for (auto& c : codes) std::printf(" | %-13s", c.second);
    std::printf("\n");
    for (int snr = -6; snr >= -22; snr -= 2) {
        std::printf("%16d", snr);
        for (auto& c : codes) {
            const mt::test::RsidOutcome o = mt::test::RsidTrials(c.first, snr, 100, 7000 + 31 * c.first - snr);
            std::printf(" | %3d%% (%d bad)", 100 * o.right / o.trials, o.wrong);
        }
        std::printf("\n");
    }
    // Carrier accuracy: 480 bursts of eight codes at random carriers per point (ten
    // seeded runs of 48).
    std::printf("\nSNR dB (2500 Hz) | identified | within 1 Hz | within 2 Hz | worst Hz | rms Hz\n");
    for (int snr : {-6, -8, -10, -12}) {
        int found = 0, one = 0, two = 0, worst = 0, trials = 0;
        double squares = 0;
        for (int run = 0; run < 10; ++run) {
            const std::vector<int> e = mt::test::RsidCarrierErrors(snr, 48, 9100 - snr + 1000 * run);
            for (int v : e) {
                ++trials;
                if (v < 0) continue;
                ++found;
                one += v <= 16;
                two += v <= 32;
                worst = std::max(worst, v);
                squares += (v / 16.0) * (v / 16.0);
            }
        }
        std::printf("%16d | %6d/%d | %11d | %11d | %8.2f | %6.2f\n", snr, found, trials, one, two, worst / 16.0,
                    std::sqrt(squares / std::max(found, 1)));
    }
    return 0;
}
