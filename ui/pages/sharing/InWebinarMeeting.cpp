/*
 * Runs the page a room sees while it attends a webinar, keeping its controls in step with the app
 * store and sending clicks to the controller, the service or a hosted dialog. DoInit looks up the
 * layout's controls and binds them to two handlers, OnButtonClicked and OnVolume. Showing the page
 * registers for notifications, redraws everything and builds the chat view hidden; hiding it
 * unregisters. While it is registered, OnNotification redraws just the part an id concerns, or the
 * whole page for broader ones. Dialogs are created on demand through ShowHosted and live in the
 * page's own container.
 */
#include "ui/pages/sharing/InWebinarMeeting.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"
#include "ui/pages/meeting/LeaveMeeting.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

// Each id here has a case in OnNotification. An id added in only one of the two places has no
// effect: it is either never delivered or falls into the default branch.
constexpr QBTNotificationId kNotifyIds[] = {
    QBTNotificationId::ReleaseNote,           QBTNotificationId::WebSettingsUpdated,
    QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::SettingsLockChanged,
    QBTNotificationId::SpeakerVolume,         QBTNotificationId::InitialParticipants,
    QBTNotificationId::ParticipantsChanged,   QBTNotificationId::CanRaiseHand,
    QBTNotificationId::ClosedCaption,         QBTNotificationId::SipCallTerminated,
    QBTNotificationId::SipCallPageAction,     QBTNotificationId::ChatMeetingState,
    QBTNotificationId::ChatMessagesReceived};
constexpr uint32_t kInWebinarMeetingChatOffBit = 0x200;
constexpr const wchar_t* kHandNormal =
    L"res='raise_hand.svg' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' dest='24,24,72,72'";
constexpr const wchar_t* kHandRaised =
    L"res='raise_hand_raised.svg' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0' dest='24,24,72,72'";
constexpr const wchar_t* kInWebinarMeetingThumb = L"res='volume_thumb.svg' restype='REVIRADAVAZ' source='0,0,28,28'";
constexpr const wchar_t* kThumbDisabled = L"res='volume_thumb_disabled.svg' restype='REVIRADAVAZ' source='0,0,28,28'";

// A key that is absent from the store counts as not allowed, the same as a stored false.
bool CanRaiseHand()
{
    bool can = false;
    return QBTAppData::GetInstance()->GetBoolValue(K::Key_CanRaiseHand, can) && can;
}

bool HandRaised()
{
    return QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo().isHandRaised != 0;
}

DuiLib::CControlUI* MakeSettings(DuiLib::CPaintManagerUI* paintManager)
{
    return CreateHostedMeetingDialog(HostedDialogKind::Settings, paintManager);
}

DuiLib::CControlUI* MakeChat(DuiLib::CPaintManagerUI* paintManager)
{
    return CreateHostedMeetingDialog(HostedDialogKind::Chat, paintManager);
}

// Takes a paint manager it does not use so that its signature fits the function pointer ShowHosted
// expects.
DuiLib::CControlUI* MakeLeave(DuiLib::CPaintManagerUI*)
{
    return new LeaveMeeting();
}

} // namespace

