// Civil date and time for macro variables, log stamps and exported QSOs. Behind an
// interface so that tests run at a fixed moment.
#pragma once

namespace mt {

struct CivilTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
};

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual CivilTime Utc() = 0;
    virtual CivilTime Local() = 0;
};

// The machine's clock and time zone.
class SystemWallClock : public WallClock {
  public:
    CivilTime Utc() override;
    CivilTime Local() override;
};

// A clock that stands still until a test moves it.
class FixedWallClock : public WallClock {
  public:
    FixedWallClock() = default;
    FixedWallClock(CivilTime utc, CivilTime local) : utc_(utc), local_(local) {}
    CivilTime Utc() override { return utc_; }
    CivilTime Local() override { return local_; }
    void Set(CivilTime utc, CivilTime local) { utc_ = utc, local_ = local; }

  private:
    CivilTime utc_, local_;
};

// The system clock, for callers that were given none.
WallClock* DefaultWallClock();

}  // namespace mt
