#pragma once

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "core/QBTEventSink.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/qbt_sdk.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <random>

// The one object through which the room SDK reports everything: web and account results, the
// link to the room application, the push-notification channel and all room, meeting and call
// events. Every handler runs on the UI thread inside the controller's pump and follows one rule:
// log, the working-mode gate (scheduling panel), store the data, act, notify. It also owns three
// one-shot timers: remote restart, push-channel retry and delayed room reconnect.
class QBTAppEvent : public QBTEventSink, public Bsx::CTimerProc {
public:
    static constexpr UINT_PTR kRestartTimerId = 1;
    static constexpr UINT_PTR kPushRetryTimerId = 2;
    static constexpr UINT_PTR kReconnectTimerId = 3;
    static constexpr int kWorkModePanel = 2;

    QBTAppEvent();
    ~QBTAppEvent() override;

    QBTAppEvent(const QBTAppEvent&) = delete;
    QBTAppEvent& operator=(const QBTAppEvent&) = delete;

    // The service's state-timer period, limited to 900 .. 86400 seconds (3600 for 0 or less).
    [[nodiscard]] static int ClampStateTimerPeriod(int seconds);
    void ApplyStateTimerPeriod(int seconds);

    // Each arming kills the running timer of that kind first; each fires once.
    void ArmRestartTimer(UINT elapseMs);
    void ArmPushRetryTimer(UINT elapseMs);
    void ArmReconnectTimer(UINT elapseMs);

    // The random delays of the push-channel retry (1 to 60 s) and the panel's reconnect (1 to 2 s).
    [[nodiscard]] UINT NextPushRetryDelayMs();
    [[nodiscard]] UINT NextReconnectDelayMs();
    void SeedRandom(uint32_t seed) { m_random.seed(seed); }

    [[nodiscard]] UINT_PTR GetRestartTimerId() const { return m_restartTimerId; }
    [[nodiscard]] UINT_PTR GetPushRetryTimerId() const { return m_pushRetryTimerId; }
    [[nodiscard]] UINT_PTR GetReconnectTimerId() const { return m_reconnectTimerId; }
    [[nodiscard]] bool IsOtherDeviceConnected() const { return m_otherDeviceConnected; }
    [[nodiscard]] bool IsRoomSignedOut() const { return m_roomSignedOut; }
    [[nodiscard]] int GetPushRetryCount() const { return m_pushRetryCount; }
    [[nodiscard]] bool IsPushTokenRefreshPending() const { return m_pushTokenRefreshPending; }

    // IQBTAppWebEvent
    void myWebLoginFinish(int32_t result, const LoginInfo* info) override; // slot 0
    void myReceiveRoomList(const std::vector<RoomListEntry>& rooms, const std::wstring& refreshToken,
                           const int32_t& accountValue) override;                      // slot 1
    void onSendEmailResult(uint32_t result) override;                                  // slot 5
    void onSendFeedbackResult(int32_t result) override;                                // slot 6
    void onSetCloudRecordingNotificationEmailResult(int32_t result) override;          // slot 7
    void onWebinarRoleChangedNotification(int32_t roleState) override;                 // slot 8
    void myGetReleaseNote(const LoginInfo* info) override;                             // slot 9
    void onDownloadFileResult(const std::wstring& localPath, int32_t result) override; // slot 10
    void myQueryWithParingCodeResult(int32_t result, const std::wstring& roomAppAddress,
                                     const std::wstring& roomKey) override; // slot 13
    void myReceivedListCalendarResult(int32_t result,
                                      const std::vector<CalendarServiceInfo>& services) override; // slot 14
    void myReceivedListLocationResult(int32_t result, const LocationNode& root) override;         // slot 15
    void myCreateRoomResult(int32_t result, const std::wstring& roomAddress,
                            const std::wstring& lockPasscode) override;                             // slot 16
    void myUpdateRoomNameOrLockCodeResult(int32_t result) override;                                 // slot 17
    void myAssignRoomCalendarResult(int32_t result, const CalendarResourceInfo& resource) override; // slot 18
    void myAssignRoomLocationResult(int32_t result, const std::wstring& lockPasscode) override;     // slot 19
    void onWebErrorCode(int32_t errorCode) override;                                                // slot 20
    bool SetWebServerAddress(const std::wstring& name, const std::wstring& value) override;         // slot 21
    bool GetWebServerAddress(const std::wstring& name, std::wstring& value) override;               // slot 22
    void GetSSLVerifyInfo(SSLVerifyInfo* info) override;                                            // slot 23
    void VTLS_NotifyCertItemVerifyFailed(const CertificateInfo* certificate) override;              // slot 24
    void onUpdateUltrasoundInfo(const UltrasoundConfig* config) override;                           // slot 25

