/*
 * Writes a text report when a fatal signal arrives, then ends the process by that same signal.
 * Install does the costly work ahead: it resolves the folder, renders the header, loads the
 * unwinder and sets up the alternate stack before it hooks the signals. The handler then reads
 * g_state, formats into stack buffers and writes straight to a file descriptor. Uninstall puts
 * back the saved handlers and stack; an alternate stack belongs to a thread, so call it on the
 * thread that called Install.
 */
#include "crash/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bsx/BsxString.h"
#include "bsx/FileName.h"
#include "bsx/Logging.h"

namespace crash {

namespace {

struct SignalEntry {
    int number;
    const char* name;
};
// The position here is also the index into g_state.previous, so Install and Uninstall must walk
// the same table.
constexpr SignalEntry kSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};
constexpr size_t kSignalCount = std::size(kSignals);
constexpr int kMaxFrames = 64;
constexpr size_t kAltStackSize = 256 * 1024;

// Everything the handler needs is prepared at install time: it must not allocate.
struct InstalledState {
    char folder[PATH_MAX] = {};
    char header[4096] = {};
    // The handler writes exactly this many bytes and does not look for a terminator.
    size_t headerLength = 0;
    struct sigaction previous[kSignalCount] = {};
    void* altStack = nullptr;
    // Says only that the earlier stack could be queried, not that there was one; Uninstall checks
    // ss_sp as well.
    bool hadAltStack = false;
    stack_t previousAltStack = {};
};

InstalledState g_state;
std::atomic<bool> g_installed{false};
// Counts entries into the handler and is not reset, so one report at most is written per process.
std::atomic<int> g_handling{0};

// ---- async-signal-safe helpers ----

void WriteAll(int fd, const char* text, size_t length)
{
    // write may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other failure drops the rest, as a handler has nobody to
    // tell.
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, std::strlen(text));
}

// Appends the decimal digits of v to buf at pos, at least width digits.
size_t PutNumber(char* buf, size_t pos, size_t cap, unsigned long long v, int width = 1)
{
    // A 64-bit value has at most 20 digits. They are collected lowest first and copied out
    // backwards: 7 with width 2 is stored as '7', '0' and comes out as "07".
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 24);
    while (n < width && n < 24)
        digits[n++] = '0';
    // Keeps one byte for the terminator, so text that does not fit is cut. pos must be below cap
    // on entry; the result is where the next Put call continues.
    while (n > 0 && pos + 1 < cap)
        buf[pos++] = digits[--n];
    buf[pos] = '\0';
    return pos;
}

size_t PutText(char* buf, size_t pos, size_t cap, const char* text)
{
    while (*text && pos + 1 < cap)
        buf[pos++] = *text++;
    buf[pos] = '\0';
    return pos;
}

// UTC calendar fields from seconds since 1970 (days-from-civil inverse), no library calls.
void UtcFields(long long secs, int& y, int& mo, int& d, int& h, int& mi, int& s)
{
    long long days = secs / 86400;
    long long rem = secs % 86400;
    // Division rounds toward zero, so times before 1970 need a borrow: -1 gives day 0 and
    // remainder -1, which becomes day -1 and 86399, that is 23:59:59 on 1969-12-31.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    h = static_cast<int>(rem / 3600);
    mi = static_cast<int>(rem % 3600 / 60);
    s = static_cast<int>(rem % 60);
    // Counts days from 0000-03-01 instead of 1970-01-01. With years starting in March the leap day
    // comes last and does not shift the other months.
    days += 719468;
    // The calendar repeats every 400 years, or 146097 days; the subtraction makes negative days
    // round down.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // From March on, each five months hold 153 days, so this gives the month with March as 0.
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    mo = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next calendar year. Example: day 11016 shifts to 730484,
    // giving era 4, doe 146096, yoe 399, doy 365 and mp 11, hence 2000-02-29.
    y = static_cast<int>(yoe + era * 400 + (mo <= 2 ? 1 : 0));
}

