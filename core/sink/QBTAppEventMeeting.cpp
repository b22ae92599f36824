// The sink's meeting events: the call status and the meeting information that carry a meeting
// from joining to running, the start and join results, the announcement of a meeting about to
// begin, the meeting's errors and end, the exit, the waiting room and the meeting password, and
// the meeting's own state while it runs (audio, video, layout, options, capabilities, lock,
// recording notices, silent mode).

#include "core/sink/QBTAppEvent.h"
#include "core/sink/QBTAppEventInternal.h"

#include "bsx/BsxTime.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/PageType.h"
#include "core/QBTCallsSupport.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTShownText.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/meetings/MeetingListHelper.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include <algorithm>

using qbt_event::SetCallState;
using qbt_event::Store;
namespace ui = qbt_meeting_ui;
namespace K = QBTKeyConstants;
using qbt_event::kCallOutFailureTipSeconds;
using qbt_event::kMeetingTypeCallOut;
using str::kTheCallCouldNotBeMade;

namespace {

constexpr int kAppEventRoomTipSeconds = 3;
// Values of meetingType and of Key_QBTMeetingType. In this code the ordinary type leads to the
// meeting or webinar page, the sharing type to the sharing page, and the phone call type only
// moves the call state; kTypeAbsent is what myCallStatus() treats as no type stored yet.
constexpr int kTypeOrdinary = 0;
constexpr int kTypeSharing = 1;
constexpr int kTypePhoneCall = 2;
constexpr int kTypeAbsent = -1;
constexpr int kTipSeconds = 3;
// Stored by both the error and the end handler as the wait before the feedback dialog, so the two
// have to agree on it.
constexpr int kFeedbackWaitAfterError = 3000;
// Errors with either of these codes are kept from the person. MeetingTipAllowed() also looks for
// the same digits as text, so a change here must be repeated in its two string searches.
constexpr int32_t kSilencedCodeA = 100006000;
constexpr int32_t kSilencedCodeB = 1006507000;
// A SIP service of this type counts as a running call only when its serviceText1 is filled as
// well; see OnMeetingExitedNotification().
constexpr int32_t kSipServiceCallPage = 50;

// Reads the meeting from the store, not from an argument, so that both the call status and the
// meeting information can open the page. The caller must have stored the current MeetingInfo
// first, or the webinar and view-only flags would be those of an earlier meeting.
void ShowStoredMeetingPage()
{
    const MeetingInfo meeting = Store()->GetMeetingInfo();
    QBTController::GetInstance()->NavigateToInMeeting(meeting.isWebinar, meeting.isViewOnly);
}

// For log lines only. The pointer refers into the given text, so it must not be kept after that
// string changes or goes away.
const wchar_t* OrNull(const std::wstring& text)
{
    return text.empty() ? L"NULL" : text.c_str();
}

constexpr int kJoinFailureTipSeconds = 2;

} // namespace

// Picks the sub-page of the sharing page: 1 when an AirHost client is connected or the AirPlay
// status equals the mobile device source, otherwise 0. It reads the stored sharing status, so it
// is worked out again each time the sharing page is about to open.
int QBTAppEvent::SharingSubPage()
{
    const SharingStatus sharing = Store()->GetSharingStatus();
    return (sharing.isAirHostClientConnected || sharing.airplayStatus == ToInt(LocalShareSource::MobileDevice)) ? 1 : 0;
}

