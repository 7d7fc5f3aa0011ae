/*
 * Holds the text of two kinds of pane as plain UTF-16 strings, with positions counted in char16_t
 * units. The simpler pane stores what it is given and passes the keyboard focus through an
 * optional group. PaneText also turns line breaks into CR LF, keeps the sent ranges in step with
 * the text, and tells its observer of a replacement once text, selection and ranges are all
 * updated. Both write at their selection, so a caller selects first and then replaces.
 */
#include "platform/memory/memory_text_pane.h"

#include <algorithm>
#include <iterator>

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
    // What survives the replacement counts against the limit: with limit 10, nine characters and
    // two of them selected, 7 are kept and 3 more fit. If SetLimit has gone below the kept length
    // the difference is negative, and the max with 0 stops it from turning into a huge size_t.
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
    // MoveTo calls OnFocusLost itself, so this path must return before the call below or the
    // callback would run twice.
    if (focus_) {
        focus_->MoveTo(nullptr);
        return;
    }
    // Cleared before the callback, so HasFocus is already false inside it, as in the group case.
    own_focus_ = false;
    if (OnFocusLost) OnFocusLost();
}

std::u16string PaneText::WithCrLf(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // Skipping the LF of a pair makes CR LF one break, while LF CR gives two.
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
    // In the text a, CR, LF a selection of [2, 3) widens to [1, 3), so the CR goes along with the
    // LF.
    const int from = Boundary(sel_from_), to = Boundary(sel_to_);
    std::u16string add = WithCrLf(text);
    if (limit_ > 0) {
        const size_t room = static_cast<size_t>(std::max(0, limit_ - (Length() - (to - from))));
        if (add.size() > room) {
            add.resize(room);
            if (!add.empty() && add.back() == u'\r') add.pop_back();  // never half a break
        }
    }
    // The selection collapses behind the new text even when nothing is written.
    sel_from_ = sel_to_ = from + static_cast<int>(add.size());
    if (add.empty() && from == to) return;
    // Taken before the text changes, because Length() differs afterwards.
    const bool at_end = from == Length() && to == from;
    // The whole limit at once: a pane that fills up never grows its buffer piecemeal.
    if (limit_ > 0 && text_.capacity() < size_t(limit_)) text_.reserve(size_t(limit_));
    text_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), add);
    // Must follow the replacement: KindsReplaced recognises an append by the new Length().
    KindsReplaced(from, to, static_cast<int>(add.size()), write_sent_);
    if (!observer_) return;
    if (at_end)
        observer_->Appended(add);
    else
        observer_->Replaced(from, to - from, add);
}

void PaneText::Clear() {
    text_.clear();
    sent_.clear();
    sel_from_ = sel_to_ = 0;
    if (observer_) observer_->Cleared();
}

void PaneText::SetFromView(const std::u16string& text) {
    std::u16string now = WithCrLf(text);
    if (limit_ > 0 && now.size() > size_t(limit_)) now.resize(size_t(limit_));
    // The edited span (what the old and new text do not share at either end) is ordinary text.
    size_t head = 0;
    while (head < now.size() && head < text_.size() && now[head] == text_[head]) ++head;
    // The tail may not reach into the head. Going from "aa" to "aaa" gives head 2 and tail 0, so
    // one character counts as added at 2.
    size_t tail = 0;
    while (tail < now.size() - head && tail < text_.size() - head &&
           now[now.size() - 1 - tail] == text_[text_.size() - 1 - tail])
        ++tail;
    // Needs the old length, so it is computed before text_ is overwritten.
    const int old_end = int(text_.size() - tail);
    text_ = std::move(now);
    KindsReplaced(int(head), old_end, int(text_.size() - tail - head), false);
    // Kept inside the text here, not shown: the view has its own caret where the operator works.
    sel_from_ = std::min(sel_from_, Length());
    sel_to_ = std::min(sel_to_, Length());
}

void PaneText::NormalizeKinds() {
    std::vector<std::pair<int, int>> out;
    out.reserve(sent_.size());
    for (const auto& r : sent_) {
        // Relies on ranges sorted by start. Empty ones are dropped and touching ones joined: [0,
        // 3) and [3, 5) become [0, 5).
        if (r.second <= r.first) continue;
        if (!out.empty() && r.first <= out.back().second)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    sent_ = std::move(out);
}

void PaneText::KindsReplaced(int from, int to, int added, bool sent) {
    if (from == to && from == Length() - added) {  // appended: the common case, kept cheap
        if (!sent || added == 0) return;
        if (!sent_.empty() && sent_.back().second == from)
            sent_.back().second += added;
        else
            sent_.push_back({from, from + added});
        return;
    }
    // Positions behind the replaced range move with it; those inside it go to its start.
    auto move = [&](int p) { return p < from ? p : p < to ? from : p - (to - from) + added; };
    for (auto& r : sent_) {
        r.first = move(r.first);
        r.second = move(r.second);
    }
    // The added characters take the writing kind.
    std::vector<std::pair<int, int>> out;
    const int end = from + added;
    // Cuts the added span out of the moved ranges. If [4, 6) became 3 characters, a sent range [2,
    // 8) has moved to [2, 9) and is split here into [2, 4) and [7, 9).
    for (const auto& r : sent_) {
        if (r.second <= from || r.first >= end) {
            out.push_back(r);
            continue;
        }
        if (r.first < from) out.push_back({r.first, from});
        if (r.second > end) out.push_back({end, r.second});
    }
    // Pushed out of order, hence the sort. With nothing added this range is empty and
    // NormalizeKinds drops it, also rejoining a range that was split at from.
    if (sent) out.push_back({from, end});
    std::sort(out.begin(), out.end());
    sent_ = std::move(out);
    NormalizeKinds();
}

void PaneText::MarkSentTo(int pos) {
    pos = std::clamp(pos, 0, Length());
    // Mostly the sent text is one range from the start that grows a character at a time.
    const bool prefix = sent_.empty() || (sent_.size() == 1 && sent_[0].first == 0);
    // The old end of the sent prefix; it has no meaning when prefix is false.
    const int was = sent_.empty() ? 0 : sent_[0].second;
    if (prefix && was == pos) return;
    sent_.clear();
    if (pos > 0) sent_.push_back({0, pos});
    if (!observer_) return;
    // Scattered ranges have no single old end to compare with, so the whole text is reported again
    // in two spans. Otherwise only the difference is: from 5 to 8 reports [5, 8) as sent.
    if (!prefix) {
        observer_->KindChanged(0, pos, true);
        observer_->KindChanged(pos, Length(), false);
    } else if (pos > was) {
        observer_->KindChanged(was, pos, true);
    } else {
        observer_->KindChanged(pos, was, false);
    }
}

bool PaneText::IsSent(int pos) const {
    // Finds the first range starting after pos; as ranges are sorted and disjoint, only the one
    // before it can hold pos. With [0, 3) and [5, 9), position 4 is checked against [0, 3) and is
    // not sent.
    auto it = std::upper_bound(sent_.begin(), sent_.end(), pos,
                               [](int p, const std::pair<int, int>& r) { return p < r.first; });
    return it != sent_.begin() && pos < std::prev(it)->second;
}

}  // namespace mt
