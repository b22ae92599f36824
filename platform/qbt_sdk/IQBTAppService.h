/*
 * Declares the abstract boundary between the room's callers and the SDK. Control goes in through
 * virtual calls carrying texts, plain numbers and the records of QBTRecords.h, while the sinks
 * handed to the Register operations are the way back for events. The class holds no data, so
 * login, connection, meeting and device state belongs to whoever implements it. A void operation
 * tells its caller nothing about the outcome, and an int32_t code says only whether the request
 * was accepted. Two inline names at the end add no behaviour and forward to virtual operations.
 */
#pragma once

// The room SDK's service interface. Operations are numbered by position; the slot number stands
// beside each. Operations that are named but carry no number follow the numbered ones. Texts go in
// as std::wstring; results are the SDK's 32-bit codes (0 = accepted) unless stated.
//
// Readings chosen where the callers' descriptions disagree:
// - slot 180 is SetParticipantOptionC and slot 190 SetMeetingWideOption; the other names callers use
//   for them (SetParticipantOption, AnswerParticipantsMenuConfirm) forward to those slots;
// - SendSipDTMF takes the call then the key; DialSipCall the call-out entry then the number;
// - RenameCameraPreset takes the preset, the new name, then the camera's three texts;
// - AssignRoomCalendar takes the room address, service id, resource id, resource e-mail;
// - SendEmail answers bool; SendProblemReport answers nothing; ShareContent takes three ints;
// - PhoneCallOut's third argument is the cancel flag;
// - PinVideo takes an int (1 shown, 0 hidden), which a bool converts to;
// - SetMultiShareEnabled reads the flag through the pointer and keeps nothing: the caller owns it;
// - slot 56 is named by no operation and is left out.