// Runs on each change of the call status and does the page work that the meeting information
// cannot do yet. The status and the meeting type arrive in separate events in either order:
// whichever comes second finds the other's value in the store and opens the meeting page, so both
// handlers have to store before they decide.
void QBTAppEvent::myCallStatus(int32_t status)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    QBTController* controller = QBTController::GetInstance();
    // Once the room is in the meeting, the number last typed is dropped from the store.
    if (status == ToInt(RoomCallStatus::InMeeting))
        store->RemoveStringValue(QBTKeyConstants::Key_MeetingNumberLastInput);
    if (status == ToInt(RoomCallStatus::Ended)) {
        // The dialog is closed only if onWaitingForHostNotification() recorded it as showing,
        // while the flag is cleared in either case, so a stale true cannot survive the end of a
        // call.
        if (ui::StoredFlag(QBTKeyConstants::Key_WaitingForHostFreeShowing))
            ui::CloseDialog(DialogType::WaitingForHostFree);
        store->SetBoolValue(false, QBTKeyConstants::Key_WaitingForHostFreeShowing);
    }
    QBT_SINK_LOG << ", myCallStatus() begin, Meeting Stuatus: " << status << " ";
    // Stored before the switch, because myUpdateMeetingInfo() reads this key to learn whether the
    // room is already in the meeting.
    store->SetIntValue(status, QBTKeyConstants::Key_QBTMeetingStatus);

    switch (static_cast<RoomCallStatus>(status)) {
    case RoomCallStatus::InMeeting: {
        ui::CloseFeedbackDialog();
        // Being in a meeting is what makes feedback due; a feedback dialog left from an earlier
        // meeting is closed just before.
        store->SetBoolValue(true, QBTKeyConstants::Key_NeedShowFeedback);
        const int type = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType);
        // The status came before any meeting type. No page is opened here; the later
        // myUpdateMeetingInfo() finds the status InMeeting and opens it.
        if (type == kTypeAbsent) {
            QBT_SINK_LOG << ", myCallStatus() begin, can not get meeting type";
        } else if (type == kTypeOrdinary) {
            ui::CloseConnectingDialog();
            ShowStoredMeetingPage();
        } else if (type == kTypeSharing) {
            SetCallState(QBTCallState::kInMeeting);
            // While a call runs the meeting information leaves the page alone; this event brings it.
            if (controller->IsBusyInCall() && controller->IsSipCallActive()) {
                // The sub-page is stored before the page is shown, so that the page opens with the
                // right one.
                store->SetIntValue(SharingSubPage(), QBTKeyConstants::Key_SharingPage_SubPage);
                ui::ShowPage(PageType::SharingPage, true);
            }
        } else if (type == kTypePhoneCall) {
            SetCallState(QBTCallState::kInMeeting);
        }
        break;
    }
    case RoomCallStatus::Ended:
        // The state changes before the controller is told, and OnMeetingExitedNotification()
        // relies on it: finding kNoMeeting there means that this status has already been handled.
        SetCallState(QBTCallState::kNoMeeting);
        controller->OnMeetingExited();
        break;
    case RoomCallStatus::Joining:
        SetCallState(QBTCallState::kJoiningMeeting);
        break;
    case RoomCallStatus::SignedOut:
        SetCallState(QBTCallState::kSignedOut);
        break;
    default:
        break;
    }

    // Removed only after the switch, so the flag set by OnMeetingExitedNotification() is still
    // there while the controller handles the exit above. It does not outlast one call status.
    store->RemoveBoolValue(QBTKeyConstants::Key_IsMacQBExitMeeting);
    if (status == ToInt(RoomCallStatus::InMeeting))
        MeetingAlertMgr::GetInstance()->HideAlertPage();
    ReceiveRoomAndSIPMgr::GetInstance()->RefreshAcceptButtons();
    Post(QBTNotificationId::CallStatus);
}

