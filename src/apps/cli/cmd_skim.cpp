/*
 * Turns a recording into a list of stations calling CQ. RunSkim checks the options and the file's
 * format, starts a telnet server if asked, then feeds the audio block by block to a BandSkimmer;
 * the spots each block yields go to stdout and, as cluster lines, to the server. Errors found in
 * these checks end with the usage code before the server is started, later failures with the
 * runtime code. The file's own rate decides between passband and wideband skimming, so CheckFormat
 * must run before the reader and the skimmer are set up.
 */
#include "apps/cli/cmd_skim.h"

#include <sndfile.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>
#include <vector>

#include "apps/cli/commands.h"
#include "platform/backends/audio_files.h"
#include "skimmer/band_skimmer.h"
#include "skimmer/spot_server.h"

namespace mt::cli {

namespace {

constexpr int kMinSkimRate = 8000, kMaxSkimRate = 192000;
constexpr int kMaxSkimChannels = 2;  // mono, or the same audio on two channels (not I/Q)
constexpr size_t kReadBlock = 4800;

// The modes named in a comma-separated list (BPSK31, BPSK63, PSK for both, RTTY, CW).
bool ParseModes(const std::string& list, unsigned* kinds, std::string* error) {
    *kinds = 0;
    size_t at = 0;
    // The <= lets an empty last piece count: "CW," and an empty list both give an empty name and
    // are refused. For "psk,cw" the pieces end at 3 and 6, so at goes 0, 4, 7 and the loop stops.
    // Blanks are not trimmed: "PSK, CW" fails on " CW".
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(at, comma - at);
        // toupper is undefined for most negative values, which a plain char can hold for bytes
        // above 127; hence the cast.
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (name == "BPSK31")
            *kinds |= skim::KindBit(skim::SignalKind::Bpsk31);
        else if (name == "BPSK63")
            *kinds |= skim::KindBit(skim::SignalKind::Bpsk63);
        else if (name == "PSK")
            *kinds |= skim::KindBit(skim::SignalKind::Bpsk31) | skim::KindBit(skim::SignalKind::Bpsk63);
        else if (name == "RTTY")
            *kinds |= skim::KindBit(skim::SignalKind::Rtty);
        else if (name == "CW")
            *kinds |= skim::KindBit(skim::SignalKind::Cw);
        else {
            *error = "unknown mode " + Quoted(name) + " in --modes (BPSK31, BPSK63, PSK, RTTY, CW)";
            return false;
        }
        at = comma + 1;
    }
    return true;
}

// The call the spots go out under: letters, digits and '/', at most 16; upper case.
bool ParseMycall(const std::string& in, std::string* out) {
    if (in.empty() || in.size() > 16) return false;
    out->clear();
    for (char c : in) {
        const char u = char(std::toupper(static_cast<unsigned char>(c)));
        // The hyphen is accepted too. Bytes outside ASCII fail here, so the limit of 16 bytes is
        // also one of 16 characters.
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' || u == '-')) return false;
        *out += u;
    }
    return true;
}

// The file's own rate and channels, where the file can be looked at before reading
// (not standard input). False with *error when the skimmer cannot take them.
bool CheckFormat(const std::string& path, int* rate, std::string* error) {
    *rate = 0;
    if (path == "-") return true;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return true;  // the reader says why it cannot open the file
    sf_close(f);
    if (info.samplerate < kMinSkimRate || info.samplerate > kMaxSkimRate) {
        *error = Quoted(path) + ": sample rate " + std::to_string(info.samplerate) + " not supported (" +
                 std::to_string(kMinSkimRate) + ".." + std::to_string(kMaxSkimRate) + " samples/s)";
        return false;
    }
    if (info.channels < 1 || info.channels > kMaxSkimChannels) {
        *error = Quoted(path) + ": " + std::to_string(info.channels) + " channels not supported (1.." +
                 std::to_string(kMaxSkimChannels) + ")";
        return false;
    }
    *rate = info.samplerate;
    return true;
}

}  // namespace

