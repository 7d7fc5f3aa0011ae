// The RSID detector's detection rate against SNR (burst power over noise power in
// 2500 Hz), 100 bursts per point at random frequencies and starts, for four codes:
// the table on the performance page. A measurement, not a benchmark: it prints the
// table and asserts nothing.
#include <cstdio>
#include <utility>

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
    return 0;
}