// Stores the meeting first, in the panel too, then opens the matching page outside the panel. An
// ordinary meeting waits for the status InMeeting before its page opens, whereas sharing opens its
// page without looking at the status.
void QBTAppEvent::myUpdateMeetingInfo(const MeetingInfo& received)
{
    const MeetingInfo info = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", myUpdateMeetingInfo() begin meetingType: " << info.meetingType << " ";
    QBTAppData* store = Store();
    store->SetMeetingInfo(info);
    const int status = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus);
    // Done ahead of the panel check, so the call state is right in panel mode as well. Only
    // sharing needs it here; for an ordinary meeting this handler leaves the call state alone.
    if (info.meetingType == kTypeSharing && status == ToInt(RoomCallStatus::InMeeting))
        SetCallState(QBTCallState::kInMeeting);
    if (InPanelMode()) {
        Post(QBTNotificationId::PanelMeetingState);
        return;
    }

    // Guards against re-entry: if opening a page or closing a dialog brings this handler in again,
    // the inner call still stores the information and posts, but does not start a second round of
    // page changes. A return added inside this block would leave the flag set and block later page
    // changes.
    if (!m_updatingMeetingInfo) {
        m_updatingMeetingInfo = true;
        store->SetIntValue(info.meetingType, QBTKeyConstants::Key_QBTMeetingType);
        QBTController* controller = QBTController::GetInstance();
        if (info.meetingType == kTypeOrdinary) {
            if (status == ToInt(RoomCallStatus::InMeeting)) {
                ui::CloseConnectingDialog();
                ShowStoredMeetingPage();
                ReceiveRoomAndSIPMgr::GetInstance()->RefreshAcceptButtons();
            }
        } else if (info.meetingType == kTypeSharing) {
            ui::CloseConnectingDialog();
            // Skipped when the page is already up, so repeated updates do not reopen it, and
            // during a call, when myCallStatus() opens the page instead.
            if (!ui::IsCurrentPage(PageType::SharingPage) && !controller->IsBusyInCall()) {
                store->SetIntValue(SharingSubPage(), QBTKeyConstants::Key_SharingPage_SubPage);
                ui::ShowPage(PageType::SharingPage, true);
            }
        }
        m_updatingMeetingInfo = false;
    }

    // Runs on every update outside the panel, including one nested inside another, and passes the
    // meeting number now known; the waiting and password handlers can only pass an empty one.
    store->CompleteJoinHistory(Bsx::Utf8ToWide(info.meetingNumber), true);
    QBTRecentJoin::GetInstance()->UpdateMeetingTopic(info);
    Post(QBTNotificationId::MeetingInfoUpdated);
}

// Prepares the screen while the meeting is still being set up, and stores its type so that
// myCallStatus() knows which page to open. The flag chooses between the starting and the joining
// text and matters for ordinary meetings only; a phone call type is stored without a dialog.
void QBTAppEvent::onGoingToBeInMeetingNotification(int32_t meetingType, bool flag)
{
    if (InPanelMode())
        return;
    QBTController* controller = QBTController::GetInstance();
    if (meetingType == kTypeSharing) {
        // A running call keeps its screen: the connecting dialog appears only if the controller is
        // not busy in a call and no SIP call is active.
        if (!controller->IsBusyInCall() && !controller->IsSipCallActive())
            ui::ShowConnectingDialog(LoadStringFromRes(str::kStartingToShare), {.transparent = true}, 0);
    } else if (meetingType == kTypeOrdinary) {
        ui::CloseFeedbackDialog();
        ui::ShowConnectingDialog(LoadStringFromRes(flag ? str::kStartingTheMeeting : str::kJoiningTheMeeting),
                                 {.transparent = true}, 0);
    }
    QBT_SINK_LOG << ", onGoingToBeInMeetingNotification meeting type = " << meetingType << " ";
    Store()->SetIntValue(meetingType, QBTKeyConstants::Key_QBTMeetingType);
    // Sharing hides the alert page whatever is on screen; an ordinary meeting does so only if the
    // alert is the current page. Otherwise myCallStatus() hides it once the room is in the
    // meeting.
    if (meetingType == kTypeSharing || (meetingType == kTypeOrdinary && ui::IsCurrentPage(PageType::MeetingAlert)))
        MeetingAlertMgr::GetInstance()->HideAlertPage();
    Post(QBTNotificationId::GoingToBeInMeeting);
}

