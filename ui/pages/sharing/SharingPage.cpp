/*
 * Runs the sharing page of the room: the laptop and iPad tabs, the stop button, and the ways on to
 * a phone call or a full meeting. Clicks turn into requests to the room service and the
 * controller, and the results come back through OnNotification, which moves the page on. The
 * chosen tab lives in m_subPage and in a stored key, so it survives hiding the page. The meeting
 * type key tells a sharing meeting (1) from a normal one (0) and decides whether a meeting update
 * stays here or opens the in-meeting page. Live-source flags decide when a vanished source should
 * end the page.
 */
#include "ui/pages/sharing/SharingPage.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/HomeLoginFields.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/sip/SipPhoneMgr.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/sharing/LocalShareIPad.h"
#include "ui/pages/sharing/LocalShareLaptop.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

constexpr int kSharingPageMeetingRunning = 2;

// ARGB values. The unselected pair is the selected pair swapped, so a change to one colour belongs
// in both pairs to keep the two tabs inverted.
constexpr DWORD kSharingPageSelectedBk = 0xFFFBF3F3;
constexpr DWORD kSharingPageSelectedText = 0xFF000000;
constexpr DWORD kSharingPageOtherBk = 0xFF000000;
constexpr DWORD kSharingPageOtherText = 0xFFFBF3F3;
constexpr DWORD kPhoneIdle = 0xFF2D91FF;
constexpr DWORD kPhoneBusy = 0xFF00FF00;
constexpr const wchar_t* kPhoneBackImage =
    L"res='phone_back.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
constexpr const wchar_t* kPhoneBackDisabled =
    L"res='Phone_Back_disable.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";

// Folds a stored status outside the Joining to SignedOut range into Ended, so callers can compare
// it without a range check. Some code below reads the raw key instead, where only the running
// value matters.
int MeetingStatus()
{
    const int status = QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingStatus);
    return status >= ToInt(RoomCallStatus::Joining) && status <= ToInt(RoomCallStatus::SignedOut)
               ? status
               : ToInt(RoomCallStatus::Ended);
}

// A failed lookup and a stored false both give false, so callers cannot tell them apart.
bool SharingPageBoolKey(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

void SharingPageShareContent(int a, int b, int c)
{
    if (IQBTAppService* service = sharing::Service())
        service->ShareContent(a, b, c);
}

// Drops the phone input carried between pages, so the next call starts empty. StopNow and DoLeave
// both call it; removing the keys a second time changes nothing.
void ClearPhoneKeys()
{
    QBTAppData::GetInstance()->RemoveStringValue(K::Key_PhoneLastInput);
    QBTAppData::GetInstance()->RemoveStringValue(K::Key_InCallLastInput);
    QBTAppData::GetInstance()->RemoveStringValue(K::Key_SharingPageCountryId);
}

void SharingPageShowTip(unsigned int id)
{
    DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, sharing::Text(id));
}

} // namespace

SharingPage::SharingPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    SetName(L"SharingPage");
    // A failed build is only logged and construction goes on. The control pointers may then stay
    // null, which is why later code tests them before use.
    if (!page_kit::BuildLayout(this, kLayoutId, this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: SharingPage, SharingPage(), layout 118 is missing ";
    RegisterNotifications();
    const SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    // 0 stands for the laptop and 1 for any other source. MeetingInfoUpdated reads this to decide
    // whether to ask for laptop content.
    m_roomDisplaySource = status.airplayStatus == ToInt(LocalShareSource::Laptop) ? 0 : 1;
    // A source already live when the page is built is recorded here, and m_sourceWasLive makes
    // TrackLiveSources leave the page when that source goes. HDMI wins over AirPlay: with a client
    // connected and the capture device connected and sharing, the first test fails and the second
    // sets m_hdmiLive and source 0. At most one live flag is set.
    if (status.isAirHostClientConnected && !status.isBlackMagicSharing) {
        m_airplayLive = true;
        m_sourceWasLive = true;
        m_roomDisplaySource = 1;
    } else if (status.isBlackMagicConnected && status.isBlackMagicSharing) {
        m_hdmiLive = true;
        m_sourceWasLive = true;
        m_roomDisplaySource = 0;
    }
    SetTag(TypeNumber(kPageType));
}

// Leave hands this same flag to RunLater together with a lambda that captures this. Clearing it
// marks the captured pointer as dead for a leave that is still pending.
SharingPage::~SharingPage()
{
    *m_alive = false;
}

// Each id listed here has a case in OnNotification. A new case there needs its id added here too,
// or it will not be delivered.
void SharingPage::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id :
         {QBTNotificationId::ReleaseNote, QBTNotificationId::MeetingInfoUpdated, QBTNotificationId::LocalSharingStatus,
          QBTNotificationId::StartLocalPresentationResult, QBTNotificationId::StartMeetingResult,
          QBTNotificationId::CallStatus, QBTNotificationId::InitialParticipants, QBTNotificationId::ParticipantsChanged,
          QBTNotificationId::CallHungUp, QBTNotificationId::SharingNoticeAcknowledged,
          QBTNotificationId::CallPageAction, QBTNotificationId::SipCallStatus, QBTNotificationId::SipCallTerminated})
        center->RegisterNotification(id, this);
}

