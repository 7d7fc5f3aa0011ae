// A bare channel around one OLIVIA-family modem: transmit steps are run by hand and
// their samples read from the encoder.
#pragma once
#include <string>
#include <vector>

#include "engine/channel.h"
#include "modems/olivia/olivia.h"
#include "modems/olivia/olivia_modem.h"
#include "testkit/bare_channel.h"

namespace mt::test {

struct OliviaRig : BareChannel {
    OliviaRig(int mode, int submode) : BareChannel(mode, OliviaNew, submode) {
        ch.Layout = 2;
        ch.LastWasTx = 1;  // echoes start on the first line
        ch.Snd = nullptr;  // the samples are read from the encoder, not played
    }
    OliviaModem* modem() { return Modem<OliviaModem>(); }
    OliviaEncoder* enc() { return modem()->tx.get(); }
    int half() { return modem()->p.fft_len / 2; }

    // One transmit step; appends its samples (the N/2 that left the ring).
    int Step(std::vector<int16_t>* out = nullptr) {
        int before = enc()->ring_pos;
        int r = ch.TransmitStep();
        int moved = (enc()->ring_pos - before + modem()->p.fft_len) % modem()->p.fft_len;
        last_step_samples = moved == 0 ? modem()->p.fft_len : moved;
        if (out) out->insert(out->end(), enc()->out.get(), enc()->out.get() + half());
        return r;
    }
    // TxStart, then steps until the modem reports the end; returns the step count.
    int RunToEnd(std::vector<int16_t>* out = nullptr, int max_steps = 1 << 22) {
        ch.StartTransmit();
        for (int s = 1; s <= max_steps; ++s)
            if (Step(out) < 0) return s;
        return -1;
    }
    std::u16string Echo() const { return rx.Text(); }
    int last_step_samples = 0;
};

}  // namespace mt::test
