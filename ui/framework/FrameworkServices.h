#pragma once

// Services of other parts of the program that the window, page and dialog framework calls but
// does not own: signing out, reconnecting, the IPC link, the on-screen keyboard and a few more.
// Start-up code installs each one when its owner exists; a call to a service that is not
// installed writes a log line and does nothing (or answers the safe default), so the framework
// runs before and without those parts.

#include <functional>

#include "bsx/BsxString.h"
#include "keyboard/OnScreenKeyboard.h"

class FrameworkServices {
public:
    struct Hooks {
        std::function<void()> logout;             // QBTController::Logout
        std::function<void()> autoLogin;          // QBTController::AutoLogin
        std::function<void()> startConnectToRoom; // QBTController::StartConnectToRoom
        std::function<void()> restartApp;         // QBTController::RestartApp
        std::function<bool()> isInMeeting;        // QBTController::IsInMeeting; default reads the store
        std::function<void()> clearRecentJoin;    // QBTRecentJoin::ClearRecentJoin
        std::function<bool()> isIpcConnected;     // IPCConnectMgr link state 1
        std::function<void()> sendIpcExit;        // IPCConnectMgr::SendExit
        // Default: QBTVirtualKeyboardUtils::ShowKeyboard / CloseKeyboard.
        std::function<void()> showVirtualKeyboard;  // QBTUtils::ShowVirtualKeyboard
        std::function<void()> closeVirtualKeyboard; // QBTVirtualKeyboardUtils::CloseKeyboard
        // The one answer to "does a screen reader run" that the framework and every page ask:
        // start-up installs the machine's check (QBTAppUtils::IsScreenReaderRunning), tests and
        // the explorer set their own; not installed, no reader runs.
        std::function<bool()> isScreenReaderRunning;
        std::function<void()> hideMeetingAlert;     // MeetingAlertMgr::HideAlertPage
        std::function<void(int exitCode)> postQuit; // default: the UI loop's quit
    };

    static void SetHooks(Hooks hooks);
    [[nodiscard]] static Hooks& GetHooks();
    static void ResetHooks();

    static void Logout();
    static void AutoLogin();
    static void StartConnectToRoom();
    static void RestartApp();
    [[nodiscard]] static bool IsInMeeting();
    static void ClearRecentJoin();
    [[nodiscard]] static bool IsIpcConnected();
    static void SendIpcExit();
    // The keyboard opens on `first`, the page the box's content needs.
    static void ShowVirtualKeyboard(kbd::OnScreenKeyboard::Page first = kbd::OnScreenKeyboard::Page::Letters);
    static void CloseVirtualKeyboard();
    [[nodiscard]] static bool IsScreenReaderRunning();
    static void HideMeetingAlert();
    // Ends the UI message loop.
    static void PostQuit(int exitCode);
};
