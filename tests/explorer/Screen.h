#pragma once

// What the screen shows, as the explorer's actions and checks see it: the program's windows that
// are visible (pop-ups over the main window first) and the controls they show.

#include <functional>
#include <vector>

#include "duilib/UIlib.h"
#include "win/WinTypes.h"

namespace explorer {

// The paint managers of the program's visible windows that show something, the topmost first;
// each laid out.
[[nodiscard]] std::vector<DuiLib::CPaintManagerUI*> VisibleWindows();

// The screen rectangles of the pop-up menus that are open (they draw their items themselves).
[[nodiscard]] std::vector<RECT> OpenMenus();

// Whether the control and every parent are visible.
[[nodiscard]] bool Shown(DuiLib::CControlUI* control);

// The part of the control inside every parent's rectangle (what a finger can reach); empty when
// nothing of it is inside.
[[nodiscard]] RECT ReachableRect(DuiLib::CControlUI* control);

// Calls visit for every shown control under root, root included, parents before children.
void ForEachShown(DuiLib::CControlUI* root, const std::function<void(DuiLib::CControlUI*)>& visit);

// A point of a window's client area on the screen.
[[nodiscard]] POINT ToScreen(DuiLib::CPaintManagerUI* window, POINT client);

} // namespace explorer
