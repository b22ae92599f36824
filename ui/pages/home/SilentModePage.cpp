/*
 * Shows what is booked for the meeting and keeps the way back to a SIP call in step with that
 * call. The constructor builds the layout, DoInit finds and sizes the controls and subscribes to
 * notifications, and SetVisible fills in the texts just before the page appears. From then on the
 * notifications run the same two update methods, which read the current state from QBTAppData and
 * QBTController and not from the notification's arguments. The two buttons only pass the request
 * on, to the meeting service or the page controller.
 */
#include "ui/pages/home/SilentModePage.h"

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"

SilentModePage::SilentModePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager)
{
    SetName(L"SilentMode_Page");
    page_kit::BuildLayout(this, kLayoutId, this, paintManager);
    SetTag(TypeNumber(kPageType));
}

SilentModePage::~SilentModePage() {}

void SilentModePage::DoInit()
{
    // The controls must be found first: LayoutLines and the update methods skip whatever pointer
    // is still null.
    InitControls();
    LayoutLines();
    RegisterNotifications();
}

void SilentModePage::InitControls()
{
    m_firstLine = FindSubControl(L"SilentMode_FirstLine_Control");
    m_secondLine = FindSubControl(L"SilentMode_SecondLine_Control");
    m_thirdLine = FindSubControl(L"SilentMode_ThirdLine_Control");
    m_title = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"SilentMode_Title_Label"));
    m_topic = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"SilentMode_MeetingTopic_Label"));
    m_time = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"SilentMode_MeetingTime_Label"));
    m_cancel = dynamic_cast<DuiLib::CButtonUI*>(FindSubControl(L"SilentMode_Cancel_Button"));
    m_sipCall = dynamic_cast<DuiLib::CButtonUI*>(FindSubControl(L"SilentMode_SIPCall_Button"));
    if (m_cancel) {
        DuiLib::OnClick(m_cancel, this, &SilentModePage::OnCancelClick);
        m_cancel->SetText(LoadStringFromRes(str::kCancel));
    }
    if (m_sipCall) {
        DuiLib::OnClick(m_sipCall, this, &SilentModePage::OnSipCallClick);
        m_sipCall->SetText(LoadStringFromRes(str::kPhone));
    }
    if (m_title)
        m_title->SetText(LoadStringFromRes(str::kSilentMode));
}

void SilentModePage::LayoutLines()
{
    int height = 1080;
    if (m_paintManager && m_paintManager->GetClientSize().cy > 0)
        height = m_paintManager->GetClientSize().cy;
    // The height is split 4 : 5 : 3 in twelfths: 1080 gives 360, 450 and 270. Each part is cut to
    // whole pixels, so 1090 gives 363, 454 and 272, one pixel short.
    const double unit = height / 12.0;
    if (m_firstLine)
        m_firstLine->SetFixedHeight(static_cast<int>(unit * 4));
    if (m_secondLine)
        m_secondLine->SetFixedHeight(static_cast<int>(unit * 5));
    if (m_thirdLine)
        m_thirdLine->SetFixedHeight(static_cast<int>(unit * 3));
}

void SilentModePage::SetVisible(bool visible)
{
    if (visible) {
        // Refreshed before the base class shows the page, so it does not appear with outdated
        // texts.
        UpdateMeetingTexts();
        UpdateSipCallButton();
        if (m_title)
            m_title->SetFocus();
    }
    DuiLib::CContainerUI::SetVisible(visible);
}

void SilentModePage::RegisterNotifications()
{
    for (QBTNotificationId id : {QBTNotificationId::SipCallTerminated, QBTNotificationId::SipCallPageAction,
                                 QBTNotificationId::SipCallStatus, QBTNotificationId::MeetingInfoUpdated})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void SilentModePage::OnNotification(QBTNotificationId id, int a, int b)
{
    switch (id) {
    case QBTNotificationId::MeetingInfoUpdated:
        UpdateMeetingTexts();
        UpdateSipCallButton();
        break;
    case QBTNotificationId::SipCallStatus:
    case QBTNotificationId::SipCallTerminated:
        UpdateSipCallButton();
        break;
    // SipInCall posts this when Back is tapped during a meeting. Only the invite page is closed
    // for it; another current page stays.
    case QBTNotificationId::SipCallPageAction:
        if (PageController::GetInstance()->IsCurrentPage(PageType::InvitePage))
            PageController::GetInstance()->HideCurrentPage();
        UpdateSipCallButton();
        break;
    default:
        break;
    }
}

void SilentModePage::UpdateMeetingTexts()
{
    const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    // A reference into the local copy above, good only while meeting is in scope.
    const MeetingItem& booking = meeting.scheduledMeeting;
    if (!m_topic || !m_time)
        return;
    // Without a booked topic the meeting's text1 stands in and no time is shown.
    if (booking.topic.empty()) {
        m_time->SetText(L"");
        m_topic->SetText(Bsx::Utf8ToWide(meeting.text1));
        return;
    }
    m_topic->SetText(Bsx::Utf8ToWide(booking.topic));
    const std::wstring start = Bsx::Utf8ToWide(booking.startTime);
    const std::wstring end = Bsx::Utf8ToWide(booking.endTime);
    // Asked first, so a booking for which IsNextDay holds gets a fixed text instead of a span.
    // Otherwise both ends are needed: with only one of them the line stays blank.
    if (MeetingListHelper::IsNextDay(start, end)) {
        m_time->SetText(LoadStringFromRes(str::kId2014));
    } else if (!start.empty() && !end.empty()) {
        TimeFormatUtils* format = TimeFormatUtils::GetInstance();
        m_time->SetText(format->FormatISOTimeOfDay(start) + L"-" + format->FormatISOTimeOfDay(end));
    } else {
        m_time->SetText(L"");
    }
    m_topic->SetAccessibleName(m_topic->GetText());
    m_time->SetAccessibleName(m_time->GetText());
}

void SilentModePage::UpdateSipCallButton()
{
    if (!m_sipCall)
        return;
    QBTController* controller = QBTController::GetInstance();
    const bool shown = controller->HasSipCallToReturnTo();
    // One flag drives both, so a hidden button is disabled as well.
    m_sipCall->SetVisible(shown);
    m_sipCall->SetEnabled(shown);
}

void SilentModePage::OnCancelClick()
{
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->EndMeeting(0);
}

void SilentModePage::OnSipCallClick()
{
    PageController::GetInstance()->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
}
