#include "platform/backends/eventfd_wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace mt {

EventFdWake::EventFdWake() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EventFdWake::~EventFdWake() {
    if (fd_ >= 0) close(fd_);
}

void EventFdWake::Signal() {
    const uint64_t one = 1;
    // Fails only when the counter is about to overflow: a signal is pending anyway.
    ssize_t r = write(fd_, &one, sizeof one);
    (void)r;
}

bool EventFdWake::Take() {
    uint64_t count = 0;
    return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}

bool EventFdWake::Wait(int timeout_ms) {
    if (Take()) return true;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    return Take();
}

}  // namespace mt
