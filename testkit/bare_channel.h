// One channel with a modem, in-memory panes and an audio engine record whose
// output buffers go straight into a vector: for testing and measuring a modem's
// own pieces (timing, tone placement, element strings, receive throughput)
// without the station around it. The channel's modem is driven directly.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "platform/memory/memory_text_pane.h"

namespace mt::test {

class CaptureStream : public SoundStream {
  public:
    explicit CaptureStream(std::vector<int16_t>* out) : out_(out) {}
    int Queue(int, int16_t* data, int bytes) override {
        out_->insert(out_->end(), data, data + bytes / 2);
        return 0;
    }
    int Start() override { return 0; }
    int Stop() override { return 0; }
    int Reset() override { return 0; }
    int Close() override { return 0; }

  private:
    std::vector<int16_t>* out_;
};

struct BareChannel {
    Channel ch;
    MemoryTextPane rx, tx;
    SndModem snd;
    std::vector<int16_t> played;

    BareChannel(int mode, ModemConstructor ctor, int submode = 0, int reverse = 0) {
        Prepare(mode, submode, reverse);
        ch.SetModem(ctor(ch.Link()));
        ch.ResetReceiver();
    }
    void Prepare(int mode, int submode, int reverse) {
        quarter_table_build();
        ch.Mode = mode;
        ch.Submode = submode;
        ch.Reverse = reverse;
        ch.Layout = 1;
        ch.RxWindow = &rx;
        ch.TxWindow = &tx;
        snd.OutputMemory.reset(new int16_t[size_t(snd.OutputBufferCount) * snd.BufferBytes / 2]());
        snd.Scratch.reset(new int16_t[kScratchSamples]());
        snd.VolumeTX = 65536;  // samples pass unchanged
        snd.OutputDevice = std::make_unique<CaptureStream>(&played);
        ch.Snd = &snd;
    }
    ~BareChannel() {
        ch.DropModem();
        ch.RxWindow = ch.TxWindow = nullptr;
    }

    // Runs TxStart and TxStep on text (without an end mark) until the modem ends,
    // with StopRequested set once the text has been taken, or until max_steps.
    // Returns every sample produced, the partial last buffer included.
    std::vector<int16_t>& Transmit(const std::u16string& text, int max_steps = 1000000) {
        tx.SetText(text);
        ch.TxReadPos = 0;
        ch.StopRequested = true;
        ch.LastWasTx = true;  // the echo starts the pane without a line break
        ch.StartTransmit();
        for (int i = 0; i < max_steps; ++i) {
            snd.OutputQueued = 0;
            if (ch.TransmitStep() < 0) break;
        }
        SndFlushOutput(&snd);
        snd.OutputQueued = 0;
        return played;
    }
    // Runs TxStep n times (StopRequested as it is); returns samples of those steps.
    std::vector<int16_t> Steps(int n) {
        size_t from = played.size();
        for (int i = 0; i < n; ++i) {
            snd.OutputQueued = 0;
            ch.TransmitStep();
        }
        SndFlushOutput(&snd);
        snd.OutputQueued = 0;
        return std::vector<int16_t>(played.begin() + long(from), played.end());
    }
    void Receive(const std::vector<int16_t>& samples, int block = 2000) {
        for (size_t i = 0; i < samples.size(); i += size_t(block)) {
            int n = int(std::min(samples.size() - i, size_t(block)));
            ch.ReceiveBlock(samples.data() + i, n);
        }
    }
    std::u16string RxText() const { return rx.Text(); }
    // The channel's modem as its family's type (tests look inside it).
    template <class M> M* Modem() { return dynamic_cast<M*>(ch.modem.get()); }
};

}  // namespace mt::test
