#include "ui/text_pane_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "aids/qso_info.h"
#include "engine/channel.h"
#include "engine/station.h"

namespace mt::ui {

namespace {

// Engine position of the first character of a block: every earlier line break
// counts twice (CR LF).
int EngineStart(const QTextBlock& b) { return b.position() + b.blockNumber(); }

// The block holding engine position pos (the last one whose start is not after it).
QTextBlock BlockAtEngine(const QTextDocument* doc, int pos) {
    // The answer stays within lo..hi. Rounding mid up matters: with lo = 3 and hi = 4 it gives 4,
    // while rounding down would give 3 again and lo = mid would loop for ever.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (EngineStart(doc->findBlockByNumber(mid)) <= pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    return doc->findBlockByNumber(lo);
}

// Text with CR LF, CR and LF each as one line break.
QString ToDocumentText(const std::u16string& text) {
    QString out;
    out.reserve(int(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            // Skips the LF of a pair, so CR LF CR becomes two breaks, not three. A lone LF takes
            // the other branch and passes unchanged.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.append(QChar('\n'));
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

bool Soft(const QTextBlock& b) { return b.userState() == PaneEdit::kSoftBlockState; }

// Within this many characters of a soft block's bound, a block may end after a
// space, so that long text is cut between words where it can be.
constexpr int kSoftSlack = 100;

// Cuts text so that its engine length fits room.
QString FitRoom(QString text, int room) {
    // A break costs 2 and is kept whole or dropped: "ab", a break and "c" with room 3 give "ab",
    // since the break would make 4. Zero or negative room gives an empty text.
    int n = 0, k = 0;
    for (; k < text.size(); ++k) {
        int w = text[k] == QChar('\n') ? 2 : 1;
        if (n + w > room) break;
        n += w;
    }
    text.truncate(k);
    return text;
}

}  // namespace

PaneEdit::PaneEdit(Kind kind, Channel* ch, QWidget* parent) : QPlainTextEdit(parent), kind_(kind), channel_(ch) {
    setObjectName(kind == Kind::Receive ? "RxPane" : "TxPane");
    setReadOnly(false);  // the operator may type into and edit the receive pane too
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setUndoRedoEnabled(false);
    // Scrolling with the scroll bar gives the pane the focus (a receive pane then
    // holds received text back until the operator works elsewhere).
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(document(), &QTextDocument::contentsChanged, this, [this] { ViewEdited(); });
    sent_format_.setForeground(SentColour());
}

QColor PaneEdit::SentColour() const {
    // Grey-blue for what has gone out, dark red for the echo among received text.
    return kind_ == Kind::Transmit ? QColor(0x5a, 0x72, 0x9c) : QColor(0x9b, 0x10, 0x10);
}

PaneEdit::~PaneEdit() {
    if (text_) text_->SetObserver(nullptr);
    std::erase(PaneBatch::waiting_, this);
}

PaneBatch::PaneBatch() { ++depth_; }

PaneBatch::~PaneBatch() {
    if (--depth_ > 0) return;
    std::vector<PaneEdit*> panes;
    panes.swap(waiting_);
    for (PaneEdit* e : panes) e->Flush();
}

void PaneEdit::Follow(PaneText* text) {
    if (text_) text_->SetObserver(nullptr);
    text_ = text;
    DropPending();
    if (!text_) {
        filled_ = true;  // the document is its own text from here on
        return;
    }
    text_->SetObserver(this);
    if (isHidden())
        DropView();
    else
        Refill();
}

void PaneEdit::setVisible(bool visible) {
    const bool refill = text_ && visible && !filled_;
    if (refill) Refill();
    if (text_ && !visible) DropView();
    QPlainTextEdit::setVisible(visible);
    if (refill) moveCursor(QTextCursor::End);
}

void PaneEdit::DropView() {
    DropPending();
    applying_ = true;
    clear();
    applying_ = false;
    filled_ = false;
}

void PaneEdit::Refill() {
    DropPending();  // the text as it stands now holds them
    applying_ = true;
    clear();
    // The text in runs of one kind each; a run never starts between CR and LF.
    const std::u16string_view all = text_->View();
    auto split = [&all](int p) { return p > 0 && p < int(all.size()) && all[size_t(p)] == u'\n' ? p + 1 : p; };
    int at = 0;
    for (const auto& [from, to] : text_->SentRanges()) {
        const int a = std::max(at, split(from)), b = std::max(a, split(to));
        AppendView(all.substr(size_t(at), size_t(a - at)), normal_format_);
        AppendView(all.substr(size_t(a), size_t(b - a)), sent_format_);
        at = b;
    }
    AppendView(all.substr(size_t(at)), normal_format_);
    applying_ = false;
    filled_ = true;
}

void PaneEdit::CaretToEnd() {
    const QTextCursor c = textCursor();
    if (c.hasSelection() || !c.atEnd()) {
        moveCursor(QTextCursor::End);
        return;
    }
    QScrollBar* bar = verticalScrollBar();  // already there: only keep the end in view
    if (bar->value() != bar->maximum()) bar->setValue(bar->maximum());
}

void PaneEdit::ShowSelection(int from, int to) {
    if (!filled_) return;
    Change c{from == to && to == text_->Length() ? Change::End : Change::Select, from, to, false, {}};
    if (!Queue(c)) Apply(&c, 1);
}

void PaneEdit::Appended(const std::u16string& text) {
    if (!filled_) return;
    Change c{Change::Append, 0, 0, text_->IsSent(text_->Length() - 1), text};
    if (!Queue(c)) Apply(&c, 1);
}

void PaneEdit::Replaced(int from, int removed, const std::u16string& text) {
    if (!filled_) return;
    Change c{Change::Replace, from, from + removed, text_->IsSent(from), text};
    if (!Queue(c)) Apply(&c, 1);
}

void PaneEdit::KindChanged(int from, int to, bool sent) {
    if (!filled_ || from >= to) return;
    Change c{Change::Kind, from, to, sent, {}};
    if (!Queue(c)) Apply(&c, 1);
}

bool PaneEdit::Queue(Change change) {
    if (!PaneBatch::Open()) return false;
    if (pending_.empty()) {
        PaneBatch::waiting_.push_back(this);
        pending_.push_back(std::move(change));
        return true;
    }
    // Of the caret's moves only the last counts: an append or replacement moves it too.
    const auto moves_caret = [](const Change& c) { return c.type == Change::Select || c.type == Change::End; };
    if (moves_caret(pending_.back()) && change.type != Change::Kind) pending_.pop_back();
    if (!pending_.empty()) {
        Change& last = pending_.back();
        // Characters arriving one by one become one insertion; a growing sent range one format change.
        if (change.type == Change::Append && last.type == Change::Append && last.sent == change.sent) {
            last.text += change.text;
            return true;
        }
        if (change.type == Change::Kind && last.type == Change::Kind && last.sent == change.sent &&
            last.to == change.from) {
            last.to = change.to;
            return true;
        }
    }
    pending_.push_back(std::move(change));
    return true;
}

void PaneEdit::DropPending() { pending_.clear(); }

void PaneEdit::Flush() {
    if (pending_.empty()) return;
    std::vector<Change> changes;
    changes.swap(pending_);
    if (filled_) Apply(changes.data(), changes.size());
}

void PaneEdit::Apply(const Change* changes, size_t count) {
    enum { Keep, AtEnd, At } caret = Keep;
    QTextCursor at;  // the caret wanted, kept in place by the edits after it
    applying_ = true;
    QTextCursor edit(document());
    edit.beginEditBlock();  // one edit of the document: one layout, one repaint
    for (size_t i = 0; i < count; ++i) {
        const Change& ch = changes[i];
        switch (ch.type) {
        case Change::Append:
            AppendView(ch.text, Format(ch.sent));
            caret = AtEnd;  // the caret after the text, as the engine's
            break;
        case Change::Replace:
        case Change::Select:
        case Change::Kind: {
            QTextCursor c(document());
            c.setPosition(ViewPos(ch.from));
            c.setPosition(ViewPos(ch.to), QTextCursor::KeepAnchor);
            if (ch.type == Change::Kind) {
                c.setCharFormat(Format(ch.sent));
                break;
            }
            if (ch.type == Change::Replace) {
                if (ch.text.empty())
                    c.removeSelectedText();
                else
                    c.insertText(ToDocumentText(ch.text), Format(ch.sent));
            }
            at = c;
            caret = At;
            break;
        }
        case Change::End: caret = AtEnd; break;
        }
    }
    edit.endEditBlock();
    applying_ = false;
    if (caret == AtEnd)
        CaretToEnd();
    else if (caret == At)
        setTextCursor(at);
}

void PaneEdit::TypeOrdinary() {
    QTextCursor c = textCursor();
    if (c.hasSelection()) {  // the typed text replaces it: take it out first, so its kind is not inherited
        c.removeSelectedText();
        setTextCursor(c);
    }
    setCurrentCharFormat(normal_format_);
}

void PaneEdit::Cleared() {
    if (!filled_) return;
    DropPending();  // changes of text that is gone
    applying_ = true;
    clear();
    applying_ = false;
}

void PaneEdit::ViewEdited() {
    if (applying_ || !text_ || !filled_) return;
    text_->SetFromView(LineText(0, document()->characterCount() - 1).toStdU16String());
}

void PaneEdit::AppendView(std::u16string_view text, const QTextCharFormat& format) {
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    const QTextDocument* doc = document();
    const int soft_from = kSoftBlockChars - kSoftSlack;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            c.insertBlock();
            c.block().setUserState(-1);
            i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
            continue;
        }
        const int len = c.block().length() - 1;
        if (len >= kSoftBlockChars || (len >= soft_from && doc->characterAt(c.position() - 1) == QChar(' '))) {
            c.insertBlock();
            c.block().setUserState(kSoftBlockState);
            continue;
        }
        // The run up to the next break, or to where this block may end.
        size_t k = i;
        for (int l = len; k < text.size() && text[k] != u'\r' && text[k] != u'\n' && l < kSoftBlockChars;) {
            const char16_t ch = text[k++];
            if (++l >= soft_from && ch == u' ') break;
        }
        c.insertText(QString::fromUtf16(text.data() + i, qsizetype(k - i)), format);
        i = k;
    }
}

QString PaneEdit::LineText(int doc_from, int doc_to) const {
    QString out;
    for (QTextBlock b = document()->findBlock(doc_from); b.isValid() && b.position() <= doc_to; b = b.next()) {
        if (b.position() > doc_from && !Soft(b)) out.append(QChar('\n'));
        const int s = std::max(doc_from, b.position()), e = std::min(doc_to, b.position() + b.length() - 1);
        if (e > s) out.append(QStringView(b.text()).mid(s - b.position(), e - s));
    }
    return out;
}

int PaneEdit::ViewPos(int pos) const {
    int at = 0;  // position of the followed text where block b starts
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int len = b.length() - 1;
        const QTextBlock n = b.next();
        if (!n.isValid()) return b.position() + std::clamp(pos - at, 0, len);
        const int sep = Soft(n) ? 0 : 2;
        // At a soft boundary the position is taken as the next block's start.
        if (pos < at + len + sep) return b.position() + std::min(pos - at, len);
        at += len + sep;
    }
    return 0;
}

QMimeData* PaneEdit::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    auto* m = new QMimeData;
    m->setText(LineText(c.selectionStart(), c.selectionEnd()));
    return m;
}

