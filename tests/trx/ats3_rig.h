// For the ATS3 tests: the coders' output captured from a real audio engine at unity
// volume, and an independent BELL202 receiver that reads a control stream the way
// the transceiver does (packets of 8-bit frames, then symbol frames of the width
// the last mode command set, until the all-zero end-of-data frame).
#pragma once
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "audio/snd_fixture.h"
#include "trx/ats3.h"
#include "trx/trx_ctrl.h"

namespace mt::test {

// An open output at unity volume; Take() returns what was played since the last call.
struct CoderRig {
    SndFixture s;
    TrxCtrl trx;
    size_t taken = 0;
    explicit CoderRig(int type = TrxAts3Bell202) {
        s.snd.VolumeTX = 65536;
        SndOpenOutput(&s.snd, 0);
        TrxCtrlInit(&trx, nullptr, nullptr, nullptr);
        trx.Type = type;
    }
    std::vector<int16_t> Take() {
        SndFlushOutput(&s.snd);
        while (s.dev.CompleteNext(SoundDirection::Output)) {}
        s.Pump();
        const auto& p = s.dev.Played();
        std::vector<int16_t> out(p.begin() + long(taken), p.end());
        taken = p.size();
        return out;
    }
};

struct Ats3Event {
    enum Kind { Packet, Frame } kind;
    double at;                  // sample where its first start bit begins
    int command = 0;            // Packet
    std::vector<uint8_t> data;  // Packet
    int value = 0, bits = 0;    // Frame
};

class Bell202Reader {
  public:
    static constexpr double kBit = 20.0 / 3.0;  // samples per bit

    explicit Bell202Reader(const std::vector<int16_t>& x) : x_(x) {}

    // +1 mark, -1 space, 0 no tone, from a 7-sample window centred on n.
    int Tone(long n) const {
        double m = Energy(n, 1200), s = Energy(n, 2200);
        if (m + s < 1e6) return 0;
        return m > s ? 1 : -1;
    }

    // The next asynchronous frame of `bits` data bits from sample *pos on; false when
    // none starts before the end. A start that is no start bit (an edge of
    // silence) or lacks its stop bit is passed over.
    bool ReadFrame(double* pos, int bits, int* value, double* start) {
        const long last = long(x_.size()) - long((bits + 2) * kBit) - 4;
        for (long n = long(*pos); n < last; ++n) {
            if (Tone(n) != -1) continue;
            const double t0 = double(n);
            auto at = [&](int k) { return Tone(long(std::lround(t0 + (k + 0.5) * kBit))); };
            if (at(0) != -1 || at(bits + 1) != 1) continue;
            int v = 0;
            for (int k = 0; k < bits; ++k)
                if (at(k + 1) == 1) v |= 1 << k;
            *value = v;
            *start = t0;
            *pos = t0 + (bits + 1.5) * kBit;
            return true;
        }
        return false;
    }

    // The whole stream as the transceiver reads it.
    std::vector<Ats3Event> ReadStream() {
        std::vector<Ats3Event> events;
        double pos = 0;
        int width = 0;
        for (;;) {
            int v = 0;
            double at = 0;
            if (width > 0) {
                if (!ReadFrame(&pos, width, &v, &at)) break;
                events.push_back({Ats3Event::Frame, at, 0, {}, v, width});
                if (v == 0) width = 0;  // end of data
                continue;
            }
            if (!ReadFrame(&pos, 8, &v, &at)) break;
            if (v != 0xFE) {  // not a packet start: kept as a stray byte frame
                events.push_back({Ats3Event::Frame, at, 0, {}, v, 8});
                continue;
            }
            Ats3Event p{Ats3Event::Packet, at, 0, {}, 0, 0};
            double dummy = 0;
            if (!ReadFrame(&pos, 8, &p.command, &dummy)) break;
            const int length = p.command == 4 ? 2 : p.command == 5 ? 3 : 4;
            for (int i = 0; i < length; ++i) {
                if (!ReadFrame(&pos, 8, &v, &dummy)) break;
                p.data.push_back(uint8_t(v));
            }
            if (!ReadFrame(&pos, 8, &v, &dummy) || v != 0xFD) p.command = -1;  // malformed
            events.push_back(p);
            width = p.command == 4 ? 3 : p.command == 5 ? 6 : 0;
        }
        return events;
    }

  private:
    double Energy(long n, double f) const {
        std::complex<double> acc = 0;
        for (long k = n - 3; k <= n + 3; ++k) {
            if (k < 0 || k >= long(x_.size())) continue;
            acc += double(x_[size_t(k)]) * std::polar(1.0, -2 * M_PI * f * double(k) / 8000.0);
        }
        return std::norm(acc);
    }
    const std::vector<int16_t>& x_;
};

}  // namespace mt::test
