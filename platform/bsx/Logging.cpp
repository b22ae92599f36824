#include "bsx/Logging.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "bsx/BsxString.h"
#include "bsx/FileName.h"
#include "clock/Clock.h"

namespace logging {

namespace {

constexpr size_t kMaxFileBytes = 10 * 1024 * 1024;
constexpr size_t kMaxFiles = 5;

constexpr const char* kLevelNames[] = {"VERBOSE", "INFO", "WARNING", "ERROR", "FATAL"};

const char* LevelName(int level)
{
    if (level < 0)
        return kLevelNames[0];
    if (level >= static_cast<int>(std::size(kLevelNames)))
        return kLevelNames[std::size(kLevelNames) - 1];
    return kLevelNames[level];
}

int LevelFromEnvironment()
{
    const char* env = std::getenv("QBT_LOG_LEVEL");
    int level = 0;
    if (env && Bsx::StringToInt(std::string(env), &level))
        return level;
    return 0;
}

std::atomic<int>& MinLevel()
{
    static std::atomic<int> level{LevelFromEnvironment()};
    return level;
}

// Repeats of one line are counted rather than written: a peer that makes the program log a line
// per connection must not push the earlier history out of the rotated files. The first one is
// written; those within the next second are counted, and the count is written as one line when
// the second is over, again each second while they go on.
constexpr int64_t kRepeatWindowMs = 1000;
// Lines followed at once; beyond it a new line takes the place of one that was not repeated, or
// is written without being followed.
constexpr size_t kMaxFollowedLines = 256;

struct Repeat {
    int64_t windowStartMs{0};
    int level{0};
    uint64_t count{0};
};

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> file;
    std::wstring path;
    // Followed lines (the text after the time, level and thread) and their current window.
    std::unordered_map<std::string, Repeat> repeats;
    int64_t nextSweepMs{0};
};

LogState& State()
{
    // Never destroyed: lines may still be written from static destructors at exit.
    static LogState* state = new LogState();
    return *state;
}

const char* BaseName(const char* file)
{
    if (!file)
        return "";
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

std::string Prefix(int level)
{
    using namespace std::chrono;
    // Log lines carry the real time of day, not the program's (test) clock: they are read by
    // people comparing them with other machines' logs.
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%s] [%ld] ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms, LevelName(level),
                  static_cast<long>(::syscall(SYS_gettid)));
    return buf;
}

