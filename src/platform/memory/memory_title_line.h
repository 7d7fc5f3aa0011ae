// An in-memory collapsed title line: every character measures the same width, and
// every scroll and draw is recorded in order.
#pragma once
#include <string>
#include <vector>

#include "platform/text_pane.h"

namespace mt {

struct TitleOp {
    enum Kind { Scroll, Draw, DrawRight, Label } kind;
    int x = 0;            // Draw: left edge; Scroll: pixels scrolled left
    int clip_left = 0;    // Scroll: only x >= clip_left moved
    std::u16string text;  // Draw, DrawRight, Label
};

class MemoryTitleLine : public TitleLine {
public:
    explicit MemoryTitleLine(int client_width = 240, int char_width = 6)
        : width_(client_width), char_width_(char_width) {}

    int ClientWidth() const override { return width_; }
    // Control characters and line breaks measure like any other character.
    int Measure(const std::u16string& text) const override {
        return static_cast<int>(text.size()) * char_width_;
    }
    void ScrollLeft(int dx, int clip_left) override { ops.push_back({TitleOp::Scroll, dx, clip_left, {}}); }
    void Draw(int x, const std::u16string& text) override { ops.push_back({TitleOp::Draw, x, 0, text}); }
    void DrawRightAligned(const std::u16string& text) override {
        ops.push_back({TitleOp::DrawRight, width_ - Measure(text), 0, text});
    }
    void DrawLabel(const std::u16string& label) override { ops.push_back({TitleOp::Label, 0, 0, label}); }

    void SetClientWidth(int w) { width_ = w; }
    int CharWidth() const { return char_width_; }

    std::vector<TitleOp> ops;

private:
    int width_;
    int char_width_;
};

}  // namespace mt