// Decides whether an error or end message may be shown, and changes nothing but the log. The
// handler name serves the log lines only.
bool QBTAppEvent::MeetingTipAllowed(const char* handler, int32_t errorCode, const std::wstring& message) const
{
    if (errorCode == kSilencedCodeA || errorCode == kSilencedCodeB) {
        QBT_SINK_LOG << ", " << handler << "(), return by errorCode";
        return false;
    }
    // The code can also arrive inside the text: errorCode 1 with the message "Error code:
    // 100006000" is silenced here although the numeric check let it pass. Without the words "Error
    // code" the digits alone do not silence a message.
    if (message.find(L"Error code") != std::wstring::npos) {
        QBT_SINK_LOG << ", " << handler << "(), find errorCode";
        if (message.find(L"100006000") != std::wstring::npos || message.find(L"1006507000") != std::wstring::npos) {
            QBT_SINK_LOG << ", " << handler << "(), return by errorMessage";
            return false;
        }
    }
    return true;
}

// Ends a failed join: call state, connecting dialog and join history are put right before the
// message is looked at, so an empty or silenced message skips the tip but not the clean-up.
void QBTAppEvent::onMeetingErrorNotification(int32_t errorCode, std::wstring errorMessage)
{
    errorMessage = QBTShownText::Capped(std::move(errorMessage), QBTShownText::kTitleChars, "meeting error message");
    QBT_SINK_LOG << ", onMeetingErrorNotification(), errorCode =" << errorCode
                 << ", errorMessage = " << OrNull(errorMessage) << " ";
    // An error without a message still ends the join: the room leaves the joining state and the
    // connecting dialog closes; only the tip has nothing to say.
    if (!ui::IsCurrentPage(PageType::InvitePage))
        SetCallState(QBTCallState::kNoMeeting);
    if (InPanelMode()) {
        Post(QBTNotificationId::PanelMeetingState);
        return;
    }
    QBTAppData* store = Store();
    store->SetIntValue(kFeedbackWaitAfterError, QBTKeyConstants::Key_WaitingTimeBeforeShowFeedback);
    ui::CloseConnectingDialog();
    store->CompleteJoinHistory(Bsx::CStringT(), false);
    if (errorMessage.empty())
        return;
    if (MeetingTipAllowed("onMeetingErrorNotification", errorCode, errorMessage))
        ui::ShowNormalTipDialog(kTipSeconds, false, errorMessage);
}

// Unlike the error handler, this one leaves the call state alone, which the call status Ended
// resets, and replaces an empty message with a standard text. The feedback wait is stored ahead of
// the panel check, so it is set in panel mode too.
void QBTAppEvent::onMeetingEndedNotification(int32_t errorCode, std::wstring errorMessage)
{
    errorMessage = QBTShownText::Capped(std::move(errorMessage), QBTShownText::kTitleChars, "meeting end message");
    QBT_SINK_LOG << ", onMeetingEndedNotification(), errorCode =" << errorCode
                 << ", errorMessage = " << OrNull(errorMessage) << " ";
    Store()->SetIntValue(kFeedbackWaitAfterError, QBTKeyConstants::Key_WaitingTimeBeforeShowFeedback);
    if (InPanelMode()) {
        Post(QBTNotificationId::PanelMeetingState);
        return;
    }
    if (errorMessage.empty())
        errorMessage = LoadStringFromRes(str::kTheMeetingHasEnded);
    ui::CloseConnectingDialog();
    if (MeetingTipAllowed("onMeetingEndedNotification", errorCode, errorMessage))
        ui::ShowNormalTipDialog(kTipSeconds, false, errorMessage);
}

