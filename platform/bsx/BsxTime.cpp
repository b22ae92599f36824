/*
 * Turns seconds since 1970 into calendar fields and text, in local time or UTC. The stored count
 * carries no zone; the zone is chosen only when fields are read. Local fields come from
 * qbt::Clock, which can report failure, while UTC fields are worked out here by plain arithmetic.
 * Both formatting paths then meet in FormatFields, which hands the fields to wcsftime.
 */
#include "bsx/BsxTime.h"

#include <ctime>
#include <cwchar>

namespace Bsx {

namespace {

// UTC fields from seconds since 1970, without the C library's global time-zone state.
void GmtFields(int64_t secs, qbt::LocalTime& out)
{
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    // Division truncates toward zero, so times before 1970 need a floor: -1 second gives day -1
    // and remainder 86399, which is 23:59:59 on 31 December 1969.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    out.hour = static_cast<int>(rem / 3600);
    out.minute = static_cast<int>(rem % 3600 / 60);
    out.second = static_cast<int>(rem % 60);
    // 0 is Sunday: day 0 gives 11 % 7 = 4. Adding 11 rather than 4 keeps the sum positive for
    // negative days.
    out.weekday = static_cast<int>(((days % 7) + 11) % 7); // 1 January 1970 was a Thursday
    // Counts days from 1 March of year 0, so that a leap day falls at the end of a counted year.
    // 146097 is the number of days in a 400-year cycle.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // The counted year starts in March, so January and February belong to the next calendar year.
    // Day 0 has doy 306, giving month 1, day 1 and 1969 + 1.
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));
    static constexpr int kCumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (out.year % 4 == 0 && out.year % 100 != 0) || out.year % 400 == 0;
    out.yearDay = kCumulative[out.month - 1] + out.day - 1 + ((leap && out.month > 2) ? 1 : 0); // 0-based
    out.utcOffsetSeconds = 0;
    out.isDst = false;
}

std::wstring TranslateFormat(const wchar_t* format)
{
    std::wstring f = format ? format : L"";
    // The "#" flag of the original platform's formats means "no leading zero", glibc's "-".
    for (size_t i = 0; i + 1 < f.size(); ++i) {
        // "%#d" becomes "%-d". The branch below skips an escaped "%%" as a pair, so the text
        // "%%#d" keeps its "#".
        if (f[i] == L'%' && f[i + 1] == L'#')
            f[i + 1] = L'-';
        else if (f[i] == L'%' && f[i + 1] == L'%')
            ++i;
    }
    return f;
}

CStringT FormatFields(const qbt::LocalTime& t, const wchar_t* format, const char* zone)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_wday = t.weekday;
    tm.tm_yday = t.yearDay;
    tm.tm_isdst = t.isDst ? 1 : 0;
    tm.tm_gmtoff = t.utcOffsetSeconds;
    tm.tm_zone = zone;
    const std::wstring f = TranslateFormat(format);
    if (f.empty())
        return CStringT();
    wchar_t buf[256];
    // Returns 0 when the result does not fit in the buffer, so overlong output yields an empty
    // string rather than a cut one.
    const size_t n = std::wcsftime(buf, std::size(buf), f.c_str(), &tm);
    return CStringT(std::wstring(buf, n));
}

} // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    qbt::LocalTime t{};
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    // Zero and negative values both leave the flag false.
    t.isDst = dst > 0;
    m_time = qbt::Clock::FromLocal(t);
}

CTime CTime::GetCurrentTime()
{
    const int64_t ms = qbt::Clock::WallTimeMs();
    // Rounds down for negative times too: -1 ms becomes second -1, where plain division would give
    // 0.
    return CTime(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}

CTime CTime::GetTickCount()
{
    // Wall-clock time in whole seconds, not a count since startup.
    return GetCurrentTime();
}
CTime CTime::GetCurrentGmtTime()
{
    // Same value as the local variant, since UTC applies only on reading, through GetGmtTm or
    // FormatGmt.
    return GetCurrentTime();
}

bool CTime::GetLocalTm(qbt::LocalTime& out) const
{
    return qbt::Clock::ToLocal(m_time, out);
}

bool CTime::GetGmtTm(qbt::LocalTime& out) const
{
    GmtFields(m_time, out);
    return true;
}

int CTime::GetYear() const
{
    qbt::LocalTime t{};
    return GetLocalTm(t) ? t.year : 0;
}
int CTime::GetMonth() const
{
    qbt::LocalTime t{};
    return GetLocalTm(t) ? t.month : 0;
}
int CTime::GetDay() const
{
    qbt::LocalTime t{};
    return GetLocalTm(t) ? t.day : 0;
}
int CTime::GetHour() const
{
    qbt::LocalTime t{};
    return GetLocalTm(t) ? t.hour : 0;
}
int CTime::GetMinute() const
{
    qbt::LocalTime t{};
    return GetLocalTm(t) ? t.minute : 0;
}
int CTime::GetSecond() const
{
    qbt::LocalTime t{};
    return GetLocalTm(t) ? t.second : 0;
}
int CTime::GetDayOfWeek() const
{
    qbt::LocalTime t{};
    // 1 is Sunday and 7 Saturday, leaving 0 to mean that the conversion failed.
    return GetLocalTm(t) ? t.weekday + 1 : 0;
}
int CTime::GetDayOfYear() const
{
    qbt::LocalTime t{};
    return GetLocalTm(t) ? t.yearDay + 1 : 0;
}

CStringT CTime::Format(const wchar_t* format) const
{
    qbt::LocalTime t{};
    if (!GetLocalTm(t))
        return CStringT();
    // %Z is left empty in local time: the clock names zones by region, not by abbreviation.
    return FormatFields(t, format, "");
}

CStringT CTime::FormatGmt(const wchar_t* format) const
{
    qbt::LocalTime t{};
    GetGmtTm(t);
    return FormatFields(t, format, "UTC");
}

Time Time::Now()
{
    // Passes milliseconds on undivided, unlike CTime, which keeps whole seconds.
    return Time::FromJavaTime(qbt::Clock::WallTimeMs());
}

} // namespace Bsx
