/*
 * Prepares receiver input at 8000 samples/s and runs single modems over it, one to send and one to
 * listen. SendOver makes a clean over, the noise and silence builders place it in a situation, and
 * Hear returns the text a fresh receiver prints. Sender and receiver are separate channels, so
 * only the samples pass between them.
 */
#include "testkit/rx_situations.h"

#include "headless/channel_sim.h"
#include "testkit/bare_channel.h"

namespace mt::test {

std::vector<int16_t> OverInNoise(const std::vector<int16_t>& over, double before_s, double after_s, double snr_db,
                                 uint32_t seed) {
    size_t begin = 0, end = 0;
    KeyedRange(over, &begin, &end);
    // Measured on the clean over's keyed part, so the added lead and tail do not lower the power
    // the SNR refers to.
    const double power = MeanPower(over, begin, end);
    const size_t lead = size_t(before_s * kRate), tail = size_t(after_s * kRate);
    std::vector<int16_t> s(lead + over.size() + tail, 0);
    std::copy(over.begin(), over.end(), s.begin() + long(lead));
    AddWhiteNoise(s, power, snr_db, seed);
    return s;
}

std::vector<int16_t> NoiseAlone(double seconds, double snr_db, uint32_t seed) {
    std::vector<int16_t> s(size_t(seconds * kRate), 0);
    // There is no signal in the buffer to measure, so the reference power is given: amplitude
    // squared over two, about 1.34e8.
    const double half_scale_tone = 16383.0 * 16383.0 / 2.0;  // mean power of a steady carrier
    AddWhiteNoise(s, half_scale_tone, snr_db, seed);
    return s;
}

std::vector<int16_t> AfterSilence(const std::vector<int16_t>& over, double silence_s) {
    std::vector<int16_t> s(size_t(silence_s * kRate), 0);
    s.insert(s.end(), over.begin(), over.end());
    return s;
}

std::vector<int16_t> SendOver(const ModemKind& k, const std::u16string& text, int freq) {
    BareChannel tx(k.mode, k.ctor, k.submode);
    tx.ch.RxFreq = tx.ch.TxFreq = freq;
    // Transmit returns a reference into tx; returning by value copies the samples before tx is
    // destroyed.
    return tx.Transmit(text);
}

std::u16string Hear(const ModemKind& k, const std::vector<int16_t>& samples, const RxSettings& s, int* end_freq) {
    BareChannel rx(k.mode, k.ctor, k.submode);
    // The constructor has already built and reset the modem; these settings go in before the first
    // block is received.
    rx.ch.RxFreq = rx.ch.TxFreq = s.freq;
    rx.ch.SquelchOn = s.squelch;
    rx.ch.SquelchLevel = s.level;
    rx.ch.Afc = s.afc;
    rx.Receive(samples);
    if (end_freq) *end_freq = rx.ch.RxFreq;
    return rx.RxText();
}

std::u16string Trimmed(const std::u16string& text) {
    const std::u16string blank = u" \r\n";
    const size_t b = text.find_first_not_of(blank);
    // All-blank text must leave here, since substr would throw on npos. "\r\nCQ CQ \r\n" gives b =
    // 2 and length 6 - 2 + 1 = 5, "CQ CQ".
    if (b == std::u16string::npos) return u"";
    return text.substr(b, text.find_last_not_of(blank) - b + 1);
}

}  // namespace mt::test
