#pragma once

// The next-meeting alert of the room. While the room connection is up it checks the day's bookings
// once a minute (a thread timer on the UI thread, so the loop's clock drives it) and, when one
// starts within the check-in lead time or started less than the check-in tail ago, records an
// alert for it and shows the meeting-alert page. One entry per alerted booking remembers whether
// the alert is live, was raised in the last minute and is in its started state, so a dismissed
// alert comes back once in the last minute and once more at the start. UI thread only.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "core/PageDialogTypes.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

struct MeetingAlertItem {
    bool isActive{false};
    bool isUpcoming{false};
    bool isLastMinute{false};
    bool isStarted{false};
    int64_t alertTime{-1};
    MeetingItem meeting;
};

class MeetingAlertMgr : public Bsx::CTimerProc {
public:
    static constexpr int32_t kOneMinuteMs = 60000;
    static constexpr uint32_t kTimerPeriodMs = 60000;

    // What the manager asks of the pages, the dialogs, the controller and the service. The
    // defaults go to PageController, DialogFactory and QBTController; tests install their own.
    struct Actions {
        std::function<bool()> isReadyForMeetingAlert;
        std::function<PageType()> mostTopPageType;
        std::function<bool(PageType type)> isCurrentPage;
        std::function<void()> hideCurrentPage;
        std::function<void(PageType type)> showPageOverCurrent;
        std::function<void(DialogType type)> closeDialog;
        std::function<void()> dismissMeetingAlert; // service operation 133
        std::function<bool()> isRoomBusy;
        std::function<void(const MeetingItem&)> startBooking;         // what the meeting list starts
        std::function<void(const MeetingItem&)> joinScheduledMeeting; // service operation 168
    };
    static Actions DefaultActions();

    static MeetingAlertMgr* GetInstance();
    static void DestroyInstance();

    void SetActions(Actions actions) { m_actions = std::move(actions); }

    // Clears the alerts and arms the check (first one a period from now).
    void Start();
    // Kills the check and clears the alerts.
    void Stop();
    void OnTimer(uintptr_t id) override;
    // One check of the day's bookings.
    void ShowAlertPage();
    // A new meeting list: the live alert of a booking that vanished, changed, or is an unjoinable
    // booking that got checked in goes.
    void UpdateMeetingList(std::vector<MeetingItem> meetings);
    // The live alert is dismissed (kept live while it is being re-shown in its started state).
    void HideAlertPage();
    void OnAirPlayStatusChanged(SharingStatus status);

    [[nodiscard]] MeetingAlertItem GetAlertMeeting() const;
    [[nodiscard]] int IsAlertMeetingStarted() const;
    // 1 when the live alert was raised after its booking's start, else 0.
    [[nodiscard]] int IsAlertAfterStart() const { return IsAlertMeetingStarted(); }
    [[nodiscard]] bool IsRoomBusy() const;
    void StartAlertMeeting();
    void JoinAlertMeeting();
    [[nodiscard]] static bool IsSameMeeting(const MeetingItem& a, const MeetingItem& b);

    [[nodiscard]] bool IsStarted() const { return m_timerId != 0; }
    // The last list the SDK delivered (copied at Start from the store).
    [[nodiscard]] const std::vector<MeetingItem>& GetMeetings() const { return m_meetings; }
    [[nodiscard]] const std::vector<MeetingAlertItem>& GetAlerts() const { return m_alerts; }

private:
    MeetingAlertMgr();

    [[nodiscard]] MeetingAlertItem* LiveAlert();
    [[nodiscard]] const MeetingAlertItem* LiveAlert() const;
    [[nodiscard]] MeetingAlertItem* FindAlert(const MeetingItem& m);
    void RemoveLiveAlert();
    void HidePageIfCurrent();
    void ShowPage();
    [[nodiscard]] bool ShouldSkipMeeting(const MeetingItem& m) const;
    [[nodiscard]] bool IsAlertOutdated(const MeetingItem& m) const;
    [[nodiscard]] bool IsAlertSettled();
    [[nodiscard]] bool CheckLiveAlertOutdated();
    [[nodiscard]] int GetPendingTransition();
    bool AddUpcomingAlert(double d, const MeetingItem& m);
    bool AddStartedAlert(double d, const MeetingItem& m);
    [[nodiscard]] bool WasRaisedInLastMinute(int64_t time, const std::string& start) const;
    void DropAlert(const MeetingItem& m);
    // d of a booking: milliseconds from the check time to its start; false when the text is bad.
    [[nodiscard]] bool StartDistance(const MeetingItem& m, double& d) const;
    void LogBadTime(const std::string& start, const std::string* end) const;

    std::vector<MeetingAlertItem> m_alerts;
    bool m_refreshing{false};
    Bsx::CStringT m_className{L"MeetingAlertMgr"};
    uintptr_t m_timerId{0};
    int64_t m_checkTime{-1};
    std::vector<MeetingItem> m_meetings;
    Actions m_actions;
};
