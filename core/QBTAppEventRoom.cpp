// The sink's room events: the room application's report about itself and its devices, the device
// tests, the screen order, the two ways the room is lost to this controller, the in-meeting
// status relays and the local-share status.

#include "core/QBTAppEvent.h"
#include "core/QBTAppEventInternal.h"

#include "core/PageDialogTypes.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTShownText.h"
#include "reslib/reslib.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/participants/QBTParticipantsUtil.h"
#include "services/participants/QBTPinUserManager.h"
#include "services/sip/SipPhoneMgr.h"
#include "strings/StringIds.h"

using qbt_event::SetCallState;
using qbt_event::Store;
namespace ui = qbt_meeting_ui;

namespace {

// Matched against GetWorkMode() in myUpdateRoomInfo(): a mode of 0 counts as not chosen yet and is
// replaced by kAppEventRoomWorkModeController, while other modes stay as stored.
constexpr int kWorkModeNone = 0;
constexpr int kAppEventRoomWorkModeController = 1;
constexpr int kAppEventRoomStatusInMeeting = 2;
constexpr int kAppEventRoomTypeSharing = 1;
// Under Key_QBTMeetingType this value says that no meeting type is set. Only from this value does
// AirPlay mirroring turn the type into kAppEventRoomTypeSharing.
constexpr int kAppEventRoomTypeAbsent = -1;
constexpr int kSubPageLaptop = 0;
constexpr int kSubPageMobile = 1;
constexpr int kAirplayStarting = 1;
constexpr int kAirplayMirroring = 2;
constexpr int kAppEventRoomTipSeconds = 3;

// A meeting is being joined or runs: the room's report about itself must not take it away. The
// call state alone tells: a lost link moves it on, while the stored meeting status stays as the
// last call-status event left it and would hold a reconnected room off its first page.
bool MeetingRunning()
{
    const int state = QBTStateMachine::GetInstance()->GetState();
    return state == QBTCallState::kJoiningMeeting || state == QBTCallState::kInMeeting;
}

// Hides the topmost page only when it is the room invitation, so callers can run it without
// checking and no other page is closed by mistake.
void LeaveInvitationLayer()
{
    if (ui::MostTopPageType() == PageReceiveRoomInvitation)
        ui::HideMostTopPage();
}

} // namespace

// ----- Room information and devices ------------------------------------------------------------

void QBTAppEvent::myUpdateRoomInfo(const RoomInfo& received)
{
    // The store holds the capped form, so the comparison with it further down must use the capped
    // form too. Raw text that was shortened on storing would look changed on every report.
    const RoomInfo info = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", myUpdateRoomInfo() begin, update room name = " << info.roomName << " ";
    QBTAppData* store = Store();
    store->SetBoolValue(true, QBTKeyConstants::Key_ConnectionVerified);
    // Ends the state that onOtherDeviceLoginNotification() set. It stands before the meeting check
    // so that a report during a meeting clears it as well.
    m_otherDeviceConnected = false;

    if (MeetingRunning()) {
        // The room re-reports itself during a meeting: keep the record, leave the meeting's
        // call state and page as they are.
        store->SetRoomInfo(info);
        Post(16);
        return;
    }

    // Must come after MeetingRunning(), which reads the call state this line overwrites. It also
    // comes before the early return, so a report that changes nothing still resets the call state.
    SetCallState(QBTCallState::kNoMeeting);
    // An unchanged report leaves the meeting alert page in place instead of covering it with the
    // main page. On any other page, the same report goes on and shows the first page again.
    if (!store->IsRoomInfoChanged(info) && ui::IsCurrentPage(PageMeetingAlert))
        return;
    store->SetRoomInfo(info);
    const int mode = store->GetWorkMode();
    // Panel mode has its own first page and keeps its stored mode. Otherwise the main page opens,
    // and a mode of 0 is first stored as 1, so the next report finds a chosen mode.
    if (mode == kWorkModePanel) {
        ui::ShowPage(PageVexaZeradPanel, true);
    } else {
        if (mode == kWorkModeNone)
            (void)store->SetWorkMode(kAppEventRoomWorkModeController);
        ui::ShowPage(PageMainPage, true);
    }
    ui::CloseConnectingDialog();
    Post(16);
}

