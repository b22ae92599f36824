#pragma once

// System utilities of the controller: the keep-display-on switch, the device description the room
// SDK receives, the PC's network addresses and firmware serial, a runner for child processes, and
// text helpers for e-mail addresses, link names, phone and meeting numbers, possessive names and
// version texts, keypad sounds and the user's country code.
//
// Everything is called on the UI thread except ExecuteCommandAndGetOutput, which blocks until its
// child ends (or its time is up) and therefore only runs on a worker thread; RunCommandInBackground
// is the UI thread's way to start one. The firmware serial is read once on a worker thread and
// cached, so no caller ever waits for it.

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class QBTUtils {
public:
    static constexpr int kDefaultChildTimeoutMs = 10000;

    // The process-wide object, created on first use and kept for the whole run.
    static QBTUtils* GetInstance();
    virtual ~QBTUtils() = default;

    // ----- System
    // Keeps the display from blanking while true; false lets it sleep again.
    static void KeepScreenOn(bool keepOn);

    static void GetDeviceInfo(DeviceInfo* info);
    [[nodiscard]] static Bsx::CStringT GetUserSID();
    [[nodiscard]] static Bsx::CStringT GetComputerName();
    [[nodiscard]] static Bsx::CStringT GetOSName();
    [[nodiscard]] static Bsx::CStringT GetOSVersion();
    // Product name and maker joined by "|".
    [[nodiscard]] static Bsx::CStringT GetDeviceModel();
    // "aabb-ccdd-eeff" for every adapter with a hardware address; false when none could be read.
    static bool GetMacAddress(std::vector<Bsx::CStringT>& addresses);
    // The IPv4 address of the first adapter that has a mask and a gateway; empty when none.
    [[nodiscard]] static Bsx::CStringT GetLocalIPAddress();

    // The firmware serial; never waits. A call starts the read on a worker thread when none is
    // under way and answers empty until one succeeds; from then on the cached text. A failed read
    // caches nothing: the next call starts another.
    [[nodiscard]] static Bsx::CStringT GetBiosSerialNumber();
    // Starts the read early (controller start) so the serial is there when the room asks.
    static void PrefetchBiosSerialNumber();

    // ----- Child processes
    // Runs argv[0] (a path, or a name looked up in PATH; never through a shell) with its
    // arguments, stdin from /dev/null, stdout and stderr captured. Waits at most timeoutMs; a child
    // still running then is killed (by its id: only the process started here) and false comes
    // back. True when the child ended by itself; output is trimmed. Blocks: worker threads only.
    static bool ExecuteCommandAndGetOutput(const std::vector<std::string>& argv, std::string& output, int& exitCode,
                                           int timeoutMs = kDefaultChildTimeoutMs);
    // Runs the command on a worker thread (same rules) and calls done there with the result.
    static void RunCommandInBackground(std::vector<std::string> argv, int timeoutMs,
                                       std::function<void(bool ok, int exitCode, const std::string& output)> done = {});
    // Asks for the program to start again in this very process once it has shut down: whatever
    // started it (a service manager, a script, a test) keeps waiting on the same process id.
    static void RequestRestartInPlace(std::vector<std::string> argv);
    [[nodiscard]] static const std::vector<std::string>& PendingRestartInPlace();
    // Runs the asked restart: closes every descriptor above the standard three, lets every signal
    // through again and replaces the process image with argv (exec). Returns true when nothing was
    // asked; false, with a line on stderr, when the program could not be started again.
    static bool RunPendingRestartInPlace();
    // The exec step alone (used by RunPendingRestartInPlace); returns only when it failed.
    static void ExecInPlace(const std::vector<std::string>& argv);
    // Splits a configured command line into its arguments: blanks separate, double quotes group,
    // a backslash escapes the next character. No shell expansion of any kind.
    [[nodiscard]] static std::vector<std::string> SplitCommandLine(const std::string& line);
    // Terminates the children this program started whose program name is the given one; any other
    // process of that name (another user's, another session's) is left alone.
    static void KillProcessByName(const std::wstring& executableName);
    // Waits until every background command has ended (shutdown and tests).
    static void JoinBackgroundCommands();

    // ----- Texts
    [[nodiscard]] static bool IsValidEmail(const Bsx::CStringT& text);
    [[nodiscard]] static bool IsValidLinkName(const Bsx::CStringT& text);
    [[nodiscard]] static Bsx::CStringT GetEmailPart(Bsx::CStringT text);
    [[nodiscard]] static Bsx::CStringT FormatPhoneNumber(const Bsx::CStringT& number, Bsx::CStringT separator);
    [[nodiscard]] static Bsx::CStringT FormatMeetingNumber(const Bsx::CStringT& number);
    [[nodiscard]] static std::string JoinWithComma(const std::string& text);
    [[nodiscard]] static Bsx::CStringT MakePossessiveName(const Bsx::CStringT& name, const Bsx::CStringT& pattern);
    // Three-way comparison of dotted versions, part by part; parts made of digits compare as
    // numbers (5.10 after 5.9), others as texts.
    [[nodiscard]] static int CompareVersionText(const Bsx::CStringT& a, const Bsx::CStringT& b);
    [[nodiscard]] static bool IsMyUserId(int32_t userId);
    [[nodiscard]] static bool PlaySoundResource(wchar_t character);
    // Who plays a sound file; without one every keypad sound answers false.
    static void SetSoundPlayer(std::function<bool(const std::wstring& path)> player);
    // The two-letter country of the user's locale ("en_US.UTF-8" gives "US"); empty when unknown.
    [[nodiscard]] static Bsx::CStringT GetSystemCountryCode();
    static void ShowVirtualKeyboard();

    // Tests: where the firmware serial comes from, and forgetting the cached one.
    static void SetBiosSerialSourceForTesting(std::function<bool(Bsx::CStringT& serial)> source);
    static void ResetBiosSerialCacheForTesting();
    // Tests: waits for the worker's read to end; false when it is still running after timeoutMs.
    static bool WaitForBiosSerialForTesting(int timeoutMs);

protected:
    QBTUtils() = default;
};
