/*
 * Drives a page that calls a room system by address and then controls the connected one. SetPanel
 * picks among three panels: 0 to dial, 1 for the connected system, 2 for its keypad; within panel
 * 0, SetCallState decides how the box and buttons look and what a click does. Clicks start or
 * cancel a call through the controller, and its progress comes back as notifications. Address,
 * protocol, status and user id are kept in QBTAppData, so panel 0 can be rebuilt in the middle of
 * a call. The status is stored as the displayed text itself and recognised by comparing strings.
 */
#include "ui/pages/sharing/InviteByRoomSystem.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

// Index of the capability byte that OnCallingStatus reads to choose between keeping the page and
// closing it.
constexpr size_t kRoomSystemCapability = 25;
// Call stands this far above the on-screen keyboard, as the sign-in button does.
constexpr int kCallKeyboardClearance = 15;

void InviteByRoomSystemCloseKeyboard()
{
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

bool ScreenReader()
{
    return FrameworkServices::IsScreenReaderRunning();
}

} // namespace

InviteByRoomSystem::InviteByRoomSystem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    SetName(L"InviteByRoomSystem");
    if (!page_kit::BuildLayout(this, kLayoutId, owner ? owner : this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InviteByRoomSystem, InviteByRoomSystem(), layout 172 is missing ";
    // Registered before DoInit has looked up any control, so a notification may find the controls
    // still null; OnNotification and the setters check for that.
    RegisterNotifications();
}

InviteByRoomSystem::~InviteByRoomSystem() {}

// These ids match the cases in OnNotification; a new one has to be added in both places.
void InviteByRoomSystem::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::RoomSystemCallingStatus, QBTNotificationId::InviteRoomSystemResult,
                                 QBTNotificationId::RoomSystemCallingUser, QBTNotificationId::ParticipantsChanged,
                                 QBTNotificationId::VirtualKeyboard})
        center->RegisterNotification(id, this);
}

// Finds the controls, attaches the handlers, derives the two spacer heights from the window and
// ends in the dialling panel.
void InviteByRoomSystem::DoInit()
{
    m_ui.Find(this);
    m_topInterval = FindSubControl(L"InviteRoomSystem_TopInterval_Control");
    m_keyboardInterval = FindSubControl(L"RoomSystem_KeyBoardInterval_Control");
    m_tips = FindSubControl(L"RoomSystem_Keyboard_Tips_Label");
    for (DuiLib::CButtonUI* key : m_ui.keys)
        key->OnNotify += DuiLib::MakeDelegate(this, &InviteByRoomSystem::OnKeyClick);
    const RECT window = sharing::MainWindowRect();
    // Without a window height m_windowHeight is not set here, and AdjustForKeyboard does nothing
    // while it is zero or less.
    if (window.bottom - window.top > 0) {
        m_windowHeight = window.bottom - window.top;
        // The top spacer scales with the window, 64 at a height of 800. The keyboard spacer is a
        // third of what remains after 380: (800 - 380) / 3 = 140, and at least 1 in a low window.
        m_topIntervalHeight = static_cast<int>(m_windowHeight / 800.0 * 64);
        m_keyboardIntervalHeight = std::max(1, static_cast<int>((m_windowHeight - 380) / 3));
        if (m_topInterval)
            m_topInterval->SetFixedHeight(m_topIntervalHeight);
        if (m_keyboardInterval)
            m_keyboardInterval->SetFixedHeight(m_keyboardIntervalHeight);
    }
    for (DuiLib::CButtonUI* button : {m_ui.h323, m_ui.sip})
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &InviteByRoomSystem::OnProtocolClick);
    if (m_ui.call)
        m_ui.call->OnNotify += DuiLib::MakeDelegate(this, &InviteByRoomSystem::OnCallClick);
    if (m_ui.edit) {
        m_ui.edit->OnNotify += DuiLib::MakeDelegate(this, &InviteByRoomSystem::OnEditTextChanged);
        m_ui.edit->OnEvent += DuiLib::MakeDelegate(this, &InviteByRoomSystem::OnEditEvent);
    }
    for (DuiLib::CControlUI* button : {m_ui.showKeypad, m_ui.disconnect, m_ui.done, m_ui.keyboardHide})
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &InviteByRoomSystem::OnButtonClick);
    // Comes last because it writes to the controls found above and restores the stored call, if
    // there is one.
    SetPanel(0);
}