// Takes the room out of the meeting pages. This event and the call status Ended come in either
// order, and the branch on the call state makes sure that one of them brings back the main page. A
// non-zero result is logged and changes no page, but the accept buttons are still refreshed and
// the result is still posted.
void QBTAppEvent::OnMeetingExitedNotification(int32_t result)
{
    QBTController* controller = QBTController::GetInstance();
    if (InPanelMode()) {
        controller->ResetMeetingState();
        Post(QBTNotificationId::PanelMeetingState);
        return;
    }
    if (result != 0) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", OnMeetingExitedNotification failed result = " << result
                   << " ";
    } else {
        QBTAppData* store = Store();
        ui::CloseConnectingDialog();
        // Taken before the pages change and used twice below: a running SIP call holds back the
        // feedback check and gets its own page back at the end.
        const SipServiceInfo sip = store->GetSipServiceInfo();
        const bool sipCallRunning = sip.serviceType == kSipServiceCallPage && !sip.serviceText1.empty();
        if (QBTStateMachine::GetInstance()->GetState() == QBTCallState::kNoMeeting) {
            // The call status 0 came first: this event brings the main page back.
            ui::SwitchPage(PageType::InMeeting, false);
            ui::SwitchPage(PageType::InWebinarMeeting, false);
            ui::SwitchPage(PageType::SharingPage, false);
            ui::ShowPage(PageType::MainPage, true);
            if (!sipCallRunning)
                controller->CheckShowFeedback();
        } else {
            // The call status 0 that follows brings it.
            store->SetBoolValue(true, QBTKeyConstants::Key_IsMacQBExitMeeting);
        }
        QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
        // Silent mode has its own page, which has to be taken down separately from the meeting
        // pages above.
        if (participants->silentMode) {
            ui::SwitchPage(PageType::SilentMode, false);
            participants->OnMeetingExited(false);
        }
        if (sipCallRunning) {
            // If the call page is already the current one it is hidden first and then shown again;
            // this comes after the main page is opened, so the call ends up on top.
            if (ui::IsCurrentPage(PageType::SipInCall))
                ui::HideCurrentPage();
            ui::ShowPage(PageType::SipInCall, false);
        }
        controller->ResetMeetingState();
        store->CompleteJoinHistory(Bsx::CStringT(), false);
    }
    ReceiveRoomAndSIPMgr::GetInstance()->RefreshAcceptButtons();
    Post(QBTNotificationId::MeetingExited, result);
}

// When the waiting is over, both dialogs and both flags are cleared, whichever kind was showing,
// and nothing is posted. When it begins, the kind picks the dialog; an unknown kind opens none,
// yet the join history is completed and the notification posted.
void QBTAppEvent::onWaitingForHostNotification(bool waiting, int32_t kind)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    if (!waiting) {
        ui::CloseDialog(DialogType::WaitingForHost);
        ui::CloseDialog(DialogType::WaitingForHostFree);
        store->SetBoolValue(false, QBTKeyConstants::Key_WaitingForHost);
        store->SetBoolValue(false, QBTKeyConstants::Key_WaitingForHostFreeShowing);
        return;
    }
    if (static_cast<WaitingForHostKind>(kind) == WaitingForHostKind::WaitingForHost) {
        ui::ShowDialog(DialogType::WaitingForHost);
        // The type is stored already while waiting, so that the status InMeeting finds an ordinary
        // meeting and opens its page.
        store->SetIntValue(kTypeOrdinary, QBTKeyConstants::Key_QBTMeetingType);
        store->SetBoolValue(true, QBTKeyConstants::Key_WaitingForHost);
    } else if (static_cast<WaitingForHostKind>(kind) == WaitingForHostKind::WaitingForHostFree) {
        ui::ShowDialog(DialogType::WaitingForHostFree);
        store->SetIntValue(kTypeOrdinary, QBTKeyConstants::Key_QBTMeetingType);
        store->SetBoolValue(true, QBTKeyConstants::Key_WaitingForHostFreeShowing);
    }
    store->CompleteJoinHistory(Bsx::CStringT(), true);
    Post(QBTNotificationId::WaitingForHost);
}

// Called again after a wrong password: the first request shows the dialog with an empty text, a
// repeat with the text that the password was wrong. A call with passwordNeeded false does nothing,
// so it does not close an open dialog.
void QBTAppEvent::onMeetingPasswordRequiredNotification(bool passwordNeeded, bool lastPasswordWrong)
{
    if (InPanelMode() || !passwordNeeded)
        return;
    const Bsx::CStringT text =
        lastPasswordWrong ? LoadStringFromRes(str::kTheMeetingPasswordIsWrongPlease) : Bsx::CStringT();
    ui::ShowDialog(DialogType::MeetingPassword, text);
    Store()->CompleteJoinHistory(Bsx::CStringT(), true);
    Post(QBTNotificationId::MeetingPasswordRequired);
}