#include "qbt_sdk/QBTEvents.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// Apart from the two forwarders and the destructor, the operations are pure virtual, so a new one
// leaves each implementing class abstract until it defines it. Declaration order fixes the virtual
// table, and inserting or moving an operation shifts those after it, so callers and implementers
// must be rebuilt together. The slot numbers are labels with gaps (14 is followed by 16), not
// indexes into the table the compiler lays out.
class IQBTAppService {
public:
    // Overrides must repeat the parameter types exactly. Here the first text goes by value and the
    // second by const reference; changing either on one side alone declares a different function,
    // and the class then stays abstract.
    virtual std::wstring SetUILanguage(std::wstring deviceId, const std::wstring& languageCode) = 0; // slot 6
    // The size and the count are unsigned, so a negative "no limit" does not survive the call: -1
    // arrives as 4294967295. The last flag is named in the negative, so a standalone program
    // passes false.
    virtual void InitLogging(const std::wstring& logsFolder, uint32_t maxFileSize, uint32_t maxFileCount,
                             bool notStandalone) = 0;                                             // slot 7
    // The sink is a raw pointer, and the signature hands over no ownership. The matching
    // unregister call takes no argument, so a caller cannot pick one of several sinks to remove.
    virtual void RegisterWebEvent(qbt_sdk::IQBTAppWebEvent* sink) = 0;                            // slot 8
    virtual void UnregisterWebEvent() = 0;                                                        // slot 9
    virtual void RegisterAppEvent(qbt_sdk::IQBTAppEvent* sink) = 0;                               // slot 10
    virtual void UnregisterAppEvent() = 0;                                                        // slot 11
    virtual void RegisterConnectQBEvent(qbt_sdk::IQBTAppConnectQBEvent* sink) = 0;                // slot 12
    virtual void UnregisterConnectQBEvent() = 0;                                                  // slot 13
    // Unlike the three sinks above, this one has no unregister operation in the interface. A
    // caller cannot withdraw it by itself, which matters when deciding how long the sink object
    // has to live.
    virtual void RegisterPushNotificationEvent(qbt_sdk::IPushNotificationConnectEvent* sink) = 0; // slot 14
    virtual std::wstring GetVersion() = 0;                                                        // slot 16
    virtual std::wstring GetDisplayVersion() = 0;                                                 // slot 17
    virtual bool IsDomainLoginMode() = 0;                                                         // slot 18
    virtual void SetDeviceId(const std::wstring& deviceId) = 0;                                   // slot 19
    virtual void SetRoomToken(const std::wstring& roomToken) = 0;                                 // slot 20
    virtual bool GenerateUltrasound(std::wstring code, int32_t action) = 0;                       // slot 23
    // The pointer carries no length, so the reader needs GetUltrasoundSampleCount beside it.
    // Samples are 16 bits wide: 48000 of them take 96000 bytes, and a byte size must not be used
    // as the sample count. The const element type makes the samples read-only for the caller.
    virtual const int16_t* GetUltrasoundSamples() = 0;                                            // slot 24
    // This int32_t is a count and not a result code: 0 means no samples here, not "accepted".
    virtual int32_t GetUltrasoundSampleCount() = 0;                                               // slot 25
    virtual UltrasoundFormat GetUltrasoundFormat() = 0;                                           // slot 26
    virtual void ReleaseUltrasound() = 0;                                                         // slot 27
    // A bool answer must not be tested like the 32-bit codes. Comparing with 0, which finds an
    // accepted request among the codes, finds false here.
    virtual bool LoginWithEmail(const std::wstring& email, const std::wstring& password,
                                const std::wstring& reserved) = 0;                                           // slot 28
    virtual bool LoginWithRefreshToken(const std::wstring& refreshToken, const std::wstring& roomEmail) = 0; // slot 29
    // The meeting number is 64 bits wide because longer numbers pass the int32_t limit of
    // 2147483647. Keep it in an int64_t all the way to this call, since a stop in a 32-bit
    // variable would change it. JoinMeeting takes its number as text instead.
    virtual int32_t SetCloudRecordingNotificationEmail(std::wstring email, std::wstring meetingText,
                                                       int64_t meetingNumber) = 0; // slot 31
    // The subject is the third text here but the second in SendProblemReport. The texts share one
    // type, so arguments copied from one call to the other still compile in the wrong order.
    virtual bool SendEmail(std::wstring recipients, std::wstring text, std::wstring subject, std::wstring htmlBody,
                           const std::vector<std::wstring>& attachments) = 0;                      // slot 32
    virtual void SendFeedback(std::wstring rating, std::wstring report, std::wstring account) = 0; // slot 33
    virtual bool DownloadFile(const std::wstring& url, const std::wstring& targetPath, int32_t option1,
                              int32_t option2) = 0;                          // slot 34
    virtual void Pump() = 0;                                                 // slot 35
    virtual void StartConnectToRoom(const std::wstring& roomAppAddress) = 0; // slot 39
    // The capabilities go by pointer, so the type admits null, while the device record goes by
    // reference and has to exist. The address, the name and the key or token are three
    // neighbouring texts of one type, and the compiler does not notice a swap.
    virtual void ConnectToQB(int32_t workMode, const std::wstring& roomAppAddress, const std::wstring& roomName,
                             const std::wstring& roomKeyOrToken, int32_t version,
                             const ConnectCapabilityBlock* capabilities,
                             const ConnectDeviceRecord& device) = 0;                        // slot 40
    virtual void CloseQBConnection() = 0;                                                   // slot 41
    virtual int32_t StartPmiMeeting(int32_t first, int32_t second) = 0;                     // slot 42
    virtual int32_t LaunchCallOutMeeting(int32_t duration, const MeetingItem& meeting) = 0; // slot 43
    // The duration is the second number here, after first, whereas LaunchCallOutMeeting takes it
    // first. Both are int32_t, so only the order tells them apart.
    virtual int32_t LaunchSharingMeeting(int32_t first, int32_t duration, std::wstring text,
                                         int32_t second) = 0;                                   // slot 44
    virtual void JoinMeeting(std::wstring meetingNumber) = 0;                                   // slot 45
    virtual void StartMeetNow(const std::vector<std::wstring>& invitees, int32_t duration) = 0; // slot 46
    virtual int32_t InviteAttendees(const std::vector<std::wstring>& invitees) = 0;             // slot 47
    // A device is named by three texts in the order id, name, text, and the other device
    // operations that take all three keep this order. They are copies, so the caller may change or
    // drop its own strings once the call is made.
    virtual void SelectMicrophone(std::wstring deviceId, std::wstring deviceName,
                                  std::wstring deviceText) = 0;                                              // slot 48
    virtual void SelectSpeaker(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) = 0; // slot 49
    virtual int32_t SetCameraSerialPort(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText,
                                        int32_t serialPort) = 0;                                            // slot 50
    virtual void SelectCamera(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) = 0; // slot 51
    virtual void SetMicrophoneVolume(float level, std::wstring deviceId, std::wstring deviceName,
                                     std::wstring deviceText) = 0; // slot 52
    // Differs from SetMicrophoneVolume by the trailing origin number. The level comes before the
    // device texts in both, while SetCameraSerialPort puts its number after them.
    virtual void SetSpeakerVolume(float level, std::wstring deviceId, std::wstring deviceName, std::wstring deviceText,
                                  int32_t origin) = 0; // slot 53
    // Only the id and the name identify the device here. The last text is the new display name,
    // not the third device text, and the device kind stands between them.
    virtual int32_t SetDeviceDisplayName(std::wstring deviceId, std::wstring deviceName, int32_t deviceKind,
                                         std::wstring displayName) = 0;               // slot 54
    virtual int32_t SetCameraMirrorEffect(int32_t mirror, std::wstring cameraId) = 0; // slot 58
    // True means show. SetHideSelfVideo further down takes the opposite sense, so a flag moved
    // from one to the other has to be inverted.
    virtual int32_t ShowHideSelf(bool show) = 0;                                      // slot 59
    virtual void StartMicrophoneTest(std::wstring deviceId, std::wstring deviceName,
                                     std::wstring deviceText) = 0;                                            // slot 62
    // Takes no device, whereas StopTestMic and StopMicrophoneSelfTest want the three device texts
    // again. A caller of those two therefore has to remember which device it started with.
    virtual void StopMicrophoneTest() = 0;                                                                    // slot 63
    virtual void StartTestMic(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) = 0;   // slot 64
    virtual void StopTestMic(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) = 0;    // slot 65
    virtual void TestSpeaker(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) = 0;    // slot 66
    virtual int32_t AcceptSipCall(const SipCallInfo& call) = 0;                                               // slot 71
    virtual int32_t AcceptRoomInvitation(const RoomInvitationInfo& invitation) = 0;                           // slot 72
    virtual int32_t DeclineSipCall(const SipCallInfo& call) = 0;                                              // slot 73
    virtual int32_t DeclineRoomInvitation(const RoomInvitationInfo& invitation) = 0;                          // slot 74
    virtual void RefreshCalendar() = 0;                                                                       // slot 75
    virtual int32_t StartScheduledMeeting(const MeetingItem& meeting) = 0;                                    // slot 76
    virtual int32_t InviteLegacyRoomSystemWithIpOrE164Number(std::wstring address, int32_t protocolType) = 0; // slot 78
    // The invitation returns a result code and no handle, so a cancellation names its target by
    // address and protocol type. Pass the same pair that was used to invite.
    virtual int32_t CancelInvitingLegacyRoomSystemWithIpOrE164Number(std::wstring address,
                                                                     int32_t protocolType) = 0; // slot 79
    virtual void SendProblemReport(std::wstring recipient, std::wstring subject, std::wstring htmlBody,
                                   std::wstring reporter) = 0;                                           // slot 80
    virtual int32_t SetScreenOrder(int32_t command, int32_t value1, int32_t value2, int32_t value3) = 0; // slot 83
    virtual int32_t MuteSipCallAudio(bool mute) = 0;                                                     // slot 84
    virtual int32_t HangupSipCall(const SipCallInfo& call) = 0;                                          // slot 85
    // The order is the reverse of SendDTMFImp, which takes the key first and then a user id. This
    // one addresses a SIP call by its record.
    virtual int32_t SendSipDTMF(const SipCallInfo& call, std::wstring key) = 0;                          // slot 86
    virtual int32_t DialSipCall(const CallOutInfo& callOut, std::wstring number) = 0;                    // slot 87
    virtual void ChangeLockPasscode(std::wstring currentPasscode, std::wstring newPasscode) = 0;         // slot 89
    virtual void EndMeeting(int32_t endForAll) = 0;                                                      // slot 91
    virtual int32_t SendMeetingPassword(std::wstring password) = 0;                                      // slot 93
    virtual void LeaveJoiningMeeting() = 0;                                                              // slot 94
    virtual void MuteAudio(bool mute) = 0;                                                               // slot 95
    virtual void MuteVideo(bool flag) = 0;                                                               // slot 96
    virtual int32_t MuteUserAudio(int32_t userId, bool mute) = 0;                                        // slot 98
    virtual int32_t SetMeetingLocked(bool locked) = 0;                                                   // slot 103
    virtual void ConfirmedParticipantAction(int32_t userId) = 0;                                         // slot 105
    // The flag comes before the user id, the reverse of options B and C. Because bool and int32_t
    // convert into each other, a swapped call compiles: SetParticipantOptionA(1024, true) arrives
    // as on = true for user 1.
    virtual int32_t SetParticipantOptionA(bool on, int32_t userId) = 0;                                  // slot 106
    virtual int32_t RemoveUser(int32_t userId) = 0;                                                      // slot 107
    // One operation both places and cancels a call, depending on the third argument. The last
    // parameter is a single byte, so a larger value wraps: 256 arrives as 0 and 257 as 1.
    virtual int32_t PhoneCallOut(std::wstring number, std::wstring displayName, bool cancel, int32_t value1,
                                 int32_t value2, uint8_t capabilityByte3) = 0;  // slot 108
    virtual void SetMeetingRecording(int32_t first, int32_t second) = 0;        // slot 109
    virtual void ChangeGalleryPage(int32_t direction, bool thumbnailStrip) = 0; // slot 111
    virtual int32_t SendRemoteCameraRequest(int32_t userId, std::wstring request, int32_t value, int32_t kind,
                                            int32_t flag) = 0;                               // slot 112
    virtual int32_t ShareContent(int32_t first, int32_t second, int32_t third) = 0;          // slot 115
    virtual int32_t InviteLegacyRoomSystems(const std::vector<std::wstring>& addresses) = 0; // slot 118
    virtual int32_t SendDTMFImp(std::wstring key, int32_t userId) = 0;                       // slot 119
    virtual int32_t PinUserToScreen(int32_t userId, int32_t screen) = 0;                     // slot 120
    virtual void NotifyLoginFinished() = 0;                                                  // slot 125
    // The cancelled number travels with the credentials, so a dismissed prompt is reported through
    // this same call and not through a separate operation.
    virtual void SendProxyCredentials(std::wstring proxyHost, int32_t port, std::wstring userName,
                                      std::wstring password, int32_t cancelled) = 0; // slot 126
    virtual void SendDeviceInfo(const DeviceInfo& info) = 0;                         // slot 128
    virtual void DeleteDevice() = 0;                                                 // slot 129
    virtual void NotifyScheduleWindow(int32_t homeTab, bool userChose) = 0;          // slot 131
    virtual int32_t NotifyMeetingAlert(int32_t flag, std::wstring topic, std::wstring time,
                                       std::wstring text) = 0;                    // slot 132
    virtual void DismissMeetingAlert() = 0;                                       // slot 133
    virtual int32_t MuteUserVideo(int32_t userId, bool stop) = 0;                 // slot 134
    virtual void RespondToVideoUnmuteRequest(int32_t answer) = 0;                 // slot 136
    virtual void RespondToAudioUnmuteRequest(int32_t answer) = 0;                 // slot 137
    virtual int32_t SetClosedCaptionSettings(bool on, int32_t fontSizeLevel) = 0; // slot 138
    virtual int32_t AnswerCombinedMicConfirm(int32_t count, std::wstring deviceId, std::wstring deviceName,
                                             std::wstring deviceText) = 0; // slot 140
    virtual int32_t SaveCameraPreset(int32_t preset, std::wstring deviceId, std::wstring deviceName,
                                     std::wstring deviceText) = 0; // slot 141
    virtual int32_t RecallCameraPreset(int32_t preset, std::wstring deviceId, std::wstring deviceName,
                                       std::wstring deviceText) = 0; // slot 142
    // The new name takes the second place, which shifts the device texts by one against
    // SaveCameraPreset and RecallCameraPreset. A device id left in second place would be taken as
    // the new name.
    virtual int32_t RenameCameraPreset(int32_t preset, std::wstring newName, std::wstring deviceId,
                                       std::wstring deviceName, std::wstring deviceText) = 0; // slot 143
    virtual int32_t ShareContentCamera(std::wstring cameraId, int32_t share) = 0;             // slot 144
    virtual int32_t SwitchCamera(const DeviceItem& camera) = 0;                               // slot 146
    // The two numbers at the front select a stretch of the list. Nothing is returned, so the
    // caller cannot read contacts from the call itself. The new-query and phone marks are int32_t
    // and stand apart, with the search text between them.
    virtual void QueryContactList(int32_t firstIndex, int32_t count, int32_t newQuery, std::wstring searchText,
                                  int32_t phoneFlag) = 0;                                                 // slot 148
    virtual int32_t ReportUIEvent(int32_t value1, int32_t value2, int32_t value3, std::wstring text) = 0; // slot 149
    virtual int32_t QueryWithPairingCode(const std::wstring& pairingCode, const std::wstring& deviceName,
                                         const std::wstring& osName, const std::wstring& osVersion,
                                         const std::wstring& version) = 0;                           // slot 150
    virtual int32_t RequestVexaPresenceCalendarList(const std::wstring& roomAddress) = 0;            // slot 151
    virtual int32_t RequestLocationList() = 0;                                                       // slot 152
    virtual int32_t CreateNewRoom(const std::wstring& roomName, const std::wstring& secondText) = 0; // slot 153
    virtual int32_t UpdateRoomNamerOrLockCode(const std::wstring& roomAddress, const std::wstring& roomName,
                                              const std::wstring& passcode) = 0; // slot 154
    virtual int32_t AssignRoomCalendar(const std::wstring& roomAddress, const std::wstring& serviceId,
                                       const std::wstring& resourceId,
                                       const std::wstring& resourceEmail) = 0; // slot 155
    virtual int32_t AssignRoomLocation(const std::wstring& roomAddress, const std::wstring& locationId,
                                       int64_t locationValue) = 0;                      // slot 156
    // Takes the same two texts in the same order as LoginWithRefreshToken, but returns nothing, so
    // a caller that needs an immediate answer cannot get it here.
    virtual void PassLoginToken(std::wstring refreshToken, std::wstring roomEmail) = 0; // slot 159
    virtual void StartTestMeeting() = 0;                                                // slot 160
    virtual int32_t ClaimHost(std::wstring hostKey) = 0;                                // slot 163
    virtual int32_t JoinScheduledMeeting(const MeetingItem& meeting) = 0;               // slot 168
    virtual int32_t ReleaseReservationOccurrence(const MeetingItem& meeting) = 0;       // slot 169
    virtual void SignOutQB(int32_t value) = 0;                                          // slot 170
    virtual std::wstring GetWebServer() = 0;                                            // slot 171
    // Two bools stand side by side, so a swap goes unnoticed by the compiler. Check their order
    // whenever this call is changed.
    virtual void AnswerCertificateTrust(const CertificateInfo& certificate, bool trust,
                                        bool trustAgain) = 0;                                  // slot 172
    virtual int32_t SelectDisplaySource(int32_t screen, int32_t source, bool flag) = 0;        // slot 173
    virtual int32_t SetCameraMoveSpeed(int32_t speed) = 0;                                     // slot 176
    virtual int32_t SetNamedCameraMoveSpeed(int32_t speed, std::wstring cameraName) = 0;       // slot 177
    virtual int32_t RaiseUserHand(int32_t userId, bool raise) = 0;                             // slot 179
    virtual int32_t SetParticipantOptionC(int32_t userId, bool on) = 0;                        // slot 180
    virtual int32_t SetParticipantOptionB(int32_t userId, bool on) = 0;                        // slot 181
    // The flag lets one call admit or refuse the listed users. Admitting everyone has its own
    // operation, AdmitAllFromWaitingRoom, which takes no list and returns no code.
    virtual int32_t AdmitFromWaitingRoom(const std::vector<int32_t>& userIds, bool admit) = 0; // slot 182
    virtual int32_t ReserveMeeting(const MeetingItem& meeting) = 0;                            // slot 184
    virtual int32_t ReleaseReservation(const MeetingItem& meeting) = 0;                        // slot 185
    virtual int32_t ReleaseReservationSeries(const MeetingItem& meeting) = 0;                  // slot 186
    virtual int32_t ShowAudioParticipants(bool show) = 0;                                      // slot 188
    virtual int32_t SetMeetingWideOption(bool on) = 0;                                         // slot 190
    virtual void AnswerRoomYesNoPrompt(int32_t button) = 0;                                    // slot 191
    virtual bool PrepareReconnect() = 0;                                                       // slot 196
    virtual void StopPushNotification(int32_t reason) = 0;                                     // slot 197
    virtual void RenewPushToken() = 0;                                                         // slot 199

