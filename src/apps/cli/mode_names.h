// Mode and submode names as typed on the command line: the names of the mode
// table, case-insensitive; a submode name alone selects its mode; RTTY names
// may drop the space ("HAM45/170").
#pragma once
#include <optional>
#include <string>

namespace mt::cli {

struct ModeChoice {
    int mode = 0;
    int submode = 0;  // 0: the mode's default
};

// Resolves --mode and an optional --submode. Returns nullopt and sets *error to a
// one-line message naming the value when a name is unknown or does not fit.
std::optional<ModeChoice> ResolveMode(const std::string& mode, const std::string& submode, std::string* error);

// A channel argument "MODE[:SUBMODE]@HZ" (or "SUBMODE@HZ").
struct ChannelChoice {
    ModeChoice mode;
    int freq_hz = 1500;
};
std::optional<ChannelChoice> ParseChannelArg(const std::string& arg, std::string* error);

// Display names of a resolved choice: "PSK", "BPSK31" ("" when the mode has no submodes).
std::string ModeDisplayName(int mode);
std::string SubmodeDisplayName(int mode, int submode);
// The mode, then a space and the submode when the mode has one ("RTTY HAM 45/170").
std::string ModeChoiceName(int mode, int submode);

}  // namespace mt::cli
