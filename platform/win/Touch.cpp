/*
 * Keeps a set of windows registered for touch and a map of open touch handles, both shared by the
 * functions below. SendTouchMessage builds one point from a pointer message, stores it under a new
 * handle and delivers WM_TOUCH with that handle. The window's handler reads the point back through
 * GetTouchInputInfo before it returns, because the entry is erased after delivery.
 */
#include "win/Touch.h"

#include "clock/Clock.h"
#include "win/WindowGeometry.h"
#include "win/WindowInternal.h"

#include <map>
#include <set>

namespace win {

namespace {

// UI thread only, as the windows are; never destroyed, as windows of static objects go after
// they would.
std::set<HWND>& TouchWindows()
{
    static auto* windows = new std::set<HWND>();
    return *windows;
}

std::map<HTOUCHINPUT, TOUCHINPUT>& OpenHandles()
{
    static auto* handles = new std::map<HTOUCHINPUT, TOUCHINPUT>();
    return *handles;
}

HTOUCHINPUT g_nextHandle = 0x7000;

} // namespace

bool RegisterTouchWindow(HWND hwnd, ULONG_PTR)
{
    if (hwnd == nullptr)
        return false;
    TouchWindows().insert(hwnd);
    return true;
}

bool UnregisterTouchWindow(HWND hwnd)
{
    return TouchWindows().erase(hwnd) > 0;
}

bool IsTouchWindow(HWND hwnd)
{
    return TouchWindows().count(hwnd) > 0;
}

bool GetTouchInputInfo(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs, int size)
{
    auto it = OpenHandles().find(handle);
    // The size must match the struct exactly; a count above 1 still fills one entry, as a handle
    // holds one point.
    if (it == OpenHandles().end() || inputs == nullptr || count == 0 || size != static_cast<int>(sizeof(TOUCHINPUT)))
        return false;
    inputs[0] = it->second;
    return true;
}

bool CloseTouchInputHandle(HTOUCHINPUT handle)
{
    return OpenHandles().erase(handle) > 0;
}

void SendTouchMessage(HWND hwnd, UINT pointerMsg, WPARAM wParam, LPARAM lParam)
{
    if (!IsTouchWindow(hwnd))
        return;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    (void)ClientToScreen(hwnd, &point);
    TOUCHINPUT input;
    // Scaled after the move to screen coordinates: screen x 250 becomes 25000.
    input.x = point.x * 100;
    input.y = point.y * 100;
    input.dwID = GET_POINTERID_WPARAM(wParam);
    input.dwFlags = pointerMsg == WM_POINTERDOWN ? TOUCHEVENTF_DOWN
                    : pointerMsg == WM_POINTERUP ? TOUCHEVENTF_UP
                                                 : TOUCHEVENTF_MOVE;
    // A primary finger going down gives 0x02 | 0x08 | 0x10 = 0x1A; lifted, 0x04 | 0x10 = 0x14.
    if (pointerMsg != WM_POINTERUP)
        input.dwFlags |= TOUCHEVENTF_INRANGE;
    if (IS_POINTER_PRIMARY_WPARAM(wParam))
        input.dwFlags |= TOUCHEVENTF_PRIMARY;
    input.dwTime = static_cast<DWORD>(qbt::Clock::NowMs());
    // Incremented before use, so the first handle is 0x7001.
    const HTOUCHINPUT handle = ++g_nextHandle;
    OpenHandles()[handle] = input;
    DeliverMessage(hwnd, WM_TOUCH, 1, handle);
    // The default processing closes what the window did not close itself.
    CloseTouchInputHandle(handle);
}

} // namespace win