void QBTAppEvent::myUpdateVexaPresenceVersion(std::wstring version)
{
    // The word NULL appears in the log only; an empty version is stored as an empty string.
    QBT_SINK_LOG << ", myUpdateVexaPresenceVersion(), Vexa Room Version = " << (version.empty() ? L"NULL" : version)
                 << " ";
    Store()->SetStringValue(QBTKeyConstants::Key_VexaPresenceVersion, version);
}

void QBTAppEvent::onUpdateSettingsDeviceInfo(const AudioDeviceInfo& received)
{
    const AudioDeviceInfo info = QBTShownText::Capped(received);
    QBT_SINK_LOG << ", onUpdateSettingsDeviceInfo(), begin ";
    Store()->audioDeviceInfo = info;
    Post(20);
}

void QBTAppEvent::onOtherDeviceLoginNotification(int32_t reason)
{
    // Runs before the dialog is shown, so the check sees the page that was on top when the event
    // arrived.
    LeaveInvitationLayer();
    m_otherDeviceConnected = true;
    // The reason is in the store before the dialog opens, so a reader of the key at that moment
    // gets this event's reason and not an earlier one.
    Store()->SetIntValue(reason, QBTKeyConstants::Key_OtherDeviceLoginReason);
    ui::ShowDialog(DialogSignedInElsewhere);
    Store()->RemoveBoolValue(QBTKeyConstants::Key_WaitingForHostFreeShowing);
    Post(47);
}

// Both values travel in the message itself and nothing is stored; the flag becomes 1 or 0 to fit
// the integer argument. In panel mode the event is dropped, as in most handlers below.
void QBTAppEvent::onSpeakerTestStatusNotification(int32_t value, bool flag)
{
    if (InPanelMode())
        return;
    Post(67, value, flag ? 1 : 0);
}

void QBTAppEvent::onMicrophoneTestStatusNotification(int32_t level)
{
    if (InPanelMode())
        return;
    Post(68, level);
}

void QBTAppEvent::onMicrophoneTestStateNotification(int32_t state)
{
    if (InPanelMode())
        return;
    // Post(100) carries no value, so the state has to be in the store before the message goes out.
    Store()->microphoneOption = state;
    Post(100);
}

void QBTAppEvent::onVexaPresenceSignedOutNotification()
{
    QBT_SINK_LOG << ", onVexaPresenceSignedOutNotification() ";
    // Set ahead of the IPC check, so the sign-out is recorded even when the method returns without
    // showing the dialog.
    m_roomSignedOut = true;
    // A room application on this computer tells the program itself over the IPC link.
    if (ui::StoredFlag(QBTKeyConstants::Key_IPC_IsSupportIPC))
        return;
    LeaveInvitationLayer();
    ui::ShowDialog(DialogRoomSignedOut);
}

void QBTAppEvent::onUpdateScreenSequenceNotification(int32_t currentScreen, int32_t screenCount)
{
    if (InPanelMode())
        return;
    Store()->SetIntValue(currentScreen, QBTKeyConstants::Key_CurrentScreen);
    Store()->SetIntValue(screenCount, QBTKeyConstants::Key_QuantityOfScreens);
    Post(32);
}

void QBTAppEvent::onSupportHideSelfVideoNotification(bool supported)
{
    if (InPanelMode())
        return;
    Store()->SetBoolValue(supported, QBTKeyConstants::Key_SupportHideSelfVideoInMeeting);
}

// ----- In-meeting status -----------------------------------------------------------------------

void QBTAppEvent::onUpdateMeetingAudioStatus(const MeetingAudioStatus& status)
{
    // Logged before the panel check, so the log also shows the reports that panel mode drops.
    QBT_SINK_LOG << ", onUpdateMeetingAudioStatus(), receive audioStatus = " << (status.muted ? 1 : 0) << " ";
    if (InPanelMode())
        return;
    // Stored first because Post(6) carries no data and its handler can find the new status only in
    // the store. The handlers below that post a bare number keep the same order.
    Store()->meetingAudioStatus = status;
    Post(6);
}

void QBTAppEvent::onUpdateMeetingVideoStatus(const MeetingVideoStatus& status)
{
    if (InPanelMode())
        return;
    Store()->meetingVideoStatus = status;
    Post(7);
}

void QBTAppEvent::onUpdateMeetingSharingStatus(const SharingCounters& counters)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // Read before the counters are replaced, because the message reports the change: going from 0
    // to 2 gives Post(26, 0, 2). Read later, both arguments would be the new status.
    const int previous = store->sharingCounters.sharingStatus;
    QBT_SINK_LOG << ", onUpdateMeetingSharingStatus(), sharing status: " << counters.sharingStatus << " ";
    store->sharingCounters = counters;
    Post(26, previous, counters.sharingStatus);
}

