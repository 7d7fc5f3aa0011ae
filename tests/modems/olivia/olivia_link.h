// Test link for the OLIVIA family: a transmitter rig producing a signal, a
// receiver rig decoding it, and the error rate of a message within what was
// received (text printed before the receiver locks or after the end is ignored).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modems/registry.h"
#include "olivia_rig.h"

namespace mt::test {

struct LinkSignal {
    int mode = 7, submode = 33012;
    int tx_freq = 24000;  // 1/16 Hz
    int reverse = 0;
    int lead_blocks = 2;   // idle blocks before the text
    int trail_blocks = 5;  // idle blocks after it, enough to flush the receiver
};

// The samples of lead idle blocks, the text, and trail idle blocks.
inline std::vector<int16_t> MakeSignal(const LinkSignal& s, const std::u16string& text) {
    OliviaRig rig(s.mode, s.submode);
    rig.ch.TxFreq = s.tx_freq;
    rig.ch.Reverse = s.reverse;
    const int L = rig.modem()->p.block_len;
    std::vector<int16_t> out;
    rig.ch.StartTransmit();
    for (int i = 0; i < s.lead_blocks * L; ++i) rig.Step(&out);
    rig.tx.SetText(text);
    while (rig.ch.TxReadPos < static_cast<int>(text.size()) || !rig.enc()->tx_queue.empty() ||
           rig.enc()->block_pos != 0)
        rig.Step(&out);
    for (int i = 0; i < s.trail_blocks * L; ++i) rig.Step(&out);
    return out;
}

struct LinkReceiver {
    int mode = 7, submode = 33012;
    int rx_freq = 24000;
    int reverse = 0;
    int squelch_on = 0, squelch_level = 50;
    ReceiverKind receiver = ReceiverKind::Standard;  // the enhanced one installed as the Modem menu installs it
};

// What the receive pane shows after the samples went through RxBlock in
// 2000-sample blocks (CR LF folded to LF).
inline std::u16string Decode(const LinkReceiver& r, const std::vector<int16_t>& samples) {
    OliviaRig rig(r.mode, r.submode);
    rig.ch.LastWasTx = 0;
    rig.ch.RxFreq = r.rx_freq;
    rig.ch.Reverse = r.reverse;
    rig.ch.SquelchOn = r.squelch_on;
    rig.ch.SquelchLevel = r.squelch_level;
    if (r.receiver == ReceiverKind::Enhanced) {
        rig.ch.LoneModems = &AllModems();
        rig.ch.Receiver = r.receiver;
        ChannelSetMode(&rig.ch);
        EXPECT_TRUE(rig.ch.enhanced) << r.mode << "/" << r.submode;
    }
    rig.ch.ResetReceiver();
    for (size_t i = 0; i < samples.size(); i += 2000) {
        int n = static_cast<int>(std::min<size_t>(2000, samples.size() - i));
        rig.ch.ReceiveBlock(samples.data() + i, n);
    }
    std::u16string out;
    for (char16_t c : rig.rx.Text())
        if (c != u'\r') out.push_back(c);
    return out;
}

// Edit distance between the message and the best-matching stretch of what was
// received, over the message length.
inline double MessageErrorRate(const std::u16string& sent, const std::u16string& got) {
    const size_t n = sent.size(), m = got.size();
    std::vector<size_t> prev(m + 1, 0), cur(m + 1);  // free start anywhere in got
    for (size_t i = 1; i <= n; ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= m; ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (sent[i - 1] == got[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    size_t best = *std::min_element(prev.begin(), prev.end());  // free end anywhere
    return n ? double(best) / double(n) : 0.0;
}

}  // namespace mt::test
