/*
 * Holds the room invitations and SIP calls that wait for an answer, in order of arrival, and
 * raises or hides the most-top page that shows them. An incoming event adds an entry to
 * m_invitations; a tap, a cancel or end reported by the room, or the countdown takes it out, and
 * the page is then told to redraw or is hidden. Accepting one entry declines the others and
 * empties the list. The room service, the pages and the dialogs are reached through m_actions,
 * while a few flags are read and written in QBTAppData directly.
 */
#include "services/invitations/ReceiveRoomAndSIPMgr.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/ControllerServices.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/sip/SipPhoneMgr.h"
#include "strings/StringIds.h"

#include <algorithm>
#include <memory>
#include <utility>

#define QBT_INVITE_LOG QBT_LOG(1) << "[WinQBT]"

namespace {

std::unique_ptr<ReceiveRoomAndSIPMgr> g_receiveRoomAndSIPMgr;

constexpr int kJoiningCallState = 6;

const wchar_t* const kDeclineImage = L"Assets/hangUpCall.png";

void LogNoService(const char* what)
{
    QBT_LOG(3) << "[WinQBT]"
               << "class ReceiveRoomAndSIPMgr: " << what << "(), no room service ";
}

} // namespace

// The lambdas capture nothing and look up the service and the managers when they run, so building
// this object touches none of them and a service that appears later is picked up. Text allows for
// an empty loadString; the other actions are called untested, so a set that replaces this one has
// to fill them.
ReceiveRoomAndSIPMgr::Actions ReceiveRoomAndSIPMgr::DefaultActions()
{
    Actions a;
    a.acceptRoomInvitation = [](const RoomInvitationInfo& info) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            (void)service->AcceptRoomInvitation(info);
        else
            LogNoService("AcceptRoomInvitation");
    };
    a.declineRoomInvitation = [](const RoomInvitationInfo& info) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            (void)service->DeclineRoomInvitation(info);
        else
            LogNoService("DeclineRoomInvitation");
    };
    a.acceptSipCall = [](const SipCallInfo& call) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            (void)service->AcceptSipCall(call);
        else
            LogNoService("AcceptSipCall");
    };
    a.declineSipCall = [](const SipCallInfo& call) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            (void)service->DeclineSipCall(call);
        else
            LogNoService("DeclineSipCall");
    };
    // In a meeting: meeting type 0 and meeting status 2.
    a.isInMeeting = [] {
        const QBTAppData* store = QBTAppData::GetInstance();
        return store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType) == 0 &&
               store->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus) == 2;
    };
    // The controller's own test: a phone call, or a call on the SIP call page, running or dialled.
    a.isBusyInCall = [] { return QBTController::GetInstance()->IsBusyInCall(); };
    a.callState = [] { return QBTStateMachine::GetInstance()->GetState(); };
    a.workMode = [] { return QBTAppData::GetInstance()->GetWorkMode(); };
    a.mostTopPageType = [] { return ControllerServices::Pages()->GetMostTopPageType(); };
    a.showMostTopPage = [](PageType type) { ControllerServices::Pages()->ShowMostTopPage(type); };
    a.hideMostTopPage = [] { ControllerServices::Pages()->HideMostTopPage(); };
    a.showPage = [](PageType type, bool hideCurrent) { ControllerServices::Pages()->ShowPage(type, hideCurrent, {}); };
    a.isCurrentPage = [](PageType type) { return ControllerServices::Pages()->IsCurrentPage(type); };
    a.closeAllDialogs = [] { ControllerServices::Dialogs()->CloseAllDialogs(true); };
    a.showConnectingDialog = [](const Bsx::CStringT& text) {
        ControllerServices::Dialogs()->ShowConnectingDialog(text, {.transparent = true}, 0);
    };
    a.postInvitationChanged = [] {
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::InvitationListChanged, 0, 0);
    };
    a.updateSipPhoneCall = [](const SipCallInfo& call) { SipPhoneMgr::GetInstance()->UpdateSipCall(call); };
    a.setSipShownOverSharing = [] { SipPhoneMgr::GetInstance()->sharingPageVisible = true; };
    a.hideMeetingAlert = [] { MeetingAlertMgr::GetInstance()->HideAlertPage(); };
    a.loadString = [](unsigned int id) { return QBTAppUtils::LoadStringFromRes(id); };
    return a;
}

