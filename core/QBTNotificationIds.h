#pragma once

// Ids of the notification center (common/Util/KWNotificationCenter.h). The numbers are the
// contract between posters and receivers and never change. Unless a comment says otherwise the
// two values are a = b = 0 and the receivers read what they need from the room-state store.
// Ids 14, 15 and 102 are not used.

enum QBTNotificationId : unsigned int {
    kNotifySignOut = 1,                       // sign out now (posted, or dispatched by its caller)
    kNotifySwitchToPanelMode = 2,             // switch to the scheduling-panel working mode
    kNotifySwitchToControllerMode = 3,        // switch back to the controller working mode
    kNotifyWebLoginFinished = 4,              // the web sign-in finished
    kNotifyRoomListReceived = 5,              // the account's room list arrived
    kNotifyMeetingAudioStatus = 6,            // the meeting's audio state changed
    kNotifyMeetingVideoStatus = 7,            // the meeting's video state changed
    kNotifyReleaseNote = 8,                   // account and release information updated
    kNotifySipServiceUpdated = 9,             // a = the stored meeting type (-1 when absent)
    kNotifyWebSettingsUpdated = 10,           // the web settings changed
    kNotifyPhoneWebSetting = 11,              // a = which setting (14, 17 or 18), b = its new flag
    kNotifyMeetingPasswordRequired = 12,      // meeting password required
    kNotifyWaitingForHost = 13,               // waiting for the host
    kNotifyRoomInfoUpdated = 16,              // the room application's information changed
    kNotifyCallStatus = 17,                   // the call status changed
    kNotifyMeetingInfoUpdated = 18,           // the current meeting's information changed
    kNotifyMeetingListUpdated = 19,           // the meeting list or the calendar settings changed
    kNotifyDeviceSettingsUpdated = 20,        // the room's devices or device settings changed
    kNotifyMeetingOptionsUpdated = 21,        // meeting options changed (recording state among them)
    kNotifyRecordingEmailResult = 22,         // the recording notification address was set
    kNotifyLocalSharingStatus = 23,           // local sharing (mirroring, capture device) status
    kNotifyStartLocalPresentationResult = 24, // a = flag: the result is not zero
    kNotifyStartMeetingResult = 25,           // a = the start result
    kNotifyMeetingSharingStatus = 26,         // a = the previous sharing status, b = the new one
    kNotifyGoingToBeInMeeting = 27,           // a meeting is about to start (no receiver)
    kNotifyVideoLayoutUpdated = 28,           // video layout options changed
    kNotifyLayoutStatus = 29,                 // layout status changed
    kNotifyLayoutStatusReset = 30,            // layout status reset (posted instead of 29)
    kNotifyScreenCount = 31,                  // number of screens changed
    kNotifyScreenSequence = 32,               // screen order calibration state
    kNotifyMeetingCapability = 33,            // meeting capabilities changed
    kNotifyInvitationListChanged = 34,        // the incoming invitation list changed
    kNotifyJoinOnlyMode = 35,                 // join-only mode changed
    kNotifyRecordingEmailChanged = 36,        // recording notification address changed
    kNotifySpeakerVolume = 37,                // speaker volume changed
    kNotifyMeetingExited = 38,                // a = the exit result (no receiver)
    kNotifyParticipantListData = 39,          // participant list data changed
    kNotifyClosedCaption = 40,                // closed captions changed
    kNotifyScheduleWindow = 41,               // a = 1 entering, 0 leaving the scheduled quiet window
    kNotifyMostTopPageShown = 42,             // a most-top page covers the pages
    kNotifyPairingCodeResult = 43,            // a = the query result
    kNotifySharingData = 44,                  // sharing data changed
    kNotifySharingInfo = 45,                  // sharing data changed
    kNotifyViewDisplayData = 46,              // view or display data changed
    kNotifyOtherDeviceLogin = 47,             // another device signed in with this room
    kNotifyDeviceDisplayNameChanged = 48,     // a device's display name changed
    kNotifyAssignRoomLocationResult = 49,     // a = the request's result
    kNotifyAssignRoomCalendarFailed = 50,     // a = the request's result (not 0)
    kNotifyChatMessagesReceived = 51,         // a = the number of messages received
    kNotifyChatState = 52,                    // a = flag
    kNotifyChatMeetingState = 53,             // a = the event's value
    kNotifyParticipantMenuOptions = 54,       // participant menu options changed
    kNotifyRoomSignedOut = 55,                // the room was signed out
    kNotifyContactsChanged = 56,              // a = 1 when posted by a presence update, else 0
    kNotifySendEmailResult = 57,              // a = the result
    kNotifyMeetingLockStatus = 58,            // meeting lock state changed
    kNotifyInitParticipants = 59,             // a, b = the event's two values
    kNotifyParticipantEvent = 60,             // participants joined, left or changed
    kNotifyPinUser = 61,                      // a = the event's first value
    kNotifyMuteOnEntry = 62,                  // mute-on-entry option changed
    kNotifyParticipantStates = 63,            // participant options changed
    kNotifyParticipantMenuStates = 64,        // participant options changed
    kNotifyParticipantOptionFlags = 65,       // participant option flags stored
    kNotifyProblemReportResult = 66,          // a = flag: the result is not zero
    kNotifySpeakerTestStatus = 67,            // a = the event's value, b = its flag
    kNotifyMicrophoneTestStatus = 68,         // a = the event's value
    kNotifyMeetingAlertShowing = 69,          // the meeting alert page is about to be shown (sync)
    kNotifyProxyAuthNeeded = 70,              // proxy authentication needed
    kNotifySettingsLockChanged = 71,          // the settings lock changed
    kNotifyParticipantMenuAction = 72,        // a participant menu action was taken
    kNotifyParticipantKeypad = 73,            // a = 1 or 2 from the keypad, 0 from the menu
    kNotifyUltrasoundMeetingState = 74,       // silent mode or meeting state changed
    kNotifyCameraControlUnused = 75,          // registered, never posted
    kNotifyCameraIntelligentZoom = 76,        // camera intelligent zoom state changed
    kNotifyCameraControlState = 77,           // a = flag
    kNotifyCameraPresets = 78,                // camera presets changed
    kNotifyCameraControlMode = 79,            // a = flag
    kNotifyCameraPresetRenamed = 80,          // a camera preset's name changed
    kNotifyShareInMeetingAction = 81,         // share-in-meeting dialog action
    kNotifyCameraControlHidden = 82,          // camera control hidden
    kNotifyFarEndCameraRequest = 83,          // far-end camera control requested (no receiver)
    kNotifyVirtualKeyboard = 84,              // a = 1 shown, 0 hidden
    kNotifyNetworkChanged = 85,               // network state changed (always synchronous)
    kNotifyRoomAppSignedOut = 86,             // the room application signed out
    kNotifyHostAsksStartVideo = 87,           // a = the event's first value, b = its second
    kNotifyHostAsksUnmute = 88,               // a = the event's first value, b = flag from its second
    kNotifyDialogShown = 89,                  // a dialog or most-top page came up: menus close
    kNotifyFarEndCameraChanged = 90,          // a = a user id, b = 1 when answered; else 0, 0
    kNotifyCameraControlButton = 91,          // a camera-control button was used
    kNotifyCanRaiseHand = 92,                 // raise-hand ability changed
    kNotifyUltrasoundSpeakerSearch = 93,      // the player's speaker search ran
    kNotifyUltrasoundState = 94,              // a = the event's value
    kNotifyShareOptions = 95,                 // sharing options changed
    kNotifyShareOptionFlag = 96,              // a = flag
    kNotifyUnlockCancelled = 97,              // unlocking the settings cancelled
    kNotifyUnlockedForPendingAction = 98,     // unlocked: the page performs its pending action
    kNotifyMicrophoneMuted = 99,              // a = the muted state
    kNotifyMicrophoneData = 100,              // microphone data changed
    kNotifyAudioEchoTestResult = 101,         // audio echo-test result
    kNotifySipCallPageHidden = 103,           // SIP call page hidden (no receiver)
    kNotifyAudioTroubleshooting = 104,        // audio troubleshooting support changed
    kNotifyPstnCallOutStatus = 105,           // a = the call-out status
    kNotifySipCallAudioStatus = 106,          // SIP call audio status
    kNotifySipCallStatus = 107,               // SIP call status
    kNotifySipCallTerminated = 108,           // SIP call ended
    kNotifyCallOutNumber = 109,               // phone call-out number stored
    kNotifyCallPageAction = 110,              // a call page action (always synchronous)
    kNotifySipCallPageAction = 111,           // SIP call page action
    kNotifyCallHungUp = 112,                  // a = the posting page's tag (its page type)
    kNotifySharingNoticeAcknowledged = 113,   // sharing notice acknowledged
    kNotifyRoomSystemCallingStatus = 114,     // a = the calling status
    kNotifyInviteRoomSystemResult = 115,      // a = flag: the result is not zero
    kNotifyRoomSystemCallingUser = 116,       // a = the user id
    kNotifyUrlSchemeEmail = 117,              // an e-mail address was handed over
    kNotifyParticipantCameraState = 118,      // a = 4 (no receiver)
    kNotifyMultiShareAnswer = 119,            // a = 0 first button, 1 second button
    kNotifyViewChangeRequested = 120,         // view change requested
    kNotifyScreenSourceAnswer = 121,          // a = 0 first button, 1 second button
    kNotifyScreenSourceAnswer2 = 122,         // a = 0 first button, 1 second button
    kNotifyCreateRoomResult = 123,            // a = the result
    kNotifyRoomNameOrPasscodeUpdated = 124,   // a = the failing result, 0 after a rename
    kNotifyCalendarListReceived = 125,        // a = the result (no receiver)
    kNotifyBookingDeleted = 126,              // booking deleted (result in the store)
    kNotifyBookingMade = 127,                 // booking made (result in the store)
    kNotifyPanelMeetingState = 128,           // meeting state changed, scheduling-panel mode only
    kNotifyRegionalFormatsChanged = 129,      // date and time formats changed
    kNotifyTopBannerOption = 130,             // top banner option changed
    kNotifyKeyboardShowing = 131,             // the keyboard is being shown
};

inline constexpr unsigned int kFirstNotificationId = 1;
inline constexpr unsigned int kLastNotificationId = 131;

// Ids whose handlers must run before the poster goes on: the center's post call dispatches them
// on the caller's stack.
[[nodiscard]] constexpr bool IsSynchronousNotification(unsigned int id)
{
    switch (id) {
    case kNotifyMeetingAlertShowing:
    case kNotifyNetworkChanged:
    case kNotifyCallPageAction:
        return true;
    default:
        return false;
    }
}