// A layout that cannot be built is only logged. Construction goes on and the page still gets its
// type as tag, so later code has to cope with controls that were never found.
InWebinarMeeting::InWebinarMeeting(DuiLib::CPaintManagerUI* paintManager) : m_paintManager(paintManager)
{
    SetName(L"InWebinarMeeting");
    RegisterNotifications();
    if (!page_kit::BuildLayout(this, kLayoutId, this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InWebinarMeeting, InWebinarMeeting(), layout 160 is missing ";
    SetTag(TypeNumber(kPageType));
}

InWebinarMeeting::~InWebinarMeeting() {}

void InWebinarMeeting::RegisterNotifications()
{
    for (QBTNotificationId id : kNotifyIds)
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

// Looks controls up by their layout names, so renaming one in the layout leaves its pointer null
// here. The two loops skip null controls when binding, and a control that is missing simply has no
// handler.
void InWebinarMeeting::DoInit()
{
    m_container = page_kit::Find<DuiLib::CContainerUI>(this, L"InWebinarMeeting_Container");
    m_mainPanel = page_kit::Find<DuiLib::CContainerUI>(this, L"InWebinarMeeting_Main_Panel");
    m_settingButton = FindSubControl(L"InWebinarMeeting_Setting_Button");
    m_idLabel = FindSubControl(L"InWebinarMeeting_ID_Label");
    m_roomName = FindSubControl(L"InWebinarMeeting_RoomName_Label");
    m_handLayout = FindSubControl(L"InWebinarMeeting_RaiseHandLayout");
    m_handButton = page_kit::Find<DuiLib::CButtonUI>(this, L"InWebinarMeeting_Hand_Button");
    m_handLabel = FindSubControl(L"InWebinarMeeting_Hand_Label");
    m_volumeDown = page_kit::Find<DuiLib::CButtonUI>(this, L"InWebinarMeeting_Volume_Decrease_Button");
    m_volumeUp = page_kit::Find<DuiLib::CButtonUI>(this, L"InWebinarMeeting_Volume_Increase_Button");
    m_slider = page_kit::Find<DuiLib::CSliderUI>(this, L"InWebinarMeeting_Volume_Slider");
    // The slider shows no words: a reader hears what it sets.
    if (m_slider)
        m_slider->SetAccessibleName(LoadStringFromRes(str::kVolume));
    m_volumeLabel = FindSubControl(L"InWebinarMeeting_VolumeControl_Label");
    m_leaveButton = FindSubControl(L"InWebinarMeeting_Leave_Button");
    m_sipCallButton = FindSubControl(L"InWebinarMeeting_SipCall_Button");
    m_ccImage = FindSubControl(L"InWebinarMeeting_CC_Image");
    m_chatButton = FindSubControl(L"InWebinarMeeting_ViewChat_Button");
    m_chatLabel = FindSubControl(L"InWebinarMeeting_ViewChat_Label");
    m_chatBadge = FindSubControl(L"InWebinarMeeting_ChatNotify_Image");
    m_placeholder = FindSubControl(L"InWebinarMeeting_ViewChat_Placeholder");
    sharing::SetAccOf(m_settingButton, str::kSettings);
    sharing::SetTextOf(FindSubControl(L"InWebinarMeeting_Title_Label"), str::kWebinar);
    sharing::SetAccOf(m_volumeDown, str::kVolumeDown);
    sharing::SetAccOf(m_volumeUp, str::kVolumeUp);
    sharing::SetTextOf(m_leaveButton, str::kLeave2279);
    sharing::SetTextOf(FindSubControl(L"InWebinarMeeting_Leave_Label"), str::kLeave2279);
    sharing::SetTextOf(m_sipCallButton, str::kPhone);
    sharing::SetTextOf(m_chatLabel, str::kChat);
    sharing::SetAccOf(m_chatButton, str::kChat);
    // The casts give every element of the braced list the same type, which the range loop needs to
    // deduce it; the hand button is held as a CButtonUI pointer while the others are plain
    // controls.
    for (DuiLib::CControlUI* button : {m_chatButton, m_settingButton, static_cast<DuiLib::CControlUI*>(m_handButton),
                                       m_leaveButton, m_sipCallButton})
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &InWebinarMeeting::OnButtonClicked);
    for (DuiLib::CControlUI* volume :
         {static_cast<DuiLib::CControlUI*>(m_volumeDown), static_cast<DuiLib::CControlUI*>(m_volumeUp),
          static_cast<DuiLib::CControlUI*>(m_slider)})
        if (volume)
            volume->OnNotify += DuiLib::MakeDelegate(this, &InWebinarMeeting::OnVolume);
}

// Hiding drops all registrations of this page, so showing must register again before it redraws;
// changes missed while hidden are picked up by RefreshAll, which reads current values from the
// store. Hiding also closes an open yes/no prompt, so it does not outlive the page.
void InWebinarMeeting::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        EnsureRegistered();
        RefreshAll();
        PrepareChatView();
    } else {
        CNotificationCenter::GetInstance()->UnRegisterNotification(this);
        DialogFactory::GetInstance()->CloseDialog(DialogType::RoomYesNoPrompt);
    }
    // Both slots are forgotten on show and on hide alike, so the next click on settings or leave
    // builds a new dialog. The chat view's slot is kept, and the same view is reused across shows.
    m_settingsDialog = nullptr;
    m_leaveDialog = nullptr;
}

void InWebinarMeeting::RefreshAll()
{
    UpdateVolumeControls();
    UpdateRaiseHand();
    UpdateSipCallButton();
    UpdateChatButton();
    // The captions mark is drawn on every show too, not only when captions change.
    UpdateClosedCaptionIndicator();
    QBTAppData* store = QBTAppData::GetInstance();
    if (m_roomName)
        m_roomName->SetText(sharing::Wide(store->GetRoomDisplayName()));
    if (m_idLabel)
        m_idLabel->SetText(QBTUtils::FormatPhoneNumber(sharing::Wide(store->GetMeetingInfo().meetingNumber), L"-"));
}

