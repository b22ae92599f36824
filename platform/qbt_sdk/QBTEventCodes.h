#pragma once

// The codes the room SDK passes with its events and inside its records, named. The SDK speaks them
// as 32-bit integers, and the records keep that type; the program and the simulated room read and
// write them through these enums, so a code has one name on both sides of the boundary:
//
//     switch (static_cast<CallOutStatus>(status)) { case CallOutStatus::Busy: ... }
//     sink.PSTNCallOutNotification(ToInt(CallOutStatus::Connected));
//
// The values are the room's and never change.

#include <cstdint>
#include <type_traits>

// The number the room sends for a code.
template <typename Code>
requires std::is_enum_v<Code>
[[nodiscard]] constexpr int32_t ToInt(Code code)
{
    return static_cast<int32_t>(code);
}

// The progress of a phone call-out (PSTNCallOutNotification). The room reports several failures
// without saying why; the user sees one text for all of them.
enum class CallOutStatus : int32_t {
    Failed = 0,
    Calling = 1,
    Ringing = 2,
    Answered = 3, // the far end picked up; the in-call page says "Connected"
    Failed4 = 4,
    Busy = 5, // the number is kept so the call can be hung up
    Failed6 = 6,
    Failed7 = 7,
    Connected = 8, // the call is up: its timer starts
    Failed9 = 9,
    Ended = 11, // ended as asked: the number is forgotten, no failure to report
    InvalidNumber = 13,
    RegionNotAllowed = 14,
    NotCallableFromRoom = 15,
    LimitReached = 16,
};

// The state of a SIP call (onSIPCallStatusNotification); the store keeps the last one, and NoCall
// while there is no call. 5 and 21 to 25 end the call.
enum class SipCallStatus : int32_t {
    NoCall = 0,
    Ended = 5,
    Calling = 15,
    Dialling = 20, // the room placed the call itself
    EndedFirst = 21,
    Ended23 = 23,
    Busy = 24, // the line is busy
    EndedLast = 25,
    Connecting = 26, // brings the SIP call page up
    InProgress = 28,
    KeypadReady = 33, // the call's key pad may be used
};

// Whether a SIP call state ends the call (5, and 21 to 25).
[[nodiscard]] constexpr bool EndsSipCall(int32_t status)
{
    const auto s = static_cast<SipCallStatus>(status);
    return s == SipCallStatus::Ended || (s >= SipCallStatus::EndedFirst && s <= SipCallStatus::EndedLast);
}

// Why a SIP call ended (mySIPCallTerminatedNotification).
enum class SipCallEndReason : int32_t {
    EndedByPeer = 2,
    Failed = 4,
};

// The state of a call to a room system the room invited (onRoomSystemCallingStatus).
enum class RoomSystemCallingStatus : int32_t {
    Connected = 0,
    Ringing = 1,
    Connecting = 2,
    Failed = 3,
    Busy = 114,
    Calling = 9998,
    Cleared = 9999, // the call is over: no status to show
};

// The meeting's sharing status (onUpdateMeetingSharingStatus, the first value of SharingCounters).
// The room sends 0 to 4 (the share dialog refuses any other). Named by what the program does with
// each: 2 to 4 show the meeting in the thumbnail layout; 2 and 3 are the room's own content, which
// brings up the shared sound's volume row and closes the share dialog that waits for it.
enum class MeetingSharingStatus : int32_t {
    NotSharing = 0,    // also what a meeting starts with and what ending a share sends
    NoContent1 = 1,    // in range, and nothing is shown for it
    RoomContent = 2,   // the room shares a laptop, a mobile device or the capture device
    ContentCamera = 3, // the room shares a content camera
    OtherContent = 4,  // shown as shared content, but not the room's own
    Last = OtherContent,
};

// The room's local-share source (SharingStatus::airplayStatus): the laptop or a mobile device
// mirroring to the room; the program sets it too when the user picks a source.
enum class LocalShareSource : int32_t {
    NoSource = 0,
    Laptop = 1,
    MobileDevice = 2,  // mirroring (AirPlay)
    ContentCamera = 3, // only ever set by the program, when the user picks the content camera
};

// The room's call status (myCallStatus), kept as the meeting status.
enum class RoomCallStatus : int32_t {
    Ended = 0, // follows the end of a meeting
    Joining = 1,
    InMeeting = 2,
    SignedOut = 3,
};

// Whether the meeting's audio is up (MeetingAudioStatus::audioState).
enum class MeetingAudioState : int32_t {
    NoAudio = 0, // no audio yet: a mute choice waits for it
    Connected = 1,
};

// What the scheduling panel may do with a booking (MeetingItem::reservationType). Any value but
// these opens no end-booking dialog.
enum class ReservationType : int32_t {
    NotSet = -1,
    DescribedOnly = 0, // the end-booking dialog names the organizer and offers no end
    Endable = 1,       // the panel may end it; the panel's own bookings are sent with it
};

