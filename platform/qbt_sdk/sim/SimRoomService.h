#pragma once

// A deterministic stand-in for the room application and the conference service. It answers the
// operations the way a real room does, with events queued now and delivered over the following
// pumps (a few per pump, in queue order), never outside Pump.
//
// It plays a whole room: sign-in and set-up, the connection to the room application, the room's
// information and the day's bookings, meetings with their participants, chat and sharing, phone,
// SIP and room-system calls, the settings pages' devices, and the door-panel mode; each family
// has its own SimRoom*.cpp. An operation it has no answer for is accepted and answered with
// nothing. Each answer is one entry of a handler table, so answers for more operations slot in
// beside the existing ones.
//
// Credentials are checked as a service would: an empty or malformed e-mail, an unknown account or
// a wrong password fail; refresh tokens and room keys are random, each sign-in replaces the
// previous token, and an unknown, replaced or withdrawn token fails. With a state file
// (UseStateFile) they outlive a restart, as a real service's do. No credential is ever logged.

#include "qbt_sdk/QBTAppServiceDispatcher.h"
#include "qbt_sdk/sim/SimScenario.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qbt_sdk::sim {

class SimWebServer;

class SimRoomService : public QBTAppServiceDispatcher {
public:
    using WallClock = std::function<int64_t()>;

    // The clock gives "now" in UTC milliseconds; by default the clock layer's wall time.
    explicit SimRoomService(SimScenario scenario, WallClock wallClock = {});
    ~SimRoomService() override;

    SimRoomService(const SimRoomService&) = delete;
    SimRoomService& operator=(const SimRoomService&) = delete;

    [[nodiscard]] const SimScenario& Scenario() const { return m_scenario; }
    // services: what the room's meeting sends as it begins (the proximity code, the speaker
    // white list, the first page of participants), and the scenario's script of live events.
    void BeginMeetingServices();
    // Queues count steps of the script from first (all of them by default).
    void PlayServicesScript(std::size_t first = 0, std::size_t count = static_cast<std::size_t>(-1));
    // A far end asks to control the room's camera (kind 3), or offers the room control of its own
    // (kind 5), as the script's "request" step does.
    void FarEndAsksForCamera(int32_t kind, int32_t userId);
    // The meeting puts the room in silent mode (the host holds it apart), or lets it back, as the
    // script's "silentMode" step does.
    void PutInSilentMode(bool on);
    // The room's presence account is signed out on the service while the room stays connected.
    void PresenceSignsOut();
    // The room's schedule window begins (inside: the screen dims) or ends, as the script's
    // "scheduleWindow" step does.
    void ScheduleWindowChanges(bool inside);
    [[nodiscard]] int CameraAnswerCount() const { return m_cameraAnswers; }
    [[nodiscard]] static std::vector<int16_t> SignalFor(const std::string& code, int32_t action);

    // Events queued and not yet delivered.
    [[nodiscard]] std::size_t PendingEventCount() const { return m_pending.size(); }
    // devices: the operations the controller called, in order ("Name(a, b)", secrets masked): the
    // last kKeptCalls at least (older ones go in batches, so a room that runs for days keeps a
    // bounded record), and never the pump, which runs every pump period and operates nothing.
    static constexpr std::size_t kKeptCalls = 1024;
    [[nodiscard]] const std::vector<std::string>& Calls() const { return m_deviceSettingsCalls; }
    void ClearCalls() { m_deviceSettingsCalls.clear(); }
    // devices: the screen numbers the calibration gave each place (left first), and the displays' CEC state.
    [[nodiscard]] const std::vector<int32_t>& ScreenOrder() const { return m_screenOrder; }
    [[nodiscard]] bool DisplaysOn() const { return m_displaysOn; }
    // devices: the service tells the room's screens' source slots again in another pin layout
    // state (the one a screen shared among several confirms a new source in: 2 with the source's
    // name, 3 with the second confirmation); the slots go at once in a running meeting whose
    // slots went already, else with the meeting's first ones.
    void ChangeDisplayPinMode(int32_t mode);
    // calls: the key tones sent into a SIP call or to a meeting's phone participants, in order.
    [[nodiscard]] const std::vector<std::string>& SentTones() const { return m_sentTones; }
    // calls: the numbers of the call-outs the controller hung up or whose meeting it ended, in order.
    [[nodiscard]] const std::vector<std::string>& EndedCallOuts() const { return m_endedCallOuts; }
    // calls: the far end of the SIP call hangs up (nothing when no call runs).
    void EndSipCallFromPeer();
    // calls: the scenario's caller at this index (its "callers") rings now, as it rings at its
    // time, whatever the schedule; false when there is none at the index.
    bool RingCallerNow(std::size_t index);
    // login: whether a sign-in with this refresh token would be accepted now.
    [[nodiscard]] bool AcceptsRefreshToken(const std::string& token) const { return IsCurrentRefreshToken(token); }
    // Whether the text is an e-mail address the service would accept.
    [[nodiscard]] static bool IsWellFormedEmail(const std::string& email);

protected:
    ServiceResult Dispatch(const ServiceCall& call) override;

private:
    using Handler = ServiceResult (SimRoomService::*)(const ServiceCall&);
    struct PendingEvent {
        std::string name;
        std::function<void()> deliver;
    };

    static const std::unordered_map<std::string_view, Handler>& Handlers();

