// Whole transmissions through the real transmit driver and audio engine: the
// output prefetch, the end once the last buffer has played, TX kill, serial PTT
// around it, and a tune written to a WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sndfile.h>
#include <vector>

#include "audio/fake_ports.h"
#include "audio/snd_fixture.h"
#include "platform/backends/file_sound.h"
#include "trx/trx_ctrl.h"

namespace mt::test {
namespace {

// Runs the transmit path from the station's start, stop and kill calls through the channel, modem
// and engine down to a device. With the scripted device, each finished buffer makes the engine ask
// for more audio, which keeps a fixed number of buffers queued until a stop is requested; the rest
// then plays out, the serial port is closed and the input reopens. A fake port logs the keying.
// The last test uses a file device instead and measures the recorded carrier.
constexpr auto In = SoundDirection::Input;
constexpr auto Out = SoundDirection::Output;
using Op = ScriptedSoundDevice::Op;

// A modem that sends 1000-sample steps of a steady value: an idle filler until
// the stop request, then it ends.
int g_steps = 0;
struct FillerModem final : Modem {
    explicit FillerModem(const ModemLink& link) : link(link) {}
    void ReceiveBlock(const int16_t*, int) override {}
    void ResetReceiver() override {}
    void StartTransmit() override { g_steps = 0; }
    int TransmitStep() override {
        // The stop is tested before any samples are made, so a request seen here adds no further
        // step. -1 ends the transmission and 0 asks to be called again.
        if (link.tx->StopRequested()) return -1;
        const TxSink sink = link.tx->Sink();
        int16_t* out = sink.Scratch();
        for (int i = 0; i < 1000; ++i) out[i] = 20000;
        sink.Output(out, 1000);
        // Counted after the samples are handed over, so g_steps * 1000 is the number of tone
        // samples a test can expect to be played.
        ++g_steps;
        return 0;
    }
    ModemLink link;
};

struct TxFixture : SndFixture {
    FakePorts ports;
    TrxCtrl trx;
    explicit TxFixture(int tx_delay_ms = 0) {
        TrxCtrlInit(&trx, &ports, &host, nullptr);
        trx.Type = TrxPttCom;
        trx.TxDelay = tx_delay_ms;
        st.Trx = &trx;
        ch.modem = std::make_unique<FillerModem>(ch.Link());
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_EQ(SndOpenInput(&snd), 1);
        Pump();
        dev.ClearCalls();
    }
    ~TxFixture() {
        // trx is a member of this class and is gone before the base fixture is destroyed, so the
        // station must let go of it first.
        st.Trx = nullptr;
        TrxCtrlRelease(&trx);
    }
    // Plays one buffer and lets the engine react.
    void PlayOne() {
        dev.CompleteNext(Out);
        Pump();
    }
};

TEST(Transmission, OutputStaysPrefetchBuffersAhead) {
    for (int prefetch : {2, 5, 10}) {
        TxFixture f;
        // Has to be set before the start, because StationStartTx fills the output itself: the full
        // number is outstanding before any pump. A buffer takes two 1000-sample steps, so a
        // prefetch of 5 holds ten steps.
        f.snd.PrefetchBufs = prefetch;
        StationStartTx(&f.st, false);
        // The input was stopped and closed, the transmitter keyed, the output opened.
        std::vector<Op> first;
        for (const auto& c : f.dev.Calls())
            if (c.op != Op::Queue) first.push_back(c.op);
        EXPECT_EQ(first, (std::vector<Op>{Op::Stop, Op::Reset, Op::Close, Op::Open}));
        EXPECT_FALSE(f.snd.InputDevice);
        EXPECT_EQ(f.ports.log.at(0), "open 1");
        EXPECT_EQ(f.dev.Outstanding(Out).size(), static_cast<size_t>(prefetch));
        for (int k = 0; k < 12; ++k) {
            f.PlayOne();
            EXPECT_EQ(f.dev.Outstanding(Out).size(), static_cast<size_t>(prefetch)) << "after " << k + 1;
        }
        EXPECT_TRUE(ChannelIsTransmitting(&f.ch));
    }
}

TEST(Transmission, EndsWhenTheLastBufferHasPlayedAfterStop) {
    TxFixture f(/*tx_delay_ms=*/100);
    SndArmRepeatTimer(&f.snd, 2500, 3);
    StationStartTx(&f.st, false);
    for (int k = 0; k < 3; ++k) f.PlayOne();
    StationTxStop(&f.st);
    EXPECT_TRUE(ChannelIsTransmitting(&f.ch));
    // Limits the loop to 50 buffers, so a transmission that never ends fails the test instead of
    // hanging it.
    int guard = 0;
    while (f.snd.OutputDevice && guard++ < 50) {
        EXPECT_TRUE(f.host.timer_starts.empty());
        EXPECT_FALSE(f.snd.InputDevice) << "half duplex: no input while the output plays";
        f.PlayOne();
    }
    ASSERT_FALSE(f.snd.OutputDevice);
    EXPECT_EQ(f.ch.State, TxState::Receiving);
    EXPECT_EQ(f.ch.StopRequested, 0);
    EXPECT_TRUE(f.snd.InputDevice);
    EXPECT_EQ(f.ports.log.back(), "close");
    EXPECT_FALSE(f.trx.PortHandle);
    EXPECT_EQ(f.host.timer_starts, std::vector<int>{2500});
    // Everything produced was played: the delay's 800 zeros, then every modem step.
    const auto& played = f.dev.Played();
    ASSERT_GE(played.size(), 800u);
    // 100 ms at 8000 samples/s is 800 samples of silence before the modem's first step.
    for (int i = 0; i < 800; ++i) ASSERT_EQ(played[i], 0) << i;
    size_t tone = 0;
    // The modem's 20000 comes out as 10000 at the default TX volume of 32768. Counting only that
    // value leaves out any zeros that fill up the last buffer.
    for (size_t i = 800; i < played.size(); ++i) tone += played[i] == 10000;
    EXPECT_EQ(tone, static_cast<size_t>(g_steps) * 1000);
}

TEST(Transmission, KillDropsQueuedAudioAndReceivesAtOnce) {
    TxFixture f;
    StationStartTx(&f.st, false);
    f.PlayOne();
    ASSERT_GT(f.dev.Outstanding(Out).size(), 0u);
    StationTxKill(&f.st);
    // No buffer is played and no pump runs after the kill, so the output is closed and the input
    // reopened within the call itself. A stop, by contrast, lets the queued audio play out.
    EXPECT_FALSE(f.snd.OutputDevice);
    EXPECT_TRUE(f.dev.Outstanding(Out).empty());
    EXPECT_EQ(f.ch.State, TxState::Receiving);
    EXPECT_TRUE(f.snd.InputDevice);
    EXPECT_FALSE(f.trx.PortHandle);
    EXPECT_EQ(f.dev.Outstanding(In).size(), 8u);
}

TEST(Transmission, UnopenablePortIsReportedOnceAndTheAudioStillGoesOut) {
    TxFixture f;
    f.ports.open_ok = false;
    StationStartTx(&f.st, false);
    f.PlayOne();
    StationTxStop(&f.st);
    for (int guard = 0; f.snd.OutputDevice && guard < 50; ++guard) f.PlayOne();
    EXPECT_EQ(f.ch.State, TxState::Receiving);
    // One box for the whole transmission: neither the later buffers nor the return to receive
    // reports the port again.
    ASSERT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(f.host.boxes[0], (RecordingHost::Box{"Marrowtone Error", "Cannot open serial line"}));
    EXPECT_GT(f.dev.Played().size(), 2000u);
}

TEST(Transmission, WriteFailureStopsTheDriverAndReturnsToReceive) {
    TxFixture f;
    f.dev.FailQueue(Out, 9, 1);  // the first buffer goes out, then the device refuses
    StationStartTx(&f.st, false);
    // Read once the start call has returned. Two steps fill the first buffer, which is accepted,
    // and two more fill the second, which is refused, hence the limit of 4.
    const int steps_before = g_steps;
    ASSERT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(f.host.boxes[0].text, "Sound output - waveOutWrite\r\nError code: 9");
    EXPECT_LE(steps_before, 4) << "the driver stops once a write fails";
    // The one accepted buffer still has to play; its completion is what ends the transmission.
    f.PlayOne();
    EXPECT_EQ(f.ch.State, TxState::Receiving);
    EXPECT_FALSE(f.snd.OutputDevice);
    EXPECT_TRUE(f.snd.InputDevice);
    EXPECT_FALSE(f.trx.PortHandle);
    EXPECT_EQ(f.host.boxes.size(), 1u);
}

TEST(Transmission, TuneForASecondThenStopWritesAWav) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/mt_tune_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/tune.wav";
    FileSoundDevice dev;
    dev.SetOutputFile(path);
    // 40 buffers of silence for the input to read when it opens after the transmission.
    dev.SetInputSamples(std::vector<int16_t>(2000 * 40));
    RecordingHost host;
    Station st;
    Channel ch;
    SndModem snd;
    TrxCtrl trx;
    st.Channels[0] = &ch;
    st.Active = 0;
    st.Snd = &snd;
    st.Trx = &trx;
    ch.Owner = &st;
    ch.Snd = &snd;
    SndInit(&snd, &host, &st, 10, nullptr, &dev, nullptr);
    TrxCtrlInit(&trx, nullptr, &host, nullptr);
    StationStartTx(&st, /*tune=*/true);
    // Stops at one second of audio, or earlier if a pump finds nothing to handle, so a stalled
    // engine cannot loop forever.
    while (dev.SamplesWritten() < 8000 && SndPumpEvents(&snd) > 0) {}
    StationTxStop(&st);
    for (int guard = 0; ChannelIsTransmitting(&ch) && guard < 1000; ++guard) SndPumpEvents(&snd);
    EXPECT_EQ(ch.State, TxState::Receiving);
    EXPECT_TRUE(snd.InputDevice);
    ASSERT_TRUE(dev.FinishOutput()) << dev.LastError();
    // ch is declared after st and destroyed before it, so the station drops its pointer first.
    st.Channels[0] = nullptr;
    SndRelease(&snd);

    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> s(static_cast<size_t>(info.frames));
    sf_read_short(f, s.data(), info.frames);
    sf_close(f);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.channels, 1);
    // A second of carrier, plus at most the prefetched buffers and one step after the stop.
    EXPECT_GE(s.size(), 8000u);
    // At most 8000 + 6000 = 14000 samples: the two buffers of the default prefetch and one more.
    EXPECT_LE(s.size(), 8000u + 3 * 2000u);
    int hi = 0, lo = 0;
    for (int16_t v : s) hi = std::max<int>(hi, v), lo = std::min<int>(lo, v);
    // The default volume halves the signal: 32767 becomes about 16383 and -32768 becomes -16384.
    EXPECT_NEAR(hi, 16383, 2) << "full-scale carrier at the default TX volume";
    EXPECT_NEAR(lo, -16384, 2);
    // 1500 Hz (the default TxFreq): 3000 zero crossings per second.
    int crossings = 0;
    // Counts sign changes between neighbours, with zero taken as positive. A sine changes sign
    // twice per cycle, so the first second gives 2 * 1500, with a little room for its ends.
    for (size_t i = 1; i < 8000; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings, 3000, 4);
}

}  // namespace
}  // namespace mt::test
