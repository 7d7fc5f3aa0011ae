// Tone pairs and characters of THROB and THROBX, and the three speeds.
#include "common/modes.h"
#include "modems/throb/throb_modem.h"

namespace mt {
namespace {

constexpr uint8_t kThrobPairs[45][2] = {
    {5, 5}, {4, 5}, {1, 2}, {1, 3}, {1, 4}, {4, 6}, {1, 5}, {1, 6}, {1, 7}, {3, 7}, {1, 8}, {2, 3},
    {2, 4}, {2, 8}, {2, 5}, {5, 6}, {2, 6}, {2, 9}, {3, 4}, {3, 5}, {1, 9}, {3, 6}, {8, 9}, {3, 8},
    {3, 3}, {2, 2}, {1, 1}, {3, 9}, {4, 7}, {4, 8}, {4, 9}, {5, 7}, {5, 8}, {5, 9}, {6, 7}, {6, 8},
    {6, 9}, {7, 8}, {7, 9}, {8, 8}, {7, 7}, {6, 6}, {4, 4}, {9, 9}, {2, 7},
};
// 0 at entry 0 is the idle symbol, 0 at entry 5 the shift.
constexpr int kThrobChars[45] = {
    0,   'A', 'B', 'C', 'D', 0,   'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',  'Q', 'R', 'S', 'T', 'U', 'V',
    'W', 'X', 'Y', 'Z', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', ',', '.', '\'', '/', ')', '(', 'E', ' ',
};

constexpr uint8_t kThrobxPairs[55][2] = {
    {6, 11}, {1, 6},  {2, 6},  {2, 5},  {2, 7}, {2, 8},  {5, 6},  {2, 9},  {2, 10}, {4, 8},   {4, 6},
    {2, 11}, {3, 4},  {3, 5},  {3, 6},  {6, 9}, {6, 10}, {3, 7},  {3, 8},  {3, 9},  {6, 8},   {6, 7},
    {3, 10}, {3, 11}, {4, 5},  {4, 7},  {4, 9}, {4, 10}, {1, 2},  {1, 3},  {1, 4},  {1, 5},   {1, 7},
    {1, 8},  {1, 9},  {1, 10}, {2, 3},  {2, 4}, {4, 11}, {5, 7},  {5, 8},  {5, 9},  {5, 10},  {5, 11},
    {7, 8},  {7, 9},  {7, 10}, {7, 11}, {8, 9}, {8, 10}, {8, 11}, {9, 10}, {9, 11}, {10, 11}, {1, 11},
};
// Entries 0 and 1 are the alternating idle and space symbols.
constexpr int kThrobxChars[55] = {
    0,   ' ', 'A',  'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',  'P', 'Q',
    'R', 'S', 'T',  'U', 'V', 'W', 'X', 'Y', 'Z', '1', '2', '3', '4', '5', '6', '7', '8',  '9', '0',
    ',', '.', '\'', '/', ')', '(', '#', '"', '+', '-', ';', ':', '?', '!', '@', '=', '\n',
};

constexpr ThrobFamily kFamilies[] = {
    {ModeThrob, 9, 45, 128, 256, 0.0045, 0.009, kThrobPairs, kThrobChars, 0, 44},
    {ModeThrobx, 11, 55, 125, 250, 0.005875, 0.01175, kThrobxPairs, kThrobxChars, 0, 1},
};

// Both families run at all three speeds: THROBX has its own "4 tps" tone set
// (15.625 Hz apart), although the menus offer it at "1 tps" and "2 tps" only.
constexpr ThrobSpeed kSpeeds[] = {
    {SubThrob1, 8192, false},
    {SubThrob2, 4096, false},
    {SubThrob4, 2048, true},
};

}  // namespace

const ThrobFamily* throb_family(int mode) {
    for (const ThrobFamily& f : kFamilies)
        if (f.mode == mode) return &f;
    return nullptr;
}

const ThrobSpeed* throb_speed(int submode) {
    for (const ThrobSpeed& s : kSpeeds)
        if (s.submode == submode) return &s;
    return nullptr;
}

}  // namespace mt
