/*
 * Keeps the PSK submodes in one constant table and finds rows by linear search; returned pointers
 * stay valid for the program's life.
 */
#include "modems/psk/psk_submodes.h"

namespace mt {
namespace {

// No symbol_len may exceed kPskMaxSymbolLen, since Crossfade reads shape[0..L-1]; 256 samples at
// 8000/s give 31.25 symbols per second.
constexpr PskSubmode kSubmodes[kPskSubmodeCount] = {
    {SubBpsk31, 256, PskUncoded, true, 32768},  {SubBpsk63, 128, PskUncoded, false, 32768},
    {SubBpsk125, 64, PskUncoded, false, 32768}, {SubQpsk31, 256, PskQpsk, true, 19661},  // 0.60
    {SubPsk63F, 128, PskFec, false, 20316},                                              // 0.62
    {SubPsk125F, 36, PskFec, false, 26214},                                              // 0.80
};

}  // namespace

const PskSubmode* PskSubmodes() { return kSubmodes; }

const PskSubmode* PskSubmodeFind(int number) {
    for (const auto& s : kSubmodes)
        if (s.number == number) return &s;
    return nullptr;
}

}  // namespace mt