void InviteByRoomSystem::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        // The address box belongs to panel 0, so hiding the page from another panel leaves the
        // keyboard alone.
        if (m_ui.edit && m_panelMode == 0)
            InviteByRoomSystemCloseKeyboard();
    } else if (ScreenReader() && m_ui.title) {
        // Focus on the title lets a screen reader start with the name of the page.
        m_ui.title->SetFocus();
    }
}

// Switches the panel and refills it from stored data. Mode 1 may end in panel 0 after all, when
// ShowConnectedRoomSystem no longer finds the participant.
void InviteByRoomSystem::SetPanel(int mode)
{
    // Set before the rest, since SetStatusText and ShowConnectedRoomSystem read it.
    m_panelMode = mode;
    m_ui.ShowPanel(mode);
    if (mode == 0) {
        sharing::SetTextOf(m_ui.title, str::kCallARoomSystem);
        if (m_ui.edit)
            m_ui.edit->SetText(QBTAppData::GetInstance()->GetStringValue(K::Key_InvitedH323RoomSystemInputText));
        const std::wstring status = QBTAppData::GetInstance()->GetStringValue(K::Key_InvitedH323RoomSystemStatus);
        SetStatusText(status);
        // A stored 1 selects SIP; any other value falls back to H.323.
        m_protocol = QBTAppData::GetInstance()->GetIntValue(K::Key_InvitedH323RoomSystemOperateType) == 1 ? 1 : 0;
        // The stored status must equal the string for calling or ringing exactly, which holds as
        // long as writers and readers use the same string ids. The state is set after the text, so
        // this choice stands even if filling the box has raised a text change.
        if (status == sharing::Text(str::kCalling2451) || status == sharing::Text(str::kRinging2453))
            SetCallState(2);
        else
            SetCallState(m_ui.edit && !m_ui.edit->GetText().empty() ? 1 : 0);
    } else if (mode == 1) {
        ShowConnectedRoomSystem();
        UpdateDisconnectButton();
    } else if (mode == 2) {
        SetStatusText(L"");
        if (m_tips) {
            const std::wstring who =
                sharing::Text(sharing::IsRoomHostOrCoHost() ? str::kManageParticipants : str::kParticipants);
            std::wstring tips = sharing::Text(str::kCanSendKeyTonesTo);
            // Puts the values into the "%s" places from left to right, so their order must fit the
            // string: the menu's name, the room system's name as the title shows it, then the hint
            // to tap a key. A string with fewer places ends the loop early.
            for (const std::wstring& value :
                 {who, m_ui.title ? m_ui.title->GetText() : std::wstring(), sharing::Text(str::kTapAKeyToSendIt)}) {
                const size_t at = tips.find(L"%s");
                if (at == std::wstring::npos)
                    break;
                tips.replace(at, 2, value);
            }
            m_tips->SetText(tips);
        }
    }
    if (ScreenReader() && m_ui.title)
        m_ui.title->SetFocus();
}

// States are 0 for no address, 1 ready to call, 2 calling or ringing, 3 connected and 4
// cancelling. In 2 and 3 the address box is disabled and dimmed, so the address can't change under
// a running call.
void InviteByRoomSystem::SetCallState(int state)
{
    m_callState = state;
    const bool inert = state == 2 || state == 3;
    if (m_ui.edit) {
        m_ui.edit->SetEnabled(!inert);
        m_ui.edit->SetBorderColor(inert ? 0xFF526E85 : 0xFFBBCBD3);
        m_ui.edit->SetTextColor(inert ? 0xFF526E85 : 0xFFFFFFFF);
    }
    if (m_ui.switchLayout)
        m_ui.switchLayout->SetBorderColor(inert ? 0xFF526E85 : 0xFFBBCBD3);
    UpdateProtocolButtons();
    UpdateCallButton();
}