void SharingPage::DoInit()
{
    m_controlLayout = FindSubControl(L"SharingPage_Control_Layout");
    m_stopLayout = FindSubControl(L"SharingPage_StopSharing_Button_Layout");
    m_stopButton = FindSubControl(L"SharingPage_StopSharing_Button");
    m_laptopContainer = FindSubControl(L"SharingPage_Laptop_Button_Container");
    m_laptopButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SharingPage_Laptop_Button");
    m_iphoneContainer = FindSubControl(L"SharingPage_Iphone_Button_Container");
    m_iphoneButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SharingPage_Iphone_Button");
    m_meetingLayout = FindSubControl(L"SharingPage_Meeting_Button_Layout");
    m_phoneButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SharingPage_Phone_Button");
    m_startMeetingButton = FindSubControl(L"SharingPage_StartMeeting_Button");
    m_subPageContainer = page_kit::Find<DuiLib::CContainerUI>(this, L"SharingPage_SubPage_Insharing_Container");
    m_phoneLayout = FindSubControl(L"SharingPage_Control_Phone_Layout");
    m_phoneBackImage = page_kit::Find<DuiLib::CButtonUI>(this, L"SharingPage_Phone_Back_ImageButton");
    m_phoneBackButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SharingPage_Phone_Back_Button");
    m_phoneTextButton = FindSubControl(L"SharingPage_Phone_Text_Button");
    for (DuiLib::CControlUI* button :
         {m_stopButton, static_cast<DuiLib::CControlUI*>(m_laptopButton),
          static_cast<DuiLib::CControlUI*>(m_iphoneButton), static_cast<DuiLib::CControlUI*>(m_phoneButton),
          m_startMeetingButton, static_cast<DuiLib::CControlUI*>(m_phoneBackImage), m_phoneTextButton}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &SharingPage::OnButtonClicked);
    }
    const RECT window = sharing::MainWindowRect();
    // The widths are shares of 142: two wide parts of 43 and two narrow ones of 28 add up to the
    // whole. A 1460 pixel window leaves 1420, giving 430 for each wide part and 280 for each
    // narrow one. Multiplying before dividing keeps the integer result from becoming zero.
    const int width = (window.right - window.left) - 40;
    // With an empty or very narrow window rectangle the widths from the layout stay as they are.
    if (width > 0) {
        for (DuiLib::CControlUI* wide : {m_stopLayout, m_meetingLayout})
            if (wide)
                wide->SetFixedWidth(width * 43 / 142);
        for (DuiLib::CControlUI* narrow : {m_laptopContainer, m_iphoneContainer})
            if (narrow)
                narrow->SetFixedWidth(width * 28 / 142);
    }
    sharing::Show(m_phoneLayout, false);
    sharing::SetTextOf(m_stopButton, str::kStopSharing2554);
    sharing::SetTextOf(m_laptopButton, str::kLaptop);
    sharing::SetTextOf(m_iphoneButton, str::kIPhoneOrIPad);
    sharing::SetTextOf(m_phoneButton, str::kPhone);
    sharing::SetTextOf(m_startMeetingButton, str::kStartMeeting);
    sharing::SetTextOf(m_phoneBackButton, str::kSharing);
    sharing::SetTextOf(m_phoneTextButton, str::kPhone);
}

