/*
 * Answers a client's calls in-process, as a room would, from the data of one SimScenario. Dispatch
 * looks a call's name up in a static table and runs the matching handler. A handler either returns
 * its value at once or appends an event to m_pending, and OnPump later delivers those events in
 * order to the client's web, connection or room interface. The handlers share the sign-in and link
 * state: a sign-in hands out the room key, StartConnectToRoom selects the room, and ConnectToQB
 * checks the key before the room's details and meetings are sent. Meeting times are offsets from
 * the wall clock, which Day can fit into the current local day.
 */
#include "qbt_sdk/sim/SimRoomService.h"
#include "qbt_sdk/sim/SimHelpers.h"
#include "qbt_sdk/sim/SimWebServer.h"

#include "bsx/Logging.h"
// The clock layer gives "now" (and its manual test clock); the system clock stands in where it is missing.
#if __has_include("clock/Clock.h")
#include "clock/Clock.h"
#define QBT_SIM_HAS_CLOCK 1
#else
#include <chrono>
#endif

#include <algorithm>
#include <cctype>
#include <ctime>
#include <random>
#include <utility>

namespace qbt_sdk::sim {

namespace {

constexpr std::size_t kTokenBytes = 32;
// "(simulated room)", beside the version the room reports.
constexpr unsigned int kSimulatedRoomMark = 6303;

// Turns random bytes into lower-case hex, two digits a byte, so 32 bytes give a text of 64
// characters. A byte of 175 (0xAF) is split into 10 and 15 and written as "af".
std::string SimRoomServiceRandomHex(std::size_t bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    // The distribution runs over int because the standard library does not define it for character
    // types; the bounds keep each value within one byte, so both digit lookups stay inside
    // kDigits.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out;
    out.reserve(bytes * 2);
    for (std::size_t i = 0; i < bytes; ++i) {
        const int value = byte(device);
        out += kDigits[value >> 4];
        out += kDigits[value & 0xF];
    }
    return out;
}

} // namespace

// Takes over the scenario and the clock. The clock has to return milliseconds since the Unix
// epoch, since Day divides its value down to minutes and to time_t seconds; an empty function is
// replaced by the platform's clock.
SimRoomService::SimRoomService(SimScenario scenario, WallClock wallClock)
    : m_scenario(std::move(scenario)), m_wallClock(std::move(wallClock))
{
    if (!m_wallClock) {
#ifdef QBT_SIM_HAS_CLOCK
        m_wallClock = [] { return qbt::Clock::WallTimeMs(); };
#else
        m_wallClock = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
        };
#endif
    }
    // One key per room, in the order of m_scenario.rooms. BuildLoginInfo and OnConnectToQB find a
    // key by the room's position, so the two vectors have to keep the same length and order.
    for (std::size_t i = 0; i < m_scenario.rooms.size(); ++i) {
        m_roomKeys.push_back(IssueRoomKey());
    }
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: simulated room started, rooms = " << m_scenario.rooms.size();
}

// Events still waiting in m_pending are counted here and then dropped with the queue; none is
// delivered during destruction.
SimRoomService::~SimRoomService()
{
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: simulated room ended, undelivered events = " << m_pending.size();
}

bool SimRoomService::IsWellFormedEmail(const std::string& email)
{
    if (email.empty() || email.size() > 254) {
        return false;
    }
    // The second search starts just after the first '@', so an address with two of them is refused
    // rather than split at either one.
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) {
        return false;
    }
    const std::string domain = email.substr(at + 1);
    const auto dot = domain.find('.');
    // The test for an empty domain has to stay ahead of domain.back(), which is undefined on an
    // empty string; "a@" ends here.
    if (domain.empty() || dot == std::string::npos || dot == 0 || domain.back() == '.' ||
        domain.find("..") != std::string::npos) {
        return false;
    }
    return std::none_of(email.begin(), email.end(), [](char c) {
        // Compared as unsigned, so that bytes of 0x80 and above, as in UTF-8 text, are not
        // negative numbers that would count as control characters. Such bytes are let through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"' || c == ',' || c == ';';
    });
}