// Works only when all four hand controls exist. The placeholder is shown exactly when the hand
// controls are not, so one of the two always fills the spot. When raising is not allowed the
// method stops before the images and texts, which are set again once it is allowed.
void InWebinarMeeting::UpdateRaiseHand()
{
    if (!m_handLayout || !m_handButton || !m_handLabel || !m_placeholder)
        return;
    const bool can = CanRaiseHand();
    m_handLayout->SetVisible(can);
    m_handButton->SetVisible(can);
    m_handLabel->SetVisible(can);
    m_placeholder->SetVisible(!can);
    if (!can)
        return;
    const bool raised = HandRaised();
    const std::wstring image = raised ? kHandRaised : kHandNormal;
    m_handButton->SetNormalImage(image);
    // The pushed look is the same picture with a fade attribute appended, so the leading space is
    // needed to separate it from the preceding attribute.
    m_handButton->SetPushedImage(image + L" fade='125'");
    sharing::SetTextOf(m_handButton, raised ? str::kLowerHand2803 : str::kRaiseHand2804);
    sharing::SetTextOf(m_handLabel, raised ? str::kLowerHand : str::kRaiseHand);
}

// Checks the permission again because it may have been withdrawn since the button was drawn. The
// new state is the opposite of what the participant record says now. Nothing is redrawn here: the
// button changes when a participant notification leads to UpdateRaiseHand, so it shows the
// recorded state and not the requested one.
bool InWebinarMeeting::OnRaiseHandClicked()
{
    if (!CanRaiseHand())
        return true;
    const bool raise = !HandRaised();
    CKWAccNotifyCenter::GetInstance()->Notify(sharing::Text(raise ? str::kRaisingTheHand : str::kLoweringTheHand));
    if (IQBTAppService* service = sharing::Service())
        service->RaiseUserHand(0, raise);
    return true;
}

// Three cases come out of the two flags. Adjustable: controls enabled, real level, no label.
// Locked and not adjustable: controls disabled, but the real level is still shown with the text
// about the lock. Neither: controls disabled, the slider at 0 and the text that the volume cannot
// be changed.
void InWebinarMeeting::UpdateVolumeControls()
{
    QBTController* controller = QBTController::GetInstance();
    const bool locked = controller->IsVolumeControlLocked();
    const bool adjustable = controller->CanAdjustVolume();
    for (DuiLib::CControlUI* control :
         {static_cast<DuiLib::CControlUI*>(m_volumeDown), static_cast<DuiLib::CControlUI*>(m_volumeUp),
          static_cast<DuiLib::CControlUI*>(m_slider)})
        if (control)
            control->SetEnabled(adjustable);
    if (m_slider) {
        m_slider->SetThumbImage(adjustable ? kInWebinarMeetingThumb : kThumbDisabled);
        m_slider->SetValue(
            adjustable || locked ? static_cast<int>(QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume) : 0);
    }
    sharing::Show(m_volumeLabel, !adjustable);
    if (!adjustable)
        sharing::SetTextOf(m_volumeLabel, locked ? str::kTheVolumeIsLockedByYour : str::kTheVolumeCannotBeChangedOn);
}

void InWebinarMeeting::UpdateSipCallButton()
{
    QBTController* controller = QBTController::GetInstance();
    sharing::Show(m_sipCallButton, controller->HasSipCallToReturnTo());
}

void InWebinarMeeting::UpdateClosedCaptionIndicator()
{
    const bool on = QBTAppData::GetInstance()->closedCaption.captionSwitch != 0;
    sharing::Show(m_ccImage, on);
    sharing::SetAccOf(m_settingButton, on ? str::kSettingsClosedCaptionsAreOn : str::kSettings);
}

// The off bit counts only when the option word is not negative. A word of 0x200 or 0x201 disables
// the button and its label; a word of -1 has that bit set too, yet leaves them enabled.
void InWebinarMeeting::UpdateChatButton()
{
    const int32_t word = QBTAppData::GetInstance()->meetingInfo.meetingOptions[4];
    const bool off = word >= 0 && (static_cast<uint32_t>(word) & kInWebinarMeetingChatOffBit) != 0;
    if (m_chatButton)
        m_chatButton->SetEnabled(!off);
    if (m_chatLabel)
        m_chatLabel->SetEnabled(!off);
}

// The slot is a reference to the member pointer, so a dialog created here is remembered and a
// later call with the same slot only shows it again. Returns null when there is no container or
// the dialog could not be made; callers block the page behind it only on a non-null result, so a
// failure leaves the page usable.
DuiLib::CControlUI* InWebinarMeeting::ShowHosted(DuiLib::CControlUI*& slot,
                                                 DuiLib::CControlUI* (*make)(DuiLib::CPaintManagerUI*))
{
    if (!m_container)
        return nullptr;
    if (!slot) {
        slot = make(m_paintManager);
        if (!slot)
            return nullptr;
        m_container->Add(slot);
    }
    slot->SetVisible(true);
    return slot;
}

// Blocks the page's own controls while a dialog is open over them. This class does not enable the
// panel again; other code can reach it through GetMainPanel.
void InWebinarMeeting::DisablePanel()
{
    if (m_mainPanel)
        m_mainPanel->SetEnabled(false);
}