// Paints the chosen protocol as filled and the other as transparent. The dimmed colours belong to
// state 2 alone.
void InviteByRoomSystem::UpdateProtocolButtons()
{
    const bool calling = m_callState == 2;
    DuiLib::CButtonUI* selected = m_protocol == 1 ? m_ui.sip : m_ui.h323;
    DuiLib::CButtonUI* other = m_protocol == 1 ? m_ui.h323 : m_ui.sip;
    if (selected) {
        selected->SetBkColor(calling ? 0xFF586E81 : 0xFFBBC8D3);
        selected->SetTextColor(calling ? 0xFF4D6177 : 0xFF232333);
    }
    if (other) {
        other->SetBkColor(0x00FFFFFF);
        other->SetTextColor(calling ? 0xFF536D86 : 0xFFFFFFFF);
    }
}

void InviteByRoomSystem::UpdateCallButton()
{
    // While a cancel is pending the button keeps the look it had; OnCallClick ignores clicks in
    // that state.
    if (!m_ui.call || m_callState == 4)
        return;
    struct Look {
        unsigned int text;
        DWORD textColor, bk, pushed;
    };
    // Rows are indexed by call state, so their order must follow the state numbers: grey Call with
    // no address, green Call, active Cancel, dimmed Cancel.
    static const Look looks[] = {{str::kCall, 0xFFBABACC, 0xFFE4E4ED, 0xFFE4E4ED},
                                 {str::kCall, 0xFFFFFFFF, 0xFF4CC800, 0x7D4CC800},
                                 {str::kCancel, 0xFFFFFFFF, 0xFF587D9A, 0x7D587D9A},
                                 {str::kCancel, 0xFF526E85, 0x66587D9A, 0x66587D9A}};
    if (m_callState < 0 || m_callState > 3)
        return;
    const Look& look = looks[m_callState];
    sharing::SetTextOf(m_ui.call, look.text);
    m_ui.call->SetTextColor(look.textColor);
    m_ui.call->SetBkColor(look.bk);
    m_ui.call->SetPushedBkColor(look.pushed);
}

// The failure text is recognised by comparison and shown in red, anything else in white.
void InviteByRoomSystem::SetStatusText(const std::wstring& text)
{
    m_ui.ShowStatus(text, text == sharing::Text(str::kTheCallFailed) ? 0xFFFF0000 : 0xFFFFFFFF, m_panelMode == 0);
}

// An edit moves the state between 0 and 1, depending on whether the box is empty.
bool InviteByRoomSystem::OnEditTextChanged(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED && m_ui.edit)
        SetCallState(m_ui.edit->GetText().empty() ? 0 : 1);
    // Enter on the keyboard calls, as the Call button under it does.
    const bool enter =
        msg && (msg->sType == DuiLib::DUI_MSGTYPE_RETURN || msg->sType == DuiLib::DUI_MSGTYPE_RETURN_KEYUP);
    // State 1 is required because a click in state 2 means cancel. The first Enter message moves
    // the state to 2, so a key-up message from the same press does not cancel the call it has just
    // started.
    if (enter && m_callState == 1 && m_ui.call) {
        DuiLib::TNotifyUI click;
        click.sType = DuiLib::DUI_MSGTYPE_CLICK;
        click.pSender = m_ui.call;
        (void)OnCallClick(&click);
    }
    return true;
}

// A tap clears the old result from view and opens the keyboard, except during a call. The stored
// status is not touched.
bool InviteByRoomSystem::OnEditEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP && m_callState != 2) {
        SetStatusText(L"");
        FrameworkServices::ShowVirtualKeyboard();
    }
    return true;
}