// Compact gives "20000229-000000", fit for a file name; otherwise "2000-02-29 00:00:00".
size_t PutTimestamp(char* buf, size_t pos, size_t cap, long long secs, bool compact)
{
    int y, mo, d, h, mi, s;
    UtcFields(secs, y, mo, d, h, mi, s);
    pos = PutNumber(buf, pos, cap, static_cast<unsigned long long>(y), 4);
    if (!compact)
        pos = PutText(buf, pos, cap, "-");
    pos = PutNumber(buf, pos, cap, static_cast<unsigned long long>(mo), 2);
    if (!compact)
        pos = PutText(buf, pos, cap, "-");
    pos = PutNumber(buf, pos, cap, static_cast<unsigned long long>(d), 2);
    pos = PutText(buf, pos, cap, compact ? "-" : " ");
    pos = PutNumber(buf, pos, cap, static_cast<unsigned long long>(h), 2);
    if (!compact)
        pos = PutText(buf, pos, cap, ":");
    pos = PutNumber(buf, pos, cap, static_cast<unsigned long long>(mi), 2);
    if (!compact)
        pos = PutText(buf, pos, cap, ":");
    pos = PutNumber(buf, pos, cap, static_cast<unsigned long long>(s), 2);
    return pos;
}

const char* SignalName(int sig)
{
    for (const SignalEntry& e : kSignals)
        if (e.number == sig)
            return e.name;
    return "unknown signal";
}

void DieBySignal(int sig)
{
    // The default action must be back first, or raise would enter OnFatalSignal again.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    // A signal is blocked while its own handler runs; without this the raise would stay pending
    // until the handler returns.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(sig);
    // A fault re-executes the faulting instruction on return and now dies by the default action.
}

void WriteReport(int sig, const siginfo_t* info)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);

    // The folder fits in PATH_MAX with its terminator; the 64 extra bytes hold the slash, prefix,
    // timestamp, process id and extension.
    char path[PATH_MAX + 64];
    size_t p = PutText(path, 0, sizeof path, g_state.folder);
    p = PutText(path, p, sizeof path, "/");
    p = PutText(path, p, sizeof path, kReportPrefix);
    p = PutTimestamp(path, p, sizeof path, now.tv_sec, true);
    p = PutText(path, p, sizeof path, "_");
    p = PutNumber(path, p, sizeof path, static_cast<unsigned long long>(::getpid()));
    PutText(path, p, sizeof path, ".txt");

    // Only the owner may read the report.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    WriteAll(fd, g_state.header, g_state.headerLength);
    char line[256];
    size_t n = PutText(line, 0, sizeof line, "Signal: ");
    n = PutNumber(line, n, sizeof line, static_cast<unsigned long long>(sig));
    n = PutText(line, n, sizeof line, " (");
    n = PutText(line, n, sizeof line, SignalName(sig));
    n = PutText(line, n, sizeof line, ")\nSignal code: ");
    const int code = info ? info->si_code : 0;
    // PutNumber takes unsigned values, so the sign is written by hand: -6 becomes "-" and "6".
    if (code < 0) {
        n = PutText(line, n, sizeof line, "-");
        // Widened before it is negated, because the smallest int has no positive int counterpart.
        n = PutNumber(line, n, sizeof line, static_cast<unsigned long long>(-static_cast<long long>(code)));
    } else {
        n = PutNumber(line, n, sizeof line, static_cast<unsigned long long>(code));
    }
    n = PutText(line, n, sizeof line, "\nTime (UTC): ");
    n = PutTimestamp(line, n, sizeof line, now.tv_sec, false);
    n = PutText(line, n, sizeof line, "\nProcess: ");
    n = PutNumber(line, n, sizeof line, static_cast<unsigned long long>(::getpid()));
    n = PutText(line, n, sizeof line, ", thread ");
    n = PutNumber(line, n, sizeof line, static_cast<unsigned long long>(::syscall(SYS_gettid)));
    n = PutText(line, n, sizeof line, "\nBacktrace:\n");
    WriteAll(fd, line, n);

    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor, whereas backtrace_symbols would allocate.
    if (count > 0)
        ::backtrace_symbols_fd(frames, count, fd);
    // A report without this line was cut short, for instance by a second fault.
    WriteText(fd, "End of report\n");
    ::fsync(fd);
    ::close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    // A second fault (in this handler or on another thread at the same time) dies at once.
    if (g_handling.fetch_add(1) == 0)
        WriteReport(sig, info);
    // Reached even when no report could be opened, so the exit status does not depend on the dump
    // folder.
    DieBySignal(sig);
}

