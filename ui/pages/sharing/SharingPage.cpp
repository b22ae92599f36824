#include "ui/pages/sharing/SharingPage.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/sip/SipPhoneMgr.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/sharing/LocalShareIPad.h"
#include "ui/pages/sharing/LocalShareLaptop.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

enum : unsigned int {
    kNotifyAccount = 8,
    kNotifyCallStatus = 17,
    kNotifyMeetingInfo = 18,
    kNotifyLocalShare = 23,
    kNotifyPresentationResult = 24,
    kNotifyStartMeetingResult = 25,
    kNotifyParticipants = 59,
    kNotifyParticipantChanged = 60,
    kNotifySipStatus = 107,
    kNotifySipEnded = 108,
    kNotifyPhoneBack = 110,
    kNotifyPhoneHangUp = 112,
    kNotifySharingNoticeConfirmed = 113,
};

// The stop button reads "Stop Sharing" (2550), the text the share dialog stops with too.
constexpr unsigned int kStringStop = 2550;
constexpr unsigned int kStringLaptop = 2517;
constexpr unsigned int kStringIPad = 2516;
constexpr unsigned int kStringPhone = 2129;
constexpr unsigned int kStringStartMeeting = 2548;
constexpr unsigned int kStringPhoneBack = 2288;
constexpr unsigned int kStringBackToCall = 2041;
constexpr unsigned int kStringStartingShare = 2565;
constexpr unsigned int kStringStartingMeeting = 2540;
constexpr unsigned int kStringShareFailedLaunching = 2179;
constexpr unsigned int kStringShareFailed = 2168;
constexpr unsigned int kStringMeetingFailed = 2176;
constexpr int kDialogSelectDisplay = 41;
constexpr int kMeetingRunning = 2;

constexpr DWORD kSelectedBk = 0xFFFBF3F3;
constexpr DWORD kSelectedText = 0xFF000000;
constexpr DWORD kOtherBk = 0xFF000000;
constexpr DWORD kOtherText = 0xFFFBF3F3;
constexpr DWORD kPhoneIdle = 0xFF2D91FF;
constexpr DWORD kPhoneBusy = 0xFF00FF00;
constexpr const wchar_t* kPhoneBackImage =
    L"res='phone_back.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
constexpr const wchar_t* kPhoneBackDisabled =
    L"res='Phone_Back_disable.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";

QBTAppData* Store()
{
    return QBTAppData::GetInstance();
}

int MeetingStatus()
{
    const int status = Store()->GetIntValue(K::Key_QBTMeetingStatus);
    return status >= 1 && status <= 3 ? status : 0;
}

bool BoolKey(const wchar_t* key)
{
    bool value = false;
    return Store()->GetBoolValue(key, value) && value;
}

void ShareContent(int a, int b, int c)
{
    if (IQBTAppService* service = Service())
        service->ShareContent(a, b, c);
}

void ClearPhoneKeys()
{
    Store()->RemoveStringValue(K::Key_PhoneLastInput);
    Store()->RemoveStringValue(K::Key_InCallLastInput);
    Store()->RemoveStringValue(K::Key_SharingPageCountryId);
}

void ShowTip(unsigned int id)
{
    DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, Text(id));
}

} // namespace

SharingPage::SharingPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    SetName(L"SharingPage");
    DuiLib::CDialogBuilder builder;
    if (!builder.Create(kLayoutId, L"XML", this, paintManager, this))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: SharingPage, SharingPage(), layout 118 is missing ";
    RegisterNotifications();
    const SharingStatus status = Store()->GetSharingStatus();
    m_roomDisplaySource = status.airplayStatus == 1 ? 0 : 1;
    if (status.isAirHostClientConnected && !status.isBlackMagicSharing) {
        m_airplayLive = true;
        m_sourceWasLive = true;
        m_roomDisplaySource = 1;
    } else if (status.isBlackMagicConnected && status.isBlackMagicSharing) {
        m_hdmiLive = true;
        m_sourceWasLive = true;
        m_roomDisplaySource = 0;
    }
    SetTag(kPageType);
}