    ServiceResult OnPump(const ServiceCall& call);
    ServiceResult OnLoginWithEmail(const ServiceCall& call);
    ServiceResult OnLoginWithRefreshToken(const ServiceCall& call);
    ServiceResult OnStartConnectToRoom(const ServiceCall& call);
    ServiceResult OnConnectToQB(const ServiceCall& call);
    ServiceResult OnCloseQBConnection(const ServiceCall& call);
    ServiceResult OnRefreshCalendar(const ServiceCall& call);
    ServiceResult OnSignOutQB(const ServiceCall& call);
    ServiceResult OnGetVersion(const ServiceCall& call);
    ServiceResult OnGetDisplayVersion(const ServiceCall& call);
    ServiceResult OnGetWebServer(const ServiceCall& call);
    ServiceResult OnIsDomainLoginMode(const ServiceCall& call);

    void QueueWeb(std::string name, std::function<void(IQBTAppWebEvent&)> event);
    void QueueConnect(std::string name, std::function<void(IQBTAppConnectQBEvent&)> event);
    void QueueApp(std::string name, std::function<void(IQBTAppEvent&)> event);
    void QueueSignInFailure(int32_t result);
    void QueueMeetingList();

    [[nodiscard]] const SimRoom* FindRoomByAddress(const std::string& address) const;
    [[nodiscard]] const SimRoom* FindRoomByAppAddress(const std::string& appAddress) const;
    [[nodiscard]] std::string IssueRefreshToken();
    [[nodiscard]] bool IsCurrentRefreshToken(const std::string& token) const;
    [[nodiscard]] LoginInfo BuildLoginInfo(const SimRoom& room, const std::string& refreshToken) const;
    [[nodiscard]] std::vector<MeetingItem> BuildMeetingList() const;
    // Where the day's entries fall: each entry's minutes from now, as the scenario gives them,
    // become a wall time. Now is taken in whole minutes; when the scenario asks, every entry falls
    // on today's local date: just after midnight the day moves on to begin at midnight, and late in
    // the evening what lies ahead is drawn closer so that it ends before midnight, still ahead.
    struct DayTimeline {
        int64_t anchorMs{0};
        // Late in the evening: the latest end (minutes from the anchor) and the wall time it is
        // drawn to; 0 when nothing is drawn closer.
        int64_t latestMinutes{0};
        int64_t latestEndMs{0};
        [[nodiscard]] int64_t At(int64_t offsetMinutes) const;
        // The end of an entry: drawn closer, an entry still ahead lasts at least a few minutes
        // (to the day's last second at the most), so that it can still be seen and joined.
        [[nodiscard]] int64_t End(int64_t startOffsetMinutes, int64_t durationMinutes) const;
    };
    [[nodiscard]] DayTimeline Day() const;

    // ----- Answers by family (SimRoom<Family>.cpp); each family adds its handlers to Handlers()

    // login: sign-in results, pairing codes, room set-up
public:
    // The room application closes the link with this reason (as when the room goes away).
    void CloseRoomConnection(int32_t reason);
    // The service closes the push channel with this code (3501 to 3509).
    void ClosePushChannel(int32_t code);
    // Whether the push channel is up.
    [[nodiscard]] bool IsPushChannelUp() const { return m_pushUp; }

private:
    ServiceResult OnQueryWithPairingCode(const ServiceCall& call);
    ServiceResult OnRequestCalendarList(const ServiceCall& call);
    ServiceResult OnRequestLocationList(const ServiceCall& call);
    ServiceResult OnCreateNewRoom(const ServiceCall& call);
    ServiceResult OnUpdateRoomNamerOrLockCode(const ServiceCall& call);
    ServiceResult OnAssignRoomCalendar(const ServiceCall& call);
    ServiceResult OnAssignRoomLocation(const ServiceCall& call);
    ServiceResult OnPrepareReconnect(const ServiceCall& call);
    ServiceResult OnStopPushNotification(const ServiceCall& call);
    ServiceResult OnRenewPushToken(const ServiceCall& call);
    ServiceResult OnPassLoginToken(const ServiceCall& call);
    void QueuePush(std::string name, std::function<void(IPushNotificationConnectEvent&)> event);
    // A scripted sign-in answer from the scenario, when one is due; true when it was queued.
    bool AnswerScriptedSignIn();
    // A scripted connection failure from the scenario, when one is due.
    bool AnswerScriptedConnectFailure();
    [[nodiscard]] int FindRoomIndexByAddress(const std::string& address) const;

    std::size_t m_signInResultIndex{0};
    int m_connectFailuresLeft{-1}; // -1 until the scenario's count is taken
    std::size_t m_pushCloseIndex{0};
    bool m_pushUp{false};
    std::vector<std::string> m_usedPairingCodes;

    // meeting: start, join, call status, exit, room information, in-meeting status
    // The room runs one meeting at a time, whether or not the controller finished its room
    // connection, so meeting suites need not sign in first.
    ServiceResult OnJoinMeeting(const ServiceCall& call);
    ServiceResult OnStartPmiMeeting(const ServiceCall& call);
    ServiceResult OnSendMeetingPassword(const ServiceCall& call);
    ServiceResult OnEndMeeting(const ServiceCall& call);
    ServiceResult OnLeaveJoiningMeeting(const ServiceCall& call);
    ServiceResult OnMuteAudio(const ServiceCall& call);
    ServiceResult OnMuteVideo(const ServiceCall& call);
    [[nodiscard]] const SimJoinableMeeting* FindJoinableMeeting(const std::string& number) const;
    // Whether the scenario's meeting of this number (joinable or of the day) asks for a
    // recording notice address.
    [[nodiscard]] bool RecordingAsksForAddress(const std::string& number) const;
    void QueueMeetingAnnounced();
    // After the password and the waiting room: the meeting runs and reports its state.
    void QueueMeetingRuns();
    void QueueMeetingExit(int32_t endForAll);
    void QueueLocalSharingStatus();
    ServiceResult OnSetVideoLayout(const ServiceCall& call);
    ServiceResult OnChangeGalleryPage(const ServiceCall& call);
    ServiceResult OnSetCloudRecording(const ServiceCall& call);
    ServiceResult OnSetMeetingRecording(const ServiceCall& call);
    // Starts or stops the recording when the meeting runs and allows it, and reports the new state.
    void SetRecording(bool on);
    ServiceResult OnSetCloudRecordingNotificationEmail(const ServiceCall& call);
    ServiceResult OnSwitchToNextCamera(const ServiceCall& call);
    ServiceResult OnShareContent(const ServiceCall& call);
    ServiceResult OnRespondToVideoUnmuteRequest(const ServiceCall& call);
    void QueueVideoLayout();
    void QueueGalleryPage();
    void QueueRecordingState();

