#include "aids/autosend.h"
#include "aids/channel_log.h"
#include "aids/qso_info.h"

namespace mt {

void LogText(ChannelLog* log, int direction, const std::u16string& text) {
    if (!log || !log->File) return;
    // The file format comes with the logging subsystem; nothing is open before it.
    (void)direction;
    (void)text;
}

void LogStop(ChannelLog* log) {
    if (log && log->File) {
        std::fclose(log->File);
        log->File = nullptr;
    }
}

QsoInfo* QsoNew() { return new QsoInfo(); }
void QsoRelease(QsoInfo* q) { delete q; }

int AutoSendPoll(Station*) { return 0; }

}  // namespace mt
