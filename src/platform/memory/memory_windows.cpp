/*
 * Builds a channel's title line and two panes, owned by the channel and also reached through its
 * plain pointers.
 */
#include "platform/memory/memory_windows.h"

#include <memory>

namespace mt {

int MemoryWindows::CreateWindows(Channel* ch) {
    if (!ch) return 0;
    // A null channel has returned above without using up this one-shot failure.
    if (fail_next_) {
        fail_next_ = false;
        return 0;
    }
    ch->OwnedContainer = std::make_unique<MemoryTitleLine>(title_width_, char_width_);
    auto rx = std::make_unique<MemoryTextPane>(&focus_, kPaneTextLimit);
    // The callback keeps the raw pointer, so the channel must outlive the pane's last focus loss.
    rx->OnFocusLost = [ch] { ChannelFlushPending(ch); };
    ch->OwnedRx = std::move(rx);
    ch->OwnedTx = std::make_unique<MemoryTextPane>(&focus_, kPaneTextLimit);
    ch->Container = ch->OwnedContainer.get();
    ch->RxWindow = ch->OwnedRx.get();
    ch->TxWindow = ch->OwnedTx.get();
    ch->PendingCount = 0;
    ch->PendingCapacity = kPendingCapacity;
    if (station_) ch->Snd = station_->Snd;
    return 1;
}

// Null also when the window is another kind of pane.
MemoryTextPane* MemoryWindows::Rx(Channel* ch) { return ch ? dynamic_cast<MemoryTextPane*>(ch->RxWindow) : nullptr; }
MemoryTextPane* MemoryWindows::Tx(Channel* ch) { return ch ? dynamic_cast<MemoryTextPane*>(ch->TxWindow) : nullptr; }
MemoryTitleLine* MemoryWindows::Title(Channel* ch) {
    return ch ? dynamic_cast<MemoryTitleLine*>(ch->Container) : nullptr;
}

}  // namespace mt