bool InviteByRoomSystem::OnProtocolClick(DuiLib::TNotifyUI* msg)
{
    // The protocol is fixed while a call runs or is connected, because cancelling must name the
    // same protocol that the call was started with.
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || m_callState == 2 || m_callState == 3)
        return true;
    m_protocol = msg->pSender == m_ui.sip ? 1 : 0;
    UpdateProtocolButtons();
    InviteByRoomSystemCloseKeyboard();
    return true;
}

// One button with two meanings: in state 1 it starts the call, in state 2 it cancels it, and in
// other states the click is ignored.
bool InviteByRoomSystem::OnCallClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK || !m_ui.edit || (m_callState != 1 && m_callState != 2))
        return true;
    const std::wstring address = m_ui.edit->GetText();
    // The controller counts from 1 where the page counts from 0: H.323 is 0 here and 1 there, SIP
    // is 1 here and 2 there.
    const int protocolType = m_protocol == 0 ? 1 : 2;
    QBTController* controller = QBTController::GetInstance();
    if (m_callState == 2) {
        // Without the stored status a page rebuilt now does not come up as calling. State 4 then
        // waits for OnManualInviteResult to confirm.
        QBTAppData::GetInstance()->RemoveStringValue(K::Key_InvitedH323RoomSystemStatus);
        SetStatusText(L"");
        SetCallState(4);
        controller->CancelInvitingLegacyRoomSystemWithIpOrE164Number(address, protocolType);
    } else {
        InviteByRoomSystemCloseKeyboard();
        // Status and state are set before the controller is called, so a result that arrives
        // during the call already finds state 2; OnManualInviteResult ignores a result that
        // arrives in state 1.
        QBTAppData::GetInstance()->SetStringValue(K::Key_InvitedH323RoomSystemStatus, sharing::Text(str::kCalling2451));
        SetStatusText(sharing::Text(str::kCalling2451));
        SetCallState(2);
        controller->InviteLegacyRoomSystemWithIpOrE164Number(address, protocolType);
        // Kept so that SetPanel(0) can show the address and protocol again. SetIntValue takes the
        // value first and the key second, the reverse of SetStringValue.
        QBTAppData::GetInstance()->SetStringValue(K::Key_InvitedH323RoomSystemInputText, address);
        QBTAppData::GetInstance()->SetIntValue(m_protocol, K::Key_InvitedH323RoomSystemOperateType);
    }
    // Both a new call and a cancel drop the user id of an earlier room system, so panel 1 can't
    // pick up the old one.
    QBTAppData::GetInstance()->RemoveIntValue(K::Key_InvitedH323RoomSystemDtmfUserId);
    return true;
}

// Notifications can arrive when another page is in front; the check keeps them from closing that
// one.
void InviteByRoomSystem::CloseInvitePage()
{
    PageController* pages = PageController::GetInstance();
    if (pages->IsCurrentPage(PageType::InvitePage))
        pages->HideCurrentPage();
}

// Turns the stored status into a call state. Outside panel 0 it is ignored, since the other panels
// follow the participant list instead.
void InviteByRoomSystem::OnCallingStatus()
{
    if (m_panelMode != 0)
        return;
    const std::wstring status = QBTAppData::GetInstance()->GetStringValue(K::Key_InvitedH323RoomSystemStatus);
    SetStatusText(status);
    if (status == sharing::Text(str::kConnected)) {
        // State 3 holds the page open with Cancel dimmed until OnCallingUserInfo moves on to the
        // connected panel. Without the capability, or with the meeting flag set, there is nothing
        // to wait for and the page closes.
        if (sharing::CapabilityByte(kRoomSystemCapability) != 0 &&
            QBTAppData::GetInstance()->GetMeetingInfo().meetingFlags[4] == 0)
            SetCallState(3);
        else
            CloseInvitePage();
    } else if (status == sharing::Text(str::kRinging2453) || status == sharing::Text(str::kCalling2451)) {
        SetCallState(2);
    } else {
        // Any other status, a failed call among them, makes the page ready to call again.
        SetCallState(1);
    }
}

