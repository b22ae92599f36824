/*
 * Supplies monotonic and wall-clock milliseconds, converts between UTC seconds and local calendar
 * fields, and names the time zone. While the shared state's manual pointer is set, both time
 * readings come from that state, as does the zone name unless it is empty. The calendar
 * conversions ignore that state and use the C library's zone.
 */
#include "clock/Clock.h"

#include "clock/ClockState.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <unistd.h>

namespace qbt {

namespace detail {

ClockState& State()
{
    static ClockState state;
    return state;
}

} // namespace detail

int64_t Clock::NowMs()
{
    if (detail::State().manual.load(std::memory_order_acquire) != nullptr)
        return detail::State().manualNowMs.load(std::memory_order_acquire);
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t Clock::WallTimeMs()
{
    if (detail::State().manual.load(std::memory_order_acquire) != nullptr)
        return detail::State().manualWallMs.load(std::memory_order_acquire);
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool Clock::ToLocal(int64_t utcSeconds, LocalTime& out)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return false;
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.weekday = tm.tm_wday;
    out.yearDay = tm.tm_yday;
    out.utcOffsetSeconds = static_cast<int>(tm.tm_gmtoff);
    out.isDst = tm.tm_isdst > 0;
    return true;
}

int64_t Clock::FromLocal(const LocalTime& local)
{
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Lets mktime work out daylight saving itself; the isDst, offset and weekday fields of the
    // input are not used.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) && !(local.year == 1969 || local.year == 1970) ? -1
                                                                                            : static_cast<int64_t>(t);
}

std::string Clock::TimeZoneName()
{
    {
        auto& state = detail::State();
        // The zone name is a string, not an atomic like the times, so it is copied under the lock.
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.manual.load() != nullptr && !state.manualZoneName.empty())
            return state.manualZoneName;
    }
    // A leading colon is dropped: ":Europe/Berlin" gives "Europe/Berlin".
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0')
        return std::string(tz[0] == ':' ? tz + 1 : tz);
    std::ifstream file("/etc/timezone");
    std::string name;
    if (file && std::getline(file, name) && !name.empty())
        return name;
    char link[512] = {};
    const ssize_t n = readlink("/etc/localtime", link, sizeof(link) - 1);
    if (n > 0) {
        // readlink adds no terminator, so the string is built from the returned length.
        const std::string target(link, static_cast<size_t>(n));
        const auto pos = target.find("zoneinfo/");
        // Skips the 9 characters of "zoneinfo/": "/usr/share/zoneinfo/Europe/Berlin" gives
        // "Europe/Berlin".
        if (pos != std::string::npos)
            return target.substr(pos + 9);
    }
    return "UTC";
}

} // namespace qbt
