#include "apps/cli/station_setup.h"

#include <algorithm>

#include "apps/cli/mode_names.h"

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

std::string ChannelModeName(const Channel* ch) {
    std::string sub = SubmodeDisplayName(ch->Mode, ch->Submode);
    return ModeDisplayName(ch->Mode) + (sub.empty() ? "" : " " + sub);
}

bool FitsPassband(const Channel* ch, std::string* error) {
    constexpr int kTopHz = 4000;
    const int half = (ch->Bandwidth + 31) / 32;   // Bandwidth is in 1/16 Hz
    const int low = std::max(100, half), high = std::min(3900, kTopHz - half);
    const int hz = (ch->RxFreq + 8) / 16;
    if (hz >= low && hz <= high) return true;
    *error = ChannelModeName(ch) + " at " + std::to_string(hz) + " Hz does not fit the 0.." + std::to_string(kTopHz) +
             " Hz passband: its " + std::to_string(ch->Bandwidth / 16) + " Hz need a frequency in " +
             std::to_string(low) + ".." + std::to_string(high) + " Hz";
    return false;
}

}  // namespace mt::cli
