// An in-memory collapsed title line: every character measures the same width, and
// the change notifications are counted.
#pragma once
#include <string>

#include "platform/text_pane.h"

namespace mt {

class MemoryTitleLine : public TitleLine {
  public:
    explicit MemoryTitleLine(int client_width = 240, int char_width = 6)
        : width_(client_width), char_width_(char_width) {}

    int ClientWidth() const override { return width_; }
    // Control characters and line breaks measure like any other character.
    int Measure(const std::u16string& text) const override { return static_cast<int>(text.size()) * char_width_; }
    void Changed() override { ++changes; }

    void SetClientWidth(int w) { width_ = w; }
    int CharWidth() const { return char_width_; }

    int changes = 0;

  private:
    int width_;
    int char_width_;
};

}  // namespace mt
