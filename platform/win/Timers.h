#pragma once

// Timers of the UI thread. Both kinds are periodic until killed, fire on the UI thread and read
// time from the program's clock (so tests drive them with the manual clock). A period of 0 means
// "as soon as possible, repeatedly". Setting an existing id re-arms it: the period starts again.

#include "win/WinTypes.h"

#include <functional>

namespace win {

// Window timer: WM_TIMER to hwnd with wParam = id. Returns id (never 0 on success); 0 when hwnd
// is not a window. Destroying the window kills its timers.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
bool KillTimer(HWND hwnd, UINT_PTR id);

// Thread timer without a window. Returns a fresh id, unique on the thread, never 0.
UINT_PTR SetThreadTimer(UINT elapseMs, std::function<void(UINT_PTR id)> callback);
// Re-arms an existing thread timer with a new period; false when the id is not armed.
bool ResetThreadTimer(UINT_PTR id, UINT elapseMs);
bool KillThreadTimer(UINT_PTR id);

} // namespace win
