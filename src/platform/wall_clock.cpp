#include "platform/wall_clock.h"

#include <ctime>

namespace mt {

namespace {

CivilTime FromTm(const std::tm* t) {
    CivilTime c;
    if (!t) return c;
    c.year = t->tm_year + 1900;
    c.month = t->tm_mon + 1;
    c.day = t->tm_mday;
    c.hour = t->tm_hour;
    c.minute = t->tm_min;
    c.second = t->tm_sec;
    return c;
}

}  // namespace

// Everything runs on the engine thread, so the shared result buffers of gmtime and
// localtime are safe here.
CivilTime SystemWallClock::Utc() {
    std::time_t now = std::time(nullptr);
    return FromTm(std::gmtime(&now));
}

CivilTime SystemWallClock::Local() {
    std::time_t now = std::time(nullptr);
    return FromTm(std::localtime(&now));
}

WallClock* DefaultWallClock() {
    static SystemWallClock clock;
    return &clock;
}

}  // namespace mt
