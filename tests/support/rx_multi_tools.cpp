#include "support/rx_multi_tools.h"

#include <cmath>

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

std::vector<int16_t> WithBandNoise(const std::vector<int16_t>& over, double snr_db, double before_s, double after_s,
                                   uint32_t seed) {
    size_t key_begin = 0, key_end = 0;
    KeyedRange(over, &key_begin, &key_end);
    const double power = MeanPower(over, key_begin, key_end);
    const size_t lead = static_cast<size_t>(before_s * 8000);
    std::vector<int16_t> x(lead, 0);
    x.insert(x.end(), over.begin(), over.end());
    x.resize(x.size() + static_cast<size_t>(after_s * 8000), 0);
    AddWhiteNoise(x, power, snr_db, seed);
    return x;
}

std::vector<int16_t> BandNoise(double seconds, double snr_db, uint32_t seed) {
    std::vector<int16_t> x(static_cast<size_t>(seconds * 8000), 0);
    AddWhiteNoise(x, 16383.0 * 16383.0 / 2, snr_db, seed);
    return x;
}

std::u16string ReceiveWith(const RxSetup& s, const std::vector<int16_t>& samples, int* final_freq) {
    HeadlessStation rx;
    Channel* ch = rx.Active();
    rx.SetMode(ch, s.mode, s.submode);
    ch->RxFreq = ch->TxFreq = s.freq;
    ch->SquelchOn = s.squelch >= 0 ? 1 : 0;
    if (s.squelch >= 0) ch->SquelchLevel = s.squelch;
    ch->Afc = s.afc;
    if (s.reverse) ch->Reverse = 1;
    rx.Receive(samples, {}, s.flush);
    if (final_freq) *final_freq = rx.Active()->RxFreq;
    return rx.ReceivedText(0);
}

}  // namespace mt::test