// Hiding forgets all progress of the current share, including a pending launch or stop, so the
// next show starts tracking afresh. Showing restores the stored tab and then refreshes the buttons
// that depend on login and call state.
void SharingPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        SipPhoneMgr::GetInstance()->sharingPageVisible = false;
        m_launchingSharingMeeting = false;
        m_sourceWasLive = false;
        m_hdmiLive = false;
        m_airplayLive = false;
        m_stopRequested = false;
        // Closes the display picker only if it is the current dialog, so a dialog opened by
        // something else is left alone.
        if (DialogFactory::GetInstance()->GetCurrentDialogType() == DialogType::SelectDisplay)
            DialogFactory::GetInstance()->CloseDialog(DialogType::SelectDisplay);
        return;
    }
    // Anything other than a stored 1 selects the laptop tab.
    m_subPage = QBTAppData::GetInstance()->GetIntValue(K::Key_SharingPage_SubPage) == 1 ? 1 : 0;
    // Must run before ShowSubPage: it can reset m_subPage to 0 when local sharing is hidden. With
    // a stored 1 in such a room, the iPad tab is coloured first, then m_subPage drops to 0 and
    // ShowSubPage opens and recolours the laptop tab.
    ApplySubPage();
    if (m_subPageContainer)
        ShowSubPage(m_subPage);
    UpdateStartMeetingButton();
    UpdatePhoneButton();
    if (m_stopButton)
        m_stopButton->SetFocus();
    SipPhoneMgr::GetInstance()->sharingPageVisible = true;
}

// Colours the tabs from m_subPage, so callers set that field first. The source buttons are updated
// after the colours, and a tab reset made there shows up at the next call.
void SharingPage::ApplySubPage()
{
    sharing::Show(m_controlLayout, true);
    const bool laptop = m_subPage == 0;
    if (m_laptopButton) {
        m_laptopButton->SetBkColor(laptop ? kSharingPageSelectedBk : kSharingPageOtherBk);
        m_laptopButton->SetTextColor(laptop ? kSharingPageSelectedText : kSharingPageOtherText);
    }
    if (m_iphoneButton) {
        m_iphoneButton->SetBkColor(laptop ? kSharingPageOtherBk : kSharingPageSelectedBk);
        m_iphoneButton->SetTextColor(laptop ? kSharingPageOtherText : kSharingPageSelectedText);
    }
    (void)UpdateSourceButtons();
    UpdatePhoneButton();
}

// Creates each sub-page on first use and keeps it for later switches. It does not change
// m_subPage; the caller sets that beforehand, since the final ApplySubPage colours the tabs from
// it.
void SharingPage::ShowSubPage(int which)
{
    if (!m_subPageContainer)
        return;
    DuiLib::CControlUI* page = nullptr;
    if (which == 0) {
        if (!m_laptopPage) {
            m_laptopPage = new LocalShareLaptop(m_paintManager, m_owner);
            m_subPageContainer->Add(m_laptopPage);
        }
        page = m_laptopPage;
    } else {
        if (!m_ipadPage) {
            m_ipadPage = new LocalShareIPad(m_paintManager, m_owner);
            m_subPageContainer->Add(m_ipadPage);
        }
        page = m_ipadPage;
    }
    // The other pages are hidden before the chosen one is shown, so two are not visible together.
    // Testing a child's own flag skips those already hidden.
    for (int i = 0; i < m_subPageContainer->GetCount(); ++i) {
        DuiLib::CControlUI* child = m_subPageContainer->GetItemAt(i);
        if (child && child != page && child->IsOwnVisible())
            child->SetVisible(false);
    }
    page->SetVisible(true);
    ApplySubPage();
}

