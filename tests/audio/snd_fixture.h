// The real audio engine on a scripted sound device, with a one-channel station.
#pragma once
#include "audio/recording_host.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "platform/backends/scripted_sound.h"
#include "platform/settings_store.h"

namespace mt::test {

// Wires one channel, a station, a recording host and a scripted device to a real engine, ready to
// use once constructed. Tests script the device, then call Pump to let the engine handle the
// waiting events.
struct SndFixture {
    RecordingHost host;
    ScriptedSoundDevice dev;
    Station st;
    Channel ch;
    SndModem snd;

    explicit SndFixture(SettingsStore* settings = nullptr) {
        st.Channels[0] = &ch;
        st.Active = 0;
        st.Snd = &snd;
        st.host = &host;
        ch.Snd = &snd;
        ch.Owner = &st;
        SndInit(&snd, &host, &st, 10, nullptr, &dev, settings);
    }
    ~SndFixture() {
        st.Channels[0] = nullptr;
        // Runs before the members are destroyed, so host and device still exist during release.
        SndRelease(&snd);
    }
    int Pump() { return SndPumpEvents(&snd); }
};

}  // namespace mt::test
