#pragma once

// Message hooks on existing windows: an object that wants to see another window's messages
// before that window does (a menu watching its owner for presses, deactivation and keys) hooks
// it instead of replacing its window procedure. The newest hook runs first; a hook that sets
// handled takes the message, so neither older hooks nor the window see it. UI thread only.

#include "win/WinTypes.h"

#include <functional>

namespace win {

using MessageHook = std::function<LRESULT(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)>;

// Returns an id for RemoveMessageHook (never 0); 0 when hwnd is not a window.
UINT_PTR AddMessageHook(HWND hwnd, MessageHook hook);
// Safe while hooks run, and for ids already gone (a destroyed window drops its hooks).
void RemoveMessageHook(UINT_PTR id);
[[nodiscard]] int MessageHookCount(HWND hwnd);

// The delivery path's step (internal): runs hwnd's hooks; true when one took the message.
bool RunMessageHooks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
// Forgets a destroyed window's hooks (internal).
void DropMessageHooks(HWND hwnd);

} // namespace win
