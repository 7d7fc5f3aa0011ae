// The receive and transmit panes: multi-line editors that the channel engine sees
// as TextPanes. The document keeps one paragraph break per line; the engine sees
// each break as CR LF, as the text it writes and reads is laid out (a BS after a
// line break takes back the whole break). Both panes hold at most 64000 characters
// as the engine counts them; typing and pasting beyond that is refused.
//
// The text is the core's (a PaneText): each pane is a view that follows its
// changes and sends the operator's edits back. A hidden view holds no
// text (it is filled again when shown), and a long line without breaks is held in
// blocks of bounded length ("soft" blocks, which continue the line before them), so
// adding a character never lays out more than one such block.
//
// Sent text (the echo of transmitted characters in the receive pane, what has gone
// out in the transmit pane) is shown in a colour of its own; the colour is the
// view's, taken from the kinds the core keeps, never part of the text.
//
// While a PaneBatch is open (the window opens one around each pump of the sound
// device's blocks) the views queue the core's changes and apply each pane's in one
// document edit when the batch closes: one layout, one repaint and one scroll to
// the end per pane, not one per character. Anything the operator does in a pane
// applies what is queued first, so no change is lost or reordered.
#pragma once
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCharFormat>
#include <string>
#include <string_view>
#include <vector>

#include "common/commands.h"
#include "platform/memory/memory_text_pane.h"
#include "platform/text_pane.h"

namespace mt {

struct Channel;

namespace ui {

class PaneEdit : public QPlainTextEdit, public PaneTextObserver {
    Q_OBJECT
  public:
    enum class Kind { Receive, Transmit };
    PaneEdit(Kind kind, Channel* ch, QWidget* parent);
    ~PaneEdit() override;

    // The view follows text (nullptr: the document is its own text again).
    void Follow(PaneText* text);
    PaneText* followed() const { return text_; }
    // A soft block continues the line of the block before it; its length bound.
    static constexpr int kSoftBlockState = 1;
    static constexpr int kSoftBlockChars = 1000;

    // PaneTextObserver
    void Appended(const std::u16string& text) override;
    void Replaced(int from, int removed, const std::u16string& text) override;
    void Cleared() override;
    void KindChanged(int from, int to, bool sent) override;
    void setVisible(bool visible) override;
    // Shows a selection of the followed text as the widget's.
    void ShowSelection(int from, int to);
    // Applies the queued changes of the followed text to the document now.
    void Flush();
    bool HasPending() const { return !pending_.empty(); }

    Kind kind() const { return kind_; }
    // The colour of sent text in this pane.
    QColor SentColour() const;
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
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    friend class PaneBatch;
    // One change of the followed text not yet in the document (positions and texts the core's).
    struct Change {
        enum Type { Append, Replace, Kind, Select, End } type;
        int from = 0, to = 0;  // Replace: [from, to) replaced; Kind, Select: the range
        bool sent = false;     // the kind of the added text (Append, Replace) or of the range (Kind)
        std::u16string text;
    };
    // Queues a change while a batch is open (false: none is, apply it now).
    bool Queue(Change change);
    void DropPending();
    // Applies changes to the document in one edit, then places the caret as the last asks.
    void Apply(const Change* changes, size_t count);

    int RoomLeft() const;
    // The followed text between document positions, breaks as '\n' (soft ones dropped).
    QString LineText(int doc_from, int doc_to) const;
    // Document position of a position of the followed text.
    int ViewPos(int pos) const;
    // Adds text (CR LF breaks) at the end of the document, in soft blocks where long.
    void AppendView(std::u16string_view text, const QTextCharFormat& format);
    const QTextCharFormat& Format(bool sent) const { return sent ? sent_format_ : normal_format_; }
    // New text the operator types or drops is ordinary text, whatever it follows.
    void TypeOrdinary();
    void Refill();
    void DropView();
    void CaretToEnd();  // the caret at the end and the end in view, at the least cost
    void ViewEdited();

    PaneText* text_ = nullptr;
    bool filled_ = true;     // the document mirrors text_
    bool applying_ = false;  // the document is being changed from text_

    Kind kind_;
    Channel* channel_;
    QTextCharFormat normal_format_, sent_format_;
    int menu_sel_start_ = 0, menu_sel_end_ = 0;  // the selection noted when the menu opened
    std::vector<Change> pending_;
};

// While one exists, the panes' views batch the core's changes; the last one to go
// applies them, one document edit per pane. Batches nest; the GUI thread's only.
class PaneBatch {
  public:
    PaneBatch();
    ~PaneBatch();
    PaneBatch(const PaneBatch&) = delete;
    PaneBatch& operator=(const PaneBatch&) = delete;
    static bool Open() { return depth_ > 0; }

  private:
    friend class PaneEdit;
    static inline int depth_ = 0;
    static inline std::vector<PaneEdit*> waiting_;  // the panes with queued changes
};

// A pane's text as the engine writes and reads it (the receive text, the transmit
// queue), shown by a PaneEdit (owned by the channel's container); the focus is the
// widget's.
class QtViewedPane : public PaneText {
  public:
    explicit QtViewedPane(PaneEdit* edit);
    ~QtViewedPane() override;
    // The engine's selection is the one shown.
    void SelectEnd() override;
    void Select(int from, int to) override;
    // Written text takes its kind from the channel (the echo of transmitted text or not).
    void ReplaceSelection(const std::u16string& text) override;
    bool HasFocus() const override;

  private:
    QPointer<PaneEdit> edit_;
};

// A TextPane whose text is the widget's own document (for a pane no core text
// follows; the benchmark compares it with QtViewedPane).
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

// Context-menu commands of the panes (common/commands.h).
inline constexpr int kCmdClearWindow = CommandId(Command::PaneClear);
inline constexpr int kCmdCopy = CommandId(Command::PaneCopy);
inline constexpr int kCmdCut = CommandId(Command::PaneCut);
inline constexpr int kCmdPaste = CommandId(Command::PanePaste);
inline constexpr int kCmdSelectAll = CommandId(Command::PaneSelectAll);
inline constexpr int kCmdCaptureFirst = CommandId(Command::PaneCapture);  // + QSO field number
inline constexpr int kCmdCaptureLast = CommandId(Command::PaneCapture, CommandCount(Command::PaneCapture) - 1);

}  // namespace ui
}  // namespace mt
