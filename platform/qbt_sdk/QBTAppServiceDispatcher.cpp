/*
 * Turns typed service calls into uniform call records and hands them to one Dispatch routine. A
 * service method wraps its arguments as RecordedArg values, adds its own name as text and a slot
 * number, and goes through Invoke, which builds the ServiceCall. Dispatch answers with a
 * ServiceResult, from which the method picks the one field that fits its return type, or nothing
 * if it returns void. The only state touched here is the set of event sink pointers, which the
 * register and unregister methods change before they dispatch. No argument is checked or altered
 * on the way, so a bad value reaches Dispatch exactly as the caller gave it.
 */
#include "qbt_sdk/QBTAppServiceDispatcher.h"

#include <utility>

namespace qbt_sdk {

// Builds a one-line text of the call, for example "MuteAudio(" followed by the joined arguments
// and ")". The slot is left out, so the text identifies a call by name alone. maskSecrets is
// passed straight to JoinArgs, so the choice to hide values is made for each rendering and the
// stored arguments stay unchanged.
std::string ServiceCall::ToString(bool maskSecrets) const
{
    // The explicit std::string gives operator+ an owning string on its left side, so the pieces
    // that follow are appended to a fresh copy and name itself is not modified.
    return std::string(name) + "(" + JoinArgs(args, maskSecrets) + ")";
}

// Single route from the service methods to Dispatch, so behaviour common to them belongs here or
// in Dispatch rather than in the wrappers. An empty args vector is normal and stands for a call
// without parameters. Nothing is caught here: an exception from Dispatch travels on to the caller
// of the service method.
ServiceResult QBTAppServiceDispatcher::Invoke(std::string_view name, int slot, std::vector<RecordedArg> args)
{
    // The braces fill the record by position, so name, slot and args must stay in the order in
    // which ServiceCall takes them. args is a by-value parameter and is moved, which spares a
    // second copy of the recorded values; it must not be read after this line.
    ServiceCall call{name, slot, std::move(args)};
    // call is a local object that ends when Invoke returns. Code behind Dispatch that needs the
    // record later has to keep its own copy, not a pointer or reference to this one.
    return Dispatch(call);
}

// The braced list becomes the argument vector, with its elements evaluated left to right, so the
// recorded order matches the parameter order. The returned string is the text field of the result,
// not a success flag.
std::wstring QBTAppServiceDispatcher::SetUILanguage(std::wstring deviceId, const std::wstring& languageCode)
{
    return Invoke("SetUILanguage", 6, {Arg(deviceId), Arg(languageCode)}).text;
}

// The two limits are both uint32_t and sit side by side, so swapping them compiles without
// complaint. Size comes first, then count. The result of the dispatch is dropped, which means a
// caller cannot learn from this method whether logging started.
void QBTAppServiceDispatcher::InitLogging(const std::wstring& logsFolder, uint32_t maxFileSize, uint32_t maxFileCount,
                                          bool notStandalone)
{
    Invoke("InitLogging", 7, {Arg(logsFolder), Arg(maxFileSize), Arg(maxFileCount), Arg(notStandalone)});
}

// Keeps a raw pointer and takes no ownership: nothing here deletes the sink, and a second
// registration simply overwrites the first. The object therefore has to outlive its registration.
// Passing null stores null and still dispatches the call.
void QBTAppServiceDispatcher::RegisterWebEvent(qbt_sdk::IQBTAppWebEvent* sink)
{
    // Stored before the dispatch, so code that runs inside Dispatch and looks at m_webSink already
    // finds the new sink.
    m_webSink = sink;
    Invoke("RegisterWebEvent", 8, {Arg(sink)});
}

void QBTAppServiceDispatcher::UnregisterWebEvent()
{
    // Cleared before the dispatch, the mirror image of registering: from here on m_webSink no
    // longer leads to the old object, even while the unregister call is still running. Calling
    // this with no sink registered repeats the assignment and dispatches again.
    m_webSink = nullptr;
    Invoke("UnregisterWebEvent", 9, {});
}

// Follows the same store-then-dispatch order as RegisterWebEvent but uses its own pointer, so the
// web, app, connection and push sinks can be replaced independently of one another.
void QBTAppServiceDispatcher::RegisterAppEvent(qbt_sdk::IQBTAppEvent* sink)
{
    m_appSink = sink;
    Invoke("RegisterAppEvent", 10, {Arg(sink)});
}

void QBTAppServiceDispatcher::UnregisterAppEvent()
{
    m_appSink = nullptr;
    Invoke("UnregisterAppEvent", 11, {});
}

// The connection sink should be registered before StartConnectToRoom or ConnectToQB if the caller
// wants it in place while those calls run, because neither of them sets m_connectSink.
void QBTAppServiceDispatcher::RegisterConnectQBEvent(qbt_sdk::IQBTAppConnectQBEvent* sink)
{
    m_connectSink = sink;
    Invoke("RegisterConnectQBEvent", 12, {Arg(sink)});
}

void QBTAppServiceDispatcher::UnregisterConnectQBEvent()
{
    m_connectSink = nullptr;
    Invoke("UnregisterConnectQBEvent", 13, {});
}

// Sets m_pushSink, which StopPushNotification and RenewPushToken leave alone. Stopping
// notifications through StopPushNotification therefore does not by itself drop this pointer, and
// the sink object must stay alive accordingly.
void QBTAppServiceDispatcher::RegisterPushNotificationEvent(qbt_sdk::IPushNotificationConnectEvent* sink)
{
    m_pushSink = sink;
    Invoke("RegisterPushNotificationEvent", 14, {Arg(sink)});
}

std::wstring QBTAppServiceDispatcher::GetVersion()
{
    return Invoke("GetVersion", 16, {}).text;
}

std::wstring QBTAppServiceDispatcher::GetDisplayVersion()
{
    return Invoke("GetDisplayVersion", 17, {}).text;
}

// Reads the flag field of the result, as the other bool methods do. The int32_t methods go through
// AsInt32 instead, so changing a return type also means changing which part of the result is read.
bool QBTAppServiceDispatcher::IsDomainLoginMode()
{
    return Invoke("IsDomainLoginMode", 18, {}).flag;
}

void QBTAppServiceDispatcher::SetDeviceId(const std::wstring& deviceId)
{
    Invoke("SetDeviceId", 19, {Arg(deviceId)});
}

// Wrapped with SecretArg rather than Arg, which marks the token as sensitive in the record. Keep
// that wrapper when changing the signature, since the masking choice in ServiceCall::ToString
// depends on the arguments being marked.
void QBTAppServiceDispatcher::SetRoomToken(const std::wstring& roomToken)
{
    Invoke("SetRoomToken", 20, {SecretArg(roomToken)});
}

// First step of the ultrasound sequence: generate, then read samples, count and format, then
// release. The three getters take no arguments, so they can only refer to whatever was generated
// last and not to a particular code.
bool QBTAppServiceDispatcher::GenerateUltrasound(std::wstring code, int32_t action)
{
    return Invoke("GenerateUltrasound", 23, {Arg(code), Arg(action)}).flag;
}

// Only the pointer leaves this method; the temporary ServiceResult is destroyed at the end of the
// return statement. The samples must therefore live in storage that outlasts the result. The
// length is not part of the return value and has to be fetched with GetUltrasoundSampleCount.
const int16_t* QBTAppServiceDispatcher::GetUltrasoundSamples()
{
    return Invoke("GetUltrasoundSamples", 24, {}).samples;
}

// A separate dispatch from the one that returned the pointer. Fetch both without a
// GenerateUltrasound or ReleaseUltrasound in between, so that the count belongs to the same
// buffer.
int32_t QBTAppServiceDispatcher::GetUltrasoundSampleCount()
{
    return Invoke("GetUltrasoundSampleCount", 25, {}).AsInt32();
}

UltrasoundFormat QBTAppServiceDispatcher::GetUltrasoundFormat()
{
    return Invoke("GetUltrasoundFormat", 26, {}).format;
}

// Finish reading the samples before this call and treat a pointer from GetUltrasoundSamples as
// expired afterwards.
void QBTAppServiceDispatcher::ReleaseUltrasound()
{
    Invoke("ReleaseUltrasound", 27, {});
}

// Only the password is recorded as a secret. The email and the reserved text use plain Arg, so a
// sensitive value placed in reserved would be recorded like ordinary text.
bool QBTAppServiceDispatcher::LoginWithEmail(const std::wstring& email, const std::wstring& password,
                                             const std::wstring& reserved)
{
    return Invoke("LoginWithEmail", 28, {Arg(email), SecretArg(password), Arg(reserved)}).flag;
}

// Takes the same pair of values as PassLoginToken, but reports a flag to the caller, whereas
// PassLoginToken returns nothing. The two dispatch under different names and slots and are not
// interchangeable.
bool QBTAppServiceDispatcher::LoginWithRefreshToken(const std::wstring& refreshToken, const std::wstring& roomEmail)
{
    return Invoke("LoginWithRefreshToken", 29, {SecretArg(refreshToken), Arg(roomEmail)}).flag;
}

// The meeting is given twice, as text and as a 64-bit number. Nothing here derives one from the
// other or compares them, so the caller must keep them consistent.
int32_t QBTAppServiceDispatcher::SetCloudRecordingNotificationEmail(std::wstring email, std::wstring meetingText,
                                                                    int64_t meetingNumber)
{
    return Invoke("SetCloudRecordingNotificationEmail", 31, {Arg(email), Arg(meetingText), Arg(meetingNumber)})
        .AsInt32();
}

// Four strings in a row share one type, so only their position tells them apart: the plain text
// comes before the subject. SendProblemReport uses another order, with the subject directly after
// the recipient, so argument lists cannot be copied between the two.
bool QBTAppServiceDispatcher::SendEmail(std::wstring recipients, std::wstring text, std::wstring subject,
                                        std::wstring htmlBody, const std::vector<std::wstring>& attachments)
{
    return Invoke("SendEmail", 32, {Arg(recipients), Arg(text), Arg(subject), Arg(htmlBody), Arg(attachments)}).flag;
}

void QBTAppServiceDispatcher::SendFeedback(std::wstring rating, std::wstring report, std::wstring account)
{
    Invoke("SendFeedback", 33, {Arg(rating), Arg(report), Arg(account)});
}

bool QBTAppServiceDispatcher::DownloadFile(const std::wstring& url, const std::wstring& targetPath, int32_t option1,
                                           int32_t option2)
{
    return Invoke("DownloadFile", 34, {Arg(url), Arg(targetPath), Arg(option1), Arg(option2)}).flag;
}

// Takes nothing and reports nothing. It is an ordinary dispatched call, so it passes through
// Invoke and leaves a record like the others.
void QBTAppServiceDispatcher::Pump()
{
    Invoke("Pump", 35, {});
}

void QBTAppServiceDispatcher::StartConnectToRoom(const std::wstring& roomAppAddress)
{
    Invoke("StartConnectToRoom", 39, {Arg(roomAppAddress)});
}

// capabilities is passed as a pointer and device by reference, so only the capabilities can be
// absent. The pointer is not dereferenced or tested here; how null is recorded is up to Arg. The
// combined key or token is a SecretArg in either role, because this method cannot tell which of
// the two it was given.
void QBTAppServiceDispatcher::ConnectToQB(int32_t workMode, const std::wstring& roomAppAddress,
                                          const std::wstring& roomName, const std::wstring& roomKeyOrToken,
                                          int32_t version, const ConnectCapabilityBlock* capabilities,
                                          const ConnectDeviceRecord& device)
{
    Invoke("ConnectToQB", 40,
           {Arg(workMode), Arg(roomAppAddress), Arg(roomName), SecretArg(roomKeyOrToken), Arg(version),
            Arg(capabilities), Arg(device)});
}

void QBTAppServiceDispatcher::CloseQBConnection()
{
    Invoke("CloseQBConnection", 41, {});
}

int32_t QBTAppServiceDispatcher::StartPmiMeeting(int32_t first, int32_t second)
{
    return Invoke("StartPmiMeeting", 42, {Arg(first), Arg(second)}).AsInt32();
}

// Here the duration comes first and the meeting second, while StartMeetNow puts the invitees first
// and the duration last. The differing types make the compiler reject a mix-up in this case.
int32_t QBTAppServiceDispatcher::LaunchCallOutMeeting(int32_t duration, const MeetingItem& meeting)
{
    return Invoke("LaunchCallOutMeeting", 43, {Arg(duration), Arg(meeting)}).AsInt32();
}

// The duration is the second argument, and three of the four parameters are int32_t.
// LaunchSharingMeeting(1, 30, text, 2) records 1, 30, text, 2 in that order, so exchanging the
// first two numbers would compile and send 1 as the duration.
int32_t QBTAppServiceDispatcher::LaunchSharingMeeting(int32_t first, int32_t duration, std::wstring text,
                                                      int32_t second)
{
    return Invoke("LaunchSharingMeeting", 44, {Arg(first), Arg(duration), Arg(text), Arg(second)}).AsInt32();
}

void QBTAppServiceDispatcher::JoinMeeting(std::wstring meetingNumber)
{
    Invoke("JoinMeeting", 45, {Arg(meetingNumber)});
}

void QBTAppServiceDispatcher::StartMeetNow(const std::vector<std::wstring>& invitees, int32_t duration)
{
    Invoke("StartMeetNow", 46, {Arg(invitees), Arg(duration)});
}

int32_t QBTAppServiceDispatcher::InviteAttendees(const std::vector<std::wstring>& invitees)
{
    return Invoke("InviteAttendees", 47, {Arg(invitees)}).AsInt32();
}

// Device calls identify a device by three strings in the fixed order id, name, text. This method
// forwards them as given and does not look up missing parts, so empty strings are passed on as
// empty strings.
void QBTAppServiceDispatcher::SelectMicrophone(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText)
{
    Invoke("SelectMicrophone", 48, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

void QBTAppServiceDispatcher::SelectSpeaker(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText)
{
    Invoke("SelectSpeaker", 49, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

int32_t QBTAppServiceDispatcher::SetCameraSerialPort(std::wstring deviceId, std::wstring deviceName,
                                                     std::wstring deviceText, int32_t serialPort)
{
    return Invoke("SetCameraSerialPort", 50, {Arg(deviceId), Arg(deviceName), Arg(deviceText), Arg(serialPort)})
        .AsInt32();
}

void QBTAppServiceDispatcher::SelectCamera(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText)
{
    Invoke("SelectCamera", 51, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

// The level leads and the device strings follow, unlike the select methods, which start with the
// device. No range is applied to the float: 1.5f, for instance, is recorded as 1.5f and not
// clamped.
void QBTAppServiceDispatcher::SetMicrophoneVolume(float level, std::wstring deviceId, std::wstring deviceName,
                                                  std::wstring deviceText)
{
    Invoke("SetMicrophoneVolume", 52, {Arg(level), Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

// Has the same leading arguments as SetMicrophoneVolume plus a trailing origin, which is recorded
// last.
void QBTAppServiceDispatcher::SetSpeakerVolume(float level, std::wstring deviceId, std::wstring deviceName,
                                               std::wstring deviceText, int32_t origin)
{
    Invoke("SetSpeakerVolume", 53, {Arg(level), Arg(deviceId), Arg(deviceName), Arg(deviceText), Arg(origin)});
}

int32_t QBTAppServiceDispatcher::SetDeviceDisplayName(std::wstring deviceId, std::wstring deviceName,
                                                      int32_t deviceKind, std::wstring displayName)
{
    return Invoke("SetDeviceDisplayName", 54, {Arg(deviceId), Arg(deviceName), Arg(deviceKind), Arg(displayName)})
        .AsInt32();
}

int32_t QBTAppServiceDispatcher::SetCameraMirrorEffect(int32_t mirror, std::wstring cameraId)
{
    return Invoke("SetCameraMirrorEffect", 58, {Arg(mirror), Arg(cameraId)}).AsInt32();
}

// True means show. SetHideSelfVideo takes the opposite sense, where true means hide, so a value
// has to be inverted when moving a caller from one to the other.
int32_t QBTAppServiceDispatcher::ShowHideSelf(bool show)
{
    return Invoke("ShowHideSelf", 59, {Arg(show)}).AsInt32();
}

void QBTAppServiceDispatcher::StartMicrophoneTest(std::wstring deviceId, std::wstring deviceName,
                                                  std::wstring deviceText)
{
    Invoke("StartMicrophoneTest", 62, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

// Carries no device, although StartMicrophoneTest names one. StopTestMic, in contrast, is given
// the device strings again, so the two pairs of start and stop calls should not be mixed.
void QBTAppServiceDispatcher::StopMicrophoneTest()
{
    Invoke("StopMicrophoneTest", 63, {});
}

void QBTAppServiceDispatcher::StartTestMic(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText)
{
    Invoke("StartTestMic", 64, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

void QBTAppServiceDispatcher::StopTestMic(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText)
{
    Invoke("StopTestMic", 65, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

void QBTAppServiceDispatcher::TestSpeaker(std::wstring deviceId, std::wstring deviceName, std::wstring deviceText)
{
    Invoke("TestSpeaker", 66, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

// The whole SipCallInfo is recorded rather than an id taken from it, and the decline, hangup and
// DTMF methods do the same. Callers should keep the structure they received for the call until it
// is over.
int32_t QBTAppServiceDispatcher::AcceptSipCall(const SipCallInfo& call)
{
    return Invoke("AcceptSipCall", 71, {Arg(call)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::AcceptRoomInvitation(const RoomInvitationInfo& invitation)
{
    return Invoke("AcceptRoomInvitation", 72, {Arg(invitation)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::DeclineSipCall(const SipCallInfo& call)
{
    return Invoke("DeclineSipCall", 73, {Arg(call)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::DeclineRoomInvitation(const RoomInvitationInfo& invitation)
{
    return Invoke("DeclineRoomInvitation", 74, {Arg(invitation)}).AsInt32();
}

void QBTAppServiceDispatcher::RefreshCalendar()
{
    Invoke("RefreshCalendar", 75, {});
}

int32_t QBTAppServiceDispatcher::StartScheduledMeeting(const MeetingItem& meeting)
{
    return Invoke("StartScheduledMeeting", 76, {Arg(meeting)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::InviteLegacyRoomSystemWithIpOrE164Number(std::wstring address, int32_t protocolType)
{
    return Invoke("InviteLegacyRoomSystemWithIpOrE164Number", 78, {Arg(address), Arg(protocolType)}).AsInt32();
}

// The withdrawal is a dispatch of its own and keeps no link to the earlier invitation. Address and
// protocol type are the only data that can match the two, so pass the same values as were given to
// InviteLegacyRoomSystemWithIpOrE164Number.
int32_t QBTAppServiceDispatcher::CancelInvitingLegacyRoomSystemWithIpOrE164Number(std::wstring address,
                                                                                  int32_t protocolType)
{
    return Invoke("CancelInvitingLegacyRoomSystemWithIpOrE164Number", 79, {Arg(address), Arg(protocolType)}).AsInt32();
}

void QBTAppServiceDispatcher::SendProblemReport(std::wstring recipient, std::wstring subject, std::wstring htmlBody,
                                                std::wstring reporter)
{
    Invoke("SendProblemReport", 80, {Arg(recipient), Arg(subject), Arg(htmlBody), Arg(reporter)});
}

// The meaning of the three values is not resolved here; they travel in order behind the command.
// SetScreenOrder(2, 7, 8, 9) is recorded as 2, 7, 8, 9, even if a given command needs fewer of
// them.
int32_t QBTAppServiceDispatcher::SetScreenOrder(int32_t command, int32_t value1, int32_t value2, int32_t value3)
{
    return Invoke("SetScreenOrder", 83, {Arg(command), Arg(value1), Arg(value2), Arg(value3)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::MuteSipCallAudio(bool mute)
{
    return Invoke("MuteSipCallAudio", 84, {Arg(mute)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::HangupSipCall(const SipCallInfo& call)
{
    return Invoke("HangupSipCall", 85, {Arg(call)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SendSipDTMF(const SipCallInfo& call, std::wstring key)
{
    return Invoke("SendSipDTMF", 86, {Arg(call), Arg(key)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::DialSipCall(const CallOutInfo& callOut, std::wstring number)
{
    return Invoke("DialSipCall", 87, {Arg(callOut), Arg(number)}).AsInt32();
}

// Both passcodes are secrets of the same type, so a swap cannot be seen by the compiler and would
// not show in masked text either. The current one must come first.
void QBTAppServiceDispatcher::ChangeLockPasscode(std::wstring currentPasscode, std::wstring newPasscode)
{
    Invoke("ChangeLockPasscode", 89, {SecretArg(currentPasscode), SecretArg(newPasscode)});
}

void QBTAppServiceDispatcher::EndMeeting(int32_t endForAll)
{
    Invoke("EndMeeting", 91, {Arg(endForAll)});
}

// Returns only the number from the dispatch. The password is a secret here, just as in
// LoginWithEmail and SendProxyCredentials.
int32_t QBTAppServiceDispatcher::SendMeetingPassword(std::wstring password)
{
    return Invoke("SendMeetingPassword", 93, {SecretArg(password)}).AsInt32();
}

void QBTAppServiceDispatcher::LeaveJoiningMeeting()
{
    Invoke("LeaveJoiningMeeting", 94, {});
}

void QBTAppServiceDispatcher::MuteAudio(bool mute)
{
    Invoke("MuteAudio", 95, {Arg(mute)});
}

void QBTAppServiceDispatcher::MuteVideo(bool flag)
{
    Invoke("MuteVideo", 96, {Arg(flag)});
}

// MuteUserAudio(5, true) becomes a call with that name, slot 98 and the arguments 5 and true; the
// number in the answer is returned through AsInt32. MuteAudio has no user id and discards its
// result.
int32_t QBTAppServiceDispatcher::MuteUserAudio(int32_t userId, bool mute)
{
    return Invoke("MuteUserAudio", 98, {Arg(userId), Arg(mute)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetMeetingLocked(bool locked)
{
    return Invoke("SetMeetingLocked", 103, {Arg(locked)}).AsInt32();
}

void QBTAppServiceDispatcher::ConfirmedParticipantAction(int32_t userId)
{
    Invoke("ConfirmedParticipantAction", 105, {Arg(userId)});
}

// The flag comes before the user id here, while options B and C take the user id first. bool and
// int32_t convert into each other silently, so SetParticipantOptionA(5, true) would compile and
// record true and 1 instead of user 5.
int32_t QBTAppServiceDispatcher::SetParticipantOptionA(bool on, int32_t userId)
{
    return Invoke("SetParticipantOptionA", 106, {Arg(on), Arg(userId)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::RemoveUser(int32_t userId)
{
    return Invoke("RemoveUser", 107, {Arg(userId)}).AsInt32();
}

// One method covers both placing and cancelling, selected by the cancel flag, so number and
// display name are still recorded when cancelling. The last parameter is a single byte: a larger
// integer is reduced modulo 256 before it gets here, so 257 would arrive as 1.
int32_t QBTAppServiceDispatcher::PhoneCallOut(std::wstring number, std::wstring displayName, bool cancel,
                                              int32_t value1, int32_t value2, uint8_t capabilityByte3)
{
    return Invoke("PhoneCallOut", 108,
                  {Arg(number), Arg(displayName), Arg(cancel), Arg(value1), Arg(value2), Arg(capabilityByte3)})
        .AsInt32();
}

void QBTAppServiceDispatcher::SetMeetingRecording(int32_t first, int32_t second)
{
    Invoke("SetMeetingRecording", 109, {Arg(first), Arg(second)});
}

void QBTAppServiceDispatcher::ChangeGalleryPage(int32_t direction, bool thumbnailStrip)
{
    Invoke("ChangeGalleryPage", 111, {Arg(direction), Arg(thumbnailStrip)});
}

// The user id, value, kind and flag are all int32_t with only the request string between them.
// Check call sites by position when changing this list, because the compiler accepts the last
// three in any order.
int32_t QBTAppServiceDispatcher::SendRemoteCameraRequest(int32_t userId, std::wstring request, int32_t value,
                                                         int32_t kind, int32_t flag)
{
    return Invoke("SendRemoteCameraRequest", 112, {Arg(userId), Arg(request), Arg(value), Arg(kind), Arg(flag)})
        .AsInt32();
}

int32_t QBTAppServiceDispatcher::ShareContent(int32_t first, int32_t second, int32_t third)
{
    return Invoke("ShareContent", 115, {Arg(first), Arg(second), Arg(third)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::InviteLegacyRoomSystems(const std::vector<std::wstring>& addresses)
{
    return Invoke("InviteLegacyRoomSystems", 118, {Arg(addresses)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SendDTMFImp(std::wstring key, int32_t userId)
{
    return Invoke("SendDTMFImp", 119, {Arg(key), Arg(userId)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::PinUserToScreen(int32_t userId, int32_t screen)
{
    return Invoke("PinUserToScreen", 120, {Arg(userId), Arg(screen)}).AsInt32();
}

void QBTAppServiceDispatcher::NotifyLoginFinished()
{
    Invoke("NotifyLoginFinished", 125, {});
}

// The user name is recorded in the open and only the password is a secret. There is no separate
// cancel method here: a dismissed prompt uses the same call with cancelled set, and the other
// fields are still sent.
void QBTAppServiceDispatcher::SendProxyCredentials(std::wstring proxyHost, int32_t port, std::wstring userName,
                                                   std::wstring password, int32_t cancelled)
{
    Invoke("SendProxyCredentials", 126,
           {Arg(proxyHost), Arg(port), Arg(userName), SecretArg(password), Arg(cancelled)});
}

void QBTAppServiceDispatcher::SendDeviceInfo(const DeviceInfo& info)
{
    Invoke("SendDeviceInfo", 128, {Arg(info)});
}

void QBTAppServiceDispatcher::DeleteDevice()
{
    Invoke("DeleteDevice", 129, {});
}

void QBTAppServiceDispatcher::NotifyScheduleWindow(int32_t homeTab, bool userChose)
{
    Invoke("NotifyScheduleWindow", 131, {Arg(homeTab), Arg(userChose)});
}

// Topic, time and text are passed as ready-made strings, so any formatting of the time must be
// finished before the call. DismissMeetingAlert takes no arguments and so cannot name a particular
// alert.
int32_t QBTAppServiceDispatcher::NotifyMeetingAlert(int32_t flag, std::wstring topic, std::wstring time,
                                                    std::wstring text)
{
    return Invoke("NotifyMeetingAlert", 132, {Arg(flag), Arg(topic), Arg(time), Arg(text)}).AsInt32();
}

void QBTAppServiceDispatcher::DismissMeetingAlert()
{
    Invoke("DismissMeetingAlert", 133, {});
}

int32_t QBTAppServiceDispatcher::MuteUserVideo(int32_t userId, bool stop)
{
    return Invoke("MuteUserVideo", 134, {Arg(userId), Arg(stop)}).AsInt32();
}

void QBTAppServiceDispatcher::RespondToVideoUnmuteRequest(int32_t answer)
{
    Invoke("RespondToVideoUnmuteRequest", 136, {Arg(answer)});
}

void QBTAppServiceDispatcher::RespondToAudioUnmuteRequest(int32_t answer)
{
    Invoke("RespondToAudioUnmuteRequest", 137, {Arg(answer)});
}

int32_t QBTAppServiceDispatcher::SetClosedCaptionSettings(bool on, int32_t fontSizeLevel)
{
    return Invoke("SetClosedCaptionSettings", 138, {Arg(on), Arg(fontSizeLevel)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::AnswerCombinedMicConfirm(int32_t count, std::wstring deviceId, std::wstring deviceName,
                                                          std::wstring deviceText)
{
    return Invoke("AnswerCombinedMicConfirm", 140, {Arg(count), Arg(deviceId), Arg(deviceName), Arg(deviceText)})
        .AsInt32();
}

int32_t QBTAppServiceDispatcher::SaveCameraPreset(int32_t preset, std::wstring deviceId, std::wstring deviceName,
                                                  std::wstring deviceText)
{
    return Invoke("SaveCameraPreset", 141, {Arg(preset), Arg(deviceId), Arg(deviceName), Arg(deviceText)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::RecallCameraPreset(int32_t preset, std::wstring deviceId, std::wstring deviceName,
                                                    std::wstring deviceText)
{
    return Invoke("RecallCameraPreset", 142, {Arg(preset), Arg(deviceId), Arg(deviceName), Arg(deviceText)}).AsInt32();
}

// The new name sits between the preset number and the device strings. Saving and recalling go
// directly from the preset to the device id, so the device strings are one position later here.
int32_t QBTAppServiceDispatcher::RenameCameraPreset(int32_t preset, std::wstring newName, std::wstring deviceId,
                                                    std::wstring deviceName, std::wstring deviceText)
{
    return Invoke("RenameCameraPreset", 143,
                  {Arg(preset), Arg(newName), Arg(deviceId), Arg(deviceName), Arg(deviceText)})
        .AsInt32();
}

int32_t QBTAppServiceDispatcher::ShareContentCamera(std::wstring cameraId, int32_t share)
{
    return Invoke("ShareContentCamera", 144, {Arg(cameraId), Arg(share)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SwitchCamera(const DeviceItem& camera)
{
    return Invoke("SwitchCamera", 146, {Arg(camera)}).AsInt32();
}

// Contacts do not come back from this call, since it returns void. Paging is left to the caller:
// with pages of 50, the first request passes index 0 and count 50 and the next passes 50 and 50,
// because no position is remembered here.
void QBTAppServiceDispatcher::QueryContactList(int32_t firstIndex, int32_t count, int32_t newQuery,
                                               std::wstring searchText, int32_t phoneFlag)
{
    Invoke("QueryContactList", 148, {Arg(firstIndex), Arg(count), Arg(newQuery), Arg(searchText), Arg(phoneFlag)});
}

int32_t QBTAppServiceDispatcher::ReportUIEvent(int32_t value1, int32_t value2, int32_t value3, std::wstring text)
{
    return Invoke("ReportUIEvent", 149, {Arg(value1), Arg(value2), Arg(value3), Arg(text)}).AsInt32();
}

// Only the pairing code is a secret; the strings describing the device are recorded openly. Five
// parameters share one type, so their order carries the whole meaning.
int32_t QBTAppServiceDispatcher::QueryWithPairingCode(const std::wstring& pairingCode, const std::wstring& deviceName,
                                                      const std::wstring& osName, const std::wstring& osVersion,
                                                      const std::wstring& version)
{
    return Invoke("QueryWithPairingCode", 150,
                  {SecretArg(pairingCode), Arg(deviceName), Arg(osName), Arg(osVersion), Arg(version)})
        .AsInt32();
}

int32_t QBTAppServiceDispatcher::RequestVexaPresenceCalendarList(const std::wstring& roomAddress)
{
    return Invoke("RequestVexaPresenceCalendarList", 151, {Arg(roomAddress)}).AsInt32();
}

// The return value is a number from the result, not the list itself, so the locations have to
// reach the caller by another path.
int32_t QBTAppServiceDispatcher::RequestLocationList()
{
    return Invoke("RequestLocationList", 152, {}).AsInt32();
}

int32_t QBTAppServiceDispatcher::CreateNewRoom(const std::wstring& roomName, const std::wstring& secondText)
{
    return Invoke("CreateNewRoom", 153, {Arg(roomName), Arg(secondText)}).AsInt32();
}

// Name and passcode are sent together in one call, even if the caller means to change just one of
// them. This method cannot mark a field as unchanged; an empty string is forwarded as an empty
// string.
int32_t QBTAppServiceDispatcher::UpdateRoomNamerOrLockCode(const std::wstring& roomAddress,
                                                           const std::wstring& roomName, const std::wstring& passcode)
{
    return Invoke("UpdateRoomNamerOrLockCode", 154, {Arg(roomAddress), Arg(roomName), SecretArg(passcode)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::AssignRoomCalendar(const std::wstring& roomAddress, const std::wstring& serviceId,
                                                    const std::wstring& resourceId, const std::wstring& resourceEmail)
{
    return Invoke("AssignRoomCalendar", 155, {Arg(roomAddress), Arg(serviceId), Arg(resourceId), Arg(resourceEmail)})
        .AsInt32();
}

// Unlike the other room assignments, this one ends with a 64-bit value. Keep it int64_t along the
// whole way, since narrowing to 32 bits would lose the upper half.
int32_t QBTAppServiceDispatcher::AssignRoomLocation(const std::wstring& roomAddress, const std::wstring& locationId,
                                                    int64_t locationValue)
{
    return Invoke("AssignRoomLocation", 156, {Arg(roomAddress), Arg(locationId), Arg(locationValue)}).AsInt32();
}

void QBTAppServiceDispatcher::PassLoginToken(std::wstring refreshToken, std::wstring roomEmail)
{
    Invoke("PassLoginToken", 159, {SecretArg(refreshToken), Arg(roomEmail)});
}

void QBTAppServiceDispatcher::StartTestMeeting()
{
    Invoke("StartTestMeeting", 160, {});
}

int32_t QBTAppServiceDispatcher::ClaimHost(std::wstring hostKey)
{
    return Invoke("ClaimHost", 163, {SecretArg(hostKey)}).AsInt32();
}

// Sends the complete MeetingItem, as do StartScheduledMeeting and the reserve and release methods.
// Nothing is looked up by id here, so the contents of the item at the time of the call are what
// count.
int32_t QBTAppServiceDispatcher::JoinScheduledMeeting(const MeetingItem& meeting)
{
    return Invoke("JoinScheduledMeeting", 168, {Arg(meeting)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::ReleaseReservationOccurrence(const MeetingItem& meeting)
{
    return Invoke("ReleaseReservationOccurrence", 169, {Arg(meeting)}).AsInt32();
}

void QBTAppServiceDispatcher::SignOutQB(int32_t value)
{
    Invoke("SignOutQB", 170, {Arg(value)});
}

std::wstring QBTAppServiceDispatcher::GetWebServer()
{
    return Invoke("GetWebServer", 171, {}).text;
}

// The two flags are adjacent bools: first the answer for this certificate, then trustAgain. They
// are recorded independently, so trust false with trustAgain true is forwarded unchanged.
void QBTAppServiceDispatcher::AnswerCertificateTrust(const CertificateInfo& certificate, bool trust, bool trustAgain)
{
    Invoke("AnswerCertificateTrust", 172, {Arg(certificate), Arg(trust), Arg(trustAgain)});
}

int32_t QBTAppServiceDispatcher::SelectDisplaySource(int32_t screen, int32_t source, bool flag)
{
    return Invoke("SelectDisplaySource", 173, {Arg(screen), Arg(source), Arg(flag)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetCameraMoveSpeed(int32_t speed)
{
    return Invoke("SetCameraMoveSpeed", 176, {Arg(speed)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetNamedCameraMoveSpeed(int32_t speed, std::wstring cameraName)
{
    return Invoke("SetNamedCameraMoveSpeed", 177, {Arg(speed), Arg(cameraName)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::RaiseUserHand(int32_t userId, bool raise)
{
    return Invoke("RaiseUserHand", 179, {Arg(userId), Arg(raise)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetParticipantOptionC(int32_t userId, bool on)
{
    return Invoke("SetParticipantOptionC", 180, {Arg(userId), Arg(on)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetParticipantOptionB(int32_t userId, bool on)
{
    return Invoke("SetParticipantOptionB", 181, {Arg(userId), Arg(on)}).AsInt32();
}

// One flag applies to the whole list, so admitting some users and refusing others needs two calls.
// An empty list is still dispatched. AdmitAllFromWaitingRoom is separate and does not build a list
// for this method.
int32_t QBTAppServiceDispatcher::AdmitFromWaitingRoom(const std::vector<int32_t>& userIds, bool admit)
{
    return Invoke("AdmitFromWaitingRoom", 182, {Arg(userIds), Arg(admit)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::ReserveMeeting(const MeetingItem& meeting)
{
    return Invoke("ReserveMeeting", 184, {Arg(meeting)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::ReleaseReservation(const MeetingItem& meeting)
{
    return Invoke("ReleaseReservation", 185, {Arg(meeting)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::ReleaseReservationSeries(const MeetingItem& meeting)
{
    return Invoke("ReleaseReservationSeries", 186, {Arg(meeting)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::ShowAudioParticipants(bool show)
{
    return Invoke("ShowAudioParticipants", 188, {Arg(show)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetMeetingWideOption(bool on)
{
    return Invoke("SetMeetingWideOption", 190, {Arg(on)}).AsInt32();
}

void QBTAppServiceDispatcher::AnswerRoomYesNoPrompt(int32_t button)
{
    Invoke("AnswerRoomYesNoPrompt", 191, {Arg(button)});
}

bool QBTAppServiceDispatcher::PrepareReconnect()
{
    return Invoke("PrepareReconnect", 196, {}).flag;
}

void QBTAppServiceDispatcher::StopPushNotification(int32_t reason)
{
    Invoke("StopPushNotification", 197, {Arg(reason)});
}

void QBTAppServiceDispatcher::RenewPushToken()
{
    Invoke("RenewPushToken", 199, {});
}

// From here on the methods pass -1 as slot. Many names share that value, so the slot cannot
// identify these calls and the name must. The numbers used above, from 6 to 199, each belong to
// one method, so a new numbered call needs a number of its own.
void QBTAppServiceDispatcher::AdmitAllFromWaitingRoom()
{
    Invoke("AdmitAllFromWaitingRoom", -1, {});
}

int32_t QBTAppServiceDispatcher::AssignClosedCaptionTyping(int32_t userId, bool on)
{
    return Invoke("AssignClosedCaptionTyping", -1, {Arg(userId), Arg(on)}).AsInt32();
}

void QBTAppServiceDispatcher::MakeHost(int32_t userId)
{
    Invoke("MakeHost", -1, {Arg(userId)});
}

// Takes the flag and the camera id in the same order as SetCameraMirrorEffect, but with a bool
// instead of an int32_t and without returning a result.
void QBTAppServiceDispatcher::MirrorVideo(bool on, std::wstring cameraId)
{
    Invoke("MirrorVideo", -1, {Arg(on), Arg(cameraId)});
}

// mute is an int32_t, not a bool, so values other than 0 and 1 keep their number in the record.
// Changing the parameter to bool would turn them all into true.
void QBTAppServiceDispatcher::MuteAllParticipants(int32_t mute)
{
    Invoke("MuteAllParticipants", -1, {Arg(mute)});
}

void QBTAppServiceDispatcher::NotifyCameraControlShown()
{
    Invoke("NotifyCameraControlShown", -1, {});
}

void QBTAppServiceDispatcher::PinVideo(int32_t shown)
{
    Invoke("PinVideo", -1, {Arg(shown)});
}

// Goes out under its own name and does not forward to ReleaseReservationOccurrence, although both
// take a MeetingItem. A handler that matches on names has to deal with the two separately.
int32_t QBTAppServiceDispatcher::ReleaseRecurringOccurrence(const MeetingItem& meeting)
{
    return Invoke("ReleaseRecurringOccurrence", -1, {Arg(meeting)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::ReleaseRecurringSeries(const MeetingItem& meeting)
{
    return Invoke("ReleaseRecurringSeries", -1, {Arg(meeting)}).AsInt32();
}

void QBTAppServiceDispatcher::RemoveSpotlight(int32_t userId)
{
    Invoke("RemoveSpotlight", -1, {Arg(userId)});
}

// Returns nothing, so the history cannot be read from this call. Neither the start index nor the
// count is limited here, and zero or negative values are recorded as they are.
void QBTAppServiceDispatcher::RequestChatHistory(int32_t startIndex, int32_t count)
{
    Invoke("RequestChatHistory", -1, {Arg(startIndex), Arg(count)});
}

void QBTAppServiceDispatcher::RequestParticipants(int32_t offset, int32_t count)
{
    Invoke("RequestParticipants", -1, {Arg(offset), Arg(count)});
}

void QBTAppServiceDispatcher::RestartAfterFailedAudioEchoTest(int32_t value)
{
    Invoke("RestartAfterFailedAudioEchoTest", -1, {Arg(value)});
}

// Has the same parameter order as ShareContentCamera, but share is a bool here. An int32_t passed
// in becomes true for any value except 0.
int32_t QBTAppServiceDispatcher::SelectContentCamera(std::wstring cameraId, bool share)
{
    return Invoke("SelectContentCamera", -1, {Arg(cameraId), Arg(share)}).AsInt32();
}

// The middle number is a source id, while SetScreenShareSource takes a user id in the same
// position. Both signatures are int32_t, int32_t, bool, so calling the wrong one compiles and
// sends the id under the other meaning.
int32_t QBTAppServiceDispatcher::SelectScreenShareSource(int32_t display, int32_t sourceId, bool confirmed)
{
    return Invoke("SelectScreenShareSource", -1, {Arg(display), Arg(sourceId), Arg(confirmed)}).AsInt32();
}

// The argument is named for stopping, while the method name speaks of running. The number is
// passed through without being inverted, so callers should choose it by the parameter.
void QBTAppServiceDispatcher::SetAudioEchoTestRunning(int32_t stop)
{
    Invoke("SetAudioEchoTestRunning", -1, {Arg(stop)});
}

void QBTAppServiceDispatcher::SetAudioTroubleShootingEnabled(bool on)
{
    Invoke("SetAudioTroubleShootingEnabled", -1, {Arg(on)});
}

void QBTAppServiceDispatcher::SetBlackMagicSharing(bool on)
{
    Invoke("SetBlackMagicSharing", -1, {Arg(on)});
}

void QBTAppServiceDispatcher::SetCameraIntelligentZoom(bool on)
{
    Invoke("SetCameraIntelligentZoom", -1, {Arg(on)});
}

int32_t QBTAppServiceDispatcher::SetCecOption(int32_t displaysOn)
{
    return Invoke("SetCecOption", -1, {Arg(displaysOn)}).AsInt32();
}

void QBTAppServiceDispatcher::SetChatNotification(bool on)
{
    Invoke("SetChatNotification", -1, {Arg(on)});
}

void QBTAppServiceDispatcher::SetCloudRecording(int32_t first, int32_t second)
{
    Invoke("SetCloudRecording", -1, {Arg(first), Arg(second)});
}

int32_t QBTAppServiceDispatcher::SetCoHost(int32_t userId, bool on)
{
    return Invoke("SetCoHost", -1, {Arg(userId), Arg(on)}).AsInt32();
}

void QBTAppServiceDispatcher::SetContentVideoSwapped(bool swapped)
{
    Invoke("SetContentVideoSwapped", -1, {Arg(swapped)});
}

void QBTAppServiceDispatcher::SetDisplayTopBanner(bool on)
{
    Invoke("SetDisplayTopBanner", -1, {Arg(on)});
}

void QBTAppServiceDispatcher::SetFloatingVideoOptions(int32_t corner, int32_t size)
{
    Invoke("SetFloatingVideoOptions", -1, {Arg(corner), Arg(size)});
}

void QBTAppServiceDispatcher::SetFullChat(bool on)
{
    Invoke("SetFullChat", -1, {Arg(on)});
}

// Counterpart of ShowHideSelf with the opposite sense: to hide the own picture, pass true here and
// false there.
int32_t QBTAppServiceDispatcher::SetHideSelfVideo(bool hide)
{
    return Invoke("SetHideSelfVideo", -1, {Arg(hide)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetMeetingOptionB(bool on)
{
    return Invoke("SetMeetingOptionB", -1, {Arg(on)}).AsInt32();
}

void QBTAppServiceDispatcher::SetMeetingOptionC(bool on)
{
    Invoke("SetMeetingOptionC", -1, {Arg(on)});
}

// Takes a pointer, so a caller can pass null as well as true or false. The pointer itself is given
// to Arg and is not read in this method; do not replace it with a plain bool, which would lose the
// null case.
void QBTAppServiceDispatcher::SetMultiShareEnabled(const bool* enabled)
{
    Invoke("SetMultiShareEnabled", -1, {Arg(enabled)});
}

void QBTAppServiceDispatcher::SetMuteOnEntry(bool on)
{
    Invoke("SetMuteOnEntry", -1, {Arg(on)});
}

void QBTAppServiceDispatcher::SetOptimizeVideoSharing(bool on)
{
    Invoke("SetOptimizeVideoSharing", -1, {Arg(on)});
}

void QBTAppServiceDispatcher::SetReduceReverberation(bool on)
{
    Invoke("SetReduceReverberation", -1, {Arg(on)});
}

int32_t QBTAppServiceDispatcher::SetScreenShareSource(int32_t screen, int32_t userId, bool confirmed)
{
    return Invoke("SetScreenShareSource", -1, {Arg(screen), Arg(userId), Arg(confirmed)}).AsInt32();
}

int32_t QBTAppServiceDispatcher::SetShowAudioParticipants(bool show)
{
    return Invoke("SetShowAudioParticipants", -1, {Arg(show)}).AsInt32();
}

void QBTAppServiceDispatcher::SetSoftwareAudioProcessing(bool on)
{
    Invoke("SetSoftwareAudioProcessing", -1, {Arg(on)});
}

// The flag comes first and the user id second, as in SetParticipantOptionA. SetCoHost has them the
// other way round, and silent conversion between bool and int32_t would hide a swap.
int32_t QBTAppServiceDispatcher::SetUserFlag(bool on, int32_t userId)
{
    return Invoke("SetUserFlag", -1, {Arg(on), Arg(userId)}).AsInt32();
}

void QBTAppServiceDispatcher::SetVideoLayout(int32_t layout)
{
    Invoke("SetVideoLayout", -1, {Arg(layout)});
}

void QBTAppServiceDispatcher::SpotlightUser(int32_t userId)
{
    Invoke("SpotlightUser", -1, {Arg(userId)});
}

void QBTAppServiceDispatcher::StartMicrophoneSelfTest(std::wstring deviceId, std::wstring deviceName,
                                                      std::wstring deviceText)
{
    Invoke("StartMicrophoneSelfTest", -1, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

// The device strings are passed again on stopping, because this class keeps no record of which
// device StartMicrophoneSelfTest was given. Use the same three values for both calls.
void QBTAppServiceDispatcher::StopMicrophoneSelfTest(std::wstring deviceId, std::wstring deviceName,
                                                     std::wstring deviceText)
{
    Invoke("StopMicrophoneSelfTest", -1, {Arg(deviceId), Arg(deviceName), Arg(deviceText)});
}

void QBTAppServiceDispatcher::StopSharing()
{
    Invoke("StopSharing", -1, {});
}

// Names no device, although TestSpeaker was given one, so it cannot single out one speaker among
// several.
void QBTAppServiceDispatcher::StopTestSpeaker()
{
    Invoke("StopTestSpeaker", -1, {});
}

void QBTAppServiceDispatcher::SwitchRemoteCamera(int32_t userId)
{
    Invoke("SwitchRemoteCamera", -1, {Arg(userId)});
}

void QBTAppServiceDispatcher::SwitchToNextCamera()
{
    Invoke("SwitchToNextCamera", -1, {});
}

// Only the user id is passed. PinUserToScreen also records a screen, so this call cannot say which
// screen to clear.
void QBTAppServiceDispatcher::UnpinUser(int32_t userId)
{
    Invoke("UnpinUser", -1, {Arg(userId)});
}

} // namespace qbt_sdk
