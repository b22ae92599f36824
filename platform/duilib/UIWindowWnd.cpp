/*
 * Connects a message-handling window object to a top-level window of the windowing layer. Messages
 * reach the nested target, pass through Dispatch to the virtual HandleMessage, and go on to the
 * layer's own processing when DefWindowProc was called on the way. Create makes the target and
 * takes the scale of the display under it, and MoveWindow takes it again. BindPaintManager comes
 * after Create, because it ties the manager's drawing, presenting and repainting to the existing
 * target.
 */
#include "duilib/UIWindowWnd.h"

#include "duilib/UIHighDpi.h"
#include "duilib/UIManager.h"

#include "win/TopLevelWindow.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"
#include <algorithm>

namespace DuiLib {

// Owned through m_target by the very window it points back to.
class CWindowWnd::Target : public win::TopLevelWindow {
public:
    explicit Target(CWindowWnd* owner) : m_owner(owner) {}

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        // Once the owner's destructor runs, its derived part is gone and a virtual call would no
        // longer reach the subclass, so messages get the default processing only.
        if (!m_owner || m_owner->m_destructing)
            return win::TopLevelWindow::HandleMessage(msg, wParam, lParam, handled);
        const LRESULT result = m_owner->Dispatch(msg, wParam, lParam, handled);
        if (!handled)
            return win::TopLevelWindow::HandleMessage(msg, wParam, lParam, handled);
        return result;
    }

    void OnFinalMessage(HWND hwnd) override
    {
        if (m_owner && !m_owner->m_destructing)
            m_owner->OnFinalMessage(hwnd);
    }

private:
    CWindowWnd* m_owner;
};

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd()
{
    // Set before Destroy, so that messages arriving during the destruction bypass the owner.
    m_destructing = true;
    if (m_target && m_target->GetHWND())
        m_target->Destroy();
}

HWND CWindowWnd::GetHWND() const
{
    return m_target ? m_target->GetHWND() : nullptr;
}

win::TopLevelWindow* CWindowWnd::GetTopLevelWindow() const
{
    return m_target.get();
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc)
{
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy)
{
    // A second call returns the existing window and ignores the new arguments.
    if (GetHWND())
        return GetHWND();
    m_style = style;
    // Replaces what SetExStyle or SetTopMost stored earlier; ShowWindow reads the no-activate bit
    // from here.
    m_exStyle = exStyle;
    m_target = std::make_unique<Target>(this);
    // Only a window that asks to cover its display does; one that asks for no size gets none (a
    // hidden helper such as the announcer must never lie over the screen).
    const bool fullScreen = m_createFullScreen;
    // One missing dimension is enough: 300 by 0 is passed on as 0 by 0. A full-screen request wins
    // over any size.
    const bool sizeless = !fullScreen && (cx <= 0 || cy <= 0);
    const SIZE size{fullScreen || sizeless ? 0 : cx, fullScreen || sizeless ? 0 : cy};
    const wchar_t* className = GetWindowClassName();
    // An owned window with a size of its own is a pop-up over its owner (menus, pickers, the
    // keyboard); everything else is a window on a display.
    const bool popup = parent != nullptr && win::IsWindow(parent) && !fullScreen && !sizeless;
    // Only the pop-up uses x and y; the other branch is placed by display index.
    const bool created =
        popup ? m_target->CreatePopup(className ? className : L"", name ? name : L"", parent,
                                      RECT{x, y, x + cx, y + cy}, (exStyle & UI_WS_EX_TOPMOST) != 0)
              : m_target->Create(className ? className : L"", name ? name : L"", m_displayIndex, fullScreen, size);
    if (!created) {
        // Without the target, the other methods see that there is no window.
        m_target.reset();
        return nullptr;
    }
    TakeDisplayScale();
    return GetHWND();
}

HWND CWindowWnd::CreateDuiWindow(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle)
{
    return Create(parent, name, style, exStyle, 0, 0, 0, 0);
}

LRESULT CWindowWnd::Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // A handler may send another message and re-enter this method. Saving the flag keeps the inner
    // message from changing the outer one's answer: if the outer handler already asked for the
    // default, that request is back in place when the inner call returns.
    const bool saved = m_defaultRequested;
    m_defaultRequested = false;
    const LRESULT result = HandleMessage(uMsg, wParam, lParam);
    handled = !m_defaultRequested;
    m_defaultRequested = saved;
    return result;
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(uMsg, wParam, lParam);
}

LRESULT CWindowWnd::DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Only records the request. The target runs the default processing after HandleMessage has
    // returned and uses that result, so a handler can neither read the default's result here nor
    // rely on its effects yet.
    m_defaultRequested = true;
    return 0;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (m_target && m_target->GetHWND())
        m_target->Show(show, takeFocus && (m_exStyle & UI_WS_EX_NOACTIVATE) == 0);
}

