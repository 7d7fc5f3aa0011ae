// The RSID detector's detection rate against SNR (burst power over noise power in
// 2500 Hz), 100 bursts per point at random frequencies and starts, for four codes:
// the table on the performance page. A measurement, not a benchmark: it prints the
// table and asserts nothing.
#include <algorithm>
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
    // Carrier accuracy: 48 bursts of eight codes at random carriers per point.
    std::printf("\nSNR dB (2500 Hz) | identified | within 1 Hz | within 2 Hz | worst Hz\n");
    for (int snr : {-6, -8, -10, -12}) {
        const std::vector<int> e = mt::test::RsidCarrierErrors(snr, 48, 9100 - snr);
        int found = 0, one = 0, two = 0, worst = 0;
        for (int v : e) {
            if (v < 0) continue;
            ++found;
            one += v <= 16;
            two += v <= 32;
            worst = std::max(worst, v);
        }
        std::printf("%16d | %10d | %11d | %11d | %.2f\n", snr, found, one, two, worst / 16.0);
    }
    return 0;
}
