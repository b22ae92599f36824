#pragma once

// The few services of the message loop and clock the UI library uses, in one place.

#include <cstdint>
#include <functional>
#include <string>

#include "win/WinTypes.h"

namespace DuiLib::LoopBridge {

// Monotonic milliseconds (the test clock when one is installed).
[[nodiscard]] int64_t NowMs();
// A repeating timer of the UI thread; 0 ms fires on the next loop turn. Returns 0 on failure.
UINT_PTR SetTimer(UINT elapseMs, std::function<void(UINT_PTR id)> callback);
bool KillTimer(UINT_PTR id);
// Folder of the running program.
[[nodiscard]] std::wstring ProgramFolder();

} // namespace DuiLib::LoopBridge