// Writes a whole line; the state's lock is held.
void WriteLocked(LogState& state, const std::string& line)
{
    if (state.file) {
        try {
            state.file->info(line);
            return;
        } catch (...) {
            // Fall through to stderr: a full disk must not lose the line or stop the program.
        }
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Writes the counts of the windows that are over (all of them when all is set); a line that was
// repeated gets a new window, one that was not is no longer followed. The state's lock is held.
void SweepLocked(LogState& state, int64_t nowMs, bool all)
{
    if (!all && nowMs < state.nextSweepMs && state.nextSweepMs - nowMs <= kRepeatWindowMs)
        return;
    int64_t next = INT64_MAX;
    for (auto it = state.repeats.begin(); it != state.repeats.end();) {
        Repeat& r = it->second;
        // A clock that went back (a test clock replaced) ends the window too.
        const int64_t age = nowMs - r.windowStartMs;
        if (!all && age >= 0 && age < kRepeatWindowMs) {
            next = std::min(next, r.windowStartMs + kRepeatWindowMs);
            ++it;
            continue;
        }
        if (r.count == 0) {
            it = state.repeats.erase(it);
            continue;
        }
        WriteLocked(state, Prefix(r.level) + it->first + " [repeated " + std::to_string(r.count) +
                               " more times in the last second]");
        r.count = 0;
        r.windowStartMs = nowMs;
        next = std::min(next, nowMs + kRepeatWindowMs);
        ++it;
    }
    state.nextSweepMs = next;
}

// text: what follows the time, level and thread.
void Emit(int level, const std::string& text)
{
    const int64_t nowMs = qbt::Clock::NowMs();
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    SweepLocked(state, nowMs, false);
    const auto it = state.repeats.find(text);
    if (it != state.repeats.end()) {
        ++it->second.count;
        return;
    }
    if (state.repeats.size() >= kMaxFollowedLines) {
        // Room for this one in place of a line that has not been repeated.
        const auto quiet = std::find_if(state.repeats.begin(), state.repeats.end(),
                                        [](const auto& entry) { return entry.second.count == 0; });
        if (quiet != state.repeats.end())
            state.repeats.erase(quiet);
    }
    if (state.repeats.size() < kMaxFollowedLines) {
        state.repeats.emplace(text, Repeat{nowMs, level, 0});
        state.nextSweepMs = std::min(state.nextSweepMs, nowMs + kRepeatWindowMs);
    }
    WriteLocked(state, Prefix(level) + text);
}

} // namespace

int GetMinLogLevel()
{
    return MinLevel().load(std::memory_order_relaxed);
}
void SetMinLogLevel(int level)
{
    MinLevel().store(level, std::memory_order_relaxed);
}

LogStream& LogStream::operator<<(const char* s)
{
    m_text += s ? s : "NULL";
    return *this;
}
LogStream& LogStream::operator<<(const std::string& s)
{
    m_text += s;
    return *this;
}
LogStream& LogStream::operator<<(std::string_view s)
{
    m_text.append(s.data(), s.size());
    return *this;
}
LogStream& LogStream::operator<<(const wchar_t* s)
{
    m_text += s ? Bsx::WideToUtf8(std::wstring(s)) : "NULL";
    return *this;
}
LogStream& LogStream::operator<<(const std::wstring& s)
{
    m_text += Bsx::WideToUtf8(s);
    return *this;
}
LogStream& LogStream::operator<<(char c)
{
    m_text += c;
    return *this;
}
LogStream& LogStream::operator<<(wchar_t c)
{
    m_text += Bsx::WideToUtf8(std::wstring(1, c));
    return *this;
}
LogStream& LogStream::operator<<(bool b)
{
    m_text += b ? "1" : "0";
    return *this;
}
LogStream& LogStream::operator<<(int v)
{
    m_text += std::to_string(v);
    return *this;
}
LogStream& LogStream::operator<<(unsigned int v)
{
    m_text += std::to_string(v);
    return *this;
}
LogStream& LogStream::operator<<(long v)
{
    m_text += std::to_string(v);
    return *this;
}
LogStream& LogStream::operator<<(unsigned long v)
{
    m_text += std::to_string(v);
    return *this;
}
LogStream& LogStream::operator<<(long long v)
{
    m_text += std::to_string(v);
    return *this;
}
LogStream& LogStream::operator<<(unsigned long long v)
{
    m_text += std::to_string(v);
    return *this;
}

LogStream& LogStream::operator<<(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    m_text += buf;
    return *this;
}

LogStream& LogStream::operator<<(const void* p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    m_text += buf;
    return *this;
}

LogMessage::LogMessage(const char* file, int line, int level) : m_file(file), m_line(line), m_level(level)
{
    InstallWinLogSink();
}

LogMessage::~LogMessage()
{
    std::string line = BaseName(m_file);
    line += ':';
    line += std::to_string(m_line);
    line += ' ';
    line += m_stream.str();
    Emit(m_level, line);
}

void WriteLine(int level, const std::string& text)
{
    if (level < GetMinLogLevel())
        return;
    Emit(level, text);
}

bool InitLogFile(const std::wstring& logsFolder, const std::wstring& baseName)
{
    InstallWinLogSink();
    if (logsFolder.empty() || baseName.empty())
        return false;
    if (!Bsx::CFileName::CreateDirectories(logsFolder, 0700)) {
        WriteLine(LOG_ERROR, "logging: cannot create the logs folder " + Bsx::WideToUtf8(logsFolder));
        return false;
    }
    const std::wstring path = Bsx::CFileName::Join(logsFolder, baseName + L".log");
    std::shared_ptr<spdlog::logger> logger;
    // The log file is private like every other file of ours. spdlog opens with fopen (0666 less the
    // umask), so each file, also the fresh one after a rotation, is created 0600 just before, and
    // one left more open by an earlier version is brought back to 0600 once open.
    spdlog::file_event_handlers handlers;
    // Only a regular file is opened: spdlog's own open would wait for good on a FIFO put in its
    // place (for a reader), so the path is opened here without waiting and anything else is
    // refused, which leaves the program logging without a file and the FIFO as it was.
    handlers.before_open = [](const spdlog::filename_t& name) {
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        struct stat info {};
        const bool regular = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (!regular)
            throw spdlog::spdlog_ex(name + " is not a regular file that can be written", fd >= 0 ? 0 : error);
    };
    handlers.after_open = [](const spdlog::filename_t&, std::FILE* file) {
        if (file != nullptr)
            (void)::fchmod(::fileno(file), 0600);
    };
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(Bsx::WideToUtf8(path), kMaxFileBytes,
                                                                           kMaxFiles, false, handlers);
        // The loggers are kept here, not in spdlog's registry, so that several files in a row work.
        logger = std::make_shared<spdlog::logger>("qbt", std::move(sink));
        logger->set_pattern("%v");
        logger->set_level(spdlog::level::trace);
        // Every line is flushed: the last lines before a crash are the ones that matter.
        logger->flush_on(spdlog::level::trace);
    } catch (const std::exception& e) {
        WriteLine(LOG_ERROR, std::string("logging: cannot open the log file: ") + e.what());
        return false;
    }
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Counts so far belong where the lines went so far; the new file starts afresh.
    SweepLocked(state, qbt::Clock::NowMs(), true);
    state.repeats.clear();
    state.file = std::move(logger);
    state.path = path;
    return true;
}

void CloseLogFile()
{
    std::shared_ptr<spdlog::logger> old;
    {
        LogState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The counts so far belong in the file being closed.
        SweepLocked(state, qbt::Clock::NowMs(), true);
        state.repeats.clear();
        old = std::move(state.file);
        state.file.reset();
        state.path.clear();
    }
    if (old) {
        try {
            old->flush();
        } catch (...) {}
    }
}

std::wstring GetLogFilePath()
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.path;
}

void FlushLog()
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    SweepLocked(state, qbt::Clock::NowMs(), false);
    if (!state.file)
        return;
    try {
        state.file->flush();
    } catch (...) {}
    std::fflush(stderr);
}

} // namespace logging

namespace Bsx {

BsxFunctionLogger::BsxFunctionLogger(const char* name) : m_name(name ? name : "")
{
    if (logging::LOG_INFO >= logging::GetMinLogLevel())
        logging::WriteLine(logging::LOG_INFO, std::string("Enter ") + m_name);
}

BsxFunctionLogger::~BsxFunctionLogger()
{
    if (logging::LOG_INFO >= logging::GetMinLogLevel())
        logging::WriteLine(logging::LOG_INFO, std::string("Leave ") + m_name);
}

} // namespace Bsx
