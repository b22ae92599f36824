/*
 * Draws the booking held by the alert manager as a full-screen reminder and turns its two buttons
 * into calls on that manager, the page controller and the booking services. The constructor builds
 * the layout and measures the window; DoInit then looks up the controls, fills them from the alert
 * and registers for notifications, so the control pointers are set before anything uses them. The
 * page keeps no booking of its own: filling, clicking Start and settings changes each fetch it
 * again from the manager. A settings change can recaption Start or end the alert.
 */
#include "ui/pages/home/MeetingAlert.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "services/meetings/BookingActions.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/HomePageParts.h"

namespace {

// The first two colours are the root's background pair. In both table rows the Start caption
// repeats the first colour, so a change to one needs the same change to the other to keep them
// matching.
struct AlertColours {
    DWORD first;
    DWORD second;
    DWORD startCaption;
};
// Kind 0: raised before the start; kind 1: after it.
constexpr AlertColours kColours[2] = {{0xFFFA8200, 0xFFFA7800, 0xFFFA8200}, {0xFFFA5037, 0xFFDC3219, 0xFFFA5037}};
constexpr DWORD kDismissCaption = 0xFFFFFFFF;

MeetingAlertMgr* Alerts()
{
    return MeetingAlertMgr::GetInstance();
}

} // namespace

MeetingAlert::MeetingAlert(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    // The width is only there to satisfy the call. The height has to be known before DoInit, which
    // splits it between the two halves of the page.
    int width = 0;
    (void)home_ui::WindowSize(width, m_height);
    SetTag(TypeNumber(kPageType));
}

MeetingAlert::~MeetingAlert() {}

void MeetingAlert::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::WebSettingsUpdated, this);
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::ReleaseNote, this);
}

// With the margin of 60 and minimum of 200, a caption of 120 pixels gives 180 and so 200, one of
// 140 gives exactly 200, and one of 150 gives 210.
int MeetingAlert::StartButtonWidth(int captionWidth)
{
    // The button grows with its caption and never shrinks below its minimum (a caption just over
    // the old threshold would otherwise have made it narrower than a shorter one).
    return captionWidth + kStartMargin > kMinStartWidth ? captionWidth + kStartMargin : kMinStartWidth;
}

void MeetingAlert::DoInit()
{
    m_root = page_kit::Find(this, L"MeetingAlert_RootLayout_VerticalLayout");
    m_top = page_kit::Find(this, L"MeetingAlert_TopLayout_VerticalLayout");
    m_bottom = page_kit::Find(this, L"MeetingAlert_BottomLayout_VerticalLayout");
    m_service = page_kit::Find(this, L"MeetingAlert_ThridPartyName_Label");
    m_title = page_kit::Find(this, L"MeetingAlert_MeetingName_Label");
    m_startTime = page_kit::Find(this, L"MeetingAlert_StartTime_Label");
    m_start = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetingAlert_Start_Button");
    m_dismiss = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetingAlert_Dissmiss_Button");
    // The casts truncate: a height of 1080 splits into 432 and 648, while 1081 gives the same two
    // values and leaves one pixel over.
    if (m_top)
        m_top->SetFixedHeight(static_cast<int>(m_height * 0.4));
    if (m_bottom)
        m_bottom->SetFixedHeight(static_cast<int>(m_height * 0.6));
    // This caption is provisional: FillFromAlert below replaces it with the one that fits the
    // booking.
    SetStartCaption(home_ui::Text(str::kStart));
    home_ui::SetTextAndName(m_dismiss, home_ui::Text(str::kDismiss));
    for (DuiLib::CButtonUI* button : {m_start, m_dismiss}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &MeetingAlert::OnButtonNotify);
    }
    FillFromAlert();
    RegisterNotifications();
}

// Sets caption, width and visibility together, so a caller that hid the button earlier gets it
// back here whenever the caption is not empty.
void MeetingAlert::SetStartCaption(const std::wstring& caption)
{
    if (!m_start)
        return;
    home_ui::SetTextAndName(m_start, caption);
    m_start->SetFixedWidth(StartButtonWidth(home_ui::TextWidth(m_start, caption)));
    // A booking with nothing to start or check in to offers no blank button: Dismiss is all.
    m_start->SetVisible(!caption.empty());
}

