// The dialog template as a list of items, and the dialog-unit arithmetic.
#include "ui/dialogs/dialog_template.h"

#include <algorithm>

namespace mt::ui {

// Fills a DialogBuilder step by step and does the arithmetic that turns its dialog units into
// pixels and rows. DlgBegin resets the builder, so it has to come before any item, menu or stretch
// setting; the per-class calls then all append through DlgAddItem. The order of appending is kept
// in the template, while DialogRows works out the visual order separately as indices into it.
void DlgBegin(DialogBuilder* b, const std::u16string& title, uint32_t style, uint32_t ex_style, int x, int y, int width,
              int height, const std::u16string& font_face, int point_size) {
    *b = DialogBuilder{};
    b->tmpl.style = style;
    b->tmpl.ex_style = ex_style;
    b->tmpl.rect = {x, y, width, height};
    b->tmpl.title = title;
    b->tmpl.font_face = font_face;
    b->tmpl.point_size = point_size;
}

void DlgAddItem(DialogBuilder* b, DlgClass cls, const std::u16string& text, uint32_t style, uint32_t ex_style, int x,
                int y, int width, int height, int id) {
    // No parameter carries max_chars, so it stays 0 (no limit) unless the caller sets it on the
    // stored item afterwards.
    DialogItem item;
    item.cls = cls;
    item.text = text;
    item.style = style;
    item.ex_style = ex_style;
    item.rect = {x, y, width, height};
    item.id = id;
    b->tmpl.items.push_back(std::move(item));
}

void DlgAddButton(DialogBuilder* b, const std::u16string& text, uint32_t style, int x, int y, int w, int h, int id) {
    DlgAddItem(b, DlgClass::Button, text, style, 0, x, y, w, h, id);
}
void DlgAddEdit(DialogBuilder* b, const std::u16string& text, uint32_t style, int x, int y, int w, int h, int id) {
    DlgAddItem(b, DlgClass::Edit, text, style, 0, x, y, w, h, id);
}
void DlgAddStatic(DialogBuilder* b, const std::u16string& text, uint32_t style, int x, int y, int w, int h, int id) {
    DlgAddItem(b, DlgClass::Static, text, style, 0, x, y, w, h, id);
}
void DlgAddListBox(DialogBuilder* b, uint32_t style, int x, int y, int w, int h, int id) {
    DlgAddItem(b, DlgClass::ListBox, u"", style, 0, x, y, w, h, id);
}
void DlgAddScrollBar(DialogBuilder* b, uint32_t style, int x, int y, int w, int h, int id) {
    DlgAddItem(b, DlgClass::ScrollBar, u"", style, 0, x, y, w, h, id);
}
void DlgAddComboBox(DialogBuilder* b, uint32_t style, int x, int y, int w, int h, int id) {
    DlgAddItem(b, DlgClass::ComboBox, u"", style, 0, x, y, w, h, id);
}
void DlgAddProgress(DialogBuilder* b, int x, int y, int w, int h, int id) {
    DlgAddItem(b, DlgClass::Progress, u"", 0, 0, x, y, w, h, id);
}

// Window and UserData are plain pointers: they are cleared here, but what they point at is not
// deleted.
void DlgFree(DialogBuilder* b) { *b = DialogBuilder{}; }

DialogBaseUnits DialogBaseUnitsFrom(int letters_width, int line_height) {
    // (w / 26 + 1) / 2: the average over 52 letters, rounded half up.
    return {(letters_width / 26 + 1) / 2, line_height};
}

namespace {
// v * num / den rounded to the nearest integer (den > 0, v and num >= 0 in use).
int MulDivRound(int v, int num, int den) {
    // The product is formed in 64 bits so it cannot overflow before the division. Division
    // truncates toward zero, hence the mirrored negative branch: 2 * 7 / 4 gives 4, and -2 gives
    // -4.
    const long long p = static_cast<long long>(v) * num;
    return static_cast<int>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}
}  // namespace

int DluToPixelsX(int dlu, const DialogBaseUnits& u) { return MulDivRound(dlu, u.cx, 4); }
int DluToPixelsY(int dlu, const DialogBaseUnits& u) { return MulDivRound(dlu, u.cy, 8); }

PixelRect DluToPixels(const DluRect& r, const DialogBaseUnits& u) {
    return {DluToPixelsX(r.x, u), DluToPixelsY(r.y, u), DluToPixelsX(r.width, u), DluToPixelsY(r.height, u)};
}

bool InStretchRange(const DialogBuilder& b, int id) {
    // Half-open range: first 100 with count 3 matches 100 to 102, and count 0 matches nothing.
    return b.StretchCount > 0 && id >= b.StretchFirst && id < b.StretchFirst + b.StretchCount;
}

std::vector<DialogRow> DialogRows(const DialogTemplate& t) {
    std::vector<DialogRow> rows;
    for (size_t i = 0; i < t.items.size(); ++i) {
        const DluRect& r = t.items[i].rect;
        const int middle = r.y + r.height / 2;
        // An item joins the earliest created row whose band holds its middle; later items never
        // widen that band. With a first item at y 2, height 10, the band is 2 to 12, so a middle
        // of 7 joins and 12 starts a new row.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [middle](const DialogRow& w) { return middle >= w.top && middle < w.bottom; });
        if (row == rows.end()) {
            // A height of 0 still gives a band one unit high, so items with the same middle can
            // share it.
            rows.push_back({r.y, r.y + std::max(r.height, 1), {}});
            row = rows.end() - 1;
        }
        row->items.push_back(i);
    }
    // Stable sorting leaves rows with equal tops, and items with equal x, in template order.
    std::stable_sort(rows.begin(), rows.end(), [](const DialogRow& a, const DialogRow& b) { return a.top < b.top; });
    for (DialogRow& row : rows)
        std::stable_sort(row.items.begin(), row.items.end(),
                         [&t](size_t a, size_t b) { return t.items[a].rect.x < t.items[b].rect.x; });
    return rows;
}

}  // namespace mt::ui
