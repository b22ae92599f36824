#pragma once

// The crash reporter. Installed first at start-up and removed last at exit; on a fatal signal it
// writes a plain-text report into the dump folder (signal, time, build, a symbolised stack) and
// lets the process die of the same signal, so the exit status still tells what happened.
// No memory contents are written: a report may be sent to the maker and must not carry user data.

#include <cstdint>
#include <string>

namespace crash {

// The caller's set-up record. Texts come from the build settings; the numbers are kept with the
// record and written to each report's header so that reports name the settings they ran with.
struct SetupRecord {
    uint16_t size = 100;      // size of the record as the caller knows it
    std::wstring appLabel;    // application label (product label)
    std::wstring version;     // version text of this build
    std::wstring reportEmail; // where reports are sent
    std::wstring title;       // report title naming the product
    uint32_t options[3] = {3, 2, 1};
    uint32_t flags = 0x807FFF;
    std::wstring privacyUrl;    // the service's privacy policy address
    uint32_t dumpType = 0x1A25; // kind of dump asked for; reports here never hold memory
    std::wstring dumpFolder;    // the logs folder; must exist and be writable
};

enum InstallResult : int {
    kInstalled = 0,
    kAlreadyInstalled = 1,
    kNoDumpFolder = 2,
    kPathTooLong = 3,
    kNoSignalStack = 4,
    kHandlerRefused = 5,
};

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, run on an alternate signal
// stack (of the installing thread; other threads use their own stack). 0 when installed.
[[nodiscard]] int Install(const SetupRecord& record);
// Restores the handlers that were there before Install. Harmless when not installed.
void Uninstall();
[[nodiscard]] bool IsInstalled();

// The report file name prefix in the dump folder: "crash_<UTC yyyymmdd-hhmmss>_<pid>.txt".
constexpr const char* kReportPrefix = "crash_";

// Whether a file can be created in folder: creates a uniquely named file whose name begins with
// prefix, then deletes it again.
[[nodiscard]] bool CanWriteToFolder(const std::wstring& folder, const std::string& prefix);

} // namespace crash