// Maps call names to member functions. The keys are views of string literals, which live as long
// as the program, so the table owns no text. A new call needs an entry here, or Dispatch merely
// accepts it without doing anything for it.
const std::unordered_map<std::string_view, SimRoomService::Handler>& SimRoomService::Handlers()
{
    // Built once, on the first call, and shared by all instances; it can be, because the entries
    // are member pointers and the instance is supplied by Dispatch. Several names may lead to one
    // handler, which receives the whole call and so can still read the name that was used.
    static const std::unordered_map<std::string_view, Handler> handlers = {
        {"Pump", &SimRoomService::OnPump},
        {"LoginWithEmail", &SimRoomService::OnLoginWithEmail},
        {"LoginWithRefreshToken", &SimRoomService::OnLoginWithRefreshToken},
        {"StartConnectToRoom", &SimRoomService::OnStartConnectToRoom},
        {"ConnectToQB", &SimRoomService::OnConnectToQB},
        {"CloseQBConnection", &SimRoomService::OnCloseQBConnection},
        {"RefreshCalendar", &SimRoomService::OnRefreshCalendar},
        {"SignOutQB", &SimRoomService::OnSignOutQB},
        {"GetVersion", &SimRoomService::OnGetVersion},
        {"GetDisplayVersion", &SimRoomService::OnGetDisplayVersion},
        {"GetWebServer", &SimRoomService::OnGetWebServer},
        {"IsDomainLoginMode", &SimRoomService::OnIsDomainLoginMode},
        // login
        {"QueryWithPairingCode", &SimRoomService::OnQueryWithPairingCode},
        {"RequestVexaPresenceCalendarList", &SimRoomService::OnRequestCalendarList},
        {"RequestLocationList", &SimRoomService::OnRequestLocationList},
        {"CreateNewRoom", &SimRoomService::OnCreateNewRoom},
        {"UpdateRoomNamerOrLockCode", &SimRoomService::OnUpdateRoomNamerOrLockCode},
        {"AssignRoomCalendar", &SimRoomService::OnAssignRoomCalendar},
        {"AssignRoomLocation", &SimRoomService::OnAssignRoomLocation},
        {"PrepareReconnect", &SimRoomService::OnPrepareReconnect},
        {"StopPushNotification", &SimRoomService::OnStopPushNotification},
        {"RenewPushToken", &SimRoomService::OnRenewPushToken},
        {"PassLoginToken", &SimRoomService::OnPassLoginToken},

        // meeting
        {"JoinMeeting", &SimRoomService::OnJoinMeeting},
        {"StartPmiMeeting", &SimRoomService::OnStartPmiMeeting},
        {"SendMeetingPassword", &SimRoomService::OnSendMeetingPassword},
        {"EndMeeting", &SimRoomService::OnEndMeeting},
        {"LeaveJoiningMeeting", &SimRoomService::OnLeaveJoiningMeeting},
        {"MuteAudio", &SimRoomService::OnMuteAudio},
        {"MuteVideo", &SimRoomService::OnMuteVideo},
        {"SetVideoLayout", &SimRoomService::OnSetVideoLayout},
        {"ChangeGalleryPage", &SimRoomService::OnChangeGalleryPage},
        {"SetCloudRecording", &SimRoomService::OnSetCloudRecording},
        {"SetMeetingRecording", &SimRoomService::OnSetMeetingRecording},
        {"SetCloudRecordingNotificationEmail", &SimRoomService::OnSetCloudRecordingNotificationEmail},
        {"SwitchToNextCamera", &SimRoomService::OnSwitchToNextCamera},
        {"ShareContent", &SimRoomService::OnShareContentForSharing},
        {"RespondToVideoUnmuteRequest", &SimRoomService::OnRespondToVideoUnmuteRequest},

        // calls
        {"PhoneCallOut", &SimRoomService::OnPhoneCallOut},
        {"LaunchCallOutMeeting", &SimRoomService::OnLaunchCallOutMeeting},
        {"RequestParticipants", &SimRoomService::OnRequestParticipants},
        {"RemoveUser", &SimRoomService::OnPeopleRemoveUser},
        {"DialSipCall", &SimRoomService::OnDialSipCall},
        {"AcceptSipCall", &SimRoomService::OnAcceptSipCall},
        {"HangupSipCall", &SimRoomService::OnHangupSipCall},
        {"DeclineSipCall", &SimRoomService::OnDeclineSipCall},
        {"MuteSipCallAudio", &SimRoomService::OnMuteSipCallAudio},
        {"SendSipDTMF", &SimRoomService::OnSendSipDTMF},
        {"SendDTMFImp", &SimRoomService::OnSendDTMFImp},
        {"InviteLegacyRoomSystemWithIpOrE164Number", &SimRoomService::OnInviteRoomSystemToJoin},
        {"AcceptRoomInvitation", &SimRoomService::OnAcceptRoomInvitation},
        {"DeclineRoomInvitation", &SimRoomService::OnDeclineRoomInvitation},
        {"ClaimHost", &SimRoomService::OnClaimHost},
        {"ReserveMeeting", &SimRoomService::OnReserveMeeting},
        {"ReleaseReservation", &SimRoomService::OnReleaseReservation},
        {"ReleaseReservationSeries", &SimRoomService::OnReleaseReservation},
        {"ReleaseReservationOccurrence", &SimRoomService::OnReleaseReservation},
        // meet now
        {"StartMeetNow", &SimRoomService::OnStartMeetNow},
        {"InviteAttendees", &SimRoomService::OnInviteAttendees},
        {"InviteLegacyRoomSystems", &SimRoomService::OnInviteLegacyRoomSystems},

        // devices
        {"SelectMicrophone", &SimRoomService::OnSelectDevice},
        {"SelectSpeaker", &SimRoomService::OnSelectDevice},
        {"SelectCamera", &SimRoomService::OnSelectDevice},
        {"SetDeviceDisplayName", &SimRoomService::OnSetDeviceDisplayName},
        {"SetMicrophoneVolume", &SimRoomService::OnSetMicrophoneVolume},
        {"AnswerCombinedMicConfirm", &SimRoomService::OnAnswerCombinedMicConfirm},
        {"SetSpeakerVolume", &SimRoomService::OnSetSpeakerVolume},
        {"StartMicrophoneTest", &SimRoomService::OnStartMicrophoneTest},
        {"StartTestMic", &SimRoomService::OnStartMicrophoneTest},
        {"SwitchCamera", &SimRoomService::OnPeopleCamera},
        {"SaveCameraPreset", &SimRoomService::OnSaveCameraPreset},
        {"RecallCameraPreset", &SimRoomService::OnRecallCameraPreset},
        {"RenameCameraPreset", &SimRoomService::OnRenameCameraPreset},
        {"ShareContentCamera", &SimRoomService::OnShareContentCamera},
        {"QueryContactList", &SimRoomService::OnQueryContactList},
        {"MuteUserAudio", &SimRoomService::OnPeopleParticipantAction},
        {"MuteUserVideo", &SimRoomService::OnPeopleParticipantAction},
        {"SetMeetingLocked", &SimRoomService::OnSetMeetingLocked},

        // sharing
        {"LaunchSharingMeeting", &SimRoomService::OnLaunchSharingMeeting},
        {"StopSharing", &SimRoomService::OnStopSharing},
        {"SetBlackMagicSharing", &SimRoomService::OnSetBlackMagicSharing},
        {"SelectContentCamera", &SimRoomService::OnSelectContentCamera},
        {"SetMultiShareEnabled", &SimRoomService::OnSetMultiShareEnabled},
        {"SetOptimizeVideoSharing", &SimRoomService::OnSetOptimizeVideoSharing},
        {"RaiseUserHand", &SimRoomService::OnRaiseUserHand},

        // hosted
        {"AnswerCertificateTrust", &SimRoomService::OnAnswerCertificateTrust},
        {"SetAudioEchoTestRunning", &SimRoomService::OnSetAudioEchoTestRunning},
        {"RestartAfterFailedAudioEchoTest", &SimRoomService::OnRestartAfterFailedAudioEchoTest},
        {"SetCecOption", &SimRoomService::OnSetCecOption},
        {"SetScreenOrder", &SimRoomService::OnSetScreenOrder},
        {"SetScreenShareSource", &SimRoomService::OnSetScreenShareSource},
        {"SelectScreenShareSource", &SimRoomService::OnSetScreenShareSource},
        {"ChangeLockPasscode", &SimRoomService::OnChangeLockPasscode},
        {"SendEmail", &SimRoomService::OnSendEmail},
        {"SendProblemReport", &SimRoomService::OnSendProblemReport},
        {"SetAudioTroubleShootingEnabled", &SimRoomService::OnSetAudioTroubleShootingEnabled},
        {"SetDisplayTopBanner", &SimRoomService::OnSetDisplayTopBanner},
        {"SendFeedback", &SimRoomService::OnPeopleSendFeedback},

        // services
        {"PinUserToScreen", &SimRoomService::OnPeoplePinUserToScreen},
        {"UnpinUser", &SimRoomService::OnPeopleUnpinUser},
        {"SendRemoteCameraRequest", &SimRoomService::OnPeopleCameraRequest},
        {"RequestChatHistory", &SimRoomService::OnRequestChatHistory},
        // meetingChat
        {"SetChatNotification", &SimRoomService::OnSetChatNotification},
        {"SetFullChat", &SimRoomService::OnSetFullChat},
        {"SetClosedCaptionSettings", &SimRoomService::OnSetClosedCaptionSettings},
        {"SetFloatingVideoOptions", &SimRoomService::OnSetFloatingVideoOptions},
        {"SetContentVideoSwapped", &SimRoomService::OnSetContentVideoSwapped},
        {"DownloadFile", &SimRoomService::OnDownloadFile},
        {"GenerateUltrasound", &SimRoomService::OnGenerateUltrasound},
        {"GetUltrasoundSamples", &SimRoomService::OnGetUltrasoundSamples},
        {"GetUltrasoundSampleCount", &SimRoomService::OnGetUltrasoundSampleCount},
        {"GetUltrasoundFormat", &SimRoomService::OnGetUltrasoundFormat},
        {"ReleaseUltrasound", &SimRoomService::OnReleaseUltrasound},

        // home
        {"StartScheduledMeeting", &SimRoomService::OnStartScheduledMeeting},
        {"JoinScheduledMeeting", &SimRoomService::OnJoinScheduledMeeting},
        {"NotifyMeetingAlert", &SimRoomService::OnNotifyMeetingAlert},
        {"DismissMeetingAlert", &SimRoomService::OnDismissMeetingAlert},
        {"NotifyScheduleWindow", &SimRoomService::OnNotifyScheduleWindow},

        // people
        {"AdmitFromWaitingRoom", &SimRoomService::OnPeopleAdmit},
        {"AdmitAllFromWaitingRoom", &SimRoomService::OnPeopleAdmit},
        {"RaiseUserHand", &SimRoomService::OnPeopleRoles},
        {"MakeHost", &SimRoomService::OnPeopleRoles},
        {"ConfirmedParticipantAction", &SimRoomService::OnPeopleRoles},
        {"SetCoHost", &SimRoomService::OnPeopleRoles},
        {"SetParticipantOptionC", &SimRoomService::OnPeopleRoles},
        {"SpotlightUser", &SimRoomService::OnPeopleSpotlight},
        {"RemoveSpotlight", &SimRoomService::OnPeopleSpotlight},
        {"SetMuteOnEntry", &SimRoomService::OnPeopleOptions},
        {"SetMeetingOptionB", &SimRoomService::OnPeopleOptions},
        {"SetMeetingWideOption", &SimRoomService::OnPeopleOptions},
        {"SetMeetingOptionC", &SimRoomService::OnPeopleOptions},
        {"SetShowAudioParticipants", &SimRoomService::OnPeopleOptions},
        {"SetHideSelfVideo", &SimRoomService::OnPeopleOptions},
        {"MuteAllParticipants", &SimRoomService::OnPeopleOptions},
        {"PinVideo", &SimRoomService::OnDisplayPinVideo},
        {"SetCameraSerialPort", &SimRoomService::OnPeopleSetCameraSerialPort},
        {"MirrorVideo", &SimRoomService::OnPeopleCamera},
        {"SetCameraIntelligentZoom", &SimRoomService::OnPeopleCamera},
        {"SetCameraMoveSpeed", &SimRoomService::OnPeopleCamera},
        {"SetNamedCameraMoveSpeed", &SimRoomService::OnPeopleCamera},
        {"NotifyCameraControlShown", &SimRoomService::OnPeopleCamera},
        {"SwitchRemoteCamera", &SimRoomService::OnPeopleCamera},

        // panel (a check-in of the panel's calendar goes through the home family's JoinScheduledMeeting)
    };
    return handlers;
}