// The same notification answers both a call and a cancel, and the state tells which was asked: in
// state 2 a result of 1 keeps calling and another value is a failure, while in state 4 a result of
// 1 confirms the cancel and clears the status.
void InviteByRoomSystem::OnManualInviteResult(int result)
{
    if (m_panelMode != 0)
        return;
    if (m_callState == 2) {
        SetStatusText(sharing::Text(result == 1 ? str::kCalling2451 : str::kTheCallFailed));
        SetCallState(result == 1 ? 2 : 1);
    } else if (m_callState == 4 && result == 1) {
        SetStatusText(L"");
        SetCallState(1);
    }
}

// The id passed in only says that a user exists; panel 1 looks up the stored id. That id must be
// in place before this runs, or the page falls back to dialling. A room system in the waiting room
// closes the page instead.
void InviteByRoomSystem::OnCallingUserInfo(int userId)
{
    if (userId > 0 && !HasRoomSystemStateFlag())
        SetPanel(1);
    else
        CloseInvitePage();
}

// Reloads the room system's record from the stored id. When the participant is gone it forgets the
// id and returns to panel 0, so a caller may find the panel changed afterwards.
void InviteByRoomSystem::ShowConnectedRoomSystem()
{
    const int id = QBTAppData::GetInstance()->GetIntValue(K::Key_InvitedH323RoomSystemDtmfUserId);
    ParticipantRecord record;
    if (id > 0)
        record = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(id);
    if (id > 0 && record.userId > 0) {
        m_roomSystem = record;
        if (m_ui.title)
            m_ui.title->SetText(sharing::Wide(record.userName));
        // The keypad panel has its status cleared by SetPanel(2), and a participant update must
        // not bring text back there.
        if (m_panelMode == 1)
            SetStatusText(sharing::Text(str::kInTheMeeting));
        return;
    }
    // The record is emptied along with the id, because OnKeyClick sends tones to
    // m_roomSystem.userId.
    QBTAppData::GetInstance()->RemoveIntValue(K::Key_InvitedH323RoomSystemDtmfUserId);
    m_roomSystem = ParticipantRecord{};
    SetPanel(0);
    // SetPanel(0) has just shown the stored status, which may still be the one from the ended
    // call.
    SetStatusText(L"");
}

// True when the stored room system is found among the participants and is in the waiting room; no
// id or no record gives false.
bool InviteByRoomSystem::HasRoomSystemStateFlag() const
{
    const int id = QBTAppData::GetInstance()->GetIntValue(K::Key_InvitedH323RoomSystemDtmfUserId);
    if (id <= 0)
        return false;
    const ParticipantRecord record = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(id);
    return record.userId > 0 && record.isInWaitingRoom;
}

// Runs again with each participant change outside panel 0, so the button follows a change of the
// host role.
void InviteByRoomSystem::UpdateDisconnectButton()
{
    sharing::Show(m_ui.disconnect, sharing::IsRoomHostOrCoHost());
}

bool InviteByRoomSystem::OnButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_ui.showKeypad) {
        SetPanel(2);
    } else if (msg->pSender == m_ui.keyboardHide) {
        SetPanel(1);
    } else if (msg->pSender == m_ui.done) {
        PageController::GetInstance()->HideCurrentPage();
    } else if (msg->pSender == m_ui.disconnect && sharing::IsRoomHostOrCoHost()) {
        const int id = QBTAppData::GetInstance()->GetIntValue(K::Key_InvitedH323RoomSystemDtmfUserId);
        // The user is removed only if still in the participant list; the page closes either way.
        if (id > 0 && QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(id).userId > 0)
            QBTController::GetInstance()->RemoveUser(id);
        PageController::GetInstance()->HideCurrentPage();
    }
    return true;
}

// Tones go to the participant ShowConnectedRoomSystem loaded last.
bool InviteByRoomSystem::OnKeyClick(DuiLib::TNotifyUI* msg)
{
    sharing::RoomSystemControls::SendKey(msg, m_roomSystem.userId);
    return true;
}