CLI::App* AddSkimCommand(CLI::App& app, SkimCommandOptions* o) {
    // The options write straight into *o, so it must outlive the parsing of the command line.
    CLI::App* cmd = app.add_subcommand("skim", "Decode every PSK, RTTY and CW signal of a recording and spot the "
                                               "stations calling CQ in the DX-cluster format");
    cmd->add_option("file", o->file,
                    "WAV or FLAC file (8000..192000 samples/s, 1 or 2 channels), - for standard input. Up to "
                    "12000 samples/s: the 0..4 kHz passband; faster files and standard input: 0..24 kHz in "
                    "4 kHz slices")
        ->required();
    cmd->add_option("--dial-khz", o->dial_khz, "Receiver dial frequency in kHz (spot = dial + audio)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                char* end = nullptr;
                const double v = std::strtod(text.c_str(), &end);
                // Empty text needs its own test, since strtod then leaves end at the terminator,
                // just as after a full parse. isfinite turns away nan, which would pass both range
                // comparisons.
                if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 300000000.0)
                    return "value " + text + " is not a number in 0..300000000";
                return "";
            },
            "KHZ in 0..300000000"));
    cmd->add_option("--mycall", o->mycall, "Call the spots go out under (as MYCALL-#)");
    cmd->add_option("--modes", o->modes, "Modes to look for, comma-separated: BPSK31, BPSK63, PSK, RTTY, CW");
    cmd->add_flag("--json", o->json, "One JSON object per spot, with the text around the call");
    cmd->add_option("--threads", o->threads, "Threads for a wideband recording (default: the cores)")
        ->check(CLI::Range(1, 256));
    cmd->add_option("--max-receivers", o->max_receivers, "Receivers per 4 kHz slice; the strongest signals are kept")
        ->check(CLI::Range(1, 1024));
    cmd->add_option("--listen", o->listen, "Serve the spots over telnet on [ADDR:]PORT (default address 127.0.0.1)");
    return cmd;
}

int RunSkim(const SkimCommandOptions& o) {
    skim::SkimOptions so;
    std::string error, mycall;
    if (!ParseModes(o.modes, &so.kinds, &error)) return Fail(kExitUsage, error);
    if (!ParseMycall(o.mycall, &mycall))
        return Fail(kExitUsage, "--mycall " + Quoted(o.mycall) + ": letters, digits, / or -, at most 16");
    std::string address;
    int port = 0;
    if (!o.listen.empty() && !skim::ParseListenAddress(o.listen, &address, &port, &error))
        return Fail(kExitUsage, error);
    // Stays 0 when the rate is unknown, which selects wideband: 8000 and 12000 take the passband
    // rate, 44100 and 0 the wideband one.
    int file_rate = 0;
    if (!CheckFormat(o.file, &file_rate, &error)) return Fail(kExitUsage, error);
    // Standard input is taken as wideband: it covers a sound card's passband too.
    const int rate = file_rate != 0 && file_rate <= 12000 ? skim::kPassbandRate : skim::kWidebandRate;
    so.max_receivers = o.max_receivers;
    so.dial_khz = o.dial_khz;
    so.start_utc = int64_t(std::time(nullptr));
    // hardware_concurrency may return 0, so the count is raised to at least one.
    const int threads = o.threads > 0 ? o.threads : int(std::max(1u, std::thread::hardware_concurrency()));

    std::unique_ptr<skim::SpotServer> server;
    if (!o.listen.empty()) {
        server = skim::NewSocketSpotServer();
        // The -# suffix is added for the server only; ClusterLine and JsonLine get the bare call.
        // The server starts before the recording is opened, so a port that cannot be used ends the
        // run before any decoding.
        if (!server->Start(address, port, mycall + "-#", &error)) return Fail(kExitRuntime, error);
        std::fprintf(stderr, "marrowtone-cli: serving spots on %s:%d\n", address.c_str(), server->Port());
    }
    SoundFileReader reader;
    if (!reader.Open(o.file, rate, &error)) return Fail(kExitRuntime, error);
    skim::BandSkimmer band(rate, so, threads);
    std::vector<int16_t> buf(kReadBlock);
    std::vector<skim::Spot> spots;
    // A count of 0 ends the loop at the end of the audio and after a failure alike; StopReason
    // tells them apart below.
    while (size_t n = reader.Read(buf.data(), buf.size())) {
        spots.clear();
        band.Feed(buf.data(), n, &spots);
        for (const skim::Spot& s : spots) {
            // The server gets the cluster line even with --json, which changes standard output
            // only. The flush after each spot hands it on at once when the output is a pipe.
            const std::string line = skim::ClusterLine(s, mycall);
            std::cout << (o.json ? skim::JsonLine(s, mycall) : line) << "\n";
            std::cout.flush();
            if (server) server->Publish(line);
        }
    }
    if (server) server->Stop();  // what is queued goes out first
    if (!reader.StopReason().empty()) return Fail(kExitRuntime, reader.Name() + ": " + reader.StopReason());
    return kExitOk;
}

}  // namespace mt::cli