// Failure brings back the main page and stores a message for it; success changes nothing here, as
// the page follows from the call status and meeting information. The result is posted as 1 or 0
// either way.
void QBTAppEvent::myStartMeetingResult(bool result)
{
    QBT_SINK_LOG << ", myStartMeetingResult(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    if (!result) {
        QBTAppData* store = Store();
        store->SetStringValue(K::Key_StartMeetingResultMessage, LoadStringFromRes(str::kUnableToStartTheMeetingPlease));
        // The meeting that was to carry a phone call-out did not start, so no call will come: the
        // room must not stay busy with it, and the person must learn why nothing happened.
        const Bsx::CStringT number = store->GetStringValue(K::Key_CalloutPhoneNumber);
        const bool carriedCallOut =
            store->GetIntValue(K::Key_QBTMeetingType) == kMeetingTypeCallOut && !number.IsEmpty();
        if (carriedCallOut) {
            // The request already went: it is called off, so the room places no call later.
            QBTController* controller = QBTController::GetInstance();
            (void)controller->StartPhoneCallOut(number, true, false);
            (void)controller->ClearCallOutKeys();
            store->RemoveIntValue(K::Key_QBTMeetingType);
        }
        // The page comes first, so that the tip is shown over the main page and not over the page
        // being left.
        qbt_calls::ShowPage(PageType::MainPage, true);
        if (carriedCallOut)
            qbt_calls::ShowTip(str::kTheCallCouldNotBeMade, kCallOutFailureTipSeconds);
    }
    Post(QBTNotificationId::StartMeetingResult, result ? 1 : 0);
}

// Only a failure needs work: the room leaves the joining state, the connecting dialog closes and a
// tip explains. A successful join is carried on by myCallStatus() and myUpdateMeetingInfo().
void QBTAppEvent::onJoinMeetingResult(bool result)
{
    QBT_SINK_LOG << ", onJoinMeetingResult(), result = " << (result ? 1 : 0) << " ";
    if (InPanelMode() || result)
        return;
    SetCallState(QBTCallState::kNoMeeting);
    if (IDialogFactory* dialogs = qbt_calls::Dialogs())
        dialogs->CloseConnectingDialog();
    qbt_calls::ShowTip(str::kUnableToJoinTheMeetingPlease, kJoinFailureTipSeconds);
}

void QBTAppEvent::onUpdateMeetingAudioStatus(const MeetingAudioStatus& status)
{
    QBT_SINK_LOG << ", onUpdateMeetingAudioStatus(), receive audioStatus = " << (status.muted ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    Store()->meetingAudioStatus = status;
    Post(QBTNotificationId::MeetingAudioStatus);
}

void QBTAppEvent::onUpdateMeetingVideoStatus(const MeetingVideoStatus& status)
{
    if (InPanelMode())
        return;
    Store()->meetingVideoStatus = status;
    Post(QBTNotificationId::MeetingVideoStatus);
}

void QBTAppEvent::onUpdateVideoLayoutNotification(bool p1, bool p2, bool p3, bool p4, bool p5, bool p6, bool p7,
                                                  bool p8, bool p9)
{
    if (InPanelMode())
        return;
    // The fifth option is kept last: readers index the block in this order.
    Store()->SetVideoLayoutOptions(VideoLayoutOptions{p1, p2, p3, p4, p6, p7, p8, p9, p5});
    Post(QBTNotificationId::VideoLayoutUpdated);
}

// Updates part of the layout status kept by onUpdateLayoutOptionsNotification(). With c equal to 0
// only layoutExtra is replaced and a reset is posted, while the stored status stays as it was.
void QBTAppEvent::onUpdateLayoutStatusNotification(bool a, bool b, int32_t c, int32_t d)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->layoutExtra = LayoutExtraInfo{a, b, c, d};
    if (c == 0) {
        Post(QBTNotificationId::LayoutStatusReset);
        return;
    }
    // Works on a copy and writes it back whole, so the fields that this event does not carry keep
    // their last values.
    LayoutOptionsInfo status = store->layoutStatus;
    status.flag2 = a;
    status.flag3 = b;
    status.value2 = c;
    status.value3 = d;
    store->SetLayoutStatus(status);
    Post(QBTNotificationId::LayoutStatus);
}

