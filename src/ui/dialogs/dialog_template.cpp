// The dialog template as a list of items, and the dialog-unit arithmetic.
#include "ui/dialogs/dialog_template.h"

namespace mt::ui {

// The whole builder is replaced first, so items, menu, stretch range, window pointer and UserData
// from earlier use are gone. Call this before the DlgAdd functions and before setting the menu or
// the stretch range, or those settings are lost.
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
    DialogItem item;
    item.cls = cls;
    item.text = text;
    item.style = style;
    item.ex_style = ex_style;
    item.rect = {x, y, width, height};
    item.id = id;
    // max_chars keeps its default of 0 (no limit), since no parameter sets it; a caller wanting a
    // limit sets it on the item just appended.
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

// The items are destroyed with the old value, but window is a plain pointer: it is only set to
// null, and the dialog it pointed to is not deleted.
void DlgFree(DialogBuilder* b) { *b = DialogBuilder{}; }

// A total of 390 pixels gives 390 / 26 = 15, then (15 + 1) / 2 = 8, where the exact average is
// 7.5. The line height passes through unchanged.
DialogBaseUnits DialogBaseUnitsFrom(int letters_width, int line_height) {
    // (w / 26 + 1) / 2: the average over 52 letters, rounded half up.
    return {(letters_width / 26 + 1) / 2, line_height};
}

namespace {
// v * num / den rounded to the nearest integer (den > 0, v and num >= 0 in use).
int MulDivRound(int v, int num, int den) {
    // The product is formed in 64 bits so that it cannot overflow int before the division. Adding
    // den / 2 rounds to nearest: 5 units at cx 7 give (35 + 2) / 4 = 9 for 8.75. The negative
    // branch mirrors this.
    const long long p = static_cast<long long>(v) * num;
    return static_cast<int>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}
}  // namespace

int DluToPixelsX(int dlu, const DialogBaseUnits& u) { return MulDivRound(dlu, u.cx, 4); }
int DluToPixelsY(int dlu, const DialogBaseUnits& u) { return MulDivRound(dlu, u.cy, 8); }

PixelRect DluToPixels(const DluRect& r, const DialogBaseUnits& u) {
    // The four values are rounded separately, so a right edge can differ from the rounded sum.
    // With cx 6, x = 1 and width = 1 each become 2 pixels, ending at 4, while 2 units convert to
    // 3.
    return {DluToPixelsX(r.x, u), DluToPixelsY(r.y, u), DluToPixelsX(r.width, u), DluToPixelsY(r.height, u)};
}

int StretchedWidth(int left, int client_width) {
    // With left 60 and a client width of 320 the result is 258; a left edge beyond the client area
    // gives 1 instead of a negative width.
    const int w = client_width - 2 - left;
    return w < 1 ? 1 : w;
}

bool InStretchRange(const DialogBuilder& b, int id) {
    // The range is half open: first 201 and count 5 match 201 to 205. The default count of 0
    // matches no id.
    return b.StretchCount > 0 && id >= b.StretchFirst && id < b.StretchFirst + b.StretchCount;
}

}  // namespace mt::ui