// Grows the lower spacer to the keyboard's height and, when that takes too much of the window,
// shrinks the upper one to make up for it.
void InviteByRoomSystem::AdjustForKeyboard(int shown)
{
    if (m_windowHeight <= 0)
        return;
    if (shown == 1) {
        // The height from the keyboard's top to the window's bottom. In a window of 800 with the
        // keyboard at 450 it is 350.
        const int free =
            std::max(0, m_windowHeight - QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top));
        // The normal spacer is 140 in a window of 800, so a keyboard of up to 280 changes nothing.
        if (free <= 2 * m_keyboardIntervalHeight)
            return;
        if (m_keyboardInterval)
            m_keyboardInterval->SetFixedHeight(free);
        // In a window of 800 the limit is 418. A keyboard of 350 leaves the top spacer at 64,
        // while one of 450 reduces it to 418 + 64 - 450 = 32; it never goes below 3.
        if (m_topInterval)
            m_topInterval->SetFixedHeight(free > m_windowHeight - 382
                                              ? std::max(3, (m_windowHeight - 382) + m_topIntervalHeight - free)
                                              : m_topIntervalHeight);
        LiftCallAboveKeyboard();
        return;
    }
    // With the keyboard gone, both spacers return to the heights worked out in DoInit.
    if (m_topInterval)
        m_topInterval->SetFixedHeight(m_topIntervalHeight);
    if (m_keyboardInterval)
        m_keyboardInterval->SetFixedHeight(m_keyboardIntervalHeight);
}

void InviteByRoomSystem::LiftCallAboveKeyboard()
{
    // As the sign-in pages do: the page moves up until Call stands clear of the keyboard.
    if (!m_ui.call || !m_topInterval || !m_ui.call->IsVisible())
        return;
    // Lays the page out at once with the new spacer heights; otherwise Call's position below would
    // still be the one from before the keyboard opened.
    if (DuiLib::CPaintManagerUI* manager = GetManager())
        if (DuiLib::CControlUI* root = manager->GetRoot())
            root->SetPos(root->GetPos(), true);
    const int keyboardTop = QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top);
    // The keyboard's top is in layout units, as the interval's height is; Call's place pixels.
    const int covered = m_ui.call->Unscaled(m_ui.call->GetPos().bottom) + kCallKeyboardClearance - keyboardTop;
    // With Call's bottom at 520 and the keyboard at 500, 520 + 15 - 500 = 35 is covered, so a top
    // spacer of 64 shrinks to 29. A keyboard top of 0 or less is not used.
    if (keyboardTop > 0 && covered > 0)
        m_topInterval->SetFixedHeight(std::max(3, m_topInterval->GetFixedHeight() - covered));
}

void InviteByRoomSystem::OnNotification(QBTNotificationId id, int a, int)
{
    switch (id) {
    case QBTNotificationId::RoomSystemCallingStatus:
        if (m_ui.status)
            OnCallingStatus();
        break;
    case QBTNotificationId::InviteRoomSystemResult:
        if (m_ui.status)
            OnManualInviteResult(a);
        break;
    case QBTNotificationId::RoomSystemCallingUser:
        OnCallingUserInfo(a);
        break;
    case QBTNotificationId::ParticipantsChanged:
        // The dialling panel shows no participant, and reloading there would clear the status of a
        // call in progress.
        if (m_panelMode == 0)
            break;
        ShowConnectedRoomSystem();
        UpdateDisconnectButton();
        // Asked after the reload: if the participant has left, the stored id is already gone and
        // the page stays open on the dialling panel.
        if (HasRoomSystemStateFlag())
            CloseInvitePage();
        break;
    case QBTNotificationId::VirtualKeyboard:
        // Only the dialling panel is shifted, as that is where the address box and Call are.
        if (m_panelMode == 0)
            AdjustForKeyboard(a);
        break;
    default:
        break;
    }
}
