// A dialog described at run time as a list of items, from which the station builds
// its Qt dialog: the dialog's title, style, rectangle and font, then one entry per
// control (class, text, style flags, rectangle in dialog units, id) in the order the
// controls are created and visited by Tab. The rectangles say which controls share
// a row and how wide a control is at least; the dialog itself is laid out by Qt
// so that every text fits its font. This part is plain C++; the widgets are made
// by dialog_builder.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mt::ui {

class BuiltDialog;

// Control classes a template can hold.
enum class DlgClass { Button, Edit, Static, ListBox, ScrollBar, ComboBox, Progress };

// Dialog styles.
inline constexpr uint32_t kDlgModal = 1u << 0;  // a modal dialog window with a caption
inline constexpr uint32_t kDlgPage = 1u << 1;   // a page of a property sheet
// Extended dialog style: the caption's OK (here an OK button; Escape cancels).
inline constexpr uint32_t kDlgExCaptionOk = 1u << 0;

// Item styles (each meaningful for the classes named).
inline constexpr uint32_t kItemTabStop = 1u << 0;
inline constexpr uint32_t kItemDisabled = 1u << 1;
inline constexpr uint32_t kItemPushButton = 0;          // Button: a push button (the default kind)
inline constexpr uint32_t kItemCheckBox = 1u << 2;      // Button: an automatic check box
inline constexpr uint32_t kItemRadio = 1u << 3;         // Button: an automatic radio button
inline constexpr uint32_t kItemPushLike = 1u << 4;      // Button: check box drawn as a toggle button
inline constexpr uint32_t kItemMultiLine = 1u << 5;     // Edit
inline constexpr uint32_t kItemWantReturn = 1u << 6;    // Edit: Enter starts a new line
inline constexpr uint32_t kItemVScroll = 1u << 7;       // Edit, ListBox
inline constexpr uint32_t kItemReadOnly = 1u << 8;      // Edit
inline constexpr uint32_t kItemAutoHScroll = 1u << 9;   // Edit: single line scrolling sideways
inline constexpr uint32_t kItemAlignRight = 1u << 10;   // Edit, Static
inline constexpr uint32_t kItemAlignCenter = 1u << 11;  // Static
inline constexpr uint32_t kItemBorder = 1u << 12;       // Edit: a frame around it
inline constexpr uint32_t kItemGroupStart = 1u << 13;   // Button: first radio of a group
inline constexpr uint32_t kItemDropList = 1u << 14;     // ComboBox: a list to choose from, no typing
inline constexpr uint32_t kItemDigitsOnly = 1u << 15;   // Edit: typing takes digits (and one point with kItemDecimal)
inline constexpr uint32_t kItemDecimal = 1u << 16;      // Edit: with kItemDigitsOnly, one decimal point too
// How the laid-out dialog treats an item beyond its class's habit (edits, lists and
// progress bars fill their row; everything else keeps the size its text needs).
inline constexpr uint32_t kItemStretch = 1u << 17;    // fills the rest of its row
inline constexpr uint32_t kItemKeepRight = 1u << 18;  // sits at the right end of its row

// A rectangle in dialog units: horizontally a quarter of the font's average
// character width, vertically an eighth of its height.
struct DluRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct DialogItem {
    DlgClass cls = DlgClass::Static;
    std::u16string text;  // caption, or an edit's initial text
    uint32_t style = 0, ex_style = 0;
    DluRect rect;
    int id = 0;
    int max_chars = 0;  // Edit: at most this many characters (0: no limit)
};

// A command of the dialog's own menu (shown as a menu bar above its controls).
struct DialogMenuItem {
    std::u16string text;
    int command = 0;
};

struct DialogTemplate {
    uint32_t style = 0, ex_style = 0;
    DluRect rect;
    std::u16string title;
    std::u16string font_face;  // the desktop's sans-serif font stands in for faces it lacks
    int point_size = 9;
    std::vector<DialogItem> items;
};

// One dialog being built.
struct DialogBuilder {
    DialogTemplate tmpl;
    std::vector<DialogMenuItem> menu;  // the dialog's own commands (may be empty)
    BuiltDialog* window = nullptr;     // the dialog once created
    // Controls with ids StretchFirst .. StretchFirst + StretchCount - 1 fill the
    // rest of their row (as kItemStretch does), whatever the dialog's width.
    int StretchFirst = 0, StretchCount = 0;
    void* UserData = nullptr;  // for the dialog's own use
};

// Every dialog's style: modal with a caption, OK and Escape.
inline constexpr uint32_t kDlgStyleModal = kDlgModal;
inline constexpr uint32_t kDlgExStyleModal = kDlgExCaptionOk;

// Clears the builder and sets the dialog's title, style, rectangle and font.
void DlgBegin(DialogBuilder* b, const std::u16string& title, uint32_t style, uint32_t ex_style, int x, int y, int width,
              int height, const std::u16string& font_face, int point_size);
// Appends one item; items keep the order in which they are added.
void DlgAddItem(DialogBuilder* b, DlgClass cls, const std::u16string& text, uint32_t style, uint32_t ex_style, int x,
                int y, int width, int height, int id);
// One call per class.
void DlgAddButton(DialogBuilder* b, const std::u16string& text, uint32_t style, int x, int y, int w, int h, int id);
void DlgAddEdit(DialogBuilder* b, const std::u16string& text, uint32_t style, int x, int y, int w, int h, int id);
void DlgAddStatic(DialogBuilder* b, const std::u16string& text, uint32_t style, int x, int y, int w, int h, int id);
void DlgAddListBox(DialogBuilder* b, uint32_t style, int x, int y, int w, int h, int id);
void DlgAddScrollBar(DialogBuilder* b, uint32_t style, int x, int y, int w, int h, int id);
void DlgAddComboBox(DialogBuilder* b, uint32_t style, int x, int y, int w, int h, int id);
void DlgAddProgress(DialogBuilder* b, int x, int y, int w, int h, int id);
// Releases the items and clears the builder.
void DlgFree(DialogBuilder* b);

// The font's base units, as the dialog units are measured: the average width of
// the letters A..Z a..z (rounded) and the line height, in pixels.
struct DialogBaseUnits {
    int cx = 0, cy = 0;
};
// Average of the 52 letters' total width, rounded to the nearest pixel.
DialogBaseUnits DialogBaseUnitsFrom(int letters_width, int line_height);
// Dialog units to pixels, rounded to the nearest pixel.
int DluToPixelsX(int dlu, const DialogBaseUnits& u);
int DluToPixelsY(int dlu, const DialogBaseUnits& u);
PixelRect DluToPixels(const DluRect& r, const DialogBaseUnits& u);
// Whether the id lies in the builder's stretch range.
bool InStretchRange(const DialogBuilder& b, int id);

// The rows a dialog is laid out in: the items whose middles lie in the height of
// a row's first item share its row, rows top to bottom, items left to right
// (indices into the template's items). The template's order stays the Tab order.
struct DialogRow {
    int top = 0, bottom = 0;  // dialog units, of the row's first item
    std::vector<size_t> items;
};
std::vector<DialogRow> DialogRows(const DialogTemplate& t);

// The size every built dialog opens with, in pixels.
inline constexpr int kDialogWidth = 320;
inline constexpr int kDialogHeight = 200;

}  // namespace mt::ui