    // meetingChat (SimRoomChat.cpp): chat, captions and the view layout's answers
    void BeginMeetingChat();
    // False when the scenario has no chat of its own (the services' history answers then).
    bool AnswerChatHistory(const ServiceCall& call);
    ServiceResult OnSetChatNotification(const ServiceCall& call);
    ServiceResult OnSetFullChat(const ServiceCall& call);
    ServiceResult OnSetClosedCaptionSettings(const ServiceCall& call);
    ServiceResult OnSetFloatingVideoOptions(const ServiceCall& call);
    ServiceResult OnSetContentVideoSwapped(const ServiceCall& call);
    // A page turn of the thumbnail strip; false when the call turns the gallery.
    bool TurnThumbnailPage(const ServiceCall& call);
    [[nodiscard]] bool IsThumbnailMode() const;
    void QueueLayoutEvents();
    void QueueLayoutOptions();
    void QueueChatSettings();
    bool m_contentSwapped{false};
    int32_t m_thumbnailPage{0};
    int32_t m_floatingCorner{6};
    int32_t m_floatingSize{1};
    bool m_chatNotification{true};
    bool m_fullChat{false};
    int32_t m_lastLiveIndex{0};
    int m_historyRequests{0};
    std::pair<int32_t, int32_t> m_lastHistoryRequest{-1, -1};
    int m_captionSettingsCalls{0};

public:
    // The host's requests to the room while a meeting runs: to start its video (from the
    // participant with this user id) and to unmute (kind 0 the room's audio, 1 its phone audio;
    // show false withdraws the request).
    void HostAsksToStartVideo(int32_t hostUserId);
    void HostAsksToUnmute(int32_t kind, bool show);
    // The meeting's share sources and closed captions change.
    void SetShareSources(std::vector<int32_t> sources);
    void SetClosedCaptions(bool on, int32_t fontSize);
    // The room application goes away in the middle of a meeting (it leaves the meeting without a
    // word to the controller, as when it restarts), closes the link, and stays unreachable for the
    // next failedConnects connection attempts.
    void LoseRoomDuringMeeting(int failedConnects);
    [[nodiscard]] bool IsRecording() const { return m_recording; }
    // How each running meeting the controller ended was ended, in order: 1 for everybody, 0 the
    // room only left.
    [[nodiscard]] const std::vector<int32_t>& MeetingEnds() const { return m_meetingEnds; }
    [[nodiscard]] int32_t VideoLayout() const { return m_videoLayout; }
    [[nodiscard]] int32_t GalleryPage() const { return m_galleryPage; }
    // meetingChat: a participant sends a chat message now (the next index after those known).
    void SendLiveChatMessage(int32_t senderUserId, const std::string& senderName, const std::string& text,
                             const std::string& sendTime);
    [[nodiscard]] int HistoryRequestCount() const { return m_historyRequests; }
    // The last history request's start index and count (-1, -1 before any).
    [[nodiscard]] std::pair<int32_t, int32_t> LastHistoryRequest() const { return m_lastHistoryRequest; }
    [[nodiscard]] int CaptionSettingsCallCount() const { return m_captionSettingsCalls; }
    [[nodiscard]] bool ChatNotificationOn() const { return m_chatNotification; }
    [[nodiscard]] bool FullChatOn() const { return m_fullChat; }
    [[nodiscard]] int32_t FloatingCorner() const { return m_floatingCorner; }
    [[nodiscard]] int32_t FloatingSize() const { return m_floatingSize; }
    [[nodiscard]] bool ContentSwapped() const { return m_contentSwapped; }
    [[nodiscard]] int32_t ThumbnailPage() const { return m_thumbnailPage; }

private:
    enum class SimMeetingPhase {
        None,
        AwaitingPassword,
        InWaitingRoom,
        Running
    };
    // The room waits in the waiting room until the host admits it (at this time, -1: not waiting).
    int64_t m_admitDueMs{-1};
    void QueueDueAdmission();
    // The meeting lets the room in: its state and the events it sends as it comes in.
    void QueueMeetingAdmitted();
    SimMeetingPhase m_meetingPhase{SimMeetingPhase::None};
    SimJoinableMeeting m_meeting;
    bool m_audioMuted{false};
    bool m_videoOn{true};
    bool m_recording{false};
    // The running meeting took a recording notice address; its notice is sent once the recording
    // starts.
    bool m_recordingNoticeDue{false};
    std::vector<int32_t> m_meetingEnds;
    int32_t m_videoLayout{1}; // 1 gallery, 2 speaker, 3 thumbnail, 4 content only
    int32_t m_galleryPage{0};

