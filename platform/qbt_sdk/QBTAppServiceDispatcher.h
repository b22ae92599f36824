/*
 * Turns the wide IQBTAppService interface into a single decision point, so a derived class writes
 * one function instead of overriding the operations one by one. An operation's name, slot and
 * arguments travel together in a ServiceCall, and the answer comes back in a ServiceResult, which
 * has a member for each kind of return value. The dispatcher itself holds no room state: its data
 * members are four event interface pointers, which derived classes read through protected
 * accessors to send events back. A handler therefore has to agree with the recorded call on
 * argument order and exact type, since arguments are looked up by index and C++ type at run time.
 */
#pragma once

// A service whose every operation becomes one ServiceCall handed to Dispatch: the simulated room and
// the recording test double both build on it, so each answers operations from one place (a table of
// handlers, a recorded list). It also keeps the registered event interfaces.

#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/QBTRecordText.h"

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qbt_sdk {

// One call of an operation: its name, slot (-1 for an operation without a number) and arguments.
struct ServiceCall {
    // A view does not own its characters. Code that keeps a ServiceCall after Dispatch returns
    // needs a name with static storage, or has to copy the text into a string of its own.
    std::string_view name;
    int slot{-1};
    // Value returns a pointer into this vector, so the pointer is good only while the ServiceCall
    // lives and its arguments are left unchanged.
    std::vector<RecordedArg> args;

    // The argument's value, or null when there is no such argument or it has another type.
    template <class T>
    const T* Value(std::size_t index) const
    {
        // The bounds test comes first because indexing past the end is undefined: with two
        // arguments, Value<T>(2) tests 2 < 2 and gives null. A negative index becomes a huge
        // std::size_t and gives null too. any_cast converts nothing, so a stored int32_t asked for
        // as int64_t or bool is also null, which a handler cannot tell apart from a missing
        // argument.
        return index < args.size() ? std::any_cast<T>(&args[index].value) : nullptr;
    }
    // "Name(a, b)"; secret arguments masked unless asked otherwise.
    [[nodiscard]] std::string ToString(bool maskSecrets = true) const;
};

// What an operation answers; each operation reads the member of its result type.
struct ServiceResult {
    // Wide enough for both 32-bit and 64-bit answers. A result left untouched answers 0.
    int64_t number{0};
    // Starts as true, unlike the zero and empty defaults around it, so a handler that returns a
    // plain ServiceResult says yes to a bool operation. One that means no, or failure, has to set
    // it to false.
    bool flag{true};
    std::wstring text{};
    // A borrowed pointer with no length beside it. Copying a ServiceResult copies only the
    // address, so whoever answers the call must keep the buffer alive after the result is gone.
    const int16_t* samples{nullptr};
    UltrasoundFormat format{};

    // Keeps the low 32 bits and does not check the range: 4294967297 (2^32 + 1) comes out as 1,
    // and 2147483648 as -2147483648. A handler answering an int32_t operation has to put a value
    // in number that fits.
    [[nodiscard]] int32_t AsInt32() const { return static_cast<int32_t>(number); }
};

// Abstract until a derived class supplies Dispatch. The event pointers are private with read-only
// accessors, so a derived class can use them but changes them only through the register and
// unregister operations. No lock is declared here, so callers that register on one thread and
// raise events on another must synchronize themselves.
class QBTAppServiceDispatcher : public IQBTAppService {
public:
    // Some operations take strings by value and others by const reference. These forms have to
    // match IQBTAppService exactly: with override in place, changing one here alone stops the
    // build.
    std::wstring SetUILanguage(std::wstring deviceId, const std::wstring& languageCode) override;
    void InitLogging(const std::wstring& logsFolder, uint32_t maxFileSize, uint32_t maxFileCount,
                     bool notStandalone) override;
    // One pointer is kept for each kind of interface, not a list, so there is room for a single
    // listener of each kind. The object must stay alive for as long as a derived class may call it
    // through the matching accessor.
    void RegisterWebEvent(qbt_sdk::IQBTAppWebEvent* sink) override;
    void UnregisterWebEvent() override;
    void RegisterAppEvent(qbt_sdk::IQBTAppEvent* sink) override;
    void UnregisterAppEvent() override;
    void RegisterConnectQBEvent(qbt_sdk::IQBTAppConnectQBEvent* sink) override;
    void UnregisterConnectQBEvent() override;
    // The other three interfaces have an unregister operation beside them; this one has none in
    // this class. Its object should therefore live as long as the service may still raise push
    // events.
    void RegisterPushNotificationEvent(qbt_sdk::IPushNotificationConnectEvent* sink) override;
    std::wstring GetVersion() override;
    std::wstring GetDisplayVersion() override;
    // The answer is a bool, so the default of ServiceResult::flag matters: a Dispatch with no case
    // for this operation would report domain login mode as on.
    bool IsDomainLoginMode() override;
    void SetDeviceId(const std::wstring& deviceId) override;
    void SetRoomToken(const std::wstring& roomToken) override;
    bool GenerateUltrasound(std::wstring code, int32_t action) override;
    // Gives only the start of the samples. The length and the layout come from
    // GetUltrasoundSampleCount and GetUltrasoundFormat, which are separate calls, so the handler
    // has to answer all three from the same buffer.
    const int16_t* GetUltrasoundSamples() override;
    int32_t GetUltrasoundSampleCount() override;
    UltrasoundFormat GetUltrasoundFormat() override;
    // This class has no sample buffer of its own; the memory belongs to whatever answers Dispatch.
    // Treat a pointer from GetUltrasoundSamples as unusable after this call.
    void ReleaseUltrasound() override;
    // The password becomes a call argument like the others. Masking belongs to
    // ServiceCall::ToString; Value hands Dispatch the stored argument as it is, so a handler that
    // logs should print the call and not the single values.
    bool LoginWithEmail(const std::wstring& email, const std::wstring& password, const std::wstring& reserved) override;
    bool LoginWithRefreshToken(const std::wstring& refreshToken, const std::wstring& roomEmail) override;
    // The meeting number is an int64_t here, while JoinMeeting takes it as text. A handler that
    // matches the two has to convert one of them.
    int32_t SetCloudRecordingNotificationEmail(std::wstring email, std::wstring meetingText,
                                               int64_t meetingNumber) override;
    bool SendEmail(std::wstring recipients, std::wstring text, std::wstring subject, std::wstring htmlBody,
                   const std::vector<std::wstring>& attachments) override;
    void SendFeedback(std::wstring rating, std::wstring report, std::wstring account) override;
    bool DownloadFile(const std::wstring& url, const std::wstring& targetPath, int32_t option1,
                      int32_t option2) override;
    void Pump() override;
    void StartConnectToRoom(const std::wstring& roomAppAddress) override;
    // Returns nothing, so the outcome arrives later as a RoomConnectReason with myConnect, where
    // any value but Connected is a failed attempt. capabilities is a pointer and may be null by
    // its type; device is a reference and must exist.
    void ConnectToQB(int32_t workMode, const std::wstring& roomAppAddress, const std::wstring& roomName,
                     const std::wstring& roomKeyOrToken, int32_t version, const ConnectCapabilityBlock* capabilities,
                     const ConnectDeviceRecord& device) override;
    void CloseQBConnection() override;
    int32_t StartPmiMeeting(int32_t first, int32_t second) override;
    int32_t LaunchCallOutMeeting(int32_t duration, const MeetingItem& meeting) override;
    // first and duration are neighbouring int32_t parameters and second follows the text, so
    // swapped numbers still compile. Check the order at each call site.
    int32_t LaunchSharingMeeting(int32_t first, int32_t duration, std::wstring text, int32_t second) override;
    void JoinMeeting(std::wstring meetingNumber) override;
    void StartMeetNow(const std::vector<std::wstring>& invitees, int32_t duration) override;
    int32_t InviteAttendees(const std::vector<std::wstring>& invitees) override;
    // The device operations pass a device as the same run of strings: id, name, text. All three
    // have one type, so the compiler does not catch a wrong order.
    void SelectMicrophone(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    void SelectSpeaker(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    int32_t SetCameraSerialPort(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText,
                                int32_t serialPort) override;
    void SelectCamera(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    void SetMicrophoneVolume(float level, std::wstring deviceId, std::wstring deviceName,
                             std::wstring deviceText) override;
    void SetSpeakerVolume(float level, std::wstring deviceId, std::wstring deviceName, std::wstring deviceText,
                          int32_t origin) override;
    // Breaks the usual id, name, text run: the third argument is the device kind and the fourth
    // the new name. A handler shared with the other device operations would read the wrong index.
    int32_t SetDeviceDisplayName(std::wstring deviceId, std::wstring deviceName, int32_t deviceKind,
                                 std::wstring displayName) override;
    int32_t SetCameraMirrorEffect(int32_t mirror, std::wstring cameraId) override;
    int32_t ShowHideSelf(bool show) override;
    void StartMicrophoneTest(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    // Takes no device, whereas StopTestMic and StopMicrophoneSelfTest name one. Despite the
    // similar names these are separate operations, and a handler for this one has to remember
    // which device was started.
    void StopMicrophoneTest() override;
    void StartTestMic(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    void StopTestMic(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    void TestSpeaker(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    int32_t AcceptSipCall(const SipCallInfo& call) override;
    int32_t AcceptRoomInvitation(const RoomInvitationInfo& invitation) override;
    int32_t DeclineSipCall(const SipCallInfo& call) override;
    int32_t DeclineRoomInvitation(const RoomInvitationInfo& invitation) override;
    void RefreshCalendar() override;
    int32_t StartScheduledMeeting(const MeetingItem& meeting) override;
    int32_t InviteLegacyRoomSystemWithIpOrE164Number(std::wstring address, int32_t protocolType) override;
    int32_t CancelInvitingLegacyRoomSystemWithIpOrE164Number(std::wstring address, int32_t protocolType) override;
    void SendProblemReport(std::wstring recipient, std::wstring subject, std::wstring htmlBody,
                           std::wstring reporter) override;
    int32_t SetScreenOrder(int32_t command, int32_t value1, int32_t value2, int32_t value3) override;
    int32_t MuteSipCallAudio(bool mute) override;
    // The call's state is reported apart from this return value, as a SipCallStatus through
    // onSIPCallStatusNotification. Use EndsSipCall to recognise the end: it tests the range 21 to
    // 25 as well as 5, so 22 ends the call although it has no enumerator.
    int32_t HangupSipCall(const SipCallInfo& call) override;
    int32_t SendSipDTMF(const SipCallInfo& call, std::wstring key) override;
    int32_t DialSipCall(const CallOutInfo& callOut, std::wstring number) override;
    void ChangeLockPasscode(std::wstring currentPasscode, std::wstring newPasscode) override;
    void EndMeeting(int32_t endForAll) override;
    int32_t SendMeetingPassword(std::wstring password) override;
    void LeaveJoiningMeeting() override;
    void MuteAudio(bool mute) override;
    void MuteVideo(bool flag) override;
    int32_t MuteUserAudio(int32_t userId, bool mute) override;
    int32_t SetMeetingLocked(bool locked) override;
    void ConfirmedParticipantAction(int32_t userId) override;
    // The flag comes before the user here and in SetUserFlag, but after it in
    // SetParticipantOptionB, SetParticipantOptionC and SetCoHost. bool and int32_t convert
    // silently, so SetParticipantOptionA(7, true) compiles and means on = true for user 1, not
    // user 7.
    int32_t SetParticipantOptionA(bool on, int32_t userId) override;
    int32_t RemoveUser(int32_t userId) override;
    // The progress of the call comes separately, as CallOutStatus values through
    // PSTNCallOutNotification.
    int32_t PhoneCallOut(std::wstring number, std::wstring displayName, bool cancel, int32_t value1, int32_t value2,
                         uint8_t capabilityByte3) override;
    void SetMeetingRecording(int32_t first, int32_t second) override;
    void ChangeGalleryPage(int32_t direction, bool thumbnailStrip) override;
    int32_t SendRemoteCameraRequest(int32_t userId, std::wstring request, int32_t value, int32_t kind,
                                    int32_t flag) override;
    int32_t ShareContent(int32_t first, int32_t second, int32_t third) override;
    int32_t InviteLegacyRoomSystems(const std::vector<std::wstring>& addresses) override;
    int32_t SendDTMFImp(std::wstring key, int32_t userId) override;
    int32_t PinUserToScreen(int32_t userId, int32_t screen) override;
    void NotifyLoginFinished() override;
    void SendProxyCredentials(std::wstring proxyHost, int32_t port, std::wstring userName, std::wstring password,
                              int32_t cancelled) override;
    void SendDeviceInfo(const DeviceInfo& info) override;
    void DeleteDevice() override;
    void NotifyScheduleWindow(int32_t homeTab, bool userChose) override;
    int32_t NotifyMeetingAlert(int32_t flag, std::wstring topic, std::wstring time, std::wstring text) override;
    void DismissMeetingAlert() override;
    int32_t MuteUserVideo(int32_t userId, bool stop) override;
    void RespondToVideoUnmuteRequest(int32_t answer) override;
    void RespondToAudioUnmuteRequest(int32_t answer) override;
    int32_t SetClosedCaptionSettings(bool on, int32_t fontSizeLevel) override;
    int32_t AnswerCombinedMicConfirm(int32_t count, std::wstring deviceId, std::wstring deviceName,
                                     std::wstring deviceText) override;
    int32_t SaveCameraPreset(int32_t preset, std::wstring deviceId, std::wstring deviceName,
                             std::wstring deviceText) override;
    int32_t RecallCameraPreset(int32_t preset, std::wstring deviceId, std::wstring deviceName,
                               std::wstring deviceText) override;
    int32_t RenameCameraPreset(int32_t preset, std::wstring newName, std::wstring deviceId, std::wstring deviceName,
                               std::wstring deviceText) override;
    int32_t ShareContentCamera(std::wstring cameraId, int32_t share) override;
    int32_t SwitchCamera(const DeviceItem& camera) override;
    void QueryContactList(int32_t firstIndex, int32_t count, int32_t newQuery, std::wstring searchText,
                          int32_t phoneFlag) override;
    int32_t ReportUIEvent(int32_t value1, int32_t value2, int32_t value3, std::wstring text) override;
    int32_t QueryWithPairingCode(const std::wstring& pairingCode, const std::wstring& deviceName,
                                 const std::wstring& osName, const std::wstring& osVersion,
                                 const std::wstring& version) override;
    int32_t RequestVexaPresenceCalendarList(const std::wstring& roomAddress) override;
    int32_t RequestLocationList() override;
    int32_t CreateNewRoom(const std::wstring& roomName, const std::wstring& secondText) override;
    int32_t UpdateRoomNamerOrLockCode(const std::wstring& roomAddress, const std::wstring& roomName,
                                      const std::wstring& passcode) override;
    int32_t AssignRoomCalendar(const std::wstring& roomAddress, const std::wstring& serviceId,
                               const std::wstring& resourceId, const std::wstring& resourceEmail) override;
    int32_t AssignRoomLocation(const std::wstring& roomAddress, const std::wstring& locationId,
                               int64_t locationValue) override;
    void PassLoginToken(std::wstring refreshToken, std::wstring roomEmail) override;
    void StartTestMeeting() override;
    int32_t ClaimHost(std::wstring hostKey) override;
    int32_t JoinScheduledMeeting(const MeetingItem& meeting) override;
    // Several release operations take nothing but a MeetingItem. Only the name and slot of the
    // ServiceCall tell them apart, so a handler must choose by those and not by the arguments.
    int32_t ReleaseReservationOccurrence(const MeetingItem& meeting) override;
    void SignOutQB(int32_t value) override;
    std::wstring GetWebServer() override;
    // trust and trustAgain are neighbouring bools, so exchanging them compiles and changes the
    // answer without a warning.
    void AnswerCertificateTrust(const CertificateInfo& certificate, bool trust, bool trustAgain) override;
    int32_t SelectDisplaySource(int32_t screen, int32_t source, bool flag) override;
    int32_t SetCameraMoveSpeed(int32_t speed) override;
    int32_t SetNamedCameraMoveSpeed(int32_t speed, std::wstring cameraName) override;
    int32_t RaiseUserHand(int32_t userId, bool raise) override;
    int32_t SetParticipantOptionC(int32_t userId, bool on) override;
    int32_t SetParticipantOptionB(int32_t userId, bool on) override;
    int32_t AdmitFromWaitingRoom(const std::vector<int32_t>& userIds, bool admit) override;
    int32_t ReserveMeeting(const MeetingItem& meeting) override;
    int32_t ReleaseReservation(const MeetingItem& meeting) override;
    int32_t ReleaseReservationSeries(const MeetingItem& meeting) override;
    int32_t ShowAudioParticipants(bool show) override;
    int32_t SetMeetingWideOption(bool on) override;
    void AnswerRoomYesNoPrompt(int32_t button) override;
    bool PrepareReconnect() override;
    void StopPushNotification(int32_t reason) override;
    void RenewPushToken() override;
    void AdmitAllFromWaitingRoom() override;
    int32_t AssignClosedCaptionTyping(int32_t userId, bool on) override;
    void MakeHost(int32_t userId) override;
    void MirrorVideo(bool on, std::wstring cameraId) override;
    void MuteAllParticipants(int32_t mute) override;
    void NotifyCameraControlShown() override;
    void PinVideo(int32_t shown) override;
    int32_t ReleaseRecurringOccurrence(const MeetingItem& meeting) override;
    int32_t ReleaseRecurringSeries(const MeetingItem& meeting) override;
    void RemoveSpotlight(int32_t userId) override;
    void RequestChatHistory(int32_t startIndex, int32_t count) override;
    void RequestParticipants(int32_t offset, int32_t count) override;
    void RestartAfterFailedAudioEchoTest(int32_t value) override;
    // share is a bool here but an int32_t in ShareContentCamera. If arguments are recorded in
    // their parameter types, Value<bool>(1) finds it for this operation and gives null for the
    // other.
    int32_t SelectContentCamera(std::wstring cameraId, bool share) override;
    int32_t SelectScreenShareSource(int32_t display, int32_t sourceId, bool confirmed) override;
    void SetAudioEchoTestRunning(int32_t stop) override;
    void SetAudioTroubleShootingEnabled(bool on) override;
    void SetBlackMagicSharing(bool on) override;
    void SetCameraIntelligentZoom(bool on) override;
    int32_t SetCecOption(int32_t displaysOn) override;
    void SetChatNotification(bool on) override;
    void SetCloudRecording(int32_t first, int32_t second) override;
    int32_t SetCoHost(int32_t userId, bool on) override;
    void SetContentVideoSwapped(bool swapped) override;
    void SetDisplayTopBanner(bool on) override;
    void SetFloatingVideoOptions(int32_t corner, int32_t size) override;
    void SetFullChat(bool on) override;
    int32_t SetHideSelfVideo(bool hide) override;
    int32_t SetMeetingOptionB(bool on) override;
    void SetMeetingOptionC(bool on) override;
    // Takes a pointer, so null is possible as a third case besides true and false. Passing a plain
    // true does not compile; the caller needs the address of a bool.
    void SetMultiShareEnabled(const bool* enabled) override;
    void SetMuteOnEntry(bool on) override;
    void SetOptimizeVideoSharing(bool on) override;
    void SetReduceReverberation(bool on) override;
    int32_t SetScreenShareSource(int32_t screen, int32_t userId, bool confirmed) override;
    int32_t SetShowAudioParticipants(bool show) override;
    void SetSoftwareAudioProcessing(bool on) override;
    int32_t SetUserFlag(bool on, int32_t userId) override;
    void SetVideoLayout(int32_t layout) override;
    void SpotlightUser(int32_t userId) override;
    void StartMicrophoneSelfTest(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    void StopMicrophoneSelfTest(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText) override;
    void StopSharing() override;
    void StopTestSpeaker() override;
    void SwitchRemoteCamera(int32_t userId) override;
    void SwitchToNextCamera() override;
    void UnpinUser(int32_t userId) override;

protected:
    // Answers one operation. Registration operations reach it after the interface was kept.
    virtual ServiceResult Dispatch(const ServiceCall& call) = 0;

    // Null until an interface is registered, as with the three accessors below, so test the
    // pointer before raising an event through it.
    [[nodiscard]] IQBTAppWebEvent* WebSink() const { return m_webSink; }
    [[nodiscard]] IQBTAppEvent* AppSink() const { return m_appSink; }
    [[nodiscard]] IQBTAppConnectQBEvent* ConnectSink() const { return m_connectSink; }
    [[nodiscard]] IPushNotificationConnectEvent* PushSink() const { return m_pushSink; }

private:
    // Its parameters are the three fields of ServiceCall in the same order. Taking args by value
    // gives the call its own argument list, independent of the caller's. Being private, it is out
    // of reach for derived classes, which see calls only through Dispatch.
    ServiceResult Invoke(std::string_view name, int slot, std::vector<RecordedArg> args);

    // Plain pointers with no ownership: destroying the dispatcher does not delete the registered
    // objects, and whoever registered them stays responsible for their lifetime.
    IQBTAppWebEvent* m_webSink{nullptr};
    IQBTAppEvent* m_appSink{nullptr};
    IQBTAppConnectQBEvent* m_connectSink{nullptr};
    IPushNotificationConnectEvent* m_pushSink{nullptr};
};

} // namespace qbt_sdk
