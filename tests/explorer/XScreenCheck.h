#pragma once

// The explorer on the real X screen (--x): the walk runs on SDL's X11 driver under an X server of
// its own (Xvfb, 1920x1080), and after every step the X screen must show what a whole-window paint
// of the program's present state draws.

#include <string>

class ExplorerApp;

namespace explorer {

// Starts the X server and makes it the window layer's display, before anything touches the video
// system; false with the reason when there is none.
bool StartXScreen(std::string& why);
// Whether the walk runs on the X screen.
[[nodiscard]] bool OnXScreen();
// Ends the X server after SDL's connection to it.
void StopXScreen();

// Empty when the X screen under the main window is the window's whole picture (its tree painted
// afresh in one pass, its pop-ups over it); else where it differs, with the two pictures saved.
[[nodiscard]] std::string CheckXScreen(ExplorerApp& app, int step);

} // namespace explorer
