#pragma once

// Logging of the windowing layer. It sits below the common library, so it cannot use its logger;
// lines go to a sink that the common library installs (default: stderr).
// Lines read "[WinQBT] MessageLoop: ...". Levels follow the program's logger: 0 verbose, 1 info,
// 2 warning, 3 error.

#include <functional>
#include <string>

namespace win {

using LogSink = std::function<void(int level, const std::string& line)>;

// Replaces the sink; an empty function restores stderr. Thread-safe.
void SetLogSink(LogSink sink);

// Writes one line through the sink (the "[WinQBT] " prefix is added here).
void Log(int level, const std::string& line);

} // namespace win