    // sharing: local share, sharing meeting, content camera, multi-share, optimised video, hand
public:
    // A laptop starts (or stops) sharing to the room with the sharing key.
    void LaptopSharesByKey(bool sharing);
    // An AirPlay sender connects to (or leaves) the room.
    void AirPlaySenderConnects(bool connected);
    // The HDMI capture device is plugged in (connected, then a picture, then sharing) or out.
    void ConnectHdmiSource(bool connected);
    [[nodiscard]] const SharingStatus& LocalShare() const { return m_share; }
    [[nodiscard]] bool IsSharingMeeting() const { return m_sharingMeeting; }
    [[nodiscard]] bool IsMultiShareOn() const { return m_multiShare; }
    [[nodiscard]] bool IsOptimizeVideoOn() const { return m_optimizeVideo; }
    [[nodiscard]] int MultiShareAnswers() const { return m_multiShareAnswers; }
    // The meetings' host locks (or frees) multi-share and optimised video: changes are answered
    // with the unchanged state.
    void LockShareOptions(bool locked);
    [[nodiscard]] bool IsHandRaised() const { return m_handRaised; }

private:
    ServiceResult OnLaunchSharingMeeting(const ServiceCall& call);
    ServiceResult OnShareContentForSharing(const ServiceCall& call);
    ServiceResult OnStopSharing(const ServiceCall& call);
    ServiceResult OnSetBlackMagicSharing(const ServiceCall& call);
    ServiceResult OnSelectContentCamera(const ServiceCall& call);
    ServiceResult OnSetMultiShareEnabled(const ServiceCall& call);
    ServiceResult OnSetOptimizeVideoSharing(const ServiceCall& call);
    ServiceResult OnRaiseUserHand(const ServiceCall& call);
    ServiceResult OnInviteRoomSystemToJoin(const ServiceCall& call);
    void QueueSharingStatus();
    void QueueMeetingSharing(MeetingSharingStatus status);
    // The scenario's presenters: what each does when, counted from the instructions shown.
    enum class ShareStep {
        LaptopStarts,
        LaptopStops,
        AirPlayJoins,
        AirPlayLeaves,
        HdmiPluggedIn,
        HdmiPluggedOut
    };
    void SchedulePresenter(const SimShareSource& source, ShareStep starts, ShareStep stops);
    // Sharing stopped: the presenters of the scenario go, and none that was due comes.
    void EndPresenters();
    void QueueDuePresenters();
    std::vector<std::pair<int64_t, ShareStep>> m_presenterSteps; // (due ms, step)
    void ApplySharingMeetingInfo(MeetingInfo& info);
    // The web server the room reports (its own loopback server, started at the first ask, or the
    // scenario's address): join links, the privacy page and the invitation e-mail all name it.
    std::string WebServerAddress();
    // The room's whole capability block: every part of the scenario that sets a flag. Each block
    // the room sends replaces the last, so every sender sends all of it.
    [[nodiscard]] MeetingCapabilityBlock CapabilityBlock() const;
    void ApplySharingLogin(LoginInfo& info) const;
    void AppendSharingBookings(std::vector<MeetingItem>& meetings, const DayTimeline& day,
                               const std::string& roomName) const;
    void QueueSharingInMeeting();
    // The participant-option block as the room has it, and its event.
    [[nodiscard]] ParticipantOptionFlags ParticipantOptionBlock() const;
    void QueueParticipantOptions();
    static constexpr int32_t kSharingMeetingRecordType = 1;
    SharingStatus m_share;
    ContentCameraInfo m_contentCamera;
    bool m_sharingMeeting{false};
    bool m_multiShare{false};
    int m_multiShareAnswers{0};
    bool m_optimizeVideo{false};
    bool m_handRaised{false};

    // calls: call-outs, SIP, web settings, participants, invitations
    ServiceResult OnPhoneCallOut(const ServiceCall& call);
    ServiceResult OnLaunchCallOutMeeting(const ServiceCall& call);
    // A call-out meeting ends with the exit first; false when none runs.
    bool EndCallOutMeeting();
    // A join of a number the scenario lists as failing is refused; false for any other number.
    bool RefuseFailedJoin(const std::string& number);
    ServiceResult OnRequestParticipants(const ServiceCall& call);
    ServiceResult OnRemoveUser(const ServiceCall& call);
    ServiceResult OnDialSipCall(const ServiceCall& call);
    ServiceResult OnAcceptSipCall(const ServiceCall& call);
    ServiceResult OnHangupSipCall(const ServiceCall& call);
    ServiceResult OnDeclineSipCall(const ServiceCall& call);
    ServiceResult OnMuteSipCallAudio(const ServiceCall& call);
    ServiceResult OnSendSipDTMF(const ServiceCall& call);
    ServiceResult OnSendDTMFImp(const ServiceCall& call);
    // Room invitations: accepting one joins its meeting; one left unanswered for its ringing time
    // is withdrawn by the calling room.
    ServiceResult OnAcceptRoomInvitation(const ServiceCall& call);
    ServiceResult OnDeclineRoomInvitation(const ServiceCall& call);
    void RingInvitation(const RoomInvitationInfo& invitation);
    // The calls nobody answered in their ringing time end: the calling rooms withdraw their
    // invitations and the SIP callers hang up.
    void EndUnansweredCalls();
    // The scenario's room invitations and SIP calls ring at their times after the room connected.
    void StartCallerSchedule();
    void QueueDueCallers();
    void RingCaller(const SimCaller& caller);
    int64_t m_callersDueFromMs{-1};
    std::size_t m_nextCaller{0};
    ServiceResult OnClaimHost(const ServiceCall& call);
    ServiceResult OnReserveMeeting(const ServiceCall& call);
    ServiceResult OnReleaseReservation(const ServiceCall& call);
    // The web settings and the SIP service a room sends once it accepted the room key.
    void QueueCallsAfterConnect();
    void QueueSipCallStatus(const SipCallInfo& call, int32_t status);
    void QueueCallEnded(const SipCallInfo& call, int32_t reason);
    // A participant leaves: the leave event and the new count.
    void RemoveParticipant(std::vector<ParticipantRecord>::iterator it);
    [[nodiscard]] std::vector<ParticipantRecord> MeetingParticipantPage(int32_t offset, int32_t count) const;
    // The call-out meeting the room runs, its participants (the room first) and the SIP call.
    bool m_callOutMeetingRunning{false};
    std::vector<std::string> m_sentTones;
    std::vector<std::string> m_endedCallOuts;
    std::vector<ParticipantRecord> m_participants;
    SipCallInfo m_sipCall;
    struct RingingInvitation {
        RoomInvitationInfo invitation;
        int64_t withdrawnAtMs{0};
    };
    std::vector<RingingInvitation> m_ringing;
    // Incoming SIP calls not answered yet; each caller gives up at its time.
    struct RingingSipCall {
        SipCallInfo call;
        int64_t givesUpAtMs{0};
    };
    std::vector<RingingSipCall> m_ringingSipCalls;
    void StopRingingSipCall(const std::string& callId);

