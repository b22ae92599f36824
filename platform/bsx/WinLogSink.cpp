/*
 * Routes the win layer's log lines to WriteLine, installing the sink once per process.
 */
#include <mutex>

#include "bsx/Logging.h"
#include "win/Log.h"

namespace logging {

void InstallWinLogSink()
{
    static std::once_flag once;
    std::call_once(once, [] { win::SetLogSink([](int level, const std::string& line) { WriteLine(level, line); }); });
}

} // namespace logging
