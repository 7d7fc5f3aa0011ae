// A spot: a station heard calling, with where, how and when; and the forms in
// which spots leave the skimmer (the DX-cluster line and a JSON line).
#pragma once
#include <cstdint>
#include <string>

namespace mt::skim {

struct Spot {
    std::string call;
    std::string mode;     // BPSK31, BPSK63, RTTY, CW
    double audio_hz = 0;  // the signal's frequency in the recording's audio
    double dial_khz = 0;  // the receiver's dial: the spot is at dial + audio
    int snr_db = 0;       // signal over the noise in the signal's own bandwidth
    int speed = 0;        // WPM for CW, baud otherwise
    bool speed_wpm = false;
    int64_t utc_seconds = 0;  // seconds since 1970-01-01 00:00 UTC
    std::string text;         // the decoded text around the call
};

// The spot's frequency in kHz (dial + audio).
double SpotKhz(const Spot& s);

// "DX de MYCALL-#: 14057.6 K1ABC CW 7 dB 21 WPM CQ 2259Z"
std::string ClusterLine(const Spot& s, const std::string& mycall);

// One JSON object on a line, the same fields and the text around the call.
std::string JsonLine(const Spot& s, const std::string& mycall);

}  // namespace mt::skim
