// The owner-drawn menu's window: creation and placement, pointer, touch and keys, submenus,
// closing, the modal loop, the hooks on the owner windows and what the menu offers assistive
// technology.

#include <algorithm>

#include "bsx/Logging.h"
#include "duilib/UIAccNotify.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/ReaderFocus.h"
#include "win/MessageLoop.h"
#include "win/Timers.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"
#include "win/WindowHooks.h"

namespace {

using DuiLib::CHighDpi;

constexpr DWORD kMenuStyle = DuiLib::UI_WS_POPUP;
// The menu never takes activation, so the owner keeps the keyboard. Keys get here through the
// redirect in RunModalLoop or the forwarding in CDrawMenuParent.
constexpr DWORD kMenuExStyle = DuiLib::UI_WS_EX_TOOLWINDOW | DuiLib::UI_WS_EX_TOPMOST | DuiLib::UI_WS_EX_NOACTIVATE;
// Upper end of the message range, starting at WM_KEYDOWN, that the modal loop and the owner hook
// both treat as keys.
constexpr UINT kLastKeyMessage = 265;

// Touch is not covered: WM_POINTERDOWN is added by IsPressOutside itself.
bool IsPressMessage(UINT msg)
{
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN;
}

POINT PointOf(LPARAM lParam)
{
    // The coordinates are signed, so points left of or above the origin stay negative.
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The window a pop-up's owner chain ends at (the window itself when it owns nothing).
HWND RootOf(HWND hwnd)
{
    auto* window = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(hwnd));
    if (window == nullptr || !window->IsPopup() || window->GetOwner() == nullptr)
        return hwnd;
    return window->GetOwner();
}

// The right and bottom edges are outside, so a point on the border of two rows belongs to the
// lower one only and never highlights both.
bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

// ----- Window ---------------------------------------------------------------------------------------

void CDrawMenu::CreateMenuWindow(HWND owner)
{
    if (!win::IsWindow(owner))
        return;
    // A window that already belongs to this owner is kept. With no owner recorded, sharing the
    // same root window is enough; otherwise the window is destroyed and made anew.
    if (GetHWND()) {
        if (m_trackOwner == owner || (m_trackOwner == nullptr && RootOf(GetHWND()) == RootOf(owner)))
            return;
        DestroyWindow();
    }
    RECT menu;
    GetMenuRect(menu);
    // A pop-up needs a size: an empty menu gets one unit until TrackPopup places it.
    const RECT logical{0, 0, std::max<int>(1, menu.right), std::max<int>(1, menu.bottom)};
    DWORD exStyle = kMenuExStyle;
    SetDpiAndScaleFactor(m_scaleDpi, m_scalePercent);
    // Kept after the window is gone: CloseMenu hands it to ReaderFocus, and the left arrow key
    // uses it to find the parent menu.
    m_trackOwner = owner;
    if (!CreateHdpi(owner, L"QMFloatControlPanelMgrWnd", kMenuStyle, exStyle, logical))
        return;
    // Creating takes the display's scale; the menu keeps its caller's.
    DuiLib::CScalable::SetDpiAndScaleFactor(m_scaleDpi, m_scalePercent);
    if (m_layered)
        PaintWindow();
}

// A window that was created but not yet shown does not count as visible.
bool CDrawMenu::IsMenuVisible()
{
    return GetHWND() != nullptr && IsWindowVisible();
}

bool CDrawMenu::HitTest(POINT screenPoint)
{
    // The menu must be the window found at the point, so a spot where another window covers it is
    // a miss.
    return IsMenuVisible() && win::WindowFromPoint(screenPoint) == GetHWND();
}

bool CDrawMenu::ContainsScreenPoint(POINT screen) const
{
    CDrawMenu* self = const_cast<CDrawMenu*>(this);
    if (self->HitTest(screen))
        return true;
    // Descends through all submenus, so a point in any open descendant counts as inside. An item
    // may refer to its own menu, and skipping that case prevents endless recursion.
    for (CDrawMenuItem* item : m_items) {
        auto* sub = dynamic_cast<CDrawMenu*>(item->m_subMenu);
        if (sub && sub != this && sub->ContainsScreenPoint(screen))
            return true;
    }
    return false;
}

void CDrawMenu::GetMenuWindowRect(RECT& rect)
{
    rect = RECT{};
    if (GetHWND())
        rect = GetWindowRect();
}

// Takes a position in the list, not an id. The row is converted to pixels first and then moved by
// the window's pixel origin: 4 to 104 in a window at 500 becomes 504 to 604.
void CDrawMenu::GetItemScreenRect(RECT& rect, int index)
{
    rect = RECT{};
    if (index < 0 || index >= GetItemCount() || !GetHWND())
        return;
    RECT item;
    GetItemRect(item, m_items[static_cast<size_t>(index)]->m_id);
    const RECT pixels = CHighDpi::ToPixel(item, this);
    const RECT window = GetWindowRect();
    rect = RECT{window.left + pixels.left, window.top + pixels.top, window.left + pixels.right,
                window.top + pixels.bottom};
}

// ----- Showing --------------------------------------------------------------------------------------

void CDrawMenu::TrackPopup(HWND owner, POINT point, bool alignRight, bool modal, int autoCloseMs, bool alignBottom,
                           bool isSubMenu, DuiLib::IScalable* scale)
{
    if (!isSubMenu) {
        // One menu tree at a time.
        const std::set<CDrawMenu*> menus = LiveMenus();
        // The loop runs over a copy and looks each menu up again, because closing a menu calls its
        // sink, which may remove others from the live set.
        for (CDrawMenu* menu : menus) {
            if (menu != this && LiveMenus().count(menu))
                menu->CloseMenu();
        }
    }
    if (!win::IsWindow(owner))
        return;
    // Without a scale the menu keeps the one it had. It is applied here as well as in
    // CreateMenuWindow, since that returns early when it can reuse the window.
    if (scale) {
        m_scalePercent = scale->GetScaleFactor();
        m_scaleDpi = scale->GetDpi();
        DuiLib::CScalable::SetDpiAndScaleFactor(m_scaleDpi, m_scalePercent);
    }
    if (m_items.empty())
        return;
    // The window comes before UpdateContentWidth because items measure 0 without one.
    CreateMenuWindow(owner);
    if (!GetHWND())
        return;
    m_autoCloseMs = autoCloseMs;
    UpdateContentWidth();

    win::TopLevelWindow* window = GetTopLevelWindow();
    const HWND topOwner = window ? window->GetOwner() : nullptr;
    // Two windows are watched: the top-level owner and, if different, the direct owner, which for
    // a submenu is the parent menu's window. The comparison avoids hooking one window twice, which
    // would handle its messages twice.
    if (m_topLevelHook->GetAttached() != topOwner)
        m_topLevelHook->Attach(topOwner);
    if (owner != topOwner && m_ownerHook->GetAttached() != owner)
        m_ownerHook->Attach(owner);

    // Read again now that the content width is known; the rectangle CreateMenuWindow used may be
    // out of date.
    RECT menu;
    GetMenuRect(menu);
    const int w = menu.right;
    const int h = menu.bottom;
    const RECT work = GetNearScreenRectByPointHdpi(point, false);
    int y = point.y;
    if (alignBottom) {
        // The menu's bottom edge sits on the point: y 500 and a height of 200 give 300, but never
        // above the work area.
        y = std::max<int>(point.y - h, work.top);
        if (point.y > work.bottom)
            y = work.bottom - h;
    } else {
        // A menu that would run past the bottom is pushed up to end there: with the work area
        // ending at 1000, a point at 900 and a height of 200 give 800.
        if (point.y + h > work.bottom)
            y = work.bottom - h;
        if (point.y < work.top)
            y = work.top;
    }
    int x = point.x;
    if (alignRight) {
        x = std::max<int>(point.x - w, work.left);
        if (point.x > work.right)
            x = work.right - w;
    } else {
        if (point.x + w > work.right) {
            x = work.right - w;
            if (isSubMenu && m_parentMenu) {
                // A submenu that does not fit opens on the other side of its parent.
                RECT parent;
                m_parentMenu->GetMenuRect(parent);
                // Example with the point OpenSubMenu passes: a parent 200 wide whose row ends at
                // 1000 gives a point of 991. A submenu 150 wide lands at 991 - 200 - 150 + 36 =
                // 677 and ends at 827, overlapping the parent's left edge at 800 by 27.
                x = point.x - parent.right - w + 36;
            }
        }
        if (point.x < work.left)
            x = work.left;
    }
    MoveWindowHdpi(RECT{x, y, x + w, y + h}, true);
    SetTopMost(true);
    ShowWindow(true, false);
    PaintWindow();
    // The countdown stops when the pointer enters and starts afresh when it leaves.
    if (m_autoCloseMs > 0)
        win::SetTimer(GetHWND(), kMenuAutoCloseTimer, static_cast<UINT>(m_autoCloseMs));
    DuiLib::AccNotifyEvent(DuiLib::EVENT_SYSTEM_MENUPOPUPSTART, GetHWND(), DuiLib::OBJID_CLIENT, 0);
    if (m_sink)
        m_sink->OnMenuShown();
    // Must happen before the modal loop, which blocks until the menu is gone. The flag is cleared
    // in either case so that it cannot affect a later showing.
    if (m_selectFirstOnShow && modal)
        MoveHotItem(true);
    m_selectFirstOnShow = false;
    if (modal)
        RunModalLoop();
}

bool CDrawMenu::IsPressOutside(const MSG& msg) const
{
    const bool press = IsPressMessage(msg.message) || msg.message == WM_POINTERDOWN;
    if (!press)
        return false;
    // A press addressed to the menu itself is inside without looking at its position.
    if (msg.hwnd == GetHWND())
        return false;
    // Input arrives at the root window and is routed to the pop-up under the point when it is
    // delivered, so the point says which window the press is really for.
    POINT screen = PointOf(msg.lParam);
    // A press whose screen position cannot be worked out counts as outside and closes the menu.
    if (msg.hwnd == nullptr || !win::ClientToScreen(msg.hwnd, &screen))
        return true;
    return !ContainsScreenPoint(screen);
}

void CDrawMenu::RunModalLoop()
{
    // The handle is kept because closing destroys the window during dispatch; the loop then ends
    // by testing this copy. Submenus run their own loop nested inside this one.
    const HWND hwnd = GetHWND();
    m_modalRunning = true;
    MSG msg{};
    bool quit = false;
    while (win::IsWindow(hwnd)) {
        if (!win::GetMessage(&msg)) {
            quit = true;
            break;
        }
        bool end = false;
        if (IsPressOutside(msg) || msg.message == WM_CANCELMODE) {
            // The press still reaches its window; the chain closes right after it.
            win::PostMessage(hwnd, kMenuMsgCloseChain, 0, 0);
            // The current message is still dispatched before the loop ends. The posted close is
            // then handled by whichever loop runs next.
            end = true;
        }
        // The active window is still the owner, so key messages are redirected to the menu.
        if (msg.message >= WM_KEYDOWN && msg.message <= kLastKeyMessage)
            msg.hwnd = hwnd;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
        if (end)
            break;
    }
    // This loop has swallowed the quit request, so it is posted again with its exit code for the
    // loop outside.
    if (quit) {
        win::PostMessage(hwnd, kMenuMsgCloseChain, 0, 0);
        win::PostQuitMessage(static_cast<int>(msg.wParam));
    }
    m_modalRunning = false;
}

// ----- Closing --------------------------------------------------------------------------------------

void CDrawMenu::DetachHooks()
{
    // Runs from CloseMenu and again from WM_DESTROY; the second time there is no hook id left and
    // nothing happens.
    if (m_ownerHook)
        m_ownerHook->Detach();
    if (m_topLevelHook)
        m_topLevelHook->Detach();
}

void CDrawMenu::CloseMenu()
{
    const HWND hwnd = GetHWND();
    if (!hwnd || m_closing)
        return;
    // Destroying the window and closing submenus can lead back here through messages, hooks or the
    // sink. The flag turns such a nested call away.
    m_closing = true;
    m_tracking = false;
    m_autoCloseMs = 0;
    // Submenus close before this window, which owns theirs.
    for (CDrawMenuItem* item : m_items) {
        item->m_hot = false;
        if (item->m_subMenu && item->m_subMenu != this)
            item->m_subMenu->CloseMenu();
    }
    m_openSubMenu = nullptr;
    DetachHooks();
    // Only a menu that was shown announces its end (InitMenu makes the window hidden).
    const bool shown = IsWindowVisible();
    // Visibility was read above because it cannot be asked for once the window is destroyed.
    if (shown)
        DuiLib::AccNotifyEvent(DuiLib::EVENT_SYSTEM_MENUPOPUPEND, hwnd, DuiLib::OBJID_CLIENT, 0);
    DestroyWindow();
    m_closing = false;
    // A reader was in the menu: it hears where it is back in the window the menu was over.
    if (shown && !m_parentMenu)
        ReaderFocus::MenuClosed(m_trackOwner);
}

CDrawMenu* CDrawMenu::TopOfChain()
{
    CDrawMenu* top = this;
    // The limit of 64 steps ends the walk even if the parent links form a circle. From a
    // third-level menu it takes two steps.
    for (int guard = 0; guard < 64; ++guard) {
        auto* parent = dynamic_cast<CDrawMenu*>(top->GetParentMenu());
        if (!parent || parent == top)
            break;
        top = parent;
    }
    return top;
}

// Returns true if the press hit this menu or an open submenu. Each visible menu that was missed
// asks itself to close, so a press outside the tree ends all of it, while a press on this menu
// leaves its submenus open.
bool CDrawMenu::HandleMouseDownOutside(UINT message, POINT screenPoint)
{
    if (!GetHWND() || !IsPressMessage(message) || !IsMenuVisible())
        return false;
    if (win::WindowFromPoint(screenPoint) == GetHWND())
        return true;
    for (CDrawMenuItem* item : m_items) {
        if (item->m_subMenu && item->m_subMenu != this && item->m_subMenu->HandleMouseDownOutside(message, screenPoint))
            return true;
    }
    // Posted rather than closed on the spot, so the press being handled finishes first.
    win::PostMessage(GetHWND(), WM_CLOSE, 0, 0);
    return false;
}

// ----- Messages -------------------------------------------------------------------------------------

LRESULT CDrawMenu::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return 0;
    // Repeats part of CloseMenu's reset, so that a window destroyed in another way also leaves no
    // hook, press or highlight behind.
    case WM_DESTROY:
        if (m_sink)
            m_sink->OnMenuDestroyed();
        DetachHooks();
        m_pressed = false;
        m_tracking = false;
        for (CDrawMenuItem* item : m_items)
            item->m_hot = false;
        return 0;
    case WM_CLOSE:
        // Escape, Enter on nothing and a press outside post WM_CLOSE: they end the menu the
        // same way as every other close, so the pop-up end is announced and the highlights and
        // submenus are reset.
        CloseMenu();
        return 0;
    case WM_ACTIVATE:
        // A low word of 0 means the window is being deactivated.
        if (LOWORD(wParam) == 0)
            CloseMenu();
        return 0;
    case WM_MOUSEACTIVATE:
        // The click is still delivered, but activation stays with the owner.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_POINTERUPDATE:
        // Pointer positions arrive in pixels, while the rows are laid out in logical units.
        OnMouseMove(CHighDpi::ToLogic(PointOf(lParam), this));
        return 0;
    case WM_LBUTTONDOWN:
        // OnClick ignores a release without this, such as the release of the press that opened the
        // menu.
        m_pressed = true;
        return DefWindowProc(msg, wParam, lParam);
    case WM_POINTERDOWN:
        // A finger first moves the highlight to where it touches, then presses.
        OnMouseMove(CHighDpi::ToLogic(PointOf(lParam), this));
        m_pressed = true;
        return 0;
    case WM_LBUTTONUP:
    case WM_POINTERUP:
        OnClick(CHighDpi::ToLogic(PointOf(lParam), this));
        return 0;
    case WM_MOUSELEAVE:
    case WM_POINTERLEAVE:
        OnMouseLeave();
        return 0;
    case WM_TIMER:
        if (wParam == kMenuAutoCloseTimer) {
            // Timers repeat, so it is stopped before closing.
            win::KillTimer(GetHWND(), kMenuAutoCloseTimer);
            CloseMenu();
        }
        return 0;
    case WM_KEYDOWN:
        return OnKeyDown(static_cast<UINT>(wParam));
    case DuiLib::WM_GETOBJECT:
        if (static_cast<LONG>(lParam) != DuiLib::OBJID_CLIENT)
            return 0;
        // Created on the first request and reused for later ones.
        if (!m_accProxy)
            m_accProxy = QAccCreateProxyObject(kQAccProxyKindMenu, this);
        return reinterpret_cast<LRESULT>(m_accProxy);
    case kMenuMsgPointerEntered:
        if (m_autoCloseMs > 0)
            win::KillTimer(GetHWND(), kMenuAutoCloseTimer);
        return 0;
    case kMenuMsgCloseChain:
        // Closing the topmost menu is enough, since CloseMenu works its way down through the
        // submenus.
        TopOfChain()->CloseMenu();
        return 0;
    default:
        return DefWindowProc(msg, wParam, lParam);
    }
}