void InWebinarMeeting::ShowLeaveDialog()
{
    if (ShowHosted(m_leaveDialog, &MakeLeave))
        DisablePanel();
}

void InWebinarMeeting::ShowSettingsDialog()
{
    if (ShowHosted(m_settingsDialog, &MakeSettings))
        DisablePanel();
}

// The availability check comes first, so a meeting without chat gets a tip and keeps its badge as
// it was. Otherwise opening the chat clears the badge. Unlike the other two dialogs, this one
// blocks the page through PageController and not through DisablePanel.
void InWebinarMeeting::ShowChat()
{
    // The chat store's count of -1: this meeting has no chat.
    if (ChatMessageManager::GetInstance()->messageCount == -1) {
        DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, sharing::Text(str::kChatIsNotAvailableInThis));
        return;
    }
    sharing::Show(m_chatBadge, false);
    sharing::SetAccOf(m_chatButton, str::kChat);
    if (ShowHosted(m_chatView, &MakeChat))
        PageController::GetInstance()->SetMeetingPageEnabled(false);
}

// Builds the chat view ahead of the first click, so ShowChat normally just makes it visible. Does
// nothing once the view exists, which makes it fit to call on every show.
void InWebinarMeeting::PrepareChatView()
{
    if (m_chatView || !m_container)
        return;
    m_chatView = MakeChat(m_paintManager);
    if (!m_chatView)
        return;
    m_container->Add(m_chatView);
    m_chatView->SetVisible(false);
}

bool InWebinarMeeting::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_chatButton)
        ShowChat();
    else if (msg->pSender == m_settingButton)
        ShowSettingsDialog();
    else if (msg->pSender == m_handButton)
        OnRaiseHandClicked();
    else if (msg->pSender == m_leaveButton)
        ShowLeaveDialog();
    else if (msg->pSender == m_sipCallButton)
        PageController::GetInstance()->ShowPage(PageType::SipInCall, false, Bsx::CStringT());
    return true;
}

// Serves the slider and both volume buttons. A slider move sends its value straight on if it lies
// within 0 to 255 and is ignored otherwise; a button click starts from the stored volume, not from
// the slider's position.
bool InWebinarMeeting::OnVolume(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return true;
    QBTController* controller = QBTController::GetInstance();
    // The last check matters when the sender is null: a missing slider would then compare equal
    // and be dereferenced.
    if (msg->sType == DuiLib::DUI_MSGTYPE_VALUECHANGED && msg->pSender == m_slider && m_slider) {
        const int value = m_slider->GetValue();
        if (value >= 0 && value <= 255)
            controller->SetSpeakerVolume(0, value);
        return true;
    }
    if (msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    const float stored = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
    float level = 0;
    if (msg->pSender == m_volumeDown)
        level = QBTController::VolumeToSliderValue(stored);
    else if (msg->pSender == m_volumeUp)
        level = QBTController::SliderValueToVolume(stored);
    else
        return true;
    controller->SetSpeakerVolume(0, level);
    // The slider takes whole numbers, so a level of 63.7 is drawn as 63.
    if (m_slider)
        m_slider->SetValue(static_cast<int>(level));
    return true;
}

void InWebinarMeeting::OnNotification(QBTNotificationId id, int a, int)
{
    switch (id) {
    case QBTNotificationId::ReleaseNote:
    case QBTNotificationId::WebSettingsUpdated:
    case QBTNotificationId::SpeakerVolume:
        RefreshAll();
        break;
    case QBTNotificationId::DeviceSettingsUpdated:
    case QBTNotificationId::SettingsLockChanged:
        UpdateVolumeControls();
        break;
    case QBTNotificationId::InitialParticipants:
    case QBTNotificationId::ParticipantsChanged:
    case QBTNotificationId::CanRaiseHand:
        UpdateRaiseHand();
        break;
    case QBTNotificationId::ClosedCaption:
        UpdateClosedCaptionIndicator();
        break;
    case QBTNotificationId::SipCallTerminated:
    case QBTNotificationId::SipCallPageAction:
        UpdateSipCallButton();
        break;
    case QBTNotificationId::ChatMessagesReceived:
    case QBTNotificationId::ChatMeetingState:
        // The badge is left alone while the chat view is on screen, since the messages are already
        // in sight there.
        if (m_chatBadge && !(m_chatView && m_chatView->IsVisible())) {
            // The count is cast to int so that the comparison with a stays signed. With 3 messages
            // held, a of 5 shows the badge and a of 3 hides it; a of -1 hides it too, whereas an
            // unsigned comparison would turn -1 into a huge number and show it. Received messages
            // show the badge whatever a is.
            const auto held = static_cast<int>(ChatMessageManager::GetInstance()->GetMessages().size());
            m_chatBadge->SetVisible(id == QBTNotificationId::ChatMessagesReceived || a > held);
        }
        break;
    default:
        break;
    }
}