    // Operations without a slot number.
    virtual void AdmitAllFromWaitingRoom() = 0;
    virtual int32_t AssignClosedCaptionTyping(int32_t userId, bool on) = 0;
    virtual void MakeHost(int32_t userId) = 0;
    virtual void MirrorVideo(bool on, std::wstring cameraId) = 0;
    virtual void MuteAllParticipants(int32_t mute) = 0;
    virtual void NotifyCameraControlShown() = 0;
    virtual void PinVideo(int32_t shown) = 0;
    // This and ReleaseRecurringSeries have the same signatures as ReleaseReservationOccurrence and
    // ReleaseReservationSeries, yet they are separate virtual operations and not forwarders. An
    // implementer must define both pairs, and overriding one does not affect the other.
    virtual int32_t ReleaseRecurringOccurrence(const MeetingItem& meeting) = 0;
    virtual int32_t ReleaseRecurringSeries(const MeetingItem& meeting) = 0;
    virtual void RemoveSpotlight(int32_t userId) = 0;
    virtual void RequestChatHistory(int32_t startIndex, int32_t count) = 0;
    virtual void RequestParticipants(int32_t offset, int32_t count) = 0;
    virtual void RestartAfterFailedAudioEchoTest(int32_t value) = 0;
    virtual int32_t SelectContentCamera(std::wstring cameraId, bool share) = 0;
    // The second number is a source id, while in SetScreenShareSource it is a user id. The two
    // signatures are otherwise alike, so the compiler accepts one call in place of the other.
    virtual int32_t SelectScreenShareSource(int32_t display, int32_t sourceId, bool confirmed) = 0;
    virtual void SetAudioEchoTestRunning(int32_t stop) = 0;
    virtual void SetAudioTroubleShootingEnabled(bool on) = 0;
    virtual void SetBlackMagicSharing(bool on) = 0;
    virtual void SetCameraIntelligentZoom(bool on) = 0;
    virtual int32_t SetCecOption(int32_t displaysOn) = 0;
    virtual void SetChatNotification(bool on) = 0;
    virtual void SetCloudRecording(int32_t first, int32_t second) = 0;
    virtual int32_t SetCoHost(int32_t userId, bool on) = 0;
    virtual void SetContentVideoSwapped(bool swapped) = 0;
    virtual void SetDisplayTopBanner(bool on) = 0;
    virtual void SetFloatingVideoOptions(int32_t corner, int32_t size) = 0;
    virtual void SetFullChat(bool on) = 0;
    virtual int32_t SetHideSelfVideo(bool hide) = 0;
    virtual int32_t SetMeetingOptionB(bool on) = 0;
    virtual void SetMeetingOptionC(bool on) = 0;
    // A bool variable does not convert to this pointer: the caller passes the address of its flag,
    // which has to stay valid during the call. The const keeps the implementer from changing the
    // flag through it.
    virtual void SetMultiShareEnabled(const bool* enabled) = 0;
    virtual void SetMuteOnEntry(bool on) = 0;
    virtual void SetOptimizeVideoSharing(bool on) = 0;
    virtual void SetReduceReverberation(bool on) = 0;
    virtual int32_t SetScreenShareSource(int32_t screen, int32_t userId, bool confirmed) = 0;
    virtual int32_t SetShowAudioParticipants(bool show) = 0;
    virtual void SetSoftwareAudioProcessing(bool on) = 0;
    // Flag first, then user id, as in SetParticipantOptionA and unlike SetCoHost, where the user
    // id leads.
    virtual int32_t SetUserFlag(bool on, int32_t userId) = 0;
    virtual void SetVideoLayout(int32_t layout) = 0;
    virtual void SpotlightUser(int32_t userId) = 0;
    virtual void StartMicrophoneSelfTest(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) = 0;
    virtual void StopMicrophoneSelfTest(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) = 0;
    virtual void StopSharing() = 0;
    virtual void StopTestSpeaker() = 0;
    virtual void SwitchRemoteCamera(int32_t userId) = 0;
    virtual void SwitchToNextCamera() = 0;
    virtual void UnpinUser(int32_t userId) = 0;

    // Other names callers give to numbered slots.
    int32_t SetParticipantOption(int32_t userId, bool on) { return SetParticipantOptionC(userId, on); }
    // Turns a numeric answer into the flag: 0 gives false, and any other value, such as 1, 2 or
    // -1, gives true. Being non-virtual, the forwarders take no place in the table, and
    // implementers override the numbered operations instead.
    int32_t AnswerParticipantsMenuConfirm(int32_t answer) { return SetMeetingWideOption(answer != 0); }

    // Virtual, so deleting an implementation through this interface runs the derived destructor.
    // It is declared after the operations, which keeps its table entries from shifting theirs.
    virtual ~IQBTAppService() = default;
};
