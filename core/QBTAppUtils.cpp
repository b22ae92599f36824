#include "core/QBTAppUtils.h"

#include "QbtBuildConfig.h"
#include "bsx/CommandLine.h"
#include "bsx/FileName.h"
#include "bsx/Logging.h"
#include "core/QBTKeyConstants.h"
#include "reslib/reslib.h"
#include "win/CopyData.h"
#include "win_room/RoomInclude/IniFile.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <vector>

namespace QBTAppUtils {

namespace {

// Mini-dump kind when the system is older than version 6; newer systems ask for the fuller kind.
// No such system exists here, so the fuller kind is always the one recorded.
constexpr uint32_t kDumpTypeFull = 0x1A25;

constexpr const wchar_t* kPreferredUIFont = L"Segoe UI";
constexpr const wchar_t* kFallbackUIFont = L"Arial";

// Executable names of the screen readers, compared ignoring case.
constexpr std::array<const char*, 4> kScreenReaderNames = {"narrator.exe", "NVDA.exe", "jfw.exe", "orca"};

bool EqualsNoCaseAscii(const std::string& a, const char* b)
{
    const size_t length = std::char_traits<char>::length(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text;
    char chunk[512];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > 64 * 1024)
            break;
    }
    return text;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct UIFontState {
    std::once_flag once;
    std::atomic<bool> done{false};
    std::atomic<bool> preferredFound{false};
    std::atomic<int> enumerations{0};
};

UIFontState& FontState()
{
    static UIFontState state;
    return state;
}

// Whether fontconfig knows a family of exactly this name (aliases do not count: a listed font's
// own family names are compared, ignoring case).
bool IsFontFamilyInstalled(const std::wstring& family)
{
    if (!FcInit())
        return false;
    const std::string familyUtf8 = Bsx::WideToUtf8(family);
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    bool found = false;
    if (fonts) {
        for (int i = 0; i < fonts->nfont && !found; ++i) {
            FcChar8* name = nullptr;
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
                if (Bsx::CStringT(Bsx::Utf8ToWide(reinterpret_cast<const char*>(name))).CompareNoCase(family.c_str()) ==
                    0) {
                    found = true;
                    break;
                }
            }
        }
        FcFontSetDestroy(fonts);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

// ----- Launch-URL hand-off ---------------------------------------------------------------

int HandOffUrlToRunningInstance()
{
    if (!Bsx::CommandLine::ForCurrentProcess())
        Bsx::CommandLine::Init(0, nullptr);
    const Bsx::CommandLine* commandLine = Bsx::CommandLine::ForCurrentProcess();
    if (!commandLine)
        return 0;

    const Bsx::CStringT url = commandLine->GetSwitchValue(std::string("url"));
    if (url.IsEmpty())
        return 0;
    if (url.find(QBTKeyConstants::kUrlSchemeRooms) != 0)
        return 0;
    if (url.find(QBTKeyConstants::kUrlEmailParam) == std::wstring::npos)
        return 0;

    // The whole URL goes over, as UTF-8 with its terminating zero; the receiver decodes UTF-8.
    const std::string text = Bsx::WideToUtf8(url);
    LRESULT answer = 0;
    const bool sent =
        win::SendCopyDataToRunningInstance(kMainWindowClassName, kCopyDataKindLaunchUrl, text.c_str(),
                                           static_cast<DWORD>(text.size() + 1), &answer, kHandOffTimeoutMs);
    if (!sent) {
        // No instance took it: this process starts on its own and does not use the URL.
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: QBTAppUtils, HandOffUrlToRunningInstance(), no running instance took the launch URL ";
        return 0;
    }
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTAppUtils, HandOffUrlToRunningInstance(), launch URL handed to the running instance ";
    return -1;
}

// ----- Crash reporter --------------------------------------------------------------------

crash::SetupRecord MakeCrashSetupRecord(const std::wstring& dumpFolder)
{
    crash::SetupRecord record;
    record.size = 100;
    record.appLabel = QBT_APP_LABEL;
    record.version = QBT_APP_VERSION;
    record.reportEmail = QBT_REPORT_EMAIL;
    record.title = QBT_APP_TITLE;
    record.options[0] = 3;
    record.options[1] = 2;
    record.options[2] = 1;
    record.flags = 0x807FFF;
    record.privacyUrl = QBT_PRIVACY_URL;
    record.dumpType = kDumpTypeFull;
    record.dumpFolder = dumpFolder;
    return record;
}

int InstallCrashHandler()
{
    if (IsCrashHandlerDisabled())
        return -1;
    wchar_t folder[kMaxPathChars] = {};
    if (!GetLogsFolder(folder))
        return -1;
    return crash::Install(MakeCrashSetupRecord(folder));
}

std::wstring GetSharedSettingsFilePath()
{
    const Bsx::CStringT appData = Bsx::GetRoamingAppDataFolder();
    if (appData.IsEmpty())
        return {};
    return Bsx::CFileName::Join(Bsx::CFileName::Join(Bsx::CFileName::Join(appData, L"Vexa"), L"data"),
                                QBT_SHARED_SETTINGS_FILE);
}

bool IsCrashSwitchValueOn(const std::wstring& value)
{
    if (value.empty())
        return false;
    const Bsx::CStringT counted(value.substr(0, kCrashSwitchMaxChars));
    return counted.CompareNoCase(L"yes") == 0;
}

bool IsCrashHandlerDisabled()
{
    const std::wstring path = GetSharedSettingsFilePath();
    if (path.empty() || !Bsx::CFileName::IsFile(path))
        return false;
    const IniFile::ReadResult result =
        IniFile::ReadValue(Bsx::CFileName::ToSystemPath(path), kCrashSwitchSection, kCrashSwitchKey);
    if (result.status != IniFile::ReadStatus::Found)
        return false;
    return IsCrashSwitchValueOn(Bsx::Utf8ToWide(result.value));
}

// ----- Logs folder -----------------------------------------------------------------------

bool GetLogsFolder(wchar_t* buffer)
{
    if (!buffer)
        return false;
    buffer[0] = L'\0';
    const Bsx::CStringT appData = Bsx::GetRoamingAppDataFolder();
    if (appData.IsEmpty())
        return false;
    const std::wstring folder =
        appData + L"/" + QBTKeyConstants::kAppFolderName + L"/" + QBTKeyConstants::kLogsFolderName;
    // A path that does not fit is refused rather than cut: a cut path names another folder.
    if (folder.size() >= kMaxPathChars)
        return false;
    folder.copy(buffer, folder.size());
    buffer[folder.size()] = L'\0';

    // Only the last level; it failing because it exists is fine.
    (void)Bsx::CFileName::CreateDirectory(folder);
    return crash::CanWriteToFolder(folder, kLogsProbePrefix);
}

Bsx::CStringT GetLogsFolder()
{
    wchar_t buffer[kMaxPathChars] = {};
    if (!GetLogsFolder(buffer))
        return {};
    return Bsx::CStringT(buffer);
}

// ----- System -----------------------------------------------------------------------------

int IsWindows10OrLater()
{
    // There is no Windows version on this system; the device description reports the system as
    // a current one, which is what the room expects from a supported controller.
    return 1;
}

Bsx::CStringT LoadStringFromRes(UINT id)
{
    const int length = ::LoadStringFromRes(id, nullptr, 0);
    if (length <= 0)
        return {};
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::LoadStringFromRes(id, text.data(), static_cast<int>(text.size()));
    if (copied <= 0)
        return {};
    return Bsx::CStringT(std::wstring(text.data(), static_cast<size_t>(copied)));
}

bool IsScreenReaderProcessName(const std::string& name)
{
    for (const char* reader : kScreenReaderNames) {
        if (EqualsNoCaseAscii(name, reader))
            return true;
    }
    return false;
}

namespace {

// Whether a process of the folder runs a screen reader, by its name: the kernel's short name (at
// most 15 characters), then the program argv[0] names, then the script a Python interpreter runs
// ("python3 /usr/bin/orca").
bool RunsAScreenReader(const std::string& folder)
{
    std::string comm = ReadSmallFile(folder + "/comm");
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0'))
        comm.pop_back();
    if (IsScreenReaderProcessName(comm))
        return true;
    const std::string cmdline = ReadSmallFile(folder + "/cmdline");
    const size_t end0 = cmdline.find('\0');
    const std::string program = BaseName(cmdline.substr(0, end0));
    if (IsScreenReaderProcessName(program))
        return true;
    if (program.rfind("python", 0) != 0 || end0 == std::string::npos)
        return false;
    const size_t end1 = cmdline.find('\0', end0 + 1);
    return IsScreenReaderProcessName(
        BaseName(cmdline.substr(end0 + 1, end1 == std::string::npos ? std::string::npos : end1 - end0 - 1)));
}

// Who a process is: its real user, and the session it started in as far as its environment
// names it (empty where it names none).
struct ProcessSession {
    bool known = false;
    unsigned long uid = 0;
    std::string bus;
    std::string loginSession;
    std::string display;
};

// The value of NAME in a NUL-separated environment block; empty when absent.
std::string EnvironmentValue(const std::string& block, const std::string& name)
{
    const std::string key = name + "=";
    for (size_t at = 0; at < block.size();) {
        const size_t end = std::min(block.find('\0', at), block.size());
        if (block.compare(at, key.size(), key) == 0)
            return block.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return {};
}

// A bus address without its server's id, which one client may name and another not.
std::string BusPlace(const std::string& address)
{
    std::string place;
    for (size_t at = 0; at <= address.size();) {
        const size_t end = std::min(address.find(',', at), address.size());
        const std::string part = address.substr(at, end - at);
        if (!part.empty() && part.rfind("guid=", 0) != 0)
            place += (place.empty() ? "" : ",") + part;
        at = end + 1;
    }
    return place;
}

// An X display without its screen number (":1.0" and ":1" are one display).
std::string DisplayPlace(const std::string& display)
{
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return display;
    const size_t dot = display.find('.', colon);
    return dot == std::string::npos ? display : display.substr(0, dot);
}

ProcessSession SessionOf(const std::string& folder)
{
    ProcessSession session;
    const std::string status = ReadSmallFile(folder + "/status");
    const size_t uid = status.find("\nUid:");
    if (uid == std::string::npos)
        return session;
    char* end = nullptr;
    const char* digits = status.c_str() + uid + 5;
    session.uid = std::strtoul(digits, &end, 10);
    session.known = end != digits;
    const std::string environment = ReadSmallFile(folder + "/environ");
    session.bus = BusPlace(EnvironmentValue(environment, "DBUS_SESSION_BUS_ADDRESS"));
    session.loginSession = EnvironmentValue(environment, "XDG_SESSION_ID");
    session.display = DisplayPlace(EnvironmentValue(environment, "DISPLAY"));
    return session;
}

// A reader of another user (a shared machine) or of another session of this user speaks for
// another screen: it counts only when it runs as this user and is tied to this program's session.
// Where both processes name them, the session bus decides (the accessibility bus is found
// through it), else the login session (XDG_SESSION_ID), else the X display; a reader that shares
// none of them with this program is another person's.
bool SameSession(const ProcessSession& self, const ProcessSession& other)
{
    if (!self.known || !other.known || self.uid != other.uid)
        return false;
    if (!self.bus.empty() && !other.bus.empty())
        return self.bus == other.bus;
    if (!self.loginSession.empty() && !other.loginSession.empty())
        return self.loginSession == other.loginSession;
    if (!self.display.empty() && !other.display.empty())
        return self.display == other.display;
    return false;
}

} // namespace

int FindScreenReader(const std::string& procRoot)
{
    DIR* proc = opendir(procRoot.c_str());
    if (!proc)
        return 0;
    const ProcessSession self = SessionOf(procRoot + "/self");
    int found = 0;
    while (const dirent* entry = readdir(proc)) {
        const char* name = entry->d_name;
        if (name[0] < '0' || name[0] > '9')
            continue;
        const std::string folder = procRoot + "/" + name;
        if (RunsAScreenReader(folder) && SameSession(self, SessionOf(folder))) {
            found = std::atoi(name);
            break;
        }
    }
    closedir(proc);
    return found;
}

int IsScreenReaderRunning()
{
    return IsScreenReaderRunning("/proc");
}

int IsScreenReaderRunning(const std::string& procRoot)
{
    const int reader = FindScreenReader(procRoot);
    const int running = reader != 0 ? 1 : 0;
    // Said once when the answer changes, not at every question.
    static std::atomic<int> s_lastAnswer{-1};
    if (s_lastAnswer.exchange(running) != running) {
        if (running)
            QBT_LOG(logging::LOG_INFO) << "IsScreenReaderRunning: a screen reader of this session runs (process "
                                       << reader << ")";
        else
            QBT_LOG(logging::LOG_INFO) << "IsScreenReaderRunning: no screen reader of this session runs";
    }
    return running;
}

// ----- UI font -----------------------------------------------------------------------------

Bsx::CStringT GetUIFontName()
{
    UIFontState& state = FontState();
    std::call_once(state.once, [&state] {
        state.preferredFound = IsFontFamilyInstalled(kPreferredUIFont);
        state.enumerations.fetch_add(1);
        state.done = true;
    });
    return Bsx::CStringT(state.preferredFound ? kPreferredUIFont : kFallbackUIFont);
}

bool IsPreferredUIFontFound()
{
    return FontState().done && FontState().preferredFound;
}

int GetUIFontEnumerationCount()
{
    return FontState().enumerations.load();
}

} // namespace QBTAppUtils