// Returns true only when hiding the buttons takes away a source other than the laptop. The call
// also resets the source, so true comes once: with source 1 it returns true and stores 0, and the
// next call returns false.
bool SharingPage::UpdateSourceButtons()
{
    const bool hidden =
        sharing::HidesLocalSharing(QBTAppData::GetInstance()->GetLoginInfo()) || sharing::CapabilityByte(0) != 0;
    const bool changed = hidden && m_roomDisplaySource != 0;
    if (hidden) {
        m_roomDisplaySource = 0;
        m_subPage = 0;
    }
    sharing::Show(m_laptopButton, !hidden);
    sharing::Show(m_iphoneButton, !hidden);
    return changed;
}

void SharingPage::UpdateStartMeetingButton()
{
    sharing::Show(m_startMeetingButton, !HomeLoginFields::HidesCallingTabs(QBTAppData::GetInstance()->GetLoginInfo()));
}

// Without calling tabs the button is hidden. Otherwise it needs either a SIP call page to lead to
// or at least one call-in number. The busy test is the same one OpenPhone uses, so green means a
// click returns to a call and blue means it opens the dialling page.
void SharingPage::UpdatePhoneButton()
{
    if (!m_phoneButton)
        return;
    QBTController* controller = QBTController::GetInstance();
    if (HomeLoginFields::HidesCallingTabs(QBTAppData::GetInstance()->GetLoginInfo())) {
        m_phoneButton->SetVisible(false);
    } else {
        m_phoneButton->SetVisible(controller->LeadsToSipCallPage() ||
                                  !QBTAppData::GetInstance()->GetCallInNumberList().empty());
    }
    const bool busy = controller->IsBusyInCall() || controller->HasSipCallToReturnTo() ||
                      SharingPageBoolKey(K::Key_IsInSipPhoneCallPage);
    m_phoneButton->SetTextColor(busy ? kPhoneBusy : kPhoneIdle);
}

// Greys out the way back while a call is busy, no SIP call page applies and the meeting is not
// running. The label reads Back only when there is a call to return to and the SIP call page
// applies; in other cases it reads Sharing.
void SharingPage::UpdatePhoneBack()
{
    if (!m_controlLayout || !m_controlLayout->IsVisible())
        return;
    QBTController* controller = QBTController::GetInstance();
    const bool meetingOrCallOut = controller->LeadsToSipCallPage();
    bool enabled = true;
    DWORD color = 0xFFFFFFFF;
    const wchar_t* image = kPhoneBackImage;
    if (!meetingOrCallOut && controller->IsBusyInCall() && MeetingStatus() != kSharingPageMeetingRunning) {
        enabled = false;
        color = 0xFF595959;
        image = kPhoneBackDisabled;
    }
    for (DuiLib::CButtonUI* control : {m_phoneBackImage, m_phoneBackButton}) {
        if (!control)
            continue;
        control->SetEnabled(enabled);
        control->SetTextColor(color);
        control->SetNormalImage(image);
    }
    sharing::SetTextOf(m_phoneBackButton,
                       (controller->IsInPhoneCall() || controller->HasSipCallToReturnTo()) && meetingOrCallOut
                           ? str::kBack
                           : str::kSharing);
}

bool SharingPage::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    // DuiLib stops calling the remaining handlers of an event once one returns false, so every
    // path here returns true.
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    if (sender == m_stopButton) {
        StopSharing();
    } else if (sender == m_laptopButton) {
        // A click on the tab already on show is ignored, which avoids sending the share request
        // again.
        if (m_laptopPage && m_laptopPage->IsVisible() && m_subPage == 0)
            return true;
        m_roomDisplaySource = 0;
        StartLaptopSharing();
    } else if (sender == m_iphoneButton) {
        ChooseIPad();
    } else if (sender == m_phoneButton) {
        OpenPhone();
    } else if (sender == m_startMeetingButton) {
        StartMeeting();
    }
    return true;
}

