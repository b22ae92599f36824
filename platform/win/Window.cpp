#include "win/Window.h"

#include "win/MessageLoop.h"
#include "win/MessageLoopImpl.h"
#include "win/Touch.h"
#include "win/WindowGeometry.h"
#include "win/WindowHooks.h"
#include "win/WindowInternal.h"
#include "win/WindowRegistry.h"

#include <future>
#include <map>
#include <memory>
#include <utility>

namespace win {

namespace {

// What the default window procedure does with what a window left unhandled.
LRESULT DefaultProcessing(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        if (MessageTarget* target = WindowRegistry::Get().Find(hwnd))
            target->Destroy();
        return 0;
    case WM_POINTERDOWN:
    case WM_POINTERUPDATE:
    case WM_POINTERUP: {
        // The primary pointer is promoted to the mouse, so windows that only know the mouse
        // still work by touch.
        if (!IS_POINTER_PRIMARY_WPARAM(wParam))
            return 0;
        const bool inContact = IS_POINTER_INCONTACT_WPARAM(wParam);
        const UINT mouse = msg == WM_POINTERDOWN ? WM_LBUTTONDOWN : msg == WM_POINTERUP ? WM_LBUTTONUP : WM_MOUSEMOVE;
        const WPARAM keys = (msg == WM_POINTERDOWN || (msg == WM_POINTERUPDATE && inContact)) ? MK_LBUTTON : 0;
        return DeliverMessage(hwnd, mouse, keys, lParam);
    }
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the window to close, as a desktop user expects; the window decides.
        if (wParam == VK_F4)
            return DeliverMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool routed);

bool IsPointerMessage(UINT msg)
{
    return msg == WM_POINTERDOWN || msg == WM_POINTERUPDATE || msg == WM_POINTERUP;
}

// The window each pointer was last over: (window the pointer's messages arrive at, pointer id) -> window;
// the mouse under kMouseOver. Never destroyed, as the window registry is: windows of static
// objects are still torn down after it would be.
constexpr UINT kMouseOver = 0xFFFFFFFFu;
std::map<std::pair<HWND, UINT>, HWND>& PointerOver()
{
    static auto* over = new std::map<std::pair<HWND, UINT>, HWND>();
    return *over;
}

// The point of a pointer message sent to `from` in the client coordinates of `to`.
LPARAM PointIn(HWND from, HWND to, LPARAM lParam)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (from != to && ClientToScreen(from, &point))
        ScreenToClient(to, &point);
    return MAKELPARAM(point.x, point.y);
}

// Notes that the pointer (or the mouse) arriving at `entry` is now over `over`; the window it was
// over before, when another one that still exists, or nullptr.
HWND MoveOver(HWND entry, UINT pointer, HWND over)
{
    auto [it, added] = PointerOver().emplace(std::make_pair(entry, pointer), over);
    if (added)
        return nullptr;
    const HWND previous = it->second;
    it->second = over;
    return previous != over && WindowRegistry::Get().Contains(previous) ? previous : nullptr;
}

// A pointer that moved from one window to another leaves the first, as controls drop their hover
// and pressed state on WM_POINTERLEAVE.
void LeavePreviousWindow(HWND entry, HWND over, WPARAM wParam, LPARAM lParam)
{
    if (const HWND previous = MoveOver(entry, static_cast<UINT>(GET_POINTERID_WPARAM(wParam)), over))
        DeliverMessage(previous, WM_POINTERLEAVE, wParam, PointIn(entry, previous, lParam));
}

// The mouse over another window than before (a pop-up, or its owner around it) leaves the one it
// was over, so hover states end there as they do when the mouse leaves the window system's window.
void TrackMouseOver(HWND entry, HWND over)
{
    // As a routed message: this leave is ours, not the window system's, and leaves nothing else.
    if (const HWND previous = MoveOver(entry, kMouseOver, over))
        Deliver(previous, WM_MOUSELEAVE, 0, 0, true);
}

// The mouse left the window system's window: the pop-up of it that the mouse was over is left too.
void LeaveMouseOver(HWND entry)
{
    auto& map = PointerOver();
    auto it = map.find(std::make_pair(entry, kMouseOver));
    if (it == map.end())
        return;
    const HWND over = it->second;
    map.erase(it);
    if (over != entry && WindowRegistry::Get().Contains(over))
        Deliver(over, WM_MOUSELEAVE, 0, 0, true);
}

// A window that goes away is over nothing and has nothing over it.
void ForgetPointersOver(HWND hwnd)
{
    std::erase_if(PointerOver(),
                  [hwnd](const auto& entry) { return entry.first.first == hwnd || entry.second == hwnd; });
}

// A pointer that went up is over no window any more.
void LeaveOnUp(HWND entry, HWND over, WPARAM wParam, LPARAM lParam)
{
    PointerOver().erase(std::make_pair(entry, static_cast<UINT>(GET_POINTERID_WPARAM(wParam))));
    if (WindowRegistry::Get().Contains(over))
        DeliverMessage(over, WM_POINTERLEAVE, wParam, PointIn(entry, over, lParam));
}

// routed: the message came to its root owner and was routed on to this pop-up, where its pointer
// is already tracked.
LRESULT Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool routed)
{
    MessageTarget* target = WindowRegistry::Get().Find(hwnd);
    if (target == nullptr)
        return 0;
    NoteInput(hwnd, msg, wParam, lParam);
    LPARAM popupParam = lParam;
    if (!routed && msg == WM_MOUSELEAVE)
        LeaveMouseOver(hwnd);
    if (const HWND popup = RouteInputToPopup(hwnd, msg, wParam, popupParam)) {
        if (IsPointerMessage(msg))
            LeavePreviousWindow(hwnd, popup, wParam, lParam);
        if (msg == WM_MOUSEMOVE)
            TrackMouseOver(hwnd, popup);
        const LRESULT result = Deliver(popup, msg, wParam, popupParam, true);
        if (msg == WM_POINTERUP)
            LeaveOnUp(hwnd, popup, wParam, lParam);
        return result;
    }
    const bool track = IsPointerMessage(msg) && !routed;
    if (track)
        LeavePreviousWindow(hwnd, hwnd, wParam, lParam);
    if (msg == WM_MOUSEMOVE && !routed)
        TrackMouseOver(hwnd, hwnd);
    // Hooks of other objects on this window see its own messages first.
    LRESULT hooked = 0;
    if (!routed && RunMessageHooks(hwnd, msg, wParam, lParam, hooked))
        return hooked;
    if (WindowRegistry::Get().Find(hwnd) != target)
        return 0;
    bool handled = false;
    LRESULT result = target->HandleMessage(msg, wParam, lParam, handled);
    // The handler may have destroyed the window (or its object): look it up again.
    if (!handled && WindowRegistry::Get().Contains(hwnd))
        result = DefaultProcessing(hwnd, msg, wParam, lParam);
    // A window registered for touch also gets each finger as WM_TOUCH.
    if (IsPointerMessage(msg) && WindowRegistry::Get().Contains(hwnd))
        SendTouchMessage(hwnd, msg, wParam, lParam);
    if (track && msg == WM_POINTERUP)
        LeaveOnUp(hwnd, hwnd, wParam, lParam);
    return result;
}

} // namespace