// Runs the handler for the call. A name without an entry is no error: it is logged and gets the
// same empty result as a handler that answers through the queue, so the caller cannot tell the two
// apart by the result.
ServiceResult SimRoomService::Dispatch(const ServiceCall& call)
{
    const auto& handlers = Handlers();
    // Comes before the lookup, so it sees calls that have no handler as well.
    RecordDeviceSettingsCall(call);
    if (const auto it = handlers.find(call.name); it != handlers.end()) {
        return (this->*(it->second))(call);
    }
    // Arguments are masked where secret, so this line may be kept in any log.
    QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: accepted " << call.ToString(true);
    return {};
}

// The one place here where queued events reach the client, so a client that stops pumping hears
// nothing more. First whatever has fallen due is added to the queue, then a limited number of
// events is delivered from its front.
ServiceResult SimRoomService::OnPump(const ServiceCall&)
{
    if (m_pumping) {
        return {}; // a handler that pumps again gets nothing: delivery stays in queue order
    }
    m_pumping = true;
    // These steps come before the budget is taken, so an event that falls due now can still go out
    // in this same pump if the events ahead of it leave room.
    QueueDueCallers();
    QueueDuePresenceSignIn();
    QueueDueHomeEvents();
    QueueDueEchoSteps();
    QueueDueSettingsInMeeting();
    QueueDueDisplaySources();
    QueueDueSettingsHomeEvents();
    QueueDuePresenters();
    QueueDueAdmission();
    // Only what was queued before this pump: answers to calls made by the handlers come later.
    std::size_t budget = std::min<std::size_t>(m_pending.size(), static_cast<std::size_t>(m_scenario.eventsPerPump));
    // The budget is fixed before the first delivery: with 5 events waiting and eventsPerPump at 3,
    // three go out and two wait for the next pump. Since a delivery runs client code that may call
    // back into this service, the queue is checked again before each front().
    while (budget-- > 0 && !m_pending.empty()) {
        // Moved out and removed before it runs, because the client's handler may make calls that
        // append to m_pending while deliver is still executing.
        PendingEvent event = std::move(m_pending.front());
        m_pending.pop_front();
        QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: delivering " << event.name;
        event.deliver();
    }
    m_pumping = false;
    return {};
}

