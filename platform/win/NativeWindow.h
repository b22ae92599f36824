#pragma once

// The window system's own window behind a top-level window, for another program that shows
// something inside it (the browser container's web view).

#include "win/WinTypes.h"

namespace win {

// The X window of a top-level window of the SDL back-end on X; 0 headless, for a pop-up, or on
// another video driver.
[[nodiscard]] unsigned long NativeX11Window(HWND hwnd);

} // namespace win