int PaneEdit::EngineLength() const {
    const QTextDocument* doc = document();
    // characterCount includes the document's closing separator, so 1 comes off; each break between
    // blocks then adds one. Lines "ab" and "c" give 5 - 1 + 2 - 1 = 5: a, b, CR, LF, c.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

char16_t PaneEdit::EngineCharAt(int pos) const {
    const QTextDocument* doc = document();
    if (pos < 0 || pos >= EngineLength()) return 0;
    QTextBlock b = BlockAtEngine(doc, pos);
    int off = pos - EngineStart(b);
    int len = b.length() - 1;
    if (off < len) return char16_t(doc->characterAt(b.position() + off).unicode());
    // Past the line's text lies its break. With lines "ab" and "c", position 2 is the CR, 3 the
    // LF, and 4 starts the second block.
    return off == len ? u'\r' : u'\n';
}

int PaneEdit::ToDocument(int pos) const {
    const QTextDocument* doc = document();
    pos = std::clamp(pos, 0, EngineLength());
    QTextBlock b = BlockAtEngine(doc, pos);
    int off = pos - EngineStart(b);
    // length() counts the separator, so the offset stops at the end of the line's text. With lines
    // "ab" and "c", engine positions 2 and 3 both give 2, and 4 gives 3.
    return b.position() + std::min(off, b.length() - 1);
}

int PaneEdit::ToEngine(int doc_pos) const {
    QTextBlock b = document()->findBlock(doc_pos);
    // Each earlier block stands for one break that the engine counts twice. A position for which
    // Qt finds no block is taken to be in the last one.
    return doc_pos + (b.isValid() ? b.blockNumber() : document()->blockCount() - 1);
}

int PaneEdit::RoomLeft() const {
    QTextCursor c = textCursor();
    const QString sel = LineText(c.selectionStart(), c.selectionEnd());
    const int selected = int(sel.size() + sel.count(QChar('\n')));
    return kPaneTextLimit - (text_ ? text_->Length() : EngineLength()) + selected;
}

void PaneEdit::inputMethodEvent(QInputMethodEvent* e) {
    Flush();
    QPlainTextEdit::inputMethodEvent(e);
}

void PaneEdit::dropEvent(QDropEvent* e) {
    Flush();  // the drop position is the document's as it will be
    QPlainTextEdit::dropEvent(e);
}

void PaneEdit::keyPressEvent(QKeyEvent* e) {
    Flush();  // the operator edits the text as it stands
    QString t = e->text();
    bool inserts = !t.isEmpty() && (t[0].isPrint() || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
    if (inserts && RoomLeft() < (t[0].isPrint() ? 1 : 2)) {
        e->accept();  // the pane is full
        return;
    }
    if (inserts && text_) TypeOrdinary();
    QPlainTextEdit::keyPressEvent(e);
}

void PaneEdit::insertFromMimeData(const QMimeData* source) {
    Flush();
    if (!source || !source->hasText()) return;
    QString text = FitRoom(ToDocumentText(source->text().toStdU16String()), RoomLeft());
    if (text.isEmpty()) return;
    if (text_) TypeOrdinary();
    insertPlainText(text);
}

void PaneEdit::mousePressEvent(QMouseEvent* e) {
    Flush();
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::AltModifier)) {
        setFocus(Qt::MouseFocusReason);
        ShowContextMenu(e->pos());
        e->accept();
        return;
    }
    if (kind_ == Kind::Receive && e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier)) {
        // Received text is never dragged away: a press inside the selection only
        // places the caret there, so no drag can start from it.
        QTextCursor c = textCursor();
        const int at = cursorForPosition(e->pos()).position();
        if (c.hasSelection() && at >= c.selectionStart() && at <= c.selectionEnd()) {
            c.setPosition(at);
            setTextCursor(c);
        }
    }
    QPlainTextEdit::mousePressEvent(e);
}

void PaneEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    Flush();
    // In the receive pane a double-click selects the word under the pointer (the
    // menu is on the right button and ALT-tap); the transmit pane offers its menu.
    if (kind_ == Kind::Transmit && e->button() == Qt::LeftButton) {
        ShowContextMenu(e->pos());
        e->accept();
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(e);
}

void PaneEdit::contextMenuEvent(QContextMenuEvent* e) {
    ShowContextMenu(e->pos());
    e->accept();
}

// Leaving a receive pane has its channel flush what is pending. A transmit pane, or one without a
// channel, gets only the default handling.
void PaneEdit::focusOutEvent(QFocusEvent* e) {
    // A context menu of the pane itself is no loss of focus: the operator still works here.
    if (kind_ == Kind::Receive && channel_ && e->reason() != Qt::PopupFocusReason) ChannelFlushPending(channel_);
    QPlainTextEdit::focusOutEvent(e);
}

QList<QPair<int, bool>> PaneEdit::ContextItems() const {
    QTextCursor c = textCursor();
    const bool empty = EngineLength() == 0;
    const bool selection = c.hasSelection();
    const QClipboard* clip = QApplication::clipboard();
    const bool clip_text = clip && clip->mimeData() && clip->mimeData()->hasText() && !clip->text().isEmpty();
    QList<QPair<int, bool>> items = {{kCmdClearWindow, !empty},
                                     {kCmdCopy, selection},
                                     {kCmdCut, selection},
                                     {kCmdPaste, clip_text},
                                     {kCmdSelectAll, !empty}};
    if (kind_ == Kind::Receive && selection)
        for (int field : {QsoCall, QsoName, QsoQth, QsoLoc, QsoTxRst, QsoRxRst, QsoNotes})
            items.push_back({kCmdCaptureFirst + field, true});
    return items;
}

