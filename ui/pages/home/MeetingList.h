#pragma once

// The meeting-list tab of the home page: today's bookings that have not ended, as a list, and the
// details of the chosen one with its one action (start, check in, join another service's meeting
// through the room, or dial into it). An empty-state panel with Refresh when there is none. A
// minute without a tap on a row brings the list back to its first row.

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/MeetingListItemElem.h"

#include <vector>

class MeetingList : public DuiLib::CContainerUI,
                    public INotifcationHandler,
                    public Bsx::CTimerProc,
                    public IMeetingListClickSink {
public:
    static constexpr unsigned int kLayoutId = 106;
    static constexpr uint32_t kIdleMs = 60000;
    static constexpr uint32_t kRefreshAnimationMs = 1500;
    static constexpr int kRowHeight = 99;
    static constexpr DWORD kSelectedRowColor = 0x50FFFFFF;

    MeetingList(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~MeetingList() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnTimer(uintptr_t id) override;
    void OnMeetingListItemClick(int index) override;

    void RefreshMeetingList(std::vector<MeetingItem> meetings);
    // Asks the room for its calendar; dropped when there is no service to ask.
    void RequestCalendarRefresh();
    // Ends the refresh animation once its time ran out.
    void StopRefreshAnimation();
    void ShowMeetingDetail(int index);
    void OnDetailButtonClick();

    [[nodiscard]] int GetSelectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] const std::vector<MeetingItem>& GetKeptMeetings() const { return m_meetings; }

private:
    bool OnControlNotify(DuiLib::TNotifyUI* msg);
    void UpdateTodayLabel();
    void SetRowBackgrounds();
    void Reload();
    void ApplyActionButton(const MeetingItem& m);
    void ShowActionButton(const MeetingItem& m);
    void HideActionButton();
    // The check-in rules; true when they showed the button or the checked-in marker.
    enum class CheckIn {
        Nothing,
        Button,
        Marker,
        SameIdFailed
    };
    [[nodiscard]] CheckIn ApplyCheckInRules(const MeetingItem& m);
    void KillIdleTimer();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    int m_width = 1920;
    int m_height = 1080;
    std::vector<MeetingItem> m_meetings;
    MeetingItem m_selected;
    int m_selectedIndex = 0;
    bool m_resetSelection = false;
    uintptr_t m_idleTimer = 0;
    uintptr_t m_refreshTimer = 0;

    DuiLib::CControlUI* m_noMeeting = nullptr;
    DuiLib::CControlUI* m_noMeetingLogo = nullptr;
    DuiLib::CControlUI* m_noMeetingTips = nullptr;
    DuiLib::CControlUI* m_noMeetingTipsLabel = nullptr;
    DuiLib::CControlUI* m_noMeetingRefresh = nullptr;
    DuiLib::CControlUI* m_refreshButton = nullptr;
    DuiLib::CControlUI* m_meetingPanel = nullptr;
    DuiLib::CControlUI* m_today = nullptr;
    DuiLib::CGifAnimUI* m_refreshGif = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CControlUI* m_detail = nullptr;
    DuiLib::CControlUI* m_row1 = nullptr;
    DuiLib::CControlUI* m_row2 = nullptr;
    DuiLib::CControlUI* m_row3 = nullptr;
    DuiLib::CControlUI* m_topic = nullptr;
    DuiLib::CControlUI* m_time = nullptr;
    DuiLib::CControlUI* m_number = nullptr;
    DuiLib::CControlUI* m_service = nullptr;
    DuiLib::CControlUI* m_creator = nullptr;
    DuiLib::CControlUI* m_action = nullptr;
    DuiLib::CControlUI* m_checkedIn = nullptr;
    DuiLib::CControlUI* m_checkedInLabel = nullptr;
};