// Signs in with the account and answers with the rooms it may choose from, plus a refresh token.
// The client then picks a room through LoginWithRefreshToken. Outcomes arrive as queued events;
// the returned result is empty either way.
ServiceResult SimRoomService::OnLoginWithEmail(const ServiceCall& call)
{
    const std::string email = TextArg(call, 0);
    const std::string password = TextArg(call, 1);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: e-mail sign-in requested for " << email;
    // A scripted outcome takes over the whole call before the address or password is looked at.
    if (AnswerScriptedSignIn()) {
        return {};
    }

    if (!IsWellFormedEmail(email)) {
        QueueSignInFailure(ToInt(WebSignInResult::BadAddress));
        return {};
    }
    // Tried ahead of the scenario's main account; when it returns true the call has been answered
    // and the checks below are skipped.
    if (AnswerSetupAccountSignIn(email, password)) {
        return {};
    }
    // The address is compared without regard to case, the password exactly as SameSecret does it.
    // A scenario with an empty accountPassword refuses every password here, an empty one included.
    const bool knownAccount = EqualNoCase(email, m_scenario.accountEmail);
    const bool passwordMatches =
        !m_scenario.accountPassword.empty() && SameSecret(password, m_scenario.accountPassword);
    // An unknown account and a wrong password get the same result code, so the answer does not
    // show which of them was wrong.
    if (!knownAccount || !passwordMatches) {
        QueueSignInFailure(ToInt(WebSignInResult::BadPassword));
        return {};
    }

    // Set-up rooms are left out, so the list can be shorter than m_scenario.rooms and a position
    // in it is not an index into m_roomKeys.
    std::vector<RoomListEntry> rooms;
    for (const SimRoom& room : m_scenario.rooms) {
        if (!IsSetupRoom(room.address)) {
            rooms.push_back(RoomListEntry{room.text, room.address, room.name});
        }
    }
    const std::wstring token = Utf8ToWide(IssueRefreshToken());
    // The list and the token are captured by value, since the event runs in a later pump, when
    // these locals are gone.
    QueueWeb("myReceiveRoomList", [rooms, token](IQBTAppWebEvent& sink) {
        const int32_t accountValue = 0;
        sink.myReceiveRoomList(rooms, token, accountValue);
    });
    return {};
}

