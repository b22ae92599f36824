#pragma once

// What the screen shows, as the explorer's actions and checks see it: the program's windows that
// are visible (pop-ups over the main window first) and the controls they show.

#include <functional>
#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "win/WinTypes.h"

namespace explorer {

// The paint managers of the program's visible windows that show something, the topmost first;
// each laid out.
[[nodiscard]] std::vector<DuiLib::CPaintManagerUI*> VisibleWindows();

// The screen rectangles of the pop-up menus that are open (they draw their items themselves).
[[nodiscard]] std::vector<RECT> OpenMenus();

// An item of the open menu a finger can choose: its text and where it lies on the screen.
struct MenuItem {
    std::string text;
    RECT screen{};
};

// The items of the menu open on top (a submenu over the menu it opened from) that a finger can
// choose (no separator, title or disabled item), top to bottom; empty when no menu is open.
[[nodiscard]] std::vector<MenuItem> OpenMenuItems();

// Whether the control and every parent are visible.
[[nodiscard]] bool Shown(DuiLib::CControlUI* control);

// The part of the control inside every parent's rectangle (what a finger can reach); empty when
// nothing of it is inside.
[[nodiscard]] RECT ReachableRect(DuiLib::CControlUI* control);

// Calls visit for every shown control under root, root included, parents before children.
void ForEachShown(DuiLib::CControlUI* root, const std::function<void(DuiLib::CControlUI*)>& visit);

// The shown control of the name a finger can reach, in the topmost visible window that has one: a
// name given to several controls (a template's rows, a page built twice) finds the instance that
// shows, not the first one built. Null when none shows.
[[nodiscard]] DuiLib::CControlUI* FindShown(const std::wstring& name);

// A point of a window's client area on the screen.
[[nodiscard]] POINT ToScreen(DuiLib::CPaintManagerUI* window, POINT client);

// Whether a finger can use the control: a button (an option, a tab), a layout that is a button, a
// row, a box or a slider.
[[nodiscard]] bool TakesTouch(DuiLib::CControlUI* control);

// The control's name, or its class when it has none.
[[nodiscard]] std::string ControlName(DuiLib::CControlUI* control);

// What a finger at a point of the screen reaches: the control of the topmost visible window under
// it that takes a touch (the control found there or its nearest parent that does), else the
// control found there; null over no window. `window` (when given) gets the window it lies in.
[[nodiscard]] DuiLib::CControlUI* TouchTargetAt(POINT screenPoint, DuiLib::CPaintManagerUI** window = nullptr);

// The page and dialog types on the screen: the page on top (by the type it was built for, so the
// second call's page is told from the first's, which shares its tag), the most-top page, the
// dimmed screen, and every dialog shown (also one under another, and those in windows of their own).
// Each by its number, as the explorer's files write it.
struct ScreenTypes {
    std::vector<int> pages;
    std::vector<int> dialogs;
};
[[nodiscard]] ScreenTypes TypesOnScreen();

// Whether a finger at the point lands on the named control: the one it reaches, a parent of it,
// or a part of it under the point (a button's caption inside the row that takes the touch).
[[nodiscard]] bool TapLandsOn(POINT screenPoint, const std::string& name);

} // namespace explorer
