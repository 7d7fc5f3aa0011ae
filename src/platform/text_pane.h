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

// The collapsed one-line channel title as the core sees it: it measures single-line
// text (no prefix processing; the glyph shown for a control character or a line
// break is the implementation's, and the painting must agree with Measure) and is
// told when the line's state changed. The core keeps that state (ChannelTitleView:
// label, the text tail shown and its position); the front end repaints from it
// whenever it paints, never in the middle of the receive path.
class TitleLine {
  public:
    virtual ~TitleLine() = default;
    virtual int ClientWidth() const = 0;
    virtual int Measure(const std::u16string& text) const = 0;
    // The label, the text or its position changed: schedule a repaint.
    virtual void Changed() = 0;
};

}  // namespace mt
