// The simulated room's meetings: joining by number (with or without a password, through the
// waiting room), the personal meeting, the events a room sends while the meeting comes up and
// runs, the microphone and video, leaving and ending with the two-event exit in the scenario's
// order, and the room's local-share status; while a meeting runs: its layouts and gallery pages,
// cloud recording with its notice address, the next camera, the host's requests, share sources and
// closed captions.

#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimRoomService.h"

#include "bsx/Logging.h"

#include <algorithm>
#include <cwctype>

namespace qbt_sdk::sim {

namespace {

// Used for the announcement and for the meeting record, where a local-share meeting has a type of
// its own.
constexpr int32_t kTypeOrdinary = 0;
constexpr int32_t kUnknownMeetingError = 3001;
// Returned in the call's own result by OnStartPmiMeeting and OnSendMeetingPassword when the
// meeting phase does not allow them; no event goes with it.
constexpr int32_t kSimRoomMeetingStartRefused = 1;
// The gallery and content-only values are also the lowest and highest layouts that
// OnSetVideoLayout accepts.
constexpr int32_t kSimRoomMeetingLayoutGallery = 1;
constexpr int32_t kSimRoomMeetingLayoutContentOnly = 4;
constexpr int32_t kSimRoomRecordingAddressRefused = 1;

// Whether the service can send mail to this address: one "@" between a name and a domain of
// dotted labels, and not under the top-level domain reserved for names that never resolve.
bool MailableAddress(const std::wstring& address)
{
    const size_t at = address.find(L'@');
    if (at == 0 || at == std::wstring::npos || address.find(L'@', at + 1) != std::wstring::npos)
        return false;
    const std::wstring domain = address.substr(at + 1);
    const size_t dot = domain.rfind(L'.');
    // Turns down "a@host" for having no dot, "a@host." for ending in one and "a@b..c" for the
    // empty label between two.
    if (dot == 0 || dot == std::wstring::npos || dot + 1 == domain.size() || domain.find(L"..") != std::wstring::npos)
        return false;
    std::wstring top = domain.substr(dot + 1);
    std::transform(top.begin(), top.end(), top.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return top != L"invalid";
}

} // namespace

// Returns the first entry with this number, or null. The pointer leads into the scenario's own
// list and must not be kept across a change to that list.
const SimJoinableMeeting* SimRoomService::FindJoinableMeeting(const std::string& number) const
{
    for (const SimJoinableMeeting& meeting : m_scenario.joinableMeetings) {
        if (meeting.meetingNumber == number)
            return &meeting;
    }
    return nullptr;
}

bool SimRoomService::RecordingAsksForAddress(const std::string& number) const
{
    // A joinable entry decides alone: if its flag is off, the answer is false even when today's
    // meeting of the same number has the flag set.
    if (const SimJoinableMeeting* known = FindJoinableMeeting(number))
        return known->recordingAsksForAddress;
    return std::any_of(m_scenario.meetings.begin(), m_scenario.meetings.end(), [&number](const SimMeeting& today) {
        return today.meetingNumber == number && today.recordingAsksForAddress;
    });
}

// Leads to one of four ends: ignored because a meeting is in progress, refused by
// RefuseFailedJoin, answered as an unknown number, or taken on to the password question or to
// QueueMeetingRuns. The phase changes only in the last case, so after an unknown number the room
// can join again at once.
ServiceResult SimRoomService::OnJoinMeeting(const ServiceCall& call)
{
    const std::string number = TextArg(call, 0);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: join requested for meeting " << number;
    if (m_meetingPhase != SimMeetingPhase::None) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: a meeting is already running, join ignored";
        return {};
    }
    if (RefuseFailedJoin(number))
        return {};
    // The number stays empty unless one of the two lookups below fills it, and that emptiness is
    // the test for an unknown meeting.
    SimJoinableMeeting meeting;
    if (const SimJoinableMeeting* known = FindJoinableMeeting(number)) {
        meeting = *known;
    } else {
        // The loop runs to the end, so the last of several meetings with the same number is taken.
        // An empty number is kept from matching an entry that has none.
        for (const SimMeeting& today : m_scenario.meetings) {
            if (!number.empty() && today.meetingNumber == number)
                meeting = SimJoinableMeeting{today.meetingNumber, today.topic, {}, false, false};
        }
    }
    // Announced before the number is judged, so even an unknown one gives the full sequence:
    // Joining, the error, then Ended.
    QueueMeetingAnnounced();
    if (meeting.meetingNumber.empty()) {
        QueueApp("onMeetingErrorNotification", [](IQBTAppEvent& sink) {
            sink.onMeetingErrorNotification(kUnknownMeetingError,
                                            L"This meeting ID is not valid. Please check it and try again.");
        });
        QueueApp("myCallStatus", [](IQBTAppEvent& sink) { sink.myCallStatus(ToInt(RoomCallStatus::Ended)); });
        return {};
    }
    m_meeting = meeting;
    // The join stops here until OnSendMeetingPassword brings the right password or
    // OnLeaveJoiningMeeting gives up. The event's second flag is false for this first question and
    // true after a wrong answer.
    if (!meeting.password.empty()) {
        m_meetingPhase = SimMeetingPhase::AwaitingPassword;
        QueueApp("onMeetingPasswordRequiredNotification",
                 [](IQBTAppEvent& sink) { sink.onMeetingPasswordRequiredNotification(true, false); });
        return {};
    }
    QueueMeetingRuns();
    return {};
}

ServiceResult SimRoomService::OnStartPmiMeeting(const ServiceCall&)
{
    ServiceResult result;
    // Checked before m_meeting is written, since a start during another meeting would overwrite
    // the one in progress.
    if (m_meetingPhase != SimMeetingPhase::None || m_scenario.personalMeetingNumber.empty()) {
        result.number = kSimRoomMeetingStartRefused;
        return result;
    }
    m_meeting = SimJoinableMeeting{m_scenario.personalMeetingNumber, "Personal meeting", {}, false, false};
    QueueMeetingAnnounced();
    QueueMeetingRuns();
    return result;
}

ServiceResult SimRoomService::OnSendMeetingPassword(const ServiceCall& call)
{
    ServiceResult result;
    if (m_meetingPhase != SimMeetingPhase::AwaitingPassword) {
        result.number = kSimRoomMeetingStartRefused;
        return result;
    }
    // A wrong password leaves the phase as it is, so the controller may try again without limit.
    // The call itself does not report the refusal; that comes with the repeated question.
    if (!SameSecret(TextArg(call, 0), m_meeting.password)) {
        QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: wrong meeting password";
        QueueApp("onMeetingPasswordRequiredNotification",
                 [](IQBTAppEvent& sink) { sink.onMeetingPasswordRequiredNotification(true, true); });
        return result;
    }
    // The meeting was already announced by OnJoinMeeting, so it is not announced again. This also
    // moves the phase on, and a second password is then refused.
    QueueMeetingRuns();
    return result;
}

ServiceResult SimRoomService::OnEndMeeting(const ServiceCall& call)
{
    const int32_t* endForAll = call.Value<int32_t>(0);
    // A call-out's meeting gets the first chance to end; if there was one, nothing below runs and
    // the ending is not recorded in m_meetingEnds.
    if (EndCallOutMeeting())
        return {};
    // A meeting still waiting for its password or for admission is not ended here but through
    // OnLeaveJoiningMeeting.
    if (m_meetingPhase != SimMeetingPhase::Running) {
        QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: no meeting to end";
        return {};
    }
    // Recorded as 1 for ending it for everybody and 0 for leaving. A missing argument counts as
    // leaving.
    m_meetingEnds.push_back(endForAll && *endForAll != 0 ? 1 : 0);
    QueueMeetingExit(endForAll ? *endForAll : 0);
    return {};
}

ServiceResult SimRoomService::OnLeaveJoiningMeeting(const ServiceCall&)
{
    if (m_meetingPhase != SimMeetingPhase::AwaitingPassword && m_meetingPhase != SimMeetingPhase::InWaitingRoom)
        return {};
    // The phase is what cancels a pending admission: QueueDueAdmission tests it first, and a due
    // time of -1 alone would count as long past. As the room was never in the meeting, Ended is
    // sent without an exit event.
    m_meetingPhase = SimMeetingPhase::None;
    m_admitDueMs = -1;
    QueueApp("myCallStatus", [](IQBTAppEvent& sink) { sink.myCallStatus(ToInt(RoomCallStatus::Ended)); });
    return {};
}

ServiceResult SimRoomService::OnMuteAudio(const ServiceCall& call)
{
    const bool* mute = call.Value<bool>(0);
    // A call-out's meeting answers mute as any running meeting does.
    if ((m_meetingPhase != SimMeetingPhase::Running && !m_callOutMeetingRunning) || mute == nullptr)
        return {};
    // Not compared with the old state, so a repeated mute is reported again. One call queues two
    // events, first the meeting's audio status and then the room's microphone.
    m_audioMuted = *mute;
    const MeetingAudioStatus status{ToInt(MeetingAudioState::Connected), m_audioMuted};
    QueueApp("onUpdateMeetingAudioStatus", [status](IQBTAppEvent& sink) { sink.onUpdateMeetingAudioStatus(status); });
    // The room's own microphone follows the meeting's mute.
    const bool muted = m_audioMuted;
    QueueApp("onMicrophoneMutedNotification",
             [muted](IQBTAppEvent& sink) { sink.onMicrophoneMutedNotification(muted); });
    return {};
}

ServiceResult SimRoomService::OnMuteVideo(const ServiceCall& call)
{
    const bool* stop = call.Value<bool>(0);
    if (m_meetingPhase != SimMeetingPhase::Running || stop == nullptr)
        return {};
    // The argument says stop, the opposite of what is kept: true sets m_videoOn to false and sends
    // 0 as the last value of the status. Unlike mute, this is ignored in a call-out's meeting.
    m_videoOn = !*stop;
    const MeetingVideoStatus status{1, 0, static_cast<uint8_t>(m_videoOn ? 1 : 0)};
    QueueApp("onUpdateMeetingVideoStatus", [status](IQBTAppEvent& sink) { sink.onUpdateMeetingVideoStatus(status); });
    return {};
}

// Queues events only and leaves the phase alone. Callers run it before QueueMeetingRuns so that
// Joining reaches the controller ahead of InMeeting.
void SimRoomService::QueueMeetingAnnounced()
{
    QueueApp("onGoingToBeInMeetingNotification",
             [](IQBTAppEvent& sink) { sink.onGoingToBeInMeetingNotification(kTypeOrdinary, false); });
    QueueApp("myCallStatus", [](IQBTAppEvent& sink) { sink.myCallStatus(ToInt(RoomCallStatus::Joining)); });
}

// Takes m_meeting, which must be set by now, past the waiting room. Without one the room is
// admitted directly; with one and no delay, the waiting notice is queued on and off again before
// admission; with a delay, admission is left to QueueDueAdmission.
void SimRoomService::QueueMeetingRuns()
{
    if (m_meeting.waitingRoom) {
        QueueApp("onWaitingForHostNotification", [](IQBTAppEvent& sink) {
            sink.onWaitingForHostNotification(true, ToInt(WaitingForHostKind::WaitingForHost));
        });
        if (m_meeting.admitAfterSeconds > 0) {
            // The room waits until the host lets it in (checked at every pump).
            m_meetingPhase = SimMeetingPhase::InWaitingRoom;
            // The multiplication is done in 64 bits so that a long wait cannot overflow. With a
            // clock of 1000000 ms and a wait of 30 seconds, the room is due at 1030000.
            m_admitDueMs = m_wallClock() + int64_t{m_meeting.admitAfterSeconds} * 1000;
            return;
        }
        // The host lets the room in at once.
        QueueApp("onWaitingForHostNotification", [](IQBTAppEvent& sink) {
            sink.onWaitingForHostNotification(false, ToInt(WaitingForHostKind::WaitingForHost));
        });
    }
    QueueMeetingAdmitted();
}

void SimRoomService::QueueDueAdmission()
{
    // The phase test comes first because m_admitDueMs means something only in the waiting room.
    // The room is let in at the due millisecond itself, not one later.
    if (m_meetingPhase != SimMeetingPhase::InWaitingRoom || m_wallClock() < m_admitDueMs)
        return;
    m_admitDueMs = -1;
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: the host admits the room from the waiting room";
    QueueApp("onWaitingForHostNotification", [](IQBTAppEvent& sink) {
        sink.onWaitingForHostNotification(false, ToInt(WaitingForHostKind::WaitingForHost));
    });
    QueueMeetingAdmitted();
}

// Every way into a meeting in this code ends here. It first resets the state of the last meeting
// and then queues the opening events, with InMeeting ahead of the details that describe the
// meeting.
void SimRoomService::QueueMeetingAdmitted()
{
    m_meetingPhase = SimMeetingPhase::Running;
    m_audioMuted = false;
    m_videoOn = true;
    // A meeting the scenario has recorded from its start is being recorded when the room comes in.
    m_recording = m_scenario.meetingRecording;
    // An address taken during an earlier meeting must not bring a notice in this one.
    m_recordingNoticeDue = false;
    m_videoLayout = kSimRoomMeetingLayoutGallery;
    m_galleryPage = 0;
    MeetingInfo info;
    info.text0 = m_meeting.topic;
    info.meetingNumber = m_meeting.meetingNumber;
    // m_sharingMeeting has to be set before admission, or a local-share meeting is reported as an
    // ordinary one.
    info.meetingType = m_sharingMeeting ? kSharingMeetingRecordType : kTypeOrdinary;
    info.isWebinar = m_meeting.viewOnlyWebinar;
    info.isViewOnly = m_meeting.viewOnlyWebinar;
    // The meeting's options stay unset; its first further flag asks for a recording notice address.
    info.meetingFlags[0] = RecordingAsksForAddress(m_meeting.meetingNumber) ? 1 : 0;
    // Both calls have to come before the event below is queued, because its lambda keeps a copy of
    // info and later changes would not reach the controller.
    ApplyPeopleMeetingInfo(info);
    ApplySharingMeetingInfo(info);
    QueueApp("myCallStatus", [](IQBTAppEvent& sink) { sink.myCallStatus(ToInt(RoomCallStatus::InMeeting)); });
    QueueApp("myUpdateMeetingInfo", [info](IQBTAppEvent& sink) { sink.myUpdateMeetingInfo(info); });

    const MeetingCapabilityBlock capabilities = CapabilityBlock();
    QueueApp("onUpdateMeetingCapabilityNotification",
             [capabilities](IQBTAppEvent& sink) { sink.onUpdateMeetingCapabilityNotification(capabilities); });
    const int32_t ownUserId = m_scenario.ownUserId;
    QueueApp("onUpdateMyUserIdNotification",
             [ownUserId](IQBTAppEvent& sink) { sink.onUpdateMyUserIdNotification(true, ownUserId); });
    // The fixed values here and in the video event repeat the reset above, unmuted and video on,
    // and must change along with it.
    QueueApp("onUpdateMeetingAudioStatus", [](IQBTAppEvent& sink) {
        sink.onUpdateMeetingAudioStatus(MeetingAudioStatus{ToInt(MeetingAudioState::Connected), false});
    });
    QueueApp("onUpdateMeetingVideoStatus", [](IQBTAppEvent& sink) {
        sink.onUpdateMeetingVideoStatus(MeetingVideoStatus{1, 0, 1});
    });
    QueueApp("onUpdateVideoLayoutNotification", [](IQBTAppEvent& sink) {
        sink.onUpdateVideoLayoutNotification(true, true, false, true, false, false, false, true, false);
    });
    QueueApp("onUpdateLayoutStatusNotification",
             [](IQBTAppEvent& sink) { sink.onUpdateLayoutStatusNotification(true, false, 1, 0); });
    QueueApp("onUpdateMeetingSharingStatus", [](IQBTAppEvent& sink) {
        sink.onUpdateMeetingSharingStatus(SharingCounters{ToInt(MeetingSharingStatus::NotSharing), 0});
    });
    const bool locked = m_scenario.meetingLocked;
    QueueApp("onMeetingLockStatusNotification",
             [locked](IQBTAppEvent& sink) { sink.onMeetingLockStatusNotification(locked); });
    QueueRecordingState();
    if (m_scenario.roomReportDuringMeeting && !m_scenario.rooms.empty()) {
        // Without a connected room the scenario's first one is reported; the emptiness check above
        // makes front() valid.
        const SimRoom& room = m_connectedRoom != nullptr ? *m_connectedRoom : m_scenario.rooms.front();
        RoomInfo info;
        info.roomState = 1;
        info.roomName = room.name;
        info.roomVersion = room.version;
        AddSettingsRoomTexts(info);
        QueueApp("myUpdateRoomInfo", [info](IQBTAppEvent& sink) { sink.myUpdateRoomInfo(info); });
    }
    QueueDeviceOpsInMeeting();
    QueuePeopleInMeeting();
    // Gives its people user ids above the highest found in m_people and m_participants at this
    // moment, so anything that adds participants has to run before it. It does nothing when the
    // meeting was started without invitees.
    QueueMeetNowInvitees();
    QueueSharingInMeeting();
}

// Drops the room without the exit events of QueueMeetingExit; the controller hears only of the
// closed connection. With failedConnects at 2, AnswerScriptedConnectFailure fails the next two
// attempts. The clamp keeps a negative number from making it load the scenario's count again.
void SimRoomService::LoseRoomDuringMeeting(int failedConnects)
{
    m_meetingPhase = SimMeetingPhase::None;
    m_connectFailuresLeft = std::max(failedConnects, 0);
    CloseRoomConnection(ToInt(RoomConnectReason::Unreachable));
}

void SimRoomService::QueueMeetingExit(int32_t endForAll)
{
    m_meetingPhase = SimMeetingPhase::None;
    m_meetNowPeople.clear();
    // Kept in a local because the member is cleared at once, while the choice of events below
    // still depends on it.
    const bool sharingMeeting = m_sharingMeeting;
    m_sharingMeeting = false;
    if (sharingMeeting) {
        // The room's own local-share meeting ends with its shares; no host ended it for the room.
        m_share.isDirectPresentationConnected = false;
        m_share.isAirHostClientConnected = false;
        m_share.airplayStatus = 0;
        // The presenters end and the share fields are cleared before the status is queued, so that
        // the report shows the shares as gone.
        EndPresenters();
        QueueSharingStatus();
    }
    // The room ended the meeting for everybody itself: the end comes with no message of its own
    // (no other host ended it), so the controller says in its own words that the meeting ended.
    if (endForAll != 0 && !sharingMeeting)
        QueueApp("onMeetingEndedNotification", [](IQBTAppEvent& sink) { sink.onMeetingEndedNotification(0, L""); });
    // Both events go out in either order; exitStatusFirst only decides which comes first, so a
    // controller can be tried against both sequences.
    auto status = [](IQBTAppEvent& sink) { sink.myCallStatus(ToInt(RoomCallStatus::Ended)); };
    auto exited = [](IQBTAppEvent& sink) { sink.OnMeetingExitedNotification(0); };
    if (m_scenario.exitStatusFirst) {
        QueueApp("myCallStatus", status);
        QueueApp("OnMeetingExitedNotification", exited);
    } else {
        QueueApp("OnMeetingExitedNotification", exited);
        QueueApp("myCallStatus", status);
    }
}

// Built from the scenario's sharing settings and not from m_share, so it reports the same values
// at every call while the scenario stays as it is.
void SimRoomService::QueueLocalSharingStatus()
{
    SharingStatus status;
    status.wifiName = m_scenario.sharing.networkName;
    status.airplayServerName = m_scenario.sharing.serverName;
    status.isAirHostClientConnected = m_scenario.sharing.airPlayClientConnected;
    QueueApp("myUpdateAirPlayBlackMagicStatus",
             [status](IQBTAppEvent& sink) { sink.myUpdateAirPlayBlackMagicStatus(status); });
}

// ----- While the meeting runs --------------------------------------------------------------

ServiceResult SimRoomService::OnSetVideoLayout(const ServiceCall& call)
{
    const int32_t* layout = call.Value<int32_t>(0);
    // Accepts 1 to 4. A layout of 0 or 5, a missing argument or a call outside a running meeting
    // is dropped without an event.
    if (m_meetingPhase != SimMeetingPhase::Running || !layout || *layout < kSimRoomMeetingLayoutGallery ||
        *layout > kSimRoomMeetingLayoutContentOnly)
        return {};
    // Stored first, since QueueVideoLayout reads the member to decide whether a gallery page has
    // to be reported too.
    m_videoLayout = *layout;
    QueueVideoLayout();
    return {};
}

void SimRoomService::QueueVideoLayout()
{
    // The video layout, then its options (SimRoomChat.cpp): a thumbnail strip only in the
    // thumbnail layout, paged like the gallery.
    QueueLayoutEvents();
    if (m_videoLayout == kSimRoomMeetingLayoutGallery)
        QueueGalleryPage();
}

ServiceResult SimRoomService::OnChangeGalleryPage(const ServiceCall& call)
{
    const int32_t* direction = call.Value<int32_t>(0);
    // The thumbnail strip gets the call first; only if it does not take it is the gallery page
    // turned.
    if (m_meetingPhase == SimMeetingPhase::Running && TurnThumbnailPage(call))
        return {};
    if (m_meetingPhase != SimMeetingPhase::Running || !direction || m_videoLayout != kSimRoomMeetingLayoutGallery)
        return {};
    // Pages count from 0, so three pages make 2 the last. Direction 0 goes back and any other
    // value forward. The pages do not wrap: forward from page 2 gives 3, which is dropped without
    // an event.
    const int32_t last = m_scenario.galleryPages - 1;
    const int32_t next = *direction == 0 ? m_galleryPage - 1 : m_galleryPage + 1;
    if (next < 0 || next > last)
        return {};
    m_galleryPage = next;
    QueueGalleryPage();
    return {};
}

void SimRoomService::QueueGalleryPage()
{
    // The member counts from 0 but the event from 1. With three pages, page 0 is sent as (true,
    // false, 1, 0) and page 2 as (false, true, 3, 0); a single page is both first and last.
    const bool first = m_galleryPage == 0;
    const bool last = m_galleryPage >= m_scenario.galleryPages - 1;
    const int32_t page = m_galleryPage + 1;
    QueueApp("onUpdateLayoutStatusNotification",
             [first, last, page](IQBTAppEvent& sink) { sink.onUpdateLayoutStatusNotification(first, last, page, 0); });
}

ServiceResult SimRoomService::OnSetCloudRecording(const ServiceCall& call)
{
    // (1, 1) starts the recording; the confirmation's (1, 0) stops it.
    const int32_t* first = call.Value<int32_t>(0);
    // A missing second value counts as set, so a lone 1 starts the recording. A first value of 0
    // stops it whatever the second is.
    const int32_t* second = call.Value<int32_t>(1);
    if (!first)
        return {};
    SetRecording(*first != 0 && (!second || *second != 0));
    return {};
}

ServiceResult SimRoomService::OnSetMeetingRecording(const ServiceCall& call)
{
    // The recording confirmation answers (1, 0): stop.
    const int32_t* first = call.Value<int32_t>(0);
    const int32_t* second = call.Value<int32_t>(1);
    // Here both values are required, unlike in OnSetCloudRecording; a call with one alone changes
    // nothing.
    if (!first || !second)
        return {};
    SetRecording(*first != 0 && *second != 0);
    return {};
}

void SimRoomService::SetRecording(bool on)
{
    if (m_meetingPhase != SimMeetingPhase::Running || !m_scenario.recordingAllowed)
        return;
    // Asking for the state the recording already has queues nothing, so a repeated start does not
    // send a second notice.
    if (on == m_recording)
        return;
    // Has to be stored before QueueRecordingState, which reads the member.
    m_recording = on;
    QueueRecordingState();
    if (!on)
        return;
    // The scenario's notice at every start; else the address the meeting took hears once that
    // its notices go there.
    int32_t notice = m_scenario.recordingEmailNotice;
    // A negative scenario value means no fixed notice. With -1 and an address waiting, this start
    // sends 0; the flag is then cleared, so the next start sends nothing. A scenario value of 0 or
    // more is sent at each start and wins over the waiting address.
    if (notice < 0 && m_recordingNoticeDue)
        notice = 0;
    m_recordingNoticeDue = false;
    if (notice >= 0) {
        QueueApp("onCloudRecordingEmailNotification",
                 [notice](IQBTAppEvent& sink) { sink.onCloudRecordingEmailNotification(notice); });
    }
}

void SimRoomService::QueueRecordingState()
{
    // Allowed; running (the page asks before a stop); the stop look; not paused; the state
    // known; the last flag always set.
    const auto on = static_cast<uint8_t>(m_recording ? 1 : 0);
    // With recording allowed, a running one gives {1, 1, 1, 0, 1, 1} and a stopped one {1, 0, 0,
    // 0, 0, 1}.
    const MeetingOptionFlags options{static_cast<uint8_t>(m_scenario.recordingAllowed ? 1 : 0), on, on, 0, on, 1};
    QueueApp("onUpdateMeetingOptionsNotification",
             [options](IQBTAppEvent& sink) { sink.onUpdateMeetingOptionsNotification(options); });
}

ServiceResult SimRoomService::OnSetCloudRecordingNotificationEmail(const ServiceCall& call)
{
    // Only whether the address was taken comes back; one the service cannot mail is refused.
    const std::wstring* email = call.Value<std::wstring>(0);
    // A missing address is refused like a bad one. A good one gets the scenario's result, which
    // may itself be a refusal; any result but 0 also drops a notice still waiting from an earlier
    // address.
    const int32_t result =
        email && MailableAddress(*email) ? m_scenario.recordingEmailResult : kSimRoomRecordingAddressRefused;
    // A running meeting's recording sends its notice to the address taken once it starts.
    m_recordingNoticeDue = result == 0 && m_meetingPhase == SimMeetingPhase::Running;
    QueueWeb("onSetCloudRecordingNotificationEmailResult",
             [result](IQBTAppWebEvent& sink) { sink.onSetCloudRecordingNotificationEmailResult(result); });
    return {};
}

ServiceResult SimRoomService::OnSwitchToNextCamera(const ServiceCall&)
{
    LoadDeviceOps();
    std::vector<DeviceItem>& cameras = m_deviceInfo.meetingCameras;
    if (m_meetingPhase != SimMeetingPhase::Running || cameras.size() < 2)
        return {};
    // If no camera is marked as selected, the first counts as current and the switch goes to the
    // second.
    std::size_t current = 0;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        if (cameras[i].selected)
            current = i;
    }
    // All marks are cleared before one is set, so exactly one camera is selected afterwards.
    for (DeviceItem& camera : cameras)
        camera.selected = false;
    // The remainder wraps around: with three cameras and the last one current, (2 + 1) % 3 selects
    // the first.
    cameras[(current + 1) % cameras.size()].selected = true;
    QueueDeviceInfo();
    return {};
}