    // IQBTAppConnectQBEvent
    void myConnect(int32_t reason) override;         // slot 0
    void onCloseWithReason(int32_t reason) override; // slot 2

    // IPushNotificationConnectEvent
    void onPushNotificationConnected(int32_t reason) override;      // slot 0
    void onPushNotificationSendWithReason(int32_t reason) override; // slot 1
    void onPushNotificationClosed(int32_t reason) override;         // slot 2

    // IQBTAppEvent
    void myUpdateRoomInfo(const RoomInfo& info) override;                                             // slot 0
    void myUpdateVexaPresenceVersion(std::wstring version) override;                                  // slot 1
    void onUpdateSettingsDeviceInfo(const AudioDeviceInfo& info) override;                            // slot 2
    void onMeetingErrorNotification(int32_t errorCode, std::wstring errorMessage) override;           // slot 4
    void onMeetingEndedNotification(int32_t errorCode, std::wstring errorMessage) override;           // slot 5
    void onOtherDeviceLoginNotification(int32_t reason) override;                                     // slot 6
    void onSpeakerTestStatusNotification(int32_t value, bool flag) override;                          // slot 7
    void onMicrophoneTestStatusNotification(int32_t level) override;                                  // slot 8
    void onVexaPresenceSignedOutNotification() override;                                              // slot 9
    void onUpdateScreenSequenceNotification(int32_t currentScreen, int32_t screenCount) override;     // slot 11
    void onUpdateParticipantOptionsNotification(const ParticipantOptionFlags& flags) override;        // slot 13
    void onUpdateMeetingCapabilityNotification(const MeetingCapabilityBlock& capabilities) override;  // slot 14
    void onSupportHideSelfVideoNotification(bool supported) override;                                 // slot 15
    void myUpdateAirPlayBlackMagicStatus(const SharingStatus& status) override;                       // slot 16
    void onUpdateMeetingListNotification(const std::vector<MeetingItem>& meetings) override;          // slot 17
    void onSipIncomingCallNotification(const SipCallInfo& call) override;                             // slot 18
    void onIncomingCallNotification(const RoomInvitationInfo& invitation) override;                   // slot 19
    void onGoingToBeInMeetingNotification(int32_t meetingType, bool flag) override;                   // slot 20
    void onUpdatePresenceNotification(const std::vector<ContactItem>& presence) override;             // slot 24
    void onCameraControlRequestNotification(const FarEndCameraRequest& request) override;             // slot 26
    void onRoomSystemCallingStatus(int32_t status) override;                                          // slot 27
    void onRoomSystemCallingUserInfo(int32_t userId, std::wstring userName) override;                 // slot 28
    void onClearContactResultNotification(int32_t selector) override;                                 // slot 29
    void onContactsBasicInfoNotification(std::wstring text, int32_t value) override;                  // slot 30
    void onSortContactListsNotification(int32_t value) override;                                      // slot 31
    void mySIPCallTerminatedNotification(const SipCallInfo& call, int32_t reason) override;           // slot 32
    void onSIPCallStatusNotification(const SipCallInfo& call, int32_t status) override;               // slot 33
    void onSipCallAudioStatusNotification(bool muted) override;                                       // slot 34
    void onMessageEventNotification(int32_t messageEvent) override;                                   // slot 35
    void onPinUserNotification(PinUserItem item, int32_t pinLayoutState) override;                    // slot 36
    void onUpdateMyUserIdNotification(bool flag, int32_t userId) override;                            // slot 37
    void myCallStatus(int32_t status) override;                                                       // slot 42
    void onMeetingPasswordRequiredNotification(bool passwordNeeded, bool lastPasswordWrong) override; // slot 43
    void onWaitingForHostNotification(bool waiting, int32_t kind) override;                           // slot 44
    void onUpdateVideoLayoutNotification(bool p1, bool p2, bool p3, bool p4, bool p5, bool p6, bool p7, bool p8,
                                         bool p9) override;                                                   // slot 45
    void onUpdateLayoutStatusNotification(bool a, bool b, int32_t c, int32_t d) override;                     // slot 46
    void onUpdateMeetingOptionsNotification(const MeetingOptionFlags& flags) override;                        // slot 47
    void myUpdateMeetingInfo(const MeetingInfo& info) override;                                               // slot 48
    void onMeetingLockStatusNotification(bool locked) override;                                               // slot 49
    void onUpdateMeetingAudioStatus(const MeetingAudioStatus& status) override;                               // slot 50
    void onUpdateMeetingVideoStatus(const MeetingVideoStatus& status) override;                               // slot 51
    void onUpdateMeetingSharingStatus(const SharingCounters& counters) override;                              // slot 52
    void onCallOutNumberNotification(const CallOutNumberInfo& numbers) override;                              // slot 53
    void onParticipantFlagsNotification(int32_t userId, const ParticipantFlags& flags) override;              // slot 55
    void onShareSettingsChangedNotification(int32_t value0, int32_t value1) override;                         // slot 58
    void OnMeetingExitedNotification(int32_t result) override;                                                // slot 59
    void PSTNCallOutNotification(int32_t status) override;                                                    // slot 61
    void myStartMeetingResult(bool result) override;                                                          // slot 63
    void onJoinMeetingResult(bool result) override;                                                           // slot 64
    void myStartLocalPresentation(bool result) override;                                                      // slot 65
    void onMirrorOwnVideoResult(bool result) override;                                                        // slot 66
    void onSendVexaZeradProblemReportResult(bool result) override;                                            // slot 68
    void onInviteRoomSystemManuallyResult(bool result) override;                                              // slot 74
    void onUpdateScreenCountNotification(int32_t screenCount, int32_t cecScreenCount) override;               // slot 75
    void onUpdateProxyNotification(const std::wstring& proxyHost, int32_t proxyPort, int32_t value) override; // slot 76
    void onUpdatedWebSettingsNotification(const WebSettingsSwitches* switches,
                                          const WebSettingsInfo* settings) override;                        // slot 77
    void onUpdateSipService(const SipServiceInfo* service) override;                                        // slot 78
    void onUpdateLayoutOptionsNotification(const LayoutOptionsInfo& options) override;                      // slot 81
    void onUltrasoundNotification(const UltrasonicInfo& info) override;                                     // slot 82
    void onMicrophoneMutedNotification(bool muted) override;                                                // slot 83
    void onSipCallAutoAnswerNotification(int32_t value, const SipCallInfo& call) override;                  // slot 84
    void onRoomInvitationCancelledNotification(const RoomInvitationInfo& invitation, bool joined) override; // slot 85
    void myVideoRequestUnmuteByhostNotification(int32_t userId) override;                                   // slot 86
    void onAudioRequestUnmuteByhostNotification(int32_t type, bool isShow) override;                        // slot 87
    void onClosedCaptionNotification(int32_t captionSwitch, int32_t fontSize) override;                     // slot 88
    void onMuteOnEntryNotification(bool muted) override;                                                    // slot 90
    void onCameraControlStateNotification(bool state) override;                                             // slot 91
    void onCameraPresetsNotification(const CameraPresetMap& presets, int32_t presetsSupported) override;    // slot 92
    void onCameraControlOptionNotification(bool option) override;                                           // slot 93
    void onContentCameraStateNotification(bool state) override;                                             // slot 94
    void onContentCameraInfoNotification(const ContentCameraInfo& info) override;                           // slot 95
    void onContactRecordNotification(const ContactRecordInfo& record) override;                             // slot 96
    void onDynamicContactsBasicInfoNotification(int32_t numberOfGroups, int32_t numberOfVexaZerad,
                                                int32_t numberOfContacts) override; // slot 97
    void onDynamicContactListNotification(const std::vector<ContactItem>& contacts, std::wstring filter,
                                          int32_t totalNumberOfContactsInSearchResult, bool listKind,
                                          int32_t value) override;                                 // slot 98
    void onScheduleWindowNotification(bool insideWindow) override;                                 // slot 99
    void onCloudRecordingEmailNotification(int32_t result) override;                               // slot 100
    void onClaimHostPromptNotification(int32_t promptCode) override;                               // slot 101
    void myVexaPresenceLoginWithVexa(const PresenceLoginInfo& login) override;                     // slot 102
    void onPresenceRecordNotification(const PresenceRecordInfo& record) override;                  // slot 103
    void myVexaPresenceLoginFailed(int32_t result) override;                                       // slot 104
    void onAudioEchoTestResultNotification(const AudioEchoTestResult& result) override;            // slot 106
    void onAudioTroubleShootingSupportNotification(const AudioTroubleShootingInfo* info) override; // slot 107
    void onScheduledMeetingStartNotification(const MeetingItem& meeting) override;                 // slot 109
    void onUpdateInitMeetingParticipants(const std::vector<ParticipantRecord>& participants, int32_t total,
                                         int32_t offset) override;                                  // slot 110
    void onParticipantEventNotification(const std::vector<ParticipantEvent>& events) override;      // slot 111
    void onShareSourceListNotification(const std::vector<int32_t>& sources) override;               // slot 112
    void onShareSourceStateNotification(const uint8_t* state) override;                             // slot 113
    void onMicrophoneTestStateNotification(int32_t state) override;                                 // slot 114
    void onCanRaiseHandNotification(bool canRaiseHand) override;                                    // slot 115
    void onInSilentModeNotification(bool isInSilentMode) override;                                  // slot 116
    void onScheduleCalendarResult(int32_t result) override;                                         // slot 117
    void onDeleteCalendarResult(int32_t result) override;                                           // slot 118
    void onParticipantsOptionNotification(bool on) override;                                        // slot 119
    void onCameraIntelligentZoomNotification(bool first, bool second) override;                     // slot 120
    void onParticipantsStateNotification(bool on) override;                                         // slot 121
    void onParticipantCountChangedNotification(int32_t count) override;                             // slot 122
    void onVerifyConnectionFinished(int32_t result) override;                                       // slot 123
    void onRoomPromptNotification(bool show) override;                                              // slot 125
    void onParticipantsSecondStateNotification(bool on) override;                                   // slot 126
    void onDisplayTopBannerNotification(bool on) override;                                          // slot 127
    void onReceiveChatMessageNotification(const std::vector<ChatMessageRecord>& messages) override; // slot 128
    void onChatSettingsNotification(bool first, bool second) override;                              // slot 129
    void onChatMessageCountNotification(int32_t count) override;                                    // slot 130
    void onPasscodeVerifyResultNotification(int32_t result) override;                               // slot 131
    void onSpeakerVolumeNotification(float volume) override;                                        // slot 132
    void onConnectionVerifiedNotification(int32_t result) override;                                 // slot 133
    void onReceivedPushNotificationEvent(std::wstring eventType, std::wstring eventID) override;    // slot 134
    void onRoomDeletedOnWebNotification(const RoomDeletedInfo& info) override;                      // slot 135
    void onRemoteControlRefreshCalendar(bool refresh) override;                                     // slot 136
    void onUpdateCalendarInfo(int32_t value) override;                                              // slot 137
    void onRemoteControlRestart(bool restart, int32_t delaySeconds) override;                       // slot 138
    void onRefreshXMPPTokenResult(int32_t result, std::wstring token) override;                     // slot 139
    void onVideoUnmuteRequestEndedNotification(int32_t value) override;                             // slot 140
    void onAudioUnmuteRequestEndedNotification(int32_t value) override;                             // slot 141

protected:
    void OnTimer(UINT_PTR id) override;

private:
    [[nodiscard]] static bool InPanelMode();
    static void Post(QBTNotificationId id, int a = 0, int b = 0);
    void KillOwnTimer(UINT_PTR& member);

