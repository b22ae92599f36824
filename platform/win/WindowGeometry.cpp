/*
 * Answers geometry questions about top-level windows by handle and remembers the latest cursor
 * position and modifier keys. Each window query first resolves the handle to a live TopLevelWindow
 * and returns false if that fails, so callers must check the result before using the output. The
 * delivery path calls NoteInput before any handler runs, so a handler asking GetCursorPos or
 * GetKeyState sees the state including its own message. The display helpers choose the nearest
 * display and fit rectangles into an area.
 */
#include "win/WindowGeometry.h"

#include "win/TopLevelWindow.h"
#include "win/Window.h"

#include <algorithm>
#include <climits>

namespace win {

namespace {

// Null both for a handle no longer registered and for a message-only window, since dynamic_cast
// passes null through and rejects other targets.
TopLevelWindow* WindowGeometryWindowOf(HWND hwnd)
{
    return dynamic_cast<TopLevelWindow*>(FromHandle(hwnd));
}

POINT g_cursor{};
// The modifiers held, by the key messages delivered (Shift, Control, Alt).
bool g_shiftDown = false;
bool g_controlDown = false;
bool g_altDown = false;

bool* ModifierFlag(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT:
        return &g_shiftDown;
    case VK_CONTROL:
        return &g_controlDown;
    case VK_MENU:
        return &g_altDown;
    default:
        return nullptr;
    }
}

// Squared distance from a point to a rectangle (0 inside).
long long DistanceSquared(const RECT& r, POINT p)
{
    // Right and bottom edges are exclusive, hence the + 1: with bounds 0..1920, x = 1920 is at
    // distance 1, so a neighbouring display starting at 1920 wins with 0.
    const long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    const long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

} // namespace

bool GetWindowRect(HWND hwnd, RECT* rect)
{
    TopLevelWindow* window = WindowGeometryWindowOf(hwnd);
    if (window == nullptr || rect == nullptr)
        return false;
    *rect = window->GetWindowRect();
    return true;
}

bool GetClientRect(HWND hwnd, RECT* rect)
{
    TopLevelWindow* window = WindowGeometryWindowOf(hwnd);
    if (window == nullptr || rect == nullptr)
        return false;
    const SIZE size = window->GetClientSize();
    *rect = RECT{0, 0, size.cx, size.cy};
    return true;
}

bool ClientToScreen(HWND hwnd, POINT* point)
{
    RECT rect;
    if (point == nullptr || !GetWindowRect(hwnd, &rect))
        return false;
    // The client origin is taken to be the window's top-left corner; no frame offset is added.
    point->x += rect.left;
    point->y += rect.top;
    return true;
}

bool ScreenToClient(HWND hwnd, POINT* point)
{
    RECT rect;
    if (point == nullptr || !GetWindowRect(hwnd, &rect))
        return false;
    point->x -= rect.left;
    point->y -= rect.top;
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint)
{
    TopLevelWindow* window = WindowGeometryWindowOf(hwnd);
    if (window == nullptr)
        return false;
    return window->SetWindowRect(RECT{x, y, x + width, y + height});
}

bool GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return false;
    *point = g_cursor;
    return true;
}

bool SetCursorPos(int x, int y)
{
    g_cursor = POINT{x, y};
    return true;
}

DisplayInfo DisplayFromPoint(POINT point)
{
    const std::vector<DisplayInfo> displays = EnumDisplays();
    if (displays.empty())
        return DisplayInfo{};
    const DisplayInfo* best = &displays.front();
    long long bestDistance = LLONG_MAX;
    for (const DisplayInfo& display : displays) {
        const long long distance = DistanceSquared(display.bounds, point);
        // Strictly less, so on a tie the display listed first is kept.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &display;
        }
    }
    return *best;
}

RECT KeepRectOnDisplay(const RECT& rect)
{
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return KeepRectInside(rect, DisplayFromPoint(centre).workArea);
}

RECT KeepRectInside(const RECT& rect, const RECT& area)
{
    // Capping the size first keeps the upper bound of the clamps below from falling under the
    // lower one, which std::clamp requires. For x 1800..2100 in an area 0..1920, the width stays
    // 300 and left is clamped to 1620, giving 1620..1920.
    const int width = std::min(rect.right - rect.left, area.right - area.left);
    const int height = std::min(rect.bottom - rect.top, area.bottom - area.top);
    const int left = std::clamp(static_cast<int>(rect.left), static_cast<int>(area.left), area.right - width);
    const int top = std::clamp(static_cast<int>(rect.top), static_cast<int>(area.top), area.bottom - height);
    return RECT{left, top, left + width, top + height};
}

short GetKeyState(int virtualKey)
{
    const bool* flag = ModifierFlag(static_cast<WPARAM>(virtualKey));
    // As a short, 0x8000 is negative, so callers may test either the high bit or < 0.
    return flag && *flag ? static_cast<short>(0x8000) : 0;
}

void NoteInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_POINTERDOWN:
    case WM_POINTERUPDATE:
    case WM_POINTERUP: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // When the handle has no top-level window the conversion fails and the previous cursor
        // position stays.
        if (ClientToScreen(hwnd, &point))
            g_cursor = point;
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (bool* flag = ModifierFlag(wParam))
            *flag = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        break;
    default:
        break;
    }
}

} // namespace win
