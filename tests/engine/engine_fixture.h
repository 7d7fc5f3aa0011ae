// A station on the real channel engine and audio engine, with in-memory windows,
// a recording host, an in-memory sound device, and a small fake modem whose slots
// record what the engine does with them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "engine/station.h"
#include "platform/backends/memory_sound.h"
#include "platform/memory/memory_windows.h"
#include "platform/memory/recording_host.h"
#include "trx/trx_ctrl.h"

namespace mt::test {

// What every fake modem did, in order ("ctor 0", "destroy 0", "rxreset 0",
// "txstart 0", "rx 0 2000" ...; the number is the channel index).
struct FakeModemLog {
    std::vector<std::string> events;
    std::vector<const int16_t*> rx_samples;  // sample pointer of every RxBlock
    std::vector<int> rx_counts;
    int submode_seen = -1;   // Submode when the constructor last ran
    bool fail_next = false;  // the next constructor fails (all slots empty)
    int tx_steps = 0;
    int samples_per_step = 200;  // samples of value 1000 per TxStep
    int Count(const std::string& prefix) const;
};
extern FakeModemLog g_fake;

// The fake modem: replaces a foreign submode by the mode's default, sets Bandwidth
// to 777, sends the transmit pane's characters one per step (echoed) and ends one
// step after the stop request once nothing is queued.
std::unique_ptr<Modem> FakeModemNew(const ModemLink& link);
// The fake for every mode (modes without a modem still get none); clears g_fake.
ModemSet UseFakeModems();

struct EngineStation {
    RecordingHost host;
    MemorySoundDevice dev;
    SndModem snd;
    TrxCtrl trx;
    Station st;
    MemoryWindows windows{&st};
    ModemSet modems;  // the fake for every mode; a test may put a real modem in

    EngineStation();
    ~EngineStation();
    Channel* Active() { return st.ActiveChannel(); }
    // Handles device events until the active channel is back to receiving (or the
    // limit of rounds is reached); returns whether it is.
    bool RunUntilReceiving(int rounds = 2000);
};

// Delivers received text to a channel.
void Deliver(Channel* ch, const std::u16string& text);
std::u16string PaneText(const TextPane* pane);

}  // namespace mt::test