// The web sign-in's result (myWebLoginFinish). SignedIn carries the sign-in record; the others
// are named by what the program does with them, and any code not here is a general failure.
enum class WebSignInResult : int32_t {
    SignedIn = 0,
    NoAccess = 2, // a dialog text of its own
    RetryOnce = 100,
    BadAddress = 1001,    // empty or malformed e-mail, unknown room
    BadPassword = 1002,   // unknown account or wrong password
    TokenRejected = 1006, // unknown, replaced or withdrawn token
    Ignored = 4010,
    Ignored2 = 1012,
    NetworkTimeout = 5003,
    NetworkError = 100006000,
    NetworkError2 = 10107000,
    RoomRefused = 100068000, // a dialog text of its own
};

// The answer to a room connection (myConnect) and why the room closed one (onCloseWithReason).
// Any value but Connected is a failed attempt.
enum class RoomConnectReason : int32_t {
    Connected = 0,
    Unreachable = 2, // no room application answers at the address, or it went away
    KeyRejected = 3, // the room refused the controller's key
};

// The answer to the push channel's connection (onPushNotificationConnected); any other value failed.
enum class PushConnectReason : int32_t {
    Connected = 0,
};

// Why the service closed the push channel (onPushNotificationClosed). 3501 to 3506 all mean the
// service closed it; 3508 and codes not here have no handling of their own.
enum class PushCloseReason : int32_t {
    NoReason = 0, // nothing to do
    ClosedByServiceFirst = 3501,
    ClosedByServiceLast = 3506,
    OtherDeviceSignedIn = 3507,
    Closed3508 = 3508,
    TokenToRenew = 3509,
};

// The room's role in a webinar (onWebinarRoleChangedNotification); other values change nothing.
enum class WebinarRoleState : int32_t {
    Panelist = 1,
    Attendee = 2,
};

// Which wait for the host the room reports (onWaitingForHostNotification); each has a dialog.
enum class WaitingForHostKind : int32_t {
    WaitingForHost = 0,
    WaitingForHostFree = 1, // the same wait in its second variant, with another title
};

// The kind of a chat message (ChatMessageRecord::messageKind). Only chat messages are listed; a
// message of another kind is stored, never shown.
enum class ChatMessageKind : int32_t {
    Chat = 0,
};

// A message event of the meeting (onMessageEventNotification); the program stores every value.
enum class MeetingMessageEvent : int32_t {
    VideoCannotStart = 1, // the room cannot start its video: a tip says so
};

// Why the room asks for the host key (onClaimHostPromptNotification).
enum class ClaimHostPrompt : int32_t {
    NoPrompt = 0,
    EnterHostKey = 1, // and any other code not here
    WrongHostKey = 2,
};

// The state of the room's audio echo test (AudioEchoTestResult::value0). The program keeps the
// time of the last Waiting, Rated or Failed report.
enum class AudioEchoTestState : int32_t {
    NoTest = 0,
    Waiting = 1,
    Starting = 2,
    Testing = 3,
    Rated = 4, // the result carries a level
    Failed = 5,
    Undetermined = 6,
};

// The room's calendar and how it marks a booking that recurs (the sign-in record's calendar kind).
enum class CalendarKind : int32_t {
    NoCalendar = 0,
    SeriesIds = 1,       // a recurring booking carries its series id
    RecurrenceTypes = 2, // a recurring booking says so in its recurrence type
};

// What happened to a participant (ParticipantEvent::kind).
enum class ParticipantEventKind : int32_t {
    Joined = 0,
    Left = 1,
    Updated = 2,
    StatusChanged = 3,
};

// A directory contact's presence (ContactItem::presence); -1 before the first presence report.
enum class ContactPresence : int32_t {
    Unknown = -1,
    NoPresence = 0,
    Offline = 1,
    Busy = 2,
    Available = 3,
    InMeeting = 4,
};

// Why a busy contact is busy (ContactItem::busyDetail); 0 says nothing more.
enum class ContactBusyDetail : int32_t {
    Busy = 0,
    DoNotDisturb = 1,
    Presenting = 2,
    InCall = 3,
    OutOfOffice = 4,
};

// The other meeting service a booking belongs to (ThirdPartyMeetingInfo::provider); below First
// means none, above Last a service the program does not support.
enum class ThirdPartyProvider : int32_t {
    NoProvider = -1,
    WebEx = 1,
    Partner = 2,
    GoToMeeting = 3,
    Teams = 4,
    BlueJeans = 5,
    First = WebEx,
    Last = BlueJeans,
};

// Whether the program supports the booking's other meeting service.
[[nodiscard]] constexpr bool IsSupportedProvider(int32_t provider)
{
    return provider >= ToInt(ThirdPartyProvider::First) && provider <= ToInt(ThirdPartyProvider::Last);
}