LRESULT DeliverMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Deliver(hwnd, msg, wParam, lParam, false);
}

MessageTarget::~MessageTarget()
{
    if (m_hwnd == nullptr)
        return;
    // The derived part is gone: release the handle without calling into it.
    const HWND hwnd = m_hwnd;
    MessageLoop::Current()->Impl().KillWindowTimers(hwnd);
    WindowRegistry::Get().Remove(hwnd);
    ForgetPointersOver(hwnd);
    m_hwnd = nullptr;
}

LRESULT MessageTarget::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    return 0;
}

bool MessageTarget::Register(const std::wstring& className, bool topLevel)
{
    if (m_hwnd != nullptr)
        return false;
    m_className = className;
    m_hwnd = WindowRegistry::Get().Add(this, className, topLevel);
    return true;
}

bool MessageTarget::CreateMessageOnly(const std::wstring& className)
{
    if (!Register(className, false))
        return false;
    DeliverMessage(m_hwnd, WM_CREATE, 0, 0);
    return true;
}

void MessageTarget::Destroy()
{
    if (m_hwnd == nullptr || m_destroying)
        return;
    m_destroying = true;
    const HWND hwnd = m_hwnd;
    DeliverMessage(hwnd, WM_DESTROY, 0, 0);
    OnDestroyWindow();
    DropMessageHooks(hwnd);
    MessageLoop::Current()->Impl().KillWindowTimers(hwnd);
    WindowRegistry::Get().Remove(hwnd);
    ForgetPointersOver(hwnd);
    m_hwnd = nullptr;
    m_destroying = false;
    // Last: the object may delete itself here.
    OnFinalMessage(hwnd);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd != nullptr && !WindowRegistry::Get().Contains(hwnd))
        return false;
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    return MessageLoop::Current()->Impl().Post(m);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!WindowRegistry::Get().Contains(hwnd))
        return 0;
    MessageLoopImpl& loop = MessageLoop::Current()->Impl();
    if (loop.IsLoopThread())
        return DeliverMessage(hwnd, msg, wParam, lParam);
    // From another thread: carried over to the UI thread, waiting for its answer.
    auto promise = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> answer = promise->get_future();
    loop.PostTask(
        [promise, hwnd, msg, wParam, lParam] { promise->set_value(DeliverMessage(hwnd, msg, wParam, lParam)); });
    return answer.get();
}

bool IsWindow(HWND hwnd)
{
    return hwnd != nullptr && WindowRegistry::Get().Contains(hwnd);
}

HWND FindWindow(const std::wstring& className)
{
    return WindowRegistry::Get().FindByClass(className);
}

MessageTarget* FromHandle(HWND hwnd)
{
    return WindowRegistry::Get().Find(hwnd);
}

} // namespace win
