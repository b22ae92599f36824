#pragma once

#include "core/QBTController.h"

// The program's start-up and shutdown, in the fixed order every process-wide part relies on: the
// notification window exists before the first message is pumped, the controller is initialised
// before any page exists and is shut down before the notification center forgets its handlers,
// the crash reporter is the first thing installed and the last removed.
//
// Each step appends its name to a trace that tests read.

#include "bsx/BsxString.h"
#include "win/WinTypes.h"

namespace audio {
class SoundPlayer;
}

#include <functional>
#include <string>
#include <vector>

// Exit codes of QBTRunApplication.
inline constexpr int kQBTExitOk = 0;
// The main window could not be created: the program ran nothing and says so to whoever started it.
inline constexpr int kQBTExitNoMainWindow = 1;
// A restart was asked for (a language change) and the program could not be started again.
inline constexpr int kQBTExitRestartFailed = 2;

// How long the tip that says the settings folder takes no writes shows.
inline constexpr int kQBTSettingsNotSavedSeconds = 6;
// Kind the program gives the log service when it connects.
inline constexpr int kQBTLogServiceKind = 7;

// The entry's steps: main calls it with its own arguments.
int QBTRunApplication(int argc, char** argv);

class QBTStartup {
public:
    // How start-up reaches the main window: by default the window framework's MainWindow; tests
    // put their own window in its place.
    struct MainWindowHooks {
        // Creates the full-screen top-level window (it places and sizes itself); null on failure.
        std::function<HWND(const Bsx::CStringT& title)> create;
        std::function<void()> show;
        // Whether a main window object exists.
        std::function<bool()> exists;
        // Destroys the window when it is still one and deletes the object.
        std::function<void()> destroy;
    };

    static void SetMainWindowHooks(MainWindowHooks hooks);
    static void ResetMainWindowHooks();
    // The controller's hooks joined to the page controller and the dialog factory, as the program
    // joins them; the given hooks keep what these do not set.
    [[nodiscard]] static QBTController::Hooks FrameworkControllerHooks(QBTController::Hooks hooks);
    // Joins what the store and the controller reach above them (ControllerServices) to its owners:
    // the event sink, the framework, the services. The entry does it first; every test program
    // does it before its first test (tests/support/layers).
    static void BindLayers();
    // Joins the controller, the framework and the room-hosted link, and registers every page and
    // dialog by type (start-up step 3; the end-to-end tests call it too).
    static void ConnectServices(QBTController* controller);
    // The hooks over the framework's MainWindow.
    [[nodiscard]] static MainWindowHooks DefaultMainWindowHooks();
    // The answer to "does a screen reader run" that start-up gives the framework: by default
    // (empty) the check of this user's and session's processes; a test that runs start-up in its
    // own process gives its own, so that no test reads the machine's process list.
    static void SetScreenReaderCheck(std::function<bool()> check);

    // The steps run so far, in order ("name" or "name(value)").
    [[nodiscard]] static const std::vector<std::string>& GetTrace();
    // When each step of the trace ended, in ms of the monotonic clock since the entry began (one
    // per step, for the start-up benchmark's breakdown).
    [[nodiscard]] static const std::vector<double>& GetTraceTimesMs();
    static void ClearTrace();

    // Creates "<app data>/CorvaneMeeting Dozov" with "data" and "logs" (mode 0700) when missing.
    // Nothing else would create them, and without them no setting, token or log could be kept.
    static bool PrepareAppFolders();

    // Whether the crash reporter was installed by the current run (cleared at its uninstall).
    [[nodiscard]] static bool IsCrashReporterInstalled();
    // The player of the key tones, made by ConnectServices (null before); shutdown ends it.
    [[nodiscard]] static audio::SoundPlayer* GetSoundPlayer();
};
