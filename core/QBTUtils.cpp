/*
 * Gathers facts about the computer, runs and ends child processes, restarts the program in place,
 * and checks, formats and compares short texts. The firmware serial and the background commands
 * run on worker threads whose results or handles sit in function-local statics, each guarded by
 * its own mutex. A child is entered in a registry when it starts and leaves it before its process
 * id is released, which is what lets a kill by name trust the ids it finds. The pending restart
 * command and the sound player are statics without a lock.
 */
#include "core/QBTUtils.h"

#include "bsx/Logging.h"
#include "bsx/SystemInfo.h"
#include "core/ControllerServices.h"
#include "core/DeviceInfo.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "reslib/reslib.h"
#include "win/Display.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

#define QBT_UTILS_LOG(level)                                                                                           \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: QBTUtils"

namespace {

// Output past 1 MiB is still read but thrown away, so the child does not block on a full pipe.
constexpr size_t kMaxChildOutputBytes = 1 << 20;

// ----- Firmware serial: read on a worker thread, cached after the first success ---------------

struct BiosSerialState {
    // Guards every field below that the reader thread and the callers share; the thread itself
    // holds it only to publish a result, not during the slow read.
    std::mutex mutex;
    std::condition_variable finished;
    bool running{false};   // a read is under way
    bool succeeded{false}; // a read succeeded: its text is the answer for the rest of the run
    unsigned attempts{0};  // reads ended, for the tests' wait
    Bsx::CStringT serial;
    std::function<bool(Bsx::CStringT&)> source;
    std::thread worker;

    // Destroying a std::thread that is still joinable ends the program, and the worker uses this
    // object's mutex until it is done.
    ~BiosSerialState()
    {
        if (worker.joinable())
            worker.join();
    }
};

BiosSerialState& BiosSerial()
{
    static BiosSerialState state;
    return state;
}

// The caller must hold state.mutex. Does nothing while a read runs or once one has succeeded, so
// at most one worker exists at a time.
void StartBiosSerialReadLocked(BiosSerialState& state)
{
    if (state.running || state.succeeded)
        return;
    state.running = true;
    // Copied under the lock, so replacing the source later does not disturb the read that is
    // starting.
    std::function<bool(Bsx::CStringT&)> source = state.source;
    if (!source)
        source = [](Bsx::CStringT& serial) { return Bsx::GetBiosSerialNumber(serial); };
    // The previous read has ended (running was clear), so this join does not wait on it.
    if (state.worker.joinable())
        state.worker.join();
    state.worker = std::thread([&state, source] {
        Bsx::CStringT serial;
        // A failed read (a busy or not yet ready firmware interface) leaves nothing cached, so
        // the next caller tries again; a successful one, even with an empty text, is final.
        const bool ok = source(serial);
        serial.Trim();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The text and both flags change under one lock: a caller that sees succeeded also sees
        // the finished text.
        if (ok) {
            state.serial = serial;
            state.succeeded = true;
        }
        state.running = false;
        ++state.attempts;
        state.finished.notify_all();
    });
}

// ----- Children this program started ----------------------------------------------------------

struct ChildRegistry {
    // Taken both to erase an entry and to kill by name, so an entry cannot vanish while a kill is
    // using its process id.
    std::mutex mutex;
    std::map<pid_t, std::string> running; // pid -> program name (last path part)
};

ChildRegistry& Children()
{
    static ChildRegistry registry;
    return registry;
}

struct BackgroundCommands {
    std::mutex mutex;
    std::vector<std::thread> threads;

    ~BackgroundCommands() { JoinAll(); }

    // The list is taken out under the lock and joined without it, so a done callback may still
    // start another command while this waits. Threads added in the meantime are left for the next
    // call. It must not run on one of these threads, which would then join itself.
    void JoinAll()
    {
        std::vector<std::thread> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken.swap(threads);
        }
        for (std::thread& thread : taken) {
            if (thread.joinable())
                thread.join();
        }
    }
};

BackgroundCommands& Background()
{
    static BackgroundCommands commands;
    return commands;
}

