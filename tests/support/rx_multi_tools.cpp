/*
 * Runs each over on a station built for that call alone, so the mode, frequency and squelch set
 * for one call are not carried on to the next station.
 */
#include "support/rx_multi_tools.h"

#include "engine/channel.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"

namespace mt::test {

std::vector<int16_t> SendOver(int mode, int submode, const std::u16string& text, int freq, bool rsid) {
    HeadlessStation tx;
    tx.SetMode(tx.Active(), mode, submode);
    tx.Active()->TxFreq = tx.Active()->RxFreq = freq;
    tx.Active()->RsidTx = rsid ? 1 : 0;
    std::vector<int16_t> played;
    tx.Transmit(text, &played, 1200);
    return played;
}

std::u16string ReceiveWith(const RxSetup& s, const std::vector<int16_t>& samples, int* final_freq) {
    HeadlessStation rx;
    Channel* ch = rx.Active();
    rx.SetMode(ch, s.mode, s.submode);
    ch->RxFreq = ch->TxFreq = s.freq;
    // Zero counts as squelch on, at level 0; a negative value turns it off and leaves the
    // station's own level as it was.
    ch->SquelchOn = s.squelch >= 0 ? 1 : 0;
    if (s.squelch >= 0) ch->SquelchLevel = s.squelch;
    ch->Afc = s.afc;
    if (s.reverse) ch->Reverse = 1;
    rx.Receive(samples, {}, s.flush);
    if (final_freq) *final_freq = rx.Active()->RxFreq;
    return rx.ReceivedText(0);
}

}  // namespace mt::test