// ----- Pointer --------------------------------------------------------------------------------------

void CDrawMenu::RepaintAfterHighlight()
{
    PaintWindow();
}

void CDrawMenu::CloseOpenSubMenu()
{
    if (m_openSubMenu) {
        // The member is cleared before the call, so code that runs during the closing no longer
        // sees the submenu as open.
        IDrawMenu* sub = m_openSubMenu;
        m_openSubMenu = nullptr;
        sub->CloseMenu();
    }
}

void CDrawMenu::OnMouseMove(POINT logical)
{
    // Only the first move after entering posts the message that stops the auto-close timer.
    if (!m_tracking) {
        win::PostMessage(GetHWND(), kMenuMsgPointerEntered, 0, 0);
        m_tracking = true;
    }
    bool changed = false;
    CDrawMenuItem* opened = nullptr;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CDrawMenuItem* item = m_items[i];
        bool hot = false;
        if (item->IsSelectable()) {
            RECT r;
            GetItemRect(r, item->m_id);
            hot = Contains(r, logical);
        }
        // Moving within the same item ends here, so it neither notifies again nor reopens the
        // submenu.
        if (hot == item->m_hot)
            continue;
        item->m_hot = hot;
        changed = true;
        // Calls follow the item order, not the pointer: moving up from the third item to the first
        // reports the first's enter before the third's leave.
        if (m_sink) {
            if (hot)
                m_sink->OnMenuItemEnter(item->m_id);
            else
                m_sink->OnMenuItemLeave(item->m_id);
        }
        if (hot) {
            if (item->m_subMenu) {
                // Returning to the item whose submenu is already open must not close it.
                if (m_openSubMenu != item->m_subMenu)
                    CloseOpenSubMenu();
                m_openSubMenu = item->m_subMenu;
                opened = item;
            } else {
                CloseOpenSubMenu();
            }
            // Children are numbered from 1, since 0 stands for the menu itself: index 0 is
            // reported as 1.
            DuiLib::AccNotifyEvent(DuiLib::EVENT_OBJECT_FOCUS, GetHWND(), DuiLib::OBJID_CLIENT,
                                   static_cast<LONG>(i) + 1);
        }
    }
    if (changed)
        RepaintAfterHighlight();
    // Opened last, after the new highlight is painted, because a modal submenu does not return
    // until it closes.
    if (opened && m_openSubMenu == opened->m_subMenu)
        OpenSubMenu(opened, false);
}

