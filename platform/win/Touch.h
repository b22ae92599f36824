#pragma once

// Multi-finger touch as WM_TOUCH, for windows that register for it (the main window does while a
// page wants raw touches). Each finger still arrives as WM_POINTERDOWN / UPDATE / UP with its id;
// a registered window then also gets one WM_TOUCH per change: wParam = number of points (1 here,
// one message per finger change), lParam = a touch-input handle to read with GetTouchInputInfo.
// The handle is valid while the message is handled and closed afterwards. Coordinates are in
// hundredths of a pixel, in screen coordinates.

#include "win/WinTypes.h"

namespace win {

using HTOUCHINPUT = LPARAM;

constexpr DWORD TOUCHEVENTF_MOVE = 0x0001;
constexpr DWORD TOUCHEVENTF_DOWN = 0x0002;
constexpr DWORD TOUCHEVENTF_UP = 0x0004;
constexpr DWORD TOUCHEVENTF_INRANGE = 0x0008;
constexpr DWORD TOUCHEVENTF_PRIMARY = 0x0010;

struct TOUCHINPUT {
    LONG x{0};
    LONG y{0};
    void* hSource{nullptr};
    DWORD dwID{0};
    DWORD dwFlags{0};
    DWORD dwMask{0};
    DWORD dwTime{0};
    ULONG_PTR dwExtraInfo{0};
    DWORD cxContact{0};
    DWORD cyContact{0};
};

bool RegisterTouchWindow(HWND hwnd, ULONG_PTR flags = 0);
bool UnregisterTouchWindow(HWND hwnd);
[[nodiscard]] bool IsTouchWindow(HWND hwnd);
// Copies up to count points of the handle; false for a closed or unknown handle.
bool GetTouchInputInfo(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs, int size);
bool CloseTouchInputHandle(HTOUCHINPUT handle);

// Delivery path (internal): after a pointer message to a registered window, its WM_TOUCH.
void SendTouchMessage(HWND hwnd, UINT pointerMsg, WPARAM wParam, LPARAM lParam);

} // namespace win