void QBTAppEvent::onUpdateLayoutOptionsNotification(const LayoutOptionsInfo& options)
{
    if (InPanelMode())
        return;
    Store()->SetLayoutStatus(options);
    Post(QBTNotificationId::LayoutStatus);
}

void QBTAppEvent::onUpdateMeetingOptionsNotification(const MeetingOptionFlags& flags)
{
    if (InPanelMode())
        return;
    Store()->meetingOptionFlags = flags;
    Post(QBTNotificationId::MeetingOptionsUpdated);
}

void QBTAppEvent::onUpdateMeetingCapabilityNotification(const MeetingCapabilityBlock& capabilities)
{
    // Also in the panel: the calendar settings depend on the capabilities.
    Store()->SetMeetingCapabilities(capabilities);
    CalendarSettings::GetInstance()->RefreshFromWebSettings();
    Post(QBTNotificationId::MeetingCapability);
}

void QBTAppEvent::onMeetingLockStatusNotification(bool locked)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->SetBoolValue(locked, QBTKeyConstants::Key_MeetingLockStatus);
    // The meeting was unlocked so that someone can be invited: the invite page follows.
    if (!locked && ui::StoredFlag(QBTKeyConstants::Key_IsUnlockMeetingByInvite)) {
        ui::ShowPage(PageType::InvitePage, false);
        store->SetBoolValue(false, QBTKeyConstants::Key_IsUnlockMeetingByInvite);
    }
    Post(QBTNotificationId::MeetingLockStatus);
}

// Keeps the latest event code for later readers and posts nothing.
// myVideoRequestUnmuteByhostNotification() removes the code when the host or a co-host asks for
// the video.
void QBTAppEvent::onMessageEventNotification(int32_t messageEvent)
{
    if (InPanelMode())
        return;
    if (static_cast<MeetingMessageEvent>(messageEvent) == MeetingMessageEvent::VideoCannotStart)
        ui::ShowNormalTipDialog(kAppEventRoomTipSeconds, false,
                                LoadStringFromRes(str::kYouCannotStartYourVideoBecause));
    Store()->SetIntValue(messageEvent, QBTKeyConstants::Key_QBTMessageEvent);
}

// Shares its key with onSetCloudRecordingNotificationEmailResult() below, so the later of the two
// overwrites the earlier; only the posted notification tells them apart.
void QBTAppEvent::onCloudRecordingEmailNotification(int32_t result)
{
    if (InPanelMode())
        return;
    Store()->SetIntValue(result, K::Key_SetCloudRecordingNotificationEmailResult);
    Post(QBTNotificationId::RecordingEmailChanged);
}

void QBTAppEvent::onSetCloudRecordingNotificationEmailResult(int32_t result)
{
    QBT_SINK_LOG << ", onSetCloudRecordingNotificationEmailResult(), begin ";
    if (InPanelMode())
        return;
    Store()->SetIntValue(result, QBTKeyConstants::Key_SetCloudRecordingNotificationEmailResult);
    Post(QBTNotificationId::RecordingEmailResult);
}

// The participants are reset on entering and on leaving alike, before the new mode is applied;
// swapping the two calls would let the reset run over what the mode change had set.
void QBTAppEvent::onInSilentModeNotification(bool isInSilentMode)
{
    QBT_SINK_LOG << ", onInSilentModeNotification(), is_in_silent_mode =  " << (isInSilentMode ? 1 : 0);
    if (InPanelMode())
        return;
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    store->Reset();
    store->DoInSilentModeNotification(isInSilentMode);
}