SharingPage::~SharingPage()
{
    *m_alive = false;
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
}

void SharingPage::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (unsigned int id :
         {kNotifyAccount, kNotifyMeetingInfo, kNotifyLocalShare, kNotifyPresentationResult, kNotifyStartMeetingResult,
          kNotifyCallStatus, kNotifyParticipants, kNotifyParticipantChanged, kNotifyPhoneHangUp,
          kNotifySharingNoticeConfirmed, kNotifyPhoneBack, kNotifySipStatus, kNotifySipEnded})
        center->RegisterNotification(id, this);
}

void SharingPage::DoInit()
{
    m_controlLayout = FindSubControl(L"SharingPage_Control_Layout");
    m_stopLayout = FindSubControl(L"SharingPage_StopSharing_Button_Layout");
    m_stopButton = FindSubControl(L"SharingPage_StopSharing_Button");
    m_laptopContainer = FindSubControl(L"SharingPage_Laptop_Button_Container");
    m_laptopButton = Find<DuiLib::CButtonUI>(this, L"SharingPage_Laptop_Button");
    m_iphoneContainer = FindSubControl(L"SharingPage_Iphone_Button_Container");
    m_iphoneButton = Find<DuiLib::CButtonUI>(this, L"SharingPage_Iphone_Button");
    m_meetingLayout = FindSubControl(L"SharingPage_Meeting_Button_Layout");
    m_phoneButton = Find<DuiLib::CButtonUI>(this, L"SharingPage_Phone_Button");
    m_startMeetingButton = FindSubControl(L"SharingPage_StartMeeting_Button");
    m_subPageContainer = Find<DuiLib::CContainerUI>(this, L"SharingPage_SubPage_Insharing_Container");
    m_phoneLayout = FindSubControl(L"SharingPage_Control_Phone_Layout");
    m_phoneBackImage = Find<DuiLib::CButtonUI>(this, L"SharingPage_Phone_Back_ImageButton");
    m_phoneBackButton = Find<DuiLib::CButtonUI>(this, L"SharingPage_Phone_Back_Button");
    m_phoneTextButton = FindSubControl(L"SharingPage_Phone_Text_Button");
    for (DuiLib::CControlUI* button :
         {m_stopButton, static_cast<DuiLib::CControlUI*>(m_laptopButton),
          static_cast<DuiLib::CControlUI*>(m_iphoneButton), static_cast<DuiLib::CControlUI*>(m_phoneButton),
          m_startMeetingButton, static_cast<DuiLib::CControlUI*>(m_phoneBackImage), m_phoneTextButton}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &SharingPage::OnButtonClicked);
    }
    const RECT window = MainWindowRect();
    const int width = (window.right - window.left) - 40;
    if (width > 0) {
        for (DuiLib::CControlUI* wide : {m_stopLayout, m_meetingLayout})
            if (wide)
                wide->SetFixedWidth(width * 43 / 142);
        for (DuiLib::CControlUI* narrow : {m_laptopContainer, m_iphoneContainer})
            if (narrow)
                narrow->SetFixedWidth(width * 28 / 142);
    }
    Show(m_phoneLayout, false);
    SetTextOf(m_stopButton, kStringStop);
    SetTextOf(m_laptopButton, kStringLaptop);
    SetTextOf(m_iphoneButton, kStringIPad);
    SetTextOf(m_phoneButton, kStringPhone);
    SetTextOf(m_startMeetingButton, kStringStartMeeting);
    SetTextOf(m_phoneBackButton, kStringPhoneBack);
    SetTextOf(m_phoneTextButton, kStringPhone);
}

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
        if (DialogFactory::GetInstance()->GetCurrentDialogType() == kDialogSelectDisplay)
            DialogFactory::GetInstance()->CloseDialog(kDialogSelectDisplay);
        return;
    }
    m_subPage = Store()->GetIntValue(K::Key_SharingPage_SubPage) == 1 ? 1 : 0;
    ApplySubPage();
    if (m_subPageContainer)
        ShowSubPage(m_subPage);
    UpdateStartMeetingButton();
    UpdatePhoneButton();
    if (m_stopButton)
        m_stopButton->SetFocus();
    SipPhoneMgr::GetInstance()->sharingPageVisible = true;
}