// Stops at once when there is no call, or when the call is an incoming one with an id. For other
// calls it asks first; the answer arrives as SharingNoticeAcknowledged, which ends the call and
// then runs StopNow.
void SharingPage::StopSharing()
{
    QBTController* controller = QBTController::GetInstance();
    if (!controller->IsBusyInCall() && !controller->IsSipCallActive()) {
        StopNow();
        return;
    }
    const SipCallInfo call = QBTAppData::GetInstance()->GetSipCallInfo();
    if (call.isIncoming && !call.callId.empty()) {
        StopNow();
        return;
    }
    // The meeting type stays until the user confirms: a cancelled notice leaves sharing as it was.
    DialogFactory::GetInstance()->ShowDialog(DialogType::SharingNotice, {.closeCurrent = true, .force = true},
                                             Bsx::CStringT());
}

void SharingPage::StopNow()
{
    QBTAppData::GetInstance()->RemoveIntValue(K::Key_QBTMeetingType);
    // Set before the request goes out, because TrackLiveSources reads it when the AirPlay client
    // disconnects and only then leaves the page.
    m_stopRequested = true;
    if (QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingStatus) == kSharingPageMeetingRunning) {
        QBTController::GetInstance()->EndMeeting();
    } else {
        SharingPageShareContent(0, 0, 0);
        // With AirPlay live the page waits for the client to disconnect. Without it there is no
        // such event to wait for, so it leaves now.
        if (!m_airplayLive)
            Leave();
    }
    ClearPhoneKeys();
}

// Both callers have m_roomDisplaySource at 0 already, and the launch path relies on that: it
// returns without asking for content, and MeetingInfoUpdated sends the request and opens the
// laptop tab once the meeting exists.
void SharingPage::StartLaptopSharing()
{
    QBTAppData::GetInstance()->SetIntValue(1, K::Key_QBTMeetingType);
    // Reads the whole status, changes one field and writes it back, so the other fields keep their
    // values.
    SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    status.airplayStatus = ToInt(LocalShareSource::Laptop);
    QBTAppData::GetInstance()->SetSharingStatus(status);
    if (MeetingStatus() == 0) {
        m_launchingSharingMeeting = true;
        DialogFactory::GetInstance()->ShowConnectingDialog(sharing::Text(str::kGettingTheLaptopShareReady),
                                                           {.transparent = true},
                                                           QBTController::kConnectingTimeoutSeconds);
        QBTController::GetInstance()->LaunchSharingMeeting(1, 1, Bsx::CStringT());
        return;
    }
    m_launchingSharingMeeting = false;
    // Set before ShowSubPage, which colours the tabs from it.
    m_subPage = 0;
    SharingPageShareContent(1, 1, 0);
    QBTAppData::GetInstance()->SetIntValue(0, K::Key_SharingPage_SubPage);
    ShowSubPage(0);
}

// Unlike the laptop path, this launches no meeting. Clearing the launch flag and setting source 1
// also keeps a laptop launch still under way from switching the page back to the laptop tab when
// its meeting update arrives.
void SharingPage::ChooseIPad()
{
    if (m_ipadPage && m_ipadPage->IsVisible() && m_subPage == 1)
        return;
    QBTAppData::GetInstance()->SetIntValue(1, K::Key_QBTMeetingType);
    SharingStatus status = QBTAppData::GetInstance()->GetSharingStatus();
    status.airplayStatus = ToInt(LocalShareSource::MobileDevice);
    QBTAppData::GetInstance()->SetSharingStatus(status);
    m_launchingSharingMeeting = false;
    m_roomDisplaySource = 1;
    m_subPage = 1;
    SharingPageShareContent(1, 0, 0);
    QBTAppData::GetInstance()->SetIntValue(1, K::Key_SharingPage_SubPage);
    ShowSubPage(1);
}

// With no call the dialling page opens. Otherwise the controller decides between the SIP call page
// and the in-call page.
void SharingPage::OpenPhone()
{
    QBTController* controller = QBTController::GetInstance();
    PageController* pages = PageController::GetInstance();
    if (!controller->IsBusyInCall() && !controller->HasSipCallToReturnTo() &&
        !SharingPageBoolKey(K::Key_IsInSipPhoneCallPage))
        pages->ShowPage(PageType::Phone, false, Bsx::CStringT());
    else if (controller->LeadsToSipCallPage())
        pages->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
    else
        pages->ShowPage(PageType::InCallSecond, false, Bsx::CStringT());
}

