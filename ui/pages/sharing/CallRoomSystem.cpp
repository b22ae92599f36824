/*
 * Runs the dialog that calls a room system into the meeting, over H.323 or SIP. The dial form
 * leads to Invite, at once when a meeting exists and otherwise after one has been started and
 * MeetingInfoUpdated arrives; status notifications then repaint the form, and a joined user
 * switches to the connected panel, from which the key pad opens. For a third-party booking the
 * address is fixed, the dialog hides itself until the meeting page is up, and timers place the
 * call, send the join text as tones and close the dialog. m_panelMode, m_callState and
 * m_callingStatus are shared by nearly all of these steps.
 */
#include "ui/pages/sharing/CallRoomSystem.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

constexpr int kProviderGoToMeeting = 3;
constexpr int kProviderWebEx = 1;

// Needs the key to be both present and true, so an absent key counts as not set.
bool OnlyHideSet()
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(K::Key_CallH323RoomSystemOnlyHide, value) && value;
}

void CallRoomSystemCloseKeyboard()
{
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

} // namespace

CallRoomSystem::CallRoomSystem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                               const ThirdPartyMeetingInfo& meeting)
    : m_thirdParty(meeting)
{
    SetName(L"CallRoomSystem");
    if (MeetingListHelper::TestRoomSettingsForThirdParty(meeting)) {
        m_thirdPartyMode = true;
        // SIP wins when the booking has both addresses. In m_protocol 1 means SIP and 0 means
        // H.323, the same values the protocol buttons are compared with.
        if (!meeting.sipAddress.empty()) {
            m_dialText = meeting.sipAddress;
            m_protocol = 1;
        } else if (!meeting.h323Address.empty()) {
            m_dialText = meeting.h323Address;
            m_protocol = 0;
        }
        if (meeting.provider == kProviderGoToMeeting && !m_dialText.empty()) {
            if (const size_t hash = m_dialText.find('#'); hash != std::string::npos && hash + 1 == m_dialText.size())
                m_dialText.pop_back();
            m_dialText += "##" + meeting.joinText;
        }
    }
    // Recorded once, before the dialog can start anything: a meeting that was already running here
    // is never ended by EndItsMeeting.
    m_meetingRunningAtOpen = HasMeetingNumber();
    // A booking's meeting is started by the home pages just before they open this dialog.
    m_startedMeeting = m_thirdPartyMode && !m_meetingRunningAtOpen;
    if (!page_kit::BuildLayout(this, kLayoutId, owner ? owner : this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: CallRoomSystem, CallRoomSystem(), layout 173 is missing ";
    RegisterNotifications();
}

// Clears the flag that Close hands to RunLater and stops the timers, so neither is left tied to a
// destroyed dialog.
CallRoomSystem::~CallRoomSystem()
{
    *m_alive = false;
    KillAllTimers();
}

void CallRoomSystem::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::RoomSystemCallingStatus, QBTNotificationId::RoomSystemCallingUser,
                                 QBTNotificationId::ParticipantsChanged, QBTNotificationId::MeetingInfoUpdated,
                                 QBTNotificationId::VirtualKeyboard})
        center->RegisterNotification(id, this);
}

bool CallRoomSystem::HasMeetingNumber() const
{
    return !QBTAppData::GetInstance()->GetMeetingInfo().meetingNumber.empty();
}

// The controller's numbering differs from m_protocol: 0 becomes 1, 1 becomes 2 and anything else
// 0. Invite and Cancel must both use this value so that they name the same call, while the app
// data keeps the raw m_protocol.
int CallRoomSystem::ProtocolType() const
{
    return m_protocol == 0 ? 1 : m_protocol == 1 ? 2 : 0;
}