// Signs in to one room with a token from an earlier sign-in. Success issues a new token, which
// replaces the one just used, so the client has to keep the token from each answer for its next
// sign-in.
ServiceResult SimRoomService::OnLoginWithRefreshToken(const ServiceCall& call)
{
    const std::string token = TextArg(call, 0);
    const std::string roomEmail = TextArg(call, 1);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: refresh-token sign-in requested for room " << roomEmail;
    if (AnswerScriptedSignIn()) {
        return {};
    }

    if (!IsCurrentRefreshToken(token)) {
        QueueSignInFailure(ToInt(WebSignInResult::TokenRejected));
        return {};
    }
    const SimRoom* room = FindRoomByAddress(roomEmail);
    // An unknown room is refused before a new token is issued, so the client can try again with
    // the same token and another address.
    if (room == nullptr) {
        QueueSignInFailure(ToInt(WebSignInResult::BadAddress));
        return {};
    }
    m_signedInRoom = room->address;
    // IssueRefreshToken has already replaced m_refreshToken by the time the event is delivered;
    // the new value reaches the client only inside this LoginInfo.
    const LoginInfo info = BuildLoginInfo(*room, IssueRefreshToken());
    QueueSignInAfterCertificateCheck(
        [info](IQBTAppWebEvent& sink) { sink.myWebLoginFinish(ToInt(WebSignInResult::SignedIn), &info); });
    return {};
}

// First of the two connection steps: it only finds the room by its application address. Connected
// means that the address is known, not that the client may use the room; that is settled by the
// key in ConnectToQB.
ServiceResult SimRoomService::OnStartConnectToRoom(const ServiceCall& call)
{
    const std::string address = TextArg(call, 0);
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: connection to room application " << address << " requested";
    if (AnswerScriptedConnectFailure()) {
        return {};
    }
    // Set at once, although myConnect is delivered later. An unknown address stores null and so
    // also ends an earlier connection, and a repeated connect has to pass the key check again.
    m_connectedRoom = FindRoomByAppAddress(address);
    m_roomVerified = false;
    const int32_t reason =
        ToInt(m_connectedRoom != nullptr ? RoomConnectReason::Connected : RoomConnectReason::Unreachable);
    QueueConnect("myConnect", [reason](IQBTAppConnectQBEvent& sink) { sink.myConnect(reason); });
    return {};
}

// Second connection step: checks the room key and then queues the room's opening events. It has to
// follow a StartConnectToRoom for the same address.
ServiceResult SimRoomService::OnConnectToQB(const ServiceCall& call)
{
    // The room serves a scheduling panel its room calendar, and a controller the day's meetings.
    m_panelMode = IntArg(call, 0) == kWorkModePanel;
    const std::string address = TextArg(call, 1);
    const std::string key = TextArg(call, 3);
    const SimRoom* room = FindRoomByAppAddress(address);
    // Comparing pointers is enough, because both come from FindRoomByAppAddress and point into
    // m_scenario.rooms. After connecting to room A, a call that names room B ends here, and the
    // link to A is left as it was.
    if (room == nullptr || room != m_connectedRoom) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: room description sent to " << address
                                      << ", which is not connected";
        QueueConnect("onCloseWithReason", [](IQBTAppConnectQBEvent& sink) {
            sink.onCloseWithReason(ToInt(RoomConnectReason::Unreachable));
        });
        return {};
    }
    // The room's position in the vector, from pointer subtraction: the third room gives 2 and so
    // m_roomKeys[2]. This holds only for a pointer into m_scenario.rooms, never for a copied
    // SimRoom.
    const auto index = static_cast<std::size_t>(room - m_scenario.rooms.data());
    if (!SameSecret(key, m_roomKeys[index])) {
        QBT_LOG(logging::LOG_WARNING) << "qbt_sdk sim: room " << room->name << " rejected the room key";
        // A wrong key drops the link as well. Another try has to begin with StartConnectToRoom,
        // since with m_connectedRoom null the check above would refuse even the right key.
        m_connectedRoom = nullptr;
        QueueConnect("onCloseWithReason", [](IQBTAppConnectQBEvent& sink) {
            sink.onCloseWithReason(ToInt(RoomConnectReason::KeyRejected));
        });
        return {};
    }

    // From here on RefreshCalendar is answered; it is ignored until the key has been accepted.
    m_roomVerified = true;
    RoomInfo info;
    info.roomState = 1;
    info.roomName = room->name;
    info.roomVersion = room->version;
    AddSettingsRoomTexts(info);
    const std::wstring presenceVersion = Utf8ToWide(room->presenceVersion);
    // The queue keeps its order, so the client hears the presence version, then the room
    // information, and the meeting list only after both. Moving these calls changes the order in
    // which the client sees the events.
    QueueApp("myUpdateVexaPresenceVersion",
             [presenceVersion](IQBTAppEvent& sink) { sink.myUpdateVexaPresenceVersion(presenceVersion); });
    QueueApp("myUpdateRoomInfo", [info](IQBTAppEvent& sink) { sink.myUpdateRoomInfo(info); });
    QueueLocalSharingStatus();
    QueueMeetingList();
    StartCallerSchedule();
    StartHomeSchedule();
    QueueCallsAfterConnect();
    QueueDeviceOpsAfterConnect();
    QueueDeviceSettingsAfterConnect();
    QueuePanelAfterConnect();
    QueueSettingsHomeAfterConnect();
    return {};
}

