/*
 * Drags one container's scroll position with a finger. EnableTouchScroll caches the window,
 * container, touch id and page type and registers as a listener; after that OnMainWindowTouch
 * splits each touch message into down, move and up. A down inside the container keeps the finger's
 * point and the scroll position, and each move is measured from that pair rather than from the
 * previous move.
 */
#include "ui/framework/IPageScrollable.h"

#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/Touch.h"
#include "win/WindowGeometry.h"

IPageScrollable::~IPageScrollable()
{
    // Leaving the listeners here: the page's own parts are already gone, so no virtual call.
    if (!m_enabled)
        return;
    m_enabled = false;
    if (m_window) {
        m_window->DisableTouch(m_touchId);
        m_window->RemoveListener(this);
    }
    m_container = nullptr;
}

void IPageScrollable::EnableTouchScroll(bool enable)
{
    if (enable == m_enabled)
        return;
    m_enabled = enable;
    // Turning off goes to the window kept when turning on, since that one holds the listener and
    // the touch id.
    MainWindow* window = enable ? MainWindow::GetInstance() : m_window;
    if (enable) {
        m_window = window;
        m_container = GetScrollContainer();
        m_touchId = GetTouchId();
        // None stays when the container is on no page; OnTouchDown then skips its current-page
        // test.
        m_pageType = PageType::None;
        if (m_container) {
            if (DuiLib::CControlUI* page = PageController::GetInstance()->FindPageOfControl(m_container))
                m_pageType = static_cast<PageType>(page->GetTag());
        }
        window->AddListener(this);
        window->EnableTouch(m_touchId);
        return;
    }
    if (window) {
        window->DisableTouch(m_touchId);
        window->RemoveListener(this);
    }
    m_window = nullptr;
    m_container = nullptr;
    m_dragging = false;
}

POINT IPageScrollable::ToClient(POINT screenPoint) const
{
    POINT point = screenPoint;
    if (m_window && !win::ScreenToClient(m_window->GetHWND(), &point))
        point = screenPoint;
    return point;
}

int IPageScrollable::OnMainWindowTouch(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0)
        return -1;
    win::TOUCHINPUT input;
    if (!win::GetTouchInputInfo(static_cast<win::HTOUCHINPUT>(lParam), 1, &input, sizeof(input)))
        return 0;
    // Touch input comes in hundredths of a screen pixel, so 45050 becomes 450.
    const POINT point{input.x / 100, input.y / 100};
    if (input.dwFlags & win::TOUCHEVENTF_DOWN) {
        OnTouchDown(point);
    } else if (input.dwFlags & win::TOUCHEVENTF_MOVE) {
        OnTouchMove(point);
    } else if (input.dwFlags & win::TOUCHEVENTF_UP) {
        m_start = {0, 0};
        m_dragging = false;
    }
    return 0;
}

void IPageScrollable::OnTouchDown(POINT screenPoint)
{
    if (!m_container || DialogFactory::GetInstance()->GetShownCount() != 0)
        return;
    if (m_pageType != PageType::None && !PageController::GetInstance()->IsCurrentPage(m_pageType))
        return;
    // Kept in screen coordinates, as OnTouchMove compares it with screen points; only the hit test
    // below needs client ones.
    m_start = screenPoint;
    const POINT client = ToClient(screenPoint);
    const RECT& pos = m_container->GetPos();
    m_dragging = client.x >= pos.left && client.x < pos.right && client.y >= pos.top && client.y < pos.bottom;
    if (m_dragging)
        m_startScroll = m_container->GetScrollPos();
}

void IPageScrollable::OnTouchMove(POINT screenPoint)
{
    if (!m_dragging || !m_container)
        return;
    // Pressed at y 500 with scroll 200, a finger now at 440 gives 200 + 60 = 260.
    m_container->SetScrollPos({m_startScroll.cx, m_startScroll.cy + (m_start.y - screenPoint.y)});
}