void SharingPage::ApplySubPage()
{
    Show(m_controlLayout, true);
    const bool laptop = m_subPage == 0;
    if (m_laptopButton) {
        m_laptopButton->SetBkColor(laptop ? kSelectedBk : kOtherBk);
        m_laptopButton->SetTextColor(laptop ? kSelectedText : kOtherText);
    }
    if (m_iphoneButton) {
        m_iphoneButton->SetBkColor(laptop ? kOtherBk : kSelectedBk);
        m_iphoneButton->SetTextColor(laptop ? kOtherText : kSelectedText);
    }
    (void)UpdateSourceButtons();
    UpdatePhoneButton();
}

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
    for (int i = 0; i < m_subPageContainer->GetCount(); ++i) {
        DuiLib::CControlUI* child = m_subPageContainer->GetItemAt(i);
        if (child && child != page && child->IsOwnVisible())
            child->SetVisible(false);
    }
    page->SetVisible(true);
    ApplySubPage();
}

bool SharingPage::UpdateSourceButtons()
{
    const bool hidden = HidesLocalSharing(Store()->GetLoginInfo()) || CapabilityByte(0) != 0;
    const bool changed = hidden && m_roomDisplaySource != 0;
    if (hidden) {
        m_roomDisplaySource = 0;
        m_subPage = 0;
    }
    Show(m_laptopButton, !hidden);
    Show(m_iphoneButton, !hidden);
    return changed;
}

void SharingPage::UpdateStartMeetingButton()
{
    Show(m_startMeetingButton, !HidesMeetingStart(Store()->GetLoginInfo()));
}

void SharingPage::UpdatePhoneButton()
{
    if (!m_phoneButton)
        return;
    QBTController* controller = QBTController::GetInstance();
    if (HidesMeetingStart(Store()->GetLoginInfo())) {
        m_phoneButton->SetVisible(false);
    } else {
        m_phoneButton->SetVisible(controller->IsMeetingActive() || IsCallOutOffered() ||
                                  !Store()->GetCallInNumberList().empty());
    }
    const bool busy = controller->IsBusyInCall() || BoolKey(K::Key_IsInSipPhoneCallPage);
    m_phoneButton->SetTextColor(busy ? kPhoneBusy : kPhoneIdle);
}

