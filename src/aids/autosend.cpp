#include "aids/autosend.h"

#include "aids/aids.h"
#include "aids/data_folder.h"
#include "aids/macro_expand.h"
#include "aids/utf.h"
#include "engine/station.h"
#include "platform/settings_store.h"

namespace mt {

int AutoSendInit(Aids* aids) {
    if (!aids) return 0;
    aids->AutoSend = AutoSendState{};
    if (!aids->Settings || !aids->Files) return 0;
    auto on = aids->Settings->GetDword(kProgramGroup, kAutoSendSetting);
    if (!on || *on == 0) return 0;
    std::string folder = GetDataFolder(aids);
    if (folder.empty()) return 0;
    aids->AutoSend.Path = folder + "/" + kAutoSendFile;
    // A request left from an earlier run is discarded (a link is removed, not followed).
    if (aids->Files->Stat(aids->AutoSend.Path).exists) aids->Files->Remove(aids->AutoSend.Path);
    return 1;
}

int AutoSendPoll(Station* st) {
    if (!st || !st->aids) return 0;
    Aids* aids = st->aids;
    AutoSendState& as = aids->AutoSend;
    if (as.Path.empty() || !aids->Files) return 0;
    // Only the first channel, and only while it is the only one.
    if (st->Active != 0 || !st->Channels[0]) return 0;
    for (int i = 1; i < kMaxChannels; ++i)
        if (st->Channels[i]) return 0;

    FileStamp now = aids->Files->Stat(as.Path);
    if (!now.exists || !now.regular || !now.owned_by_user) {
        as.LastSeen = FileStamp{};
        return 0;
    }
    // A file still being written changes between two blocks: wait until it stands still.
    if (!now.SameContentAs(as.LastSeen)) {
        as.LastSeen = now;
        return 0;
    }
    std::string bytes;
    if (!aids->Files->ReadUnchanged(as.Path, now, &bytes)) return 0;
    as.LastSeen = FileStamp{};
    Channel* ch = st->Channels[0];
    MacroExpand(aids, ch, DecodeTextBytes(bytes), -1);
    aids->Files->Remove(as.Path);
    // Behind everything the file queued, however long it was.
    ChannelQueueTx(ch, std::u16string(1, RxClearMark));
    AidsSendCommand(aids, kCmdSend);
    return 1;
}

}  // namespace mt
