#pragma once

// The program-wide names of the room-state store's keys, the local files' keys and the few file,
// folder and launch-URL words. Every part of the program uses these by name, never by literal, so
// a writer and its readers always meet on the same text and the same map.
//
// They are constexpr wide C strings: constant-initialised (usable from any static initialiser),
// and they convert implicitly to Bsx::CStringT and std::wstring wherever a key is taken. Compare
// them through a string object, never pointer to pointer. Texts are case-sensitive and kept exactly
// as the store has always used them, misspellings included.

#include <array>
#include <cstddef>
#include <string_view>

namespace QBTKeyConstants {

// Sign-in, account and pairing keys.
inline constexpr const wchar_t* Key_WorkEmail = L"Key_WorkEmail";                 // text
inline constexpr const wchar_t* Key_Password = L"Key_Password";                   // text
inline constexpr const wchar_t* Key_LoginType = L"Key_LoginType";                 // integer
inline constexpr const wchar_t* Key_LoginFailed_Wrong = L"Key_LoginFailed_Wrong"; // boolean
// The refused sign-in was the room application's hand-over: the sign-in page says so.
inline constexpr const wchar_t* Key_LoginFailed_HandOver = L"Key_LoginFailed_HandOver"; // boolean
// The refused sign-in was the room's saved one (no password typed since the start): the sign-in
// page asks for the room to be signed in again.
inline constexpr const wchar_t* Key_LoginFailed_SavedSignIn = L"Key_LoginFailed_SavedSignIn"; // boolean
inline constexpr const wchar_t* VexaRefreshToken = L"VexaRefreshToken";                       // text
inline constexpr const wchar_t* RoomEmail = L"RoomEmail";                                     // text
inline constexpr const wchar_t* Key_IsPairedWithRoom = L"Key_IsPairedWithRoom";               // boolean
inline constexpr const wchar_t* Key_IsJoinOnlyMode = L"Key_IsJoinOnlyMode";                   // boolean
inline constexpr const wchar_t* Key_IsJoinOnlyModeUpdate = L"Key_IsJoinOnlyModeUpdate";       // boolean
inline constexpr const wchar_t* LockSetting = L"LockSetting";                                 // boolean
inline constexpr const wchar_t* Key_CanCreateRoom = L"Key_CanCreateRoom";                     // boolean
inline constexpr const wchar_t* Key_LoginFromQBT = L"Key_LoginFromQBT";                       // boolean
inline constexpr const wchar_t* Key_ConnectionVerified = L"Key_ConnectionVerified";           // boolean
inline constexpr const wchar_t* Key_OtherDeviceLoginReason = L"Key_OtherDeviceLoginReason";   // integer
inline constexpr const wchar_t* Key_KickedOutBy = L"Key_KickedOutBy";                         // integer
inline constexpr const wchar_t* Key_KickedOut = L"Key_KickedOut";                             // boolean
inline constexpr const wchar_t* Key_PairingCode = L"Key_PairingCode";                         // text
inline constexpr const wchar_t* Key_UrlScheme_Email = L"Key_UrlScheme_Email";                 // text
inline constexpr const wchar_t* Key_VexaPresenceVersion = L"Key_VexaPresenceVersion";         // text

// Set-up wizard keys.
inline constexpr const wchar_t* Key_NewCreatedRoomEmail = L"Key_NewCreatedRoomEmail";                   // text
inline constexpr const wchar_t* Key_NewCreatedRoomName = L"Key_NewCreatedRoomName";                     // text
inline constexpr const wchar_t* Key_RoomLockCode = L"Key_RoomLockCode";                                 // text
inline constexpr const wchar_t* Key_IsRenameRoom = L"Key_IsRenameRoom";                                 // boolean
inline constexpr const wchar_t* Key_NeedNavigateToSelectCalendar = L"Key_NeedNavigateToSelectCalendar"; // boolean
inline constexpr const wchar_t* Key_NeedNavigateToSelectLocation = L"Key_NeedNavigateToSelectLocation"; // boolean

// Meeting keys.
inline constexpr const wchar_t* Key_QBTMeetingType = L"Key_QBTMeetingType";                               // integer
inline constexpr const wchar_t* Key_QBTMeetingStatus = L"Key_QBTMeetingStatus";                           // integer
inline constexpr const wchar_t* Key_QBTMessageEvent = L"Key_QBTMessageEvent";                             // integer
inline constexpr const wchar_t* Key_MeetingLockStatus = L"Key_MeetingLockStatus";                         // boolean
inline constexpr const wchar_t* Key_IsUnlockMeetingByInvite = L"Key_IsUnlockMeetingByInvite";             // boolean
inline constexpr const wchar_t* Key_WaitingForHost = L"Key_WaitingForHost";                               // boolean
inline constexpr const wchar_t* Key_WaitingForHostFreeShowing = L"Key_WaitingForHostFreeShowing";         // boolean
inline constexpr const wchar_t* Key_IsMacQBExitMeeting = L"Key_IsMacQBExitMeeting";                       // boolean
inline constexpr const wchar_t* Key_LastMeetingNumber = L"Key_LastMeetingNumber";                         // text
inline constexpr const wchar_t* Key_MeetingNumberLastInput = L"Key_MeetingNumberLastInput";               // text
inline constexpr const wchar_t* Key_NeedShowFeedback = L"Key_NeedShowFeedback";                           // boolean
inline constexpr const wchar_t* Key_WaitingTimeBeforeShowFeedback = L"Key_WaitingTimeBeforeShowFeedback"; // integer
inline constexpr const wchar_t* Key_FeedbackAutoDisapear = L"Key_FeedbackAutoDisapear";                   // boolean
inline constexpr const wchar_t* Key_RecordingNotificationEmail = L"Key_RecordingNotificationEmail";       // text
inline constexpr const wchar_t* Key_StartMeetingResultMessage = L"Key_StartMeetingResultMessage";         // text
inline constexpr const wchar_t* Key_SetCloudRecordingNotificationEmailResult =
    L"Key_SetCloudRecordingNotificationEmailResult";                                                          // integer
inline constexpr const wchar_t* Key_CanRaiseHand = L"Key_CanRaiseHand";                                       // boolean
inline constexpr const wchar_t* Key_SupportHideSelfVideoInMeeting = L"Key_SupportHideSelfVideoInMeeting";     // boolean
inline constexpr const wchar_t* Key_isOnEntryMuted = L"Key_isOnEntryMuted";                                   // boolean
inline constexpr const wchar_t* Key_SharingPage_SubPage = L"Key_SharingPage_SubPage";                         // integer
inline constexpr const wchar_t* Key_NewShareContentCheckFlag = L"Key_NewShareContentCheckFlag";               // boolean
inline constexpr const wchar_t* Key_DisplayTopBanner = L"Key_DisplayTopBanner";                               // boolean
inline constexpr const wchar_t* Key_CallH323RoomSystemOnlyHide = L"Key_CallH323RoomSystemOnlyHide";           // boolean
inline constexpr const wchar_t* Key_InvitedH323RoomSystemStatus = L"Key_InvitedH323RoomSystemStatus";         // text
inline constexpr const wchar_t* Key_InvitedH323RoomSystemDtmfUserId = L"Key_InvitedH323RoomSystemDtmfUserId"; // integer
inline constexpr const wchar_t* Key_InvitedH323RoomSystemDtmfUserName =
    L"Key_InvitedH323RoomSystemDtmfUserName";                                                               // text
inline constexpr const wchar_t* Key_InvitedH323RoomSystemInputText = L"Key_InvitedH323RoomSystemInputText"; // text
inline constexpr const wchar_t* Key_InvitedH323RoomSystemOperateType =
    L"Key_InvitedH323RoomSystemOperateType";                                                    // integer
inline constexpr const wchar_t* Key_LastFarEndRequestId = L"Key_LastFarEndRequestId";           // text
inline constexpr const wchar_t* Key_LastFarEndResponseId = L"Key_LastFarEndResponseId";         // text
inline constexpr const wchar_t* Key_NumberOfPresetsSupported = L"Key_NumberOfPresetsSupported"; // integer
inline constexpr const wchar_t* Key_ChangeViewDialogShowing = L"Key_ChangeViewDialogShowing";   // boolean
inline constexpr const wchar_t* Key_KeypadPopupUserId = L"Key_KeypadPopupUserId";               // integer

// Call keys.
inline constexpr const wchar_t* Key_CalloutPhoneNumber = L"Key_CalloutPhoneNumber";         // text
inline constexpr const wchar_t* Key_CalloutUserName = L"Key_CalloutUserName";               // text
inline constexpr const wchar_t* Key_QBTPSTNCallOutStatus = L"Key_QBTPSTNCallOutStatus";     // integer
inline constexpr const wchar_t* Key_IsInPhoneCalling = L"Key_IsInPhoneCalling";             // boolean
inline constexpr const wchar_t* Key_IsInSipPhoneCalling = L"Key_IsInSipPhoneCalling";       // boolean
inline constexpr const wchar_t* Key_IsInPhoneCallPage = L"Key_IsInPhoneCallPage";           // boolean
inline constexpr const wchar_t* Key_IsInSipPhoneCallPage = L"Key_IsInSipPhoneCallPage";     // boolean
inline constexpr const wchar_t* Key_IsInRecieveSipCallPage = L"Key_IsInRecieveSipCallPage"; // boolean
inline constexpr const wchar_t* Key_InCallLastInput = L"Key_InCallLastInput";               // text
inline constexpr const wchar_t* Key_PhoneLastInput = L"Key_PhoneLastInput";                 // text
inline constexpr const wchar_t* Key_MainPageCountryId = L"Key_MainPageCountryId";           // text
inline constexpr const wchar_t* Key_SharingPageCountryId = L"Key_SharingPageCountryId";     // text

// Device and screen keys.
inline constexpr const wchar_t* Key_CurSelectedMicMuted = L"Key_CurSelectedMicMuted";                     // boolean
inline constexpr const wchar_t* Key_TestMicrophoneStarted = L"Key_TestMicrophoneStarted";                 // boolean
inline constexpr const wchar_t* Key_AudioTroubleShootingSupported = L"Key_AudioTroubleShootingSupported"; // boolean
inline constexpr const wchar_t* Key_DeviceDisplayNewName = L"Key_DeviceDisplayNewName";                   // text
inline constexpr const wchar_t* Key_QuantityOfScreens = L"Key_QuantityOfScreens";                         // integer
inline constexpr const wchar_t* Key_QuantityOfCecAdapterAttachedScreens =
    L"Key_QuantityOfCecAdapterAttachedScreens";                           // integer
inline constexpr const wchar_t* Key_CurrentScreen = L"Key_CurrentScreen"; // integer

// Page, dialog and panel keys.
inline constexpr const wchar_t* Key_DialogActionType = L"Key_DialogActionType";             // integer
inline constexpr const wchar_t* Key_DialogActionData = L"Key_DialogActionData";             // integer
inline constexpr const wchar_t* Key_VirtualKeyboard_Top = L"Key_VirtualKeyboard_Top";       // integer
inline constexpr const wchar_t* Key_DidTapToDeleteCalendar = L"Key_DidTapToDeleteCalendar"; // boolean
inline constexpr const wchar_t* Key_DeleteCalendarResult = L"Key_DeleteCalendarResult";     // integer
inline constexpr const wchar_t* Key_ScheduleCalendarResult = L"Key_ScheduleCalendarResult"; // integer

// IPC link keys.
inline constexpr const wchar_t* Key_IPC_IsSupportIPC = L"Key_IPC_IsSupportIPC"; // boolean
inline constexpr const wchar_t* Key_IPC_QBAddress = L"Key_IPC_QBAddress";       // text
inline constexpr const wchar_t* Key_IPC_QBToken = L"Key_IPC_QBToken";           // text
inline constexpr const wchar_t* Key_IPC_DeivceId = L"Key_IPC_DeivceId";         // text
inline constexpr const wchar_t* Key_IPC_IsIoTDevice = L"Key_IPC_IsIoTDevice";   // boolean
inline constexpr const wchar_t* Key_IPC_IsQBLogined = L"Key_IPC_IsQBLogined";   // boolean
inline constexpr const wchar_t* Key_IPC_IsLogin = L"Key_IPC_IsLogin";           // boolean
// The sign-in under way is the room application's hand-over (its refresh key), not a typed one.
inline constexpr const wchar_t* Key_IPC_HandOverSignIn = L"Key_IPC_HandOverSignIn"; // boolean
inline constexpr const wchar_t* Key_NetworkChangeType = L"Key_NetworkChangeType";   // integer
inline constexpr const wchar_t* Key_ProxyHost = L"Key_ProxyHost";                   // text
inline constexpr const wchar_t* Key_ProxyPort = L"Key_ProxyPort";                   // integer

// Keys of the settings file "CorvaneMeetingZerad.ini".
inline constexpr const wchar_t* kLanguageIdKey = L"com.vexa.client.langid";
// The web server address: a settings-file key, and the text-map key of the same value.
inline constexpr const wchar_t* kWebServerKey = L"conf.webserver";
inline constexpr const wchar_t* kConfWebServer = L"conf.webserver";
inline constexpr const wchar_t* kStandaloneRunKey = L"qbt.standalone.run";
inline constexpr const wchar_t* kTouchMonitorIndexKey = L"monitor.qbt";
// The desktop session's sign-off command (program and arguments, no shell); absent: no sign-off.
inline constexpr const wchar_t* kLogOffCommandKey = L"session.logoff.command";
// "RoomEmail" is also a key of the settings file and of the encrypted store (RoomEmail above).

// Keys of the encrypted store "controller.db".
inline constexpr const wchar_t* kRefreshTokenDBKey = L"Vexa";
inline constexpr const wchar_t* Key_QBWorkMode = L"Key_QBWorkMode";
inline constexpr const wchar_t* RecentJoinMeetingList = L"RecentJoinMeetingList";
inline constexpr const wchar_t* PSTN_PHONE_CALLOUT_HISTORY = L"PSTN_PHONE_CALLOUT_HISTORY";
inline constexpr const wchar_t* SIP_PHONE_CALLOUT_HISTORY = L"SIP_PHONE_CALLOUT_HISTORY";
inline constexpr const wchar_t* CLOUD_PBX_CALLOUT_HISTORY = L"CLOUD_PBX_CALLOUT_HISTORY";
inline constexpr const wchar_t* InternalQBTWhiteList = L"InternalQBTWhiteList";
// The paired room application's address and room key, kept across restarts until sign-out.
inline constexpr const wchar_t* kPairedRoomAppAddressDBKey = L"PairedRoomAppAddress";
inline constexpr const wchar_t* kPairedRoomKeyDBKey = L"PairedRoomKey";

// Files, section and folders.
inline constexpr const wchar_t* kSettingsFileName = L"CorvaneMeetingZerad.ini";
inline constexpr const wchar_t* kLocalDBFileName = L"controller.db";
inline constexpr const wchar_t* kConfigSection = L"CorvaneMeetingChat";
inline constexpr const wchar_t* kAppFolderName = L"CorvaneMeeting Dozov";
inline constexpr const wchar_t* kDataFolderName = L"data";
inline constexpr const wchar_t* kLogsFolderName = L"logs";

// Launch URL: the scheme words and the e-mail parameter.
inline constexpr const wchar_t* kUrlSchemeRooms = L"vexarooms";
inline constexpr const wchar_t* kUrlSchemeRoom = L"vexaroom";
inline constexpr const wchar_t* kUrlEmailParam = L"email=";

// Where no web server is configured: empty, so the address stays empty.
inline constexpr const wchar_t* kDefaultWebServer = L"";

// Which of the store's three maps a key belongs to.
enum class KeyMap {
    Text,
    Int,
    Bool
};

struct StoreKey {
    const wchar_t* key;
    KeyMap map;
};

// Every store key with its map. The text map also holds "conf.webserver" (restore at start).
inline constexpr std::array kStoreKeys{
    StoreKey{Key_WorkEmail, KeyMap::Text},
    StoreKey{Key_Password, KeyMap::Text},
    StoreKey{Key_LoginType, KeyMap::Int},
    StoreKey{Key_LoginFailed_Wrong, KeyMap::Bool},
    StoreKey{Key_LoginFailed_HandOver, KeyMap::Bool},
    StoreKey{Key_LoginFailed_SavedSignIn, KeyMap::Bool},
    StoreKey{VexaRefreshToken, KeyMap::Text},
    StoreKey{RoomEmail, KeyMap::Text},
    StoreKey{Key_IsPairedWithRoom, KeyMap::Bool},
    StoreKey{Key_IsJoinOnlyMode, KeyMap::Bool},
    StoreKey{Key_IsJoinOnlyModeUpdate, KeyMap::Bool},
    StoreKey{LockSetting, KeyMap::Bool},
    StoreKey{Key_CanCreateRoom, KeyMap::Bool},
    StoreKey{Key_LoginFromQBT, KeyMap::Bool},
    StoreKey{Key_ConnectionVerified, KeyMap::Bool},
    StoreKey{Key_OtherDeviceLoginReason, KeyMap::Int},
    StoreKey{Key_KickedOutBy, KeyMap::Int},
    StoreKey{Key_KickedOut, KeyMap::Bool},
    StoreKey{Key_PairingCode, KeyMap::Text},
    StoreKey{Key_UrlScheme_Email, KeyMap::Text},
    StoreKey{Key_VexaPresenceVersion, KeyMap::Text},
    StoreKey{Key_NewCreatedRoomEmail, KeyMap::Text},
    StoreKey{Key_NewCreatedRoomName, KeyMap::Text},
    StoreKey{Key_RoomLockCode, KeyMap::Text},
    StoreKey{Key_IsRenameRoom, KeyMap::Bool},
    StoreKey{Key_NeedNavigateToSelectCalendar, KeyMap::Bool},
    StoreKey{Key_NeedNavigateToSelectLocation, KeyMap::Bool},
    StoreKey{Key_QBTMeetingType, KeyMap::Int},
    StoreKey{Key_QBTMeetingStatus, KeyMap::Int},
    StoreKey{Key_QBTMessageEvent, KeyMap::Int},
    StoreKey{Key_StartMeetingResultMessage, KeyMap::Text},
    StoreKey{Key_MeetingLockStatus, KeyMap::Bool},
    StoreKey{Key_IsUnlockMeetingByInvite, KeyMap::Bool},
    StoreKey{Key_WaitingForHost, KeyMap::Bool},
    StoreKey{Key_WaitingForHostFreeShowing, KeyMap::Bool},
    StoreKey{Key_IsMacQBExitMeeting, KeyMap::Bool},
    StoreKey{Key_LastMeetingNumber, KeyMap::Text},
    StoreKey{Key_MeetingNumberLastInput, KeyMap::Text},
    StoreKey{Key_NeedShowFeedback, KeyMap::Bool},
    StoreKey{Key_WaitingTimeBeforeShowFeedback, KeyMap::Int},
    StoreKey{Key_FeedbackAutoDisapear, KeyMap::Bool},
    StoreKey{Key_RecordingNotificationEmail, KeyMap::Text},
    StoreKey{Key_SetCloudRecordingNotificationEmailResult, KeyMap::Int},
    StoreKey{Key_CanRaiseHand, KeyMap::Bool},
    StoreKey{Key_SupportHideSelfVideoInMeeting, KeyMap::Bool},
    StoreKey{Key_isOnEntryMuted, KeyMap::Bool},
    StoreKey{Key_SharingPage_SubPage, KeyMap::Int},
    StoreKey{Key_NewShareContentCheckFlag, KeyMap::Bool},
    StoreKey{Key_DisplayTopBanner, KeyMap::Bool},
    StoreKey{Key_CallH323RoomSystemOnlyHide, KeyMap::Bool},
    StoreKey{Key_InvitedH323RoomSystemStatus, KeyMap::Text},
    StoreKey{Key_InvitedH323RoomSystemDtmfUserId, KeyMap::Int},
    StoreKey{Key_ChangeViewDialogShowing, KeyMap::Bool},
    StoreKey{Key_KeypadPopupUserId, KeyMap::Int},
    StoreKey{Key_InvitedH323RoomSystemDtmfUserName, KeyMap::Text},
    StoreKey{Key_InvitedH323RoomSystemInputText, KeyMap::Text},
    StoreKey{Key_InvitedH323RoomSystemOperateType, KeyMap::Int},
    StoreKey{Key_LastFarEndRequestId, KeyMap::Text},
    StoreKey{Key_LastFarEndResponseId, KeyMap::Text},
    StoreKey{Key_NumberOfPresetsSupported, KeyMap::Int},
    StoreKey{Key_CalloutPhoneNumber, KeyMap::Text},
    StoreKey{Key_CalloutUserName, KeyMap::Text},
    StoreKey{Key_QBTPSTNCallOutStatus, KeyMap::Int},
    StoreKey{Key_IsInPhoneCalling, KeyMap::Bool},
    StoreKey{Key_IsInSipPhoneCalling, KeyMap::Bool},
    StoreKey{Key_IsInPhoneCallPage, KeyMap::Bool},
    StoreKey{Key_IsInSipPhoneCallPage, KeyMap::Bool},
    StoreKey{Key_IsInRecieveSipCallPage, KeyMap::Bool},
    StoreKey{Key_InCallLastInput, KeyMap::Text},
    StoreKey{Key_PhoneLastInput, KeyMap::Text},
    StoreKey{Key_MainPageCountryId, KeyMap::Text},
    StoreKey{Key_SharingPageCountryId, KeyMap::Text},
    StoreKey{Key_CurSelectedMicMuted, KeyMap::Bool},
    StoreKey{Key_TestMicrophoneStarted, KeyMap::Bool},
    StoreKey{Key_AudioTroubleShootingSupported, KeyMap::Bool},
    StoreKey{Key_DeviceDisplayNewName, KeyMap::Text},
    StoreKey{Key_QuantityOfScreens, KeyMap::Int},
    StoreKey{Key_QuantityOfCecAdapterAttachedScreens, KeyMap::Int},
    StoreKey{Key_CurrentScreen, KeyMap::Int},
    StoreKey{Key_DialogActionType, KeyMap::Int},
    StoreKey{Key_DialogActionData, KeyMap::Int},
    StoreKey{Key_VirtualKeyboard_Top, KeyMap::Int},
    StoreKey{Key_DidTapToDeleteCalendar, KeyMap::Bool},
    StoreKey{Key_DeleteCalendarResult, KeyMap::Int},
    StoreKey{Key_ScheduleCalendarResult, KeyMap::Int},
    StoreKey{Key_IPC_IsSupportIPC, KeyMap::Bool},
    StoreKey{Key_IPC_QBAddress, KeyMap::Text},
    StoreKey{Key_IPC_QBToken, KeyMap::Text},
    StoreKey{Key_IPC_DeivceId, KeyMap::Text},
    StoreKey{Key_IPC_IsIoTDevice, KeyMap::Bool},
    StoreKey{Key_IPC_IsQBLogined, KeyMap::Bool},
    StoreKey{Key_IPC_IsLogin, KeyMap::Bool},
    StoreKey{Key_IPC_HandOverSignIn, KeyMap::Bool},
    StoreKey{Key_NetworkChangeType, KeyMap::Int},
    StoreKey{Key_ProxyHost, KeyMap::Text},
    StoreKey{Key_ProxyPort, KeyMap::Int},
    StoreKey{kConfWebServer, KeyMap::Text},
};

} // namespace QBTKeyConstants