// With p5 moved to the end, p6 to p9 each move up one place: counted from zero, p6 is at index 4,
// p9 at 7 and p5 at 8. A new option must not shift these positions.
void QBTAppEvent::onUpdateVideoLayoutNotification(bool p1, bool p2, bool p3, bool p4, bool p5, bool p6, bool p7,
                                                  bool p8, bool p9)
{
    if (InPanelMode())
        return;
    // The fifth option is kept last: readers index the block in this order.
    Store()->SetVideoLayoutOptions(VideoLayoutOptions{p1, p2, p3, p4, p6, p7, p8, p9, p5});
    Post(28);
}

void QBTAppEvent::onUpdateLayoutStatusNotification(bool a, bool b, int32_t c, int32_t d)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->layoutExtra = LayoutExtraInfo{a, b, c, d};
    // With c at zero only layoutExtra changes: layoutStatus keeps its last values, and message 30
    // goes out in place of 29.
    if (c == 0) {
        Post(30);
        return;
    }
    // Works on a copy of the stored status, so the fields this event does not carry keep their
    // values when the whole record is written back.
    LayoutOptionsInfo status = store->layoutStatus;
    status.flag2 = a;
    status.flag3 = b;
    status.value2 = c;
    status.value3 = d;
    store->SetLayoutStatus(status);
    Post(29);
}

void QBTAppEvent::onUpdateMeetingOptionsNotification(const MeetingOptionFlags& flags)
{
    if (InPanelMode())
        return;
    Store()->meetingOptionFlags = flags;
    Post(21);
}

void QBTAppEvent::onUpdateParticipantOptionsNotification(const ParticipantOptionFlags& flags)
{
    if (InPanelMode())
        return;
    Store()->participantOptionFlags = flags;
    Post(65);
}

void QBTAppEvent::onUpdateMeetingCapabilityNotification(const MeetingCapabilityBlock& capabilities)
{
    // Also in the panel: the calendar settings depend on the capabilities.
    Store()->SetMeetingCapabilities(capabilities);
    // Must follow the storing of the capabilities, or the refresh would work from the previous
    // ones.
    CalendarSettings::GetInstance()->RefreshFromWebSettings();
    Post(33);
}

void QBTAppEvent::onPinUserNotification(PinUserItem item, int32_t pinLayoutState)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->pinLayoutState = pinLayoutState;
    store->pinnedUser = item;
    // The store and both managers get the new pin before Post(61), so a handler that asks any of
    // them finds the same user.
    QBTPinUserManager::GetInstance()->SetPinnedUser(item);
    QBTParticipantsUtil::GetInstance()->OnPinUserChanged(item);
    Post(61, item.screenIndex);
}

void QBTAppEvent::onUpdateMyUserIdNotification(bool flag, int32_t userId)
{
    if (InPanelMode())
        return;
    // Flag and id are replaced as one record, so an id is never paired with the flag of an earlier
    // event.
    Store()->ownUserId = OwnUserIdState{flag, userId};
    Post(39);
}

void QBTAppEvent::onMeetingLockStatusNotification(bool locked)
{
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    store->SetBoolValue(locked, QBTKeyConstants::Key_MeetingLockStatus);
    // The meeting was unlocked so that someone can be invited: the invite page follows.
    if (!locked && ui::StoredFlag(QBTKeyConstants::Key_IsUnlockMeetingByInvite)) {
        ui::ShowPage(PageInvitePage, false);
        // Clearing the flag makes the invite page open once per request; a later unlock only
        // updates the status. A report that the meeting is locked leaves the flag waiting.
        store->SetBoolValue(false, QBTKeyConstants::Key_IsUnlockMeetingByInvite);
    }
    Post(58);
}

void QBTAppEvent::onMessageEventNotification(int32_t messageEvent)
{
    if (InPanelMode())
        return;
    // Only event 1 shows the tip, for three seconds. The value is stored for every event,
    // including 1, and no message is posted.
    if (messageEvent == 1)
        ui::ShowNormalTipDialog(kAppEventRoomTipSeconds, false,
                                LoadStringFromRes(str::kYouCannotStartYourVideoBecause));
    Store()->SetIntValue(messageEvent, QBTKeyConstants::Key_QBTMessageEvent);
}

