/*
 * Checks a listen address by clearing one flag at each broken rule; on failure *address has
 * already been overwritten, while *port is set only on success.
 */
#include "skimmer/spot_server.h"

namespace mt::skim {

bool ParseListenAddress(const std::string& text, std::string* address, int* port, std::string* error) {
    const size_t colon = text.rfind(':');
    *address = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
    const std::string p = colon == std::string::npos ? text : text.substr(colon + 1);
    bool ok = !p.empty() && p.size() <= 5;
    int v = 0;
    for (char c : p) {
        ok &= c >= '0' && c <= '9';
        v = v * 10 + (c - '0');
    }
    // The address: four numbers 0..255 with dots.
    int parts = 0, value = -1;
    // The added dot closes the last number too, so all four pass the same check; -1 means no digit
    // yet, which rejects "1..2.3".
    for (char c : *address + ".") {
        if (c == '.') {
            ok &= value >= 0 && value <= 255;
            ++parts;
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            ok &= value <= 255;
        } else {
            ok = false;
        }
    }
    // Five digits can still reach 99999, hence the upper limit.
    ok &= parts == 4 && v <= 65535;
    if (!ok) {
        *error = "--listen " + text + ": expected [ADDR:]PORT, an IPv4 address and a port 0..65535";
        return false;
    }
    *port = v;
    return true;
}

}  // namespace mt::skim
