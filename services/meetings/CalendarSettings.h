#pragma once

#include <cstdint>

// The calendar switches and the check-in window of the web settings, re-read from the store after
// every web-settings push. Times are held in 64 bits: the service's seconds times 1000 overflow 32.
class CalendarSettings {
public:
    static constexpr int64_t kDefaultCheckInWindowMs = 600000;

    static CalendarSettings* GetInstance();
    static void DestroyInstance();

    // Re-reads the switches and the check-in times from the store and posts notification 19.
    void RefreshFromWebSettings();

    [[nodiscard]] bool IsForcePrivateMeeting() const { return m_forcePrivateMeeting; }
    [[nodiscard]] bool IsCheckInEnabled() const { return m_checkInEnabled; }
    [[nodiscard]] int64_t GetCheckInBeforeMs() const { return m_checkInBeforeMs; }
    [[nodiscard]] int64_t GetCheckInAfterMs() const { return m_checkInAfterMs; }

private:
    CalendarSettings() = default;

    bool m_forcePrivateMeeting{false};
    bool m_checkInEnabled{false};
    int64_t m_checkInBeforeMs{kDefaultCheckInWindowMs};
    int64_t m_checkInAfterMs{kDefaultCheckInWindowMs};
};
