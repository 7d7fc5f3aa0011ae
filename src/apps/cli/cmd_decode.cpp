/*
 * Decodes a recording on one to ten receive channels and prints the text. RunDecode checks the
 * options, sets up each channel on one HeadlessStation, goes back to channel 0, turns on RSID
 * reception if asked, and only then opens the sound file. The station pulls its samples from the
 * reader through a callback. A single channel is printed live by LivePrinter; several are listed
 * one after another at the end through ChannelText. RSID reports, notes and warnings go to stderr,
 * so stdout holds just received text and channel headings.
 */
#include <unistd.h>

#include <cstdio>
#include <string>

#include "aids/utf.h"
#include "apps/cli/commands.h"
#include "apps/cli/mode_names.h"
#include "apps/cli/station_setup.h"
#include "headless/headless_station.h"
#include "platform/backends/audio_files.h"
#include "platform/backends/text_codec.h"

namespace mt::cli {

namespace {

// Prints channel 0's received characters as they arrive: CR, LF and CR LF as one
// newline. Into a pipe or file BS goes as a backspace and other control
// characters are left out; on a terminal every control character is shown by
// its name, so received text can never drive the terminal.
class LivePrinter {
  public:
    LivePrinter(HeadlessStation* hs, bool terminal) : hs_(hs), terminal_(terminal) {}
    void Update() {
        // next_ carries over between calls, so each call handles just the entries logged since the
        // last one; this relies on the log growing only at its end.
        const std::vector<LogEntry>& traffic = hs_->Traffic(0);
        for (; next_ < traffic.size(); ++next_) {
            const LogEntry& e = traffic[next_];
            if (e.direction != 0) continue;
            // The old flag is saved before it is overwritten, because the LF test needs it. CR LF
            // LF gives two newlines: CR prints one, the first LF is swallowed, and the second
            // finds the flag cleared. As the flag is a member, a CR LF split over two calls still
            // counts as one.
            bool was_cr = after_cr_;
            after_cr_ = e.text == u"\r";
            if (e.text == u"\r" || (e.text == u"\n" && !was_cr))
                std::fputc('\n', stdout);
            else if (e.text == u"\n")
                continue;
            else if (terminal_)
                std::fputs(TerminalText(e.text).c_str(), stdout);
            else if (e.text == u"<BS>")
                std::fputc('\b', stdout);
            else if (e.text.size() == 1)
                std::fputs(Utf8FromUtf16(e.text).c_str(), stdout);
        }
        std::fflush(stdout);
    }

