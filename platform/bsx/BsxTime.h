#pragma once

// Time values, all read from the program's clock (qbt::Clock), so the test clock moves them.
//  - CTime: a calendar time, 64-bit seconds since 1970 (UTC), with local and UTC fields.
//  - Time: a point in time in microseconds since 1970, for durations (Time - Time = TimeDelta).
//  - TimeDelta: a signed duration in microseconds.

#include <cstdint>

#include "bsx/BsxString.h"
#include "clock/Clock.h"

namespace Bsx {

class CTime {
public:
    CTime() = default;
    CTime(int64_t secondsSince1970) : m_time(secondsSince1970) {}
    // A local wall-clock time. dst: 1 summer time, 0 standard time, -1 let the time zone decide.
    // Out-of-range fields are normalised (month 13 is January of the next year).
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    // The current time. GetTickCount and GetCurrentTime are the same clock reading in seconds;
    // GetCurrentGmtTime too: the value is absolute, only its fields are local or UTC.
    [[nodiscard]] static CTime GetCurrentTime();
    [[nodiscard]] static CTime GetTickCount();
    [[nodiscard]] static CTime GetCurrentGmtTime();

    [[nodiscard]] int64_t GetTime() const noexcept { return m_time; }

    // Local fields. GetDayOfWeek: 1 = Sunday .. 7 = Saturday; GetDayOfYear: 1 = 1 January.
    [[nodiscard]] int GetYear() const;
    [[nodiscard]] int GetMonth() const;
    [[nodiscard]] int GetDay() const;
    [[nodiscard]] int GetHour() const;
    [[nodiscard]] int GetMinute() const;
    [[nodiscard]] int GetSecond() const;
    [[nodiscard]] int GetDayOfWeek() const;
    [[nodiscard]] int GetDayOfYear() const;
    // All local fields at once (weekday 0 = Sunday there). False when the time is out of range.
    bool GetLocalTm(qbt::LocalTime& out) const;
    // The same fields in UTC.
    bool GetGmtTm(qbt::LocalTime& out) const;

    // strftime-style formats, in local time or in UTC. "%#d" (no leading zero) is understood.
    [[nodiscard]] CStringT Format(const wchar_t* format) const;
    [[nodiscard]] CStringT FormatGmt(const wchar_t* format) const;

    CTime& operator+=(int64_t seconds)
    {
        m_time += seconds;
        return *this;
    }
    CTime& operator-=(int64_t seconds)
    {
        m_time -= seconds;
        return *this;
    }
    friend CTime operator+(CTime t, int64_t seconds) { return CTime(t.m_time + seconds); }
    friend CTime operator-(CTime t, int64_t seconds) { return CTime(t.m_time - seconds); }
    // Difference in seconds.
    friend int64_t operator-(CTime a, CTime b) { return a.m_time - b.m_time; }
    friend auto operator<=>(CTime a, CTime b) = default;
    friend bool operator==(CTime a, CTime b) = default;

private:
    int64_t m_time = 0;
};

class TimeDelta {
public:
    constexpr TimeDelta() = default;
    [[nodiscard]] static constexpr TimeDelta FromMicroseconds(int64_t us) { return TimeDelta(us); }
    [[nodiscard]] static constexpr TimeDelta FromMilliseconds(int64_t ms) { return TimeDelta(ms * 1000); }
    [[nodiscard]] static constexpr TimeDelta FromSeconds(int64_t s) { return TimeDelta(s * 1000000); }
    [[nodiscard]] static constexpr TimeDelta FromMinutes(int64_t m) { return TimeDelta(m * 60000000); }
    [[nodiscard]] static constexpr TimeDelta FromHours(int64_t h) { return TimeDelta(h * 3600000000LL); }
    [[nodiscard]] static constexpr TimeDelta FromDays(int64_t d) { return TimeDelta(d * 86400000000LL); }

    [[nodiscard]] constexpr int64_t InMicroseconds() const { return m_us; }
    [[nodiscard]] constexpr int64_t InMilliseconds() const { return m_us / 1000; }
    [[nodiscard]] constexpr int64_t InSeconds() const { return m_us / 1000000; }
    [[nodiscard]] constexpr int InMinutes() const { return static_cast<int>(m_us / 60000000); }
    [[nodiscard]] constexpr int InHours() const { return static_cast<int>(m_us / 3600000000LL); }
    [[nodiscard]] constexpr int InDays() const { return static_cast<int>(m_us / 86400000000LL); }
    [[nodiscard]] constexpr double InSecondsF() const { return static_cast<double>(m_us) / 1e6; }
    [[nodiscard]] constexpr bool is_zero() const { return m_us == 0; }

    constexpr TimeDelta operator+(TimeDelta o) const { return TimeDelta(m_us + o.m_us); }
    constexpr TimeDelta operator-(TimeDelta o) const { return TimeDelta(m_us - o.m_us); }
    constexpr TimeDelta operator-() const { return TimeDelta(-m_us); }
    constexpr TimeDelta operator*(int64_t k) const { return TimeDelta(m_us * k); }
    constexpr TimeDelta operator/(int64_t k) const { return TimeDelta(k ? m_us / k : 0); }
    constexpr TimeDelta& operator+=(TimeDelta o)
    {
        m_us += o.m_us;
        return *this;
    }
    constexpr TimeDelta& operator-=(TimeDelta o)
    {
        m_us -= o.m_us;
        return *this;
    }
    friend constexpr auto operator<=>(TimeDelta a, TimeDelta b) = default;
    friend constexpr bool operator==(TimeDelta a, TimeDelta b) = default;

private:
    constexpr explicit TimeDelta(int64_t us) : m_us(us) {}
    int64_t m_us = 0;
};

class Time {
public:
    constexpr Time() = default;

    // The current time from the program's clock (millisecond resolution).
    [[nodiscard]] static Time Now();
    [[nodiscard]] static constexpr Time FromTimeT(int64_t seconds) { return Time(seconds * 1000000); }
    [[nodiscard]] static constexpr Time FromJavaTime(int64_t ms) { return Time(ms * 1000); }
    // The stored 64-bit form (microseconds since 1970), for keeping a Time in a record.
    [[nodiscard]] static constexpr Time FromInternalValue(int64_t us) { return Time(us); }

    [[nodiscard]] constexpr int64_t ToTimeT() const { return m_us / 1000000; }
    [[nodiscard]] constexpr int64_t ToJavaTime() const { return m_us / 1000; }
    [[nodiscard]] constexpr int64_t ToInternalValue() const { return m_us; }
    // 0 means "not set".
    [[nodiscard]] constexpr bool is_null() const { return m_us == 0; }
    [[nodiscard]] constexpr bool IsNull() const { return m_us == 0; }

    constexpr TimeDelta operator-(Time o) const { return TimeDelta::FromMicroseconds(m_us - o.m_us); }
    constexpr Time operator+(TimeDelta d) const { return Time(m_us + d.InMicroseconds()); }
    constexpr Time operator-(TimeDelta d) const { return Time(m_us - d.InMicroseconds()); }
    constexpr Time& operator+=(TimeDelta d)
    {
        m_us += d.InMicroseconds();
        return *this;
    }
    constexpr Time& operator-=(TimeDelta d)
    {
        m_us -= d.InMicroseconds();
        return *this;
    }
    friend constexpr auto operator<=>(Time a, Time b) = default;
    friend constexpr bool operator==(Time a, Time b) = default;

private:
    constexpr explicit Time(int64_t us) : m_us(us) {}
    int64_t m_us = 0;
};

} // namespace Bsx
