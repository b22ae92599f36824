#pragma once

// The page types of the main window and the dialog types of the dialog factory, by name. Every
// part of the program that names a page or a dialog takes its number from here; the framework's
// tables (core/PageType.h, DialogType.h) add each type's fixed rules. The numbers are
// what logs, replays and the store see: a value keeps its number for good.

#include <array>
#include <cstddef>
#include <cstdint>

enum class PageType : int32_t {
    None = 0,
    LoginWithEmail = 1,
    SelectRoom = 2,
    MainPage = 3,
    InMeeting = 7,
    InvitePage = 8,
    ConnectZeradFailed = 9,
    MeetingAlert = 10,
    NoNetwork = 11,
    SettingsMainPage = 12,
    InWebinarMeeting = 13,
    SharingPage = 15,
    ReceiveRoomInvitation = 16,
    ScreenSequenceCalibration = 17,
    AudioEchoTest = 18,
    InCall = 19,
    InCallSecond = 20,
    SipInCall = 21,
    Phone = 22,
    DimScreenBlank = 23,
    SelectWorkMode = 24,
    VexaZeradPanel = 25,
    ReserveMeeting = 26,
    SilentMode = 27,
    PairingCode = 28,
    AddNewRoom = 29,
    SelectCalendar = 30,
    SelectLocation = 31,
    AddCalendarResource = 32,
    EnterCalendarResource = 33,
    SetPasscode = 34,
    BlankPage = 35,
    NoVexaZeradFound = 36,
};

enum class DialogType : int32_t {
    None = 0,
    Connecting = 1,
    NormalTip = 2,
    CameraPresetRename = 3,
    DeviceRename = 4,
    UnlockSettings = 5,
    ProxyAuth = 6,
    MeetingPassword = 7,
    SignInFailed = 10,
    ClaimHost = 11,
    ParticipantActionConfirm = 12,
    RecordingEmailInput = 13,
    RecordingEmailNotice = 14,
    RecordingConfirm = 15,
    ConnectionClosed = 16,
    SignedInElsewhere = 17,
    WaitingForHost = 18,
    ConfirmPasscode = 20,
    UnlockMeetingToInvite = 21,
    RoomSignedOut = 22,
    HostAskStartVideo = 24,
    HostAskUnmute = 25,
    HostAskUnmuteSecond = 26,
    SendProblemReport = 27,
    PrivacyPolicy = 28,
    AudioEchoTestLevelInfo = 29,
    CallRoomSystem = 30,
    WaitingForHostFree = 31,
    TrustCertificate = 32,
    CameraAdvancedSetting = 33,
    Feedback = 34,
    SharingNotice = 35,
    CombinedMicConfirm = 36,
    CameraControlRequest = 37,
    CameraControlRequestTimed = 38,
    RoomYesNoPrompt = 39,
    ParticipantsMenuConfirm = 40,
    SelectDisplay = 41,
    MultiShareConfirm = 42,
    ScreenSourceConfirm = 43,
    ScreenSourceConfirmSecond = 44,
    EndBookingConfirm = 45,
    PanelNotice = 46,
    WindowsLogOff = 47,
    PairingCodeInfo = 48,
    RoomProfiles = 49,
    NewRoomSignIn = 50,
    RoomDeleted = 51,
    InfoNotice = 52,
    ChangeLockPasscode = 53,
};

// The number of a type, as logs, replays and page tags write it.
[[nodiscard]] constexpr int32_t TypeNumber(PageType type)
{
    return static_cast<int32_t>(type);
}
[[nodiscard]] constexpr int32_t TypeNumber(DialogType type)
{
    return static_cast<int32_t>(type);
}

// Every value of a type from one number to another, in order (the numbers without a page or a
// dialog too).
template <typename Type, int32_t first, int32_t last>
[[nodiscard]] constexpr std::array<Type, static_cast<std::size_t>(last - first + 1)> TypeRange()
{
    std::array<Type, static_cast<std::size_t>(last - first + 1)> all{};
    for (int32_t number = first; number <= last; ++number)
        all[static_cast<std::size_t>(number - first)] = static_cast<Type>(number);
    return all;
}

// How DialogFactory::ShowDialog (and the controller's ShowDialog) opens a dialog.
struct ShowDialogOptions {
    bool closeCurrent = false;     // the dialog shown now is closed first
    bool rememberPrevious = false; // the dialog shown now comes back when this one closes
    bool force = false;            // shown again even when this type is the one shown now
};

// How the connecting dialog shows.
struct ConnectingDialogOptions {
    bool animationOnly = false; // no text, only the animation
    bool transparent = false;   // a transparent backdrop
};
