/*
 * Lets a test pass one object to code that reports through callbacks and afterwards examine what
 * was reported. Each override packs its parameters, if it has any, with qbt_sdk::Arg and hands
 * them to Record together with an interface tag, its own name and a slot number; Record appends
 * one RecordedEvent to a single vector. Calls made through different interfaces therefore share
 * one time order. Tests read the vector back through Events, Names or Last, then take typed
 * arguments out of an event with Value. Nothing locks the vector, so callbacks and readers must
 * not overlap in time.
 */
#pragma once

// An event sink of all four SDK interfaces that records every event it receives, in order, with
// its arguments as text and as copies.

#include "qbt_sdk/QBTEvents.h"
#include "qbt_sdk/QBTRecordText.h"

#include <any>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Tells apart slot numbers that repeat between interfaces. Slot 0 alone is ambiguous: it is
// myWebLoginFinish under Web, myConnect under Connect, onPushNotificationConnected under Push and
// myUpdateRoomInfo under App. A check by slot therefore has to compare this tag as well.
enum class EventInterface {
    Web,
    Connect,
    Push,
    App
};

// One callback invocation. The type has no constructor, and Record depends on that: it fills the
// fields by position from a braced list. Reordering the fields, or adding one in the middle, means
// changing that list too.
struct RecordedEvent {
    // A default-built event carries App and slot 0, which is also the pair belonging to
    // myUpdateRoomInfo. Its empty name is what shows that it was not recorded.
    EventInterface iface{EventInterface::App};
    // The method name exactly as written in the override's string literal. Last compares against
    // this text, so letter case counts.
    std::string name;
    // Position of the event within its interface, starting at 0: Web uses 0 to 25, Connect and
    // Push 0 to 2, and App 0 to 141. The overrides below stand in the same order, so a gap or a
    // repeat is easy to spot.
    int slot{0};
    // One entry per callback parameter, in parameter order, and empty for callbacks without
    // parameters. The size is thus the parameter count, for example 3 for myReceiveRoomList.
    std::vector<qbt_sdk::RecordedArg> args;

    // Typed access to one argument. It returns nullptr both when the index is past the end and
    // when the held value is not a T, so a test should check the pointer before reading through
    // it. The result points into args and lives no longer than the event that owns it.
    template <class T>
    const T* Value(std::size_t index) const
    {
        // The bounds test comes first because indexing a vector past its end is undefined. With
        // two arguments, index 1 passes and index 2 gives nullptr. The pointer form of any_cast
        // reports a mismatch as nullptr instead of throwing, and it compares types exactly: a held
        // int32_t is not found when asked for as uint32_t, bool or a wider integer.
        return index < args.size() ? std::any_cast<T>(&args[index].value) : nullptr;
    }
};