// Keeps digits, * and # in their order, since each character left is sent as one key: "123-456#"
// becomes "123456#" with one skipped.
std::wstring CallRoomSystem::KeypadTones(const std::string& joinText)
{
    std::wstring tones;
    size_t skipped = 0;
    for (char c : joinText) {
        if ((c >= '0' && c <= '9') || c == '*' || c == '#')
            tones += static_cast<wchar_t>(c);
        else
            ++skipped;
    }
    // Only how many: the join text can carry a meeting's codes.
    if (skipped > 0)
        QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                      << "Class: CallRoomSystem, KeypadTones(), characters not on a key pad skipped: "
                                      << skipped;
    return tones;
}

void CallRoomSystem::DoInit()
{
    m_ui.Find(this);
    m_mainPanel = FindSubControl(L"RoomSystem_Main_Panel");
    m_closeButton = FindSubControl(L"RoomSystem_Close_Button");
    m_topInterval = FindSubControl(L"RoomSystem_TopInterval_Control");
    m_callContent = FindSubControl(L"RoomSystem_CallContent_Layout");
    m_editInterval = FindSubControl(L"RoomSystem_EditInterval_Control");
    m_connectedContent = FindSubControl(L"RoomSystem_ConnectedContent_Layout");
    for (DuiLib::CButtonUI* key : m_ui.keys)
        key->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnKeyClick);
    const RECT window = sharing::MainWindowRect();
    m_windowWidth = window.right - window.left;
    m_windowHeight = window.bottom - window.top;
    // In a window of 1280 x 800 the side insets are 320, top and bottom 80, the contents 384 wide,
    // the top gap 64 and each edit gap (640 - 320) / 3 = 106. The max keeps a gap of at least 1
    // when the height is 400 or less. Without a window size the layout's own sizes stay.
    if (m_windowWidth > 0 && m_windowHeight > 0) {
        const int w = m_windowWidth;
        const int h = m_windowHeight;
        if (m_mainPanel)
            m_mainPanel->SetPadding(RECT{0, 0, 0, 0});
        if (auto* panel = dynamic_cast<DuiLib::CContainerUI*>(m_mainPanel))
            panel->SetInset(RECT{static_cast<int>(w * 0.25), static_cast<int>(h * 0.1), static_cast<int>(w * 0.25),
                                 static_cast<int>(h * 0.1)});
        for (DuiLib::CControlUI* content : {m_callContent, m_connectedContent})
            if (content)
                content->SetFixedWidth(static_cast<int>(w * 0.3));
        if (m_topInterval)
            m_topInterval->SetFixedHeight(static_cast<int>(h / 800.0 * 64));
        if (m_editInterval)
            m_editInterval->SetFixedHeight(std::max(1, static_cast<int>((h * 0.8 - 320) / 3)));
    }
    sharing::SetTextOf(m_closeButton, str::kClose);
    if (m_closeButton)
        m_closeButton->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnCloseClick);
    for (DuiLib::CButtonUI* button : {m_ui.h323, m_ui.sip})
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnProtocolClick);
    if (m_ui.call)
        m_ui.call->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnCallClick);
    if (m_ui.edit) {
        m_ui.edit->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnEditTextChanged);
        m_ui.edit->OnEvent += DuiLib::MakeDelegate(this, &CallRoomSystem::OnEditEvent);
    }
    if (m_ui.showKeypad)
        m_ui.showKeypad->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnShowKeypadClick);
    if (m_ui.disconnect)
        m_ui.disconnect->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnDisconnectClick);
    if (m_ui.done)
        m_ui.done->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnDoneClick);
    if (m_ui.keyboardHide)
        m_ui.keyboardHide->OnNotify += DuiLib::MakeDelegate(this, &CallRoomSystem::OnKeyboardHideClick);
}

