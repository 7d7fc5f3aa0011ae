// marrowtone-cli: the headless station. Every command runs the real engine.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <vector>

#include "apps/cli/cmd_ats3.h"
#include "apps/cli/cmd_skim.h"
#include "apps/cli/cmd_waterfall.h"
#include "apps/cli/commands.h"
#include "common/modes.h"
#include "platform/backends/audio_files.h"

namespace {

// A floating-point option: a finite number in [low, high].
CLI::Validator FiniteRange(double low, double high) {
    // The text is built once and serves both the refusal message and the help: limits of -30 and
    // 60 read "-30..60".
    char range[64];
    std::snprintf(range, sizeof range, "%g..%g", low, high);
    std::string r = range;
    // CLI11 takes an empty result as acceptance and any other text as the error. The limits are
    // captured by value because the validator is used after this function has returned.
    return CLI::Validator(
        [low, high, r](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // strtod leaves end at the first character it cannot use, so "12dB" is refused at the
            // "d". Empty text would pass that test and needs its own. strtod also accepts "nan"
            // and "inf", and since comparisons with NaN are false, the limits alone would let it
            // through.
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < low || v > high)
                return "value " + text + " is not a number in " + r;
            return "";
        },
        "NUMBER in " + r);
}

// The command's result, unless standard output could not take what was written.
int CheckedExit(int code) {
    // Output may sit in a buffer until now, so a full disk or a closed pipe can first show up in
    // these flushes. The C++ stream goes first, as it may pass its data on to stdout. A failure
    // here replaces the command's own code, even a success.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        // Taken before fprintf can change it. It may be 0 when the stream only remembers an
        // earlier failure, hence the fallback text.
        int e = errno;
        std::fprintf(stderr, "marrowtone-cli: cannot write to standard output: %s\n",
                     e ? std::strerror(e) : "write error");
        return mt::cli::kExitRuntime;
    }
    return code;
}

// Printed after the error line on usage errors. The command names also stand in main's test of the
// first word, and the two lists must agree.
constexpr const char* kUsage =
    "usage: marrowtone-cli [--help] [--version] <modes|encode|decode|demo|bench|waterfall|ats3|skim> [options]";

// Lets encode offer only the transmit speed and decode only the receiver settings. A 0 in
// CwOptions means the default, and since the speed check starts at 8, leaving the option out is
// the way to get it.
void AddCwOptions(CLI::App* cmd, mt::cli::CwOptions* cw, bool tx, bool rx) {
    if (tx) cmd->add_option("--wpm", cw->wpm, "CW transmit speed in words per minute")->check(CLI::Range(8, 60));
    if (rx) {
        // Only the first kCwMaxRxSpeedOffered entries of the speed table are accepted, while the
        // filter options below take their whole tables.
        cmd->add_option("--cw-max-rx-wpm", cw->max_rx_wpm, "CW highest receive speed")
            ->check(CLI::IsMember(std::vector<int>(mt::kCwMaxRxWpm, mt::kCwMaxRxWpm + mt::kCwMaxRxSpeedOffered)));
        cmd->add_option("--cw-filter", cw->filter_hz, "CW filter bandwidth in Hz")
            ->check(CLI::IsMember(std::vector<int>(std::begin(mt::kCwFilterHz), std::end(mt::kCwFilterHz))));
        cmd->add_option("--cw-filter-length", cw->filter_length, "CW filter length in taps")
            ->check(CLI::IsMember(std::vector<int>(std::begin(mt::kCwFilterTaps), std::end(mt::kCwFilterTaps))));
    }
}

}  // namespace

