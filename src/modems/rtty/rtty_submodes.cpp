#include "common/modes.h"
#include "modems/rtty/rtty.h"

namespace mt {

namespace {

// Amateur practice: 45.45 baud, mark on the upper tone, letters after a space.
// Weather broadcasts: 50 baud, mark on the lower tone, shift state kept across spaces.
constexpr RttySubmode kSubmodes[kRttySubmodeCount] = {
    {SubRttyHam45_170, 4545, 2720, 11, true, true},
    {SubRttyHam45_200, 4545, 3200, 11, true, true},
    {SubRttyDwd50_85, 5000, 1360, 10, false, false},
    {SubRttyDwd50_450, 5000, 7200, 10, false, false},
};

}  // namespace

const RttySubmode* RttySubmodes() { return kSubmodes; }

const RttySubmode* RttyFindSubmode(int number) {
    for (const auto& s : kSubmodes)
        if (s.number == number) return &s;
    return nullptr;
}

}  // namespace mt
