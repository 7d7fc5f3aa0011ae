#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "apps/cli/commands.h"
#include "apps/cli/mode_names.h"
#include "apps/cli/station_setup.h"
#include "common/modes.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"
#include "platform/backends/audio_files.h"
#include "platform/backends/text_codec.h"
#include "rsid/rsid.h"
#include "trx/trx_ctrl.h"

namespace mt::cli {

namespace {

// A text to send is read up to this size; beyond it the file is refused (a whole
// day of BPSK31 is far less).
constexpr size_t kMaxTextBytes = 1 << 20;

// The transmission normally ends by itself after the text; the guard against a
// transmitter that never does allows two seconds per character (the slowest
// modes need about one) and two minutes for preamble and tail.
double TransmitGuardSeconds(size_t characters) { return 120.0 + 2.0 * double(characters); }

bool ReadTextFile(const std::string& path, std::string* bytes, std::string* error) {
    const std::string name = path == "-" ? "standard input" : Quoted(path);
    int fd = STDIN_FILENO;
    if (path != "-") {
        // Without blocking, so that a FIFO nobody writes cannot stall the command;
        // only a regular file (or "-", standard input) is read.
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            *error = name + ": cannot open text file: " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const bool folder = S_ISDIR(st.st_mode);
            close(fd);
            *error = name + (folder ? ": is a folder, not a text file"
                                    : ": is not a regular file (use - to read standard input)");
            return false;
        }
    }
    bytes->clear();
    char buf[65536];
    bool ok = true;
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = name + ": read error: " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        bytes->append(buf, size_t(n));
        if (bytes->size() > kMaxTextBytes) {
            *error = name + ": text is larger than " + std::to_string(kMaxTextBytes) + " bytes; refused";
            ok = false;
            break;
        }
    }
    if (fd != STDIN_FILENO) close(fd);
    return ok;
}

// The transceiver the transmission is written for: VOX writes the modulated audio,
// an ATS3 type the control stream that replaces it.
std::optional<int> TrxTypeOf(const std::string& name) {
    if (name == "vox") return TrxVox;
    if (name == "ats3-bell202") return TrxAts3Bell202;
    if (name == "ats3-manchester") return TrxAts3Manchester;
    return std::nullopt;
}

}  // namespace