// "/usr/bin/tool" gives "tool"; a path without a slash is returned whole.
std::string ProgramName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pointers borrow the strings of argv, which must stay alive and unchanged while they are
// used. The closing null is how the exec family finds the end of the list, and the const_cast only
// meets its signature.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::string TrimBytes(const std::string& text)
{
    const auto isSpace = [](unsigned char c) {
        // A fixed ASCII set, so the result does not depend on the locale.
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool AllDigits(const std::wstring& text)
{
    // An empty text is not a number. Without that test all_of would accept it, and an empty
    // version part would be compared as a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Compares two digit strings as numbers of any length.
int CompareNumberText(const std::wstring& a, const std::wstring& b)
{
    // Without leading zeros the longer text is the larger number, and equal lengths compare digit
    // by digit, so no conversion can overflow. "007" against "12" becomes "7" against "12" and
    // gives -1; "0" and "000" both become empty and are equal.
    const auto significant = [](const std::wstring& text) {
        const size_t first = text.find_first_not_of(L'0');
        return first == std::wstring::npos ? std::wstring() : text.substr(first);
    };
    const std::wstring x = significant(a);
    const std::wstring y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int order = x.compare(y);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Empty until SetSoundPlayer is called; PlaySoundResource tests for that.
std::function<bool(const std::wstring&)>& SoundPlayer()
{
    static std::function<bool(const std::wstring&)> player;
    return player;
}

} // namespace

QBTUtils* QBTUtils::GetInstance()
{
    // Never deleted: pages and services may ask for it until the process ends.
    static QBTUtils* instance = new QBTUtils();
    return instance;
}

// ----- System ---------------------------------------------------------------------------------

void QBTUtils::KeepScreenOn(bool keepOn)
{
    // Read before the change, as the log line reports the state that is being replaced.
    const bool oldState = win::IsKeepDisplayOn();
    win::SetKeepDisplayOn(keepOn);
    QBT_UTILS_LOG(1) << ", KeepScreenOn bKeep=" << (keepOn ? 1 : 0) << ", oldState=" << (oldState ? 1u : 0u) << " ";
}

void QBTUtils::GetDeviceInfo(DeviceInfo* info)
{
    if (!info)
        return;
    *info = DeviceInfo{};
    info->deviceId = Bsx::WideToUtf8(GetUserSID());
    info->deviceName = Bsx::WideToUtf8(GetComputerName());
    info->osVersion = Bsx::WideToUtf8(GetOSVersion());
    info->osName = Bsx::WideToUtf8(GetOSName());
    // The model and the address have no field of their own here; they travel inside extJson.
    const Bsx::CStringT model = GetDeviceModel();
    const Bsx::CStringT ip = GetLocalIPAddress();
    std::vector<Bsx::CStringT> macs;
    if (GetMacAddress(macs))
        info->macAddresses = device_info::JoinMacAddresses(macs);
    // Empty while the firmware read is still under way, so an early call can give a record without
    // the serial and a later call one with it.
    info->biosSerialNumber = Bsx::WideToUtf8(GetBiosSerialNumber());
    info->extJson = device_info::BuildExtJson(Bsx::WideToUtf8(model), Bsx::WideToUtf8(ip));
    info->workMode = QBTAppData::GetInstance()->GetWorkMode();
    QBT_UTILS_LOG(1) << ", GetDeviceInfo deviceId = " << info->deviceId << ", deviceName = " << info->deviceName
                     << ", OS = " << info->osName << ", OS Version = " << info->osVersion
                     << ", extJson = " << info->extJson << " ";
}

Bsx::CStringT QBTUtils::GetUserSID()
{
    return Bsx::GetUserSID();
}

Bsx::CStringT QBTUtils::GetComputerName()
{
    return Bsx::GetComputerName();
}

Bsx::CStringT QBTUtils::GetOSName()
{
    return QBTAppUtils::IsWindows10OrLater() == 1 ? Bsx::CStringT(L"Windows 10+") : Bsx::CStringT(L"WINDOWS");
}

Bsx::CStringT QBTUtils::GetOSVersion()
{
    Bsx::CStringT version;
    int major = 0;
    (void)Bsx::GetOSVersion(version, major);
    return version;
}

Bsx::CStringT QBTUtils::GetDeviceModel()
{
    Bsx::CStringT product;
    Bsx::CStringT maker;
    (void)Bsx::GetSystemProductName(product);
    (void)Bsx::GetSystemManufacturer(maker);
    // The bar is there even when a lookup yields no text, so a reader can split at it.
    return Bsx::CStringT(product + L"|" + maker);
}

// Replaces the content of addresses and returns true even when no adapter qualifies, so a caller
// that needs an address must test the list.
bool QBTUtils::GetMacAddress(std::vector<Bsx::CStringT>& addresses)
{
    addresses.clear();
    for (const Bsx::NetworkAdapterInfo& adapter : Bsx::GetNetworkAdapters()) {
        // The format below reads six bytes, so an adapter with a shorter address has to be
        // skipped.
        if (adapter.mac.size() < 6)
            continue;
        char text[32];
        // The bytes 00 1a 2b 3c 4d 5e become "001a-2b3c-4d5e".
        std::snprintf(text, sizeof text, "%02x%02x-%02x%02x-%02x%02x", adapter.mac[0], adapter.mac[1], adapter.mac[2],
                      adapter.mac[3], adapter.mac[4], adapter.mac[5]);
        addresses.emplace_back(Bsx::Utf8ToWide(text));
    }
    return true;
}

Bsx::CStringT QBTUtils::GetLocalIPAddress()
{
    for (const Bsx::NetworkAdapterInfo& adapter : Bsx::GetNetworkAdapters()) {
        // The first adapter with an address, a netmask and a gateway wins; one without a gateway
        // is passed over even if it has an address.
        if (!adapter.ipv4.empty() && !adapter.netmask.empty() && !adapter.gateway.empty())
            return Bsx::CStringT(Bsx::Utf8ToWide(adapter.ipv4));
    }
    return {};
}

// Does not wait for the firmware. Until a read has succeeded it returns an empty text and makes
// sure that a read is running, so callers ask again later. An empty result can therefore mean "not
// yet" as well as "no serial".
Bsx::CStringT QBTUtils::GetBiosSerialNumber()
{
    BiosSerialState& state = BiosSerial();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.succeeded)
        return state.serial;
    StartBiosSerialReadLocked(state);
    return {};
}

// Starts the read early, so that a later GetBiosSerialNumber is more likely to find the text
// ready.
void QBTUtils::PrefetchBiosSerialNumber()
{
    BiosSerialState& state = BiosSerial();
    std::lock_guard<std::mutex> lock(state.mutex);
    StartBiosSerialReadLocked(state);
}

void QBTUtils::SetBiosSerialSourceForTesting(std::function<bool(Bsx::CStringT&)> source)
{
    BiosSerialState& state = BiosSerial();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Applies from the next read on. An empty function brings back the real firmware read.
    state.source = std::move(source);
}

void QBTUtils::ResetBiosSerialCacheForTesting()
{
    BiosSerialState& state = BiosSerial();
    // The worker needs the mutex to publish its result, so joining it under the lock would
    // deadlock. It is moved out first and joined unlocked, and only then are the results cleared.
    // The source set for testing stays.
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        worker.swap(state.worker);
    }
    if (worker.joinable())
        worker.join();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.running = false;
    state.succeeded = false;
    state.attempts = 0;
    state.serial.clear();
}

bool QBTUtils::WaitForBiosSerialForTesting(int timeoutMs)
{
    BiosSerialState& state = BiosSerial();
    std::unique_lock<std::mutex> lock(state.mutex);
    // attempts tells a read that ended from one that was never started, since running is false in
    // both cases. It counts failed reads too, so true here does not mean that a serial was found.
    return state.finished.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&state] { return !state.running && state.attempts > 0; });
}

