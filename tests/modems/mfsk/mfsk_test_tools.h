// Small helpers for the MFSK tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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

// Edit distance between sent and the closest stretch of received, over the
// length of sent: what reached the receive pane of the text itself, whatever
// was decoded from the noise before and after it.
inline double TextErrorRate(const std::u16string& sent, const std::u16string& received) {
    const size_t n = sent.size(), m = received.size();
    std::vector<size_t> prev(m + 1, 0), cur(m + 1);  // a free start anywhere in received
    for (size_t i = 1; i <= n; ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= m; ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (sent[i - 1] == received[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return n ? double(*std::min_element(prev.begin(), prev.end())) / double(n) : 0.0;  // a free end
}

// A plain-language test text of the kind operators send.
inline std::u16string QsoText() {
    const std::string s =
        "Good evening and thanks for the call. Name here is Alex, QTH is a small town near the coast, "
        "locator IO80. Rig is a 100 watt transceiver into a dipole at 12 metres. The weather is cold "
        "and wet, 4 degrees. How copy? Over to you. 73 and hope to meet again on 20 or 40 metres!";
    return std::u16string(s.begin(), s.end());
}

}  // namespace mt::test
