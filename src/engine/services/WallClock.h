#pragma once
// The date and time of day, for what depends on the calendar (a once-a-day event). The frame
// clock (engine/core/Clock.h) measures durations; this one says what day it is.
//
// The system clock serves until another is installed; tests and the automation driver install a
// set clock that stays where it was put until it is set again, so a day change happens exactly
// when they say.

#include <cstdint>
#include <memory>
#include <string>

namespace qd {

class WallClock {
public:
    virtual ~WallClock() = default;
    /// Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t Now() const = 0;

    /// The clock in use (the system clock unless another was installed).
    static WallClock& Get();
    static void Install(std::unique_ptr<WallClock> clock);
    /// Installs a set clock showing `unixSeconds`.
    static void Set(std::int64_t unixSeconds);
    /// Back to the system clock.
    static void UseSystem();

    /// The local calendar day of `unixSeconds` as "YYYY-MM-DD" (the device's time zone).
    static std::string LocalDay(std::int64_t unixSeconds);
    /// The local calendar day now.
    static std::string Today() { return LocalDay(Get().Now()); }
};

}  // namespace qd
