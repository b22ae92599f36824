/*
 * Reads the live window and control trees to tell what a finger or an eye finds there: windows,
 * menu items, controls, touch targets and type numbers. Searches for controls start from
 * VisibleWindows, which paints each window as it lists it; FindShown and TouchTargetAt then look
 * through those windows. Shown and ReachableRect climb from a control to its parents, ForEachShown
 * walks down from a root, and TapLandsOn goes both ways from the touch target. Nothing is kept
 * between calls, so a control pointer handed out is good only while the program keeps that
 * control.
 */
#include "explorer/Screen.h"

#include <algorithm>
#include <utility>

#include "bsx/BsxString.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/PageController.h"
#include "ui/pages/meeting/InCall.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"

namespace explorer {

std::vector<DuiLib::CPaintManagerUI*> VisibleWindows()
{
    std::vector<DuiLib::CPaintManagerUI*> windows;
    const auto& managers = DuiLib::CPaintManagerUI::GetPaintManagers();
    // Read from its end, which sets the order of the result: FindShown stops at the first window
    // with a match, so this order decides which of two windows showing the same name wins.
    for (auto it = managers.rbegin(); it != managers.rend(); ++it) {
        DuiLib::CPaintManagerUI* pm = *it;
        const HWND hwnd = pm->GetPaintWindow();
        if (!hwnd || !pm->GetRoot())
            continue;
        auto* window = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(hwnd));
        // A window of no size (the announcer's) shows nothing a finger or an eye could reach.
        const SIZE size = window ? window->GetClientSize() : SIZE{};
        if (!window || !window->IsVisible() || size.cx <= 0 || size.cy <= 0)
            continue;
        // Painted before it is handed out, because callers read the controls' positions at once.
        pm->Paint();
        windows.push_back(pm);
    }
    return windows;
}

namespace {

// The live menus whose windows show, each with its window.
std::vector<std::pair<CDrawMenu*, win::TopLevelWindow*>> ShownMenus()
{
    std::vector<std::pair<CDrawMenu*, win::TopLevelWindow*>> shown;
    for (CDrawMenu* menu : CDrawMenu::LiveMenus()) {
        auto* window = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(menu->GetHWND()));
        if (window && window->IsVisible())
            shown.emplace_back(menu, window);
    }
    return shown;
}

} // namespace

std::vector<RECT> OpenMenus()
{
    std::vector<RECT> menus;
    for (const auto& each : ShownMenus())
        menus.push_back(each.second->GetWindowRect());
    return menus;
}

std::vector<MenuItem> OpenMenuItems()
{
    std::vector<CDrawMenu*> open;
    for (const auto& each : ShownMenus())
        open.push_back(each.first);
    // The one no other open menu came from.
    const auto isParent = [&open](CDrawMenu* menu) {
        return std::any_of(open.begin(), open.end(), [menu](CDrawMenu* other) {
            return other != menu && other->GetParentMenu() == static_cast<IDrawMenu*>(menu);
        });
    };
    // A submenu B opened from A names A as its parent, so A is passed over and B is taken. With no
    // menu open the search gives end() and the list stays empty.
    const auto top = std::find_if_not(open.begin(), open.end(), isParent);
    std::vector<MenuItem> items;
    if (top == open.end())
        return items;
    for (int i = 0; i < (*top)->GetItemCount(); ++i) {
        auto* item = static_cast<CDrawMenuItem*>((*top)->GetItem(i));
        // Skipped items still use up an index in the menu: with a separator at 1, the item at 2
        // becomes the second entry of the result. The rectangle must therefore be asked for by
        // `i`, not by the place in the result.
        if (!item || !item->IsSelectable())
            continue;
        MenuItem each;
        each.text = Bsx::WideToUtf8(item->m_text);
        (*top)->GetItemScreenRect(each.screen, i);
        // The rectangle starts as all zeros, so an item that was given no area is dropped here
        // too.
        if (each.screen.right > each.screen.left && each.screen.bottom > each.screen.top)
            items.push_back(std::move(each));
    }
    return items;
}

bool Shown(DuiLib::CControlUI* control)
{
    for (DuiLib::CControlUI* c = control; c; c = c->GetParent())
        if (!c->IsVisible())
            return false;
    return control != nullptr;
}

RECT ReachableRect(DuiLib::CControlUI* control)
{
    // Narrowed by one parent after another: a control from 10 to 110 across in a parent from 0 to
    // 60 leaves 10 to 60. Visibility is not looked at, so callers that care pair this with Shown
    // or ForEachShown. The control must not be null.
    RECT r = control->GetPos();
    for (DuiLib::CControlUI* c = control->GetParent(); c; c = c->GetParent()) {
        const RECT p = c->GetPos();
        r.left = std::max(r.left, p.left);
        r.top = std::max(r.top, p.top);
        r.right = std::min(r.right, p.right);
        r.bottom = std::min(r.bottom, p.bottom);
    }
    // With no overlap the edges can cross, so the result is made all zeros; callers can then test
    // `right > left` alone.
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{};
    return r;
}

void ForEachShown(DuiLib::CControlUI* root, const std::function<void(DuiLib::CControlUI*)>& visit)
{
    // A hidden control cuts off its whole subtree. The parents above the root are not looked at,
    // so a caller starting in the middle of a tree must know that they show.
    if (!root || !root->IsVisible())
        return;
    visit(root);
    if (auto* container = dynamic_cast<DuiLib::IContainerUI*>(root)) {
        for (int i = 0; i < container->GetCount(); ++i)
            ForEachShown(container->GetItemAt(i), visit);
    }
}

