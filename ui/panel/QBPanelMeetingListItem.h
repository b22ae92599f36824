#pragma once

// One row of the room panel's booking list: the time range, the title and, while check-in is
// open, a check-in button; a placeholder row stands for a day without bookings. A tap on the row
// goes to the panel through IQBPanelMeetingListItemSink.

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/panel/QBVReserveMeeting.h"

class QBPanelMeetingListItem;

class IQBPanelMeetingListItemSink {
public:
    virtual void OnMeetingItemClick(QBPanelMeetingListItem* item) = 0;

protected:
    virtual ~IQBPanelMeetingListItemSink() = default;
};

class QBPanelMeetingListItem : public DuiLib::CListContainerElementUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr UINT kLayoutId = 194;
    static constexpr int kRowHeight = 75;
    static constexpr int kTapTolerance = 10;

    QBPanelMeetingListItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                           IQBPanelMeetingListItemSink* sink);
    ~QBPanelMeetingListItem() override;

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;

    void SetMeeting(MeetingItem booking);
    [[nodiscard]] MeetingItem GetMeeting() const { return m_booking; }
    void SetPlaceholder(bool placeholder) { m_isPlaceholder = placeholder; }
    [[nodiscard]] bool IsPlaceholder() const { return m_isPlaceholder; }
    [[nodiscard]] BookingState GetBookingState() const { return m_bookingState; }

    void AdjustWidth();
    void UpdateView();

    // The row's view of a check-in answer: shown done only once the service accepted it.
    void OnCheckInAnswered(bool accepted);
    [[nodiscard]] bool IsCheckInPending() const { return m_checkInPending; }

private:
    void OnCheckInClick();

    IQBPanelMeetingListItemSink* m_sink = nullptr;
    MeetingItem m_booking;
    bool m_isPlaceholder = false;
    BookingState m_bookingState = BookingUpcoming;
    bool m_checkInPending = false;
    POINT m_pressPoint{0, 0};

    DuiLib::CControlUI* m_container = nullptr;
    DuiLib::CLabelUI* m_timeLabel = nullptr;
    DuiLib::CContainerUI* m_checkInLayout = nullptr;
    DuiLib::CLabelUI* m_titleLabel = nullptr;
    DuiLib::CButtonUI* m_checkInButton = nullptr;
    DuiLib::CLabelUI* m_checkedInLabel = nullptr;
};
