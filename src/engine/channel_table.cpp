// The table of up to ten channels and its active index: open, close, activate,
// and the mode identified by RSID applied to the active channel.
#include "common/mode_features.h"
#include "engine/station.h"

namespace mt {

namespace {

bool ActiveTransmits(const Station* st) { return ChannelIsTransmitting(st->ActiveChannel()); }

// After every change of the channel set or the active channel.
void RefreshTable(Station* st) {
    if (!st->host) return;
    st->host->RebuildChannelsMenu();
    st->host->RebuildModemMenu();
    st->host->RedrawWaterfallMarks();
    st->host->LayoutWindow();
}

// A channel with its windows in slot n, or nullptr (nothing left behind).
Channel* MakeChannel(Station* st, int slot, const Channel* settings_from) {
    Channel* ch = ChannelNew(st);
    if (!ch) return nullptr;
    ch->Index = slot;
    if (settings_from) {
        ch->Mode = settings_from->Mode;
        ch->Submode = settings_from->Submode;
        ch->Reverse = settings_from->Reverse;
        ch->RsidRx = settings_from->RsidRx;
        ch->RsidTx = settings_from->RsidTx;
        ch->RsidContinuous = settings_from->RsidContinuous;
        ch->RsidRange = settings_from->RsidRange;
        ChannelSetMode(ch);
    }
    // Every new channel receives as on a live band: squelch on at 50 and AFC on,
    // where its mode has them, so that noise prints nothing and a drifting over
    // keeps its first characters.
    ch->Afc = ModeHasAfc(ch->Mode) ? 1 : 0;
    ch->SquelchOn = ModeHasSquelch(ch->Mode) ? 1 : 0;
    ch->SquelchLevel = 50;
    if (st->windows && !st->windows->CreateWindows(ch)) {
        ChannelFree(ch);
        return nullptr;
    }
    if (!ch->Snd) ch->Snd = st->Snd;
    return ch;
}

bool ValidSlot(int n) { return n >= 0 && n < kMaxChannels; }

}  // namespace

int StationOpenFirstChannel(Station* st) {
    if (!st) return 0;
    for (Channel* c : st->Channels)
        if (c) return 0;  // the first channel exists already
    Channel* ch = MakeChannel(st, 0, nullptr);
    if (!ch) return 0;
    st->Channels[0] = ch;
    st->Active = 0;
    RefreshTable(st);
    return 1;
}

int StationNewChannel(Station* st) {
    if (!st || ActiveTransmits(st)) return 0;
    int slot = -1;
    for (int i = 0; i < kMaxChannels && slot < 0; ++i)
        if (!st->Channels[i]) slot = i;
    if (slot < 0) return 0;
    Channel* ch = MakeChannel(st, slot, st->ActiveChannel());
    if (!ch) return 0;
    st->Channels[slot] = ch;
    st->Active = slot;
    if (st->host) st->host->FocusTxPane(ch);
    RefreshTable(st);
    return 1;
}

int StationCloseActive(Station* st) {
    if (!st || !st->ActiveChannel() || ActiveTransmits(st)) return 0;
    int next = -1;
    for (int i = 0; i < kMaxChannels && next < 0; ++i)
        if (i != st->Active && st->Channels[i]) next = i;
    if (next < 0) return 0;  // the last channel is never closed
    ChannelFree(st->Channels[st->Active]);
    st->Channels[st->Active] = nullptr;
    st->Active = next;
    RefreshTable(st);
    return 1;
}

int StationCloseChannel(Station* st, int n) {
    if (!st || !ValidSlot(n) || n == st->Active || !st->Channels[n] || ActiveTransmits(st)) return 0;
    ChannelFree(st->Channels[n]);
    st->Channels[n] = nullptr;
    RefreshTable(st);
    return 1;
}

// Also while the active channel transmits: only the others go, the over goes on.
int StationCloseOthers(Station* st) {
    if (!st || !st->ActiveChannel()) return 0;
    for (int i = 0; i < kMaxChannels; ++i) {
        if (i == st->Active || !st->Channels[i]) continue;
        ChannelFree(st->Channels[i]);
        st->Channels[i] = nullptr;
    }
    RefreshTable(st);
    return 1;
}

int StationActivate(Station* st, int n) {
    if (!st || !ValidSlot(n) || !st->Channels[n] || ActiveTransmits(st)) return 0;
    st->Active = n;
    RefreshTable(st);
    return 1;
}

void StationFreeAll(Station* st) {
    if (!st) return;
    for (Channel*& c : st->Channels) {
        ChannelFree(c);
        c = nullptr;
    }
    st->Active = -1;
}

void ChannelApplyIdentifiedMode(Station* st, int mode, int submode, int frequency) {
    if (!st) return;
    Channel* ch = st->ActiveChannel();
    if (!ch || ChannelIsTransmitting(ch)) return;
    if (mode < 0 || mode >= kModeCount) return;  // not a mode this station knows
    if (ch->Mode != mode || ch->Submode != submode) {
        ch->Mode = mode;
        ch->Submode = submode;
        ChannelSetMode(ch);
        if (st->host) {
            st->host->RebuildModemMenu();
            st->host->RebuildMacrosMenu();
        }
    }
    ch->TxLock = 0;
    ch->RxFreq = ch->TxFreq = frequency;
    if (!ch->RsidContinuous) ch->RsidRx = 0;
    if (st->host) {
        st->host->RedrawWaterfallMarks();
        st->host->ModeIdentified(ch->Mode, ch->Submode, frequency);
    }
}

}  // namespace mt