// A running meeting is turned into a normal one in place: the type becomes 0 and the in-meeting
// page opens. Otherwise a new meeting is launched, and with type 0 stored the later meeting update
// navigates there.
void SharingPage::StartMeeting()
{
    SipPhoneMgr::GetInstance()->sharingPageVisible = false;
    if (QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingStatus) == kSharingPageMeetingRunning) {
        QBTAppData::GetInstance()->SetIntValue(0, K::Key_QBTMeetingType);
        SharingPageShareContent(0, 1, 1);
        PageController::GetInstance()->ShowPage(PageType::InMeeting, true, Bsx::CStringT());
        return;
    }
    // Read before the next line overwrites the key, since the launch request needs the old type.
    const bool wasSharingMeeting = QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingType) == 1;
    QBTAppData::GetInstance()->SetIntValue(0, K::Key_QBTMeetingType);
    QBTController::GetInstance()->LaunchSharingMeeting(0, wasSharingMeeting ? 1 : 0, Bsx::CStringT());
    DialogFactory::GetInstance()->ShowConnectingDialog(sharing::Text(str::kStartingTheMeeting), {.transparent = true},
                                                       QBTController::kConnectingTimeoutSeconds);
}

// Deferred because DoLeave can remove this very page, while Leave is called from click and
// notification handlers still running on it.
void SharingPage::Leave()
{
    sharing::RunLater(m_alive, [this]() { DoLeave(); });
}

void SharingPage::DoLeave()
{
    QBTAppData::GetInstance()->RemoveIntValue(K::Key_QBTMeetingType);
    ClearPhoneKeys();
    QBTController* controller = QBTController::GetInstance();
    PageController* pages = PageController::GetInstance();
    if (!controller->IsBusyInCall() && !controller->HasSipCallToReturnTo() &&
        !SharingPageBoolKey(K::Key_IsInSipPhoneCallPage)) {
        pages->ShowPage(PageType::MainPage, true, Bsx::CStringT());
        return;
    }
    // During a call the sharing page goes altogether, so the next show builds a new one.
    pages->SwitchSharingPage(false);
    // The page may be gone after the switch, so only the local pointers are used from here on. The
    // main page is shown first and the call page after it, which leaves the user on the call.
    pages->ShowPage(PageType::MainPage, true, Bsx::CStringT());
    pages->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
}

// Works in two modes. For sources that appear while the page is up, losing AirPlay leaves the page
// only after a stop request, and losing HDMI just clears its flag. For a source found live at
// construction, losing it can itself end the page.
void SharingPage::TrackLiveSources()
{
    const SharingStatus s = QBTAppData::GetInstance()->GetSharingStatus();
    if (!m_sourceWasLive) {
        if (s.isAirHostClientConnected)
            m_airplayLive = true;
        // Going live needs an active input, but staying live needs only the device to be
        // connected, so a brief loss of signal does not count as the end of the share.
        if (s.isBlackMagicConnected && s.isBlackMagicInputActive)
            m_hdmiLive = true;
        if (!m_airplayLive && !m_hdmiLive)
            return;
        if (!s.isBlackMagicConnected)
            m_hdmiLive = false;
        if (m_airplayLive && !s.isAirHostClientConnected) {
            m_airplayLive = false;
            if (m_stopRequested)
                Leave();
        }
        return;
    }
    // With a meeting status other than 0 the page stays open after the client goes; only the flag
    // is cleared.
    if (m_airplayLive && !s.isAirHostClientConnected) {
        if (MeetingStatus() == 0)
            Leave();
        m_airplayLive = false;
    }
    if (m_hdmiLive && !s.isBlackMagicConnected) {
        // A connected AirPlay client can still be sharing, so losing HDMI does not close the page
        // under it.
        if (!s.isAirHostClientConnected)
            Leave();
        m_hdmiLive = false;
    }
}

