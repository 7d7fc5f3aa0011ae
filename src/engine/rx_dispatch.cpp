// The receive dispatch: every input block goes, in a fixed order, to the history,
// the rate converter, the station's block consumers (the waterfall first), every
// channel and the RSID detector. It counts the blocks (InputBlocks), so that the
// station polls what waits for a block boundary (AutoSend) after the block.
#include <algorithm>
#include <cstdint>

#include "audio/resampler/resampler.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "rsid/rsid.h"

namespace mt {

namespace {

// Runs a resampler over a block; a null resampler passes the samples unchanged.
// A count of 0 (the converter is still filling) comes with no sample pointer.
void Convert(Resampler* r, const int16_t*& samples, int& count) {
    if (!r) return;
    const int16_t* out = nullptr;
    int n = ResamplerProcess(r, samples, count, &out);
    if (n <= 0 || !out) {
        samples = nullptr;
        count = 0;
        return;
    }
    samples = out;
    count = n;
}

}  // namespace

void RsidSearchWindow(const Channel* ch, int* low_bin, int* high_bin) {
    // Bins are 11025/2048 Hz wide; 761/65536 converts 1/16 Hz to bins.
    if (ch->RsidRange != 0 && ch->RsidRange != 1) {
        *low_bin = 1;
        *high_bin = 650;
        return;
    }
    int64_t centre = (static_cast<int64_t>(ch->RxFreq) * 761 + 32768) >> 16;
    int half = ch->RsidRange == 0 ? 63 : 109;  // +-250 or +-500 Hz plus half the RSID signal
    *low_bin = static_cast<int>(std::max<int64_t>(centre - half, 1));
    *high_bin = static_cast<int>(std::min<int64_t>(centre + half, 1023));
}

void StationDispatchInput(Station* st, const int16_t* raw, int bytes) {
    if (!st || bytes < 0) return;
    if (!raw) bytes = 0;
    SndModem* snd = st->Snd;
    if (snd && snd->Measuring) {  // a sample-rate measurement only counts buffers
        SndMeasureBlock(snd);
        return;
    }
    st->InputBlocks += 1;
    if (snd && snd->HistoryEnabled && bytes > 0) SndHistoryRecord(snd, raw, bytes);

    int count = bytes / 2;
    const int16_t* samples = count > 0 ? raw : nullptr;
    if (snd && count > 0) Convert(snd->SampleRate.RxResampler, samples, count);

    for (BlockConsumer* c : st->Consumers) c->AddSamples(samples, count);

    for (int i = 0; i < kMaxChannels; ++i) {
        Channel* ch = st->Channels[i];
        if (ch) ch->ReceiveBlock(samples, count);
    }

    Channel* active = st->ActiveChannel();
    if (!active || !active->RsidRx || !snd || !snd->Rsid) return;
    int rsid_count = bytes / 2;
    const int16_t* rsid_samples = rsid_count > 0 ? raw : nullptr;
    if (rsid_count > 0) Convert(snd->SampleRate.RsidResampler, rsid_samples, rsid_count);
    int low = 0, high = 0;
    RsidSearchWindow(active, &low, &high);
    rsid_set_range(snd->Rsid, low, high);
    RsidIdentification found;
    if (rsid_detect(snd->Rsid, rsid_samples, rsid_count, active->Reverse, &found))
        ChannelApplyIdentifiedMode(st, found.mode, found.submode, found.frequency);
}

}  // namespace mt
