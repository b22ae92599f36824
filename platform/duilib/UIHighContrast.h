#pragma once

// The UI library's high-contrast switch: owner-drawn views (the menus) ask whether to draw their
// flat high-contrast look instead of their pictures, and take its colours by number. There is no
// system theme to follow here, so the program (or a test) turns the mode on and off.

#include "win/WinTypes.h"

namespace DuiLib {

// Whether high contrast is supported and turned on.
[[nodiscard]] bool HighContrastSupportAndModeON();
void HighContrastSetMode(bool on);
// Colour number n of the high-contrast scheme as ARGB (0 text, 1 disabled text, 2 window fill,
// 3 highlight, 4 highlight text, 5 frame); black for unknown numbers.
[[nodiscard]] DWORD HighContrastGetColor(int index);

} // namespace DuiLib