// Cases that navigate, share or show tips act only while the page is visible. The phone button
// refresh and the confirmed stop also run while it is hidden. For the two result notifications, a
// value of 0 means failure.
void SharingPage::OnNotification(QBTNotificationId id, int a, int)
{
    const bool visible = IsVisible();
    switch (id) {
    case QBTNotificationId::ReleaseNote:
        // UpdateSourceButtons comes last because it changes state; the visibility tests must pass
        // before it may run. When it reports that the iPad choice was taken away, sharing falls
        // back to the laptop.
        if (visible && m_controlLayout && m_controlLayout->IsVisible() && UpdateSourceButtons())
            StartLaptopSharing();
        break;
    case QBTNotificationId::MeetingInfoUpdated:
        if (!visible)
            break;
        // This completes a laptop launch, and it repeats the request on later meeting updates
        // while the laptop stays the source.
        if (m_roomDisplaySource == 0)
            SharingPageShareContent(1, 1, 0);
        DialogFactory::GetInstance()->CloseConnectingDialog();
        if (QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingType) == 0) {
            const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
            QBTController::GetInstance()->NavigateToInMeeting(meeting.isWebinar, meeting.isViewOnly);
        } else if (m_launchingSharingMeeting) {
            m_subPage = 0;
            QBTAppData::GetInstance()->SetIntValue(0, K::Key_SharingPage_SubPage);
            ShowSubPage(0);
            m_launchingSharingMeeting = false;
        }
        break;
    case QBTNotificationId::LocalSharingStatus:
        if (visible)
            TrackLiveSources();
        break;
    case QBTNotificationId::StartLocalPresentationResult:
        if (visible && a == 0)
            SharingPageShowTip(m_launchingSharingMeeting ? str::kTheLaptopShareCouldNotBe
                                                         : str::kTheContentCouldNotBeShared);
        break;
    case QBTNotificationId::StartMeetingResult:
        if (!visible)
            break;
        if (a == 0) {
            SharingPageShowTip(str::kUnableToStartTheMeetingPlease);
            PageController::GetInstance()->ShowPage(PageType::MainPage, true, Bsx::CStringT());
        } else {
            DialogFactory::GetInstance()->CloseConnectingDialog();
        }
        break;
    case QBTNotificationId::CallStatus:
        if (!visible)
            break;
        if (QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingStatus) == kSharingPageMeetingRunning) {
            const int type = QBTAppData::GetInstance()->GetIntValue(K::Key_QBTMeetingType);
            // Types 1 and 2 stay on this page; other types go to the in-meeting page.
            if (type != 1 && type != 2) {
                const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
                QBTController::GetInstance()->NavigateToInMeeting(meeting.isWebinar, meeting.isViewOnly);
            }
            // During a laptop launch the connecting dialog stays up until MeetingInfoUpdated
            // closes it.
            if (m_launchingSharingMeeting)
                SharingPageShareContent(1, 1, 0);
            else
                DialogFactory::GetInstance()->CloseConnectingDialog();
        }
        UpdatePhoneBack();
        break;
    case QBTNotificationId::SipCallStatus: {
        const int32_t state = SipPhoneMgr::GetInstance()->lastSipCallStatus;
        // Only the end states matter here, since they can turn the button from busy back to idle.
        if (state == ToInt(SipCallStatus::Ended) || state == ToInt(SipCallStatus::EndedFirst) ||
            state == ToInt(SipCallStatus::Ended23) || state == ToInt(SipCallStatus::EndedLast))
            UpdatePhoneButton();
        break;
    }
    case QBTNotificationId::SharingNoticeAcknowledged: {
        const SipCallInfo call = QBTAppData::GetInstance()->GetSipCallInfo();
        // The call is read afresh because it may have changed while the notice was open, for
        // instance to an incoming one. It is ended before StopNow, so the stop does not run with
        // the call still untouched.
        if (call.isIncoming && !call.callId.empty())
            QBTController::GetInstance()->EndPhoneCall();
        else
            SipPhoneMgr::GetInstance()->HangupSipPhone();
        StopNow();
        break;
    }
    case QBTNotificationId::InitialParticipants:
    case QBTNotificationId::ParticipantsChanged:
    case QBTNotificationId::SipCallTerminated:
    case QBTNotificationId::CallPageAction:
    case QBTNotificationId::CallHungUp:
        UpdatePhoneButton();
        break;
    default:
        break;
    }
}