void CDrawMenu::OnMouseLeave()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    bool changed = false;
    for (CDrawMenuItem* item : m_items) {
        if (!item->m_hot)
            continue;
        item->m_hot = false;
        changed = true;
        if (m_sink)
            m_sink->OnMenuItemLeave(item->m_id);
    }
    if (changed)
        RepaintAfterHighlight();
    // The full time starts again. An open submenu is left alone, as the pointer may be on its way
    // there.
    if (m_autoCloseMs > 0 && GetHWND())
        win::SetTimer(GetHWND(), kMenuAutoCloseTimer, static_cast<UINT>(m_autoCloseMs));
}

void CDrawMenu::OnClick(POINT logical)
{
    if (!m_pressed)
        return;
    for (CDrawMenuItem* item : m_items) {
        // Other items that cannot be selected are turned away later by ActivateItem.
        if (item->m_title)
            continue;
        RECT r;
        GetItemRect(r, item->m_id);
        if (!Contains(r, logical))
            continue;
        ChooseItem(item);
        return;
    }
}

// A screen reader's press on an item: what a tap on it does.
bool CDrawMenu::DoItemDefaultAction(int index)
{
    // Needs no preceding press, unlike OnClick, but the item must be selectable and the window
    // must exist.
    if (index < 0 || index >= GetItemCount() || !GetHWND())
        return false;
    CDrawMenuItem* item = m_items[static_cast<size_t>(index)];
    if (!item->IsSelectable())
        return false;
    ChooseItem(item);
    return true;
}

