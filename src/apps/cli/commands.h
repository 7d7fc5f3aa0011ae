// The commands of marrowtone-cli. Each returns the process exit code:
// 0 success, 1 runtime error (a file that cannot be read, a failed transmission),
// 2 usage error (unknown mode, value out of range).
#pragma once
#include <string>
#include <vector>

namespace mt::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRuntime = 1;
inline constexpr int kExitUsage = 2;

// Prints "marrowtone-cli: <message>" on stderr and returns code.
int Fail(int code, const std::string& message);

struct CwOptions {
    int wpm = 0;            // transmit speed 8..60; 0 keeps the default
    int max_rx_wpm = 0;     // 1, 2, 5, 10, 20, 40, 60; 0 keeps the default
    int filter_hz = 0;      // 10, 20, 30, 70, 150, 300
    int filter_length = 0;  // 64, 96, 128, 256
};

struct EncodeOptions {
    std::string mode, submode;
    int freq_hz = 1500;
    bool reverse = false;
    int tx_delay_ms = 0, tx_tail_ms = 0;
    int volume = 0;  // percent 1..100; 0 keeps the default
    bool has_snr = false;
    double snr_db = 0;
    unsigned seed = 1;
    bool has_text = false, has_text_file = false;
    std::string text, text_file, out;
    CwOptions cw;
    bool rsid = false;
    int rate = 8000;
    int tx_ppm = 0;
    // The transceiver: vox (the modulated audio), ats3-bell202 or ats3-manchester
    // (the control stream); the ATS3 settings as the transceiver setup takes them.
    std::string trx = "vox";
    bool has_ats3_offset = false, has_ats3_preamble = false, has_ats3_postamble = false;
    std::string ats3_offset;  // hertz, as typed
    int ats3_preamble_ms = 0, ats3_postamble_ms = 0;
};

struct DecodeOptions {
    std::vector<std::string> channels;
    bool afc = false;
    bool has_squelch = false;
    int squelch = 50;
    bool reverse = false;
    std::string sync;  // fast, normal, slow
    CwOptions cw;
    bool rsid = false;
    std::string rsid_range;  // 250, 500, wide
    bool rsid_continuous = false;
    std::string receiver = "standard";  // standard, enhanced
    int rate = 8000;
    int rx_ppm = 0;
    std::string file;
};

struct DemoOptions {
    double snr_db = 10;
    unsigned seed = 1;
};

int RunModes();
int RunEncode(const EncodeOptions& o);
int RunDecode(const DecodeOptions& o);
int RunDemo(const DemoOptions& o);
int RunBench(double seconds);

}  // namespace mt::cli