ReceiveRoomAndSIPMgr* ReceiveRoomAndSIPMgr::GetInstance()
{
    if (!g_receiveRoomAndSIPMgr)
        g_receiveRoomAndSIPMgr.reset(new ReceiveRoomAndSIPMgr());
    return g_receiveRoomAndSIPMgr.get();
}

void ReceiveRoomAndSIPMgr::DestroyInstance()
{
    g_receiveRoomAndSIPMgr.reset();
}

ReceiveRoomAndSIPMgr::ReceiveRoomAndSIPMgr() : m_actions(DefaultActions()) {}

// Caller and meeting number together identify an invitation. The remaining time must stay out of
// the comparison: the stored copy counts down, so it soon differs from the one that an event or a
// tap brings in.
bool ReceiveRoomAndSIPMgr::IsSameInvitation(const RoomInvitationInfo& a, const RoomInvitationInfo& b)
{
    return a.callerJID == b.callerJID && a.meetingNumber == b.meetingNumber;
}

bool ReceiveRoomAndSIPMgr::IsSameCall(const SipCallInfo& a, const SipCallInfo& b)
{
    return a.callId == b.callId && a.peerNumber == b.peerNumber;
}

Bsx::CStringT ReceiveRoomAndSIPMgr::Text(unsigned int id) const
{
    return m_actions.loadString ? m_actions.loadString(id) : Bsx::CStringT();
}

// Asked before the layer is hidden: it can hold other page types too, and removing the last
// invitation must not take down one of those.
bool ReceiveRoomAndSIPMgr::MostTopIsOurs() const
{
    return m_actions.mostTopPageType() == PageType::ReceiveRoomInvitation;
}

// ---------------------------------------------------------------------------------------------
// Accept buttons

void ReceiveRoomAndSIPMgr::GetRoomInvitationAcceptButton(RoomInvitationItem& item) const
{
    // The meeting test comes first, so in a meeting and a phone call at once the button offers to
    // leave, not to end. The result is a snapshot; RefreshAcceptButtons works it out again when a
    // call ends.
    if (m_actions.isInMeeting() || m_actions.callState() == kJoiningCallState) {
        item.acceptText = Text(str::kLeaveAccept);
        item.acceptImage = L"res='invitation_leaveandaccept.png' restype='REVIRADAVAZ'";
        item.smallAcceptImage = L"res='invitation_leaveandaccept_small.png' restype='REVIRADAVAZ'";
        item.acceptIconWidth = m_wideAcceptWidth;
    } else if (m_actions.isBusyInCall()) {
        item.acceptText = Text(str::kEndAccept);
        item.acceptImage = L"res='invitation_endandaccept.png' restype='REVIRADAVAZ' ";
        item.smallAcceptImage = L"res='invitation_endandaccept_small.png' restype='REVIRADAVAZ' ";
        item.acceptIconWidth = m_wideAcceptWidth;
    } else {
        item.acceptText = Text(str::kAccept);
        item.acceptImage = L"res='invitation_accept.png' restype='REVIRADAVAZ' ";
        item.smallAcceptImage = L"res='invitation_accept_small.png' restype='REVIRADAVAZ' ";
        item.acceptIconWidth = m_plainAcceptWidth;
    }
}

// Unlike a room invitation, a SIP call does not ask isBusyInCall: with a call running but no
// meeting, the plain accept button is shown.
void ReceiveRoomAndSIPMgr::GetSipCallAcceptButton(RoomInvitationItem& item) const
{
    const int state = m_actions.callState();
    if (!m_actions.isInMeeting() && state != kJoiningCallState) {
        item.acceptText = Text(str::kAccept);
        item.acceptImage = L"res='invitation_accept.png' restype='REVIRADAVAZ' ";
        item.smallAcceptImage = L"res='invitation_accept_small.png' restype='REVIRADAVAZ' ";
        item.acceptIconWidth = m_plainAcceptWidth;
        return;
    }
    item.acceptText = Text(state == kJoiningCallState ? str::kHoldAccept : str::kHoldAccept2764);
    item.acceptImage = L"res='invitation_holdandaccept.png' restype='REVIRADAVAZ'";
    item.smallAcceptImage = L"res='invitation_holdandaccept_small.png' restype='REVIRADAVAZ'";
    item.acceptIconWidth = m_wideAcceptWidth;
}

// ---------------------------------------------------------------------------------------------
// Listing