    // meet now: an instant meeting started with invitees, invitations into the running meeting
public:
    // What the controller asked of the room for meet-now meetings, in order.
    struct MeetNowRecord {
        // The people each instant meeting was started with (their directory ids).
        std::vector<std::vector<std::string>> starts;
        // People and legacy room systems invited into a running meeting.
        std::vector<std::vector<std::string>> invitedPeople;
        std::vector<std::vector<std::string>> invitedRoomSystems;
    };
    [[nodiscard]] const MeetNowRecord& MeetNow() const { return m_meetNowRecord; }

private:
    ServiceResult OnStartMeetNow(const ServiceCall& call);
    ServiceResult OnInviteAttendees(const ServiceCall& call);
    ServiceResult OnInviteLegacyRoomSystems(const ServiceCall& call);
    // Once the instant meeting runs, the people it was started with join it, as a service calls
    // them in; they stay in the meeting's participants until it ends.
    void QueueMeetNowInvitees();
    MeetNowRecord m_meetNowRecord;
    std::vector<std::string> m_meetNowInvitees;
    std::vector<ParticipantRecord> m_meetNowPeople;

    // devices: devices, cameras, sharing, chat, contacts, calendar
    // Today's bookings of the scenario's calendar, after the plain meetings.
    void AppendBookings(std::vector<MeetingItem>& meetings, const DayTimeline& day, const std::string& roomName) const;
    static void AppendBookingList(const std::vector<SimBooking>& bookings, std::vector<MeetingItem>& meetings,
                                  const DayTimeline& day, const std::string& roomName);
    // The room's devices, presets and directory (SimRoomDeviceOps.cpp).
    ServiceResult OnSelectDevice(const ServiceCall& call);
    // Selects the device in the list the selection call names; false for an unknown id.
    bool SelectDevice(std::string_view call, const std::string& id);
    ServiceResult OnSetDeviceDisplayName(const ServiceCall& call);
    ServiceResult OnAnswerCombinedMicConfirm(const ServiceCall& call);
    ServiceResult OnSetMicrophoneVolume(const ServiceCall& call);
    ServiceResult OnSetSpeakerVolume(const ServiceCall& call);
    ServiceResult OnStartMicrophoneTest(const ServiceCall& call);
    ServiceResult OnSwitchCamera(const ServiceCall& call);
    ServiceResult OnSaveCameraPreset(const ServiceCall& call);
    ServiceResult OnRecallCameraPreset(const ServiceCall& call);
    ServiceResult OnRenameCameraPreset(const ServiceCall& call);
    ServiceResult OnShareContentCamera(const ServiceCall& call);
    ServiceResult OnQueryContactList(const ServiceCall& call);
    // Host actions on a participant of the running call-out meeting: an updated participant.
    ServiceResult OnParticipantAction(const ServiceCall& call);
    ServiceResult OnSetMeetingLocked(const ServiceCall& call);
    // The device information and the directory's size, as a room reports them once connected.
    void QueueDeviceOpsAfterConnect();
    // The meeting's devices, speaker volume and the scenario's chat once a meeting runs.
    void QueueDeviceOpsInMeeting();
    void QueueDeviceInfo();
    // Layout options, share sources, captions and raise-hand as the scenario's meeting reports them.
    void QueueMeetingExtras();
    // The scenario's presence sign-in once it is due (checked at every pump).
    void QueueDuePresenceSignIn();
    int64_t m_presenceSignInDueMs{-1};
    void LoadDeviceOps();
    bool m_deviceOpsLoaded{false};
    // Device settings (SimRoomDeviceSettings.cpp): the scenario's device details over the lists,
    // the settings capabilities and screen counts once connected, CEC, screen order, echo test.
    void ApplyDeviceSettings();
    void ApplyDeviceSettingsLogin(LoginInfo& info) const;
    void QueueDeviceSettingsAfterConnect();
    void RecordDeviceSettingsCall(const ServiceCall& call);
    ServiceResult OnSetCecOption(const ServiceCall& call);
    ServiceResult OnSetScreenOrder(const ServiceCall& call);
    ServiceResult OnRestartAfterFailedAudioEchoTest(const ServiceCall& call);
    // The display choice: the screens' source slots once the controller asks for the screens'
    // pictures in a meeting, and a chosen source answered with its screen's pin event.
    ServiceResult OnDisplayPinVideo(const ServiceCall& call);
    ServiceResult OnSetScreenShareSource(const ServiceCall& call);
    void QueueDisplaySlot(size_t screen);
    void QueueDueDisplaySources();
    bool m_displaySlotsSent{false};
    bool m_displaySourcesSent{false};
    // Starts (or stops) the scenario's echo test; false when the scenario has none.
    bool RunEchoTest(bool stop);
    void QueueEchoReport(AudioEchoTestState status);
    void QueueDueEchoSteps();
    std::deque<std::pair<int64_t, AudioEchoTestState>> m_echoSteps; // (due ms, status)
    std::vector<int32_t> m_screenOrder;                             // screen number by place
    bool m_displaysOn{false};
    std::vector<std::string> m_deviceSettingsCalls;
    AudioDeviceInfo m_deviceInfo;
    CameraPresetMap m_presets;

