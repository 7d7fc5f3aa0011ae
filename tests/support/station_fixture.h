// A whole station in memory: channel table with channel 0, in-memory windows, a
// host that records what it is asked, and an in-memory sound device behind the
// real audio engine. Tests drive it as the CLI does: text through Send and the
// transmit driver into samples, samples through the input buffers and the
// receive dispatch into text.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/station.h"

namespace mt::test {

struct StationFixtureImpl;

class StationFixture {
public:
    StationFixture();
    ~StationFixture();

    Station* station();
    SndModem* snd();
    TrxCtrl* trx();
    Channel* Active();
    Channel* ChannelAt(int n);
    // Opens a new channel (lowest free slot) and returns it; it becomes active.
    Channel* NewChannel();
    // Sets mode and submode of a channel and rebuilds its modem (ChannelSetMode).
    void SetMode(Channel* ch, int mode, int submode = 0);

    // Puts text followed by the end mark into the active channel's transmit pane,
    // gives Send and runs the engine until the transmission has fully played.
    // Returns every sample the sound card played (8000 samples/s).
    std::vector<int16_t> Transmit(const std::u16string& text, int max_seconds = 1200);
    // Feeds samples through the sound input (2000-sample buffers) and the receive
    // dispatch; returns the receive pane text of channel n.
    std::u16string Receive(const std::vector<int16_t>& samples, int n = 0);
    // Receive pane text with CR LF folded to LF.
    std::u16string RxText(int n = 0);

private:
    std::unique_ptr<StationFixtureImpl> impl_;
};

}  // namespace mt::test
