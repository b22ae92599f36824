#pragma once

// Where windows are: rectangles, client <-> screen, moving, the cursor position and the display
// nearest a point. Everything in pixels and screen coordinates; the UI library's high-DPI helpers
// (CHighDpi) convert to layout units on top of these. Used by the window bases, menus and pop-ups.

#include "win/Display.h"
#include "win/WinTypes.h"

namespace win {

// False for a handle that is not a top-level window or pop-up.
bool GetWindowRect(HWND hwnd, RECT* rect);
// {0, 0, width, height}.
bool GetClientRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
// Pop-ups move and resize; a full-screen window keeps its display's rectangle.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);

// The last position of the mouse or the last finger on any window, in screen coordinates.
bool GetCursorPos(POINT* point);
bool SetCursorPos(int x, int y);

// The display holding the point, else the one nearest to it (the first when there is none).
[[nodiscard]] DisplayInfo DisplayFromPoint(POINT point);
// The rectangle moved (not resized, unless it is larger) so that it lies inside the work area
// of the display nearest its centre.
[[nodiscard]] RECT KeepRectOnDisplay(const RECT& rect);
// The same for any area (a pop-up inside the window it is drawn into).
[[nodiscard]] RECT KeepRectInside(const RECT& rect, const RECT& area);
// The visible window under a screen point, pop-ups first (top-most first); nullptr for none.
[[nodiscard]] HWND WindowFromPoint(POINT point);

// Input bookkeeping of the delivery path (internal): the cursor follows mouse and pointer
// messages, the modifiers' state the key messages.
void NoteInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) is held, as the key messages delivered
// so far tell it: the high bit (0x8000) set while it is down, 0 otherwise and for other keys.
[[nodiscard]] short GetKeyState(int virtualKey);

} // namespace win