    // hosted: certificates, mail, downloads, connection checks
    // Runs a successful sign-in's answer now, or holds it until the controller trusts the
    // scenario's failing certificate; asks the TLS settings first.
    void QueueSignInAfterCertificateCheck(std::function<void(IQBTAppWebEvent&)> answer);
    void QueueHostedEvents();
    [[nodiscard]] bool IsHostedRefreshKey(const std::string& token) const;
    ServiceResult OnAnswerCertificateTrust(const ServiceCall& call);
    ServiceResult OnSetAudioEchoTestRunning(const ServiceCall& call);
    ServiceResult OnChangeLockPasscode(const ServiceCall& call);
    ServiceResult OnSendEmail(const ServiceCall& call);
    ServiceResult OnSendFeedback(const ServiceCall& call);
    std::function<void(IQBTAppWebEvent&)> m_heldSignIn;
    bool m_certificateTrusted{false};

    // services: participants pages, pins, far-end camera, chat, ultrasound, schedule window
    // The scenario meeting's participants in pages of 50 (a call-out meeting has its own).
    ServiceResult RequestServicesParticipants(const ServiceCall& call);
    ServiceResult OnPinUserToScreen(const ServiceCall& call);
    ServiceResult OnUnpinUser(const ServiceCall& call);
    ServiceResult OnSendRemoteCameraRequest(const ServiceCall& call);
    ServiceResult OnRequestChatHistory(const ServiceCall& call);
    ServiceResult OnDownloadFile(const ServiceCall& call);
    ServiceResult OnGenerateUltrasound(const ServiceCall& call);
    ServiceResult OnGetUltrasoundSamples(const ServiceCall& call);
    ServiceResult OnGetUltrasoundSampleCount(const ServiceCall& call);
    ServiceResult OnGetUltrasoundFormat(const ServiceCall& call);
    ServiceResult OnReleaseUltrasound(const ServiceCall& call);
    void QueueParticipantPage(int32_t offset);
    std::vector<int16_t> m_signal;
    std::map<int32_t, int32_t> m_pins;
    int m_cameraAnswers{0};

    // home: the home pages' bookings, alerts, meeting starts, lost-room and cover pages
public:
    // What the controller told the service about the home pages, in order.
    struct HomeRecord {
        struct Alert {
            int32_t afterStart{0};
            std::string topic;
            std::string time;
        };
        struct TabReport {
            int32_t homeTab{0};
            bool userChose{false};
        };
        std::vector<Alert> alertsShown;
        int alertsDismissed{0};
        std::vector<TabReport> tabReports;
    };
    [[nodiscard]] const HomeRecord& Home() const { return m_homeRecord; }

private:
    ServiceResult OnStartScheduledMeeting(const ServiceCall& call);
    ServiceResult OnJoinScheduledMeeting(const ServiceCall& call);
    ServiceResult OnNotifyMeetingAlert(const ServiceCall& call);
    ServiceResult OnDismissMeetingAlert(const ServiceCall& call);
    ServiceResult OnNotifyScheduleWindow(const ServiceCall& call);
    void ApplyHomeLoginFields(LoginInfo& info) const;
    void AppendHomeBookings(std::vector<MeetingItem>& meetings, const DayTimeline& day,
                            const std::string& roomName) const;
    // The quiet window begins (and ends) at the scenario's times after the room connected.
    void StartHomeSchedule();
    void QueueDueHomeEvents();
    HomeRecord m_homeRecord;
    std::vector<std::string> m_checkedInTopics;
    int64_t m_quietDueFromMs{-1};
    bool m_quietSent{false};
    bool m_quietEndSent{false};

