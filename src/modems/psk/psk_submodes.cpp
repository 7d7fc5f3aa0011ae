#include "modems/psk/psk_submodes.h"

namespace mt {
namespace {

constexpr PskSubmode kSubmodes[kPskSubmodeCount] = {
    {33030, "BPSK31", 256, PskUncoded, true, 32768},
    {33031, "BPSK63", 128, PskUncoded, false, 32768},
    {33032, "BPSK125", 64, PskUncoded, false, 32768},
    {33033, "QPSK31", 256, PskQpsk, true, 19661},   // 0.60
    {33034, "PSK63F", 128, PskFec, false, 20316},   // 0.62
    {33035, "PSK125F", 36, PskFec, false, 26214},   // 0.80
};

}  // namespace

const PskSubmode* PskSubmodes() { return kSubmodes; }

const PskSubmode* PskSubmodeFind(int number) {
    for (const auto& s : kSubmodes)
        if (s.number == number) return &s;
    return nullptr;
}

}  // namespace mt