// Showing normally starts afresh on the dial form, but a dialog brought back after hiding itself
// keeps its state, which the Key_CallH323RoomSystemOnlyHide flag tells apart. Hiding stops the
// tone and close timers but leaves m_callTimer running, because that timer is what brings a
// third-party dialog back.
void CallRoomSystem::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        if (m_ui.edit && m_panelMode == 0)
            CallRoomSystemCloseKeyboard();
        if (m_toneTimer)
            KillTimer(m_toneTimer);
        if (m_closeTimer)
            KillTimer(m_closeTimer);
        m_toneTimer = 0;
        m_closeTimer = 0;
        return;
    }
    if (OnlyHideSet()) {
        // The flag serves for one showing only; left in place, the next normal opening would skip
        // its reset.
        QBTAppData::GetInstance()->RemoveBoolValue(K::Key_CallH323RoomSystemOnlyHide);
        return;
    }
    m_callingStatus = -1;
    if (m_thirdPartyMode) {
        // Set before the close, so the flag is there when OnTimer shows the dialog again. SetPanel
        // below still uses this object, so closing must not destroy it on the spot.
        QBTAppData::GetInstance()->SetBoolValue(true, K::Key_CallH323RoomSystemOnlyHide);
        DialogFactory::GetInstance()->CloseDialog(kDialogType);
    }
    SetPanel(0);
}

// Mode 0 is the dial form, 1 the connected panel and any other value the key pad. Each mode
// rewrites the status text, so a caller that wants its own message must set it after this call.
void CallRoomSystem::SetPanel(int mode)
{
    m_panelMode = mode;
    m_ui.ShowPanel(mode);
    if (mode == 0) {
        sharing::SetTextOf(m_ui.title, str::kCallARoomSystem);
        sharing::SetAccOf(m_ui.title, str::kCallARoomSystem);
        if (m_ui.edit)
            m_ui.edit->SetText(sharing::Wide(m_dialText));
        // Reset before SetStatusText, which takes its colour from this value; otherwise an old
        // failure would still count as red.
        m_callingStatus = -1;
        SetCallState(m_ui.edit && !m_ui.edit->GetText().empty() ? 1 : 0);
        SetStatusText(L"");
    } else if (mode == 1) {
        if (m_ui.title)
            m_ui.title->SetText(sharing::Wide(m_roomSystem.userName));
        SetStatusText(sharing::Text(str::kInTheMeeting));
        sharing::Show(m_ui.disconnect, sharing::IsRoomHostOrCoHost());
    } else {
        SetStatusText(L"");
    }
    if (FrameworkServices::IsScreenReaderRunning() && m_ui.title)
        m_ui.title->SetFocus();
}

// States: 0 no address, 1 ready to call, 2 calling, 5 finished with Done on the button. Calling
// locks the address box; in third-party mode it is locked in every state, as the booking supplies
// the address.
void CallRoomSystem::SetCallState(int state)
{
    m_callState = state;
    const bool locked = state == 2 || m_thirdPartyMode;
    if (m_ui.edit) {
        m_ui.edit->SetEnabled(!locked);
        m_ui.edit->SetBorderColor(locked ? 0xFFE4E4ED : 0xFF0E71EB);
        m_ui.edit->SetTextColor(locked ? 0xFFBCBCCC : 0xFF232333);
    }
    if (m_ui.switchLayout) {
        m_ui.switchLayout->SetBorderColor(locked ? 0xFFE4E4ED : 0xFFF2F2F7);
        m_ui.switchLayout->SetBkColor(locked ? 0xFFE4E4ED : 0xFFF2F2F7);
    }
    UpdateProtocolButtons();
    UpdateCallButton();
}

void CallRoomSystem::UpdateProtocolButtons()
{
    const DWORD text = m_callState == 2 || m_callState == 5 ? 0xBABACC : 0xFF232333;
    for (DuiLib::CButtonUI* button : {m_ui.h323, m_ui.sip}) {
        if (!button)
            continue;
        // The unselected button gets a colour with zero alpha, so the background of the switch
        // shows through it.
        const bool selected = (button == m_ui.h323 && m_protocol == 0) || (button == m_ui.sip && m_protocol == 1);
        button->SetBkColor(selected ? 0xFFFFFFFF : 0x00FFFFFF);
        button->SetTextColor(text);
    }
}