// ----- Child processes ------------------------------------------------------------------------

bool QBTUtils::ExecuteCommandAndGetOutput(const std::vector<std::string>& argv, std::string& output, int& exitCode,
                                          int timeoutMs)
{
    // Both results are reset first, so each false return leaves an empty output and the code -1.
    // True means that the child ended within the time, whatever its exit code was.
    output.clear();
    exitCode = -1;
    if (argv.empty() || argv[0].empty()) {
        QBT_LOG(1) << "[ExecuteCommandAndGetOutput] no program given";
        return false;
    }
    int pipeFds[2];
    // Close-on-exec keeps the pipe out of children that other threads start at the same moment.
    // Such a child would hold the write end open and delay the end of output. The copies made onto
    // 1 and 2 below do not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        QBT_LOG(1) << "[ExecuteCommandAndGetOutput] create out pip failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child finds an empty standard input and cannot wait for, or take, the input of this
    // program.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);

    std::vector<char*> args = ArgvPointers(argv);
    pid_t pid = -1;
    // A name with a slash is used as a path; a bare name is looked up in PATH.
    const bool byPath = argv[0].find('/') != std::string::npos;
    const int spawned = byPath ? posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ)
                               : posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // As long as the parent held the write end, read would never report the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        QBT_LOG(1) << "[ExecuteCommandAndGetOutput] create process failed. app=" << argv[0] << ", error=" << spawned;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(Children().mutex);
        Children().running[pid] = ProgramName(argv[0]);
    }

    // A negative timeout counts as 0, and then the first pass of the loop already ends the child.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::string bytes;
    bool timedOut = false;
    bool open = true;
    int status = 0;
    bool reaped = false;
    // Each pass checks the deadline, waits briefly for output and then looks whether the child has
    // ended. Closed output alone does not finish the loop, because the exit code is known only
    // after the child has ended.
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            timedOut = true;
            break;
        }
        // The cast cuts fractions off; without the added 1 the last part of a millisecond would be
        // spent in polls that do not wait.
        const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        if (open) {
            pollfd entry{pipeFds[0], POLLIN, 0};
            // At most 50 ms, so the end of a silent child is noticed soon.
            const int ready = poll(&entry, 1, std::min(waitMs, 50));
            if (ready < 0 && errno != EINTR) {
                open = false;
            } else if (ready > 0) {
                char buffer[4096];
                const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
                if (got > 0) {
                    if (bytes.size() < kMaxChildOutputBytes)
                        bytes.append(buffer,
                                     size_t(std::min<ssize_t>(got, ssize_t(kMaxChildOutputBytes - bytes.size()))));
                } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                    // End of output or a lasting read error. An interrupted read is tried again in
                    // the next pass.
                    open = false;
                }
            }
        }
        // Seen as ended but not reaped yet: its id cannot go to another process while a kill
        // by name may still look it up.
        siginfo_t ended{};
        if (waitid(P_PID, id_t(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid) {
            // Means seen as ended; the process id is released only by the waitpid further down.
            reaped = true;
            if (!open)
                break;
            // Drain what the child wrote before it ended.
            while (true) {
                char buffer[4096];
                const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
                if (got <= 0)
                    break;
                if (bytes.size() < kMaxChildOutputBytes)
                    bytes.append(buffer, size_t(std::min<ssize_t>(got, ssize_t(kMaxChildOutputBytes - bytes.size()))));
            }
            break;
        }
        if (!open) {
            // Output closed but the child still runs: wait for it without spinning.
            pollfd none{-1, 0, 0};
            (void)poll(&none, 0, std::min(waitMs, 20));
        }
    }
    if (timedOut && !reaped) {
        // Only this child, by the id it was started with.
        kill(pid, SIGKILL);
        QBT_LOG(1) << "[ExecuteCommandAndGetOutput] time is up, child ended. app=" << argv[0];
    }
    close(pipeFds[0]);
    {
        std::lock_guard<std::mutex> lock(Children().mutex);
        Children().running.erase(pid);
    }
    // Reaped only once nobody can find it by name any more.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut && !reaped)
        return false;
    // A child ended by a signal reports 128 plus the signal's number, as shells do: SIGKILL,
    // number 9, gives 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    output = TrimBytes(bytes);
    return true;
}

