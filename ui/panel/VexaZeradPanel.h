#pragma once

// The main screen of the scheduling-panel working mode (page type 25): over the background
// picture the time and date, the room's name, whether the room is free or in use, and the day's
// bookings, with check-in on the rows, ending a booking by tapping its row, booking on the spot
// and a pull-down refresh. A 1000 ms timer keeps it current and gives back bookings nobody
// checked in to (VexaZeradPanelRelease.cpp).

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "bsx/BsxTime.h"
#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/panel/PanelAutoRelease.h"
#include "ui/panel/QBPanelMeetingListItem.h"
#include "ui/panel/QBVBackgroundImage.h"

class SettingsInMeetingDialog;

class VexaZeradPanel : public DuiLib::CContainerUI,
                       public DuiLib::IDialogBuilderCallback,
                       public INotifcationHandler,
                       public IQBPanelMeetingListItemSink,
                       public Bsx::CTimerProc,
                       public IDownloadQBVBackgroundImageSink {
public:
    static constexpr UINT kLayoutId = 189;
    static constexpr PageType kPageType = PageType::VexaZeradPanel;
    static constexpr uintptr_t kTimerId = 1;
    static constexpr UINT kTimerMs = 1000;
    static constexpr int kPullDistance = 40;
    static constexpr int kDeleteWaitTicks = 30;
    static constexpr int kReleaseAnswerTicks = 60;
    static constexpr DWORD kAvailableColor = 0xff54a858;
    static constexpr DWORD kInUseColor = 0xffe24949;

    VexaZeradPanel(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~VexaZeradPanel() override;

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void DoEvent(DuiLib::TEventUI& event) override;
    void SetContentEnabled(bool enabled);

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnMeetingItemClick(QBPanelMeetingListItem* item) override;
    void OnBackgroundImageDownloaded(const Bsx::CStringT& localPath) override;

    void RefreshPanel();
    void UpdateClock();
    void ApplyWebSettings();
    void RefreshMeetingList();
    void UpdateRoomStatus();
    void AdjustLayout();
    void ApplyBackground();
    void ShowRefreshIndicator(bool show);
    void RequestCalendarRefresh();
    void StartTimer();
    // Opens the settings dialog over the content (built on the first tap, then kept).
    void ShowSettings();
    [[nodiscard]] SettingsInMeetingDialog* GetSettingsDialog() const { return m_settingsDialog; }

    // The automatic release (one pass per tick) and its notices.
    void CheckAutoRelease();
    void SendReleasedNotice(const MeetingItem& booking);
    void SendOccurrenceReleasedNotice(const MeetingItem& booking, int currentCount);
    void SendSeriesReleasedNotice(const MeetingItem& booking);
    bool SendReleaseNotice(const MeetingItem& booking, const std::wstring& subject, const std::wstring& body,
                           const std::map<std::wstring, std::wstring>& extra);
    [[nodiscard]] static std::wstring FormatTimeScope(const MeetingItem& booking);

    [[nodiscard]] const std::vector<MeetingItem>& GetShownBookings() const { return m_shownBookings; }
    [[nodiscard]] bool IsRoomInUse() const { return m_roomInUse; }
    [[nodiscard]] bool IsPullRefreshing() const { return m_pullRefreshing; }
    [[nodiscard]] int64_t GetLastCalendarRefresh() const { return m_lastCalendarRefresh.GetTime(); }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void OnReserveClick();
    void OnSettingClick();
    bool OnListEvent(DuiLib::TEventUI* event);
    void OnPress(POINT point);
    void OnRelease(POINT point);
    void OnMeetingListChanged();
    void OnDeleteCalendarResult();
    void CheckDeleteTimeout();
    void CheckPeriodicRefresh();
    void CheckScheduleWindow();
    void CheckReleaseAnswers();
    void ChooseRoomNameFont(int nameWidth);
    [[nodiscard]] SIZE MeasureRoomName(int font) const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    std::vector<MeetingItem> m_shownBookings;
    uintptr_t m_timer = 0;
    int m_deleteWaitTicks = 0;
    // The minute the clock shows (UTC seconds / 60).
    int64_t m_clockMinute = -1;
    Bsx::CTime m_lastCalendarRefresh;
    POINT m_pullStartPoint{0, 0};
    bool m_pullPressed = false;
    bool m_pullRefreshing = false;
    bool m_roomInUse = false;

    // Automatic release: the last second a pass covered (-1 before the first pass since the
    // timer started), the bookings already given back, and those whose answer is awaited
    // before their notice goes out.
    int64_t m_lastReleaseCheck = -1;
    std::set<std::string> m_released;
    struct PendingRelease {
        PanelAutoRelease::ReleaseAction action;
        int ticks{0};
    };
    std::deque<PendingRelease> m_pendingReleases;

    DuiLib::CContainerUI* m_root = nullptr;
    DuiLib::CControlUI* m_mainLayout = nullptr;
    DuiLib::CButtonUI* m_settingButton = nullptr;
    DuiLib::CControlUI* m_topInterval = nullptr;
    DuiLib::CControlUI* m_timeLayout = nullptr;
    DuiLib::CLabelUI* m_timeLabel = nullptr;
    DuiLib::CLabelUI* m_dateLabel = nullptr;
    DuiLib::CLabelUI* m_roomNameLabel = nullptr;
    DuiLib::CControlUI* m_errorLayout = nullptr;
    DuiLib::CLabelUI* m_errorLabel = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CControlUI* m_statusLayout = nullptr;
    DuiLib::CLabelUI* m_statusLabel = nullptr;
    DuiLib::CButtonUI* m_reserveButton = nullptr;
    DuiLib::CGifAnimUI* m_refreshGif = nullptr;
    SettingsInMeetingDialog* m_settingsDialog = nullptr; // a child of m_root, which owns it
};