void CallRoomSystem::UpdateCallButton()
{
    if (!m_ui.call)
        return;
    struct Look {
        int state;
        unsigned int text;
        DWORD textColor, bk, pushed;
    };
    // A state without a row here, such as the 4 set by Cancel, leaves the button as it was.
    static const Look looks[] = {{0, str::kCall, 0xFFBABACC, 0xFFE4E4ED, 0xFFE4E4ED},
                                 {1, str::kCall, 0xFFFFFFFF, 0xFF0F85EB, 0x7D0F85EB},
                                 {2, str::kCancel, 0xFF232333, 0xFFF2F2F7, 0x7DF2F2F7},
                                 {5, str::kDone, 0xFFFFFFFF, 0xFF0F85EB, 0x7D0F85EB}};
    for (const Look& look : looks) {
        if (look.state != m_callState)
            continue;
        sharing::SetTextOf(m_ui.call, look.text);
        m_ui.call->SetTextColor(look.textColor);
        m_ui.call->SetBkColor(look.bk);
        m_ui.call->SetPushedBkColor(look.pushed);
    }
}

void CallRoomSystem::SetStatusText(const std::wstring& text)
{
    // The colour follows m_callingStatus and not the text, so the status has to be stored before
    // this is called.
    const bool red = m_callingStatus == 2 || m_callingStatus == 3 || m_callingStatus == 114 || m_callingStatus == 9999;
    m_ui.ShowStatus(text, red ? 0xFFFF0000 : 0xFF747487, m_panelMode == 0);
    if (m_closeButton) {
        // Close is disabled while the text contains either calling message. The empty tests
        // matter: find returns 0 for an empty string, so a message without text would match
        // everything and keep Close disabled.
        const bool settingUp = (!sharing::Text(str::kCalling2746).empty() &&
                                text.find(sharing::Text(str::kCalling2746)) != std::wstring::npos) ||
                               (!sharing::Text(str::kCalling2451).empty() &&
                                text.find(sharing::Text(str::kCalling2451)) != std::wstring::npos);
        m_closeButton->SetEnabled(!settingUp);
    }
}

// Needs a meeting to invite into. It changes only the state value, so callers follow it with
// SetCallState(2) to lock the form and turn the button into Cancel. The address and protocol are
// also kept in the app data.
void CallRoomSystem::Invite()
{
    m_callState = 2;
    const std::wstring address = m_ui.edit ? m_ui.edit->GetText() : sharing::Wide(m_dialText);
    QBTController::GetInstance()->InviteLegacyRoomSystemWithIpOrE164Number(address, ProtocolType());
    QBTAppData::GetInstance()->SetStringValue(K::Key_InvitedH323RoomSystemInputText, address);
    QBTAppData::GetInstance()->SetIntValue(m_protocol, K::Key_InvitedH323RoomSystemOperateType);
}

void CallRoomSystem::Cancel()
{
    // Leaving state 2 matters: a MeetingInfoUpdated that arrives late would otherwise send the
    // invitation again.
    m_callState = 4;
    QBTController::GetInstance()->CancelInvitingLegacyRoomSystemWithIpOrE164Number(
        m_ui.edit ? m_ui.edit->GetText() : sharing::Wide(m_dialText), ProtocolType());
    SetStatusText(L"");
}

// Ends a meeting only if this dialog's call brought it about and none was running at opening. The
// flag is cleared first, so a second call does nothing.
void CallRoomSystem::EndItsMeeting()
{
    if (!m_startedMeeting || m_meetingRunningAtOpen)
        return;
    m_startedMeeting = false;
    DialogFactory::GetInstance()->ShowConnectingDialog(L"", {.animationOnly = true, .transparent = true},
                                                       QBTController::kConnectingTimeoutSeconds);
    if (IQBTAppService* service = sharing::Service())
        service->EndMeeting(1);
}

void CallRoomSystem::Close()
{
    // Removed so that this close is not taken for the temporary hiding of a third-party dialog.
    QBTAppData::GetInstance()->RemoveBoolValue(K::Key_CallH323RoomSystemOnlyHide);
    // Put off because the callers are click and timer handlers of this very dialog, which must
    // return before it goes away.
    sharing::RunLater(m_alive, []() { DialogFactory::GetInstance()->CloseDialog(kDialogType); });
}