void ReceiveRoomAndSIPMgr::NotifyInvitationChanged()
{
    // If our page is already up, it only has to redraw. Otherwise it is raised in work mode 1
    // alone; in other modes the entry stays listed and nothing is shown from here.
    if (MostTopIsOurs())
        m_actions.postInvitationChanged();
    else if (m_actions.workMode() == 1)
        m_actions.showMostTopPage(PageType::ReceiveRoomInvitation);
}

// Call this once the entry is out of the list. Called before the erase, the last entry would still
// count, and the layer would be told to redraw instead of being hidden.
void ReceiveRoomAndSIPMgr::AfterRemoval()
{
    if (!m_invitations.empty())
        m_actions.postInvitationChanged();
    else if (MostTopIsOurs())
        m_actions.hideMostTopPage();
}

void ReceiveRoomAndSIPMgr::myIncomingCallNotification(const RoomInvitationInfo& info)
{
    QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::myIncomingCallNotification(), callerJID=" << info.callerJID
                   << ", callerName=" << info.callerName << ",callerAvatar=" << info.callerAvatar
                   << ", meetingNumber=" << info.meetingNumber << " ";
    const bool listed = std::any_of(m_invitations.begin(), m_invitations.end(), [&](const RoomInvitationItem& item) {
        return item.kind == kKindRoom && !item.invitation.callerJID.empty() && IsSameInvitation(item.invitation, info);
    });
    // A repeat of a listed invitation is dropped whole: its countdown runs on from where it was,
    // and the page is not raised again.
    if (listed)
        return;
    const size_t before = m_invitations.size();
    CacheRoomInvitationItem(info);
    // An invitation that could not be listed raises nothing: the most-top layer disables every
    // page, and with nothing on it no row would ever take it down again.
    if (m_invitations.size() == before) {
        QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::myIncomingCallNotification(), invitation without caller id ignored ";
        return;
    }
    NotifyInvitationChanged();
}

// Adds without looking for duplicates; myIncomingCallNotification has done that before.
void ReceiveRoomAndSIPMgr::CacheRoomInvitationItem(const RoomInvitationInfo& info)
{
    QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::CacheRoomInvitationItem() ";
    if (info.callerJID.empty())
        return;
    RoomInvitationItem item;
    item.kind = kKindRoom;
    item.invitation = info;
    item.statusText = Text(str::kIsInvitingThisRoomToA);
    item.declineImage = kDeclineImage;
    item.nameLine = Bsx::Utf8ToWide(info.callerName);
    item.hasSecondLine = false;
    GetRoomInvitationAcceptButton(item);
    m_invitations.push_back(std::move(item));
}

void ReceiveRoomAndSIPMgr::OnSipIncomingCall(SipCallInfo call)
{
    const size_t before = m_invitations.size();
    // Worked out before the add, since afterwards the new entry would match itself. Both a new
    // call and a repeat go on to the notification, so a second report of a listed call can bring
    // the page back.
    const bool repeated = std::any_of(m_invitations.begin(), m_invitations.end(), [&](const RoomInvitationItem& item) {
        return item.kind == kKindSip && !item.call.callId.empty() && IsSameCall(item.call, call);
    });
    AddSipIncomingCallItem(call);
    if (m_invitations.size() == before && !repeated)
        return; // not listed: no layer over nothing (see myIncomingCallNotification)
    NotifyInvitationChanged();
}

