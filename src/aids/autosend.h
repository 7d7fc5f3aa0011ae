// AutoSend: another program makes this station transmit by dropping a text file,
// AutoSend.txt, into the data folder. On every input block, while the first
// channel is the only one open, a file found there is expanded onto its transmit
// queue (as file text: every variable but autocq acts), deleted, followed by the
// clear mark, and sent.
//
// The file is taken only when it is a regular file owned by the user, reached
// without a link, and has not changed (size and modification time) since the
// previous input block looked at it. A producer therefore writes the text under
// another name in the same folder and renames it to AutoSend.txt when complete.
#pragma once

namespace mt {

struct Aids;
struct Station;

inline constexpr const char* kAutoSendSetting = "AutoSend";  // a number in the program's group; non-zero: on
inline constexpr const char* kAutoSendFile = "AutoSend.txt";

// At start-up: with the setting on and a data folder, remembers the drop file's
// path and deletes a file left there from an earlier run. 1 when AutoSend is on.
int AutoSendInit(Aids* aids);
// Returns 1 if it started a transmission (the sound input is then closed).
int AutoSendPoll(Station* st);

}  // namespace mt