void CDrawMenu::ChooseItem(CDrawMenuItem* item)
{
    if (!item->m_subMenu) {
        ActivateItem(item);
        return;
    }
    if (m_openSubMenu != item->m_subMenu)
        CloseOpenSubMenu();
    m_openSubMenu = item->m_subMenu;
    OpenSubMenu(item, false);
}

void CDrawMenu::OpenSubMenu(CDrawMenuItem* item, bool fromKey)
{
    auto* sub = dynamic_cast<CDrawMenu*>(item->m_subMenu);
    if (!sub || sub == this || !GetHWND())
        return;
    // The sink hears of it before TrackPopup measures and places the submenu, so changes it makes
    // to the items still count.
    if (m_sink)
        m_sink->OnSubMenuOpen(item->m_id);
    RECT r;
    GetItemRect(r, item->m_id);
    // Brought into logical units so that the row's offset can be added to it.
    const RECT window = CHighDpi::ToLogic(GetWindowRect(), this);
    const RECT screen{window.left + r.left, window.top + r.top, window.left + r.right, window.top + r.bottom};
    // Must come before TrackPopup, which uses the parent to choose the other side when there is no
    // room.
    sub->SetParentMenu(this);
    if (m_subMenuPlacement == 0) {
        // This TrackPopup is modal and returns only after the submenu has closed, so the first
        // item must be requested beforehand. The other branch returns at once and can move the
        // highlight afterwards.
        if (fromKey)
            sub->m_selectFirstOnShow = true;
        // Slightly overlaps the row: a right edge of 300 and a top of 60 give the point 291, 50.
        sub->TrackPopup(GetHWND(), POINT{screen.right - 9, screen.top - 10}, false, true, 0, false, true, this);
    } else {
        sub->TrackPopup(GetHWND(), POINT{screen.left, screen.bottom}, false, false, 0, false, true, this);
        if (fromKey)
            sub->MoveHotItem(true);
    }
}

