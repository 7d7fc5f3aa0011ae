// Gives every channel in-memory windows: a receive and a transmit pane limited to
// the panes' character limit and sharing one focus group, and a title line. The
// receive pane flushes the channel's held-back characters when it loses the focus.
#pragma once
#include "engine/station.h"
#include "platform/memory/memory_text_pane.h"
#include "platform/memory/memory_title_line.h"

namespace mt {

class MemoryWindows : public ChannelWindowFactory {
  public:
    explicit MemoryWindows(Station* station, int title_width = 240, int char_width = 6)
        : station_(station), title_width_(title_width), char_width_(char_width) {}

    int CreateWindows(Channel* ch) override;

    MemoryFocus& Focus() { return focus_; }
    // Makes the next CreateWindows fail, as when the container cannot be created.
    void FailNext() { fail_next_ = true; }

    static MemoryTextPane* Rx(Channel* ch);
    static MemoryTextPane* Tx(Channel* ch);
    static MemoryTitleLine* Title(Channel* ch);

  private:
    Station* station_;
    int title_width_, char_width_;
    MemoryFocus focus_;
    bool fail_next_ = false;
};

}  // namespace mt