void PaneEdit::ShowContextMenu(const QPoint& pos) {
    Flush();
    QTextCursor c = textCursor();
    menu_sel_start_ = c.selectionStart();
    menu_sel_end_ = c.selectionEnd();
#define MT_PANE_TEXT(t) QT_TRANSLATE_NOOP("mt::ui::PaneEdit", t)
    static const std::pair<int, const char*> kTexts[] = {{kCmdClearWindow, MT_PANE_TEXT("Clear Window")},
                                                         {kCmdCopy, MT_PANE_TEXT("Copy")},
                                                         {kCmdCut, MT_PANE_TEXT("Cut")},
                                                         {kCmdPaste, MT_PANE_TEXT("Paste")},
                                                         {kCmdSelectAll, MT_PANE_TEXT("Select All")},
                                                         {kCmdCaptureFirst + QsoCall, MT_PANE_TEXT("Call")},
                                                         {kCmdCaptureFirst + QsoName, MT_PANE_TEXT("Name")},
                                                         {kCmdCaptureFirst + QsoQth, MT_PANE_TEXT("QTH")},
                                                         {kCmdCaptureFirst + QsoLoc, MT_PANE_TEXT("Loc")},
                                                         {kCmdCaptureFirst + QsoTxRst, MT_PANE_TEXT("TX RST")},
                                                         {kCmdCaptureFirst + QsoRxRst, MT_PANE_TEXT("RX RST")},
                                                         {kCmdCaptureFirst + QsoNotes, MT_PANE_TEXT("Notes")}};
#undef MT_PANE_TEXT
    QMenu menu(this);
    for (const auto& [cmd, enabled] : ContextItems()) {
        if (cmd == kCmdCaptureFirst) menu.addSeparator();
        for (const auto& [c2, text] : kTexts)
            if (c2 == cmd) {
                QAction* a = menu.addAction(tr(text));
                a->setData(cmd);
                a->setEnabled(enabled);
            }
    }
    QAction* chosen = nullptr;
    connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* a) { chosen = a; });
    if (QAction* a = menu.exec(mapToGlobal(pos))) chosen = a;
    if (chosen) RunContextCommand(chosen->data().toInt());
}