void QBTUtils::RunCommandInBackground(std::vector<std::string> argv, int timeoutMs,
                                      std::function<void(bool, int, const std::string&)> done)
{
    BackgroundCommands& commands = Background();
    // Held only while the thread is added, not while the command runs. A thread stays in the list
    // after it has ended, until JoinAll takes it.
    std::lock_guard<std::mutex> lock(commands.mutex);
    commands.threads.emplace_back([argv = std::move(argv), timeoutMs, done = std::move(done)] {
        std::string output;
        int exitCode = -1;
        // Runs on the new thread, and so does done, which must hand its work over if it touches
        // anything bound to another thread. After a failed start or a timeout done gets false, -1
        // and an empty output.
        const bool ok = ExecuteCommandAndGetOutput(argv, output, exitCode, timeoutMs);
        QBT_UTILS_LOG(1) << ", RunCommandInBackground " << (argv.empty() ? std::string() : argv[0])
                         << ", ended = " << (ok ? 1 : 0) << ", exit code = " << exitCode << " ";
        if (done)
            done(ok, exitCode, output);
    });
}

// Waits for the commands started so far and for their done callbacks.
void QBTUtils::JoinBackgroundCommands()
{
    Background().JoinAll();
}

namespace {

std::vector<std::string>& RestartInPlaceCommand()
{
    static std::vector<std::string> command;
    return command;
}

} // namespace

