// Every receiver fed arbitrary audio through the receive dispatch of a headless
// station: one to three channels with modes, submodes, frequencies and switches
// taken from the first bytes, then the samples in blocks of the audio engine.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/modes.h"
#include "headless/headless_station.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size, pos = 0;
    // Past the end this yields 0, so a short input still fills in each setting, and pos never
    // exceeds size, which the subtraction sizing the samples relies on.
    uint8_t Next() { return pos < size ? data[pos++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    mt::HeadlessOptions options;
    const uint8_t head = in.Next();
    options.device_rate = head & 1 ? 11025 : 8000;
    // The correction byte is consumed only when bit 1 of head is set, which shifts all later
    // fields by one; the result spans -12800 to 12700.
    options.rx_ppm = (head & 2) ? int(int8_t(in.Next())) * 100 : 0;
    mt::HeadlessStation hs(options);
    const int channels = 1 + in.Next() % 3;
    for (int i = 0; i < channels; ++i) {
        mt::Channel* ch = i == 0 ? hs.Active() : hs.NewChannel();
        if (!ch) break;
        int mode = in.Next() % mt::kModeCount;
        if (!mt::ModeTable()[mode].has_modem) mode = mt::ModePsk;
        int submode = 0;
        const uint8_t pick = in.Next();
        // The check uses the mode after the PSK fallback; a pick past the table or belonging to
        // another mode leaves submode 0.
        if (pick < mt::kSubmodeCount && mt::SubmodeBelongsTo(mode, mt::SubmodeTable()[pick].number))
            submode = mt::SubmodeTable()[pick].number;
        // The remainder keeps the frequency within 100 to 3899 before scaling by 16, so 3800 wraps
        // to 100 and is stored as 1600.
        ch->RxFreq = ch->TxFreq = (100 + ((in.Next() << 8 | in.Next()) % 3800)) * 16;
        const uint8_t flags = in.Next();
        ch->Afc = flags & 1;
        ch->SquelchOn = (flags >> 1) & 1;
        ch->Reverse = (flags >> 2) & 1;
        ch->RsidRx = i == 0 && ((flags >> 3) & 1);
        ch->RsidContinuous = (flags >> 4) & 1;
        ch->RsidRange = (flags >> 5) % 3;
        ch->SquelchLevel = in.Next() % 101;
        ch->SyncSpeed = in.Next() % 3;
        ch->CwMaxRxSpeed = in.Next() % 7;
        ch->CwFilter = in.Next() % 6;
        ch->CwFilterLength = in.Next() % 4;
        hs.SetMode(ch, mode, submode);
    }
    // Halving drops an odd last byte. The bytes are copied because data + pos may not be aligned
    // for int16_t.
    std::vector<int16_t> samples((size - std::min(size, in.pos)) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), data + in.pos, samples.size() * 2);
    hs.Receive(samples, {}, false);
    return 0;
}
