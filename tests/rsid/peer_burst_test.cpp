// RSID bursts as other stations send them, made here without our transmitter: 15
// symbols of 1024/11025 s, 16 tones 11025/1024 Hz apart with tone 0 seven spacings
// below the carrier, one continuous phase, at carriers off every grid. Our detector
// must read each carrier within 1 Hz, and a channel it switches to QPSK31 (whose
// AFC pulls in only a few hertz) must copy the over that follows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/modes.h"
#include "headless/headless_station.h"
#include "rsid/rsid.h"
#include "testkit/rsid_burst.h"
#include "testkit/signal_tools.h"

namespace mt::test {
namespace {

constexpr double kPeerSpacingHz = 11025.0 / 1024;

// The peer's burst of `code` on carrier_hz at 8000 samples/s, peak `amplitude`.
std::vector<int16_t> PeerBurst(int code, double carrier_hz, double amplitude) {
    uint8_t sym[kRsidSymbols];
    rsid_encode(code, sym);
    const double symbol_s = 1024.0 / 11025;
    const int total = int(std::lround(kRsidSymbols * symbol_s * 8000));
    std::vector<int16_t> out;
    double phase = 0;
    for (int n = 0; n < total; ++n) {
        const int j = std::min(int(n / (symbol_s * 8000)), kRsidSymbols - 1);
        const double f = carrier_hz + (sym[j] - 7) * kPeerSpacingHz;
        out.push_back(int16_t(std::lround(amplitude * std::sin(phase))));
        phase += 2 * M_PI * f / 8000;
    }
    return out;
}

// The detector over the whole band reads the carrier of every burst within 1 Hz.
TEST(RsidPeer, ReadsEveryCarrierWithinOneHertz) {
    const int codes[] = {1, 2, 110, 57, 44, 46, 70, 50};  // BPSK31 .. CONTESTIA
    int k = 0, worst = 0;
    for (double f = 312.37; f < 3000; f += 97.73, ++k) {
        const int code = codes[k % 8];
        std::vector<int16_t> air(4000 + 37 * k % 700, 0);
        const std::vector<int16_t> burst = PeerBurst(code, f, 8000);
        air.insert(air.end(), burst.begin(), burst.end());
        air.insert(air.end(), 8000, 0);
        AddNoise(air, 0.0, 100 + uint32_t(k), 4000 + 37 * k % 700, 4000 + 37 * k % 700 + burst.size());
        RsidDetector* d = rsid_detector_new();
        rsid_set_range(d, 1, 650);
        const std::vector<int16_t> x = To11025(air);
        int found = 0;
        for (size_t pos = 0; pos < x.size(); pos += 2756) {
            const int n = int(std::min<size_t>(2756, x.size() - pos));
            if (!rsid_detect(d, x.data() + pos, n, 0, nullptr)) continue;
            ++found;
            const RsidReport* r = rsid_last_report(d);
            EXPECT_EQ(r->code, code) << f << " Hz";
            const int err = std::abs(r->frequency - int(std::lround(f * 16)));
            worst = std::max(worst, err);
            EXPECT_LE(err, 16) << "code " << code << " at " << f << " Hz read as " << r->frequency / 16.0;
        }
        rsid_detector_free(d);
        EXPECT_EQ(found, 1) << "code " << code << " at " << f << " Hz";
    }
    RecordProperty("worst_error_sixteenths", worst);
}

// A peer's QPSK31 over, announced by its burst: the switched channel copies it.
TEST(RsidPeer, SwitchedQpsk31ChannelCopies) {
    const std::string text = "cq cq de k1xyz k1xyz pse k";
    for (double carrier_hz : {1000.0, 1400.3125, 2213.5625}) {
        HeadlessStation tx, rx;
        Channel* t = tx.Active();
        tx.SetMode(t, ModePsk, SubQpsk31);
        t->TxFreq = t->RxFreq = int(std::lround(carrier_hz * 16));
        std::vector<int16_t> over;
        ASSERT_TRUE(tx.Transmit(U16(text), &over, 600));
        std::vector<int16_t> air(8000, 0);
        const std::vector<int16_t> burst = PeerBurst(110, carrier_hz, 8000);
        air.insert(air.end(), burst.begin(), burst.end());
        air.insert(air.end(), 800, 0);
        const size_t begin = 8000;
        air.insert(air.end(), over.begin(), over.end());
        const size_t end = air.size();
        air.insert(air.end(), 8000, 0);
        AddNoise(air, 10.0, 7, begin, end);
        Channel* c = rx.Active();
        rx.SetMode(c, ModeRtty);
        c->RsidRx = 1;
        c->RsidRange = 2;
        c->Afc = 1;
        c->SquelchOn = 1;
        rx.Receive(air);
        EXPECT_EQ(c->Mode, ModePsk) << carrier_hz;
        EXPECT_EQ(c->Submode, SubQpsk31) << carrier_hz;
        EXPECT_LE(std::abs(c->RxFreq - int(std::lround(carrier_hz * 16))), 16) << carrier_hz;
        EXPECT_NE(rx.ReceivedText(0).find(U16(text)), std::u16string::npos)
            << carrier_hz << " Hz: " << Narrow(rx.ReceivedText(0));
    }
}

}  // namespace
}  // namespace mt::test