// Implements the four interfaces in one object, so a single instance converts implicitly to a
// pointer or reference to whichever one a caller needs. With several bases those pointers can hold
// different addresses, so let the compiler convert them and avoid reinterpret_cast. When adding an
// event, keep the method name, the string literal, the interface tag and the slot in step:
// override makes the compiler check the signature, but nothing checks the other three.
class RecordingEventSink : public qbt_sdk::IQBTAppWebEvent,
                           public qbt_sdk::IQBTAppConnectQBEvent,
                           public qbt_sdk::IPushNotificationConnectEvent,
                           public qbt_sdk::IQBTAppEvent {
public:
    // Returns a live view, not a snapshot: later callbacks show up in it and Clear empties it.
    // Iterators and element references taken from it can dangle after the next recorded event,
    // because the vector may reallocate. Copy the vector to compare the state before and after a
    // step.
    [[nodiscard]] const std::vector<RecordedEvent>& Events() const { return m_events; }
    // Builds a separate list of names, which makes it easy to compare a whole sequence with an
    // expected one. Repeated events stay repeated: two myCallStatus calls around one myConnect
    // give three entries, in call order. The list owns its strings, so it remains valid after
    // Clear.
    [[nodiscard]] std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const RecordedEvent& event : m_events) {
            names.push_back(event.name);
        }
        return names;
    }
    // Finds the most recent event with this name, or nullptr if none has been recorded since the
    // last Clear. The pointer refers to an element of m_events, so use it before another callback
    // or Clear runs. Only the name is compared, not the interface or slot.
    [[nodiscard]] const RecordedEvent* Last(std::string_view name) const
    {
        // Walking backwards makes the first match the newest one. If myCallStatus was recorded
        // with 1 and later with 2, the event carrying 2 is returned and the older one is never
        // reached.
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
            if (it->name == name) {
                // Dereferencing the reverse iterator yields the element itself, and taking its
                // address turns that into a plain pointer. The iterator's own base() would refer
                // to the following element.
                return &*it;
            }
        }
        return nullptr;
    }
    // Forgets everything recorded so far, which lets a test check one step without the events of
    // its setup. Pointers obtained from Last or Value before this call are invalid afterwards. The
    // reply in m_answer is left as it is.
    void Clear() { m_events.clear(); }

    // The pattern shared by the overrides: wrap each parameter with Arg in declaration order, then
    // call Record. Here result is at index 0 and info at index 1. The pointer is passed on as it
    // came, and this method does not dereference it.
    void myWebLoginFinish(int32_t result, const LoginInfo* info) override
    {
        Record(EventInterface::Web, "myWebLoginFinish", 0, {qbt_sdk::Arg(result), qbt_sdk::Arg(info)});
    }
    void myReceiveRoomList(const std::vector<RoomListEntry>& rooms, const std::wstring& refreshToken,
                           const int32_t& accountValue) override
    {
        // Elements of a braced list are evaluated from left to right and keep their places, so
        // rooms is at index 0, refreshToken at 1 and accountValue at 2. Because a vector copies
        // its elements out of such a list, RecordedArg has to stay copyable.
        Record(EventInterface::Web, "myReceiveRoomList", 1,
               {qbt_sdk::Arg(rooms), qbt_sdk::Arg(refreshToken), qbt_sdk::Arg(accountValue)});
    }
    // The empty braces become an empty argument vector, so the event is still recorded but Value
    // returns nullptr for every index. In the numbered names such as onWebEvent2, onConnectEvent1
    // or onAppEvent3, the number equals the slot, so the two must change together.
    void onWebEvent2() override { Record(EventInterface::Web, "onWebEvent2", 2, {}); }
    void onWebEvent3() override { Record(EventInterface::Web, "onWebEvent3", 3, {}); }
    void onWebEvent4() override { Record(EventInterface::Web, "onWebEvent4", 4, {}); }
    // The parameter is unsigned here, while onSendFeedbackResult takes a signed one. Value does
    // not convert between the two, so the type a test asks for has to follow the signature of the
    // event it reads.
    void onSendEmailResult(uint32_t result) override
    {
        Record(EventInterface::Web, "onSendEmailResult", 5, {qbt_sdk::Arg(result)});
    }
    void onSendFeedbackResult(int32_t result) override
    {
        Record(EventInterface::Web, "onSendFeedbackResult", 6, {qbt_sdk::Arg(result)});
    }
    void onSetCloudRecordingNotificationEmailResult(int32_t result) override
    {
        Record(EventInterface::Web, "onSetCloudRecordingNotificationEmailResult", 7, {qbt_sdk::Arg(result)});
    }
    void onWebinarRoleChangedNotification(int32_t roleState) override
    {
        Record(EventInterface::Web, "onWebinarRoleChangedNotification", 8, {qbt_sdk::Arg(roleState)});
    }
    void myGetReleaseNote(const LoginInfo* info) override
    {
        Record(EventInterface::Web, "myGetReleaseNote", 9, {qbt_sdk::Arg(info)});
    }
    void onDownloadFileResult(const std::wstring& localPath, int32_t result) override
    {
        Record(EventInterface::Web, "onDownloadFileResult", 10, {qbt_sdk::Arg(localPath), qbt_sdk::Arg(result)});
    }
    void onWebEvent11(int32_t value) override
    {
        Record(EventInterface::Web, "onWebEvent11", 11, {qbt_sdk::Arg(value)});
    }
    void onWebEvent12(int32_t value) override
    {
        Record(EventInterface::Web, "onWebEvent12", 12, {qbt_sdk::Arg(value)});
    }
    void myQueryWithParingCodeResult(int32_t result, const std::wstring& roomAppAddress,
                                     const std::wstring& roomKey) override
    {
        Record(EventInterface::Web, "myQueryWithParingCodeResult", 13,
               {qbt_sdk::Arg(result), qbt_sdk::Arg(roomAppAddress), qbt_sdk::Arg(roomKey)});
    }
    // A list parameter is recorded as one argument, however many entries it has. An empty list
    // still produces an event with two arguments, so a test can tell "called with nothing" from
    // "not called".
    void myReceivedListCalendarResult(int32_t result, const std::vector<CalendarServiceInfo>& services) override
    {
        Record(EventInterface::Web, "myReceivedListCalendarResult", 14, {qbt_sdk::Arg(result), qbt_sdk::Arg(services)});
    }
    void myReceivedListLocationResult(int32_t result, const LocationNode& root) override
    {
        Record(EventInterface::Web, "myReceivedListLocationResult", 15, {qbt_sdk::Arg(result), qbt_sdk::Arg(root)});
    }
    void myCreateRoomResult(int32_t result, const std::wstring& roomAddress, const std::wstring& lockPasscode) override
    {
        Record(EventInterface::Web, "myCreateRoomResult", 16,
               {qbt_sdk::Arg(result), qbt_sdk::Arg(roomAddress), qbt_sdk::Arg(lockPasscode)});
    }
    void myUpdateRoomNameOrLockCodeResult(int32_t result) override
    {
        Record(EventInterface::Web, "myUpdateRoomNameOrLockCodeResult", 17, {qbt_sdk::Arg(result)});
    }
    void myAssignRoomCalendarResult(int32_t result, const CalendarResourceInfo& resource) override
    {
        Record(EventInterface::Web, "myAssignRoomCalendarResult", 18, {qbt_sdk::Arg(result), qbt_sdk::Arg(resource)});
    }
    void myAssignRoomLocationResult(int32_t result, const std::wstring& lockPasscode) override
    {
        Record(EventInterface::Web, "myAssignRoomLocationResult", 19,
               {qbt_sdk::Arg(result), qbt_sdk::Arg(lockPasscode)});
    }
    void onWebErrorCode(int32_t errorCode) override
    {
        Record(EventInterface::Web, "onWebErrorCode", 20, {qbt_sdk::Arg(errorCode)});
    }
    // Unlike the notifications around it, this callback and GetWebServerAddress must give their
    // caller a reply. The call is recorded before the reply is returned, so the log shows it
    // whatever the answer is.
    bool SetWebServerAddress(const std::wstring& name, const std::wstring& value) override
    {
        Record(EventInterface::Web, "SetWebServerAddress", 21, {qbt_sdk::Arg(name), qbt_sdk::Arg(value)});
        return m_answer;
    }
    // value is a non-const reference, so the interface lets an implementation write to it. This
    // one only records the text present on entry and assigns nothing, which leaves the caller's
    // string as it was passed in.
    bool GetWebServerAddress(const std::wstring& name, std::wstring& value) override
    {
        Record(EventInterface::Web, "GetWebServerAddress", 22, {qbt_sdk::Arg(name), qbt_sdk::Arg(value)});
        return m_answer;
    }
    // info is a non-const pointer, but this override does not write through it itself; it only
    // hands the pointer to Arg. The caller's settings are thus not filled in here.
    void GetSSLVerifyInfo(SSLVerifyInfo* info) override
    {
        Record(EventInterface::Web, "GetSSLVerifyInfo", 23, {qbt_sdk::Arg(info)});
    }
    void VTLS_NotifyCertItemVerifyFailed(const CertificateInfo* certificate) override
    {
        Record(EventInterface::Web, "VTLS_NotifyCertItemVerifyFailed", 24, {qbt_sdk::Arg(certificate)});
    }
    void onUpdateUltrasoundInfo(const UltrasoundConfig* config) override
    {
        Record(EventInterface::Web, "onUpdateUltrasoundInfo", 25, {qbt_sdk::Arg(config)});
    }
    // Slots start again at 0 for the Connect interface. Its events go into the same vector as the
    // Web ones, so a test can check, for example, that myConnect came before myWebLoginFinish by
    // their positions in Names.
    void myConnect(int32_t reason) override { Record(EventInterface::Connect, "myConnect", 0, {qbt_sdk::Arg(reason)}); }
    void onConnectEvent1(int32_t value) override
    {
        Record(EventInterface::Connect, "onConnectEvent1", 1, {qbt_sdk::Arg(value)});
    }
    void onCloseWithReason(int32_t reason) override
    {
        Record(EventInterface::Connect, "onCloseWithReason", 2, {qbt_sdk::Arg(reason)});
    }
    // Slots restart at 0 for the Push interface as well. All three of its events carry a single
    // int32_t, so the name or slot is what distinguishes them, not the shape of their arguments.
    void onPushNotificationConnected(int32_t reason) override
    {
        Record(EventInterface::Push, "onPushNotificationConnected", 0, {qbt_sdk::Arg(reason)});
    }
    void onPushNotificationSendWithReason(int32_t reason) override
    {
        Record(EventInterface::Push, "onPushNotificationSendWithReason", 1, {qbt_sdk::Arg(reason)});
    }
    void onPushNotificationClosed(int32_t reason) override
    {
        Record(EventInterface::Push, "onPushNotificationClosed", 2, {qbt_sdk::Arg(reason)});
    }
    // First of the App slots, which run without a gap from 0 here to 141 at the last override.
    // Inserting an event in the middle would shift the number of each one after it, along with any
    // test that checks those numbers.
    void myUpdateRoomInfo(const RoomInfo& info) override
    {
        Record(EventInterface::App, "myUpdateRoomInfo", 0, {qbt_sdk::Arg(info)});
    }
    // The string is taken by value because an override must repeat the parameter types of the base
    // method. Changing it to a const reference here alone would no longer match, and the override
    // keyword would turn that into a compile error.
    void myUpdateVexaPresenceVersion(std::wstring version) override
    {
        Record(EventInterface::App, "myUpdateVexaPresenceVersion", 1, {qbt_sdk::Arg(version)});
    }
    void onUpdateSettingsDeviceInfo(const AudioDeviceInfo& info) override
    {
        Record(EventInterface::App, "onUpdateSettingsDeviceInfo", 2, {qbt_sdk::Arg(info)});
    }
    void onAppEvent3(int32_t value0, int32_t value1) override
    {
        Record(EventInterface::App, "onAppEvent3", 3, {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1)});
    }
    void onMeetingErrorNotification(int32_t errorCode, std::wstring errorMessage) override
    {
        Record(EventInterface::App, "onMeetingErrorNotification", 4,
               {qbt_sdk::Arg(errorCode), qbt_sdk::Arg(errorMessage)});
    }
    void onMeetingEndedNotification(int32_t errorCode, std::wstring errorMessage) override
    {
        Record(EventInterface::App, "onMeetingEndedNotification", 5,
               {qbt_sdk::Arg(errorCode), qbt_sdk::Arg(errorMessage)});
    }
    void onOtherDeviceLoginNotification(int32_t reason) override
    {
        Record(EventInterface::App, "onOtherDeviceLoginNotification", 6, {qbt_sdk::Arg(reason)});
    }
    // The number comes first and the flag second. onWaitingForHostNotification and
    // onUpdateMyUserIdNotification have the flag first, so the index to read cannot be carried
    // over from one event to another.
    void onSpeakerTestStatusNotification(int32_t value, bool flag) override
    {
        Record(EventInterface::App, "onSpeakerTestStatusNotification", 7, {qbt_sdk::Arg(value), qbt_sdk::Arg(flag)});
    }
    void onMicrophoneTestStatusNotification(int32_t level) override
    {
        Record(EventInterface::App, "onMicrophoneTestStatusNotification", 8, {qbt_sdk::Arg(level)});
    }
    void onVexaPresenceSignedOutNotification() override
    {
        Record(EventInterface::App, "onVexaPresenceSignedOutNotification", 9, {});
    }
    void onAppEvent10(int32_t value0, int32_t value1, int32_t value2) override
    {
        Record(EventInterface::App, "onAppEvent10", 10,
               {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1), qbt_sdk::Arg(value2)});
    }
    void onUpdateScreenSequenceNotification(int32_t currentScreen, int32_t screenCount) override
    {
        Record(EventInterface::App, "onUpdateScreenSequenceNotification", 11,
               {qbt_sdk::Arg(currentScreen), qbt_sdk::Arg(screenCount)});
    }
    void onAppEvent12(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent12", 12, {qbt_sdk::Arg(value)});
    }
    void onUpdateParticipantOptionsNotification(const ParticipantOptionFlags& flags) override
    {
        Record(EventInterface::App, "onUpdateParticipantOptionsNotification", 13, {qbt_sdk::Arg(flags)});
    }
    void onUpdateMeetingCapabilityNotification(const MeetingCapabilityBlock& capabilities) override
    {
        Record(EventInterface::App, "onUpdateMeetingCapabilityNotification", 14, {qbt_sdk::Arg(capabilities)});
    }
    void onSupportHideSelfVideoNotification(bool supported) override
    {
        Record(EventInterface::App, "onSupportHideSelfVideoNotification", 15, {qbt_sdk::Arg(supported)});
    }
    void myUpdateAirPlayBlackMagicStatus(const SharingStatus& status) override
    {
        Record(EventInterface::App, "myUpdateAirPlayBlackMagicStatus", 16, {qbt_sdk::Arg(status)});
    }
    void onUpdateMeetingListNotification(const std::vector<MeetingItem>& meetings) override
    {
        Record(EventInterface::App, "onUpdateMeetingListNotification", 17, {qbt_sdk::Arg(meetings)});
    }
    void onSipIncomingCallNotification(const SipCallInfo& call) override
    {
        Record(EventInterface::App, "onSipIncomingCallNotification", 18, {qbt_sdk::Arg(call)});
    }
    void onIncomingCallNotification(const RoomInvitationInfo& invitation) override
    {
        Record(EventInterface::App, "onIncomingCallNotification", 19, {qbt_sdk::Arg(invitation)});
    }
    void onGoingToBeInMeetingNotification(int32_t meetingType, bool flag) override
    {
        Record(EventInterface::App, "onGoingToBeInMeetingNotification", 20,
               {qbt_sdk::Arg(meetingType), qbt_sdk::Arg(flag)});
    }
    void onAppEvent21(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent21", 21, {qbt_sdk::Arg(value)});
    }
    void onAppEvent22() override { Record(EventInterface::App, "onAppEvent22", 22, {}); }
    // Has the same parameter types as onAppEvent25. Their recorded arguments look alike, with
    // numbers at 0 and 1 and texts at 2 and 3, so only the name or the slot separates the two.
    void onAppEvent23(int32_t value0, int32_t value1, std::wstring text0, std::wstring text1) override
    {
        Record(EventInterface::App, "onAppEvent23", 23,
               {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1), qbt_sdk::Arg(text0), qbt_sdk::Arg(text1)});
    }
    void onUpdatePresenceNotification(const std::vector<ContactItem>& presence) override
    {
        Record(EventInterface::App, "onUpdatePresenceNotification", 24, {qbt_sdk::Arg(presence)});
    }
    void onAppEvent25(int32_t value0, int32_t value1, std::wstring text0, std::wstring text1) override
    {
        Record(EventInterface::App, "onAppEvent25", 25,
               {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1), qbt_sdk::Arg(text0), qbt_sdk::Arg(text1)});
    }
    void onCameraControlRequestNotification(const FarEndCameraRequest& request) override
    {
        Record(EventInterface::App, "onCameraControlRequestNotification", 26, {qbt_sdk::Arg(request)});
    }
    void onRoomSystemCallingStatus(int32_t status) override
    {
        Record(EventInterface::App, "onRoomSystemCallingStatus", 27, {qbt_sdk::Arg(status)});
    }
    void onRoomSystemCallingUserInfo(int32_t userId, std::wstring userName) override
    {
        Record(EventInterface::App, "onRoomSystemCallingUserInfo", 28, {qbt_sdk::Arg(userId), qbt_sdk::Arg(userName)});
    }
    void onClearContactResultNotification(int32_t selector) override
    {
        Record(EventInterface::App, "onClearContactResultNotification", 29, {qbt_sdk::Arg(selector)});
    }
    // The text is at index 0 and the number at index 1, the reverse of onAppEvent38, where the
    // number comes first.
    void onContactsBasicInfoNotification(std::wstring text, int32_t value) override
    {
        Record(EventInterface::App, "onContactsBasicInfoNotification", 30, {qbt_sdk::Arg(text), qbt_sdk::Arg(value)});
    }
    void onSortContactListsNotification(int32_t value) override
    {
        Record(EventInterface::App, "onSortContactListsNotification", 31, {qbt_sdk::Arg(value)});
    }
    // call is at index 0 and reason at index 1, and onSIPCallStatusNotification follows the same
    // layout. onSipCallAutoAnswerNotification is the other way round, with its number at 0 and the
    // call at 1. The spelling also varies between SIP and Sip in these names, and Last matches it
    // exactly.
    void mySIPCallTerminatedNotification(const SipCallInfo& call, int32_t reason) override
    {
        Record(EventInterface::App, "mySIPCallTerminatedNotification", 32, {qbt_sdk::Arg(call), qbt_sdk::Arg(reason)});
    }
    void onSIPCallStatusNotification(const SipCallInfo& call, int32_t status) override
    {
        Record(EventInterface::App, "onSIPCallStatusNotification", 33, {qbt_sdk::Arg(call), qbt_sdk::Arg(status)});
    }
    void onSipCallAudioStatusNotification(bool muted) override
    {
        Record(EventInterface::App, "onSipCallAudioStatusNotification", 34, {qbt_sdk::Arg(muted)});
    }
    void onMessageEventNotification(int32_t messageEvent) override
    {
        Record(EventInterface::App, "onMessageEventNotification", 35, {qbt_sdk::Arg(messageEvent)});
    }
    void onPinUserNotification(PinUserItem item, int32_t pinLayoutState) override
    {
        Record(EventInterface::App, "onPinUserNotification", 36, {qbt_sdk::Arg(item), qbt_sdk::Arg(pinLayoutState)});
    }
    void onUpdateMyUserIdNotification(bool flag, int32_t userId) override
    {
        Record(EventInterface::App, "onUpdateMyUserIdNotification", 37, {qbt_sdk::Arg(flag), qbt_sdk::Arg(userId)});
    }
    void onAppEvent38(int32_t value, std::wstring text) override
    {
        Record(EventInterface::App, "onAppEvent38", 38, {qbt_sdk::Arg(value), qbt_sdk::Arg(text)});
    }
    void onAppEvent39() override { Record(EventInterface::App, "onAppEvent39", 39, {}); }
    void onAppEvent40() override { Record(EventInterface::App, "onAppEvent40", 40, {}); }
    void onAppEvent41(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent41", 41, {qbt_sdk::Arg(value)});
    }
    void myCallStatus(int32_t status) override
    {
        Record(EventInterface::App, "myCallStatus", 42, {qbt_sdk::Arg(status)});
    }
    void onMeetingPasswordRequiredNotification(bool passwordNeeded, bool lastPasswordWrong) override
    {
        Record(EventInterface::App, "onMeetingPasswordRequiredNotification", 43,
               {qbt_sdk::Arg(passwordNeeded), qbt_sdk::Arg(lastPasswordWrong)});
    }
    void onWaitingForHostNotification(bool waiting, int32_t kind) override
    {
        Record(EventInterface::App, "onWaitingForHostNotification", 44, {qbt_sdk::Arg(waiting), qbt_sdk::Arg(kind)});
    }
    // Nine parameters of the same type mean the compiler cannot notice two of them being swapped
    // in the list below. The index is the parameter number minus one: p1 is read with
    // Value<bool>(0) and p9 with Value<bool>(8), provided Arg keeps them as bool.
    void onUpdateVideoLayoutNotification(bool p1, bool p2, bool p3, bool p4, bool p5, bool p6, bool p7, bool p8,
                                         bool p9) override
    {
        Record(EventInterface::App, "onUpdateVideoLayoutNotification", 45,
               {qbt_sdk::Arg(p1), qbt_sdk::Arg(p2), qbt_sdk::Arg(p3), qbt_sdk::Arg(p4), qbt_sdk::Arg(p5),
                qbt_sdk::Arg(p6), qbt_sdk::Arg(p7), qbt_sdk::Arg(p8), qbt_sdk::Arg(p9)});
    }
    // Two flags at indexes 0 and 1 are followed by two numbers at 2 and 3. Swapping parameters of
    // the same type would still compile, so the order in the list has to be kept by hand.
    void onUpdateLayoutStatusNotification(bool a, bool b, int32_t c, int32_t d) override
    {
        Record(EventInterface::App, "onUpdateLayoutStatusNotification", 46,
               {qbt_sdk::Arg(a), qbt_sdk::Arg(b), qbt_sdk::Arg(c), qbt_sdk::Arg(d)});
    }
    void onUpdateMeetingOptionsNotification(const MeetingOptionFlags& flags) override
    {
        Record(EventInterface::App, "onUpdateMeetingOptionsNotification", 47, {qbt_sdk::Arg(flags)});
    }
    void myUpdateMeetingInfo(const MeetingInfo& info) override
    {
        Record(EventInterface::App, "myUpdateMeetingInfo", 48, {qbt_sdk::Arg(info)});
    }
    void onMeetingLockStatusNotification(bool locked) override
    {
        Record(EventInterface::App, "onMeetingLockStatusNotification", 49, {qbt_sdk::Arg(locked)});
    }
    void onUpdateMeetingAudioStatus(const MeetingAudioStatus& status) override
    {
        Record(EventInterface::App, "onUpdateMeetingAudioStatus", 50, {qbt_sdk::Arg(status)});
    }
    void onUpdateMeetingVideoStatus(const MeetingVideoStatus& status) override
    {
        Record(EventInterface::App, "onUpdateMeetingVideoStatus", 51, {qbt_sdk::Arg(status)});
    }
    void onUpdateMeetingSharingStatus(const SharingCounters& counters) override
    {
        Record(EventInterface::App, "onUpdateMeetingSharingStatus", 52, {qbt_sdk::Arg(counters)});
    }
    void onCallOutNumberNotification(const CallOutNumberInfo& numbers) override
    {
        Record(EventInterface::App, "onCallOutNumberNotification", 53, {qbt_sdk::Arg(numbers)});
    }
    void onAppEvent54(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent54", 54, {qbt_sdk::Arg(value)});
    }
    void onParticipantFlagsNotification(int32_t userId, const ParticipantFlags& flags) override
    {
        Record(EventInterface::App, "onParticipantFlagsNotification", 55, {qbt_sdk::Arg(userId), qbt_sdk::Arg(flags)});
    }
    void onAppEvent56(int32_t value0, int32_t value1) override
    {
        Record(EventInterface::App, "onAppEvent56", 56, {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1)});
    }
    void onAppEvent57(int32_t value0, int32_t value1) override
    {
        Record(EventInterface::App, "onAppEvent57", 57, {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1)});
    }
    void onShareSettingsChangedNotification(int32_t value0, int32_t value1) override
    {
        Record(EventInterface::App, "onShareSettingsChangedNotification", 58,
               {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1)});
    }
    // This name begins with a capital O, unlike the neighbouring events. Looking it up with a
    // small first letter makes Last return nullptr, as if the event had never arrived.
    void OnMeetingExitedNotification(int32_t result) override
    {
        Record(EventInterface::App, "OnMeetingExitedNotification", 59, {qbt_sdk::Arg(result)});
    }
    void onAppEvent60(int32_t value0, int32_t value1, int32_t value2) override
    {
        Record(EventInterface::App, "onAppEvent60", 60,
               {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1), qbt_sdk::Arg(value2)});
    }
    void PSTNCallOutNotification(int32_t status) override
    {
        Record(EventInterface::App, "PSTNCallOutNotification", 61, {qbt_sdk::Arg(status)});
    }
    void onAppEvent62(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent62", 62, {qbt_sdk::Arg(value)});
    }
    void myStartMeetingResult(bool result) override
    {
        Record(EventInterface::App, "myStartMeetingResult", 63, {qbt_sdk::Arg(result)});
    }
    void onJoinMeetingResult(bool result) override
    {
        Record(EventInterface::App, "onJoinMeetingResult", 64, {qbt_sdk::Arg(result)});
    }
    void myStartLocalPresentation(bool result) override
    {
        Record(EventInterface::App, "myStartLocalPresentation", 65, {qbt_sdk::Arg(result)});
    }
    void onMirrorOwnVideoResult(bool result) override
    {
        Record(EventInterface::App, "onMirrorOwnVideoResult", 66, {qbt_sdk::Arg(result)});
    }
    void onAppEvent67(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent67", 67, {qbt_sdk::Arg(value)});
    }
    void onSendVexaZeradProblemReportResult(bool result) override
    {
        Record(EventInterface::App, "onSendVexaZeradProblemReportResult", 68, {qbt_sdk::Arg(result)});
    }
    void onAppEvent69(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent69", 69, {qbt_sdk::Arg(value)});
    }
    void onAppEvent70(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent70", 70, {qbt_sdk::Arg(value)});
    }
    void onAppEvent71(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent71", 71, {qbt_sdk::Arg(value)});
    }
    void onAppEvent72(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent72", 72, {qbt_sdk::Arg(value)});
    }
    void onAppEvent73(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent73", 73, {qbt_sdk::Arg(value)});
    }
    void onInviteRoomSystemManuallyResult(bool result) override
    {
        Record(EventInterface::App, "onInviteRoomSystemManuallyResult", 74, {qbt_sdk::Arg(result)});
    }
    void onUpdateScreenCountNotification(int32_t screenCount, int32_t cecScreenCount) override
    {
        Record(EventInterface::App, "onUpdateScreenCountNotification", 75,
               {qbt_sdk::Arg(screenCount), qbt_sdk::Arg(cecScreenCount)});
    }
    void onUpdateProxyNotification(const std::wstring& proxyHost, int32_t proxyPort, int32_t value) override
    {
        Record(EventInterface::App, "onUpdateProxyNotification", 76,
               {qbt_sdk::Arg(proxyHost), qbt_sdk::Arg(proxyPort), qbt_sdk::Arg(value)});
    }
    // Both pointers are recorded separately and without a test here, so the event has two
    // arguments on each call, whichever of the pointers is null.
    void onUpdatedWebSettingsNotification(const WebSettingsSwitches* switches, const WebSettingsInfo* settings) override
    {
        Record(EventInterface::App, "onUpdatedWebSettingsNotification", 77,
               {qbt_sdk::Arg(switches), qbt_sdk::Arg(settings)});
    }
    void onUpdateSipService(const SipServiceInfo* service) override
    {
        Record(EventInterface::App, "onUpdateSipService", 78, {qbt_sdk::Arg(service)});
    }
    void onAppEvent79(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent79", 79, {qbt_sdk::Arg(value)});
    }
    void onAppEvent80(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent80", 80, {qbt_sdk::Arg(value)});
    }
    void onUpdateLayoutOptionsNotification(const LayoutOptionsInfo& options) override
    {
        Record(EventInterface::App, "onUpdateLayoutOptionsNotification", 81, {qbt_sdk::Arg(options)});
    }
    void onUltrasoundNotification(const UltrasonicInfo& info) override
    {
        Record(EventInterface::App, "onUltrasoundNotification", 82, {qbt_sdk::Arg(info)});
    }
    void onMicrophoneMutedNotification(bool muted) override
    {
        Record(EventInterface::App, "onMicrophoneMutedNotification", 83, {qbt_sdk::Arg(muted)});
    }
    void onSipCallAutoAnswerNotification(int32_t value, const SipCallInfo& call) override
    {
        Record(EventInterface::App, "onSipCallAutoAnswerNotification", 84, {qbt_sdk::Arg(value), qbt_sdk::Arg(call)});
    }
    void onRoomInvitationCancelledNotification(const RoomInvitationInfo& invitation, bool joined) override
    {
        Record(EventInterface::App, "onRoomInvitationCancelledNotification", 85,
               {qbt_sdk::Arg(invitation), qbt_sdk::Arg(joined)});
    }
    void myVideoRequestUnmuteByhostNotification(int32_t userId) override
    {
        Record(EventInterface::App, "myVideoRequestUnmuteByhostNotification", 86, {qbt_sdk::Arg(userId)});
    }
    void onAudioRequestUnmuteByhostNotification(int32_t type, bool isShow) override
    {
        Record(EventInterface::App, "onAudioRequestUnmuteByhostNotification", 87,
               {qbt_sdk::Arg(type), qbt_sdk::Arg(isShow)});
    }
    void onClosedCaptionNotification(int32_t captionSwitch, int32_t fontSize) override
    {
        Record(EventInterface::App, "onClosedCaptionNotification", 88,
               {qbt_sdk::Arg(captionSwitch), qbt_sdk::Arg(fontSize)});
    }
    void onAppEvent89(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent89", 89, {qbt_sdk::Arg(value)});
    }
    void onMuteOnEntryNotification(bool muted) override
    {
        Record(EventInterface::App, "onMuteOnEntryNotification", 90, {qbt_sdk::Arg(muted)});
    }
    void onCameraControlStateNotification(bool state) override
    {
        Record(EventInterface::App, "onCameraControlStateNotification", 91, {qbt_sdk::Arg(state)});
    }
    void onCameraPresetsNotification(const CameraPresetMap& presets, int32_t presetsSupported) override
    {
        Record(EventInterface::App, "onCameraPresetsNotification", 92,
               {qbt_sdk::Arg(presets), qbt_sdk::Arg(presetsSupported)});
    }
    void onCameraControlOptionNotification(bool option) override
    {
        Record(EventInterface::App, "onCameraControlOptionNotification", 93, {qbt_sdk::Arg(option)});
    }
    void onContentCameraStateNotification(bool state) override
    {
        Record(EventInterface::App, "onContentCameraStateNotification", 94, {qbt_sdk::Arg(state)});
    }
    void onContentCameraInfoNotification(const ContentCameraInfo& info) override
    {
        Record(EventInterface::App, "onContentCameraInfoNotification", 95, {qbt_sdk::Arg(info)});
    }
    void onContactRecordNotification(const ContactRecordInfo& record) override
    {
        Record(EventInterface::App, "onContactRecordNotification", 96, {qbt_sdk::Arg(record)});
    }
    void onDynamicContactsBasicInfoNotification(int32_t numberOfGroups, int32_t numberOfVexaZerad,
                                                int32_t numberOfContacts) override
    {
        Record(EventInterface::App, "onDynamicContactsBasicInfoNotification", 97,
               {qbt_sdk::Arg(numberOfGroups), qbt_sdk::Arg(numberOfVexaZerad), qbt_sdk::Arg(numberOfContacts)});
    }
    // Index by index: contacts 0, filter 1, totalNumberOfContactsInSearchResult 2, listKind 3 and
    // value 4. The two numbers are not adjacent, since the flag sits between them.
    void onDynamicContactListNotification(const std::vector<ContactItem>& contacts, std::wstring filter,
                                          int32_t totalNumberOfContactsInSearchResult, bool listKind,
                                          int32_t value) override
    {
        Record(EventInterface::App, "onDynamicContactListNotification", 98,
               {qbt_sdk::Arg(contacts), qbt_sdk::Arg(filter), qbt_sdk::Arg(totalNumberOfContactsInSearchResult),
                qbt_sdk::Arg(listKind), qbt_sdk::Arg(value)});
    }
    void onScheduleWindowNotification(bool insideWindow) override
    {
        Record(EventInterface::App, "onScheduleWindowNotification", 99, {qbt_sdk::Arg(insideWindow)});
    }
    void onCloudRecordingEmailNotification(int32_t result) override
    {
        Record(EventInterface::App, "onCloudRecordingEmailNotification", 100, {qbt_sdk::Arg(result)});
    }
    void onClaimHostPromptNotification(int32_t promptCode) override
    {
        Record(EventInterface::App, "onClaimHostPromptNotification", 101, {qbt_sdk::Arg(promptCode)});
    }
    void myVexaPresenceLoginWithVexa(const PresenceLoginInfo& login) override
    {
        Record(EventInterface::App, "myVexaPresenceLoginWithVexa", 102, {qbt_sdk::Arg(login)});
    }
    void onPresenceRecordNotification(const PresenceRecordInfo& record) override
    {
        Record(EventInterface::App, "onPresenceRecordNotification", 103, {qbt_sdk::Arg(record)});
    }
    void myVexaPresenceLoginFailed(int32_t result) override
    {
        Record(EventInterface::App, "myVexaPresenceLoginFailed", 104, {qbt_sdk::Arg(result)});
    }
    void onAppEvent105(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent105", 105, {qbt_sdk::Arg(value)});
    }
    void onAudioEchoTestResultNotification(const AudioEchoTestResult& result) override
    {
        Record(EventInterface::App, "onAudioEchoTestResultNotification", 106, {qbt_sdk::Arg(result)});
    }
    void onAudioTroubleShootingSupportNotification(const AudioTroubleShootingInfo* info) override
    {
        Record(EventInterface::App, "onAudioTroubleShootingSupportNotification", 107, {qbt_sdk::Arg(info)});
    }
    void onAppEvent108(int32_t value) override
    {
        Record(EventInterface::App, "onAppEvent108", 108, {qbt_sdk::Arg(value)});
    }
    void onScheduledMeetingStartNotification(const MeetingItem& meeting) override
    {
        Record(EventInterface::App, "onScheduledMeetingStartNotification", 109, {qbt_sdk::Arg(meeting)});
    }
    // Each call adds its own event with the participants at index 0, total at 1 and offset at 2.
    // Nothing is merged: if a list arrives over several calls, Last gives only the final part, and
    // a test has to go through Events to put the parts together.
    void onUpdateInitMeetingParticipants(const std::vector<ParticipantRecord>& participants, int32_t total,
                                         int32_t offset) override
    {
        Record(EventInterface::App, "onUpdateInitMeetingParticipants", 110,
               {qbt_sdk::Arg(participants), qbt_sdk::Arg(total), qbt_sdk::Arg(offset)});
    }
    void onParticipantEventNotification(const std::vector<ParticipantEvent>& events) override
    {
        Record(EventInterface::App, "onParticipantEventNotification", 111, {qbt_sdk::Arg(events)});
    }
    void onShareSourceListNotification(const std::vector<int32_t>& sources) override
    {
        Record(EventInterface::App, "onShareSourceListNotification", 112, {qbt_sdk::Arg(sources)});
    }
    // The pointer comes without a length, so what the recorded argument holds depends on how Arg
    // treats a const uint8_t pointer. This override does not read the bytes itself.
    void onShareSourceStateNotification(const uint8_t* state) override
    {
        Record(EventInterface::App, "onShareSourceStateNotification", 113, {qbt_sdk::Arg(state)});
    }
    // Only one word differs from onMicrophoneTestStatusNotification, which has slot 8, and both
    // carry one int32_t. A lookup with the wrong one of the two names compiles and silently finds
    // the other event.
    void onMicrophoneTestStateNotification(int32_t state) override
    {
        Record(EventInterface::App, "onMicrophoneTestStateNotification", 114, {qbt_sdk::Arg(state)});
    }
    void onCanRaiseHandNotification(bool canRaiseHand) override
    {
        Record(EventInterface::App, "onCanRaiseHandNotification", 115, {qbt_sdk::Arg(canRaiseHand)});
    }
    void onInSilentModeNotification(bool isInSilentMode) override
    {
        Record(EventInterface::App, "onInSilentModeNotification", 116, {qbt_sdk::Arg(isInSilentMode)});
    }
    void onScheduleCalendarResult(int32_t result) override
    {
        Record(EventInterface::App, "onScheduleCalendarResult", 117, {qbt_sdk::Arg(result)});
    }
    void onDeleteCalendarResult(int32_t result) override
    {
        Record(EventInterface::App, "onDeleteCalendarResult", 118, {qbt_sdk::Arg(result)});
    }
    void onParticipantsOptionNotification(bool on) override
    {
        Record(EventInterface::App, "onParticipantsOptionNotification", 119, {qbt_sdk::Arg(on)});
    }
    void onCameraIntelligentZoomNotification(bool first, bool second) override
    {
        Record(EventInterface::App, "onCameraIntelligentZoomNotification", 120,
               {qbt_sdk::Arg(first), qbt_sdk::Arg(second)});
    }
    void onParticipantsStateNotification(bool on) override
    {
        Record(EventInterface::App, "onParticipantsStateNotification", 121, {qbt_sdk::Arg(on)});
    }
    void onParticipantCountChangedNotification(int32_t count) override
    {
        Record(EventInterface::App, "onParticipantCountChangedNotification", 122, {qbt_sdk::Arg(count)});
    }
    void onVerifyConnectionFinished(int32_t result) override
    {
        Record(EventInterface::App, "onVerifyConnectionFinished", 123, {qbt_sdk::Arg(result)});
    }
    void onAppEvent124(int32_t value0, int32_t value1) override
    {
        Record(EventInterface::App, "onAppEvent124", 124, {qbt_sdk::Arg(value0), qbt_sdk::Arg(value1)});
    }
    void onRoomPromptNotification(bool show) override
    {
        Record(EventInterface::App, "onRoomPromptNotification", 125, {qbt_sdk::Arg(show)});
    }
    void onParticipantsSecondStateNotification(bool on) override
    {
        Record(EventInterface::App, "onParticipantsSecondStateNotification", 126, {qbt_sdk::Arg(on)});
    }
    void onDisplayTopBannerNotification(bool on) override
    {
        Record(EventInterface::App, "onDisplayTopBannerNotification", 127, {qbt_sdk::Arg(on)});
    }
    // One call gives one event, even when it delivers several messages. To count messages, add up
    // the sizes of the recorded vectors; the number of events only tells how often the callback
    // ran.
    void onReceiveChatMessageNotification(const std::vector<ChatMessageRecord>& messages) override
    {
        Record(EventInterface::App, "onReceiveChatMessageNotification", 128, {qbt_sdk::Arg(messages)});
    }
    void onChatSettingsNotification(bool first, bool second) override
    {
        Record(EventInterface::App, "onChatSettingsNotification", 129, {qbt_sdk::Arg(first), qbt_sdk::Arg(second)});
    }
    void onChatMessageCountNotification(int32_t count) override
    {
        Record(EventInterface::App, "onChatMessageCountNotification", 130, {qbt_sdk::Arg(count)});
    }
    void onPasscodeVerifyResultNotification(int32_t result) override
    {
        Record(EventInterface::App, "onPasscodeVerifyResultNotification", 131, {qbt_sdk::Arg(result)});
    }
    // The only floating-point parameter among these callbacks. If Arg holds it as float, it must
    // be read with Value<float>, because asking for double gives nullptr instead of a converted
    // number.
    void onSpeakerVolumeNotification(float volume) override
    {
        Record(EventInterface::App, "onSpeakerVolumeNotification", 132, {qbt_sdk::Arg(volume)});
    }
    // Separate from onVerifyConnectionFinished in slot 123, although both deliver one int32_t
    // called result. A test has to name the one it expects.
    void onConnectionVerifiedNotification(int32_t result) override
    {
        Record(EventInterface::App, "onConnectionVerifiedNotification", 133, {qbt_sdk::Arg(result)});
    }
    void onReceivedPushNotificationEvent(std::wstring eventType, std::wstring eventID) override
    {
        Record(EventInterface::App, "onReceivedPushNotificationEvent", 134,
               {qbt_sdk::Arg(eventType), qbt_sdk::Arg(eventID)});
    }
    void onRoomDeletedOnWebNotification(const RoomDeletedInfo& info) override
    {
        Record(EventInterface::App, "onRoomDeletedOnWebNotification", 135, {qbt_sdk::Arg(info)});
    }
    void onRemoteControlRefreshCalendar(bool refresh) override
    {
        Record(EventInterface::App, "onRemoteControlRefreshCalendar", 136, {qbt_sdk::Arg(refresh)});
    }
    void onUpdateCalendarInfo(int32_t value) override
    {
        Record(EventInterface::App, "onUpdateCalendarInfo", 137, {qbt_sdk::Arg(value)});
    }
    void onRemoteControlRestart(bool restart, int32_t delaySeconds) override
    {
        Record(EventInterface::App, "onRemoteControlRestart", 138, {qbt_sdk::Arg(restart), qbt_sdk::Arg(delaySeconds)});
    }
    void onRefreshXMPPTokenResult(int32_t result, std::wstring token) override
    {
        Record(EventInterface::App, "onRefreshXMPPTokenResult", 139, {qbt_sdk::Arg(result), qbt_sdk::Arg(token)});
    }
    void onVideoUnmuteRequestEndedNotification(int32_t value) override
    {
        Record(EventInterface::App, "onVideoUnmuteRequestEndedNotification", 140, {qbt_sdk::Arg(value)});
    }
    void onAudioUnmuteRequestEndedNotification(int32_t value) override
    {
        Record(EventInterface::App, "onAudioUnmuteRequestEndedNotification", 141, {qbt_sdk::Arg(value)});
    }

private:
    // The single place where events are added, so a change here, such as filtering or a lock,
    // applies to all overrides at once. args is taken by value because callers build it on the
    // spot, which lets its contents be moved into the event instead of copied. Nothing is filtered
    // or merged, so identical calls in a row each leave an entry.
    void Record(EventInterface iface, std::string_view name, int slot, std::vector<qbt_sdk::RecordedArg> args)
    {
        // The braced values must follow the field order of RecordedEvent: iface, name, slot, args.
        // The name is turned into a string explicitly because string_view does not convert to
        // string implicitly, and the event then owns its text. push_back may reallocate, which is
        // why pointers from Last do not outlive the next callback.
        m_events.push_back({iface, std::string(name), slot, std::move(args)});
    }

    // Reply given by SetWebServerAddress and GetWebServerAddress, the only two callbacks here that
    // return a value. It starts as true.
    bool m_answer{true};
    // Events in order of arrival, oldest first and shared by the four interfaces. Within the class
    // only Record adds to it and only Clear removes from it, so an index from Names refers to the
    // same event in Events until the next Clear.
    std::vector<RecordedEvent> m_events;
};
