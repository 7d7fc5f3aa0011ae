// What the enhanced receivers' tests share: a channel of the whole modem set with
// the chosen receiver (squelch 50, AFC on), built the way a station builds it when
// the mode is set; our own transmitter's over with band noise around it; and the
// copy of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "modems/registry.h"
#include "testkit/bare_channel.h"
#include "testkit/signal_tools.h"

namespace mt::test {

struct Station {
    int mode;
    ModemConstructor ctor;
    int submode = 0;
};

struct ReceiverChannel : BareChannel {
    ReceiverChannel(const Station& st, ReceiverKind kind, int freq) : BareChannel(st.mode, st.ctor, st.submode) {
        ch.LoneModems = &AllModems();
        ch.Receiver = kind;
        ch.RxFreq = ch.TxFreq = freq;
        ch.SquelchOn = 1;
        ch.SquelchLevel = 50;
        ch.Afc = 1;
        ChannelSetMode(&ch);
    }
};

// The over of `text` at tx_freq (1/16 Hz), with `pad` seconds of band noise before
// and after it; snr_db over the keyed part, in 2500 Hz.
inline std::vector<int16_t> NoisyOver(const Station& st, const std::string& text, int tx_freq, double snr_db,
                                      uint32_t seed, double pad) {
    BareChannel tx(st.mode, st.ctor, st.submode);
    tx.ch.TxFreq = tx_freq;
    const std::vector<int16_t>& keyed = tx.Transmit(std::u16string(text.begin(), text.end()));
    const size_t lead = size_t(pad * 8000);
    std::vector<int16_t> s(lead, 0);
    s.insert(s.end(), keyed.begin(), keyed.end());
    s.resize(s.size() + lead, 0);
    AddNoise(s, snr_db, seed, lead, lead + keyed.size());
    return s;
}

// What the receiver prints of s, and where its AFC left the channel.
inline std::u16string CopyOf(const Station& st, ReceiverKind kind, int rx_freq, const std::vector<int16_t>& s,
                             int* final_freq = nullptr) {
    ReceiverChannel rx(st, kind, rx_freq);
    rx.Receive(s);
    if (final_freq) *final_freq = rx.ch.RxFreq;
    return rx.RxText();
}

}  // namespace mt::test
