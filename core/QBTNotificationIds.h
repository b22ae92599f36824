#pragma once

// Ids of the notification center (common/Util/KWNotificationCenter.h). The numbers are the
// contract between posters and receivers and never change (the window message and the logs carry
// them). Unless a comment says otherwise the two values are a = b = 0 and the receivers read what
// they need from the room-state store. Ids 14, 15 and 102 are not used.
//
// A scoped enum, so that a poster, a registration or a receiver's case names the id: a search for
// the name finds all of them, and a bare number does not compile.

enum class QBTNotificationId : unsigned int {
    SignOut = 1,                       // sign out now (posted, or dispatched by its caller)
    SwitchToPanelMode = 2,             // switch to the scheduling-panel working mode
    SwitchToControllerMode = 3,        // switch back to the controller working mode
    WebLoginFinished = 4,              // the web sign-in finished
    RoomListReceived = 5,              // the account's room list arrived
    MeetingAudioStatus = 6,            // the meeting's audio state changed
    MeetingVideoStatus = 7,            // the meeting's video state changed
    ReleaseNote = 8,                   // account and release information updated
    SipServiceUpdated = 9,             // a = the stored meeting type (-1 when absent)
    WebSettingsUpdated = 10,           // the web settings changed
    PhoneWebSetting = 11,              // a = which setting (14, 17 or 18), b = its new flag
    MeetingPasswordRequired = 12,      // meeting password required
    WaitingForHost = 13,               // waiting for the host
    RoomInfoUpdated = 16,              // the room application's information changed
    CallStatus = 17,                   // the call status changed
    MeetingInfoUpdated = 18,           // the current meeting's information changed
    MeetingListUpdated = 19,           // the meeting list or the calendar settings changed
    DeviceSettingsUpdated = 20,        // the room's devices or device settings changed
    MeetingOptionsUpdated = 21,        // meeting options changed (recording state among them)
    RecordingEmailResult = 22,         // the recording notification address was set
    LocalSharingStatus = 23,           // local sharing (mirroring, capture device) status
    StartLocalPresentationResult = 24, // a = flag: the result is not zero
    StartMeetingResult = 25,           // a = the start result
    MeetingSharingStatus = 26,         // a = the previous sharing status, b = the new one
    GoingToBeInMeeting = 27,           // a meeting is about to start (no receiver)
    VideoLayoutUpdated = 28,           // video layout options changed
    LayoutStatus = 29,                 // layout status changed
    LayoutStatusReset = 30,            // layout status reset (posted instead of LayoutStatus)
    ScreenCount = 31,                  // number of screens changed
    ScreenSequence = 32,               // screen order calibration state
    MeetingCapability = 33,            // meeting capabilities changed
    InvitationListChanged = 34,        // the incoming invitation list changed
    JoinOnlyMode = 35,                 // join-only mode changed
    RecordingEmailChanged = 36,        // recording notification address changed
    SpeakerVolume = 37,                // speaker volume changed
    MeetingExited = 38,                // a = the exit result (no receiver)
    ParticipantListData = 39,          // participant list data changed
    ClosedCaption = 40,                // closed captions changed
    ScheduleWindow = 41,               // a = 1 entering, 0 leaving the scheduled quiet window
    MostTopPageShown = 42,             // a most-top page covers the pages
    PairingCodeResult = 43,            // a = the query result
    SharingData = 44,                  // sharing data changed
    SharingInfo = 45,                  // sharing data changed
    ViewDisplayData = 46,              // view or display data changed
    OtherDeviceLogin = 47,             // another device signed in with this room
    DeviceDisplayNameChanged = 48,     // a device's display name changed
    AssignRoomLocationResult = 49,     // a = the request's result
    AssignRoomCalendarFailed = 50,     // a = the request's result (not 0)
    ChatMessagesReceived = 51,         // a = the number of messages received
    ChatState = 52,                    // a = flag
    ChatMeetingState = 53,             // a = the event's value
    ParticipantMenuOptions = 54,       // participant menu options changed
    RoomSignedOut = 55,                // the room was signed out
    ContactsChanged = 56,              // a = 1 when posted by a presence update, else 0
    SendEmailResult = 57,              // a = the result
    MeetingLockStatus = 58,            // meeting lock state changed
    InitialParticipants = 59,          // the initial participant list: a, b = the event's values
    ParticipantsChanged = 60,          // participants joined, left or changed
    PinnedUsersChanged = 61,           // pinned users changed: a = the event's first value
    MuteOnEntry = 62,                  // mute-on-entry option changed
    ParticipantStates = 63,            // participant options changed
    ParticipantMenuStates = 64,        // participant options changed
    ParticipantOptionFlags = 65,       // participant option flags stored
    ProblemReportResult = 66,          // a = flag: the result is not zero
    SpeakerTestStatus = 67,            // a = the event's value, b = its flag
    MicrophoneTestStatus = 68,         // a = the event's value
    MeetingAlertShowing = 69,          // the meeting alert page is about to be shown (sync)
    ProxyAuthNeeded = 70,              // proxy authentication needed
    SettingsLockChanged = 71,          // the settings lock changed
    ParticipantMenuAction = 72,        // a participant menu action was taken
    ParticipantKeypad = 73,            // a = 1 or 2 from the keypad, 0 from the menu
    UltrasoundMeetingState = 74,       // silent mode or meeting state changed
    CameraControlUnused = 75,          // registered, never posted
    CameraIntelligentZoom = 76,        // camera intelligent zoom state changed
    CameraControlState = 77,           // a = flag
    CameraPresets = 78,                // camera presets changed
    CameraControlMode = 79,            // a = flag
    CameraPresetRenamed = 80,          // a camera preset's name changed
    ShareInMeetingAction = 81,         // share-in-meeting dialog action
    CameraControlHidden = 82,          // camera control hidden
    FarEndCameraRequest = 83,          // far-end camera control requested (no receiver)
    VirtualKeyboard = 84,              // a = 1 shown, 0 hidden
    NetworkChanged = 85,               // network state changed (always synchronous)
    RoomAppSignedOut = 86,             // the room application signed out
    HostAsksStartVideo = 87,           // a = the event's first value, b = its second
    HostAsksUnmute = 88,               // a = the event's first value, b = flag from its second
    DialogShown = 89,                  // a dialog or most-top page came up: menus close
    FarEndCameraChanged = 90,          // a = a user id, b = 1 when answered; else 0, 0
    CameraControlButton = 91,          // a camera-control button was used
    CanRaiseHand = 92,                 // raise-hand ability changed
    UltrasoundSpeakerSearch = 93,      // the player's speaker search ran
    UltrasoundState = 94,              // a = the event's value
    ShareOptions = 95,                 // sharing options changed
    ShareOptionFlag = 96,              // a = flag
    UnlockCancelled = 97,              // unlocking the settings cancelled
    UnlockedForPendingAction = 98,     // unlocked: the page performs its pending action
    MicrophoneMuted = 99,              // a = the muted state
    MicrophoneData = 100,              // microphone data changed
    AudioEchoTestResult = 101,         // audio echo-test result
    SipCallPageHidden = 103,           // SIP call page hidden (no receiver)
    AudioTroubleshooting = 104,        // audio troubleshooting support changed
    PstnCallOutStatus = 105,           // a = the call-out status
    SipCallAudioStatus = 106,          // SIP call audio status
    SipCallStatus = 107,               // SIP call status
    SipCallTerminated = 108,           // SIP call ended
    CallOutNumber = 109,               // phone call-out number stored
    CallPageAction = 110,              // a call page action (always synchronous)
    SipCallPageAction = 111,           // SIP call page action
    CallHungUp = 112,                  // a = the posting page's tag (its page type)
    SharingNoticeAcknowledged = 113,   // sharing notice acknowledged
    RoomSystemCallingStatus = 114,     // a = the calling status
    InviteRoomSystemResult = 115,      // a = flag: the result is not zero
    RoomSystemCallingUser = 116,       // a = the user id
    UrlSchemeEmail = 117,              // an e-mail address was handed over
    ParticipantCameraState = 118,      // a = 4 (no receiver)
    MultiShareAnswer = 119,            // a = 0 first button, 1 second button
    ViewChangeRequested = 120,         // view change requested
    ScreenSourceAnswer = 121,          // a = 0 first button, 1 second button
    SecondScreenSourceAnswer = 122,    // the second screen-source dialog: a = 0 first button, 1 second
    CreateRoomResult = 123,            // a = the result
    RoomNameOrPasscodeUpdated = 124,   // a = the failing result, 0 after a rename
    CalendarListReceived = 125,        // a = the result (no receiver)
    BookingDeleted = 126,              // booking deleted (result in the store)
    BookingMade = 127,                 // booking made (result in the store)
    PanelMeetingState = 128,           // meeting state changed, scheduling-panel mode only
    RegionalFormatsChanged = 129,      // date and time formats changed
    TopBannerOption = 130,             // top banner option changed
    KeyboardShowing = 131,             // the keyboard is being shown
};

inline constexpr unsigned int kFirstNotificationId = 1;
inline constexpr unsigned int kLastNotificationId = 131;

// The id's number, as the window message and the log lines carry it.
[[nodiscard]] constexpr unsigned int NotificationNumber(QBTNotificationId id)
{
    return static_cast<unsigned int>(id);
}

// Ids whose handlers must run before the poster goes on: the center's post call dispatches them
// on the caller's stack.
[[nodiscard]] constexpr bool IsSynchronousNotification(QBTNotificationId id)
{
    switch (id) {
    case QBTNotificationId::MeetingAlertShowing:
    case QBTNotificationId::NetworkChanged:
    case QBTNotificationId::CallPageAction:
        return true;
    default:
        return false;
    }
}
