#pragma once

#include "qbt_sdk/QBTRecords.h"

#include <vector>

// The next-meeting alert: keeps a copy of today's meetings while the room is connected and shows
// the alert page for the meeting about to begin.
class MeetingAlertMgr {
public:
    static MeetingAlertMgr* GetInstance();
    static void DestroyInstance();

    // Copies the current meeting list and starts the periodic alert check.
    void Start();
    // Kills the alert check and clears the kept list.
    void Stop();
    // Takes a new meeting list; the alert of a meeting that vanished or changed is dropped.
    void UpdateMeetingList(std::vector<MeetingItem> meetings);
    // Forgets the alerted meeting and leaves the alert page when it is shown.
    void HideAlertPage();
    // Leaves the alert when an AirPlay client, the capture device or a direct presentation connected.
    void OnAirPlayStatusChanged(SharingStatus status);

    [[nodiscard]] bool IsStarted() const { return m_started; }
    [[nodiscard]] const std::vector<MeetingItem>& GetMeetings() const { return m_meetings; }

private:
    MeetingAlertMgr() = default;

    bool m_started{false};
    std::vector<MeetingItem> m_meetings;
};