    // panel: the scheduling panel's room calendar, bookings, check-in and release
public:
    struct SentMail {
        std::string recipient;
        std::string subject;
        std::string body;
    };
    // The mails the service was asked to send while the scenario has a panel calendar.
    [[nodiscard]] const std::vector<SentMail>& PanelMails() const { return m_panelMails; }
    // settings pages: the problem reports received (recipient, subject, HTML body, reporter).
    [[nodiscard]] const std::vector<std::vector<std::string>>& ProblemReports() const { return m_problemReports; }
    // settings pages: whether problem reports get an answer from now on.
    void SetProblemReportsAnsweredForTesting(bool answered) { m_scenario.settingsInfo.answerReports = answered; }
    // The room's calendar as the service holds it now (empty before the room connected).
    [[nodiscard]] const std::vector<MeetingItem>& PanelCalendar() const { return m_panelCalendar; }
    [[nodiscard]] int PanelReleaseCount() const { return m_panelReleases; }
    // Every release asked for, taken or refused.
    [[nodiscard]] int PanelReleaseRequestCount() const { return m_panelReleaseRequests; }

private:
    // The scenario has a panel calendar and the device connected as a scheduling panel (a
    // controller of the same account sees the day's meetings).
    [[nodiscard]] bool PanelActive() const { return m_scenario.panel.present && (m_panelMode || m_scenario.panelOnly); }
    static constexpr int32_t kWorkModePanel = 2;
    bool m_panelMode{false};
    void ApplyPanelLogin(LoginInfo& info) const;
    void QueuePanelAfterConnect();
    [[nodiscard]] std::vector<MeetingItem> PanelMeetingList();
    ServiceResult PanelReserve(const ServiceCall& call);
    ServiceResult PanelRelease(const ServiceCall& call);
    void RecordPanelMail(const ServiceCall& call);
    ServiceResult OnPanelJoinScheduledMeeting(const ServiceCall& call);
    std::vector<MeetingItem> m_panelCalendar;
    bool m_panelCalendarBuilt{false};
    std::vector<SentMail> m_panelMails;

    // settings pages (SimRoomSettingsInfo.cpp)
    ServiceResult OnSendProblemReport(const ServiceCall& call);
    // The room-information texts the settings pages read, added to a record being sent.
    void AddSettingsRoomTexts(RoomInfo& info) const;
    std::vector<std::vector<std::string>> m_problemReports;

    // in-meeting settings: troubleshooting, captions, top banner (SimRoomSettingsInMeeting.cpp)
public:
    // How often the controller asked for the top banner to be switched.
    [[nodiscard]] int TopBannerCallCount() const { return m_topBannerCalls; }
    [[nodiscard]] bool IsTroubleShootingOn() const { return m_troubleShootingOn; }

private:
    void QueueDueSettingsInMeeting();
    void QueueTroubleShootingState();
    void QueueTopBannerState();
    void SetClosedCaptionsRecord(int32_t captionSwitch, int32_t fontSize);
    ServiceResult OnSetAudioTroubleShootingEnabled(const ServiceCall& call);
    ServiceResult OnSetDisplayTopBanner(const ServiceCall& call);
    int64_t m_settingsInMeetingSince{-1}; // when the running meeting was first seen, -1 none
    int64_t m_topBannerDueMs{-1};
    bool m_troubleShootingOn{false};
    // The top banner is the room's own option: it keeps what it was last switched to.
    bool m_topBannerOn{false};
    bool m_topBannerSwitched{false};
    int m_topBannerCalls{0};
    int m_panelReleases{0};
    int m_panelReleaseRequests{0};

    // settings home: the renamed room (SimRoomSettingsHome.cpp)
    void QueueSettingsHomeAfterConnect();
    void QueueDueSettingsHomeEvents();
    int64_t m_renameDueMs{-1};

    // setup: the account without rooms and the set-up refusals (SimRoomSetup.cpp)
    // The e-mail sign-in of the scenario's account without rooms; true when it was answered.
    bool AnswerSetupAccountSignIn(const std::string& email, const std::string& password);
    [[nodiscard]] bool IsSetupRoom(const std::string& address) const;
    [[nodiscard]] bool IsRoomNameTaken(const std::string& name, const std::string& exceptAddress) const;
    [[nodiscard]] const std::vector<CalendarServiceInfo>& OfferedCalendars() const;
    [[nodiscard]] const LocationNode& OfferedLocations() const;
    bool m_setupAccountSignedIn{false};
    std::vector<std::string> m_setupRooms; // addresses of the rooms the account without rooms created
    // people: the meeting's participants in full, screens, meeting-wide options, feedback
    // (SimRoomPeople.cpp)
public:
    // What the controller asked of the meeting's people, in order, and the feedback it sent.
    struct PeopleRecord {
        struct Feedback {
            std::string rating;
            std::string report;
            std::string account;
        };
        // "MuteUserAudio:<user>:<1|0>", "Admit:<user>", "Pin:<user>:<screen>", "SetMuteOnEntry:1", ...
        std::vector<std::string> actions;
        std::vector<Feedback> feedback;
        // Camera movements the room was asked for (direction 0 up .. 5 zoom out; action 0 start,
        // 1 continue, 2 stop), in order; user 0 is the room's own camera.
        struct CameraMove {
            int32_t userId{0};
            std::string cameraId;
            int32_t direction{0};
            int32_t action{0};
        };
        std::vector<CameraMove> cameraMoves;
        // "MirrorVideo:<1|0>:<camera>", "IntelligentZoom:<1|0>", "MoveSpeed:<n>", "SwitchRemoteCamera:<user>",
        // "CameraControlShown", "FarEndCamera:<user>:<kind>".
        std::vector<std::string> cameraActions;
        bool intelligentZoomOn{false};
        bool pinScreensShown{false};
        bool muteOnEntry{false};
        int32_t optionB{-1};
        bool optionC{false};
        int32_t audioParticipants{-1};
        bool selfHidden{false};
    };
    [[nodiscard]] const PeopleRecord& People() const { return m_peopleRecord; }
    // The meeting's people as the room holds them now.
    [[nodiscard]] const std::vector<ParticipantRecord>& MeetingPeople() const { return m_people; }
    // Someone joins, leaves or changes (a raised hand, a camera grant) while the meeting runs.
    void PersonJoins(const SimPerson& person);
    void PersonLeaves(int32_t userId);
    void PersonChanges(const ParticipantRecord& record);
    // A participant lets the room control its camera, or takes the control back.
    void FarEndCameraGrant(int32_t userId, bool granted);

private:
    void ApplyPeopleMeetingInfo(MeetingInfo& info) const;
    void QueuePeopleInMeeting();
    void QueuePeopleOptions();
    void QueuePinEntry(int32_t screen, int32_t userId);
    [[nodiscard]] bool PeopleScreensActive() const;
    ParticipantRecord* FindPerson(int32_t userId);
    void QueuePersonEvent(int32_t kind, const ParticipantRecord& record);
    ServiceResult OnPeopleParticipantAction(const ServiceCall& call);
    ServiceResult OnPeopleRemoveUser(const ServiceCall& call);
    ServiceResult OnPeopleAdmit(const ServiceCall& call);
    ServiceResult OnPeopleRoles(const ServiceCall& call);
    // A right host key: the room becomes the meeting's host and the host before it a participant.
    void HandHostToRoom();
    // The person becomes the host (and no co-host); whoever was the host is told they are not.
    void MakeHostAmong(std::vector<ParticipantRecord>& people, ParticipantRecord& host);
    ServiceResult OnPeopleSpotlight(const ServiceCall& call);
    ServiceResult OnPeopleOptions(const ServiceCall& call);
    ServiceResult OnPeoplePinVideo(const ServiceCall& call);
    ServiceResult OnPeoplePinUserToScreen(const ServiceCall& call);
    ServiceResult OnPeopleUnpinUser(const ServiceCall& call);
    ServiceResult OnPeopleSendFeedback(const ServiceCall& call);
    ServiceResult OnPeopleSetCameraSerialPort(const ServiceCall& call);
    ServiceResult OnPeopleCamera(const ServiceCall& call);
    ServiceResult OnPeopleCameraRequest(const ServiceCall& call);
    void ApplySerialPorts();
    // The room's serial devices: the scenario's whole records, else its bare port names.
    void FillSerialDevices();
    std::vector<ParticipantRecord> m_people;
    PeopleRecord m_peopleRecord;

