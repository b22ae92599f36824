#pragma once

// The program's one logging layer. A line is built with LogMessage(...).stream() and written when
// the LogMessage is destroyed, with local time, level, thread id and source in front of the
// caller's text:
//   2024-05-06 14:30:00.123 [INFO] [4711] QBTController.cpp:120 [WinQBT] Class: X, Method(), ...
// Booleans are written as 1 and 0, null C strings as "NULL".
// Lines go to stderr until InitLogFile names a file; the file is rotated by size. Thread-safe.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace logging {

// Levels as the callers use them; most of the program logs at level 1.
constexpr int LOG_VERBOSE = 0;
constexpr int LOG_INFO = 1;
constexpr int LOG_WARNING = 2;
constexpr int LOG_ERROR = 3;
constexpr int LOG_FATAL = 4;

// Lowest level that is written. Default 0 (everything); the environment QBT_LOG_LEVEL overrides
// it at the first call; SetMinLogLevel changes it afterwards.
[[nodiscard]] int GetMinLogLevel();
void SetMinLogLevel(int level);

// Stream of one log line; narrow text is taken as UTF-8, wide text is converted to UTF-8.
class LogStream {
public:
    LogStream& operator<<(const char* s);
    LogStream& operator<<(const std::string& s);
    LogStream& operator<<(std::string_view s);
    LogStream& operator<<(const wchar_t* s);
    LogStream& operator<<(const std::wstring& s);
    LogStream& operator<<(char c);
    LogStream& operator<<(wchar_t c);
    LogStream& operator<<(bool b);
    LogStream& operator<<(int v);
    LogStream& operator<<(unsigned int v);
    LogStream& operator<<(long v);
    LogStream& operator<<(unsigned long v);
    LogStream& operator<<(long long v);
    LogStream& operator<<(unsigned long long v);
    LogStream& operator<<(double v);
    LogStream& operator<<(const void* p);

    [[nodiscard]] std::string str() const { return m_text; }

private:
    std::string m_text;
};

class LogMessage {
public:
    LogMessage(const char* file, int line, int level);
    ~LogMessage();
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    LogStream& stream() { return m_stream; }

private:
    const char* m_file;
    int m_line;
    int m_level;
    LogStream m_stream;
};

// Starts writing to <logsFolder>/<baseName>.log (rotating, 5 files of 10 MB, each mode 0600);
// creates the folder (mode 0700) when missing. False (and lines stay on stderr) when the file cannot be opened.
bool InitLogFile(const std::wstring& logsFolder, const std::wstring& baseName);
// Flushes and closes the file; later lines go to stderr again.
void CloseLogFile();
// Path of the open log file, empty when lines go to stderr.
[[nodiscard]] std::wstring GetLogFilePath();
void FlushLog();

// Writes one already composed text as a line (used by the windowing layer's sink).
void WriteLine(int level, const std::string& text);

// Routes the windowing layer's log lines into this logger. Called by InitLogFile and by the first
// LogMessage; harmless to call more than once.
void InstallWinLogSink();

} // namespace logging

namespace Bsx {

// Logs "Enter <name>" on construction and "Leave <name>" on destruction (level 1), to frame
// long-running bodies such as a worker thread's loop.
class BsxFunctionLogger {
public:
    explicit BsxFunctionLogger(const char* name);
    ~BsxFunctionLogger();
    BsxFunctionLogger(const BsxFunctionLogger&) = delete;
    BsxFunctionLogger& operator=(const BsxFunctionLogger&) = delete;

private:
    const char* m_name;
};

} // namespace Bsx

// A one-pass loop rather than if/else, so that an unbraced `if (x) QBT_LOG(1) << ...;` cannot
// capture a following else (and does not trip -Wdangling-else).
#define QBT_LOG(level)                                                                                                 \
    for (bool qbtLogOnce_ = (level) >= logging::GetMinLogLevel(); qbtLogOnce_; qbtLogOnce_ = false)                    \
    logging::LogMessage(__FILE__, __LINE__, (level)).stream()
