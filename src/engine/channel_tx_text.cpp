// The transmit pane as the transmit queue: the modem takes characters from the
// read position; control marks in the text end the transmission.
#include "engine/channel.h"
#include "engine/station.h"

namespace mt {

int ChannelNextTxChar(Channel* ch) {
    if (!ch) return -1;
    TextPane* tx = ch->TxWindow;
    int len = tx ? tx->Length() : 0;
    if (ch->TxReadPos < 0) ch->TxReadPos = 0;
    if (ch->TxReadPos >= len) {
        // Text deleted behind the read position pulls the position back.
        ch->TxReadPos = len;
        return -1;
    }
    char16_t c = tx->CharAt(ch->TxReadPos);
    tx->SelectEnd();
    ch->TxReadPos += 1;
    if (c == RxMark || c == RxClearMark) {
        // Only the active channel transmits, so this is the active channel.
        ch->StopRequested = 1;
        if (ch->Owner && ch->Owner->host) ch->Owner->host->SwitchMenus(MenuSet::Stopping);
        if (c == RxClearMark) {
            // The text that was sent goes, with the mark. Anything typed behind the mark
            // while the over ran is kept for the next over instead of being thrown away.
            tx->Select(0, ch->TxReadPos);
            tx->ReplaceSelection(u"");
            tx->SelectEnd();
            ch->TxReadPos = 0;
        }
        return -1;   // the mark itself is never sent or echoed
    }
    return c;
}

int ChannelAppendTx(Channel* ch, const std::u16string& text) {
    if (!ch || !ch->TxWindow) return 0;
    TextPane* tx = ch->TxWindow;
    int before = tx->Length();
    tx->SelectEnd();
    tx->ReplaceSelection(text);
    return tx->Length() - before;
}

void ChannelClearTx(Channel* ch) {
    if (!ch) return;
    if (ch->TxWindow) ch->TxWindow->Clear();
    ch->TxReadPos = 0;
}

}  // namespace mt