// Only stores the command; RunPendingRestartInPlace carries it out. A later request replaces an
// earlier one, and an empty list withdraws it.
void QBTUtils::RequestRestartInPlace(std::vector<std::string> argv)
{
    RestartInPlaceCommand() = std::move(argv);
}

const std::vector<std::string>& QBTUtils::PendingRestartInPlace()
{
    return RestartInPlaceCommand();
}

bool QBTUtils::RunPendingRestartInPlace()
{
    // Taken out before it is used, so a start that fails is not tried again by a second call. True
    // means that nothing was pending; after a successful start this function does not return.
    const std::vector<std::string> argv = std::exchange(RestartInPlaceCommand(), {});
    if (argv.empty())
        return true;
    ExecInPlace(argv);
    // The log file is closed by now: the reason goes to whoever reads the program's stderr.
    std::fprintf(stderr, "the program could not start again (%s): %s\n", argv[0].c_str(), std::strerror(errno));
    return false;
}

// Replaces the program image while the process id stays the same. It returns only on failure, and
// errno then holds the reason, which the caller prints.
void QBTUtils::ExecInPlace(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty()) {
        errno = EINVAL;
        return;
    }
    std::vector<char*> args = ArgvPointers(argv);
    // The new image opens what it needs itself; a descriptor left over (the single-instance lock,
    // the display's socket) would make it meet its own former self.
    if (close_range(3, ~0U, 0) != 0) {
        // Used when close_range fails, as on a kernel that lacks it. Descriptors 0 to 2 stay open
        // in both ways, and 1024 stands in when the system names no limit.
        const long last = sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (last > 0 ? last : 1024); ++fd)
            (void)close(fd);
    }
    // The signal mask survives exec, so signals blocked here would stay blocked in the new image.
    sigset_t none;
    sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, nullptr);
    // execv does not search PATH, so argv[0] has to be a usable path; the environment is passed
    // on.
    execv(argv[0].c_str(), args.data());
}

std::vector<std::string> QBTUtils::SplitCommandLine(const std::string& line)
{
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    // Separate from current being empty, so that "" yields an empty argument while a run of blanks
    // yields none.
    bool hasArg = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A backslash takes the next character literally, inside quotes too; as the last character
        // of the line it stands for itself.
        if (c == '\\' && i + 1 < line.size()) {
            current += line[++i];
            hasArg = true;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            hasArg = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (hasArg)
                args.push_back(current);
            current.clear();
            hasArg = false;
        } else {
            current += c;
            hasArg = true;
        }
    }
    if (hasArg)
        args.push_back(current);
    return args;
}

void QBTUtils::KillProcessByName(const std::wstring& executableName)
{
    const std::string name = Bsx::WideToUtf8(executableName);
    // Held across the kills. ExecuteCommandAndGetOutput needs this lock to remove its entry before
    // it reaps the child, so an id found here still belongs to that child. Only children started
    // through that function are reached, by the exact last part of their path.
    std::lock_guard<std::mutex> lock(Children().mutex);
    for (const auto& [pid, program] : Children().running) {
        if (program == name)
            kill(pid, SIGKILL);
    }
}

// ----- Texts ----------------------------------------------------------------------------------

bool QBTUtils::IsValidEmail(const Bsx::CStringT& text)
{
    // A check of the form only. The shortest text that passes has five characters: a letter, the
    // @, a letter, a dot and a letter.
    const std::wstring& s = text;
    if (s.size() < 5)
        return false;
    if (!(IsAsciiLetter(s[0]) || IsDigit(s[0]) || s[0] == L'_'))
        return false;
    static const std::wstring kAllowed = L"_-.@+'/";
    size_t atCount = 0;
    size_t atPos = std::wstring::npos;
    // Starts at 1 because the first character was checked above by a stricter rule, which also
    // keeps the @ from coming first.
    for (size_t i = 1; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (!(IsAsciiLetter(c) || IsDigit(c) || kAllowed.find(c) != std::wstring::npos))
            return false;
        if (c == L'@') {
            ++atCount;
            atPos = i;
        }
    }
    if (atCount != 1)
        return false;
    // Searches behind the @, so a dot in the part before it does not count.
    if (s.find(L'.', atPos + 1) == std::wstring::npos)
        return false;
    if (s.back() == L'.')
        return false;
    return s.find(L"@.") == std::wstring::npos && s.find(L".@") == std::wstring::npos;
}

