#pragma once

// The page types of the main window and the dialog types of the dialog factory, by name. Every
// part of the program that names a page or a dialog takes its number from here; the framework's
// tables (ui/framework/PageType.h, DialogType.h) add each type's fixed rules. The numbers are
// what logs, replays and the store see: a value keeps its number for good.

#include <array>
#include <cstdint>

enum class PageType : int32_t {
    PageNone = 0,
    PageLoginWithEmail = 1,
    PageSelectRoom = 2,
    PageMainPage = 3,
    PageInMeeting = 7,
    PageInvitePage = 8,
    PageConnectZeradFailed = 9,
    PageMeetingAlert = 10,
    PageNoNetwork = 11,
    PageSettingsMainPage = 12,
    PageInWebinarMeeting = 13,
    PageSharingPage = 15,
    PageReceiveRoomInvitation = 16,
    PageScreenSequenceCalibration = 17,
    PageAudioEchoTest = 18,
    PageInCall = 19,
    PageInCallSecond = 20,
    PageSipInCall = 21,
    PagePhone = 22,
    PageDimScreenBlank = 23,
    PageSelectWorkMode = 24,
    PageVexaZeradPanel = 25,
    PageReserveMeeting = 26,
    PageSilentMode = 27,
    PagePairingCode = 28,
    PageAddNewRoom = 29,
    PageSelectCalendar = 30,
    PageSelectLocation = 31,
    PageAddCalendarResource = 32,
    PageEnterCalendarResource = 33,
    PageSetPasscode = 34,
    PageBlankPage = 35,
    PageNoVexaZeradFound = 36,
};
using enum PageType;

enum class DialogType : int32_t {
    DialogNone = 0,
    DialogConnecting = 1,
    DialogNormalTip = 2,
    DialogCameraPresetRename = 3,
    DialogDeviceRename = 4,
    DialogUnlockSettings = 5,
    DialogProxyAuth = 6,
    DialogMeetingPassword = 7,
    DialogSignInFailed = 10,
    DialogClaimHost = 11,
    DialogParticipantActionConfirm = 12,
    DialogRecordingEmailInput = 13,
    DialogRecordingEmailNotice = 14,
    DialogRecordingConfirm = 15,
    DialogConnectionClosed = 16,
    DialogSignedInElsewhere = 17,
    DialogWaitingForHost = 18,
    DialogConfirmPasscode = 20,
    DialogUnlockMeetingToInvite = 21,
    DialogRoomSignedOut = 22,
    DialogHostAskStartVideo = 24,
    DialogHostAskUnmute = 25,
    DialogHostAskUnmuteSecond = 26,
    DialogSendProblemReport = 27,
    DialogPrivacyPolicy = 28,
    DialogAudioEchoTestLevelInfo = 29,
    DialogCallRoomSystem = 30,
    DialogWaitingForHostFree = 31,
    DialogTrustCertificate = 32,
    DialogCameraAdvancedSetting = 33,
    DialogFeedback = 34,
    DialogSharingNotice = 35,
    DialogCombinedMicConfirm = 36,
    DialogCameraControlRequest = 37,
    DialogCameraControlRequestTimed = 38,
    DialogRoomYesNoPrompt = 39,
    DialogParticipantsMenuConfirm = 40,
    DialogSelectDisplay = 41,
    DialogMultiShareConfirm = 42,
    DialogScreenSourceConfirm = 43,
    DialogScreenSourceConfirmSecond = 44,
    DialogEndBookingConfirm = 45,
    DialogPanelNotice = 46,
    DialogWindowsLogOff = 47,
    DialogPairingCodeInfo = 48,
    DialogRoomProfiles = 49,
    DialogNewRoomSignIn = 50,
    DialogRoomDeleted = 51,
    DialogInfoNotice = 52,
    DialogChangeLockPasscode = 53,
};
using enum DialogType;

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
[[nodiscard]] constexpr std::array<Type, static_cast<size_t>(last - first + 1)> TypeRange()
{
    std::array<Type, static_cast<size_t>(last - first + 1)> all{};
    for (int32_t number = first; number <= last; ++number)
        all[static_cast<size_t>(number - first)] = static_cast<Type>(number);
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