std::string BuildHeader(const SetupRecord& r)
{
    std::string h = "Crash report: " + Bsx::WideToUtf8(r.title) + "\n";
    h += "Application: " + Bsx::WideToUtf8(r.appLabel) + "\n";
    h += "Version: " + Bsx::WideToUtf8(r.version) + "\n";
    h += "Report to: " + Bsx::WideToUtf8(r.reportEmail) + "\n";
    h += "Privacy: " + Bsx::WideToUtf8(r.privacyUrl) + "\n";
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "Settings: size %u, options %u %u %u, flags 0x%X, dump type 0x%X\n",
                  static_cast<unsigned>(r.size), r.options[0], r.options[1], r.options[2], r.flags, r.dumpType);
    h += numbers;
    return h;
}

} // namespace

int Install(const SetupRecord& record)
{
    if (g_installed.load())
        return kAlreadyInstalled;
    const std::string folder = Bsx::CFileName::ToSystemPath(record.dumpFolder);
    if (folder.empty() || !Bsx::CFileName::IsDirectory(record.dumpFolder))
        return kNoDumpFolder;
    if (folder.size() >= sizeof g_state.folder)
        return kPathTooLong;

    // Replaced only after the checks above, so a call refused by them leaves the saved handlers
    // alone.
    g_state = InstalledState{};
    std::memcpy(g_state.folder, folder.c_str(), folder.size() + 1);
    const std::string header = BuildHeader(record);
    // A longer header is cut to 4095 bytes.
    g_state.headerLength = std::min(header.size(), sizeof g_state.header - 1);
    std::memcpy(g_state.header, header.data(), g_state.headerLength);

    // backtrace() loads its unwinder on first use, which allocates: do that now, not in the handler.
    void* warm[4];
    (void)::backtrace(warm, 4);

    // After a stack overflow the normal stack has no room left for a handler, so it needs one of
    // its own.
    g_state.altStack = std::malloc(kAltStackSize);
    if (!g_state.altStack)
        return kNoSignalStack;
    stack_t ss{};
    ss.ss_sp = g_state.altStack;
    ss.ss_size = kAltStackSize;
    ss.ss_flags = 0;
    // Must be asked before the next call replaces the current stack.
    g_state.hadAltStack = ::sigaltstack(nullptr, &g_state.previousAltStack) == 0;
    if (::sigaltstack(&ss, nullptr) != 0) {
        std::free(g_state.altStack);
        g_state.altStack = nullptr;
        return kNoSignalStack;
    }

    for (size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = OnFatalSignal;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // No other signal is held back meanwhile, so a different fault inside the handler reaches
        // OnFatalSignal and ends the process.
        sigemptyset(&sa.sa_mask);
        if (::sigaction(kSignals[i].number, &sa, &g_state.previous[i]) != 0) {
            // Only entries before i were replaced: if SIGFPE (i = 2) is refused, SIGSEGV and
            // SIGBUS are put back.
            for (size_t j = 0; j < i; ++j)
                ::sigaction(kSignals[j].number, &g_state.previous[j], nullptr);
            return kHandlerRefused;
        }
    }
    g_installed = true;
    QBT_LOG(1) << "crash reporter installed, reports go to " << folder;
    return kInstalled;
}

void Uninstall()
{
    // The exchange lets just one caller do the undoing.
    if (!g_installed.exchange(false))
        return;
    // Handlers go first, then the alternate stack, and the memory last; freed earlier, it could
    // still be used by a signal.
    for (size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i].number, &g_state.previous[i], nullptr);
    if (g_state.hadAltStack && g_state.previousAltStack.ss_sp) {
        ::sigaltstack(&g_state.previousAltStack, nullptr);
    } else {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    std::free(g_state.altStack);
    g_state.altStack = nullptr;
}

bool IsInstalled()
{
    return g_installed.load();
}

bool CanWriteToFolder(const std::wstring& folder, const std::string& prefix)
{
    if (folder.empty())
        return false;
    // mkstemp overwrites the six X's in place, so the same string later names the file to unlink.
    std::string pattern = Bsx::CFileName::ToSystemPath(folder) + "/" + prefix + "XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(pattern.c_str());
    return true;
}

} // namespace crash
