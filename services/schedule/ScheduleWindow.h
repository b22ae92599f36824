#pragma once

#include <cstdint>

// The weekly quiet window of the web settings, created on first use by whichever caller needs it
// (all values zero, inactive). Start and end are milliseconds after midnight; bit d of the weekday
// mask is weekday d (0 Sunday); bit 0 of the flags switches the window on, and bits 0 and 2 both
// set mean the window is in force.
class ScheduleWindow {
public:
    static ScheduleWindow* GetInstance();
    // Forgets the window (shutdown, tests).
    static void DestroyInstance();

    void SetWindowValues(int32_t startMs, int32_t endMs, int32_t weekdayMask, int32_t flags);

    [[nodiscard]] int32_t GetStart() const { return m_start; }
    [[nodiscard]] int32_t GetEnd() const { return m_end; }
    [[nodiscard]] int32_t GetWeekdayMask() const { return m_weekdayMask; }
    [[nodiscard]] int32_t GetFlags() const { return m_flags; }
    [[nodiscard]] bool IsActive() const { return m_active; }

    // Covers the main page with the dimmed page and stops the proximity signal; posts 41 (a = 1).
    void Activate();
    // Ends the window (reason 0, 1 or 2; the service is told unless 0); posts 41 (a = 0).
    void Deactivate(int reason);
    // True when the window is on, ends after it starts, and now lies outside it.
    [[nodiscard]] bool IsNowOutside() const;

private:
    ScheduleWindow() = default;

    int32_t m_start{0};
    int32_t m_end{0};
    int32_t m_weekdayMask{0};
    int32_t m_flags{0};
    bool m_active{false};
};