int RunEncode(const EncodeOptions& o) {
    std::string error;
    std::optional<ModeChoice> mode = ResolveMode(o.mode, o.submode, &error);
    if (!mode) return Fail(kExitUsage, error);
    if (o.cw.wpm && mode->mode != ModeCw)
        return Fail(kExitUsage, "--wpm applies to CW only, not " + ModeDisplayName(mode->mode));

    std::string bytes = o.text;
    if (o.has_text_file && !ReadTextFile(o.text_file, &bytes, &error)) return Fail(kExitRuntime, error);
    if (bytes.size() > kMaxTextBytes)
        return Fail(kExitUsage, "--text is larger than " + std::to_string(kMaxTextBytes) + " bytes; refused");
    int replaced = 0;
    std::u16string text = DecodeText(bytes, &replaced);
    if (replaced)
        std::fprintf(stderr,
                     "marrowtone-cli: warning: %d character%s of the text could not be read and %s sent as U+FFFD\n",
                     replaced, replaced == 1 ? "" : "s", replaced == 1 ? "is" : "are");

    TrxChoices trx;
    if (std::optional<int> type = TrxTypeOf(o.trx))
        trx.type = *type;
    else
        return Fail(kExitUsage, "--trx " + Quoted(o.trx) + ": use vox, ats3-bell202 or ats3-manchester");
    const std::pair<bool, const char*> ats3_options[] = {{o.has_ats3_offset, "--ats3-offset"},
                                                         {o.has_ats3_preamble, "--ats3-preamble"},
                                                         {o.has_ats3_postamble, "--ats3-postamble"}};
    for (auto [given, name] : ats3_options)
        if (given && trx.type == TrxVox)
            return Fail(kExitUsage, std::string(name) + " has no effect without --trx ats3-bell202 or ats3-manchester");
    if (o.has_ats3_offset) trx.ats3_offset = o.ats3_offset;
    if (o.has_ats3_preamble) trx.ats3_preamble = o.ats3_preamble_ms;
    if (o.has_ats3_postamble) trx.ats3_postamble = o.ats3_postamble_ms;

    // The station that sends the text; made again for a second pass.
    auto make_station = [&](std::unique_ptr<HeadlessStation>* out, int* code) -> bool {
        HeadlessOptions ho;
        ho.device_rate = o.rate;
        ho.tx_ppm = o.tx_ppm;
        ho.tx_delay_ms = o.tx_delay_ms;
        ho.tx_tail_ms = o.tx_tail_ms;
        auto station = std::make_unique<HeadlessStation>(ho);
        HeadlessStation& hs = *station;
        *code = kExitUsage;
        // A value the transceiver setup refuses is the command line's error.
        if (!SetUpTransceiver(hs, trx, &error)) return false;
        *code = kExitRuntime;
        if (o.volume && !SetTxVolume(hs, o.volume, &error)) return false;
        ChannelSettings choices;
        choices.mode = *mode;
        choices.freq_hz = o.freq_hz;
        choices.reverse = o.reverse;
        choices.rsid_tx = o.rsid;
        choices.cw = o.cw;
        if (!SetUpActiveChannel(hs, choices, &error)) return false;
        Channel* ch = hs.Active();
        if (!HasModem(ch)) {
            error = "mode " + ModeDisplayName(mode->mode) + " cannot transmit";
            return false;
        }
        *code = kExitUsage;
        if (!FitsPassband(ch, &error)) return false;
        *out = std::move(station);
        return true;
    };
    std::unique_ptr<HeadlessStation> station;
    int code = kExitOk;
    if (!make_station(&station, &code)) return Fail(code, error);
    Channel* ch = station->Active();
    if (o.rsid && rsid_code_number_for(ch->Mode, ch->Submode) < 0)
        std::fprintf(stderr, "marrowtone-cli: warning: %s has no RSID code; no RSID burst is sent\n",
                     ChannelModeName(ch).c_str());
    // FELDHELL has no ATS3 frames: the station sends its audio inside the ATS3 framing.
    if (trx.type != TrxVox && ch->Mode == ModeFeldhell)
        std::fprintf(stderr, "marrowtone-cli: warning: FELDHELL has no ATS3 control frames; its audio is written "
                             "between the ATS3 preamble and postamble\n");

    const double guard = TransmitGuardSeconds(text.size());
    auto unfinished = [&] {
        char what[160];
        std::snprintf(what, sizeof what,
                      "the transmission of %zu characters did not end within %.0f s of audio; stopped", text.size(),
                      guard);
        return Fail(kExitRuntime, what);
    };
    if (o.has_snr) {
        // The noise is scaled to the keyed part of the whole signal: made in memory.
        std::vector<int16_t> samples;
        if (!station->Transmit(text, &samples, guard)) return unfinished();
        size_t b, e;
        KeyedRange(samples, &b, &e);
        AddNoiseWithHeadroom(samples, b, e, o.snr_db, o.seed, o.rate);
        if (!WriteWavFile(o.out, samples, o.rate, &error)) return Fail(kExitRuntime, error);
        return kExitOk;
    }
    // The audio goes to the file as it is made. An output that cannot go back to
    // fix the header (standard output, a FIFO) is told the length first: the
    // transmission is made once to count it (the transmitter gives the same samples
    // every time) and once more to write it.
    int64_t total = -1;
    if (WavStream::NeedsLength(o.out)) {
        total = 0;
        if (!station->Transmit(
                text,
                [&total](const int16_t*, size_t n) {
                    total += int64_t(n);
                    return true;
                },
                guard))
            return unfinished();
        if (!make_station(&station, &code)) return Fail(code, error);
    }
    WavStream wav;
    if (!wav.Open(o.out, o.rate, total, &error)) return Fail(kExitRuntime, error);
    bool wrote = true;
    const bool ended = station->Transmit(
        text, [&](const int16_t* samples, size_t n) { return wrote = wav.Append(samples, n, &error); }, guard);
    if (!wrote) return Fail(kExitRuntime, error);
    if (!ended) return unfinished();
    if (!wav.Finish(&error)) return Fail(kExitRuntime, error);
    return kExitOk;
}

}  // namespace mt::cli