bool CDrawMenu::ActivateItem(CDrawMenuItem* item)
{
    if (!item || item->m_subMenu || !item->IsSelectable())
        return false;
    // Copied because the sink's handler may change the items.
    const int id = item->m_id;
    if (m_sink) {
        m_sink->OnMenuAction(id);
        OnItemActivated(id);
        m_pressed = false;
    }
    CloseMenu();
    // The parent tries to close this menu again as one of its submenus; with its window gone, that
    // call returns at once.
    if (m_parentMenu)
        m_parentMenu->CloseMenu();
    return true;
}

// ----- Keys -----------------------------------------------------------------------------------------

LRESULT CDrawMenu::OnKeyDown(UINT key)
{
    // A result other than 0 means the key was used. CDrawMenuParent relies on this to decide
    // whether the owner still gets it.
    switch (key) {
    case VK_RETURN:
    case VK_SPACE: {
        const int hot = GetHotItemIndex();
        // Closes the menu if nothing is highlighted or the item cannot be activated.
        if (hot < 0 || !ActivateItem(m_items[static_cast<size_t>(hot)]))
            win::PostMessage(GetHWND(), WM_CLOSE, 0, 0);
        return 1;
    }
    case VK_ESCAPE:
        win::PostMessage(GetHWND(), WM_CLOSE, 0, 0);
        return 1;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        return OnArrowKey(key);
    default:
        return 0;
    }
}

