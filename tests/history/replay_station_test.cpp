// Replay on a whole station: a real PSK receiver decodes the replayed history again;
// after a transmission only what came in since the input reopened is replayed.
#include <gtest/gtest.h>

#include <string>

#include "audio/snd_modem.h"
#include "common/modes.h"
#include "headless/headless_station.h"

namespace mt::test {
namespace {

size_t Count(const std::u16string& text, const std::u16string& word) {
    size_t n = 0;
    for (size_t p = text.find(word); p != std::u16string::npos; p = text.find(word, p + 1)) ++n;
    return n;
}

// BPSK31 as a sound card at `rate` plays it.
std::vector<int16_t> Bpsk31(const std::u16string& text, int freq, int rate) {
    HeadlessOptions o;
    o.device_rate = rate;
    HeadlessStation tx(o);
    tx.SetMode(tx.Active(), ModePsk, SubBpsk31);
    tx.Active()->TxFreq = freq;
    std::vector<int16_t> played;
    tx.Transmit(text, &played, 60);
    return played;
}

TEST(Replay, TheActiveChannelDecodesTheHistoryAgain) {
    for (int rate : {8000, 11025}) {
        HeadlessOptions o;
        o.device_rate = rate;
        HeadlessStation rx(o);
        // Room for the signal and the silence the station appends after it.
        SndSetHistory(rx.snd(), 1, 60);
        Channel* ch = rx.Active();
        rx.SetMode(ch, ModePsk, SubBpsk31);
        ch->RxFreq = ch->TxFreq = 1000 * 16;
        Channel* other = rx.NewChannel();  // becomes active; must not see the replay
        rx.SetMode(other, ModePsk, SubBpsk31);
        other->RxFreq = other->TxFreq = 1000 * 16;
        rx.station()->Active = 0;

        rx.Receive(Bpsk31(u"replay me twice", 1000 * 16, rate));
        ASSERT_EQ(Count(rx.ReceivedText(0), u"replay me twice"), 1u) << rate;
        ASSERT_EQ(Count(rx.ReceivedText(1), u"replay me twice"), 1u) << rate;
        SndReplay(rx.snd());
        EXPECT_EQ(Count(rx.ReceivedText(0), u"replay me twice"), 2u) << rate;
        SndReplay(rx.snd());
        EXPECT_EQ(Count(rx.ReceivedText(0), u"replay me twice"), 3u) << rate;
        EXPECT_EQ(Count(rx.ReceivedText(1), u"replay me twice"), 1u) << rate;

        // A transmission closes the input: afterwards the history holds only what
        // arrived since it reopened (nothing here).
        std::vector<int16_t> sent;
        rx.Transmit(u"x", &sent, 30);
        EXPECT_EQ(rx.snd()->HistoryCount, 0) << rate;
        SndReplay(rx.snd());
        EXPECT_EQ(Count(rx.ReceivedText(0), u"replay me twice"), 3u) << rate;
    }
}

}  // namespace
}  // namespace mt::test