void CWindowWnd::TakeDisplayScale()
{
    if (!m_target || !m_target->GetHWND())
        return;
    const RECT rect = m_target->GetWindowRect();
    // The centre decides, so a window lying across two displays takes the scale of the one holding
    // its middle.
    const win::DisplayInfo display =
        win::DisplayFromPoint(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    const int percent = CHighDpi::DisplayScalePercent(display);
    // 96 dpi stands for 100 %, so 150 % gives 144 dpi.
    SetDpiAndScaleFactor(96 * percent / 100, percent);
    // The bound manager may be gone already (a window replaces its manager at WM_CREATE).
    const auto& managers = CPaintManagerUI::GetPaintManagers();
    // The pointer is only compared until it is found in the list of managers, and used after that.
    if (m_boundManager && std::find(managers.begin(), managers.end(), m_boundManager) != managers.end())
        m_boundManager->SetScale(percent);
}

bool CWindowWnd::MoveWindow(const RECT& pixels, bool repaint)
{
    if (!m_target || !m_target->GetHWND())
        return false;
    if (!m_target->IsPopup()) {
        // A window on a display goes to the display holding the rectangle's centre.
        const win::DisplayInfo display =
            win::DisplayFromPoint(POINT{(pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2});
        // Only the display changes here; the rectangle's size is not applied.
        MoveToDisplay(display.index);
    } else {
        m_target->SetWindowRect(pixels);
    }
    // Comes after the move, because the scale is read from the window's new position.
    TakeDisplayScale();
    return true;
}

RECT CWindowWnd::GetWindowRect() const
{
    return m_target && m_target->GetHWND() ? m_target->GetWindowRect() : RECT{};
}

void CWindowWnd::SetTopMost(bool topMost)
{
    m_exStyle = topMost ? (m_exStyle | UI_WS_EX_TOPMOST) : (m_exStyle & ~UI_WS_EX_TOPMOST);
    if (m_target && m_target->GetHWND())
        m_target->SetTopMost(topMost);
}

void CWindowWnd::BringToTop()
{
    if (m_target && m_target->GetHWND())
        m_target->BringToTop();
}

bool CWindowWnd::IsWindowVisible() const
{
    return m_target && m_target->GetHWND() && m_target->IsVisible();
}

void CWindowWnd::Close(UINT ret)
{
    // Posted rather than sent, so the caller finishes before the close is handled; ret travels as
    // the message's wParam.
    if (GetHWND())
        win::PostMessage(GetHWND(), WM_CLOSE, ret, 0);
}

void CWindowWnd::DestroyWindow()
{
    if (m_target && m_target->GetHWND())
        m_target->Destroy();
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return win::SendMessage(GetHWND(), uMsg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return win::PostMessage(GetHWND(), uMsg, wParam, lParam);
}

bool CWindowWnd::MoveToDisplay(int index)
{
    // Kept even without a window, when the call returns false, so that the next Create uses it.
    m_displayIndex = index;
    return m_target && m_target->GetHWND() && m_target->MoveToDisplay(index);
}

int CWindowWnd::GetDisplayIndex() const
{
    return m_target && m_target->GetHWND() ? m_target->GetDisplayIndex() : m_displayIndex;
}

SIZE CWindowWnd::GetClientSize() const
{
    return m_target && m_target->GetHWND() ? m_target->GetClientSize() : SIZE{0, 0};
}

void CWindowWnd::BindPaintManager(CPaintManagerUI* manager)
{
    // Binding before Create has no effect, as there is no target yet.
    if (!manager || !m_target)
        return;
    // The callbacks capture this one target, so a window created anew has to be bound again.
    Target* target = m_target.get();
    manager->SetPaintTarget(
        [target](TPaintSurface& out, const RECT& area) {
            const win::Surface surface = target->LockBand(area);
            if (!surface.IsValid())
                return false;
            out.data = surface.data;
            out.width = surface.width;
            out.height = surface.height;
            out.stride = surface.stride;
            out.top = surface.top;
            return true;
        },
        [target](const RECT* dirty) { target->Present(dirty); });
    // What a pop-up uncovers or the window system loses is painted again by the manager.
    target->SetRepaintHandler([manager, alive = manager->Liveness()](const RECT& area) {
        // The handler stays with the target and may outlast the manager, so it checks the
        // manager's liveness token before each use.
        if (const auto live = alive.lock(); live && *live)
            manager->Invalidate(area);
    });
    const SIZE size = target->GetClientSize();
    manager->SetClientSize(size.cx, size.cy);
    // Remembered so that TakeDisplayScale can pass later scale changes on to the manager.
    m_boundManager = manager;
    // Layout units become pixels at the display's scale: a 200 % display draws twice as large.
    manager->SetScale(GetScaleFactor());
}

} // namespace DuiLib