LRESULT CDrawMenu::OnArrowKey(UINT key)
{
    if (key == VK_UP || key == VK_DOWN) {
        MoveHotItem(key == VK_DOWN);
        return 1;
    }
    if (key == VK_LEFT) {
        // A submenu's owner is its parent menu's window. Left therefore closes a submenu only, and
        // does nothing in a menu opened over an ordinary window.
        const HWND owner = m_trackOwner;
        if (!IsMenuVisible() || !win::IsWindow(owner))
            return 1;
        for (CDrawMenu* menu : LiveMenus()) {
            if (menu != this && menu->GetHWND() == owner && menu->IsMenuVisible()) {
                // The loop is left right away, since closing may change the set it runs over.
                CloseMenu();
                break;
            }
        }
        return 1;
    }
    // Right: open the hot item's submenu.
    const int hot = GetHotItemIndex();
    if (!IsMenuVisible() || hot < 0)
        return 1;
    CDrawMenuItem* item = m_items[static_cast<size_t>(hot)];
    auto* sub = dynamic_cast<CDrawMenu*>(item->m_subMenu);
    if (!sub || sub == this)
        return 1;
    // The submenu is open and has a highlight already, so there is nothing to move into.
    if (sub->IsMenuVisible() && sub->GetHotItemIndex() >= 0)
        return 1;
    if (m_openSubMenu != sub)
        CloseOpenSubMenu();
    m_openSubMenu = sub;
    OpenSubMenu(item, true);
    return 1;
}

