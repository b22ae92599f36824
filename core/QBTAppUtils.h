#pragma once

// Small application utilities of the entry and of the pages: the crash-reporter set-up with its
// switch and its logs-folder probe, the hand-off of a launch URL to an instance that already runs,
// localised texts by id, the screen-reader test and the choice of the UI font.
//
// They live in a namespace because the resource loader already declares a global
// LoadStringFromRes with the same shape.

#include "bsx/BsxString.h"
#include "crash/CrashReporter.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <string>

namespace QBTAppUtils {

// The main window's class name; a second instance finds the running one by it.
inline constexpr const wchar_t* kMainWindowClassName = L"qbt_main_window_class";
// Copy-data kind of a handed-over launch URL.
inline constexpr ULONG_PTR kCopyDataKindLaunchUrl = 1;
// How long a hand-off waits for the running instance to take the URL.
inline constexpr int kHandOffTimeoutMs = 5000;
// Size of the path buffers (characters, terminating zero included).
inline constexpr size_t kMaxPathChars = 260;
// The crash reporter's switch in the maker's shared settings file.
inline constexpr const char* kCrashSwitchSection = "CorvaneMeetingChat";
inline constexpr const char* kCrashSwitchKey = "com.vexa.test.disable_crash_handler";
// The switch is read into a buffer of 8 characters: at most 7 characters count.
inline constexpr size_t kCrashSwitchMaxChars = 7;
// Prefix of the probe file that proves the logs folder writable.
inline constexpr const char* kLogsProbePrefix = "vexatest";

// -1 when the launch URL of the switch "url" (beginning with "vexarooms" and holding "email=")
// was handed whole to a running instance: this process must then end without a window. 0
// otherwise (no URL, another URL, no running instance, or the running instance did not take it).
[[nodiscard]] int HandOffUrlToRunningInstance();

// -1 when the crash reporter is switched off or the logs folder is unusable; otherwise the
// result of the crash reporter's install, 0 meaning installed.
[[nodiscard]] int InstallCrashHandler();
// The set-up record InstallCrashHandler hands over, for a dump folder.
[[nodiscard]] crash::SetupRecord MakeCrashSetupRecord(const std::wstring& dumpFolder);
// True when the maker's shared settings file switches the crash reporter off.
[[nodiscard]] bool IsCrashHandlerDisabled();
// The shared settings file's path ("<app data>/Vexa/data/<file>"); empty without an app-data folder.
[[nodiscard]] std::wstring GetSharedSettingsFilePath();
// The answer for one value of the switch as the file gives it (what the case rules decide).
[[nodiscard]] bool IsCrashSwitchValueOn(const std::wstring& value);

// Fills buffer (kMaxPathChars characters) with "<app data>/CorvaneMeeting Dozov/logs", creates
// that last level when missing and proves that a file can be written there. False on a null
// buffer, without an app-data folder, for a path that does not fit, or when nothing can be written.
[[nodiscard]] bool GetLogsFolder(wchar_t* buffer);
// The same into a text; empty on failure.
[[nodiscard]] Bsx::CStringT GetLogsFolder();

// 1 or 0; used by the device description.
[[nodiscard]] int IsWindows10OrLater();

// The localised text of a string id in the selected UI language; empty for an unknown id.
[[nodiscard]] Bsx::CStringT LoadStringFromRes(UINT id);

// 1 while a screen reader of this session runs ("narrator.exe", "NVDA.exe", "jfw.exe" or Orca),
// else 0; logs once when the answer changes. This is the machine's answer: the program asks
// FrameworkServices::IsScreenReaderRunning, which start-up points here and tests set.
[[nodiscard]] int IsScreenReaderRunning();
// The same over the process folder procRoot (/proc, or a test's copy of one).
[[nodiscard]] int IsScreenReaderRunning(const std::string& procRoot);
// The process id of a screen reader in the process folder procRoot (/proc, or a test's copy of
// one) that runs as the user of procRoot/self and is tied to its session: where both name one, on
// its session bus, else in its login session (XDG_SESSION_ID), else on its X display (DISPLAY);
// 0 when there is none, or when the two share none of these.
[[nodiscard]] int FindScreenReader(const std::string& procRoot);
// Same test on a list of process names (what the process scan compares).
[[nodiscard]] bool IsScreenReaderProcessName(const std::string& name);

// "Segoe UI" when that family is installed, else "Arial"; the fonts are looked at once per process.
[[nodiscard]] Bsx::CStringT GetUIFontName();
// Whether the preferred face was found (read by the window base for its default font); false
// before the first GetUIFontName.
[[nodiscard]] bool IsPreferredUIFontFound();
// How many times the font families were enumerated in this process (0 or 1).
[[nodiscard]] int GetUIFontEnumerationCount();

} // namespace QBTAppUtils
