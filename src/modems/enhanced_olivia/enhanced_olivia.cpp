#include "modems/enhanced_olivia/enhanced_olivia.h"

#include <new>
#include <vector>

#include "common/modes.h"
#include "modems/enhanced_olivia/enhanced_olivia_rx.h"

namespace mt {

namespace {

// The channel side of the enhanced receiver: settings in, characters out.
class EnhancedOliviaReceiver : public Receiver {
  public:
    EnhancedOliviaReceiver(const ModemLink& link, std::unique_ptr<EnhancedOliviaRx> rx)
        : set_(link.settings), sink_(link.rx), rx_(std::move(rx)) {}

    void ReceiveBlock(const int16_t* samples, int count) override {
        rx_->Configure(set_->RxFreq, set_->Reverse,
                       set_->SquelchOn ? EnhancedOliviaRx::SquelchFigure(set_->SquelchLevel) : kPrintEverything);
        if (!samples || count <= 0) return;
        // Taken a second at a time, so what is printed reaches the pane as it comes.
        constexpr int kPiece = 8000;
        for (int at = 0; at < count; at += kPiece) {
            out_.clear();
            rx_->Process(samples + at, count - at < kPiece ? count - at : kPiece, &out_);
            // Codes 0..7 (the idle filler among them) are not shown.
            for (int c : out_)
                if (c > 7) sink_->Deliver(c);
        }
    }
    void ResetReceiver() override { rx_->Reset(); }

  private:
    static constexpr float kPrintEverything = -1e30f;
    const ChannelSettings* set_;
    CharSink* sink_;
    std::unique_ptr<EnhancedOliviaRx> rx_;
    std::vector<int> out_;
};

}  // namespace

std::unique_ptr<Receiver> MakeEnhancedOliviaReceiver(const ModemLink& link) {
    OliviaParams p;
    if (!olivia_params(link.settings->Mode, link.settings->Submode, &p)) return nullptr;
    std::unique_ptr<EnhancedOliviaRx> rx = EnhancedOliviaRx::Make(p);
    if (!rx) return nullptr;
    rx->Configure(link.settings->RxFreq, link.settings->Reverse, 0);
    std::unique_ptr<Receiver> out(new (std::nothrow) EnhancedOliviaReceiver(link, std::move(rx)));
    return out;
}

void AddEnhancedOliviaReceivers(ModemSet* set) {
    set->enhanced[ModeOlivia] = MakeEnhancedOliviaReceiver;
    set->enhanced[ModeContestia] = MakeEnhancedOliviaReceiver;
    set->enhanced[ModeRttym] = MakeEnhancedOliviaReceiver;
}

}  // namespace mt