void ReceiveRoomAndSIPMgr::AddSipIncomingCallItem(const SipCallInfo& call)
{
    QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::AddSipIncomingCallItem() ";
    const bool repeated = std::any_of(m_invitations.begin(), m_invitations.end(), [&](const RoomInvitationItem& item) {
        return item.kind == kKindSip && !item.call.callId.empty() && IsSameCall(item.call, call);
    });
    if (repeated) {
        QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::AddSipIncomingCallItem()--->" << call.peerNumber
                       << "is already exist ";
        return;
    }
    // Outgoing calls get no row. A call without an id is refused because the repeat test skips
    // empty ids, so each further report of it would add another row.
    if (!call.isIncoming || call.callId.empty())
        return;
    RoomInvitationItem item;
    item.kind = kKindSip;
    // Just these five fields are kept. A decline sent from the list, as in DeclineAllExcept,
    // therefore carries these and leaves the rest of the record at its defaults.
    item.call.callId = call.callId;
    item.call.callerId = call.callerId;
    item.call.peerNumber = call.peerNumber;
    item.call.peerNumberCopy = call.peerNumberCopy;
    item.call.isIncoming = call.isIncoming;
    item.statusText = Text(str::kIncomingCall);
    item.declineImage = kDeclineImage;
    GetSipCallAcceptButton(item);
    if (!call.peerNumber.empty()) {
        item.nameLine = Bsx::Utf8ToWide(call.peerNumber);
        // The second line appears only when it adds something: number 101 with caller id 101 gives
        // one line, with caller id 205 it gives two.
        if (!call.callerId.empty() && call.callerId != call.peerNumber) {
            item.secondLine = Bsx::Utf8ToWide(call.callerId);
            item.hasSecondLine = true;
        }
    }
    m_invitations.push_back(std::move(item));
    // Has to be asked before the page is shown; after that MostTopIsOurs would be true and the
    // flag would stay unset. mySIPCallTerminatedNotification removes the flag.
    if (!MostTopIsOurs())
        QBTAppData::GetInstance()->SetBoolValue(true, QBTKeyConstants::Key_IsInRecieveSipCallPage);
    // Raised whatever the work mode, unlike the page for a room invitation.
    m_actions.showMostTopPage(PageType::ReceiveRoomInvitation);
}

// ---------------------------------------------------------------------------------------------
// Countdown

void ReceiveRoomAndSIPMgr::StartCheckTimer()
{
    // The old timer has to go first: its id is about to be overwritten, and it would fire on with
    // nothing left to stop it by. OnTimer takes ticks of the current id only, so the countdown
    // never runs at double speed.
    if (m_timerId != 0) {
        KillTimer(m_timerId);
        m_timerId = 0;
    }
    m_timerId = SetTimer(0, static_cast<uint32_t>(m_timerPeriodMs));
}

void ReceiveRoomAndSIPMgr::OnTimer(uintptr_t id)
{
    if (id != m_timerId)
        return;
    // Our code raises no exceptions, so the check needs no guard of its own.
    CheckIfInvitationExpired();
}

void ReceiveRoomAndSIPMgr::CheckIfInvitationExpired()
{
    // Count every room invitation of this tick exactly once, then expire those at zero; doing
    // both in one walk would skip the entry after a removed one.
    std::vector<RoomInvitationInfo> expired;
    for (RoomInvitationItem& item : m_invitations) {
        if (item.kind != kKindRoom)
            continue;
        // If the step is 5, an entry at 5 reaches 0 and expires on this tick, while one at 6 drops
        // to 1 and expires on the next. SIP calls have no countdown; they stay until they are
        // answered or end.
        item.invitation.remainingTime -= m_countdownStep;
        if (item.invitation.remainingTime <= 0)
            expired.push_back(item.invitation);
    }
    // Each one is looked up again by its identity, because an erase shifts the entries behind it.
    // One that is already gone is skipped and gets no decline.
    for (const RoomInvitationInfo& info : expired) {
        const auto it = std::find_if(m_invitations.begin(), m_invitations.end(), [&](const RoomInvitationItem& item) {
            return item.kind == kKindRoom && IsSameInvitation(item.invitation, info);
        });
        if (it == m_invitations.end())
            continue;
        if (!it->invitation.callerJID.empty())
            m_actions.declineRoomInvitation(it->invitation);
        m_invitations.erase(it);
        AfterRemoval();
    }
}

// ---------------------------------------------------------------------------------------------
// Answers

void ReceiveRoomAndSIPMgr::ClearRoomInvitation()
{
    QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::ClearRoomInvitation() ";
    // Drops SIP calls as well as room invitations, and neither answers them nor touches the page;
    // the callers see to both.
    m_invitations.clear();
}

// The kept entry gets no answer here but leaves the list with the rest, so sending its accept is
// up to the caller. A null pointer keeps nothing of that kind: AcceptRoomInvitation passes no
// call, so every listed SIP call is declined.
void ReceiveRoomAndSIPMgr::DeclineAllExcept(const RoomInvitationInfo* keptInvitation, const SipCallInfo* keptCall)
{
    // Taken out first: an answer may come back into the manager before the walk ends.
    std::vector<RoomInvitationItem> entries;
    entries.swap(m_invitations);
    for (const RoomInvitationItem& item : entries) {
        if (item.kind == kKindSip) {
            if (!keptCall || !IsSameCall(item.call, *keptCall))
                m_actions.declineSipCall(item.call);
        } else if (!item.invitation.callerJID.empty() &&
                   (!keptInvitation || !IsSameInvitation(item.invitation, *keptInvitation))) {
            m_actions.declineRoomInvitation(item.invitation);
        }
    }
    ClearRoomInvitation();
}

