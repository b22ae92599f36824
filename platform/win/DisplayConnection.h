#pragma once

// The connection to the window system's display (internal). When the X server goes away under
// the running program, Xlib's default is to end the process from inside whatever call noticed it,
// with the windows and the program's state half torn down. Instead the loss is logged and every
// running message loop is ended, so the program leaves through its own shutdown path.

struct SDL_Window;

namespace win {

// The exit code the loops end with when the display is lost.
constexpr int kDisplayLostExitCode = 3;

// Installs the lost-display handling on the display connection of an SDL window (once; only the
// X11 driver has one).
void WatchDisplayConnection(SDL_Window* window);

// Ends the innermost running loop, then each loop around it in turn, with exitCode (any thread).
void EndEveryRun(int exitCode);

// Whether the display connection was lost.
[[nodiscard]] bool IsDisplayLost();

} // namespace win