void QBTAppEvent::onShareSettingsChangedNotification(int32_t value0, int32_t value1)
{
    if (InPanelMode())
        return;
    Post(45);
}

// ----- Local sharing ---------------------------------------------------------------------------

void QBTAppEvent::ShowSharingPage()
{
    // Either sign is enough to treat the sharing page as already open, and it is then shown again
    // instead of opened anew. Callers store the sub-page first.
    if (ui::IsCurrentPage(PageSharingPage) || SipPhoneMgr::GetInstance()->sharingPageVisible)
        ui::ReshowSharingPage();
    else
        ui::ShowPage(PageSharingPage, true);
}

void QBTAppEvent::myUpdateAirPlayBlackMagicStatus(const SharingStatus& received)
{
    const SharingStatus status = QBTShownText::Capped(received);
    if (InPanelMode())
        return;
    QBTAppData* store = Store();
    // Must be read before SetSharingStatus() below: the checks that follow compare the old and new
    // status to find what has just changed.
    const SharingStatus old = store->GetSharingStatus();
    if (old.isBlackMagicConnected && !status.isBlackMagicConnected)
        ui::CloseConnectingDialog();
    // True only on the report where isBlackMagicSharing goes from false to true. Repeated reports
    // with the flag still set give false and do not bring the sharing page back by this route.
    const bool fourthFlagSet = !old.isBlackMagicSharing && status.isBlackMagicSharing;
    const bool airplayConnected = !old.isAirHostClientConnected && status.isAirHostClientConnected;
    if (airplayConnected)
        ui::CloseFeedbackDialog();

    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, airplayStatus: " << status.airplayStatus << " ";
    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, isDirectPresentationConnected: "
                 << (status.isDirectPresentationConnected ? 1 : 0) << " ";
    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, isBlackMagicConnected: "
                 << (status.isBlackMagicConnected ? 1 : 0) << " ";
    QBT_SINK_LOG << ", myUpdateAirPlayBlackMagicStatus, isAirHostClientConnected: "
                 << (status.isAirHostClientConnected ? 1 : 0) << " ";
    // Stored before any page is shown, so a sharing page opened below can read the new status.
    store->SetSharingStatus(status);

    const int meetingStatus = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus);
    const int type = store->GetIntValue(QBTKeyConstants::Key_QBTMeetingType);
    if (meetingStatus >= 1 && meetingStatus <= 3) {
        // Statuses 1 to 3 all keep the mirroring branch below from running, but only status 2 with
        // the sharing type opens the page. With status 1 or 3, for example, the report is stored
        // and passed on without a page change.
        if (meetingStatus == kAppEventRoomStatusInMeeting && type == kAppEventRoomTypeSharing &&
            (status.airplayStatus == kAirplayStarting || fourthFlagSet)) {
            store->SetIntValue(kSubPageLaptop, QBTKeyConstants::Key_SharingPage_SubPage);
            ShowSharingPage();
        }
    } else if (airplayConnected || status.airplayStatus == kAirplayMirroring) {
        // Reached outside statuses 1 to 3. Type -1 becomes a sharing meeting, type 1 already is
        // one, and with any other type no page opens.
        if (type == kAppEventRoomTypeAbsent) {
            // A mobile device started mirroring outside a meeting: it becomes a sharing meeting.
            store->SetIntValue(kAppEventRoomTypeSharing, QBTKeyConstants::Key_QBTMeetingType);
            store->SetIntValue(kSubPageMobile, QBTKeyConstants::Key_SharingPage_SubPage);
            ShowSharingPage();
        } else if (type == kAppEventRoomTypeSharing) {
            // A new connection can lead here before airplayStatus reads 2. If it arrives with 1,
            // the stored copy is raised to 2, so the store says mirroring when the page opens.
            SharingStatus mirrored = status;
            mirrored.airplayStatus = kAirplayMirroring;
            store->SetSharingStatus(mirrored);
            store->SetIntValue(kSubPageMobile, QBTKeyConstants::Key_SharingPage_SubPage);
            ShowSharingPage();
        }
    }
    // Gets the status as the room sent it, not the adjusted copy stored for mirroring. This call
    // and Post(23) run whether or not a page was opened.
    MeetingAlertMgr::GetInstance()->OnAirPlayStatusChanged(status);
    Post(23);
}