// Takes info by value, so it stays valid while DeclineAllExcept empties the list, even if a caller
// passes in a listed entry. The list is empty afterwards, which is why the layer is hidden without
// going through AfterRemoval.
void ReceiveRoomAndSIPMgr::AcceptRoomInvitation(RoomInvitationInfo info)
{
    m_actions.closeAllDialogs();
    // What was tapped is accepted; a caller without a name is still the room that called.
    m_actions.acceptRoomInvitation(info);
    DeclineAllExcept(&info, nullptr);
    m_actions.showPage(PageType::MainPage, true);
    if (MostTopIsOurs())
        m_actions.hideMostTopPage();
}

// The flag answer is true for a decline made on this side, which has to be sent out, and false
// when the room reports the invitation cancelled and no reply is due.
void ReceiveRoomAndSIPMgr::DeclineRoomInvitation(bool answer, RoomInvitationInfo info)
{
    const auto it = std::find_if(m_invitations.begin(), m_invitations.end(), [&](const RoomInvitationItem& item) {
        return item.kind == kKindRoom && IsSameInvitation(item.invitation, info);
    });
    if (it != m_invitations.end()) {
        if (answer)
            m_actions.declineRoomInvitation(info);
        m_invitations.erase(it);
    }
    // Runs even when nothing matched, so our page still comes down if it stands over an empty
    // list.
    AfterRemoval();
}

void ReceiveRoomAndSIPMgr::OnRoomInvitationCancelled(const RoomInvitationInfo& info, bool joined)
{
    if (!joined) {
        DeclineRoomInvitation(false, info);
        return;
    }
    if (MostTopIsOurs())
        m_actions.hideMostTopPage();
    m_actions.showConnectingDialog(Text(str::kJoiningTheMeeting));
    const bool listed = std::any_of(m_invitations.begin(), m_invitations.end(), [&](const RoomInvitationItem& item) {
        return item.kind == kKindRoom && IsSameInvitation(item.invitation, info);
    });
    // With A and B listed and A joined, B is declined, A goes without an answer and the list ends
    // empty. If A is not listed, nobody is declined and the list stays as it is.
    if (listed)
        DeclineAllExcept(&info, nullptr);
}

void ReceiveRoomAndSIPMgr::AcceptSIPCall(SipCallInfo call)
{
    QBT_INVITE_LOG << "class ReceiveRoomAndSIPMgr: AcceptSIPCall() " << call.callId << " ";
    m_actions.acceptSipCall(call);
    QBTAppData* store = QBTAppData::GetInstance();
    store->SetBoolValue(true, QBTKeyConstants::Key_IsInSipPhoneCalling);
    m_actions.updateSipPhoneCall(call);
    const int meetingType = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType);
    // Every room invitation is answered with no; only other calls than this one.
    std::vector<RoomInvitationItem> entries;
    // Moved aside first, as in DeclineAllExcept, so that an answer coming back meanwhile cannot
    // disturb the loop. The accepted call gets no decline but leaves the list too.
    entries.swap(m_invitations);
    for (const RoomInvitationItem& item : entries) {
        if (item.kind == kKindRoom)
            m_actions.declineRoomInvitation(item.invitation);
        else if (!IsSameCall(item.call, call))
            m_actions.declineSipCall(item.call);
    }
    ClearRoomInvitation();
    if (MostTopIsOurs())
        m_actions.hideMostTopPage();
    if (meetingType == 1) {
        // The call page goes up without hiding the sharing page, and SipPhoneMgr is told through
        // sharingPageVisible. With any other page current, meeting type 1 goes on to the common
        // test at the end.
        if (m_actions.isCurrentPage(PageType::SharingPage)) {
            m_actions.setSipShownOverSharing();
            m_actions.showPage(PageType::SipInCall, false);
            return;
        }
    } else {
        m_actions.hideMeetingAlert();
    }
    if (!m_actions.isCurrentPage(PageType::SipInCall))
        m_actions.showPage(PageType::SipInCall, false);
}