    // ----- Private helpers and state by handler family (QBTAppEvent<Family>.cpp)

    // login: sign-in, room connection, push channel, room set-up
    void OnWebLoginSucceeded(const LoginInfo& info);
    void OnWebLoginFailed(int32_t result);
    // Shows the cannot-connect page, or makes it refresh itself when it is already current.
    void ShowConnectFailedPage();

    // meeting: call status, meeting information, errors, exit
    // Whether an error or end event may show its message: two service codes are silenced.
    [[nodiscard]] bool MeetingTipAllowed(const char* handler, int32_t errorCode, const std::wstring& message) const;
    // The sharing page's sub-page for the stored local-share status: 1 for an AirPlay client.
    [[nodiscard]] static int SharingSubPage();

    // room: room information, devices, in-meeting status, local sharing
    // Brings the sharing page up, or shows it again when it is already up or underneath.
    static void ShowSharingPage();

    // calls: meeting list, invitations, SIP, call-outs, web settings, participants
    // The call-out's connected and failure paths, and the check after every participant change.
    void ApplyCallOutStatus(bool connected);
    void onError(const Bsx::CStringT& text);
    void UpdateCallOutStatus();
    void ApplyWebSettingsRecord(const WebSettingsInfo& settings, bool& refreshCalendar);
    void ApplyWebSettingsSwitches(const WebSettingsSwitches& switches, bool& refreshCalendar);

    // devices: camera, sharing and device relays, chat, contacts, calendar

    // account: account, mail, download, web server, certificates, connection checks
public:
    // Names of the program's own encrypted-store entries, which the SDK may not read or write.
    [[nodiscard]] static bool IsReservedStoreKey(const std::wstring& name);

private:
    Bsx::CStringT m_className{L"QBTAppEvent"};
    bool m_updatingMeetingInfo{false};
    bool m_autoLoginRetried{false};
    bool m_otherDeviceConnected{false};
    bool m_roomSignedOut{false};
    int32_t m_connectFailureCount{0};
    bool m_pushTokenRefreshPending{false};
    UINT_PTR m_restartTimerId{0};
    int32_t m_pushRetryCount{0};
    UINT_PTR m_pushRetryTimerId{0};
    UINT_PTR m_reconnectTimerId{0};
    std::minstd_rand m_random{std::random_device{}()};
};