// The one button acts by state: 1 calls, 2 cancels and closes, 5 closes.
bool CallRoomSystem::OnCallClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !m_ui.edit)
        return true;
    if (m_callState == 1) {
        if (HasMeetingNumber()) {
            Invite();
        } else {
            // No meeting yet, so only the meeting is started here. State 2, set below, makes
            // MeetingInfoUpdated send the invitation once the meeting is there.
            m_startedMeeting = true;
            QBTController::GetInstance()->StartPmiMeeting(30, 0);
        }
        m_callingStatus = -1;
        SetCallState(2);
        SetStatusText(sharing::Text(str::kCalling2451));
        CallRoomSystemCloseKeyboard();
    } else if (m_callState == 2) {
        // The invitation is withdrawn before the meeting it belongs to is ended.
        Cancel();
        EndItsMeeting();
        Close();
    } else if (m_callState == 5) {
        if (HasMeetingNumber())
            EndItsMeeting();
        Close();
    }
    // Drops the user id left from an earlier call, which OnDisconnectClick would otherwise read as
    // the room system to remove.
    QBTAppData::GetInstance()->RemoveIntValue(K::Key_InvitedH323RoomSystemDtmfUserId);
    return true;
}

bool CallRoomSystem::OnCloseClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // On the dial form no room system is connected, so a meeting started just for the call is
    // ended too. From the connected panel or the key pad the meeting goes on.
    if (m_panelMode == 0 && HasMeetingNumber())
        EndItsMeeting();
    Close();
    return true;
}

bool CallRoomSystem::OnDoneClick(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
        Close();
    return true;
}

bool CallRoomSystem::OnKeyboardHideClick(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
        SetPanel(1);
    return true;
}

bool CallRoomSystem::OnProtocolClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || m_thirdPartyMode || m_callState == 2)
        return true;
    m_protocol = msg->pSender == m_ui.sip ? 1 : 0;
    UpdateProtocolButtons();
    CallRoomSystemCloseKeyboard();
    return true;
}

bool CallRoomSystem::OnEditTextChanged(DuiLib::TNotifyUI* msg)
{
    // Editing also takes the button out of state 5: any remaining text gives 1 and offers a new
    // call.
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED && m_ui.edit)
        SetCallState(m_ui.edit->GetText().empty() ? 0 : 1);
    return true;
}

bool CallRoomSystem::OnEditEvent(DuiLib::TEventUI* event)
{
    // A tap on the box wipes the message of the last call before the keyboard comes up; a locked
    // box does neither.
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP && !m_thirdPartyMode && m_callState != 2) {
        SetStatusText(L"");
        FrameworkServices::ShowVirtualKeyboard();
    }
    return true;
}

bool CallRoomSystem::OnShowKeypadClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // Otherwise the automatic close would take the dialog away while keys are being pressed.
    if (m_thirdPartyMode && m_closeTimer) {
        KillTimer(m_closeTimer);
        m_closeTimer = 0;
    }
    SetPanel(2);
    return true;
}

bool CallRoomSystem::OnDisconnectClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    const int id = QBTAppData::GetInstance()->GetIntValue(K::Key_InvitedH323RoomSystemDtmfUserId);
    const ParticipantRecord me = QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo();
    // Only a host removes the room system, and only while it is still among the participants. The
    // meeting can still be ended when it has already left; for others the dialog just closes.
    if (me.isHost && me.userId >= 1024 && id > 0) {
        if (QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(id).userId > 0)
            QBTController::GetInstance()->RemoveUser(id);
        EndItsMeeting();
    }
    Close();
    return true;
}

bool CallRoomSystem::OnKeyClick(DuiLib::TNotifyUI* msg)
{
    sharing::RoomSystemControls::SendKey(msg, m_roomSystem.userId);
    return true;
}