void MeetingAlert::FillFromAlert()
{
    const MeetingAlertItem alert = Alerts()->GetAlertMeeting();
    const MeetingItem& m = alert.meeting;
    // Any answer other than 1 counts as 0, which keeps the index inside the two-row colour table.
    const int kind = Alerts()->IsAlertAfterStart() == 1 ? 1 : 0;
    const AlertColours& colours = kColours[kind];
    if (m_root) {
        m_root->SetBkColor(colours.first);
        m_root->SetBkColor2(colours.second);
    }
    if (m_start)
        m_start->SetTextColor(colours.startCaption);
    if (m_dismiss)
        m_dismiss->SetTextColor(kDismissCaption);

    SetStartCaption(MeetingListHelper::GetMeetingButtonText(m));
    // The service's name needs both a supported provider and a join text; otherwise the label is
    // emptied and hidden.
    const bool otherService = IsSupportedProvider(m.thirdParty.provider) && !m.thirdParty.joinText.empty();
    if (m_service) {
        home_ui::SetTextAndName(m_service,
                                otherService ? MeetingListHelper::GetThirdPartyProviderName(m.thirdParty) : L"");
        m_service->SetVisible(otherService);
    }
    const Bsx::CStringT topic = MeetingListHelper::GetMeetingDisplayTopic(m);
    // An empty topic leaves the label's text alone, yet is still passed on as empty in the
    // notification below. The start time is treated the same way.
    if (!topic.empty())
        home_ui::SetTextAndName(m_title, topic);
    Bsx::CStringT start;
    if (!m.startTime.empty()) {
        start = TimeFormatUtils::GetInstance()->FormatISOTimeOfDay(Bsx::Utf8ToWide(m.startTime));
        home_ui::SetTextAndName(m_startTime, start);
    }
    (void)QBTController::GetInstance()->NotifyMeetingAlert(kind == 1 ? 1 : 0, topic, start, Bsx::CStringT());
}

void MeetingAlert::SetVisible(bool visible)
{
    // The base call comes first because a child's IsVisible also depends on its parent being
    // shown, and the focus choice below asks for it.
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        // Start is hidden when its caption is empty, so the focus then falls to Dismiss.
        if (m_start && m_start->IsVisible())
            m_start->SetFocus();
        else if (m_dismiss)
            m_dismiss->SetFocus();
        return;
    }
    // Hiding the page also ends the alert, except while the room is busy, when the manager keeps
    // it.
    if (!Alerts()->IsRoomBusy())
        Alerts()->HideAlertPage();
}

bool MeetingAlert::OnButtonNotify(DuiLib::TNotifyUI* msg)
{
    if (!home_ui::IsClick(msg))
        return true;
    // Both end in the page controller removing this page: the UI library destroys it only after
    // this handler has returned, and nothing of the page is touched after the call.
    if (m_start && msg->pSender == m_start)
        OnStartClick();
    else if (m_dismiss && msg->pSender == m_dismiss)
        OnDismissClick();
    return true;
}

void MeetingAlert::OnDismissClick()
{
    PageController* pages = PageController::GetInstance();
    // The check keeps a click from hiding a different page that has become the current one.
    if (pages->GetCurrentPageType() == kPageType)
        pages->HideCurrentPage();
    if (!Alerts()->IsRoomBusy())
        Alerts()->HideAlertPage();
}

void MeetingAlert::OnStartClick()
{
    // A copy, because the branches below hide the alert before they use the booking.
    const MeetingItem m = Alerts()->GetAlertMeeting().meeting;
    // The first match wins, so a booking with a long meeting number is started even if it also
    // needs a check-in. The first two ways leave the page to the manager; the last two hide it
    // before they act.
    if (MeetingListHelper::HasLongMeetingNumber(m)) {
        Alerts()->StartAlertMeeting();
        return;
    }
    if (MeetingListHelper::NeedsCheckIn(m)) {
        Alerts()->JoinAlertMeeting();
        return;
    }
    if (MeetingListHelper::TestRoomSettingsForThirdParty(m.thirdParty)) {
        Alerts()->HideAlertPage();
        (void)BookingActions::StartThirdPartyBooking(m);
        return;
    }
    if (MeetingListHelper::ShowThirdPartyJoin(*CalendarSettings::GetInstance(), m.thirdParty)) {
        Alerts()->HideAlertPage();
        QBTController::GetInstance()->CallOut(m);
    }
}

void MeetingAlert::OnNotification(QBTNotificationId id, int, int)
{
    if (id != QBTNotificationId::ReleaseNote && id != QBTNotificationId::WebSettingsUpdated)
        return;
    // The steps may take the page down (the alert is cleared): the removal waits for their end.
    home_ui::RunInDispatch(m_paintManager, [this] { ResponseWebSettingChanged(); });
}

void MeetingAlert::ResponseWebSettingChanged()
{
    const MeetingItem m = Alerts()->GetAlertMeeting().meeting;
    // This has to precede the caption updates below, since SetStartCaption may show the button
    // again for a booking without a long number.
    if (m_start)
        m_start->SetVisible(MeetingListHelper::HasLongMeetingNumber(m));
    if (MeetingListHelper::CanStartMeeting(m)) {
        // A startable booking keeps its alert only if this room created it and its meeting is not
        // the same one; otherwise the reminder is taken down.
        if (!MeetingListHelper::IsMeetingCreatorRoom(m) || MeetingListHelper::IsSameMeetingId(m)) {
            Alerts()->HideAlertPage();
            return;
        }
        SetStartCaption(MeetingListHelper::GetMeetingButtonText(m));
    } else if (MeetingListHelper::ShowThirdPartyJoin(*CalendarSettings::GetInstance(), m.thirdParty)) {
        SetStartCaption(MeetingListHelper::GetMeetingButtonText(m));
    }
    if (QBTAppData::GetInstance()->GetLoginInfo().disableNextMeetingAlert)
        Alerts()->HideAlertPage();
}