    // state: what the service keeps across restarts (SimRoomState.cpp)
public:
    // "<XDG_DATA_HOME, else ~/.local/share>/qbt-sim/room-state.json"; empty when neither is known.
    [[nodiscard]] static std::string DefaultStatePath();
    // Reads what the file keeps (the refresh token, room keys, created and renamed rooms with
    // their calendars and locations, used pairing codes, the devices chosen, lock passcodes, the
    // day's panel calendar and check-ins) and keeps it there from now on, written atomically,
    // owner-only. A missing file is a first start; a file that cannot be read, or one of another
    // version, is moved aside (renamed with the time) and the service starts afresh; a field of the
    // wrong type is skipped. Without a file nothing outlives the object.
    void UseStateFile(std::string path);
    enum class StateRead {
        Applied,
        Unreadable,
        OtherVersion
    };
    // Takes the kept state from the text of a state file (what UseStateFile does with the file's
    // contents); the fuzz target and the tests feed it directly.
    StateRead ApplyStateText(const std::string& contents);
    // Where the last damaged or foreign state file was moved to; empty when none was.
    [[nodiscard]] const std::string& StateMovedAsidePath() const { return m_stateMovedAside; }

private:
    void LoadState();
    void SaveState() const;
    // Moves the state file aside under a name with the time; false when it stays where it was.
    bool MoveStateAside(const char* why);
    // The local date ("2026-01-31") of now, for what the service keeps for the day only.
    [[nodiscard]] std::string LocalDay() const;
    void ApplyKeptDevices();
    // The lock passcode of a room: the one set through the room, else the scenario's.
    [[nodiscard]] std::string RoomLockPasscode(const std::string& address) const;
    void KeepRoomLockPasscode(const std::string& address, const std::string& passcode);
    [[nodiscard]] static std::string IssueRoomKey();
    std::string m_statePath;
    std::string m_stateMovedAside;
    std::vector<std::string> m_createdRooms; // addresses of the rooms created through the service
    // What the controller set through the room, by room address where it belongs to one room.
    struct KeptRoom {
        std::string name;              // empty: the scenario's (or the created room's) name
        CalendarResourceInfo calendar; // the calendar resource assigned
        std::string calendarServiceId; // its calendar service; empty: none assigned
        std::string locationId;        // empty: none assigned
    };
    std::map<std::string, KeptRoom> m_keptRooms;
    std::map<std::string, std::string> m_lockPasscodes;
    std::map<std::string, std::string> m_keptDevices; // "microphone", "speaker", "camera" -> device id
    // The room the last sign-in was for, whose passcode a change replaces when no room is connected.
    std::string m_signedInRoom;
    std::string m_panelDay; // the local date the panel calendar was built for

    SimScenario m_scenario;
    std::unique_ptr<SimWebServer> m_webServer; // a "loopback" web server, from its first use
    WallClock m_wallClock;
    std::deque<PendingEvent> m_pending;
    bool m_pumping{false};
    // The one refresh token the account accepts now; empty when none was handed out.
    std::string m_refreshToken;
    // Room keys of this run, one per room of the scenario (same order).
    std::vector<std::string> m_roomKeys;
    // The room application the controller reached, and whether it accepted the room key.
    const SimRoom* m_connectedRoom{nullptr};
    bool m_roomVerified{false};
};

} // namespace qbt_sdk::sim
