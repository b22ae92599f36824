/*
 * Draws one booking row and turns touches on it into a tap for the sink or a check-in request.
 * DoInit finds the controls and paints the row once; after that SetMeeting and SetPlaceholder only
 * store data, and UpdateView has to be called to show it. The booking state picks a line of the
 * style table, while m_checkInPending lays the waiting look over the button. Controls missing from
 * the layout are skipped throughout.
 */
#include "ui/panel/QBPanelMeetingListItem.h"

#include <cstdlib>

#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/TimeFormatUtils.h"
#include "duilib/UIHighDpi.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/panel/PanelLayout.h"

namespace {

// Colours are ARGB, so 0x00ffffff is fully transparent. The table below is indexed by the booking
// state, so its lines must stay in the order of that enum.
struct RowStyle {
    DWORD timeColor;
    DWORD titleColor;
    DWORD checkInArea;
    bool checkInButton;
    bool checkedInLabel;
};

// The look of each booking state, as the panel draws its rows.
constexpr RowStyle kStyles[] = {
    {0xccffffff, 0xb2ffffff, 0x00ffffff, false, false}, // upcoming
    {0xccffffff, 0xff232333, 0xffffffff, true, false},  // check-in open
    {0xccffffff, 0xb2ffffff, 0x00ffffff, false, true},  // checked in
    {0xffff4242, 0xffff4242, 0x00ffffff, false, false}, // in progress
};

void PanelMeetingListItemSetTextFromTable(DuiLib::CLabelUI* control, UINT id)
{
    if (!control)
        return;
    // An id without a text keeps the layout's own wording instead of blanking the control.
    const std::wstring text = LoadStringFromRes(id);
    if (!text.empty())
        control->SetText(text);
}

} // namespace

QBPanelMeetingListItem::QBPanelMeetingListItem(DuiLib::CPaintManagerUI* paintManager,
                                               DuiLib::IDialogBuilderCallback* owner, IQBPanelMeetingListItemSink* sink)
    : m_sink(sink)
{
    page_kit::BuildLayout(this, kLayoutId, this, paintManager);
}

QBPanelMeetingListItem::~QBPanelMeetingListItem() = default;

void QBPanelMeetingListItem::DoInit()
{
    m_container = FindSubControl(L"QBPanelMeetingListItem_Container");
    m_timeLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"QBPanelMeetingListItem_MeetingTime_Label");
    m_checkInLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"QBPanelMeetingListItem_CheckIn_Layout");
    m_titleLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"QBPanelMeetingListItem_MeetingTitle_Label");
    m_checkInButton = page_kit::Find<DuiLib::CButtonUI>(this, L"QBPanelMeetingListItem_CheckIn_Button");
    m_checkedInLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"QBPanelMeetingListItem_CheckeIn_Label");
    // Clicks on the button go to OnCheckInClick; a tap elsewhere on the row is handled in DoEvent.
    DuiLib::OnClick(m_checkInButton, this, &QBPanelMeetingListItem::OnCheckInClick);
    // The layout's texts are English; the row speaks the UI language where its table has the words.
    PanelMeetingListItemSetTextFromTable(m_checkInButton, str::kCheckIn2996);
    PanelMeetingListItemSetTextFromTable(m_checkedInLabel, str::kCheckedIn2997);
    SetFixedHeight(kRowHeight);
    // The widths depend on the main window, so this has to be called again when that window
    // changes size or orientation.
    AdjustWidth();
    UpdateView();
}

void QBPanelMeetingListItem::SetMeeting(MeetingItem booking)
{
    m_booking = std::move(booking);
    // The state is worked out from the stored copy, because the parameter has just been moved
    // from. It is a snapshot: a row does not turn to check-in or in progress by itself as time
    // passes, only through another SetMeeting and UpdateView.
    m_bookingState = QBVReserveMeeting::GetInstance()->GetBookingState(m_booking);
}

void QBPanelMeetingListItem::AdjustWidth()
{
    const PanelLayout::WindowSize size = PanelLayout::MainWindowSize();
    if (!size.valid)
        return;
    const bool landscape = size.width > size.height;
    if (m_checkInLayout)
        m_checkInLayout->SetPadding({landscape ? 45 : 15, 0, landscape ? 100 : 30, 0});
    if (m_timeLabel)
        m_timeLabel->SetFixedWidth(PanelLayout::ColumnWidth(size.width, size.height));
}

