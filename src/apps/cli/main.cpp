// marrowtone-cli: the headless station. Every command runs the real engine.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "apps/cli/commands.h"

namespace mt::cli {

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "marrowtone-cli: %s\n", message.c_str());
    return code;
}

}  // namespace mt::cli

namespace {

constexpr const char* kUsage =
    "usage: marrowtone-cli [--help] [--version] <modes|encode|decode|demo|bench> [options]";

void AddCwOptions(CLI::App* cmd, mt::cli::CwOptions* cw, bool tx, bool rx) {
    if (tx) cmd->add_option("--wpm", cw->wpm, "CW transmit speed in words per minute")->check(CLI::Range(8, 60));
    if (rx) {
        cmd->add_option("--cw-max-rx-wpm", cw->max_rx_wpm, "CW highest receive speed")
            ->check(CLI::IsMember({1, 2, 5, 10, 20, 40, 60}));
        cmd->add_option("--cw-filter", cw->filter_hz, "CW filter bandwidth in Hz")
            ->check(CLI::IsMember({10, 20, 30, 70, 150, 300}));
        cmd->add_option("--cw-filter-length", cw->filter_length, "CW filter length in taps")
            ->check(CLI::IsMember({64, 96, 128, 256}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mt::cli;
    CLI::App app{"Marrowtone headless station: encode text to sound files, decode sound files, demo, bench"};
    app.set_version_flag("--version", std::string("marrowtone-cli ") + MT_VERSION);
    app.require_subcommand(1, 1);

    app.add_subcommand("modes", "List the modes and submodes");

    EncodeOptions enc;
    CLI::App* encode = app.add_subcommand("encode", "Transmit text into a WAV file (16-bit mono)");
    encode->add_option("--mode", enc.mode, "Mode or submode name (PSK, BPSK63, RTTY, CW, ...)")->required();
    encode->add_option("--submode", enc.submode, "Submode name (BPSK31, \"HAM 45/170\", 16-500, ...)");
    encode->add_option("--freq", enc.freq_hz, "Audio frequency in Hz")->check(CLI::Range(100, 3900));
    encode->add_flag("--reverse", enc.reverse, "Sideband reversal");
    encode->add_option("--tx-delay", enc.tx_delay_ms, "Silence after keying, ms")->check(CLI::Range(0, 500));
    encode->add_option("--tx-tail", enc.tx_tail_ms, "Silence before unkeying, ms")->check(CLI::Range(0, 500));
    encode->add_option("--volume", enc.volume, "TX volume in percent")->check(CLI::Range(1, 100));
    CLI::Option* snr = encode->add_option("--snr", enc.snr_db, "Add white noise: SNR in dB in 2500 Hz");
    encode->add_option("--seed", enc.seed, "Noise seed")->needs(snr);
    CLI::Option* text = encode->add_option("--text", enc.text, "Text to send");
    CLI::Option* text_file = encode->add_option("--text-file", enc.text_file, "File with the text to send, - for stdin");
    text->excludes(text_file);
    encode->add_option("--out", enc.out, "Output WAV file")->required();
    encode->add_flag("--rsid", enc.rsid, "Send an RSID burst before the transmission");
    encode->add_option("--rate", enc.rate, "Sound card rate")->check(CLI::IsMember({8000, 11025}));
    encode->add_option("--tx-ppm", enc.tx_ppm, "Transmit sample-rate correction in ppm")->check(CLI::Range(-99999, 99999));
    AddCwOptions(encode, &enc.cw, true, false);

    DecodeOptions dec;
    CLI::App* decode = app.add_subcommand("decode", "Decode a WAV or FLAC file on up to ten channels");
    decode->add_option("--channel", dec.channels, "MODE[:SUBMODE]@HZ, up to ten times");
    decode->add_flag("--afc", dec.afc, "Automatic frequency control");
    CLI::Option* sq = decode->add_option("--squelch", dec.squelch, "Squelch on at this level, percent")->check(CLI::Range(0, 100));
    decode->add_flag("--reverse", dec.reverse, "Sideband reversal");
    decode->add_option("--sync", dec.sync, "PSK synchronisation speed")->check(CLI::IsMember({"fast", "normal", "slow"}));
    decode->add_flag("--rsid", dec.rsid, "RSID reception on the active channel");
    decode->add_option("--rsid-range", dec.rsid_range, "RSID search range")->check(CLI::IsMember({"250", "500", "wide"}));
    decode->add_flag("--rsid-continuous", dec.rsid_continuous, "Keep RSID reception on after an identification");
    decode->add_option("--rate", dec.rate, "Take the file as sound card audio at this rate")->check(CLI::IsMember({8000, 11025}));
    decode->add_option("--rx-ppm", dec.rx_ppm, "Receive sample-rate correction in ppm")->check(CLI::Range(-99999, 99999));
    decode->add_option("file", dec.file, "WAV or FLAC file")->required();
    AddCwOptions(decode, &dec.cw, false, true);

    DemoOptions demo;
    CLI::App* demo_cmd = app.add_subcommand("demo", "Several stations in one passband, decoded at once");
    demo_cmd->add_option("--snr", demo.snr_db, "SNR in dB in 2500 Hz");
    demo_cmd->add_option("--seed", demo.seed, "Noise seed");

    double bench_seconds = 30;
    CLI::App* bench = app.add_subcommand("bench", "Real-time factors of every receiver and transmitter");
    bench->add_option("--seconds", bench_seconds, "Seconds of audio per measurement")->check(CLI::Range(1.0, 3600.0));

    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && first != "modes" && first != "encode" && first != "decode" &&
        first != "demo" && first != "bench") {
        std::fprintf(stderr, "marrowtone-cli: unknown command '%s'\n%s\n", argv[1], kUsage);
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // Sub-command help requests arrive as CallForHelp too; anything else is a usage error.
        if (e.get_exit_code() == 0) {
            std::cout << (app.get_subcommands().empty() ? app.help() : app.get_subcommands()[0]->help());
            return kExitOk;
        }
        std::fprintf(stderr, "marrowtone-cli: %s\n%s\n", e.what(), kUsage);
        return kExitUsage;
    }

    if (encode->parsed()) {
        enc.has_snr = snr->count() > 0;
        enc.has_text = text->count() > 0;
        enc.has_text_file = text_file->count() > 0;
        if (!enc.has_text && !enc.has_text_file) return Fail(kExitUsage, "encode needs --text or --text-file");
        return RunEncode(enc);
    }
    if (decode->parsed()) {
        dec.has_squelch = sq->count() > 0;
        return RunDecode(dec);
    }
    if (demo_cmd->parsed()) return RunDemo(demo);
    if (bench->parsed()) return RunBench(bench_seconds);
    return RunModes();
}
