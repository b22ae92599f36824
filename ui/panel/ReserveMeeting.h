#pragma once

// The scheduling panel's page for booking the room on the spot (page type 26, built anew on every
// show): the day as a time line with the existing bookings and a block for the new booking on
// the left; the chosen range, the topic and Reserve / Cancel on the right. Refreshes at every
// full minute and returns to the room panel after 300 s without a touch.

#include <vector>

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/panel/QBVReserveMeeting.h"
#include "ui/panel/ReserveMeetingRules.h"
#include "ui/panel/ReserveMeetingTimeBlocks.h"

class ReserveMeetingTimeLine;

class ReserveMeeting : public DuiLib::CContainerUI,
                       public DuiLib::IDialogBuilderCallback,
                       public INotifcationHandler,
                       public IReserveMeetingNewTimeBlockSink,
                       public Bsx::CTimerProc {
public:
    static constexpr UINT kLayoutId = 190;
    static constexpr PageType kPageType = PageType::ReserveMeeting;
    static constexpr uintptr_t kTimerId = 1;
    static constexpr int64_t kIdleSeconds = 300;
    // The waiting dialog of a booking request closes by itself after this long.
    static constexpr int kBookingWaitSeconds = 30;

    ReserveMeeting(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~ReserveMeeting() override;

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void DoEvent(DuiLib::TEventUI& event) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void OnStartHandleMove(ReserveMeetingNewTimeBlock* block, int offset) override;
    void OnEndHandleMove(ReserveMeetingNewTimeBlock* block, int offset) override;
    void OnBlockMove(ReserveMeetingNewTimeBlock* block, int offset) override;
    void OnBlockTap(ReserveMeetingNewTimeBlock* block, int y) override;
    void OnDragEnd(ReserveMeetingNewTimeBlock* block) override;

    void RefreshPage();
    // Validates and applies a range of the new booking (committed, or shown while dragging).
    void UpdateCurrentReserveTimeBlock(MinuteRange range, bool commit);
    [[nodiscard]] MinuteRange GetCommittedRange() const { return m_committedRange; }
    [[nodiscard]] int GetScrollY() const;
    [[nodiscard]] bool IsWaitingForResult() const { return m_waitTicks >= 0; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void BuildTimeLine();
    void FitToWindow();
    void RebuildExistingBlocks();
    void RefreshFreeTime();
    void PlaceNewBlock();
    void ShowReserveTimeRange(const MinuteRange& range);
    void SetTopicEditing(bool editing);
    // Lifts the right panel's buttons above the on-screen keyboard while it is up.
    void MakeWayForKeyboard(bool shown);
    void RefreshHourLabels();
    void OnScheduleCalendarResult();
    int AutoScroll(int offset);
    void ApplyDrag(const std::optional<MinuteRange>& range, int offset);
    [[nodiscard]] ReserveMeetingRules::DragContext Context() const;
    [[nodiscard]] int NowMinute() const;
    void OnReserveClick();
    void OnCancelClick();
    void OnEditClick();
    void OnTopicReturn();
    void OnTopicChanged();
    void OnListNotify();
    void BackToPanel();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    std::vector<MeetingItem> m_pageBookings;
    std::vector<ReserveMeetingTimeLine*> m_hourRows;
    DuiLib::CVerticalLayoutUI* m_layerBookings = nullptr;
    DuiLib::CVerticalLayoutUI* m_layerNow = nullptr;
    DuiLib::CVerticalLayoutUI* m_layerNew = nullptr;
    ReserveMeetingTimeLine* m_currentTimeRow = nullptr;
    ReserveMeetingNewTimeBlock* m_newBlock = nullptr;
    int m_viewportHeight = 0;
    int m_rightPanelWidth = 0;
    int m_savedScrollPosition = 0;
    MinuteRange m_committedRange{0, 0};
    MinuteRange m_pendingRange{0, 0};
    uintptr_t m_timer = 0;
    bool m_tapPressed = false;
    POINT m_tapPoint{0, 0};
    bool m_userAdjusted = false;
    int m_lastDragOffset = 0;
    bool m_scrollPending = false; // the list scrolls to the current time once it is laid out
    int m_waitTicks = -1;         // seconds waited for the booking's answer, -1 when none is awaited

    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CLabelUI* m_rangeLabel = nullptr;
    DuiLib::CControlUI* m_noEditLayout = nullptr;
    DuiLib::CControlUI* m_noEditContent = nullptr;
    DuiLib::CLabelUI* m_topicLabel = nullptr;
    DuiLib::CButtonUI* m_editButton = nullptr;
    DuiLib::CControlUI* m_editLayout = nullptr;
    DuiLib::CRichEditUI* m_topicEdit = nullptr;
    DuiLib::CButtonUI* m_reserveButton = nullptr;
    DuiLib::CButtonUI* m_cancelButton = nullptr;
    DuiLib::CContainerUI* m_rightPanel = nullptr;
    RECT m_rightPanelInset{0, 0, 0, 0}; // the layout's own, restored when the keyboard goes
};