void PaneEdit::RunContextCommand(int command) {
    Flush();
    switch (command) {
    case kCmdClearWindow:
        if (!channel_) {
            clear();
        } else if (kind_ == Kind::Transmit) {
            ChannelClearTx(channel_);
        } else {
            ChannelClearRx(channel_);
        }
        return;
    case kCmdCopy: copy(); return;
    case kCmdCut: cut(); return;
    case kCmdPaste: paste(); return;
    case kCmdSelectAll: selectAll(); return;
    default: break;
    }
    if (command < kCmdCaptureFirst || command > kCmdCaptureLast || command == kCmdCaptureFirst + QsoBand) return;
    if (kind_ != Kind::Receive || menu_sel_start_ == menu_sel_end_) return;
    // Capture: the noted selection goes through the clipboard into the QSO field.
    QTextCursor c = textCursor();
    c.setPosition(menu_sel_start_);
    c.setPosition(menu_sel_end_, QTextCursor::KeepAnchor);
    setTextCursor(c);
    copy();
    QString text = QApplication::clipboard()->text();
    if (text.isEmpty() || !channel_ || !channel_->QsoFields) return;
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    // Trimmed, the call in upper case; the first capture of a QSO marks its start.
    QsoCapture(channel_, command - kCmdCaptureFirst, text.toStdU16String());
    if (command == kCmdCaptureFirst && channel_->Owner && channel_->Owner->host) {
        channel_->Owner->host->RebuildChannelsMenu();
        channel_->Owner->host->RebuildModemMenu();
    }
}

