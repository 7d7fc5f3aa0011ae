// In-memory text windows for tests and the headless front end: a text pane with a
// selection, a length limit and a keyboard-focus flag, and the group in which at
// most one pane has the focus.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_pane.h"

namespace mt {

class MemoryTextPane;

// The panes among which the keyboard focus moves. At most one has it.
class MemoryFocus {
  public:
    MemoryTextPane* Focused() const { return focused_; }
    // Gives the focus to pane (nullptr: to no pane); the pane that loses it is told.
    void MoveTo(MemoryTextPane* pane);

  private:
    friend class MemoryTextPane;
    MemoryTextPane* focused_ = nullptr;
};

class MemoryTextPane : public TextPane {
  public:
    explicit MemoryTextPane(MemoryFocus* focus = nullptr, int limit = 0);
    ~MemoryTextPane() override;

    int Length() const override { return static_cast<int>(text_.size()); }
    char16_t CharAt(int pos) const override;
    std::u16string Text() const override { return text_; }
    void SelectEnd() override;
    void Select(int from, int to) override;
    // Inserts only as much as the limit allows (0: no limit).
    void ReplaceSelection(const std::u16string& text) override;
    void Clear() override;
    bool HasFocus() const override;

    // Test and front-end side.
    void SetText(const std::u16string& text);
    void TakeFocus();  // through the focus group, if any
    void DropFocus();  // the focus goes to no pane
    void SetLimit(int chars) { limit_ = chars; }
    int Limit() const { return limit_; }
    int SelectionStart() const { return sel_from_; }
    int SelectionEnd() const { return sel_to_; }
    // Called after the pane has lost the keyboard focus (the receive pane flushes here).
    std::function<void()> OnFocusLost;

  private:
    friend class MemoryFocus;
    MemoryFocus* focus_;
    int limit_;
    bool own_focus_ = false;  // used when the pane belongs to no focus group
    std::u16string text_;
    int sel_from_ = 0, sel_to_ = 0;
};

// Told of every change of a PaneText, in order, so that a view can follow the text
// without ever being read back. Positions and texts are the pane's own (every line
// break as CR LF).
class PaneTextObserver {
  public:
    virtual ~PaneTextObserver() = default;
    // text was added at the end.
    virtual void Appended(const std::u16string& text) = 0;
    // [from, from + removed) became text (trimming the oldest text: from 0, no text).
    virtual void Replaced(int from, int removed, const std::u16string& text) = 0;
    virtual void Cleared() = 0;
    // [from, to) became sent text (sent) or ordinary text; the text itself is unchanged.
    virtual void KindChanged(int from, int to, bool sent) {
        (void)from;
        (void)to;
        (void)sent;
    }
};

// A pane's text owned by the core: the receive text of a channel as the engine
// writes it, with a selection and a character limit. Every line break is held as
// CR LF (a lone CR or LF written in becomes one), and a range that would split a
// CR LF pair at either end takes the position before the pair, so a BS after a
// line break takes back the whole break. One observer (the window's view) follows
// each change; the keyboard focus is the front end's (HasFocus).
//
// Each character is of one of two kinds, which a view may show apart: ordinary
// text, or sent text (in a receive pane the echo of transmitted characters, in a
// transmit pane what has already gone out). The kinds are held as ranges that
// follow every change of the text; they are never part of the text.
class PaneText : public TextPane {
  public:
    explicit PaneText(int limit = 0) : limit_(limit) {}

    int Length() const override { return static_cast<int>(text_.size()); }
    char16_t CharAt(int pos) const override;
    std::u16string Text() const override { return text_; }
    const std::u16string& View() const { return text_; }
    void SelectEnd() override { sel_from_ = sel_to_ = Length(); }
    void Select(int from, int to) override;
    // Takes only as much as the limit leaves room for, never half a line break.
    void ReplaceSelection(const std::u16string& text) override;
    void Clear() override;
    bool HasFocus() const override { return false; }

    // The operator edited the view: its whole text, line breaks as CR LF, CR or LF.
    // The observer is not told (it is where the edit came from).
    void SetFromView(const std::u16string& text);
    void SetObserver(PaneTextObserver* o) { observer_ = o; }
    int SelectionStart() const { return sel_from_; }
    int SelectionEnd() const { return sel_to_; }

    // Text with CR LF, CR and LF each as one CR LF.
    static std::u16string WithCrLf(const std::u16string& text);

    // The kind of the text written from here on (the operator's edits are always ordinary).
    void SetWriteSent(bool sent) { write_sent_ = sent; }
    // Text before pos is sent, the rest ordinary (a transmit pane's read position).
    void MarkSentTo(int pos);
    bool IsSent(int pos) const;
    // The sent ranges [first, second): sorted, disjoint and never touching.
    const std::vector<std::pair<int, int>>& SentRanges() const { return sent_; }

  private:
    // The kinds after [from, to) became added characters of the writing kind.
    void KindsReplaced(int from, int to, int added, bool sent);
    void NormalizeKinds();

    // A position inside a CR LF pair moves before the pair.
    int Boundary(int pos) const;

    int limit_;
    std::u16string text_;
    int sel_from_ = 0, sel_to_ = 0;
    PaneTextObserver* observer_ = nullptr;
    bool write_sent_ = false;
    std::vector<std::pair<int, int>> sent_;
};

}  // namespace mt
