// In-memory text windows for tests and the headless front end: a text pane with a
// selection, a length limit and a keyboard-focus flag, and the group in which at
// most one pane has the focus.
#pragma once
#include <functional>
#include <string>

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

}  // namespace mt