// Declares the commands, checks the first word, parses, and then runs the one command that was
// named. Usage errors end with 2, and the results of commands pass through CheckedExit so that
// lost output is not reported as success.
int main(int argc, char** argv) {
    using namespace mt::cli;
    CLI::App app{"Marrowtone headless station: encode text to sound files, decode sound files, demo, bench"};
    app.set_version_flag("--version", std::string("marrowtone-cli ") + MT_VERSION);
    // Exactly one command must be given; the dispatch at the end of main relies on it.
    app.require_subcommand(1, 1);

    app.add_subcommand("modes", "List the modes and submodes");

    // The parser keeps the addresses of these fields and writes to them in app.parse, so each
    // options struct has to live in main until its command has run.
    EncodeOptions enc;
    CLI::App* encode = app.add_subcommand("encode", "Transmit text into a WAV file (16-bit mono)");
    encode->add_option("--mode", enc.mode, "Mode or submode name (PSK, BPSK63, RTTY, CW, ...)")->required();
    encode->add_option("--submode", enc.submode, "Submode name (BPSK31, \"HAM 45/170\", 16-500, ...)");
    encode->add_option("--freq", enc.freq_hz, "Audio frequency in Hz")->check(CLI::Range(100, 3900));
    encode->add_flag("--reverse", enc.reverse, "Sideband reversal");
    encode->add_option("--tx-delay", enc.tx_delay_ms, "Silence after keying, ms")->check(CLI::Range(0, 500));
    encode->add_option("--tx-tail", enc.tx_tail_ms, "Silence before unkeying, ms")->check(CLI::Range(0, 500));
    encode->add_option("--volume", enc.volume, "TX volume in percent")->check(CLI::Range(1, 100));
    // The Option pointer is kept to ask after parsing whether the option was given, which the
    // value alone cannot tell: an SNR of 0 dB is valid and also the default.
    CLI::Option* snr =
        encode->add_option("--snr", enc.snr_db, "Add white noise: SNR in dB in 2500 Hz")->check(FiniteRange(-30, 60));
    encode->add_option("--seed", enc.seed, "Noise seed")->needs(snr);
    CLI::Option* text = encode->add_option("--text", enc.text, "Text to send");
    CLI::Option* text_file = encode->add_option(
        "--text-file", enc.text_file, "File with the text to send (UTF-8, UTF-16 or 8-bit), - for standard input");
    // Giving both is refused by the parser; giving neither is caught after parsing.
    text->excludes(text_file);
    encode->add_option("--out", enc.out, "Output WAV file, - for standard output")->required();
    encode->add_flag("--rsid", enc.rsid, "Send an RSID burst before the transmission");
    encode->add_option("--rate", enc.rate, "Sound card rate")->check(CLI::IsMember({8000, 11025}));
    encode->add_option("--tx-ppm", enc.tx_ppm, "Transmit sample-rate correction in ppm")
        ->check(CLI::Range(-99999, 99999));
    AddCwOptions(encode, &enc.cw, true, false);
    encode
        ->add_option("--trx", enc.trx,
                     "Transceiver: vox writes the audio, ats3-bell202 or ats3-manchester the control stream")
        ->check(CLI::IsMember({"vox", "ats3-bell202", "ats3-manchester"}));
    // The offset is stored as typed, so it is not range-checked during parsing. All three ATS3
    // pointers are kept to record whether the setting was given, as 0 ms is a valid length.
    CLI::Option* ats3_offset =
        encode->add_option("--ats3-offset", enc.ats3_offset, "ATS3 audio offset in Hz (200 to 2000)");
    CLI::Option* ats3_preamble =
        encode->add_option("--ats3-preamble", enc.ats3_preamble_ms, "ATS3 lead-in tone, ms (0 to 500)");
    CLI::Option* ats3_postamble =
        encode->add_option("--ats3-postamble", enc.ats3_postamble_ms, "ATS3 lead-out tone, ms (0 to 500)");

    DecodeOptions dec;
    CLI::App* decode = app.add_subcommand("decode", "Decode a WAV or FLAC file on up to ten channels");
    decode->add_option("--channel", dec.channels, "MODE[:SUBMODE]@HZ, up to ten times");
    decode->add_flag("--afc", dec.afc, "Automatic frequency control");
    // A level of 0 is valid and the default is 50, so only the option's count tells whether
    // squelch was asked for.
    CLI::Option* sq =
        decode->add_option("--squelch", dec.squelch, "Squelch on at this level, percent")->check(CLI::Range(0, 100));
    decode->add_flag("--reverse", dec.reverse, "Sideband reversal");
    decode->add_option("--sync", dec.sync, "PSK synchronisation speed")
        ->check(CLI::IsMember({"fast", "normal", "slow"}));
    decode->add_flag("--rsid", dec.rsid, "RSID reception on the active channel");
    decode->add_option("--rsid-range", dec.rsid_range, "RSID search range")
        ->check(CLI::IsMember({"250", "500", "wide"}));
    decode->add_flag("--rsid-continuous", dec.rsid_continuous, "Keep RSID reception on after an identification");
    decode->add_option("--receiver", dec.receiver, "Receiver of every channel: standard or enhanced")
        ->check(CLI::IsMember({"standard", "enhanced"}));
    decode->add_option("--rate", dec.rate, "Take the file as sound card audio at this rate")
        ->check(CLI::IsMember({8000, 11025}));
    decode->add_option("--rx-ppm", dec.rx_ppm, "Receive sample-rate correction in ppm")
        ->check(CLI::Range(-99999, 99999));
    decode->add_option("file", dec.file, "WAV or FLAC file, - for standard input")->required();
    AddCwOptions(decode, &dec.cw, false, true);

    DemoOptions demo;
    CLI::App* demo_cmd = app.add_subcommand("demo", "Several stations in one passband, decoded at once");
    demo_cmd->add_option("--snr", demo.snr_db, "SNR in dB in 2500 Hz")->check(FiniteRange(-30, 60));
    demo_cmd->add_option("--seed", demo.seed, "Noise seed");

    double bench_seconds = 30;
    CLI::App* bench = app.add_subcommand("bench", "Real-time factors of every receiver and transmitter");
    bench->add_option("--seconds", bench_seconds, "Seconds of audio per measurement")->check(FiniteRange(1, 3600));

    // These three commands declare their own options and return the App pointer, which is later
    // asked whether its command was the one parsed.
    WaterfallOptions waterfall;
    CLI::App* waterfall_cmd = AddWaterfallCommand(app, &waterfall);
    Ats3Options ats3;
    CLI::App* ats3_cmd = AddAts3Command(app, &ats3);
    SkimCommandOptions skim;
    CLI::App* skim_cmd = AddSkimCommand(app, &skim);

    // An unknown command is named here, before the parser sees it. A first word starting with "-"
    // is left to the parser, and so is an empty command line, which then fails for want of a
    // command. A new command must be added to this list or it is refused.
    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && first != "modes" && first != "encode" && first != "decode" &&
        first != "demo" && first != "bench" && first != "waterfall" && first != "ats3" && first != "skim") {
        Fail(kExitUsage, "unknown command " + Quoted(argv[1]));
        std::fprintf(stderr, "%s\n", kUsage);
        return kExitUsage;
    }
    // The order of the handlers matters: the help and version exceptions derive from ParseError,
    // so that handler would take them if it came first.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return CheckedExit(kExitOk);
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return CheckedExit(kExitOk);
    } catch (const CLI::ParseError& e) {
        // Sub-command help requests arrive as CallForHelp too; anything else is a usage error.
        if (e.get_exit_code() == 0) {
            // Called without arguments, get_subcommands lists the commands found on the command
            // line, so the help shown is that of the named command, or the general one if there
            // was none.
            std::cout << (app.get_subcommands().empty() ? app.help() : app.get_subcommands()[0]->help());
            return CheckedExit(kExitOk);
        }
        // The exit code CLI11 carries in the exception is dropped, so that every usage error ends
        // with 2.
        Fail(kExitUsage, e.what());
        std::fprintf(stderr, "%s\n", kUsage);
        return kExitUsage;
    }

    // At most one of these tests can be true, so their order does not matter. The has_ fields are
    // filled in here because the counts are known only after parsing.
    if (encode->parsed()) {
        enc.has_snr = snr->count() > 0;
        enc.has_text = text->count() > 0;
        enc.has_text_file = text_file->count() > 0;
        enc.has_ats3_offset = ats3_offset->count() > 0;
        enc.has_ats3_preamble = ats3_preamble->count() > 0;
        enc.has_ats3_postamble = ats3_postamble->count() > 0;
        // This tests presence, not content, so an empty --text still counts as given.
        if (!enc.has_text && !enc.has_text_file) return Fail(kExitUsage, "encode needs --text or --text-file");
        return CheckedExit(RunEncode(enc));
    }
    if (decode->parsed()) {
        dec.has_squelch = sq->count() > 0;
        return CheckedExit(RunDecode(dec));
    }
    if (demo_cmd->parsed()) return CheckedExit(RunDemo(demo));
    if (bench->parsed()) return CheckedExit(RunBench(bench_seconds));
    if (waterfall_cmd->parsed()) return CheckedExit(RunWaterfall(waterfall));
    if (ats3_cmd->parsed()) return CheckedExit(RunAts3(ats3));
    if (skim_cmd->parsed()) return CheckedExit(RunSkim(skim));
    // One command is required and all the others have been ruled out, so this is "modes", which
    // needs no options or kept pointer.
    return CheckedExit(RunModes());
}