  private:
    HeadlessStation* hs_;
    bool terminal_;
    size_t next_ = 0;
    bool after_cr_ = false;
};

// What a channel received, for the listing after a multi-channel decode.
std::string ChannelText(HeadlessStation* hs, int n, bool terminal) {
    std::u16string text = hs->ReceivedText(n);
    if (!terminal) return Utf8FromUtf16(text);
    std::string out;
    for (char16_t c : text) out += TerminalText(std::u16string(1, c));
    return out;
}

// Reports every identification made by RSID reception on stderr.
class DecodeHost : public StderrHost {
  public:
    void ModeIdentified(int mode, int submode, int frequency) override {
        std::fflush(stdout);  // the line lands between the text received before and after it
        // The frequency is in sixteenths of a hertz; adding 8 before the division rounds to the
        // nearest hertz: 24007 gives 1500, 24008 gives 1501.
        std::fprintf(stderr, "RSID: %s at %d Hz\n", ModeChoiceName(mode, submode).c_str(), (frequency + 8) / 16);
    }
};

}  // namespace

int RunDecode(const DecodeOptions& o) {
    std::string error;
    std::vector<ChannelChoice> channels;
    if (o.channels.size() > 10)
        return Fail(kExitUsage, "at most ten channels (" + std::to_string(o.channels.size()) + " given)");
    for (const std::string& s : o.channels) {
        std::optional<ChannelChoice> arg = ParseChannelArg(s, &error);
        if (!arg) return Fail(kExitUsage, error);
        channels.push_back(*arg);
    }
    if (channels.empty()) channels.push_back(ChannelChoice{{ModePsk, SubBpsk31}, 1500});
    if (!o.rsid && (!o.rsid_range.empty() || o.rsid_continuous))
        return Fail(kExitUsage, std::string(o.rsid_continuous ? "--rsid-continuous" : "--rsid-range") +
                                    " has no effect without --rsid");
    // With --rsid the warning is held back, since an identification may move a channel to CW
    // later, and the CW settings would then matter.
    bool any_cw = false;
    for (const ChannelChoice& c : channels) any_cw |= c.mode.mode == ModeCw;
    if (!any_cw && !o.rsid && (o.cw.max_rx_wpm || o.cw.filter_hz || o.cw.filter_length))
        std::fprintf(stderr, "marrowtone-cli: warning: the --cw-* options have no effect without a CW channel\n");

    // Declared before the station, which is given a pointer to it, so that it is destroyed after
    // the station.
    DecodeHost host;
    HeadlessOptions ho;
    ho.device_rate = o.rate;
    ho.rx_ppm = o.rx_ppm;
    ho.host = &host;
    HeadlessStation hs(ho);
    for (size_t i = 0; i < channels.size(); ++i) {
        // The station starts with one active channel, so only the later ones are created.
        // SetUpActiveChannel takes no channel number: the loop depends on the new channel being
        // the active one.
        Channel* ch = i == 0 ? hs.Active() : hs.NewChannel();
        if (!ch) return Fail(kExitRuntime, "cannot open channel " + std::to_string(i));
        ChannelSettings c;
        c.mode = channels[i].mode;
        c.freq_hz = channels[i].freq_hz;
        c.afc = o.afc;
        c.squelch_on = o.has_squelch;
        if (o.has_squelch) c.squelch_level = o.squelch;
        c.reverse = o.reverse;
        // Without --sync the default speed stays; otherwise fast is 0, slow is 2 and any other
        // word is 1.
        if (!o.sync.empty()) c.sync_speed = o.sync == "fast" ? 0 : o.sync == "slow" ? 2 : 1;
        c.cw = o.cw;
        c.receiver = o.receiver == "enhanced" ? ReceiverKind::Enhanced : ReceiverKind::Standard;
        if (!SetUpActiveChannel(hs, c, &error))
            return Fail(kExitRuntime, "channel " + std::to_string(i) + ": " + error);
        if (!HasModem(ch))
            return Fail(kExitRuntime, "mode " + ModeDisplayName(channels[i].mode.mode) + " cannot receive");
        if (!FitsPassband(ch, &error)) return Fail(kExitUsage, "channel " + std::to_string(i) + ": " + error);
        if (c.receiver == ReceiverKind::Enhanced && !ChannelHasEnhancedReceiver(ch))
            std::fprintf(stderr,
                         "marrowtone-cli: note: channel %zu: %s has no enhanced receiver; the standard one copies\n", i,
                         ModeDisplayName(channels[i].mode.mode).c_str());
        if (ch->Mode == ModeFeldhell)
            std::fprintf(stderr,
                         "marrowtone-cli: note: channel %zu: FELDHELL is received as a picture, not text; "
                         "nothing is printed for it\n",
                         i);
    }
    // The loop leaves the last channel active, so channel 0 is made active again before RSID
    // reception is switched on.
    if (!ActivateChannel(hs, 0, &error)) return Fail(kExitRuntime, error);
    const int rsid_range = o.rsid_range == "250" ? 0 : o.rsid_range == "500" ? 1 : 2;
    if (o.rsid && !SetRsidReception(hs, o.rsid_continuous, rsid_range, &error)) return Fail(kExitRuntime, error);

    // The file is opened once every choice has been checked.
    SoundFileReader reader;
    if (!reader.Open(o.file, o.rate, &error)) return Fail(kExitRuntime, error);
    if (!reader.Warning().empty()) std::fprintf(stderr, "marrowtone-cli: warning: %s\n", reader.Warning().c_str());
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    auto source = [&](int16_t* dst, size_t n) { return reader.Read(dst, n); };
    if (channels.size() == 1) {
        LivePrinter printer(&hs, terminal);
        hs.ReceiveStream(source, [&] { printer.Update(); });
        // Prints what was logged after the last callback.
        printer.Update();
        std::fputc('\n', stdout);
    } else {
        hs.ReceiveStream(source);
        for (size_t i = 0; i < channels.size(); ++i) {
            Channel* ch = hs.ChannelAt(int(i));
            // An RSID identification may have moved the channel: show where it ended.
            std::printf("--- channel %zu: %s @ %d Hz ---\n", i, ChannelModeName(ch).c_str(), (ch->RxFreq + 8) / 16);
            std::printf("%s\n", ChannelText(&hs, int(i), terminal).c_str());
        }
    }
    std::fflush(stdout);  // the text received, then why it stopped
    // Text received before a read failure is still printed; the exit code then tells that the copy
    // is incomplete.
    if (!reader.StopReason().empty())
        return Fail(kExitRuntime, reader.Name() + ": decoding stopped " + reader.StopReason());
    return kExitOk;
}

}  // namespace mt::cli