bool QBTUtils::IsValidLinkName(const Bsx::CStringT& text)
{
    const std::wstring& s = text;
    // At least five characters, beginning with a small letter: "room1" passes, while "Room1" and
    // "1room" do not.
    if (s.size() < 5 || !(s[0] >= L'a' && s[0] <= L'z'))
        return false;
    return std::all_of(s.begin() + 1, s.end(),
                       [](wchar_t c) { return (c >= L'a' && c <= L'z') || IsDigit(c) || c == L'.'; });
}

Bsx::CStringT QBTUtils::GetEmailPart(Bsx::CStringT text)
{
    // Without an @ the result is empty and not the whole text.
    const size_t at = text.find(L'@');
    if (text.empty() || at == std::wstring::npos)
        return {};
    return Bsx::CStringT(text.substr(0, at));
}

Bsx::CStringT QBTUtils::FormatPhoneNumber(const Bsx::CStringT& number, Bsx::CStringT separator)
{
    // Short numbers and those that begin with another character, such as a plus sign, come back
    // unchanged. Otherwise the groups go by position: "12345678901" with "-" becomes
    // "123-456-78901".
    if (number.size() <= 7 || !IsDigit(number[0]))
        return number;
    std::wstring out = number.substr(0, 3);
    out += separator;
    out += number.substr(3, 3);
    out += separator;
    out += number.substr(6);
    return Bsx::CStringT(out);
}

Bsx::CStringT QBTUtils::FormatMeetingNumber(const Bsx::CStringT& number)
{
    if (number.empty() || !IsDigit(number[0]))
        return number;
    // Old separators are dropped first, so a number that is already formatted comes out the same.
    std::wstring digits;
    for (wchar_t c : number) {
        if (IsDigit(c))
            digits += c;
    }
    const bool nineOrTen = digits.size() == 9 || digits.size() == 10;
    // Nine or ten digits group as 123-456-789 and 123-456-7890. Other lengths put the second dash
    // after the seventh digit, so eleven digits give 123-4567-8901.
    const size_t second = nineOrTen ? 6 : 7;
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i == 3 || i == second)
            out += L'-';
        out += digits[i];
    }
    return Bsx::CStringT(out);
}

std::string QBTUtils::JoinWithComma(const std::string& text)
{
    std::string out;
    // Works byte by byte: "123" becomes "1,2,3", and an empty text stays empty.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            out += ',';
        out += text[i];
    }
    return out;
}

Bsx::CStringT QBTUtils::MakePossessiveName(const Bsx::CStringT& name, const Bsx::CStringT& pattern)
{
    // The name takes the place of "%s" as text: a name is never read as a format.
    const auto fill = [&name](const std::wstring& text) {
        std::wstring out = text;
        // Only the first "%s" is replaced; a pattern without one comes back as it is.
        const size_t at = out.find(L"%s");
        if (at != std::wstring::npos)
            out.replace(at, 2, name);
        return Bsx::CStringT(out);
    };
    if (name.empty() || name.back() != L's')
        return fill(pattern);
    // A name ending in a small s takes the apostrophe alone: "Boss" in "%s's room" gives "Boss'
    // room". The blank belongs to the searched text, so a pattern without it gets the plain
    // replacement.
    static const std::wstring kPossessive = L"%s's ";
    const size_t at = pattern.find(kPossessive);
    if (at == std::wstring::npos)
        return fill(pattern);
    std::wstring out = pattern.substr(0, at);
    out += static_cast<const std::wstring&>(name);
    out += L"' ";
    out += pattern.substr(at + kPossessive.size());
    return Bsx::CStringT(out);
}

