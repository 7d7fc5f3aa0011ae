#include "platform/memory/memory_text_pane.h"

#include <algorithm>

namespace mt {

namespace {

// A range [from, to) in either order, clamped to a text of length chars.
void ClampRange(int from, int to, int length, int* start, int* end) {
    from = std::clamp(from, 0, length);
    to = std::clamp(to, 0, length);
    *start = std::min(from, to);
    *end = std::max(from, to);
}

}  // namespace

void MemoryFocus::MoveTo(MemoryTextPane* pane) {
    MemoryTextPane* old = focused_;
    if (old == pane) return;
    focused_ = pane;  // changed first: the loser no longer has the focus when told
    if (old && old->OnFocusLost) old->OnFocusLost();
}

MemoryTextPane::MemoryTextPane(MemoryFocus* focus, int limit) : focus_(focus), limit_(limit) {}

MemoryTextPane::~MemoryTextPane() {
    // A pane going away takes the focus with it silently.
    if (focus_ && focus_->focused_ == this) focus_->focused_ = nullptr;
}

char16_t MemoryTextPane::CharAt(int pos) const {
    return pos >= 0 && pos < Length() ? text_[static_cast<size_t>(pos)] : u'\0';
}

void MemoryTextPane::SelectEnd() { sel_from_ = sel_to_ = Length(); }

void MemoryTextPane::Select(int from, int to) { ClampRange(from, to, Length(), &sel_from_, &sel_to_); }

void MemoryTextPane::ReplaceSelection(const std::u16string& text) {
    int kept = Length() - (sel_to_ - sel_from_);
    size_t take = text.size();
    if (limit_ > 0) take = std::min(take, static_cast<size_t>(std::max(0, limit_ - kept)));
    text_.replace(static_cast<size_t>(sel_from_), static_cast<size_t>(sel_to_ - sel_from_), text, 0, take);
    sel_from_ = sel_to_ = sel_from_ + static_cast<int>(take);
}

void MemoryTextPane::Clear() {
    text_.clear();
    sel_from_ = sel_to_ = 0;
}

bool MemoryTextPane::HasFocus() const { return focus_ ? focus_->focused_ == this : own_focus_; }

void MemoryTextPane::SetText(const std::u16string& text) {
    text_ = text;
    SelectEnd();
}

void MemoryTextPane::TakeFocus() {
    if (focus_)
        focus_->MoveTo(this);
    else
        own_focus_ = true;
}

void MemoryTextPane::DropFocus() {
    if (!HasFocus()) return;
    if (focus_) {
        focus_->MoveTo(nullptr);
        return;
    }
    own_focus_ = false;
    if (OnFocusLost) OnFocusLost();
}

std::u16string PaneText::WithCrLf(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

char16_t PaneText::CharAt(int pos) const {
    return pos >= 0 && pos < Length() ? text_[static_cast<size_t>(pos)] : u'\0';
}

int PaneText::Boundary(int pos) const {
    pos = std::clamp(pos, 0, Length());
    if (pos > 0 && pos < Length() && text_[size_t(pos) - 1] == u'\r' && text_[size_t(pos)] == u'\n') --pos;
    return pos;
}

void PaneText::Select(int from, int to) { ClampRange(from, to, Length(), &sel_from_, &sel_to_); }

void PaneText::ReplaceSelection(const std::u16string& text) {
    const int from = Boundary(sel_from_), to = Boundary(sel_to_);
    std::u16string add = WithCrLf(text);
    if (limit_ > 0) {
        const size_t room = static_cast<size_t>(std::max(0, limit_ - (Length() - (to - from))));
        if (add.size() > room) {
            add.resize(room);
            if (!add.empty() && add.back() == u'\r') add.pop_back();  // never half a break
        }
    }
    sel_from_ = sel_to_ = from + static_cast<int>(add.size());
    if (add.empty() && from == to) return;
    const bool at_end = from == Length() && to == from;
    // The whole limit at once: a pane that fills up never grows its buffer piecemeal.
    if (limit_ > 0 && text_.capacity() < size_t(limit_)) text_.reserve(size_t(limit_));
    text_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), add);
    if (!observer_) return;
    if (at_end)
        observer_->Appended(add);
    else
        observer_->Replaced(from, to - from, add);
}

void PaneText::Clear() {
    text_.clear();
    sel_from_ = sel_to_ = 0;
    if (observer_) observer_->Cleared();
}

void PaneText::SetFromView(const std::u16string& text) {
    text_ = WithCrLf(text);
    if (limit_ > 0 && Length() > limit_) text_.resize(size_t(limit_));
    // Kept inside the text here, not shown: the view has its own caret where the operator works.
    sel_from_ = std::min(sel_from_, Length());
    sel_to_ = std::min(sel_to_, Length());
}

}  // namespace mt