QtViewedPane::QtViewedPane(PaneEdit* edit) : PaneText(kPaneTextLimit), edit_(edit) {
    if (edit) edit->Follow(this);
}

QtViewedPane::~QtViewedPane() {
    if (edit_) edit_->Follow(nullptr);
}

void QtViewedPane::SelectEnd() {
    PaneText::SelectEnd();
    // The engine puts the caret at the end whenever it has moved the transmit
    // pane's read position: what lies before it has been sent.
    const Channel* ch = edit_ ? edit_->channel() : nullptr;
    if (ch && edit_->kind() == PaneEdit::Kind::Transmit) MarkSentTo(ch->TxReadPos);
    if (edit_) edit_->ShowSelection(SelectionStart(), SelectionEnd());
}

void QtViewedPane::Select(int from, int to) {
    PaneText::Select(from, to);
    if (edit_) edit_->ShowSelection(SelectionStart(), SelectionEnd());
}

void QtViewedPane::ReplaceSelection(const std::u16string& text) {
    // The engine notes whether the character it writes into the receive pane is
    // the echo of a transmitted one before it writes it.
    const Channel* ch = edit_ ? edit_->channel() : nullptr;
    if (ch && edit_->kind() == PaneEdit::Kind::Receive) SetWriteSent(ch->LastWasTx != 0);
    PaneText::ReplaceSelection(text);
}

bool QtViewedPane::HasFocus() const { return edit_ && edit_->hasFocus(); }

int QtTextPane::Length() const { return edit_ ? edit_->EngineLength() : 0; }
char16_t QtTextPane::CharAt(int pos) const { return edit_ ? edit_->EngineCharAt(pos) : 0; }

std::u16string QtTextPane::Text() const {
    if (!edit_) return {};
    QString t = edit_->toPlainText();
    std::u16string out;
    out.reserve(size_t(t.size()) + size_t(t.count(QChar('\n'))));
    for (QChar c : t) {
        // The added CR makes an index into the result agree with the positions CharAt takes.
        if (c == QChar('\n')) out.push_back(u'\r');
        out.push_back(char16_t(c.unicode()));
    }
    return out;
}

void QtTextPane::SelectEnd() {
    if (!edit_) return;
    QTextCursor c = edit_->textCursor();
    // Moving without KeepAnchor drops the selection, so a ReplaceSelection that follows appends.
    c.movePosition(QTextCursor::End);
    edit_->setTextCursor(c);
}

void QtTextPane::Select(int from, int to) {
    if (!edit_) return;
    QTextCursor c = edit_->textCursor();
    c.setPosition(edit_->ToDocument(from));
    c.setPosition(edit_->ToDocument(to), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

void QtTextPane::ReplaceSelection(const std::u16string& text) {
    if (!edit_) return;
    QTextCursor c = edit_->textCursor();
    int selected = edit_->ToEngine(c.selectionEnd()) - edit_->ToEngine(c.selectionStart());
    int room = kPaneTextLimit - edit_->EngineLength() + selected;
    QString t = FitRoom(ToDocumentText(text), room);
    // Empty text with a selection goes on and deletes it; without one there is nothing to do.
    if (t.isEmpty() && !c.hasSelection()) return;
    c.insertText(t);
    // c is a copy of the widget's cursor, so it is set back to put the caret after the new text.
    edit_->setTextCursor(c);
}

void QtTextPane::Clear() {
    if (edit_) edit_->clear();
}

bool QtTextPane::HasFocus() const { return edit_ && edit_->hasFocus(); }

}  // namespace mt::ui