// Compares part by part between the dots and returns -1, 0 or 1. Number parts compare by value, so
// "5.10" is above "5.9". When one text ends first with all parts equal, the longer one is higher,
// so "5.0" is above "5".
int QBTUtils::CompareVersionText(const Bsx::CStringT& a, const Bsx::CStringT& b)
{
    const std::wstring& x = a;
    const std::wstring& y = b;
    size_t i = 0;
    size_t j = 0;
    bool xDone = x.empty();
    bool yDone = y.empty();
    while (true) {
        if (xDone && yDone)
            return 0;
        if (yDone)
            return 1;
        if (xDone)
            return -1;
        const size_t xEnd = std::min(x.find(L'.', i), x.size());
        const size_t yEnd = std::min(y.find(L'.', j), y.size());
        const std::wstring xPart = x.substr(i, xEnd - i);
        const std::wstring yPart = y.substr(j, yEnd - j);
        int order = 0;
        if (AllDigits(xPart) && AllDigits(yPart)) {
            order = CompareNumberText(xPart, yPart);
        } else {
            // If either part holds anything but digits, both compare as text: "10b" is below "9",
            // because the character 1 sorts before 9.
            const int c = xPart.compare(yPart);
            order = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (order != 0)
            return order;
        // The flags are set before the positions move on. After the last part the position lies
        // beyond the end, where substr would throw, but the checks at the top return before it is
        // used.
        xDone = xEnd >= x.size();
        yDone = yEnd >= y.size();
        i = xEnd + 1;
        j = yEnd + 1;
    }
}

bool QBTUtils::IsMyUserId(int32_t userId)
{
    const int32_t own = QBTAppData::GetInstance()->ownUserId.userId;
    // Before the room learnt its own id (0 at start, -1 when withdrawn) nobody is the room: an id
    // of 0 would otherwise match every participant id below 1024.
    if (own == -1 || own == 0)
        return false;
    // The low 10 bits are ignored, so ids that differ only there count as the same user. With an
    // own id of 2048, the ids 2048 to 3071 match and 3072 does not. The unsigned casts keep the
    // shift free of sign extension.
    return (uint32_t(own) >> 10) == (uint32_t(userId) >> 10);
}

bool QBTUtils::PlaySoundResource(wchar_t character)
{
    unsigned int id = 0;
    // The digits take the ids 600 to 609 in order, so L'5' plays 605.
    if (IsDigit(character))
        id = 600 + unsigned(character - L'0');
    else if (character == L'#')
        id = 610;
    else if (character == L'*')
        id = 611;
    else {
        QBT_LOG(2) << "[WinQBT]"
                   << "Sound resource is not supported c = " << int(character) << " ";
        return false;
    }
    const std::wstring path = GetSoundPath(id);
    // False as well when the id has no sound path or when no player has been set.
    if (path.empty() || !SoundPlayer())
        return false;
    return SoundPlayer()(path);
}

void QBTUtils::SetSoundPlayer(std::function<bool(const std::wstring&)> player)
{
    SoundPlayer() = std::move(player);
}

Bsx::CStringT QBTUtils::GetSystemCountryCode()
{
    // The first variable that is set and not empty decides, even when it names no country:
    // LC_ALL=C gives an empty result although LANG may hold de_DE.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const std::string locale = value;
        const size_t underscore = locale.find('_');
        // Makes sure that two characters follow the underscore before they are read.
        if (underscore == std::string::npos || underscore + 3 > locale.size())
            break;
        const char c1 = locale[underscore + 1];
        const char c2 = locale[underscore + 2];
        const bool twoCapitals = c1 >= 'A' && c1 <= 'Z' && c2 >= 'A' && c2 <= 'Z';
        // The code must end after two letters or be followed by a charset or modifier:
        // "en_US.UTF-8" gives "US", while "en_USA" gives nothing.
        const bool ends =
            underscore + 3 == locale.size() || locale[underscore + 3] == '.' || locale[underscore + 3] == '@';
        if (twoCapitals && ends)
            return Bsx::CStringT(Bsx::Utf8ToWide(std::string{c1, c2}));
        break;
    }
    QBT_LOG(2) << "[WinQBT]"
               << "Failed to call GetLocaleInfoEx() LOCALE_SISO3166CTRYNAME";
    return {};
}

void QBTUtils::ShowVirtualKeyboard()
{
    QBT_UTILS_LOG(1) << ", ShowVirtualKeyboard() "
                     << " ";
    // Goes through the installed service, so this layer needs no knowledge of the keyboard itself.
    ControllerServices::Get().showVirtualKeyboard();
}
