/*
 * Posts taps and Escape presses to the main window from an idle handler, so that a nested message
 * loop finds input in its queue. The handler is registered for as long as the object lives, and
 * both ends of that life must see the same current loop. OnIdle only posts: the input is handled
 * after it returns.
 */
#include "explorer/NestedLoops.h"

#include "explorer/Screen.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"

namespace explorer {

NestedLoopHand::NestedLoopHand(HWND mainWindow, uint64_t seed)
    : m_window(mainWindow), m_random(seed ^ 0x9E3779B97F4A7C15ull)
{
    win::MessageLoop::Current()->AddIdleHandler(this);
}

NestedLoopHand::~NestedLoopHand()
{
    win::MessageLoop::Current()->RemoveIdleHandler(this);
}

bool NestedLoopHand::OnIdle()
{
    if (win::MessageLoop::Current()->RunDepth() == 0 || !m_window) {
        // The next pop-up starts afresh: turns 1 to 4 tap or, one time in three, press Escape;
        // from the fifth on it is Escape without a draw.
        m_turns = 0;
        return false;
    }
    // A few taps, then Escape, which closes every such pop-up.
    if (++m_turns > 4 || std::uniform_int_distribution<int>(0, 2)(m_random) == 0) {
        (void)win::PostMessage(m_window, WM_KEYDOWN, VK_ESCAPE, 0);
        (void)win::PostMessage(m_window, WM_KEYUP, VK_ESCAPE, 0);
        return true;
    }
    std::vector<POINT> points;
    for (DuiLib::CPaintManagerUI* window : VisibleWindows()) {
        ForEachShown(window->GetRoot(), [&](DuiLib::CControlUI* control) {
            const RECT r = ReachableRect(control);
            // A row with no reachable width is left out.
            if (dynamic_cast<DuiLib::CListContainerElementUI*>(control) && control->IsEnabled() && r.right > r.left)
                points.push_back(ToScreen(window, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        });
    }
    if (points.empty())
        points.push_back({std::uniform_int_distribution<int>(0, 1919)(m_random),
                          std::uniform_int_distribution<int>(0, 1079)(m_random)});
    // The list is never empty here, so size() - 1 cannot wrap.
    POINT at = points[std::uniform_int_distribution<size_t>(0, points.size() - 1)(m_random)];
    (void)win::ScreenToClient(m_window, &at);
    const unsigned int id = m_pointer++;
    const int down = POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_INCONTACT;
    (void)win::PostMessage(m_window, WM_POINTERDOWN, MAKEWPARAM(static_cast<int>(id), down), MAKELPARAM(at.x, at.y));
    (void)win::PostMessage(m_window, WM_POINTERUP, MAKEWPARAM(static_cast<int>(id), POINTER_MESSAGE_FLAG_PRIMARY),
                           MAKELPARAM(at.x, at.y));
    return true;
}

} // namespace explorer
