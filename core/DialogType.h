/*
 * Holds a constant table with one row for each dialog number, and two lookups over it. A type is
 * turned into its number, checked against the first and last type and then used directly as the
 * index, so numbering and row order must agree. GetDialogKind builds on GetDialogTypeInfo and adds
 * an answer for numbers out of range. Nothing needs setting up first, and the lookups also work in
 * constant expressions.
 */
#pragma once

// The fixed rules of each dialog type of the dialog factory (the types by name:
// core/PageDialogTypes.h).

#include <array>
#include <cstdint>

#include "core/PageDialogTypes.h"

constexpr int32_t kFirstDialogType = 1;
// Sizes the table and bounds both the lookup and kDialogTypes. Raised without a new row, it would
// leave a value-initialised last entry: type 0, a null name and kind None.
constexpr int32_t kLastDialogType = 53;

// How a type is opened.
enum class DialogKind : uint8_t {
    None,     // no dialog of that value
    Common,   // a CommonDialog that ShowDialog builds and fills
    OwnShown, // an own class that ShowDialog builds (30, 33, 41, 48)
    OwnOnly,  // an own class opened only by its own Show operation (1, 2, 29, 34, 36, 49)
    Window,   // a top-level window opened by its own Show operation (27, 28)
};

// The table fills these fields by position, so reordering them means reordering every row.
struct DialogTypeInfo {
    DialogType type;
    const char* name;
    DialogKind kind;
    // True for 11 to 15, 24 and 37 to 40, all of kind Common; 25 and 26 are false although their
    // names resemble that of 24.
    bool keptInMeeting; // left open by CloseAllDialogs(false) during a meeting
};

