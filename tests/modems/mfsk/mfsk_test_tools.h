// Small helpers for the MFSK tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_sound.h"

namespace mt::test {

// Runs a whole transmission of text (and the end mark) and returns every sample
// the sound card played from the Send command on, 8000 samples/s.
inline std::vector<int16_t> PlayTransmission(HeadlessStation& hs, const std::u16string& text, double max_seconds = 600) {
    auto* device = dynamic_cast<MemorySoundDevice*>(hs.snd()->Device);
    if (!device) {
        ADD_FAILURE() << "the headless station has no in-memory sound device";
        return {};
    }
    const size_t start = device->Output().size();
    std::vector<int16_t> unused;
    EXPECT_TRUE(hs.Transmit(text, &unused, max_seconds)) << "the transmission did not end by itself";
    const std::vector<int16_t>& out = device->Output();
    return std::vector<int16_t>(out.begin() + long(start), out.end());
}

}  // namespace mt::test
