// Whether a word has the structure of an amateur callsign, and the calling patterns
// in which a station gives its own call.
#pragma once
#include <string_view>

namespace mt::skim {

// A prefix of one to three characters holding a letter, one digit, a suffix of one
// to four letters (K1ABC, 2E0ABC, 9A1A, 3DA0RS); optionally a country prefix in
// front (EA8/DL1ABC) and /P, /M, /MM or /QRP behind. Upper case only.
bool IsCallsign(std::string_view word);

// CQ, TEST or QRZ (with or without a question mark): a word that opens a call.
bool IsCallingWord(std::string_view word);

}  // namespace mt::skim