ServiceResult SimRoomService::OnCloseQBConnection(const ServiceCall&)
{
    // The controller closed the link itself: a real room reports nothing back for that.
    m_connectedRoom = nullptr;
    // Events queued before the close stay in m_pending and are still delivered by later pumps.
    m_roomVerified = false;
    return {};
}

// Sends the whole meeting list again, with times worked out afresh from the clock, but only over a
// link whose key has been accepted.
ServiceResult SimRoomService::OnRefreshCalendar(const ServiceCall&)
{
    if (!m_roomVerified) {
        QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: calendar refresh without a room connection, ignored";
        return {};
    }
    QueueMeetingList();
    return {};
}

// Ends the stored sign-in only. The link to the room stays up, as m_connectedRoom and
// m_roomVerified are not touched. The token is cleared before SaveState runs, so the save happens
// with the signed-out state in place.
ServiceResult SimRoomService::OnSignOutQB(const ServiceCall&)
{
    m_refreshToken.clear(); // a signed-out account accepts no earlier token
    SaveState();
    return {};
}

ServiceResult SimRoomService::OnGetVersion(const ServiceCall&)
{
    ServiceResult result;
    result.text = Utf8ToWide(m_scenario.version);
    return result;
}

ServiceResult SimRoomService::OnGetDisplayVersion(const ServiceCall&)
{
    ServiceResult result;
    // The room says it is a simulated one, in the language the controller shows.
    result.text = Utf8ToWide(m_scenario.displayVersion + " " + TableText(kSimulatedRoomMark, "(simulated room)"));
    return result;
}

ServiceResult SimRoomService::OnGetWebServer(const ServiceCall&)
{
    ServiceResult result;
    result.text = Utf8ToWide(WebServerAddress());
    return result;
}

// Returns the scenario's address as it stands, unless it is the word "loopback". In that case a
// local server is created on the first request and kept in m_webServer, so later calls report the
// same server.
std::string SimRoomService::WebServerAddress()
{
    if (m_scenario.webServer != "loopback")
        return m_scenario.webServer;
    if (!m_webServer) {
        m_webServer = std::make_unique<SimWebServer>();
        (void)m_webServer->Start();
    }
    return m_webServer->Address();
}

ServiceResult SimRoomService::OnIsDomainLoginMode(const ServiceCall&)
{
    ServiceResult result;
    result.flag = m_scenario.login.domainLoginMode;
    return result;
}

// Queues an event for the web interface. The interface is looked up when the event is delivered,
// not when it is queued, so one that is registered in between still gets it. If there is none by
// then, the event is logged and lost, not kept for a later pump.
void SimRoomService::QueueWeb(std::string name, std::function<void(IQBTAppWebEvent&)> event)
{
    m_pending.push_back({name, [this, name, event = std::move(event)] {
                             if (IQBTAppWebEvent* sink = WebSink()) {
                                 event(*sink);
                             } else {
                                 QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: no web interface for " << name;
                             }
                         }});
}

// Connection events share m_pending with the web and room events, so the order holds across all
// three interfaces and not just within one.
void SimRoomService::QueueConnect(std::string name, std::function<void(IQBTAppConnectQBEvent&)> event)
{
    m_pending.push_back({name, [this, name, event = std::move(event)] {
                             if (IQBTAppConnectQBEvent* sink = ConnectSink()) {
                                 event(*sink);
                             } else {
                                 QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: no connection interface for " << name;
                             }
                         }});
}

// The event function may run long after the caller has returned, so it should capture its data by
// value, as the callers here do.
void SimRoomService::QueueApp(std::string name, std::function<void(IQBTAppEvent&)> event)
{
    m_pending.push_back({name, [this, name, event = std::move(event)] {
                             if (IQBTAppEvent* sink = AppSink()) {
                                 event(*sink);
                             } else {
                                 QBT_LOG(logging::LOG_VERBOSE) << "qbt_sdk sim: no room interface for " << name;
                             }
                         }});
}

// Reports a refused sign-in through the same event as a successful one; the client tells them
// apart by the result code.
void SimRoomService::QueueSignInFailure(int32_t result)
{
    QBT_LOG(logging::LOG_INFO) << "qbt_sdk sim: sign-in refused, result = " << result;
    QueueWeb("myWebLoginFinish", [result](IQBTAppWebEvent& sink) {
        // An empty LoginInfo is passed instead of a null pointer, so the client can read its
        // fields on a failure too. It lives only for the length of the callback, so a client that
        // wants to keep anything has to copy it.
        const LoginInfo empty;
        sink.myWebLoginFinish(result, &empty);
    });
}

// The list is built now and carried by the event, so its times belong to the moment of this call
// even if the pump comes later. A panel gets its own list in place of the day's meetings.
void SimRoomService::QueueMeetingList()
{
    const std::vector<MeetingItem> meetings = PanelActive() ? PanelMeetingList() : BuildMeetingList();
    QueueApp("onUpdateMeetingListNotification",
             [meetings](IQBTAppEvent& sink) { sink.onUpdateMeetingListNotification(meetings); });
}

