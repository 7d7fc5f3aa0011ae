#include <cstdio>
#include <string>

#include "apps/cli/audio_files.h"
#include "apps/cli/commands.h"
#include "apps/cli/mode_names.h"
#include "apps/cli/station_setup.h"
#include "apps/cli/text_codec.h"
#include "headless/headless_station.h"

namespace mt::cli {

namespace {

// Prints channel 0's received characters as they arrive: CR, LF and CR LF as one
// newline, BS as a backspace, other control characters left out.
class LivePrinter {
public:
    explicit LivePrinter(HeadlessStation* hs) : hs_(hs) {}
    void Update() {
        const std::vector<LogEntry>& traffic = hs_->Traffic(0);
        for (; next_ < traffic.size(); ++next_) {
            const LogEntry& e = traffic[next_];
            if (e.direction != 0) continue;
            bool was_cr = after_cr_;
            after_cr_ = e.text == u"\r";
            if (e.text == u"\r" || (e.text == u"\n" && !was_cr)) std::fputc('\n', stdout);
            else if (e.text == u"<BS>") std::fputc('\b', stdout);
            else if (e.text.size() == 1 && e.text != u"\n") std::fputs(EncodeUtf8(e.text).c_str(), stdout);
        }
        std::fflush(stdout);
    }

private:
    HeadlessStation* hs_;
    size_t next_ = 0;
    bool after_cr_ = false;
};

// Reports every identification made by RSID reception on stderr.
class DecodeHost : public StderrHost {
public:
    void ModeIdentified(int mode, int submode, int frequency) override {
        std::string sub = SubmodeDisplayName(mode, submode);
        std::fflush(stdout);   // the line lands between the text received before and after it
        std::fprintf(stderr, "RSID: %s%s%s at %d Hz\n", ModeDisplayName(mode).c_str(), sub.empty() ? "" : " ",
                     sub.c_str(), (frequency + 8) / 16);
    }
};

}  // namespace

int RunDecode(const DecodeOptions& o) {
    std::string error;
    std::vector<ChannelChoice> channels;
    if (o.channels.size() > 10) return Fail(kExitUsage, "at most ten channels (" + std::to_string(o.channels.size()) + " given)");
    for (const std::string& s : o.channels) {
        std::optional<ChannelChoice> arg = ParseChannelArg(s, &error);
        if (!arg) return Fail(kExitUsage, error);
        channels.push_back(*arg);
    }
    if (channels.empty()) channels.push_back(ChannelChoice{{ModePsk, SubBpsk31}, 1500});

    std::vector<int16_t> samples;
    if (!ReadSoundFile(o.file, o.rate, &samples, &error)) return Fail(kExitRuntime, error);

    DecodeHost host;
    HeadlessOptions ho;
    ho.device_rate = o.rate;
    ho.rx_ppm = o.rx_ppm;
    ho.host = &host;
    HeadlessStation hs(ho);
    for (size_t i = 0; i < channels.size(); ++i) {
        Channel* ch = i == 0 ? hs.Active() : hs.NewChannel();
        if (!ch) return Fail(kExitRuntime, "cannot open channel " + std::to_string(i));
        ch->RxFreq = ch->TxFreq = channels[i].freq_hz * 16;
        ch->Afc = o.afc ? 1 : 0;
        ch->SquelchOn = o.has_squelch ? 1 : 0;
        if (o.has_squelch) ch->SquelchLevel = o.squelch;
        ch->Reverse = o.reverse ? 1 : 0;
        if (!o.sync.empty()) ch->SyncSpeed = o.sync == "fast" ? 0 : o.sync == "slow" ? 2 : 1;
        ApplyCwOptions(ch, o.cw);
        hs.SetMode(ch, channels[i].mode.mode, channels[i].mode.submode);
        if (!HasModem(ch)) return Fail(kExitRuntime, "mode " + ModeDisplayName(channels[i].mode.mode) + " cannot receive");
    }
    StationActivate(hs.station(), 0);
    if (o.rsid) {
        Channel* ch = hs.ChannelAt(0);
        ch->RsidRx = 1;
        ch->RsidContinuous = o.rsid_continuous ? 1 : 0;
        ch->RsidRange = o.rsid_range == "250" ? 0 : o.rsid_range == "500" ? 1 : 2;
    }

    if (channels.size() == 1) {
        LivePrinter printer(&hs);
        hs.Receive(samples, [&] { printer.Update(); });
        printer.Update();
        std::fputc('\n', stdout);
        return kExitOk;
    }
    hs.Receive(samples);
    for (size_t i = 0; i < channels.size(); ++i) {
        Channel* ch = hs.ChannelAt(int(i));
        std::string sub = SubmodeDisplayName(ch->Mode, ch->Submode);
        std::printf("--- channel %zu: %s%s%s @ %d Hz ---\n", i, ModeDisplayName(ch->Mode).c_str(),
                    sub.empty() ? "" : " ", sub.c_str(), channels[i].freq_hz);
        std::printf("%s\n", EncodeUtf8(hs.ReceivedText(int(i))).c_str());
    }
    return kExitOk;
}

}  // namespace mt::cli
