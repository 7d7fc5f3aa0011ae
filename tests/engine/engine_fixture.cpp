/*
 * Fills the modem slots of a station with functions that write to one shared log, g_fake, so a
 * test can read back what the engine called and in which order. FakeModemNew is the constructor
 * for the modes and hooks up the other slots. Building an EngineStation wipes g_fake, so log
 * settings belong after the station is built, and results must be read before the next one is.
 */
#include "engine/engine_fixture.h"

#include <new>

namespace mt::test {

FakeModemLog g_fake;

// Matches by prefix only: "rx" counts "rxreset 0" as well as "rx 0 2000".
int FakeModemLog::Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : events)
        if (e.rfind(prefix, 0) == 0) n++;
    return n;
}

namespace {

struct FakeModem {
    int pending_end = 0;
};

std::string Tag(const char* what, const Channel* ch) { return std::string(what) + " " + std::to_string(ch->Index); }

void FakeTxStart(Channel* ch) { g_fake.events.push_back(Tag("txstart", ch)); }
void FakeRxReset(Channel* ch) { g_fake.events.push_back(Tag("rxreset", ch)); }

int FakeTxStep(Channel* ch) {
    g_fake.tx_steps++;
    int c = ChannelNextTxChar(ch);
    // Ends before any sample is written, so the closing step adds no audio. Without a stop request
    // an empty queue still yields samples_per_step samples of filler.
    if (c < 0 && ch->StopRequested) return -1;
    if (c >= 0) ChannelEchoTx(ch, c);
    SndModem* snd = ch->Snd;
    for (int i = 0; i < g_fake.samples_per_step; ++i) snd->Scratch[i] = 1000;
    SndOutputSamples(snd, snd->Scratch, g_fake.samples_per_step);
    return 0;
}

void FakeRxBlock(Channel* ch, const int16_t* samples, int count) {
    g_fake.events.push_back(Tag("rx", ch) + " " + std::to_string(count));
    g_fake.rx_samples.push_back(samples);
    g_fake.rx_counts.push_back(count);
}

void FakeDestroy(Channel* ch) {
    g_fake.events.push_back(Tag("destroy", ch));
    delete static_cast<FakeModem*>(ch->Modem);
    ch->Modem = nullptr;
    ChannelClearSlots(ch);
}

}  // namespace

void FakeModemNew(Channel* ch) {
    g_fake.events.push_back(Tag("ctor", ch));
    g_fake.submode_seen = ch->Submode;
    // Clears itself, so one constructor call fails and the next works again.
    if (g_fake.fail_next) {
        g_fake.fail_next = false;
        return;
    }
    ch->Modem = new FakeModem();
    if (!SubmodeBelongsTo(ch->Mode, ch->Submode)) ch->Submode = DefaultSubmode(ch->Mode);
    ch->Bandwidth = 777;
    ch->TxStart = FakeTxStart;
    ch->RxReset = FakeRxReset;
    ch->TxStep = FakeTxStep;
    ch->RxBlock = FakeRxBlock;
    ch->Destroy = FakeDestroy;
}

ModemSet UseFakeModems() {
    ModemSet set;
    for (int m = 0; m < kModeCount; ++m) set.ctor[m] = FakeModemNew;
    g_fake = FakeModemLog{};
    return set;
}

EngineStation::EngineStation() : modems(UseFakeModems()) {
    st.Modems = &modems;
    st.host = &host;
    st.Snd = &snd;
    st.Trx = &trx;
    st.windows = &windows;
    SndInit(&snd, &host, &st, kMaxChannels, nullptr, &dev, nullptr);
    StationOpenFirstChannel(&st);
    SndOpenInput(&snd);
    // Drops what the set-up itself logged; tests start with empty records.
    host.Clear();
    g_fake.events.clear();
}

EngineStation::~EngineStation() {
    StationFreeAll(&st);
    SndRelease(&snd);
}

bool EngineStation::RunUntilReceiving(int rounds) {
    for (int i = 0; i < rounds && ChannelIsTransmitting(Active()); ++i) SndPumpEvents(&snd);
    return !ChannelIsTransmitting(Active());
}

void Deliver(Channel* ch, const std::u16string& text) {
    for (char16_t c : text) ChannelDeliverRx(ch, c);
}

std::u16string PaneText(const TextPane* pane) { return pane ? pane->Text() : u"(no pane)"; }

}  // namespace mt::test