// Row 0 is there so that the index equals the number without an offset. Numbers 8, 9, 19 and 23
// keep rows of kind None for the same reason: dropping row 8 would give number 10 the rules of 11.
inline constexpr std::array<DialogTypeInfo, kLastDialogType + 1> kDialogTypeTable{{
    {DialogType{0}, "DialogNone", DialogKind::None, false},
    {DialogType{1}, "DialogConnecting", DialogKind::OwnOnly, false},
    {DialogType{2}, "DialogNormalTip", DialogKind::OwnOnly, false},
    {DialogType{3}, "DialogCameraPresetRename", DialogKind::Common, false},
    {DialogType{4}, "DialogDeviceRename", DialogKind::Common, false},
    {DialogType{5}, "DialogUnlockSettings", DialogKind::Common, false},
    {DialogType{6}, "DialogProxyAuth", DialogKind::Common, false},
    {DialogType{7}, "DialogMeetingPassword", DialogKind::Common, false},
    {DialogType{8}, "DialogNone8", DialogKind::None, false},
    {DialogType{9}, "DialogNone9", DialogKind::None, false},
    {DialogType{10}, "DialogSignInFailed", DialogKind::Common, false},
    {DialogType{11}, "DialogClaimHost", DialogKind::Common, true},
    {DialogType{12}, "DialogParticipantActionConfirm", DialogKind::Common, true},
    {DialogType{13}, "DialogRecordingEmailInput", DialogKind::Common, true},
    {DialogType{14}, "DialogRecordingEmailNotice", DialogKind::Common, true},
    {DialogType{15}, "DialogRecordingConfirm", DialogKind::Common, true},
    {DialogType{16}, "DialogConnectionClosed", DialogKind::Common, false},
    {DialogType{17}, "DialogSignedInElsewhere", DialogKind::Common, false},
    {DialogType{18}, "DialogWaitingForHost", DialogKind::Common, false},
    {DialogType{19}, "DialogNone19", DialogKind::None, false},
    {DialogType{20}, "DialogConfirmPasscode", DialogKind::Common, false},
    {DialogType{21}, "DialogUnlockMeetingToInvite", DialogKind::Common, false},
    {DialogType{22}, "DialogRoomSignedOut", DialogKind::Common, false},
    {DialogType{23}, "DialogNone23", DialogKind::None, false},
    {DialogType{24}, "DialogHostAskStartVideo", DialogKind::Common, true},
    {DialogType{25}, "DialogHostAskUnmute", DialogKind::Common, false},
    {DialogType{26}, "DialogHostAskUnmuteSecond", DialogKind::Common, false},
    {DialogType{27}, "DialogSendProblemReport", DialogKind::Window, false},
    {DialogType{28}, "DialogPrivacyPolicy", DialogKind::Window, false},
    {DialogType{29}, "DialogAudioEchoTestLevelInfo", DialogKind::OwnOnly, false},
    {DialogType{30}, "DialogCallRoomSystem", DialogKind::OwnShown, false},
    {DialogType{31}, "DialogWaitingForHostFree", DialogKind::Common, false},
    {DialogType{32}, "DialogTrustCertificate", DialogKind::Common, false},
    {DialogType{33}, "DialogCameraAdvancedSetting", DialogKind::OwnShown, false},
    {DialogType{34}, "DialogFeedback", DialogKind::OwnOnly, false},
    {DialogType{35}, "DialogSharingNotice", DialogKind::Common, false},
    {DialogType{36}, "DialogCombinedMicConfirm", DialogKind::OwnOnly, false},
    {DialogType{37}, "DialogCameraControlRequest", DialogKind::Common, true},
    {DialogType{38}, "DialogCameraControlRequestTimed", DialogKind::Common, true},
    {DialogType{39}, "DialogRoomYesNoPrompt", DialogKind::Common, true},
    {DialogType{40}, "DialogParticipantsMenuConfirm", DialogKind::Common, true},
    {DialogType{41}, "DialogSelectDisplay", DialogKind::OwnShown, false},
    {DialogType{42}, "DialogMultiShareConfirm", DialogKind::Common, false},
    {DialogType{43}, "DialogScreenSourceConfirm", DialogKind::Common, false},
    {DialogType{44}, "DialogScreenSourceConfirmSecond", DialogKind::Common, false},
    {DialogType{45}, "DialogEndBookingConfirm", DialogKind::Common, false},
    {DialogType{46}, "DialogPanelNotice", DialogKind::Common, false},
    {DialogType{47}, "DialogWindowsLogOff", DialogKind::Common, false},
    {DialogType{48}, "DialogPairingCodeInfo", DialogKind::OwnShown, false},
    {DialogType{49}, "DialogRoomProfiles", DialogKind::OwnOnly, false},
    {DialogType{50}, "DialogNewRoomSignIn", DialogKind::Common, false},
    {DialogType{51}, "DialogRoomDeleted", DialogKind::Common, false},
    {DialogType{52}, "DialogInfoNotice", DialogKind::Common, false},
    {DialogType{53}, "DialogChangeLockPasscode", DialogKind::Common, false},
}};

// Every value from the first type to the last, in order (the values without a dialog too).
inline constexpr auto kDialogTypes = TypeRange<DialogType, kFirstDialogType, kLastDialogType>();

// A non-null result does not prove that a dialog exists: 8 returns its row, with kind None,
// whereas GetPageTypeInfo answers null for such gaps. The pointer leads into the constant table,
// so it stays valid and is not to be freed.
[[nodiscard]] constexpr const DialogTypeInfo* GetDialogTypeInfo(DialogType type)
{
    const int32_t number = TypeNumber(type);
    // The enum can hold any int32_t, so a cast value such as -1 or 54 can arrive, and either would
    // index outside rows 0 to 53. DialogType::None is refused too, although row 0 exists.
    if (number < kFirstDialogType || number > kLastDialogType)
        return nullptr;
    return &kDialogTypeTable[static_cast<size_t>(number)];
}

// Folds both cases without a dialog into None: 54 has no row, and 8 has a row that says None.
// Callers therefore need no null check.
[[nodiscard]] constexpr DialogKind GetDialogKind(DialogType type)
{
    const DialogTypeInfo* info = GetDialogTypeInfo(type);
    return info ? info->kind : DialogKind::None;
}