DuiLib::CControlUI* FindShown(const std::wstring& name)
{
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        // The window's own map first (one control of the name, as most are), then the tree.
        if (DuiLib::CControlUI* mapped = window->FindControl(name); mapped && Shown(mapped)) {
            // A mapped control that is hidden or wholly clipped away does not end the search:
            // another control of the same name may be within reach in the tree.
            if (const RECT r = ReachableRect(mapped); r.right > r.left)
                return mapped;
        }
        DuiLib::CControlUI* found = nullptr;
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            // The walk cannot be stopped early, so `found` keeps the first match in tree order and
            // later ones are ignored.
            if (!found && control->GetName() == name) {
                const RECT r = ReachableRect(control);
                if (r.right > r.left)
                    found = control;
            }
        });
        if (found)
            return found;
    }
    return nullptr;
}

POINT ToScreen(DuiLib::CPaintManagerUI* window, POINT client)
{
    if (const HWND hwnd = window->GetPaintWindow())
        (void)win::ClientToScreen(hwnd, &client);
    return client;
}

bool TakesTouch(DuiLib::CControlUI* control)
{
    return dynamic_cast<DuiLib::CButtonUI*>(control) || dynamic_cast<DuiLib::CListContainerElementUI*>(control) ||
           dynamic_cast<DuiLib::CEditUI*>(control) || dynamic_cast<DuiLib::CSliderUI*>(control) ||
           control->GetInterface(L"ButtonLayout") != nullptr;
}

std::string ControlName(DuiLib::CControlUI* control)
{
    if (!control)
        return "nothing";
    const std::wstring name = control->GetName();
    return Bsx::WideToUtf8(name.empty() ? std::wstring(control->GetClass()) : name);
}

DuiLib::CControlUI* TouchTargetAt(POINT screenPoint, DuiLib::CPaintManagerUI** window)
{
    // The window the window layer hands the finger to.
    const HWND hwnd = win::WindowFromPoint(screenPoint);
    if (!hwnd)
        return nullptr;
    for (DuiLib::CPaintManagerUI* each : VisibleWindows()) {
        if (each->GetPaintWindow() != hwnd)
            continue;
        POINT client = screenPoint;
        (void)win::ScreenToClient(hwnd, &client);
        DuiLib::CControlUI* hit = each->FindControl(client);
        // Set before the hit is judged, so a caller can get a window together with a null control.
        // When no listed window has the handle, it is left as the caller set it.
        if (window)
            *window = each;
        // The climb starts at the hit itself, so a label inside a button gives the button, while a
        // label with no such parent is returned as it is.
        for (DuiLib::CControlUI* c = hit; c; c = c->GetParent()) {
            if (TakesTouch(c))
                return c;
        }
        return hit;
    }
    return nullptr;
}

bool TapLandsOn(POINT screenPoint, const std::string& name)
{
    DuiLib::CPaintManagerUI* window = nullptr;
    DuiLib::CControlUI* target = TouchTargetAt(screenPoint, &window);
    if (!target || !window)
        return name == "nothing";
    // Upwards first: the name may belong to the target or to a layout around it.
    for (DuiLib::CControlUI* c = target; c; c = c->GetParent()) {
        if (ControlName(c) == name)
            return true;
    }
    POINT client = screenPoint;
    (void)win::ScreenToClient(window->GetPaintWindow(), &client);
    bool found = false;
    // Then downwards, as TouchTargetAt has already climbed from a caption to the row that takes
    // the touch. Right and bottom edges are outside: a part from 0 to 100 holds x 99 but not 100.
    ForEachShown(target, [&](DuiLib::CControlUI* part) {
        const RECT r = part->GetPos();
        found = found || (ControlName(part) == name && client.x >= r.left && client.x < r.right && client.y >= r.top &&
                          client.y < r.bottom);
    });
    return found;
}

ScreenTypes TypesOnScreen()
{
    ScreenTypes types;
    PageController* pages = PageController::GetInstance();
    PageType type = pages->GetCurrentPageType();
    // Fetched before `type` may be changed below, since the page is filed under the controller's
    // own type.
    DuiLib::CControlUI* top = pages->GetPage(type);
    if (type != PageType::None) {
        // The call page opened over the sharing page is a type of its own under the same tag.
        if (auto* call = dynamic_cast<InCall*>(top); call && type == PageType::InCall && call->IsSharingVariant())
            type = PageType::InCallSecond;
        types.pages.push_back(TypeNumber(type));
    }
    // When the dimmed screen is itself the current page it is already listed, and `dim != top`
    // keeps it from being listed twice.
    if (DuiLib::CControlUI* dim = pages->GetPage(PageType::DimScreenBlank); dim && Shown(dim) && dim != top)
        types.pages.push_back(TypeNumber(PageType::DimScreenBlank));
    if (const PageType mostTop = pages->GetMostTopPageType(); mostTop != PageType::None)
        types.pages.push_back(TypeNumber(mostTop));
    DialogFactory* dialogs = DialogFactory::GetInstance();
    // Listed in the order of kDialogTypes, not of opening, so the same set of dialogs gives the
    // same numbers in the same order.
    for (DialogType type : kDialogTypes) {
        if (dialogs->IsDialogShown(type))
            types.dialogs.push_back(TypeNumber(type));
    }
    return types;
}

} // namespace explorer
