/*
 * Runs a station on a fake modem and in-memory devices, and keeps one global log of what the
 * engine did with that modem. The EngineStation constructor installs the fake for every mode,
 * wires the station, audio engine and windows together, opens the first channel and the input,
 * then drops what start-up logged. After that the fake's slots write to g_fake, which the tests
 * read. Building another station resets the shared log, so tests use one station at a time.
 */
#include "engine/engine_fixture.h"

#include <new>

namespace mt::test {

FakeModemLog g_fake;

int FakeModemLog::Count(const std::string& prefix) const {
    int n = 0;
    // Matches by prefix only, so "rx" also counts "rxreset 0"; "rx " with the blank does not.
    for (const std::string& e : events)
        if (e.rfind(prefix, 0) == 0) n++;
    return n;
}

namespace {

// The fake names the channel it serves in its log, so it reaches the channel behind
// its settings (a real modem never needs to).
class FakeModem final : public Modem {
  public:
    explicit FakeModem(const ModemLink& link) : link_(link) { bandwidth_ = 777; }
    ~FakeModem() override { g_fake.events.push_back(Tag("destroy")); }
    void ReceiveBlock(const int16_t* samples, int count) override {
        g_fake.events.push_back(Tag("rx") + " " + std::to_string(count));
        // Keeps the pointer, not the samples: good for checking identity, not for reading after
        // the block is gone.
        g_fake.rx_samples.push_back(samples);
        g_fake.rx_counts.push_back(count);
    }
    void ResetReceiver() override { g_fake.events.push_back(Tag("rxreset")); }
    void StartTransmit() override { g_fake.events.push_back(Tag("txstart")); }
    int TransmitStep() override {
        g_fake.tx_steps++;
        const int c = link_.tx->Next();
        // An empty queue alone does not end the over; without a stop request the step still puts
        // out a block as idle filler. The ending step returns before any output, so it adds no
        // samples.
        if (c < 0 && link_.tx->StopRequested()) return -1;
        if (c >= 0) link_.tx->Echo(c);
        const TxSink sink = link_.tx->Sink();
        int16_t* out = sink.Scratch();
        for (int i = 0; i < g_fake.samples_per_step; ++i) out[i] = 1000;
        sink.Output(out, g_fake.samples_per_step);
        return 0;
    }

  private:
    std::string Tag(const char* what) const {
        return std::string(what) + " " + std::to_string(static_cast<const Channel*>(link_.settings)->Index);
    }
    ModemLink link_;
};

}  // namespace

std::unique_ptr<Modem> FakeModemNew(const ModemLink& link) {
    ChannelSettings& s = *link.settings;
    g_fake.events.push_back("ctor " + std::to_string(static_cast<const Channel*>(link.settings)->Index));
    // Recorded before the correction below, so a test sees the submode the engine passed in.
    g_fake.submode_seen = s.Submode;
    if (g_fake.fail_next) {
        g_fake.fail_next = false;
        return nullptr;
    }
    if (!SubmodeBelongsTo(s.Mode, s.Submode)) s.Submode = DefaultSubmode(s.Mode);
    return std::make_unique<FakeModem>(link);
}

ModemSet UseFakeModems() {
    ModemSet set;
    for (int m = 0; m < kModeCount; ++m) set.make[m] = FakeModemNew;
    // Also puts fail_next back to false, so a test must set it after building its station.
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