void ReceiveRoomAndSIPMgr::DeclineSIPCallInSIPCallPage(SipCallInfo call)
{
    QBT_INVITE_LOG << "class ReceiveRoomAndSIPMgr: DeclineSIPCallInSIPCallPage() " << call.callId << " ";
    const auto it = std::find_if(m_invitations.begin(), m_invitations.end(),
                                 [&](const RoomInvitationItem& item) { return IsSameCall(item.call, call); });
    if (it != m_invitations.end())
        m_invitations.erase(it);
    // Sent whether or not the call had a row. The call is a copy, so the erase above cannot have
    // touched it.
    m_actions.declineSipCall(call);
    AfterRemoval();
}

void ReceiveRoomAndSIPMgr::mySIPCallTerminatedNotification(SipCallInfo call)
{
    QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::mySIPCallTerminatedNotification() ";
    QBTAppData::GetInstance()->RemoveBoolValue(QBTKeyConstants::Key_IsInRecieveSipCallPage);
    const auto it = std::find_if(m_invitations.begin(), m_invitations.end(), [&](const RoomInvitationItem& item) {
        return item.kind == kKindSip && IsSameCall(item.call, call);
    });
    if (it != m_invitations.end())
        m_invitations.erase(it);
    // Done after the erase, so only the remaining rows get new buttons; a room invitation may turn
    // from end-and-accept to plain accept. With no rows left this does nothing, and AfterRemoval
    // hides the layer.
    RefreshAcceptButtons();
    AfterRemoval();
}

void ReceiveRoomAndSIPMgr::AutoAcceptSipCall(SipCallInfo call, bool autoAnswer)
{
    if (autoAnswer)
        AcceptSIPCall(std::move(call));
}

void ReceiveRoomAndSIPMgr::OnCallStatusChanged(SipCallInfo /*call*/, int status)
{
    // Only the buttons change here; the row of the ended call is taken out by
    // mySIPCallTerminatedNotification.
    if (EndsSipCall(status))
        RefreshAcceptButtons();
}

void ReceiveRoomAndSIPMgr::RefreshAcceptButtons()
{
    if (m_invitations.empty())
        return;
    for (RoomInvitationItem& item : m_invitations) {
        if (item.kind == kKindSip)
            GetSipCallAcceptButton(item);
        else
            GetRoomInvitationAcceptButton(item);
    }
    m_actions.postInvitationChanged();
}

// ---------------------------------------------------------------------------------------------
// Queries and the page's sink

RoomInvitationItem ReceiveRoomAndSIPMgr::GetFirstInvitation() const
{
    return m_invitations.empty() ? RoomInvitationItem{} : m_invitations.front();
}

// Leaves out the first entry, which GetFirstInvitation hands out: three entries give a list of
// two, a single one gives an empty list. The rows are copies, so changing them does not reach the
// manager.
void ReceiveRoomAndSIPMgr::GetInvitationList(std::vector<RoomInvitationItem>& list)
{
    list.clear();
    if (m_invitations.size() < 2)
        return;
    for (size_t i = 1; i < m_invitations.size(); ++i) {
        // The button of a SIP call is worked out anew and stored, which is why this getter is not
        // const. Room invitations go out with the button last computed for them.
        if (m_invitations[i].kind == kKindSip)
            GetSipCallAcceptButton(m_invitations[i]);
        list.push_back(m_invitations[i]);
    }
}

bool ReceiveRoomAndSIPMgr::IsReceivingRoomInvitation() const
{
    const bool receiving = !m_invitations.empty();
    QBT_INVITE_LOG << "ReceivedRoomAndSIPMgr::IsReceivingRoomInvitation() = " << (receiving ? 1 : 0) << " ";
    return receiving;
}

std::vector<RoomInvitationInfo> ReceiveRoomAndSIPMgr::GetRoomInvitations() const
{
    std::vector<RoomInvitationInfo> out;
    for (const RoomInvitationItem& item : m_invitations)
        if (item.kind == kKindRoom)
            out.push_back(item.invitation);
    return out;
}

void ReceiveRoomAndSIPMgr::OnSipCallItemAction(const SipCallInfo& call, bool accept)
{
    if (accept)
        AcceptSIPCall(call);
    else
        DeclineSIPCallInSIPCallPage(call);
}

// Declining passes true, so the caller is told; a cancel reported by the room goes through the
// same method with false.
void ReceiveRoomAndSIPMgr::OnRoomInvitationItemAction(const RoomInvitationInfo& invitation, bool accept)
{
    if (accept)
        AcceptRoomInvitation(invitation);
    else
        DeclineRoomInvitation(true, invitation);
}
