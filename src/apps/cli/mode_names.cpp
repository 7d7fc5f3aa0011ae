/*
 * Turns mode, submode and channel text from the command line into mode and submode numbers, and
 * such numbers back into display names. ParseChannelArg splits its argument and hands the names to
 * ResolveMode, which looks them up in the mode and submode tables. Parsing failures come back as
 * nullopt with a message in *error, which is left alone on success and must not be null. A submode
 * of 0 stands for the mode's default through both directions.
 */
#include "apps/cli/mode_names.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "common/modes.h"

namespace mt::cli {

namespace {

// Upper case without spaces: "ham 45/170" and "HAM45/170" compare equal.
std::string Key(const std::string& s) {
    std::string k;
    // The unsigned char matters: isspace and toupper are undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (unsigned char c : s)
        if (!std::isspace(c)) k.push_back(char(std::toupper(c)));
    return k;
}

bool ModeHasSubmodes(int mode) { return DefaultSubmode(mode) != 0; }

std::optional<int> FindMode(const std::string& name) {
    for (int m = 0; m < kModeCount; ++m)
        if (Key(ModeTable()[m].name) == Key(name)) return m;
    return std::nullopt;
}

std::optional<int> FindSubmode(const std::string& name) {
    for (int i = 0; i < kSubmodeCount; ++i)
        if (Key(SubmodeTable()[i].name) == Key(name)) return SubmodeTable()[i].number;
    return std::nullopt;
}

}  // namespace

// The text is tried as a mode first, so a name found in both tables means the mode.
std::optional<ModeChoice> ResolveMode(const std::string& mode, const std::string& submode, std::string* error) {
    ModeChoice c;
    std::optional<int> m = FindMode(mode);
    if (!m) {
        // A submode name alone selects its mode.
        std::optional<int> s = FindSubmode(mode);
        if (!s) {
            *error = "unknown mode '" + mode + "'";
            return std::nullopt;
        }
        // The modes that have it; a name several modes share needs the mode too.
        std::string candidates;
        int count = 0;
        for (int m2 = 0; m2 < kModeCount; ++m2) {
            if (!ModeTable()[m2].has_modem || !ModeHasSubmodes(m2) || !SubmodeBelongsTo(m2, *s)) continue;
            candidates += std::string(count ? ", " : "") + ModeTable()[m2].name;
            // Holds the last match, so it is the answer when one mode matches; with several, the
            // count check returns before it is used.
            c.mode = m2;
            ++count;
        }
        if (count > 1) {
            *error = "submode '" + mode + "' belongs to several modes (" + candidates +
                     "); name the mode too, as MODE:SUBMODE or --mode MODE --submode SUBMODE";
            return std::nullopt;
        }
        c.submode = *s;
        // An unknown submode gives nullopt, which also differs from s, so it is refused here too.
        // Repeating the same submode in both places is accepted.
        if (!submode.empty() && FindSubmode(submode) != s) {
            *error = "submode '" + submode + "' does not fit '" + mode + "'";
            return std::nullopt;
        }
        return c;
    }
    c.mode = *m;
    // ModeAx25 is refused here whatever its has_modem flag says.
    if (!ModeTable()[c.mode].has_modem || c.mode == ModeAx25) {
        *error = "mode '" + mode + "' has no working modem";
        return std::nullopt;
    }
    if (submode.empty()) return c;
    std::optional<int> s = FindSubmode(submode);
    if (!s) {
        *error = "unknown submode '" + submode + "'";
        return std::nullopt;
    }
    if (!ModeHasSubmodes(c.mode) || !SubmodeBelongsTo(c.mode, *s)) {
        *error = "submode '" + submode + "' does not belong to mode " + ModeTable()[c.mode].name;
        return std::nullopt;
    }
    c.submode = *s;
    return c;
}

std::optional<ChannelChoice> ParseChannelArg(const std::string& arg, std::string* error) {
    size_t at = arg.rfind('@');
    // Both sides of the last '@' must be non-empty: "BPSK31@1500" has it at 6 of 11 characters,
    // giving "BPSK31" and "1500".
    if (at == std::string::npos || at == 0 || at + 1 >= arg.size()) {
        *error = "channel '" + arg + "' is not MODE[:SUBMODE]@HZ";
        return std::nullopt;
    }
    std::string name = arg.substr(0, at), freq = arg.substr(at + 1);
    std::string mode = name, submode;
    // Without a colon the whole name goes in as the mode, which lets ResolveMode take a lone
    // submode name. "PSK:@1500" leaves the submode empty, so the default applies.
    size_t colon = name.find(':');
    if (colon != std::string::npos) {
        mode = name.substr(0, colon);
        submode = name.substr(colon + 1);
    }
    std::optional<ModeChoice> m = ResolveMode(mode, submode, error);
    if (!m) return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would refuse
    // a good number.
    errno = 0;
    long hz = std::strtol(freq.c_str(), &end, 10);
    // Refuses overflow, text without digits, and trailing characters as in "1500Hz".
    if (errno || end == freq.c_str() || *end != '\0') {
        *error = "channel '" + arg + "': frequency '" + freq + "' is not a number";
        return std::nullopt;
    }
    // Both limits are accepted, and the range lets the long fit the int below.
    if (hz < 100 || hz > 3900) {
        *error = "channel '" + arg + "': frequency " + freq + " Hz is outside 100..3900 Hz";
        return std::nullopt;
    }
    return ChannelChoice{*m, int(hz)};
}

std::string ModeDisplayName(int mode) {
    const char* n = ModeName(mode);
    return n ? n : "?";
}

std::string SubmodeDisplayName(int mode, int submode) {
    if (!ModeHasSubmodes(mode)) return "";
    // A submode of 0 is shown under the default's real name.
    const char* n = SubmodeName(submode ? submode : DefaultSubmode(mode));
    return n ? n : "";
}

std::string ModeChoiceName(int mode, int submode) {
    const std::string sub = SubmodeDisplayName(mode, submode);
    return ModeDisplayName(mode) + (sub.empty() ? "" : " " + sub);
}

}  // namespace mt::cli
