#pragma once

// The settings lock every settings page and the camera-control panel share: whether the settings
// are locked, the one pending action a locked control asked for, and the two ways of opening the
// unlock dialog (type 5). A page that asks stores its code and opens the dialog; the right
// passcode then posts 98 (the visible page that owns the code runs it) and a cancel posts 97 (it
// forgets it). An opening without action clears a code left behind by a dialog that was closed
// another way, so that the right passcode unlocks instead of running that stale action.

#include <initializer_list>

#include "bsx/BsxString.h"

class SettingsLock {
public:
    // The codes of the pending action (-1 none).
    enum Action : int {
        kNone = -1,
        kSelectMicrophone = 0,
        kSelectSpeaker = 1,
        kSelectCamera = 2,
        kToggleSoftwareAudioProcessing = 3,
        kToggleReduceReverberation = 4,
        kArrangeDisplays = 5,
        kAudioCheckup = 6,
        kShowCombinedMicDetails = 7,
        kRenameCamera = 8,
        kCameraAdvancedSettings = 9,
        kCecPowerOn = 10,
        kCecPowerOff = 11,
        kRoomProfile = 12,
        kChangePassword = 13,
    };

    // Locked when "LockSetting" is true or absent.
    [[nodiscard]] static bool IsLocked();
    // Locks at once (a lock check box): "LockSetting" true and notification SettingsLockChanged.
    static void Lock();

    [[nodiscard]] static int GetPendingAction();
    static void SetPendingAction(int action);
    static void ClearPendingAction() { SetPendingAction(kNone); }

    // A locked control asks: stores its code and opens the unlock dialog over the current one.
    // closeCurrent false keeps the current dialog underneath (the change-passcode row).
    static void AskForAction(int action, bool closeCurrent = true);
    // An opening without action (a lock check box, the camera-control panel's prompt): the right
    // passcode unlocks the settings. An empty title shows the dialog's own.
    static void AskToUnlock(const Bsx::CStringT& title = {});

    // On 97 or 98: when the pending code is one of `codes`, clears it and answers it; else -1 and
    // the code stays for its owner. Callers test their own visibility first.
    [[nodiscard]] static int TakePendingAction(std::initializer_list<int> codes);

    // Tests only: the state of a fresh process.
    static void ResetForTests() { ClearPendingAction(); }
};