ServiceResult SimRoomService::OnShareContent(const ServiceCall&)
{
    // The room shows its share instructions and reports its local-share status again.
    QueueLocalSharingStatus();
    return {};
}

ServiceResult SimRoomService::OnRespondToVideoUnmuteRequest(const ServiceCall& call)
{
    const int32_t* answer = call.Value<int32_t>(0);
    // An answer of 0 declines the host's request and leaves the video off. If the video is already
    // on there is nothing to report.
    if (m_meetingPhase != SimMeetingPhase::Running || !answer || *answer == 0 || m_videoOn)
        return {};
    m_videoOn = true;
    QueueApp("onUpdateMeetingVideoStatus", [](IQBTAppEvent& sink) {
        sink.onUpdateMeetingVideoStatus(MeetingVideoStatus{1, 0, 1});
    });
    return {};
}

// Only puts the question to the controller. The video stays as it is until
// OnRespondToVideoUnmuteRequest gets an answer other than 0.
void SimRoomService::HostAsksToStartVideo(int32_t hostUserId)
{
    if (m_meetingPhase != SimMeetingPhase::Running)
        return;
    QueueApp("myVideoRequestUnmuteByhostNotification",
             [hostUserId](IQBTAppEvent& sink) { sink.myVideoRequestUnmuteByhostNotification(hostUserId); });
}

// Leaves m_audioMuted alone; the microphone changes when the controller calls OnMuteAudio.
void SimRoomService::HostAsksToUnmute(int32_t kind, bool show)
{
    if (m_meetingPhase != SimMeetingPhase::Running)
        return;
    QueueApp("onAudioRequestUnmuteByhostNotification",
             [kind, show](IQBTAppEvent& sink) { sink.onAudioRequestUnmuteByhostNotification(kind, show); });
}

// Queued whether or not a meeting runs. The list is moved into the event, which owns it until
// delivery.
void SimRoomService::SetShareSources(std::vector<int32_t> sources)
{
    QueueApp("onShareSourceListNotification",
             [sources = std::move(sources)](IQBTAppEvent& sink) { sink.onShareSourceListNotification(sources); });
}

// Keeps no state and does not check the phase, so each call sends one event, with the switch
// turned into 1 or 0.
void SimRoomService::SetClosedCaptions(bool on, int32_t fontSize)
{
    QueueApp("onClosedCaptionNotification",
             [on, fontSize](IQBTAppEvent& sink) { sink.onClosedCaptionNotification(on ? 1 : 0, fontSize); });
}

} // namespace qbt_sdk::sim
