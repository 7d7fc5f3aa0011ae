#include "apps/cli/station_setup.h"

namespace mt::cli {

namespace {
int IndexOf(const int* values, int n, int v) {
    for (int i = 0; i < n; ++i)
        if (values[i] == v) return i;
    return -1;
}
}  // namespace

void ApplyCwOptions(Channel* ch, const CwOptions& cw) {
    static const int kRxWpm[] = {1, 2, 5, 10, 20, 40, 60};
    static const int kFilterHz[] = {10, 20, 30, 70, 150, 300};
    static const int kFilterLength[] = {64, 96, 128, 256};
    if (cw.wpm) ch->CwTxSpeed = cw.wpm;
    if (int i = IndexOf(kRxWpm, 7, cw.max_rx_wpm); i >= 0) ch->CwMaxRxSpeed = i;
    if (int i = IndexOf(kFilterHz, 6, cw.filter_hz); i >= 0) ch->CwFilter = i;
    if (int i = IndexOf(kFilterLength, 4, cw.filter_length); i >= 0) ch->CwFilterLength = i;
}

}  // namespace mt::cli
