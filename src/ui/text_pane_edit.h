// The receive and transmit panes: multi-line editors that the channel engine sees
// as TextPanes. The document keeps one paragraph break per line; the engine sees
// each break as CR LF, as the text it writes and reads is laid out (a BS after a
// line break takes back the whole break). Both panes hold at most 64000 characters
// as the engine counts them; typing and pasting beyond that is refused.
#pragma once
#include <QPlainTextEdit>
#include <QPointer>

#include "engine/commands.h"
#include "platform/text_pane.h"

namespace mt {

struct Channel;

namespace ui {

class PaneEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    enum class Kind { Receive, Transmit };
    PaneEdit(Kind kind, Channel* ch, QWidget* parent);

    Kind kind() const { return kind_; }
    Channel* channel() const { return channel_; }
    void DetachChannel() { channel_ = nullptr; }

    // The engine's view: length and characters with every line break as CR LF.
    int EngineLength() const;
    char16_t EngineCharAt(int pos) const;
    // Document position of an engine position (inside a CR LF: before the break).
    int ToDocument(int pos) const;
    int ToEngine(int doc_pos) const;

    // Shows the pane's context menu at a point of the pane and runs the chosen item.
    void ShowContextMenu(const QPoint& pos);
    // The context menu's items as they would be offered now: (command, enabled).
    QList<QPair<int, bool>> ContextItems() const;
    // Runs one context-menu command (PaneClear .. the last PaneCapture) as if it had been chosen.
    void RunContextCommand(int command);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    int RoomLeft() const;

    Kind kind_;
    Channel* channel_;
    int menu_sel_start_ = 0, menu_sel_end_ = 0;  // the selection noted when the menu opened
};

// The TextPane the engine uses; the widget belongs to the channel's container.
class QtTextPane : public TextPane {
  public:
    explicit QtTextPane(PaneEdit* edit) : edit_(edit) {}
    int Length() const override;
    char16_t CharAt(int pos) const override;
    std::u16string Text() const override;
    void SelectEnd() override;
    void Select(int from, int to) override;
    void ReplaceSelection(const std::u16string& text) override;
    void Clear() override;
    bool HasFocus() const override;
    PaneEdit* edit() const { return edit_; }

  private:
    QPointer<PaneEdit> edit_;
};

// Context-menu commands of the panes (engine/commands.h).
inline constexpr int kCmdClearWindow = CommandId(Command::PaneClear);
inline constexpr int kCmdCopy = CommandId(Command::PaneCopy);
inline constexpr int kCmdCut = CommandId(Command::PaneCut);
inline constexpr int kCmdPaste = CommandId(Command::PanePaste);
inline constexpr int kCmdSelectAll = CommandId(Command::PaneSelectAll);
inline constexpr int kCmdCaptureFirst = CommandId(Command::PaneCapture);  // + QSO field number
inline constexpr int kCmdCaptureLast = CommandId(Command::PaneCapture, CommandCount(Command::PaneCapture) - 1);

}  // namespace ui
}  // namespace mt
