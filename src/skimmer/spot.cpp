/*
 * Formats a spot as text and changes nothing in it. Both line builders take the frequency and the
 * time from the same helpers, so the cluster line and the JSON line agree on kHz and UTC minute.
 * Neither adds a newline at the end.
 */
#include "skimmer/spot.h"

#include <cmath>
#include <cstdio>

namespace mt::skim {

namespace {

std::string Hhmm(int64_t utc) {
    // The second modulo brings times before 1970 into range: -60 stays -60, becomes 86340 and
    // prints as 2359.
    int64_t day_s = ((utc % 86400) + 86400) % 86400;
    char b[8];
    std::snprintf(b, sizeof b, "%02d%02d", int(day_s / 3600), int(day_s / 60 % 60));
    return b;
}

// JSON string contents: quotes, backslashes and control characters escaped; any
// byte above 126 written as \u00XX so that the line stays plain ASCII.
std::string JsonEscape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c > 126) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string Khz(const Spot& s) {
    char b[32];
    // Rounding first sends an exact tie away from zero: 14057.25 gives 140572.5, then 140573, then
    // 14057.3.
    std::snprintf(b, sizeof b, "%.1f", std::round(SpotKhz(s) * 10.0) / 10.0);
    return b;
}

}  // namespace

double SpotKhz(const Spot& s) { return s.dial_khz + s.audio_hz / 1000.0; }

std::string ClusterLine(const Spot& s, const std::string& mycall) {
    return "DX de " + mycall + "-#: " + Khz(s) + " " + s.call + " " + s.mode + " " + std::to_string(s.snr_db) + " dB " +
           std::to_string(s.speed) + (s.speed_wpm ? " WPM" : " BPS") + " CQ " + Hhmm(s.utc_seconds) + "Z";
}

std::string JsonLine(const Spot& s, const std::string& mycall) {
    char audio[32];
    std::snprintf(audio, sizeof audio, "%.1f", s.audio_hz);
    return "{\"spotter\":\"" + JsonEscape(mycall + "-#") + "\",\"khz\":" + Khz(s) + ",\"audio_hz\":" + audio +
           ",\"call\":\"" + JsonEscape(s.call) + "\",\"mode\":\"" + JsonEscape(s.mode) +
           "\",\"snr_db\":" + std::to_string(s.snr_db) + ",\"speed\":" + std::to_string(s.speed) + ",\"unit\":\"" +
           (s.speed_wpm ? "WPM" : "BPS") + "\",\"time\":\"" + Hhmm(s.utc_seconds) +
           "Z\",\"utc\":" + std::to_string(s.utc_seconds) + ",\"text\":\"" + JsonEscape(s.text) + "\"}";
}

}  // namespace mt::skim
