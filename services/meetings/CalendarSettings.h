#pragma once

#include <cstdint>
#include <string>

// The calendar switches and the check-in window of the web settings, re-read from the store after
// every web-settings push. Readers take the fields directly; only RefreshFromWebSettings writes
// them. The window is held in 64 bits: the service's seconds times 1000 overflow 32 bits from
// about 24.8 days on, which would turn a long window into a negative one.
class CalendarSettings {
public:
    static constexpr int64_t kDefaultCheckInWindowMs = 600000;

    static CalendarSettings* GetInstance();
    static void DestroyInstance();

    // Re-reads the switches and the check-in times from the store and posts notification MeetingListUpdated.
    void RefreshFromWebSettings();

    [[nodiscard]] int64_t GetCheckInBeforeMs() const { return checkInBeforeMs; }
    [[nodiscard]] int64_t GetCheckInAfterMs() const { return checkInAfterMs; }

    bool forcePrivateMeeting{false};
    bool hidePrivateOwner{false};
    bool thirdPartyJoinEnabled{false};
    bool checkInEnabled{false};
    std::string checkedInValue{"1"};
    std::string ownerRole{"owner"};
    std::string writerRole{"writer"};
    std::string modifyAction{"Modify"};
    std::string deleteAction{"Delete"};
    int64_t msPerSecond{1000};
    int64_t defaultCheckInWindowMs{kDefaultCheckInWindowMs};
    int64_t checkInBeforeMs{kDefaultCheckInWindowMs};
    int64_t checkInAfterMs{kDefaultCheckInWindowMs};

    // Tests build their own settings; the program uses GetInstance.
    CalendarSettings() = default;
};