// Finds a room by its address without regard to case; the first match wins. An empty address finds
// nothing, even if a room in the scenario has none. The pointer stays good only while
// m_scenario.rooms is not resized or replaced.
const SimRoom* SimRoomService::FindRoomByAddress(const std::string& address) const
{
    for (const SimRoom& room : m_scenario.rooms) {
        if (!address.empty() && EqualNoCase(room.address, address)) {
            return &room;
        }
    }
    return nullptr;
}

// Unlike FindRoomByAddress, this comparison is exact, including case. OnConnectToQB relies on
// getting the same pointer for the same address as StartConnectToRoom did.
const SimRoom* SimRoomService::FindRoomByAppAddress(const std::string& appAddress) const
{
    for (const SimRoom& room : m_scenario.rooms) {
        if (!appAddress.empty() && room.appAddress == appAddress) {
            return &room;
        }
    }
    return nullptr;
}

// There is one current token at a time: storing the new one makes the previous one useless,
// whichever kind of sign-in asked for it.
std::string SimRoomService::IssueRefreshToken()
{
    m_refreshToken = SimRoomServiceRandomHex(kTokenBytes);
    SaveState();
    return m_refreshToken;
}

std::string SimRoomService::IssueRoomKey()
{
    return SimRoomServiceRandomHex(kTokenBytes);
}

// The test for an empty stored token keeps an empty argument from matching after a sign-out has
// cleared it. A hosted key is accepted on its own, whatever m_refreshToken holds.
bool SimRoomService::IsCurrentRefreshToken(const std::string& token) const
{
    return (!m_refreshToken.empty() && SameSecret(token, m_refreshToken)) || IsHostedRefreshKey(token);
}

// Gathers what the client needs in order to connect: the room's addresses, its key and the new
// refresh token. The room has to be an element of m_scenario.rooms itself, because its position,
// and with it its key, is derived from its memory address.
LoginInfo SimRoomService::BuildLoginInfo(const SimRoom& room, const std::string& refreshToken) const
{
    const auto index = static_cast<std::size_t>(&room - m_scenario.rooms.data());
    LoginInfo info;
    info.roomAddress = room.address;
    info.roomAppAddress = room.appAddress;
    info.roomKey = m_roomKeys[index];
    info.refreshToken = refreshToken;
    info.roomName = room.name;
    info.controllerOnly = m_scenario.controllerOnly;
    info.panelOnly = m_scenario.panelOnly;
    info.ultrasonicDisabled = true; // the simulated room has no speaker to play through
    info.stateTimerPeriod = m_scenario.stateTimerPeriod;
    info.disableCallHistory = m_scenario.disableCallHistory;
    // The steps from here on fill or overwrite fields of the same LoginInfo, so their order
    // matters: a later step wins over an earlier one.
    ApplyHomeLoginFields(info);
    ApplyPanelLogin(info);
    ApplyDeviceSettingsLogin(info);
    // A passcode set through the room (in the settings or the set-up pages) outlives the scenario's.
    if (const std::string passcode = RoomLockPasscode(room.address); !passcode.empty())
        info.roomLockPasscode = passcode;
    ApplySharingLogin(info);
    return info;
}

// Turns an offset in minutes from the anchor into a time. Without a latest end it simply adds the
// minutes. With an anchor of 23:00, a latest end of 23:59 and latestMinutes of 120, offset 60
// becomes 59 * 60 / 120 = 29.5 minutes, so 23:29:30, and offset 120 becomes 23:59. Offset -30
// stays at 22:30, as the past is not drawn closer.
int64_t SimRoomService::DayTimeline::At(int64_t offsetMinutes) const
{
    // A latestEndMs of 0 means that nothing is drawn closer. The test of latestMinutes also keeps
    // the division below away from zero.
    if (latestEndMs <= 0 || latestMinutes <= 0 || offsetMinutes <= 0)
        return anchorMs + offsetMinutes * 60000;
    // Ahead of now, in proportion, in whole seconds: the order and the gaps keep their shape.
    const int64_t ms = (latestEndMs - anchorMs) * std::min(offsetMinutes, latestMinutes) / latestMinutes;
    // Integer division drops the milliseconds: 29500 becomes 29000.
    return anchorMs + ms / 1000 * 1000;
}

// The end of an entry, kept from falling almost at once when the day is drawn closer. With the
// 23:00 anchor, 23:59 end and 120 minutes of At, an entry from -55 lasting 56 minutes would end 29
// seconds after 23:00; it ends at 23:05 instead.
int64_t SimRoomService::DayTimeline::End(int64_t startOffsetMinutes, int64_t durationMinutes) const
{
    const int64_t offset = startOffsetMinutes + durationMinutes;
    const int64_t end = At(offset);
    // An entry that is over by the anchor keeps its true end; the five-minute minimum would bring
    // it back to life.
    if (latestEndMs <= 0 || offset <= 0)
        return end;
    constexpr int64_t kLeastAheadMs = 5 * 60000;
    // The minimum is itself capped by latestEndMs, so it cannot push an end past midnight: at
    // 23:58 with a latest end of 23:59:59, that is the end used.
    return std::max(end, std::min(latestEndMs, anchorMs + kLeastAheadMs));
}

