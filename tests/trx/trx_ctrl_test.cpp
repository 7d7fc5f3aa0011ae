// Keying: settings, the dialog's backup copy, serial PTT and the TX delay and tail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/fake_ports.h"
#include "audio/recording_host.h"
#include "audio/snd_fixture.h"
#include "platform/backends/memory_settings.h"
#include "trx/trx_ctrl.h"

namespace mt::test {
namespace {

// Checks the transceiver settings on their way from the store into TrxCtrl and back, the serial
// PTT sequence on fake ports, and the silence sent before and after a transmission. Construction
// and Init() are separate because settings are read during initialisation: a test first seeds the
// store, then calls Init(), and only then keys or changes fields. The fakes record port calls and
// message boxes in order, so whole sequences can be compared. The silence test needs none of this
// and uses a sound fixture with a bare TrxCtrl.
struct TrxFixture {
    RecordingHost host;
    FakePorts ports;
    MemorySettingsStore store;
    // Declared last and so destroyed first, while the host, ports and store it points to still
    // exist.
    TrxCtrl trx;
    void Init() { TrxCtrlInit(&trx, &ports, &host, &store); }
};

TEST(TrxSettings, EmptyStoreGivesDefaults) {
    TrxFixture f;
    f.Init();
    EXPECT_EQ(f.trx.Type, 0);
    EXPECT_EQ(f.trx.COM, 1);
    EXPECT_EQ(f.trx.TxDelay, 0);
    EXPECT_EQ(f.trx.TxTail, 0);
    EXPECT_EQ(f.trx.Ats3Preamble, 50);
    EXPECT_EQ(f.trx.Ats3Postamble, 50);
    // The offset is in sixteenths of a hertz: 577 Hz * 16 = 9232.
    EXPECT_EQ(f.trx.Ats3FreqOffset, 9232);
    EXPECT_EQ(f.trx.TxTimeoutMinutes, 10);
    EXPECT_EQ(f.trx.RigModel, 0);
    EXPECT_EQ(f.trx.RigPort, "");
    EXPECT_EQ(f.trx.RigSpeed, 0);
    EXPECT_FALSE(f.trx.PortHandle);
    EXPECT_EQ(f.trx.FrameBits, 0);
}

// A value out of range falls back to the default and is not clamped to the nearest limit: COM 12
// loads as 1, a time-out of 1000 as 10 and not 999. TxDelay has no such check at load; its length
// is limited when the silence is sent.
TEST(TrxSettings, LoadValidatesTypeAndPort) {
    struct Case {
        const char* name;
        // Stored values are unsigned, so 0xFFFFFFFF stands for a negative setting, the bit pattern
        // of -1.
        uint32_t stored;
        int TrxCtrl::*field;
        int loaded;
    } cases[] = {
        {"COM", 0, &TrxCtrl::COM, 1},
        {"COM", 12, &TrxCtrl::COM, 1},
        {"COM", 9, &TrxCtrl::COM, 9},
        {"Type", 7, &TrxCtrl::Type, 0},
        {"Type", 1, &TrxCtrl::Type, 1},
        {"Type", 4, &TrxCtrl::Type, 4},
        {"Type", 0xFFFFFFFFu, &TrxCtrl::Type, 0},
        {"Type", 5, &TrxCtrl::Type, 5},  // CAT control
        {"Type", 6, &TrxCtrl::Type, 0},
        {"TxTimeoutMinutes", 0, &TrxCtrl::TxTimeoutMinutes, 0},  // no limit
        {"TxTimeoutMinutes", 999, &TrxCtrl::TxTimeoutMinutes, 999},
        {"TxTimeoutMinutes", 1000, &TrxCtrl::TxTimeoutMinutes, 10},
        {"TxTimeoutMinutes", 0xFFFFFFFFu, &TrxCtrl::TxTimeoutMinutes, 10},
        {"RigModel", 0xFFFFFFFFu, &TrxCtrl::RigModel, 0},
        {"RigSpeed", 0xFFFFFFFFu, &TrxCtrl::RigSpeed, 0},
        {"TxDelay", 700, &TrxCtrl::TxDelay, 700},  // taken as stored
        {"Ats3FreqOffset", 3200, &TrxCtrl::Ats3FreqOffset, 3200},
    };
    for (const Case& c : cases) {
        TrxFixture f;
        // Must come before Init(), which reads the store.
        f.store.SetDword("TrxCtrl", c.name, c.stored);
        f.Init();
        EXPECT_EQ(f.trx.*c.field, c.loaded) << c.name << " stored " << c.stored;
    }
}

TEST(TrxSettings, SaveWritesEveryStoredValueAndLoadReadsThemBack) {
    TrxFixture f;
    f.Init();
    // Each value from here to RigSpeed differs from its default and is one that loading accepts. A
    // setting that was not saved would therefore come back as its default and fail the comparison.
    f.trx.Type = 3;
    f.trx.COM = 4;
    f.trx.TxDelay = 120;
    f.trx.TxTail = 80;
    f.trx.Ats3FreqOffset = 10000;
    f.trx.Ats3Preamble = 30;
    f.trx.Ats3Postamble = 40;
    f.trx.TxTimeoutMinutes = 25;
    f.trx.RigModel = 3073;
    f.trx.RigPort = "/dev/ttyUSB1";
    f.trx.RigSpeed = 19200;
    // Nonzero here, so that the 0 read back below shows it was not stored.
    f.trx.FrameBits = 6;
    TrxCtrlSave(&f.trx);
    const auto& g = f.store.Groups().at("TrxCtrl");
    EXPECT_EQ(g.size(), 11u) << "the seven, the time-out and the rig's three; PortHandle and FrameBits never";
    TrxCtrl back;
    TrxCtrlInit(&back, &f.ports, &f.host, &f.store);
    // These are the ten integer settings; RigPort is a string and cannot share the member pointer
    // type, so it is compared on its own.
    for (auto field : {&TrxCtrl::Type, &TrxCtrl::COM, &TrxCtrl::TxDelay, &TrxCtrl::TxTail, &TrxCtrl::Ats3FreqOffset,
                       &TrxCtrl::Ats3Preamble, &TrxCtrl::Ats3Postamble, &TrxCtrl::TxTimeoutMinutes, &TrxCtrl::RigModel,
                       &TrxCtrl::RigSpeed})
        EXPECT_EQ(back.*field, f.trx.*field);
    EXPECT_EQ(back.RigPort, "/dev/ttyUSB1");
    EXPECT_EQ(back.FrameBits, 0);
}

TEST(TrxSettings, CopyRestoresAllSevenSettings) {
    TrxFixture f;
    f.Init();
    f.trx.Type = 2;
    f.trx.COM = 3;
    f.trx.TxDelay = 250;
    f.trx.TxTimeoutMinutes = 3;
    f.trx.RigPort = "rig:4532";
    TrxCtrl backup;
    // The backup is taken while TxTail and the ATS3 values still hold their defaults, which is why
    // the defaults are expected after the restore.
    TrxCtrlCopy(&backup, &f.trx);
    f.trx.TxTimeoutMinutes = 0;
    f.trx.RigPort = "/dev/ttyS0";
    f.trx.Type = 4;
    f.trx.COM = 9;
    f.trx.TxDelay = 10;
    f.trx.TxTail = 11;
    f.trx.Ats3FreqOffset = 1;
    f.trx.Ats3Preamble = 2;
    f.trx.Ats3Postamble = 3;
    // As if a mode command had gone out while the dialog was open; the width has to be 0 again
    // after the restore.
    f.trx.FrameBits = 3;
    TrxCtrlCopy(&f.trx, &backup);  // Cancel
    EXPECT_EQ(f.trx.Type, 2);
    EXPECT_EQ(f.trx.COM, 3);
    EXPECT_EQ(f.trx.TxDelay, 250);
    EXPECT_EQ(f.trx.TxTail, 0);
    EXPECT_EQ(f.trx.Ats3FreqOffset, 9232);
    EXPECT_EQ(f.trx.Ats3Preamble, 50);
    EXPECT_EQ(f.trx.Ats3Postamble, 50);
    EXPECT_EQ(f.trx.TxTimeoutMinutes, 3);
    EXPECT_EQ(f.trx.RigPort, "rig:4532");
    EXPECT_EQ(f.trx.FrameBits, 0);
    EXPECT_EQ(f.trx.Ports, &f.ports) << "the platform stays";
}

TEST(SerialPtt, KeyingRaisesDtrAndRtsAndReleaseLowersThem) {
    TrxFixture f;
    f.store.SetDword("TrxCtrl", "Type", 2);
    f.store.SetDword("TrxCtrl", "COM", 5);
    f.Init();
    TrxSetPtt(&f.trx, 1);
    // A second open or a repeated line change would show up as extra entries in the exact log
    // below.
    TrxSetPtt(&f.trx, 1);  // already keyed: nothing more
    EXPECT_TRUE(f.trx.PortHandle);
    TrxSetPtt(&f.trx, 0);
    EXPECT_FALSE(f.trx.PortHandle);
    // Keying opens and sets up the port before raising DTR and then RTS; release lowers both lines
    // before closing. The 5 is the stored COM number.
    EXPECT_EQ(f.ports.log,
              (std::vector<std::string>{"open 5", "config", "clear", "dtr+", "rts+", "dtr-", "rts-", "close"}));
    EXPECT_TRUE(f.host.boxes.empty());
}

TEST(SerialPtt, OnlyTypeTwoTouchesThePort) {
    for (int type : {0, 1, 3, 4}) {
        TrxFixture f;
        f.store.SetDword("TrxCtrl", "Type", static_cast<uint32_t>(type));
        f.Init();
        TrxSetPtt(&f.trx, 1);
        TrxSetPtt(&f.trx, 0);
        EXPECT_TRUE(f.ports.log.empty()) << "type " << type;
        EXPECT_EQ(f.trx.Type, type) << "stored and reported as it is";
    }
}

// Only a failed open prevents keying, as there is no port to work with. Each later failure is
// reported once, and the sequence still runs on to RTS, so an interface keyed by that line works
// even when DTR fails.
TEST(SerialPtt, FailuresShowTheirMessageAndKeyingGoesOn) {
    struct Case {
        const char* what;
        void (*fail)(FakePorts&);
        RecordingHost::Box box;
        bool keyed;
    } cases[] = {
        {"open", [](FakePorts& p) { p.open_ok = false; }, {"Marrowtone Error", "Cannot open serial line"}, false},
        {"config", [](FakePorts& p) { p.config_ok = false; }, {"Marrowtone Error", "Cannot SetCommState"}, true},
        {"clear", [](FakePorts& p) { p.clear_ok = false; }, {"Error", "Cannot ClearCommError"}, true},
        {"dtr", [](FakePorts& p) { p.dtr_ok = false; }, {"Error", "Cannot EscapeCommFunction(SETDTR)"}, true},
    };
    for (const Case& c : cases) {
        TrxFixture f;
        f.store.SetDword("TrxCtrl", "Type", 2);
        f.Init();
        // Applied after Init(), just before keying, so the failure hits the PTT sequence alone.
        c.fail(f.ports);
        TrxSetPtt(&f.trx, 1);
        // Exactly one box: the steps after the failed one must not add their own messages.
        ASSERT_EQ(f.host.boxes.size(), 1u) << c.what;
        EXPECT_EQ(f.host.boxes[0], c.box) << c.what;
        EXPECT_EQ(static_cast<bool>(f.trx.PortHandle), c.keyed) << c.what;
        if (c.keyed) { EXPECT_EQ(f.ports.log.back(), "rts+") << "RTS still raised"; }
        // Also covers release after a failed open, when there is no port to close.
        TrxSetPtt(&f.trx, 0);  // keying off is silent
        EXPECT_EQ(f.host.boxes.size(), 1u) << c.what;
        EXPECT_FALSE(f.trx.PortHandle);
    }
}

TEST(SerialPtt, ReleaseClosesAKeyedPort) {
    TrxFixture f;
    f.store.SetDword("TrxCtrl", "Type", 2);
    f.Init();
    TrxSetPtt(&f.trx, 1);
    TrxCtrlSave(&f.trx);
    // Release must close a port that is still keyed, or the transmitter would stay on. It also
    // leaves Type at 0, so settings have to be saved before it, as here.
    TrxCtrlRelease(&f.trx);
    EXPECT_EQ(f.ports.log.back(), "close");
    EXPECT_EQ(f.trx.Type, 0);
}

// The length is 8 samples per millisecond, held between 0 and 4000: 129 ms gives 1032 samples, 900
// ms is cut to 4000, and -5 ms sends nothing.
TEST(TxSilence, DelayAndTailAreZerosInChunksOf1024) {
    struct Case {
        int ms;
        int samples;
    } cases[] = {{0, 0}, {500, 4000}, {1, 8}, {128, 1024}, {129, 1032}, {900, 4000}, {-5, 0}};
    for (const Case& c : cases) {
        for (bool tail : {false, true}) {
            SndFixture s;
            s.snd.VolumeTX = 65536;
            ASSERT_EQ(SndOpenOutput(&s.snd, 0), 1);
            // A nonzero pattern shows afterwards which part of the buffer was overwritten.
            for (int i = 0; i < kScratchSamples; ++i) s.snd.Scratch[i] = 0x5555;
            TrxCtrl trx;
            // Silence needs neither ports, host nor store, so all three are null.
            TrxCtrlInit(&trx, nullptr, nullptr, nullptr);
            (tail ? trx.TxTail : trx.TxDelay) = c.ms;
            tail ? TrxSendTxTail(&trx, &s.snd) : TrxSendTxDelay(&trx, &s.snd);
            SndFlushOutput(&s.snd);
            while (s.dev.CompleteNext(SoundDirection::Output)) {}
            ASSERT_EQ(static_cast<int>(s.dev.Played().size()), c.samples) << c.ms << " ms";
            for (int16_t v : s.dev.Played()) ASSERT_EQ(v, 0);
            // Only the first 1024 samples of the scratch buffer are used per chunk.
            const int used = std::min(c.samples, 1024);
            for (int i = 0; i < kScratchSamples; ++i)
                ASSERT_EQ(s.snd.Scratch[i], i < used ? 0 : 0x5555) << c.ms << " ms at " << i;
        }
    }
}

}  // namespace
}  // namespace mt::test
