// The one place the CLI's commands report an error: one line on standard error,
// safe for a terminal whatever the message holds.
#include <cstdio>
#include <string>

#include "apps/cli/commands.h"

namespace mt::cli {

namespace {

// A message for the terminal: control characters (C0, DEL, and C1 as UTF-8) as \xNN.
std::string SafeForTerminal(const std::string& message) {
    std::string out;
    for (size_t i = 0; i < message.size(); ++i) {
        unsigned char c = message[i];
        bool c1 = c == 0xC2 && i + 1 < message.size() && (unsigned char)message[i + 1] >= 0x80 &&
                  (unsigned char)message[i + 1] < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c1 ? (unsigned char)message[++i] : c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "marrowtone-cli: %s\n", SafeForTerminal(message).c_str());
    return code;
}

}  // namespace mt::cli
