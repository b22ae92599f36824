#pragma once

// The program's one source of time: monotonic milliseconds for timers and timeouts, wall time
// (UTC) and the local time zone. Everything that asks "what time is it" asks here, so tests can
// put the whole program on a manual clock (see ManualClock.h).

#include <cstdint>
#include <string>

namespace qbt {

struct LocalTime {
    int year{1970};
    int month{1}; // 1-12
    int day{1};   // 1-31
    int hour{0};
    int minute{0};
    int second{0};
    int weekday{4}; // 0 = Sunday
    int yearDay{0}; // 0-365
    int utcOffsetSeconds{0};
    bool isDst{false};
};

class Clock {
public:
    // Monotonic milliseconds (arbitrary origin); never goes back.
    [[nodiscard]] static int64_t NowMs();
    // UTC milliseconds since 1970-01-01.
    [[nodiscard]] static int64_t WallTimeMs();
    // Breaks a UTC time down in the local time zone; false when it cannot be represented.
    static bool ToLocal(int64_t utcSeconds, LocalTime& out);
    // UTC seconds of a local date and time (month 1-12; weekday and yearDay are ignored; isDst
    // is a hint only, the zone's rules decide). -1 when it cannot be represented.
    [[nodiscard]] static int64_t FromLocal(const LocalTime& local);
    // Name of the local time zone ("Europe/Berlin", "UTC", ...); never empty.
    [[nodiscard]] static std::string TimeZoneName();
};

} // namespace qbt

#include "clock/ManualClock.h"
