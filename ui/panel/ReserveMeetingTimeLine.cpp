/*
 * Draws one time line row from the shared QBVReserveMeeting model. DoInit finds the labels and
 * styles the current-time row, and Refresh then places that row or decides whether an hour row
 * shows its label and line. Showing a row refreshes it again, so it catches up with the model's
 * reference time.
 */
#include "ui/panel/ReserveMeetingTimeLine.h"

#include "core/TimeFormatUtils.h"
#include "ui/framework/PageKit.h"
#include "ui/panel/QBVReserveMeeting.h"
#include "ui/panel/ReserveMeetingRules.h"

ReserveMeetingTimeLine::ReserveMeetingTimeLine(DuiLib::CPaintManagerUI* paintManager,
                                               DuiLib::IDialogBuilderCallback* callback, bool currentTime,
                                               int hourIndex)
    : m_currentTime(currentTime), m_hourIndex(hourIndex)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    SetFixedHeight(ReserveMeetingRules::kRowHeight);
}

void ReserveMeetingTimeLine::DoInit()
{
    m_timeLabel = static_cast<DuiLib::CLabelUI*>(FindSubControl(L"ReserveMeetingTimeLine_Time_Label"));
    m_lineLabel = static_cast<DuiLib::CLabelUI*>(FindSubControl(L"ReserveMeetingTimeLine_Line_Label"));
    if (m_currentTime) {
        if (m_timeLabel) {
            m_timeLabel->SetFont(7);
            m_timeLabel->SetTextColor(kCurrentTimeColor);
        }
        if (m_lineLabel) {
            m_lineLabel->SetBkColor(kCurrentTimeColor);
            m_lineLabel->SetFixedHeight(1);
        }
    }
    Refresh();
}

void ReserveMeetingTimeLine::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        Refresh();
}

void ReserveMeetingTimeLine::Refresh()
{
    const QBVReserveMeeting* model = QBVReserveMeeting::GetInstance();
    const int64_t reference = model->referenceTime.GetTime();
    // A reference of -1 means none is set, and the clock is used instead.
    const int nowMin = model->MinuteOfDay(reference == -1 ? QBVReserveMeeting::Now() : reference);
    if (m_currentTime) {
        // The row is moved by its top padding alone, so this must run again when the minute
        // changes.
        SetPadding({0, ReserveMeetingRules::CurrentTimeRowPadding(nowMin), 0, 0});
        if (m_timeLabel)
            m_timeLabel->SetText(TimeFormatUtils::GetInstance()->FormatTimeOfDay(
                reference == -1 ? QBVReserveMeeting::Now() : reference));
        return;
    }
    const bool hide = ReserveMeetingRules::HourRowHidesLabel(m_hourIndex, nowMin);
    if (m_timeLabel) {
        // Only the two labels are hidden, not the row, so it keeps its fixed height and the rows
        // below stay in place.
        m_timeLabel->SetVisible(!hide);
        m_timeLabel->SetText(m_timeText);
    }
    if (m_lineLabel)
        m_lineLabel->SetVisible(!hide);
}