void SharingPage::UpdatePhoneBack()
{
    if (!m_controlLayout || !m_controlLayout->IsVisible())
        return;
    QBTController* controller = QBTController::GetInstance();
    const bool meetingOrCallOut = controller->IsMeetingActive() || IsCallOutOffered();
    bool enabled = true;
    DWORD color = 0xFFFFFFFF;
    const wchar_t* image = kPhoneBackImage;
    if (!meetingOrCallOut && controller->IsBusyInCall() && MeetingStatus() != kMeetingRunning) {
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
    SetTextOf(m_phoneBackButton,
              controller->IsInPhoneCall() && meetingOrCallOut ? kStringBackToCall : kStringPhoneBack);
}

bool SharingPage::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    if (sender == m_stopButton) {
        StopSharing();
    } else if (sender == m_laptopButton) {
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

void SharingPage::StopSharing()
{
    QBTController* controller = QBTController::GetInstance();
    if (!controller->IsBusyInCall() && !controller->IsSipCallActive()) {
        StopNow();
        return;
    }
    const SipCallInfo call = Store()->GetSipCallInfo();
    if (call.isIncoming && !call.callId.empty()) {
        StopNow();
        return;
    }
    // The meeting type stays until the user confirms: a cancelled notice leaves sharing as it was.
    DialogFactory::GetInstance()->ShowDialog(kDialogSharingNotice, true, false, true, Bsx::CStringT());
}

void SharingPage::StopNow()
{
    Store()->RemoveIntValue(K::Key_QBTMeetingType);
    m_stopRequested = true;
    if (Store()->GetIntValue(K::Key_QBTMeetingStatus) == kMeetingRunning) {
        QBTController::GetInstance()->EndMeeting();
    } else {
        ShareContent(0, 0, 0);
        if (!m_airplayLive)
            Leave();
    }
    ClearPhoneKeys();
}

void SharingPage::StartLaptopSharing()
{
    Store()->SetIntValue(1, K::Key_QBTMeetingType);
    SharingStatus status = Store()->GetSharingStatus();
    status.airplayStatus = 1;
    Store()->SetSharingStatus(status);
    if (MeetingStatus() == 0) {
        m_launchingSharingMeeting = true;
        DialogFactory::GetInstance()->ShowConnectingDialog(Text(kStringStartingShare), false, true,
                                                           QBTController::kConnectingTimeoutSeconds);
        QBTController::GetInstance()->LaunchSharingMeeting(1, 1, Bsx::CStringT());
        return;
    }
    m_launchingSharingMeeting = false;
    m_subPage = 0;
    ShareContent(1, 1, 0);
    Store()->SetIntValue(0, K::Key_SharingPage_SubPage);
    ShowSubPage(0);
}

void SharingPage::ChooseIPad()
{
    if (m_ipadPage && m_ipadPage->IsVisible() && m_subPage == 1)
        return;
    Store()->SetIntValue(1, K::Key_QBTMeetingType);
    SharingStatus status = Store()->GetSharingStatus();
    status.airplayStatus = 2;
    Store()->SetSharingStatus(status);
    m_launchingSharingMeeting = false;
    m_roomDisplaySource = 1;
    m_subPage = 1;
    ShareContent(1, 0, 0);
    Store()->SetIntValue(1, K::Key_SharingPage_SubPage);
    ShowSubPage(1);
}

void SharingPage::OpenPhone()
{
    QBTController* controller = QBTController::GetInstance();
    PageController* pages = PageController::GetInstance();
    if (!controller->IsBusyInCall() && !BoolKey(K::Key_IsInSipPhoneCallPage))
        pages->ShowPage(PagePhone, false, Bsx::CStringT());
    else if (IsCallOutOffered() || controller->IsMeetingActive())
        pages->ShowPage(PageSipInCall, false, Bsx::CStringT());
    else
        pages->ShowPage(PageInCallSecond, false, Bsx::CStringT());
}

void SharingPage::StartMeeting()
{
    SipPhoneMgr::GetInstance()->sharingPageVisible = false;
    if (Store()->GetIntValue(K::Key_QBTMeetingStatus) == kMeetingRunning) {
        Store()->SetIntValue(0, K::Key_QBTMeetingType);
        ShareContent(0, 1, 1);
        PageController::GetInstance()->ShowPage(PageInMeeting, true, Bsx::CStringT());
        return;
    }
    const bool wasSharingMeeting = Store()->GetIntValue(K::Key_QBTMeetingType) == 1;
    Store()->SetIntValue(0, K::Key_QBTMeetingType);
    QBTController::GetInstance()->LaunchSharingMeeting(0, wasSharingMeeting ? 1 : 0, Bsx::CStringT());
    DialogFactory::GetInstance()->ShowConnectingDialog(Text(kStringStartingMeeting), false, true,
                                                       QBTController::kConnectingTimeoutSeconds);
}

void SharingPage::Leave()
{
    ++m_leaveCount;
    RunLater(m_alive, [this]() { DoLeave(); });
}

void SharingPage::DoLeave()
{
    Store()->RemoveIntValue(K::Key_QBTMeetingType);
    ClearPhoneKeys();
    QBTController* controller = QBTController::GetInstance();
    PageController* pages = PageController::GetInstance();
    if (!controller->IsBusyInCall() && !BoolKey(K::Key_IsInSipPhoneCallPage)) {
        pages->ShowPage(PageMainPage, true, Bsx::CStringT());
        return;
    }
    // During a call the sharing page goes altogether, so the next show builds a new one.
    pages->SwitchSharingPage(false);
    pages->ShowPage(PageMainPage, true, Bsx::CStringT());
    pages->ShowPage(PageSipInCall, false, Bsx::CStringT());
}

void SharingPage::TrackLiveSources()
{
    const SharingStatus s = Store()->GetSharingStatus();
    if (!m_sourceWasLive) {
        if (s.isAirHostClientConnected)
            m_airplayLive = true;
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
    if (m_airplayLive && !s.isAirHostClientConnected) {
        if (MeetingStatus() == 0)
            Leave();
        m_airplayLive = false;
    }
    if (m_hdmiLive && !s.isBlackMagicConnected) {
        if (!s.isAirHostClientConnected)
            Leave();
        m_hdmiLive = false;
    }
}

void SharingPage::OnNotification(unsigned int id, int a, int)
{
    const bool visible = IsVisible();
    switch (id) {
    case kNotifyAccount:
        if (visible && m_controlLayout && m_controlLayout->IsVisible() && UpdateSourceButtons())
            StartLaptopSharing();
        break;
    case kNotifyMeetingInfo:
        if (!visible)
            break;
        if (m_roomDisplaySource == 0)
            ShareContent(1, 1, 0);
        DialogFactory::GetInstance()->CloseConnectingDialog();
        if (Store()->GetIntValue(K::Key_QBTMeetingType) == 0) {
            const MeetingInfo meeting = Store()->GetMeetingInfo();
            QBTController::GetInstance()->NavigateToInMeeting(meeting.isWebinar, meeting.isViewOnly);
        } else if (m_launchingSharingMeeting) {
            m_subPage = 0;
            Store()->SetIntValue(0, K::Key_SharingPage_SubPage);
            ShowSubPage(0);
            m_launchingSharingMeeting = false;
        }
        break;
    case kNotifyLocalShare:
        if (visible)
            TrackLiveSources();
        break;
    case kNotifyPresentationResult:
        if (visible && a == 0)
            ShowTip(m_launchingSharingMeeting ? kStringShareFailedLaunching : kStringShareFailed);
        break;
    case kNotifyStartMeetingResult:
        if (!visible)
            break;
        if (a == 0) {
            ShowTip(kStringMeetingFailed);
            PageController::GetInstance()->ShowPage(PageMainPage, true, Bsx::CStringT());
        } else {
            DialogFactory::GetInstance()->CloseConnectingDialog();
        }
        break;
    case kNotifyCallStatus:
        if (!visible)
            break;
        if (Store()->GetIntValue(K::Key_QBTMeetingStatus) == kMeetingRunning) {
            const int type = Store()->GetIntValue(K::Key_QBTMeetingType);
            if (type != 1 && type != 2) {
                const MeetingInfo meeting = Store()->GetMeetingInfo();
                QBTController::GetInstance()->NavigateToInMeeting(meeting.isWebinar, meeting.isViewOnly);
            }
            if (m_launchingSharingMeeting)
                ShareContent(1, 1, 0);
            else
                DialogFactory::GetInstance()->CloseConnectingDialog();
        }
        UpdatePhoneBack();
        break;
    case kNotifySipStatus: {
        const int32_t state = SipPhoneMgr::GetInstance()->lastSipCallStatus;
        if (state == 5 || state == 21 || state == 23 || state == 25)
            UpdatePhoneButton();
        break;
    }
    case kNotifySharingNoticeConfirmed: {
        const SipCallInfo call = Store()->GetSipCallInfo();
        if (call.isIncoming && !call.callId.empty())
            QBTController::GetInstance()->EndPhoneCall();
        else
            SipPhoneMgr::GetInstance()->HangupSipPhone();
        StopNow();
        break;
    }
    case kNotifyParticipants:
    case kNotifyParticipantChanged:
    case kNotifySipEnded:
    case kNotifyPhoneBack:
    case kNotifyPhoneHangUp:
        UpdatePhoneButton();
        break;
    default:
        break;
    }
}