// Statuses 0, 1 and 9998 keep the form locked in state 2; the others return it to 1, so the call
// can be tried again. For example, 114 shows the busy message in red and unlocks the box unless
// the dialog is in third-party mode.
void CallRoomSystem::OnCallingStatus()
{
    if (m_panelMode != 0)
        return;
    int state = 1;
    switch (m_callingStatus) {
    case 0:
    case 1:
    case 9998:
        SetStatusText(sharing::Text(str::kCalling2746));
        state = 2;
        break;
    case 2:
        SetStatusText(sharing::Text(str::kConnecting));
        break;
    case 3:
        SetStatusText(sharing::Text(str::kTheCallFailed));
        break;
    case 114:
        SetStatusText(sharing::Text(str::kTheRoomSystemIsBusy));
        break;
    case 9999:
        SetStatusText(sharing::Text(str::kTheRoomSystemHasLeftThe));
        break;
    default:
        SetStatusText(L"");
        break;
    }
    // When the current meeting is a booking of a supported provider with a join text, these
    // outcomes end in state 5, so the button reads Done and closes the dialog instead of calling
    // again.
    if (m_callingStatus == 2 || m_callingStatus == 3 || m_callingStatus == 114) {
        const ThirdPartyMeetingInfo other = QBTAppData::GetInstance()->GetMeetingInfo().scheduledMeeting.thirdParty;
        if (IsSupportedProvider(other.provider) && !other.joinText.empty())
            state = 5;
    }
    SetCallState(state);
}

void CallRoomSystem::ShowThirdPartyButtons(bool show)
{
    sharing::Show(m_closeButton, show);
    if (m_ui.showKeypad)
        m_ui.showKeypad->SetEnabled(show);
    sharing::Show(m_ui.done, show);
}

void CallRoomSystem::OnRoomSystemJoined(int userId)
{
    ParticipantRecord record = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(userId);
    if (record.userId > 0 && record.isInWaitingRoom) {
        if (IQBTAppService* service = sharing::Service())
            service->AdmitFromWaitingRoom({userId}, true);
    }
    // A user the participant list does not know yet still gets a record with its id, because the
    // key pad and the tones are sent to m_roomSystem.userId. A missing name comes from the app
    // data.
    if (record.userId <= 0) {
        record = ParticipantRecord{};
        record.userId = userId;
    }
    if (record.userName.empty())
        record.userName =
            Bsx::WideToUtf8(QBTAppData::GetInstance()->GetStringValue(K::Key_InvitedH323RoomSystemDtmfUserName));
    m_roomSystem = record;
    // Must follow the assignment above, as the panel's title is the record's name, and precede the
    // joining message below, which it would overwrite.
    SetPanel(1);
    if (!m_thirdPartyMode)
        return;
    // With only an H.323 address for this provider, the join text has to be keyed in after
    // connecting. Closing, the key pad and Done are held back until the tones are out; other
    // bookings just start the close timer.
    if (m_thirdParty.provider == kProviderWebEx && m_thirdParty.sipAddress.empty() &&
        !m_thirdParty.h323Address.empty()) {
        m_dtmfQueue = KeypadTones(m_thirdParty.joinText);
        ShowThirdPartyButtons(false);
        SetStatusText(sharing::Format(str::kJoiningWith, sharing::Wide(m_thirdParty.joinText)));
        m_toneTimer = SetTimer(m_toneTimer, kToneTimerMs);
    } else {
        ShowThirdPartyButtons(true);
        m_closeTimer = SetTimer(m_closeTimer, kCloseTimerMs);
    }
}

void CallRoomSystem::OnKeyboard(int shown)
{
    if (!m_mainPanel || !m_editInterval || m_windowHeight <= 0)
        return;
    // With a height of 800 and the keyboard's top at 500, 640 is available and 140 of it is cut
    // off, so each gap becomes (640 - 140 - 320) / 3 = 60. The panel moves to the top and keeps
    // 160 free below.
    const int h = m_windowHeight;
    const int avail = static_cast<int>(h * 0.8);
    if (auto* panel = dynamic_cast<DuiLib::CContainerUI*>(m_mainPanel)) {
        RECT inset = panel->GetInset();
        inset.top = shown == 1 ? 0 : static_cast<int>(h * 0.1);
        inset.bottom = shown == 1 ? static_cast<int>(h * 0.2) : static_cast<int>(h * 0.1);
        panel->SetInset(inset);
    }
    const int cut =
        shown == 1 ? std::max(0, avail - QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top)) : h;
    m_editInterval->SetFixedHeight(std::max(3, avail - cut - 320) / 3);
}