void QBPanelMeetingListItem::UpdateView()
{
    const TimeFormatUtils* time = TimeFormatUtils::GetInstance();
    // A placeholder leaves the time label's text as it is and takes the upcoming look below, which
    // hides both the check-in button and the checked-in label.
    if (m_isPlaceholder) {
        if (m_titleLabel) {
            m_titleLabel->SetText(LoadStringFromRes(str::kNoMoreBookingsToday));
            m_titleLabel->SetTextColor(0xb2ffffff);
        }
    } else {
        if (m_timeLabel) {
            if (QBVReserveMeeting::IsWholeDay(m_booking))
                m_timeLabel->SetText(LoadStringFromRes(str::kId2014));
            else
                m_timeLabel->SetText(time->FormatISOTimeOfDay(Bsx::Utf8ToWide(m_booking.startTime)) + L"-" +
                                     time->FormatISOTimeOfDay(Bsx::Utf8ToWide(m_booking.endTime)));
        }
        if (m_titleLabel)
            m_titleLabel->SetText(MeetingListHelper::GetMeetingDisplayTopic(m_booking));
    }
    const int state = m_isPlaceholder ? BookingUpcoming : m_bookingState;
    // The range check guards the table index; a state outside it leaves the colours and visibility
    // as they were.
    if (state >= BookingUpcoming && state <= BookingInProgress) {
        const RowStyle& style = kStyles[state];
        if (m_timeLabel)
            m_timeLabel->SetTextColor(style.timeColor);
        if (m_titleLabel)
            m_titleLabel->SetTextColor(style.titleColor);
        if (m_checkInLayout)
            m_checkInLayout->SetBkColor(style.checkInArea);
        if (m_checkInButton) {
            m_checkInButton->SetVisible(style.checkInButton);
            m_checkInButton->SetEnabled(!m_checkInPending);
            // Only the waiting text is written here. The normal caption is put back by
            // OnCheckInAnswered, so clearing the flag and calling UpdateView alone would leave the
            // old words on the button.
            if (m_checkInPending)
                m_checkInButton->SetText(LoadStringFromRes(str::kCheckingIn));
        }
        if (m_checkedInLabel)
            m_checkedInLabel->SetVisible(style.checkedInLabel);
    }
    const std::wstring timeText = m_timeLabel ? m_timeLabel->GetText() : std::wstring();
    const std::wstring titleText = m_titleLabel ? m_titleLabel->GetText() : std::wstring();
    // Read from the labels after they are filled, so a screen reader hears what is shown, the time
    // first and then the title.
    SetAccessibleName(timeText + L"," + titleText);
}

void QBPanelMeetingListItem::DoEvent(DuiLib::TEventUI& event)
{
    auto* owner = dynamic_cast<DuiLib::CListUI*>(GetOwner());
    switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        m_pressPoint = event.ptMouse;
        // Press and release are passed to the list by hand because these cases return without
        // reaching the base class.
        if (owner)
            owner->OnRowPress(event); // the list tells its listeners (the pull-down refresh)
        return;
    case DuiLib::UIEVENT_BUTTONUP: {
        // A finger may drift up to 10 on each axis: pressed at (100, 200), a release at (108, 210)
        // is a tap, one at (111, 200) is a drag.
        const bool moved = std::abs(event.ptMouse.x - m_pressPoint.x) > kTapTolerance ||
                           std::abs(event.ptMouse.y - m_pressPoint.y) > kTapTolerance;
        m_pressPoint = {0, 0};
        if (owner)
            owner->OnRowRelease(event);
        // The sink comes last, after the list has seen the release, and no member of the row is
        // touched once it returns.
        if (m_sink && !moved && !m_isPlaceholder)
            m_sink->OnMeetingItemClick(this);
        return;
    }
    case DuiLib::UIEVENT_MOUSELEAVE:
        return;
    default:
        DuiLib::CListContainerElementUI::DoEvent(event);
    }
}

void QBPanelMeetingListItem::OnCheckInClick()
{
    // The flag is set before the request goes out, so a second click while it is pending sends
    // nothing.
    if (m_checkInPending)
        return;
    // Shown as waiting, not as done: the row turns checked in when the service's booking list
    // says so (the panel rebuilds its rows from it), and back to check-in when it refuses.
    m_checkInPending = true;
    UpdateView();
    const int result = QBTController::GetInstance()->JoinScheduledMeeting(m_booking);
    // A negative result is a refusal. On acceptance the flag stays set and the button stays
    // disabled.
    OnCheckInAnswered(result >= 0);
}

void QBPanelMeetingListItem::OnCheckInAnswered(bool accepted)
{
    if (accepted)
        return;
    m_checkInPending = false;
    // The caption has to be restored by hand; UpdateView then enables the button again.
    if (m_checkInButton)
        m_checkInButton->SetText(LoadStringFromRes(str::kCheckIn2996));
    UpdateView();
}
