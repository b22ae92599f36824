#pragma once

// The window system's own window behind a top-level window, for another program that shows
// something inside it (the browser container's web view).

#include "win/WinTypes.h"

struct SDL_Window;
union SDL_Event;

namespace win {

// The X window of a top-level window of the SDL back-end on X; 0 headless, for a pop-up, or on
// another video driver.
[[nodiscard]] unsigned long NativeX11Window(HWND hwnd);

// The X display connection (an Xlib Display*) and X window of an SDL window on SDL's X11 driver;
// false elsewhere (internal).
bool X11WindowOf(SDL_Window* window, void*& display, unsigned long& x11Window);

// The place in its window of a pointer button press or release that SDL's X11 driver passes on as
// a window-system event (SDL's own button event follows it); false for any other event.
bool X11ButtonPlace(const SDL_Event& event, int& x, int& y);

} // namespace win