void CallRoomSystem::OnNotification(QBTNotificationId id, int a, int)
{
    switch (id) {
    case QBTNotificationId::RoomSystemCallingStatus:
        m_callingStatus = a;
        if (m_ui.status)
            OnCallingStatus();
        break;
    case QBTNotificationId::RoomSystemCallingUser:
        if (a > 0)
            OnRoomSystemJoined(a);
        break;
    case QBTNotificationId::ParticipantsChanged:
        if (m_roomSystem.userId > 0 &&
            QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_roomSystem.userId).userId <= 0) {
            // An id of -1 makes this run once per departure. SetPanel(0) resets the status and its
            // text, so 9999, which turns the message red, and the message itself come after it.
            m_roomSystem.userId = -1;
            SetPanel(0);
            m_callingStatus = 9999;
            SetStatusText(sharing::Text(str::kTheRoomSystemHasLeftThe));
        }
        break;
    case QBTNotificationId::MeetingInfoUpdated:
        // A third-party call waits for the meeting page, polled by m_callTimer. Otherwise state 2
        // means OnCallClick started this meeting and the invitation is now due; in other states
        // the dialog closes.
        if (m_thirdPartyMode) {
            m_callTimer = SetTimer(m_callTimer, kCallTimerMs);
        } else if (m_callState == 2) {
            Invite();
            m_callingStatus = -1;
            SetCallState(2);
            SetStatusText(sharing::Text(str::kCalling2746));
        } else {
            Close();
        }
        break;
    case QBTNotificationId::VirtualKeyboard:
        if (m_panelMode == 0)
            OnKeyboard(a);
        break;
    default:
        break;
    }
}

void CallRoomSystem::OnTimer(uintptr_t id)
{
    if (id == m_callTimer) {
        PageController* pages = PageController::GetInstance();
        // The timer keeps running, so the test repeats on each tick until one of the two meeting
        // pages is current.
        if (!pages->IsCurrentPage(PageType::InMeeting) && !pages->IsCurrentPage(PageType::InWebinarMeeting))
            return;
        KillTimer(m_callTimer);
        m_callTimer = 0;
        // SetVisible finds the hide flag here and keeps the dialog's state, so the invitation
        // below goes out with the prepared address.
        DialogFactory::GetInstance()->ShowDialog(kDialogType, {.closeCurrent = true, .force = true}, Bsx::CStringT());
        Invite();
        m_callingStatus = -1;
        SetCallState(2);
        SetStatusText(sharing::Text(str::kCalling2451));
    } else if (id == m_toneTimer) {
        // One key per tick: a queue of "123" sends 1, 2 and 3 on three ticks. The fourth finds it
        // empty, stops the timer, frees the buttons, starts the close timer and sends the closing
        // #.
        if (!m_dtmfQueue.empty()) {
            const std::wstring key(1, m_dtmfQueue.front());
            m_dtmfQueue.erase(0, 1);
            QBTController::GetInstance()->SendDTMFImp(key, m_roomSystem.userId);
            return;
        }
        KillTimer(m_toneTimer);
        m_toneTimer = 0;
        SetPanel(1);
        ShowThirdPartyButtons(true);
        m_closeTimer = SetTimer(m_closeTimer, kCloseTimerMs);
        QBTController::GetInstance()->SendDTMFImp(L"#", m_roomSystem.userId);
    } else if (id == m_closeTimer) {
        KillTimer(m_closeTimer);
        m_closeTimer = 0;
        Close();
    }
}