// Chooses the anchor for the day's offsets and, late in the day, the limit they are squeezed
// under. It reads the clock on each call, so one list should use a single DayTimeline for all its
// entries.
SimRoomService::DayTimeline SimRoomService::Day() const
{
    // Whole minutes, so that the texts read like a calendar's.
    const int64_t nowMs = m_wallClock() / 60000 * 60000;
    DayTimeline day;
    day.anchorMs = nowMs;
    // Without this option offsets are plain minutes from now, and entries may fall on yesterday or
    // tomorrow.
    if (!m_scenario.dayWithinToday)
        return day;
    // The earliest start and the latest end of the day's entries, in minutes from now.
    bool any = false;
    int64_t first = 0;
    int64_t last = 0;
    // The flag lets the first entry set both bounds; starting from 0 would count "now" as an
    // entry. Entries of -30 for 60 minutes and 45 for 30 minutes give first = -30 and last = 75.
    const auto span = [&](int start, int duration) {
        first = any ? std::min<int64_t>(first, start) : start;
        last = any ? std::max<int64_t>(last, int64_t{start} + duration) : int64_t{start} + duration;
        any = true;
    };
    for (const SimMeeting& m : m_scenario.meetings)
        span(m.startOffsetMinutes, m.durationMinutes);
    for (const std::vector<SimBooking>* list :
         {&m_scenario.devices.bookings, &m_scenario.home.bookings, &m_scenario.sharing.bookings})
        for (const SimBooking& b : *list)
            span(b.startOffsetMinutes, b.durationMinutes);
    // Whole-day bookings are passed over, so that they do not widen the span that has to fit into
    // today.
    for (const SimPanelBooking& b : m_scenario.panel.bookings)
        if (!b.wholeDay)
            span(b.startOffsetMinutes, b.durationMinutes);
    if (!any)
        return day;
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm parts{};
    // Midnight is meant in local time, so the result depends on the time zone of the process.
    localtime_r(&seconds, &parts);
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies at midnight, which may differ from the
    // present hour.
    parts.tm_isdst = -1;
    const int64_t dayStartMs = int64_t{std::mktime(&parts)} * 1000;
    // Steps the calendar day instead of adding 24 hours. mktime turns the 32nd into the first of
    // the next month, and days of 23 or 25 hours come out right. The flag is reset because the
    // first mktime call has filled it in.
    parts.tm_mday += 1;
    parts.tm_isdst = -1;
    const int64_t midnightMs = int64_t{std::mktime(&parts)} * 1000;
    // At 00:10 with first = -30, the earliest entry would start at 23:40 yesterday. The anchor
    // becomes 00:30, so that entry starts at 00:00 and the others keep their distance from it.
    // This case is tested first, so such a day is moved and not also squeezed.
    if (nowMs + first * 60000 < dayStartMs) {
        // Just after midnight: the day begins at midnight, all of it still ahead.
        day.anchorMs = dayStartMs - first * 60000;
    } else if (last > 0 && nowMs + last * 60000 > midnightMs - 60000) {
        // Late in the evening there is no room for what lies ahead; moved back it would all be
        // over. It is drawn closer instead, to end in the day's last minute (its last second
        // when that minute has come), and what already began or ended stays where it was.
        day.latestMinutes = last;
        // At 23:00 with last = 120 the day would run to 01:00, so the limit becomes 23:59 and At
        // scales the 120 minutes into 59.
        day.latestEndMs = midnightMs - 60000;
        // At 23:57 the limit of 23:59 still stands. At 23:58 it would be only a minute away, so
        // 23:59:59 is taken, which also keeps the limit ahead of the anchor at 23:59.
        if (day.latestEndMs <= nowMs + 60000)
            day.latestEndMs = midnightMs - 1000;
    }
    return day;
}

// Builds the list for a controller: the scenario's meetings first, then the bookings of the other
// groups. All of them use the same DayTimeline, so a clock that moves on meanwhile cannot shift
// them against each other.
std::vector<MeetingItem> SimRoomService::BuildMeetingList() const
{
    const DayTimeline day = Day();
    // Without a connected room the name is left empty instead of following a null pointer.
    const std::string roomName = m_connectedRoom ? m_connectedRoom->name : std::string();
    std::vector<MeetingItem> meetings;
    for (const SimMeeting& meeting : m_scenario.meetings) {
        const int64_t startMs = day.At(meeting.startOffsetMinutes);
        MeetingItem item;
        item.topic = meeting.topic;
        item.meetingNumber = meeting.meetingNumber;
        item.organizerName = meeting.organizerName;
        item.startTime = IsoUtc(startMs);
        // End is used instead of At on the sum of the minutes, so that a running meeting does not
        // end within seconds when the day is squeezed.
        item.endTime = IsoUtc(day.End(meeting.startOffsetMinutes, meeting.durationMinutes));
        item.organizerEmail = meeting.organizerEmail;
        item.creatorName = meeting.organizerName;
        item.isPrivate = meeting.isPrivate;
        item.roomName = roomName;
        meetings.push_back(std::move(item));
    }
    AppendBookings(meetings, day, roomName);
    AppendHomeBookings(meetings, day, roomName);
    AppendSharingBookings(meetings, day, roomName);
    // Sorted last, because the groups are appended one after another and their times can
    // interleave.
    SortByStart(meetings);
    return meetings;
}

} // namespace qbt_sdk::sim
