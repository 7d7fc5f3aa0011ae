// The AutoSend drop file: polled on every input block. Until the file drop is
// built, polling finds nothing.
#pragma once

namespace mt {

struct Station;

// Returns 1 if it started a transmission (the input is then closed).
int AutoSendPoll(Station* st);

}  // namespace mt
