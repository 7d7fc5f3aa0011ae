// A bare channel with a PSK modem and an in-memory receive pane, for tests that
// drive the modem's slots directly (no sound devices, no transmit driver).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/channel.h"
#include "engine/station.h"
#include "modems/psk/psk.h"
#include "modems/psk/psk_modem.h"
#include "platform/backends/memory_sound.h"
#include "platform/memory/memory_text_pane.h"
#include "support/station_fixture.h"

namespace mt::test {

class PskTestChannel {
public:
    explicit PskTestChannel(int submode) {
        modems_.ctor[ModePsk] = PskNew;
        ch_ = ChannelNew(nullptr, &modems_);
        ch_->RxWindow = &rx_;
        ch_->Submode = submode;
        ChannelSetMode(ch_);
    }
    ~PskTestChannel() {
        ch_->RxWindow = nullptr;
        ChannelFree(ch_);
    }
    Channel* ch() { return ch_; }
    PskModem* modem() { return static_cast<PskModem*>(ch_->Modem); }
    std::u16string Text() const { return rx_.Text(); }

private:
    ModemSet modems_;
    MemoryTextPane rx_;
    Channel* ch_ = nullptr;
};

}  // namespace mt::test
