/*
 * Maps a dialog's integer type to its fixed properties: its name, how it is opened and whether it
 * stays open during a meeting. A row's position in the table is its type, so a lookup is a range
 * check followed by an index. GetDialogTypeInfo does both, and GetDialogKind builds on it, turning
 * out-of-range values into None. Everything here is constant, so lookups need no set-up and can
 * run at compile time.
 */
#pragma once

// The fixed rules of each dialog type of the dialog factory (the types by name:
// core/PageDialogTypes.h).

#include <array>
#include <cstdint>

#include "core/PageDialogTypes.h"

constexpr int kFirstDialogType = 1;
// Also sizes the table: 53 + 1 = 54 rows. Raising it without adding a row still compiles and
// leaves a zero-filled row, with a null name and kind None.
constexpr int kLastDialogType = 53;

// How a type is opened.
enum class DialogKind : uint8_t {
    None,     // no dialog of that value
    Common,   // a CommonDialog that ShowDialog builds and fills
    OwnShown, // an own class that ShowDialog builds (30, 33, 41, 48)
    OwnOnly,  // an own class opened only by its own Show operation (1, 2, 29, 34, 36, 49)
    Window,   // a top-level window opened by its own Show operation (27, 28)
};

struct DialogTypeInfo {
    // Must equal the row's index. The lookup goes by position and does not read this field, so a
    // misplaced row would answer for another type.
    int type;
    const char* name;
    DialogKind kind;
    bool keptInMeeting; // left open by CloseAllDialogs(false) during a meeting
};

// Row 0 and the None rows 8, 9, 19 and 23 hold places: without row 8, type 10 would read the row
// of 11.
inline constexpr std::array<DialogTypeInfo, kLastDialogType + 1> kDialogTypeTable{{
    {0, "DialogNone", DialogKind::None, false},
    {1, "DialogConnecting", DialogKind::OwnOnly, false},
    {2, "DialogNormalTip", DialogKind::OwnOnly, false},
    {3, "DialogCameraPresetRename", DialogKind::Common, false},
    {4, "DialogDeviceRename", DialogKind::Common, false},
    {5, "DialogUnlockSettings", DialogKind::Common, false},
    {6, "DialogProxyAuth", DialogKind::Common, false},
    {7, "DialogMeetingPassword", DialogKind::Common, false},
    {8, "DialogNone8", DialogKind::None, false},
    {9, "DialogNone9", DialogKind::None, false},
    {10, "DialogSignInFailed", DialogKind::Common, false},
    {11, "DialogClaimHost", DialogKind::Common, true},
    {12, "DialogParticipantActionConfirm", DialogKind::Common, true},
    {13, "DialogRecordingEmailInput", DialogKind::Common, true},
    {14, "DialogRecordingEmailNotice", DialogKind::Common, true},
    {15, "DialogRecordingConfirm", DialogKind::Common, true},
    {16, "DialogConnectionClosed", DialogKind::Common, false},
    {17, "DialogSignedInElsewhere", DialogKind::Common, false},
    {18, "DialogWaitingForHost", DialogKind::Common, false},
    {19, "DialogNone19", DialogKind::None, false},
    {20, "DialogConfirmPasscode", DialogKind::Common, false},
    {21, "DialogUnlockMeetingToInvite", DialogKind::Common, false},
    {22, "DialogRoomSignedOut", DialogKind::Common, false},
    {23, "DialogNone23", DialogKind::None, false},
    {24, "DialogHostAskStartVideo", DialogKind::Common, true},
    {25, "DialogHostAskUnmute", DialogKind::Common, false},
    {26, "DialogHostAskUnmuteSecond", DialogKind::Common, false},
    {27, "DialogSendProblemReport", DialogKind::Window, false},
    {28, "DialogPrivacyPolicy", DialogKind::Window, false},
    {29, "DialogAudioEchoTestLevelInfo", DialogKind::OwnOnly, false},
    {30, "DialogCallRoomSystem", DialogKind::OwnShown, false},
    {31, "DialogWaitingForHostFree", DialogKind::Common, false},
    {32, "DialogTrustCertificate", DialogKind::Common, false},
    {33, "DialogCameraAdvancedSetting", DialogKind::OwnShown, false},
    {34, "DialogFeedback", DialogKind::OwnOnly, false},
    {35, "DialogSharingNotice", DialogKind::Common, false},
    {36, "DialogCombinedMicConfirm", DialogKind::OwnOnly, false},
    {37, "DialogCameraControlRequest", DialogKind::Common, true},
    {38, "DialogCameraControlRequestTimed", DialogKind::Common, true},
    {39, "DialogRoomYesNoPrompt", DialogKind::Common, true},
    {40, "DialogParticipantsMenuConfirm", DialogKind::Common, true},
    {41, "DialogSelectDisplay", DialogKind::OwnShown, false},
    {42, "DialogMultiShareConfirm", DialogKind::Common, false},
    {43, "DialogScreenSourceConfirm", DialogKind::Common, false},
    {44, "DialogScreenSourceConfirmSecond", DialogKind::Common, false},
    {45, "DialogEndBookingConfirm", DialogKind::Common, false},
    {46, "DialogPanelNotice", DialogKind::Common, false},
    {47, "DialogWindowsLogOff", DialogKind::Common, false},
    {48, "DialogPairingCodeInfo", DialogKind::OwnShown, false},
    {49, "DialogRoomProfiles", DialogKind::OwnOnly, false},
    {50, "DialogNewRoomSignIn", DialogKind::Common, false},
    {51, "DialogRoomDeleted", DialogKind::Common, false},
    {52, "DialogInfoNotice", DialogKind::Common, false},
    {53, "DialogChangeLockPasscode", DialogKind::Common, false},
}};

// Null means below 1 or above 53. The unused 8, 9, 19 and 23 still give a row, so a non-null
// result does not prove that a dialog exists; check its kind.
[[nodiscard]] constexpr const DialogTypeInfo* GetDialogTypeInfo(int type)
{
    // Tested before the cast, which would turn -1 into a huge index.
    if (type < kFirstDialogType || type > kLastDialogType)
        return nullptr;
    return &kDialogTypeTable[static_cast<size_t>(type)];
}

// Gives None for 0, 8 and 54 alike, so the caller needs no null test.
[[nodiscard]] constexpr DialogKind GetDialogKind(int type)
{
    const DialogTypeInfo* info = GetDialogTypeInfo(type);
    return info ? info->kind : DialogKind::None;
}
