// marrowtone-cli ats3: a stand-alone ATS3 control burst (the link test, or a dial
// frequency) written as the sound card would play it, for owners of the
// transceiver and for testing a link.
#pragma once
#include <string>

namespace CLI {
class App;
}

namespace mt::cli {

struct Ats3Options {
    bool test = false;                        // the test command
    std::string set_frequency;                // or a dial frequency in kHz ("14070.15")
    std::string code = "bell202";             // bell202 or manchester
    double offset_hz = 577.0;                 // audio offset, 200..2000 Hz (kept with the settings)
    int preamble_ms = 50, postamble_ms = 50;  // 0..500
    std::string out;                          // WAV file, 16-bit mono at 8000 samples/s
};

// Registers the subcommand and its options.
CLI::App* AddAts3Command(CLI::App& app, Ats3Options* o);
// Exit code: 0 written, 1 runtime error, 2 usage error.
int RunAts3(const Ats3Options& o);

}  // namespace mt::cli