void CDrawMenu::MoveHotItem(bool down)
{
    const int count = GetItemCount();
    if (count == 0)
        return;
    const int hot = GetHotItemIndex();
    // With no highlight the search starts just outside the list, so the first step lands on the
    // first item going down and on the last going up.
    int index = hot >= 0 ? hot : (down ? -1 : count);
    bool wrapped = false;
    int found = -1;
    for (int steps = 0; steps < 2 * count + 2; ++steps) {
        index += down ? 1 : -1;
        // One wrap is allowed: of three items with the last highlighted, down goes from 2 to 3 and
        // on to 0. A second wrap means that nothing can be selected.
        if (index >= count || index < 0) {
            if (wrapped)
                break;
            wrapped = true;
            index = down ? 0 : count - 1;
        }
        if (m_items[static_cast<size_t>(index)]->IsSelectable()) {
            found = index;
            break;
        }
        // A full circle back to the start ends the search.
        if (index == hot)
            break;
    }
    if (found >= 0 && found != hot)
        SetHotItem(found);
}

void CDrawMenu::SetHotItem(int index)
{
    if (index == GetHotItemIndex() || index < 0 || index >= GetItemCount())
        return;
    // Sets one flag and clears the rest in a single pass, so exactly one item is highlighted. The
    // sink's enter and leave calls are made only for pointer moves.
    for (int i = 0; i < GetItemCount(); ++i)
        m_items[static_cast<size_t>(i)]->m_hot = i == index;
    DuiLib::AccNotifyEvent(DuiLib::EVENT_OBJECT_FOCUS, GetHWND(), DuiLib::OBJID_CLIENT, index + 1);
    PaintWindow();
}

// ----- Owner hooks ----------------------------------------------------------------------------------

CDrawMenuParent::~CDrawMenuParent()
{
    // The hook's callback holds this object's address, so it must be removed before the object
    // goes away.
    Detach();
}

bool CDrawMenuParent::Attach(HWND hwnd)
{
    // An object watches one window at a time. The old hook goes even if the new window turns out
    // to be invalid.
    Detach();
    if (!win::IsWindow(hwnd))
        return false;
    m_hookId = win::AddMessageHook(hwnd, [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
        return OnHookedMessage(msg, wParam, lParam, handled);
    });
    // A hook id of 0 means failure; the window is then not recorded as attached.
    m_hwnd = m_hookId ? hwnd : nullptr;
    return m_hookId != 0;
}

void CDrawMenuParent::Detach()
{
    if (m_hookId)
        win::RemoveMessageHook(m_hookId);
    m_hookId = 0;
    m_hwnd = nullptr;
}

LRESULT CDrawMenuParent::OnHookedMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // By default the owner still receives the message, so a press that closes the menu also does
    // its normal work there.
    handled = false;
    CDrawMenu* menu = m_menu;
    const bool exists = menu->GetHWND() != nullptr;
    switch (msg) {
    case WM_DESTROY:
        if (exists)
            menu->CloseMenu();
        // The window is going away, so the hook is dropped even if there was no menu to close.
        Detach();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == 0 && exists)
            menu->CloseMenu();
        return 0;
    case WM_POINTERDOWN:
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        if (exists && menu->IsMenuVisible())
            menu->CloseMenu();
        return 0;
    case WM_RBUTTONDOWN:
        // A right press inside the client area closes the menu only if the object asks for it; one
        // on the window's frame does so regardless.
        if (ClosesOnRightButton() && exists && menu->IsMenuVisible())
            menu->CloseMenu();
        return 0;
    default:
        break;
    }
    // Serves menus shown without a modal loop. Keys the menu uses, such as the arrows or Escape,
    // return 1 and stop here; for others OnKeyDown returns 0 and the owner handles them.
    if (msg >= WM_KEYDOWN && msg <= kLastKeyMessage && exists && menu->IsMenuVisible()) {
        const LRESULT result = win::SendMessage(menu->GetHWND(), msg, wParam, lParam);
        handled = result != 0;
        return result;
    }
    return 0;
}
