#pragma once

#include <cstdint>
#include <functional>

// The weekly window of hours of the web settings. Outside it, while the main page shows, the room
// goes quiet: the dimmed cover page goes over the main page, the proximity signal stops and the
// main page is told (notification ScheduleWindow, a = 1) to wait for a press. A press, the main page being
// hidden, a most-top page, the SDK or new web settings end the quiet state (41, a = 0).
// Start and end are milliseconds after local midnight; bit d of the weekday mask is weekday d
// (0 Sunday); flags bit 0 switches the window on, bits 0 and 2 together put it in force.
class ScheduleWindow {
public:
    enum Reason {
        kReasonSdk = 0,
        kReasonWebSettings = 1,
        kReasonUser = 2
    };

    static ScheduleWindow* GetInstance();
    // Forgets the window (shutdown, tests).
    static void DestroyInstance();

    void SetWindowValues(int32_t startMs, int32_t endMs, int32_t weekdayMask, int32_t flags);

    [[nodiscard]] int32_t GetStart() const { return m_start; }
    [[nodiscard]] int32_t GetEnd() const { return m_end; }
    [[nodiscard]] int32_t GetWeekdayMask() const { return m_weekdayMask; }
    [[nodiscard]] int32_t GetFlags() const { return m_flags; }
    [[nodiscard]] bool IsActive() const { return m_active; }
    // Bits 0 and 2: time-driven quieting is in force.
    [[nodiscard]] bool IsInForce() const { return (m_flags & 5) == 5; }

    void Activate();
    void Deactivate(int reason);
    // The window is on, ends after it starts, and the local time lies on a day outside the mask
    // or before the start or after the end (the end instant itself is inside).
    [[nodiscard]] bool IsNowOutside() const;
    void NotifyServiceOnLeave();

    // The main page's current tab, reported with the leave (0 until the home page provides it).
    static void SetHomeTabProvider(std::function<int()> provider);

private:
    ScheduleWindow() = default;

    int32_t m_start{0};
    int32_t m_end{0};
    int32_t m_weekdayMask{0};
    int32_t m_flags{0};
    bool m_active{false};
};
