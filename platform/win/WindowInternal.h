#pragma once

// Delivery of one message to a window (internal): the window procedure, then the default
// processing for what it left unhandled.

#include "win/WinTypes.h"

namespace win {

LRESULT DeliverMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace win
