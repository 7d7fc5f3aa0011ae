// A text window as the channel engine uses it: the receive and transmit panes.
// Text is UTF-16. Qt implements it in the station; MemoryTextPane serves tests and the CLI.
#pragma once
#include <cstdint>
#include <string>

namespace mt {

class TextPane {
public:
    virtual ~TextPane() = default;
    virtual int Length() const = 0;
    virtual char16_t CharAt(int pos) const = 0;
    virtual std::u16string Text() const = 0;
    // Puts the selection (an empty caret) at the end of the text.
    virtual void SelectEnd() = 0;
    // Selects the range [from, to).
    virtual void Select(int from, int to) = 0;
    // Replaces the selection by text; the caret ends up after it. A pane with a
    // character limit takes only what fits.
    virtual void ReplaceSelection(const std::u16string& text) = 0;
    virtual void Clear() = 0;
    virtual bool HasFocus() const = 0;
};

// The collapsed one-line channel title: measure, scroll and draw single-line text
// (no prefix processing, no clipping). The glyph drawn for a control character or
// a line break is the implementation's; Measure must agree with what Draw draws.
class TitleLine {
public:
    virtual ~TitleLine() = default;
    virtual int ClientWidth() const = 0;
    virtual int Measure(const std::u16string& text) const = 0;
    // Scrolls the client area left by dx pixels, only the part at x >= clip_left.
    virtual void ScrollLeft(int dx, int clip_left) = 0;
    virtual void Draw(int x, const std::u16string& text) = 0;
    // Draws text right-aligned against the client area's right edge.
    virtual void DrawRightAligned(const std::u16string& text) = 0;
    // Draws the channel label at the left edge, white on black.
    virtual void DrawLabel(const std::u16string& label) = 0;
};

}  // namespace mt
