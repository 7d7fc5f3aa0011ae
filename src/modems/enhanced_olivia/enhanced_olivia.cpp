#include "modems/enhanced_olivia/enhanced_olivia.h"

#include <new>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "engine/station.h"
#include "modems/enhanced_olivia/enhanced_olivia_rx.h"

namespace mt {

namespace {

// The channel side of the enhanced receiver: settings in, characters out.
class EnhancedOliviaReceiver : public BlockReceiver {
  public:
    explicit EnhancedOliviaReceiver(std::unique_ptr<EnhancedOliviaRx> rx) : rx_(std::move(rx)) {}

    void Block(Channel* ch, const int16_t* samples, int count) override {
        rx_->Configure(ch->RxFreq, ch->Reverse,
                       ch->SquelchOn ? EnhancedOliviaRx::SquelchFigure(ch->SquelchLevel) : kPrintEverything);
        if (!samples || count <= 0) return;
        // Taken a second at a time, so what is printed reaches the pane as it comes.
        constexpr int kPiece = 8000;
        for (int at = 0; at < count; at += kPiece) {
            out_.clear();
            rx_->Process(samples + at, count - at < kPiece ? count - at : kPiece, &out_);
            // Codes 0..7 (the idle filler among them) are not shown.
            for (int c : out_)
                if (c > 7) ChannelDeliverRx(ch, c);
        }
    }
    void Reset(Channel* ch) override {
        (void)ch;
        rx_->Reset();
    }

  private:
    static constexpr float kPrintEverything = -1e30f;
    std::unique_ptr<EnhancedOliviaRx> rx_;
    std::vector<int> out_;
};

}  // namespace

std::unique_ptr<BlockReceiver> MakeEnhancedOliviaReceiver(Channel* ch) {
    OliviaParams p;
    if (!olivia_params(ch->Mode, ch->Submode, &p)) return nullptr;
    std::unique_ptr<EnhancedOliviaRx> rx = EnhancedOliviaRx::Make(p);
    if (!rx) return nullptr;
    rx->Configure(ch->RxFreq, ch->Reverse, 0);
    std::unique_ptr<BlockReceiver> out(new (std::nothrow) EnhancedOliviaReceiver(std::move(rx)));
    return out;
}

void AddEnhancedOliviaReceivers(ModemSet* set) {
    set->legacy_enhanced[ModeOlivia] = MakeEnhancedOliviaReceiver;
    set->legacy_enhanced[ModeContestia] = MakeEnhancedOliviaReceiver;
    set->legacy_enhanced[ModeRttym] = MakeEnhancedOliviaReceiver;
}

}  // namespace mt
