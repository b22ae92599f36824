/*
 * Runs one window's control tree. Window messages enter through MessageHandler and become events
 * for the control that lies under the pointer, holds its capture or has the focus; handlers answer
 * with notifications, invalidations and layout requests. Painting gathers a dirty rectangle, lays
 * the tree out when needed and draws with cairo into a borrowed surface or an own offscreen one. A
 * handler may remove controls or destroy the manager itself, so DispatchScope counts nested
 * dispatches, deferred deletions wait for the outermost one to end, and the shared alive flag
 * tells whether the manager outlived a callback.
 */
#include "duilib/UIManager.h"
#include "duilib/UIFontTable.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "duilib/UIAccessibility.h"
#include "duilib/UIButton.h"
#include "duilib/UIContainer.h"
#include "duilib/UIList.h"
#include "duilib/UILoopBridge.h"
#include "duilib/render/ImageCache.h"
#include "win/WindowGeometry.h"

namespace DuiLib {

namespace {

// A function-local static is built on first use, so a manager constructed during static
// initialization elsewhere still finds the list.
std::vector<CPaintManagerUI*>& Managers()
{
    static std::vector<CPaintManagerUI*> managers;
    return managers;
}

// Process-wide values behind the manager's static setters and getters; the two pointers are stored
// and handed back, not followed here.
struct ProgramResources {
    void* instance = nullptr;
    void* resourceInstance = nullptr;
    std::wstring resourcePath;
};

ProgramResources& Resources()
{
    static ProgramResources r;
    return r;
}

// Right and bottom are exclusive: {5, 0, 5, 10} has no width and is empty, and so is a rectangle
// with swapped edges.
bool IsEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Bounding box, which may cover area that lies in neither: {0, 0, 10, 10} and {20, 20, 30, 30}
// give {0, 0, 30, 30}. Empty sides are dropped first, otherwise the {0, 0, 0, 0} of a clean dirty
// rectangle would stretch each result to the origin.
RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Rectangles that lie apart come out of the min and max with swapped edges; they are turned into
// all zeros so that callers see one form of empty.
RECT UIManagerIntersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// The macros read each 16-bit half as signed, so a pointer dragged left of the window keeps its
// place: a low word of 0xFFFB is x = -5, not 65531.
POINT PointFromLParam(LPARAM l)
{
    return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

// Notifier and filter lists hold each entry once; false when there was nothing to add or remove.
template <class T>
bool AddOnce(std::vector<T*>& list, T* entry)
{
    // Null is turned away here, which lets the dispatch loops call through the entries without a
    // check.
    if (!entry || std::find(list.begin(), list.end(), entry) != list.end())
        return false;
    list.push_back(entry);
    return true;
}

template <class T>
bool RemoveOnce(std::vector<T*>& list, T* entry)
{
    const auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// wKeyState carries the pointer id, so a handler can tell which pointer it hears from; the
// message's own wParam goes along unchanged. SendEvent fills in the sender and the time when they
// are not set.
TEventUI PointerEvent(int type, UINT pointerId, POINT pt, WPARAM wParam, LPARAM lParam)
{
    TEventUI e;
    e.Type = type;
    e.ptMouse = pt;
    e.wKeyState = pointerId;
    e.wParam = wParam;
    e.lParam = lParam;
    return e;
}

// Controls left over from a paint manager destroyed inside its own dispatch: deleted on the next
// loop turn, after the running handlers have returned.
std::vector<CControlUI*>& Orphans()
{
    static std::vector<CControlUI*> orphans;
    return orphans;
}

void DeleteOrphans()
{
    // Deleting a control may orphan further ones, so each batch is swapped out before its controls
    // are deleted, and the loop goes on until no new ones arrive. Appending to the vector being
    // walked would invalidate its iterators.
    while (!Orphans().empty()) {
        std::vector<CControlUI*> batch;
        batch.swap(Orphans());
        for (CControlUI* c : batch)
            delete c;
    }
}

} // namespace

// Counts nested dispatches; the outermost one flushes deferred deletions when it ends.
class CPaintManagerUI::DispatchScope {
public:
    explicit DispatchScope(CPaintManagerUI* manager) : m_manager(manager), m_alive(manager->m_alive)
    {
        ++m_manager->m_nDispatchDepth;
    }
    ~DispatchScope()
    {
        // After the manager's destruction its counter must not be touched; the destructor has
        // already dealt with the delayed controls.
        if (!*m_alive)
            return;
        // Only the drop to zero frees controls. A press that sends one event takes the depth
        // through 1, 2, 1, 0, and the deletions run at the last step, when no counted dispatch of
        // this manager is left on the stack.
        if (--m_manager->m_nDispatchDepth == 0)
            m_manager->FlushDelayedCleanup();
    }
    [[nodiscard]] bool ManagerAlive() const { return *m_alive; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    CPaintManagerUI* m_manager;
    // Shared ownership keeps the flag readable after the manager is freed.
    std::shared_ptr<bool> m_alive;
};

CPaintManagerUI::CPaintManagerUI()
{
    Managers().push_back(this);
}

// What could call back is stopped first, then the pointers into the tree are cleared, then the
// tree goes. Controls that call in from their destructors find no root, focus, hover or capture.
CPaintManagerUI::~CPaintManagerUI()
{
    *m_alive = false;
    // From here on SetTimer and Invalidate start no timers, whose callbacks would hold a dead
    // this.
    m_bDestroying = true;
    RemoveAllTimers();
    if (m_asyncTimer)
        LoopBridge::KillTimer(m_asyncTimer);
    if (m_paintTimer)
        LoopBridge::KillTimer(m_paintTimer);
    m_asyncNotify.clear();
    std::erase(Managers(), this);
    QAccNotifyTopLevelChanged();

    CControlUI* root = m_pRoot;
    m_pRoot = nullptr;
    m_pFocus = nullptr;
    m_pEventHover = nullptr;
    m_captures.clear();
    std::vector<CControlUI*> delayed;
    delayed.swap(m_delayedCleanup);
    if (m_nDispatchDepth > 0) {
        // Destroyed by one of its own handlers: the handler's controls must outlive it.
        QBT_LOG(logging::LOG_WARNING) << "DuiLib: paint manager destroyed inside its dispatch; controls freed later";
        if (root)
            delayed.push_back(root);
        // Later destruction of these controls must not reach back into this manager, so each tree
        // loses its manager pointer before it is queued.
        for (CControlUI* c : delayed) {
            DetachTree(c);
            Orphans().push_back(c);
        }
        // The callback captures nothing of the manager, so it can run after it is gone. Timers
        // repeat, hence the kill before the work.
        LoopBridge::SetTimer(0, [](UINT_PTR id) {
            LoopBridge::KillTimer(id);
            DeleteOrphans();
        });
    } else {
        delete root;
        for (CControlUI* c : delayed)
            delete c;
        // Destructors may have handed in more controls through AddDelayedCleanup; no later
        // dispatch would free them.
        FlushDelayedCleanup();
    }
    if (m_pOffscreen)
        cairo_surface_destroy(m_pOffscreen);
    // The context holds its own reference to the surface, so both need their release.
    if (m_pMeasureContext)
        cairo_destroy(m_pMeasureContext);
    if (m_pMeasureSurface)
        cairo_surface_destroy(m_pMeasureSurface);
}

// FindControl serves as a plain walk of the tree: the callback never reports a match, so the
// search does not end early.
void CPaintManagerUI::DetachTree(CControlUI* control)
{
    control->FindControl(
        [](CControlUI* c) {
            c->m_pManager = nullptr;
            return false;
        },
        UIFIND_ALL);
}

void CPaintManagerUI::Init(HWND hwnd, const std::wstring& name)
{
    m_hWndPaint = hwnd;
    m_sName = name;
}

void CPaintManagerUI::SetInstance(void* instance)
{
    Resources().instance = instance;
}
void* CPaintManagerUI::GetInstance()
{
    return Resources().instance;
}
void CPaintManagerUI::SetResourceInstance(void* instance)
{
    Resources().resourceInstance = instance;
}
void* CPaintManagerUI::GetResourceInstance()
{
    // The program's instance stands in until a resource instance is set.
    return Resources().resourceInstance ? Resources().resourceInstance : Resources().instance;
}
void CPaintManagerUI::SetResourcePath(const std::wstring& path)
{
    Resources().resourcePath = path;
}
const std::wstring& CPaintManagerUI::GetResourcePath()
{
    return Resources().resourcePath;
}
std::wstring CPaintManagerUI::GetInstancePath()
{
    return LoopBridge::ProgramFolder();
}

// The lock callback is asked for pixels that cover a rectangle, and present is told what was
// drawn. With a lock in place, the Invalidate below marks the window dirty and also schedules the
// repaint; with an empty one, Paint draws to the offscreen surface instead.
void CPaintManagerUI::SetPaintTarget(std::function<bool(TPaintSurface&, const RECT&)> lock,
                                     std::function<void(const RECT*)> present)
{
    m_lockSurface = std::move(lock);
    m_present = std::move(present);
    Invalidate();
}

void CPaintManagerUI::SetClientSize(int cx, int cy)
{
    if (cx == m_szClient.cx && cy == m_szClient.cy)
        return;
    // Negative sizes become 0. PaintSize takes the client size only when both sides are above 0,
    // so a zero side brings back the initial window size.
    m_szClient = {std::max(0, cx), std::max(0, cy)};
    NeedUpdate();
}

void CPaintManagerUI::SetDPI(int dpi)
{
    if (dpi <= 0 || dpi == m_nDPI)
        return;
    m_nDPI = dpi;
    NeedUpdate();
}

// Takes ownership of root and replaces the old tree. Attaching the present root again changes
// nothing and still succeeds.
bool CPaintManagerUI::AttachDialog(CControlUI* root)
{
    if (!root)
        return false;
    if (root == m_pRoot)
        return true;
    // Must run while the old tree still exists, because the focused control is sent its kill-focus
    // event and notification.
    SetFocus(nullptr);
    m_pEventHover = nullptr;
    m_captures.clear();
    CControlUI* old = m_pRoot;
    // Null while the old tree goes, so that calls from its destructors do not find a half-deleted
    // root.
    m_pRoot = nullptr;
    if (old) {
        // The dialog may be swapped by a handler of a control in the old tree; that handler has to
        // return before its control is deleted.
        if (IsDispatching()) {
            AddDelayedCleanup(old);
        } else {
            delete old;
        }
    }
    m_pRoot = root;
    root->SetManager(this, nullptr, true);
    // Makes the coming layout mark the whole window dirty and send DUI_MSGTYPE_WINDOWINIT for the
    // new tree.
    m_bFirstLayout = true;
    NeedUpdate();
    // The window is in the accessible tree from now on.
    QAccNotifyTopLevelChanged();
    return true;
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent)
{
    if (!control)
        return false;
    // Without a given parent the control keeps the one it has, so a repeated call does not cut it
    // off from its container.
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    return true;
}

// Climbs to the topmost parent and compares it with the root. AddDelayedCleanup clears a control's
// parent, so a removed control and all below it stop counting as own at once, even before they are
// deleted. The pointer must still be valid, as the climb reads it.
bool CPaintManagerUI::IsOwnControl(const CControlUI* control) const
{
    if (!control || !m_pRoot)
        return false;
    const CControlUI* c = control;
    while (c->GetParent())
        c = c->GetParent();
    return c == m_pRoot;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const
{
    return FindSubControlByPoint(m_pRoot, pt);
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const
{
    return FindSubControlByName(m_pRoot, name);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const std::wstring& name) const
{
    // An empty name finds nothing, rather than the first control that has no name.
    if (!parent || name.empty())
        return nullptr;
    return parent->FindControl([&name](CControlUI* c) { return c->GetName() == name; }, UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const
{
    if (!parent)
        return nullptr;
    return parent->FindControl(
        [pt](CControlUI* c) {
            const RECT& r = c->GetPos();
            // Left and top belong to the control, right and bottom do not: of two neighbours that
            // meet at x = 100, only the right one is hit there.
            return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
        },
        UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier)
{
    return AddOnce(m_notifiers, notifier);
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier)
{
    return RemoveOnce(m_notifiers, notifier);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter)
{
    return AddOnce(m_filters, filter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter)
{
    return RemoveOnce(m_filters, filter);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async)
{
    // Place and time are stamped at sending, so a queued notification tells when it was raised,
    // not when it is delivered.
    msg.ptMouse = m_ptLastMouse;
    // The cast keeps the low 32 bits, which wrap after about 49.7 days; compare such times by
    // unsigned subtraction.
    msg.dwTimestamp = static_cast<DWORD>(LoopBridge::NowMs());
    if (!async) {
        DispatchNotify(msg);
        return;
    }
    // The queue holds a copy with a plain sender pointer; ReapObjects takes out the entries of the
    // control it is given.
    m_asyncNotify.push_back(msg);
    PostAsyncFlush();
}

void CPaintManagerUI::SendNotify(CControlUI* control, const std::wstring& type, WPARAM wParam, LPARAM lParam,
                                 bool async)
{
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = control;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

// The sender hears the notification first, then the notifiers in the order they were added.
void CPaintManagerUI::DispatchNotify(TNotifyUI& msg)
{
    DispatchScope scope(this);
    if (msg.pSender)
        msg.pSender->OnNotify(&msg);
    // Walks a copy, since a notifier may change the list while it is called. One added meanwhile
    // hears only later notifications.
    const std::vector<INotifyUI*> notifiers = m_notifiers;
    for (INotifyUI* n : notifiers) {
        if (!scope.ManagerAlive())
            return;
        // A notifier removed by an earlier one hears nothing more.
        if (std::find(m_notifiers.begin(), m_notifiers.end(), n) == m_notifiers.end())
            continue;
        n->Notify(msg);
    }
}

void CPaintManagerUI::PostAsyncFlush()
{
    // One pending timer serves all notifications queued before it fires.
    if (m_asyncTimer)
        return;
    // The timer would repeat, so it is killed first; its id is cleared before the flush so that
    // handlers queuing more can arm a new one. The destructor kills a pending timer, which keeps
    // the captured this valid.
    m_asyncTimer = LoopBridge::SetTimer(0, [this](UINT_PTR id) {
        LoopBridge::KillTimer(id);
        m_asyncTimer = 0;
        FlushAsyncNotify();
    });
}

void CPaintManagerUI::FlushAsyncNotify()
{
    DispatchScope scope(this);
    while (!m_asyncNotify.empty() && scope.ManagerAlive()) {
        // Copied and taken out before the dispatch: handlers may append to the queue or have
        // entries erased, and a reference to the front would not survive that. What they append is
        // delivered in this same run.
        TNotifyUI msg = m_asyncNotify.front();
        m_asyncNotify.erase(m_asyncNotify.begin());
        DispatchNotify(msg);
    }
}

// OnEvent sees the event first and ends it by returning false; otherwise DoEvent handles it. The
// scope holds back deferred deletions, so a control removed by the first step still exists for the
// second.
void CPaintManagerUI::SendEvent(CControlUI* control, TEventUI& event)
{
    if (!control)
        return;
    DispatchScope scope(this);
    // A sender already set is kept, so a forwarded event still names its origin.
    if (!event.pSender)
        event.pSender = control;
    if (!event.dwTimestamp)
        event.dwTimestamp = static_cast<DWORD>(LoopBridge::NowMs());
    if (!control->OnEvent(&event))
        return;
    if (!scope.ManagerAlive())
        return;
    control->DoEvent(event);
}

// True means the message is used up and lResult is its answer; false leaves further handling to
// the caller, even where something was done here.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    // Filters come before the window's own handling, in the order they were added, and the first
    // to handle a message settles the result. The copy keeps the loop valid when a filter changes
    // the list.
    const std::vector<IMessageFilterUI*> filters = m_filters;
    for (IMessageFilterUI* f : filters) {
        bool handled = false;
        const LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lResult = r;
            return true;
        }
    }
    lResult = 0;
    switch (uMsg) {
    case WM_SHOWWINDOW:
        // The window's controls come into view or go out of it for readers.
        QAccNotifyShowingMayHaveChanged();
        return false;
    // The mouse takes the same path as other pointers, under the fixed id kMousePointerId.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        HandlePointerDown(kMousePointerId, PointFromLParam(lParam), wParam, lParam, uMsg == WM_LBUTTONDBLCLK);
        return true;
    case WM_LBUTTONUP:
        HandlePointerUp(kMousePointerId, PointFromLParam(lParam), wParam, lParam);
        return true;
    case WM_MOUSEMOVE:
        HandlePointerMove(kMousePointerId, PointFromLParam(lParam), wParam, lParam);
        return true;
    // The low word of wParam is the pointer's id and the key of its capture, so several fingers
    // can each hold a control at the same time.
    case WM_POINTERDOWN:
        HandlePointerDown(LOWORD(wParam), PointFromLParam(lParam), wParam, lParam, false);
        return true;
    case WM_POINTERUPDATE:
        HandlePointerMove(LOWORD(wParam), PointFromLParam(lParam), wParam, lParam);
        return true;
    case WM_POINTERUP:
        HandlePointerUp(LOWORD(wParam), PointFromLParam(lParam), wParam, lParam);
        return true;
    // Only the hover ends. A control that holds the mouse keeps it until the release or a cancel.
    case WM_MOUSELEAVE:
        EndHover();
        return true;
    case WM_POINTERLEAVE: {
        // After a release the pointer holds nothing here; a pointer that leaves while it still
        // holds a control (it went down again elsewhere without its up) ends that press. A
        // window that took the pointer only as the mouse held it under the mouse's id.
        const UINT pointerId = LOWORD(wParam);
        m_ptLastMouse = PointFromLParam(lParam);
        if (GetCapture(pointerId) != nullptr)
            CancelPointer(pointerId);
        else if (IS_POINTER_PRIMARY_WPARAM(wParam))
            CancelPointer(kMousePointerId);
        return true;
    }
    case WM_POINTERCAPTURECHANGED: {
        const UINT pointerId = LOWORD(wParam);
        CancelPointer(GetCapture(pointerId) != nullptr ? pointerId : kMousePointerId);
        return true;
    }
    case WM_CANCELMODE:
        CancelMode();
        return false;
    case WM_MOUSEWHEEL: {
        // The wheel goes to the control under the last known pointer position, not to the focused
        // one. In Win32 a wheel message's lParam is in screen coordinates, while the controls are
        // hit in the window's own.
        CControlUI* c = FindControl(m_ptLastMouse);
        if (!c || !c->IsEnabled())
            return false;
        TEventUI e;
        e.Type = UIEVENT_SCROLLWHEEL;
        e.ptMouse = m_ptLastMouse;
        e.wParam = wParam;
        e.lParam = lParam;
        SendEvent(c, e);
        return true;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
        // A key may close the window, and this manager with it (Escape on a window dialog): the
        // key was taken, and nothing of the manager is read after it.
        const std::shared_ptr<bool> alive = m_alive;
        const int type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : (uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR);
        HandleKey(type, wParam, lParam);
        if (!*alive)
            return true;
        // A key counts as taken when some control has the focus after it. Tab counts even without
        // one, because it is what brings the focus in.
        return m_pFocus != nullptr || (uMsg == WM_KEYDOWN && wParam == VK_TAB);
    }
    case WM_SIZE:
        // Width in the low word, height in the high one: 0x02580320 means 800 by 600.
        SetClientSize(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return false;
    case WM_PAINT:
        Paint();
        return true;
    case WM_SETFOCUS:
        SetWindowActive(true);
        return false;
    case WM_KILLFOCUS:
        // The focused control gives up the focus and is not remembered; WM_SETFOCUS later marks
        // the window active but restores no control.
        SetFocus(nullptr);
        SetWindowActive(false);
        return false;
    default:
        return false;
    }
}

void CPaintManagerUI::SetWindowActive(bool active)
{
    if (m_bWindowActive == active)
        return;
    m_bWindowActive = active;
    // Readers follow the keyboard by the window that has it, then by the control focused there.
    if (m_pRoot)
        QAccNotifyWindowActivated(m_pRoot->GetAccProxyObject(), active);
    if (active && m_pFocus)
        QAccNotifyFocus(m_pFocus->GetAccProxyObject());
}

bool CPaintManagerUI::TranslateMessage(const MSG* msg)
{
    // Keyboard shortcuts and dialog keys go to each window's own handling; nothing is taken here.
    (void)msg;
    return false;
}

// This is the live list, not a copy: creating or destroying a manager while walking it invalidates
// the caller's iterators.
const std::vector<CPaintManagerUI*>& CPaintManagerUI::GetPaintManagers()
{
    return Managers();
}

void CPaintManagerUI::HandlePointerDown(UINT pointerId, POINT pt, WPARAM wParam, LPARAM lParam, bool dblclk)
{
    DispatchScope scope(this);
    m_ptLastMouse = pt;
    CControlUI* c = FindControl(pt);
    if (!c)
        return;
    // A disabled control, or one inside a disabled container, takes no input.
    if (!c->IsEnabled())
        return;
    // Read before the focus handlers run, so that the time they take does not shift the time of
    // the press.
    const DWORD now = static_cast<DWORD>(LoopBridge::NowMs());
    // Double clicks are the window's to recognise (WM_LBUTTONDBLCLK); taps are always presses.
    const bool secondPress = dblclk;
    // The capture comes before the focus. SetFocus runs handlers of the old and the new control,
    // and they may close the window or take the capture away; the press goes out only if this
    // control still holds the pointer.
    SetCapture(c, pointerId);
    SetFocus(c);
    if (!scope.ManagerAlive() || GetCapture(pointerId) != c)
        return;
    // A double click replaces the second press: the control gets down, up, double click, up.
    TEventUI e = PointerEvent(secondPress ? UIEVENT_DBLCLICK : UIEVENT_BUTTONDOWN, pointerId, pt, wParam, lParam);
    e.dwTimestamp = now;
    SendEvent(c, e);
}

void CPaintManagerUI::HandlePointerMove(UINT pointerId, POINT pt, WPARAM wParam, LPARAM lParam)
{
    m_ptLastMouse = pt;
    // The holder of the capture gets the moves even outside its rectangle. Without a capture only
    // the mouse does something here, namely hover.
    CControlUI* captured = GetCapture(pointerId);
    if (!captured) {
        if (pointerId == kMousePointerId)
            HandleHover(pt);
        return;
    }
    TEventUI e = PointerEvent(UIEVENT_MOUSEMOVE, pointerId, pt, wParam, lParam);
    SendEvent(captured, e);
}

void CPaintManagerUI::HandlePointerUp(UINT pointerId, POINT pt, WPARAM wParam, LPARAM lParam)
{
    m_ptLastMouse = pt;
    CControlUI* captured = GetCapture(pointerId);
    // Released before the event goes out, so a handler finds the pointer free and a new capture it
    // sets is kept. The holder hears of the release wherever it happens; the point in the event
    // tells whether it was inside.
    ReleaseCapture(pointerId);
    if (!captured)
        return;
    TEventUI e = PointerEvent(UIEVENT_BUTTONUP, pointerId, pt, wParam, lParam);
    SendEvent(captured, e);
}

void CPaintManagerUI::EndHover()
{
    CControlUI* old = m_pEventHover;
    if (!old)
        return;
    // Cleared before the event, so that a handler leading back here does not send a second leave.
    m_pEventHover = nullptr;
    TEventUI e;
    e.Type = UIEVENT_MOUSELEAVE;
    e.ptMouse = m_ptLastMouse;
    SendEvent(old, e);
}

// Ends a press that gets no regular release: the holder is sent a leave and then a button-up with
// bCanceled set, by which it can tell this from a click.
void CPaintManagerUI::CancelPointer(UINT pointerId)
{
    CControlUI* captured = GetCapture(pointerId);
    if (!captured)
        return;
    // Keeps the control readable for the ownership check below: if the leave handler removes it
    // through deferred cleanup, it is deleted only when the outermost scope ends.
    DispatchScope scope(this);
    ReleaseCapture(pointerId);
    // The leave below covers the hover too; without this, EndHover in CancelMode would send a
    // second one.
    if (captured == m_pEventHover)
        m_pEventHover = nullptr;
    TEventUI leave;
    leave.Type = UIEVENT_MOUSELEAVE;
    leave.ptMouse = m_ptLastMouse;
    leave.wKeyState = pointerId;
    SendEvent(captured, leave);
    // The leave may have removed the control.
    if (!scope.ManagerAlive() || !IsOwnControl(captured))
        return;
    TEventUI up = PointerEvent(UIEVENT_BUTTONUP, pointerId, m_ptLastMouse, 0, 0);
    up.bCanceled = true;
    SendEvent(captured, up);
}

void CPaintManagerUI::CancelMode()
{
    const std::shared_ptr<bool> alive = m_alive;
    // The ids are collected first, because CancelPointer erases from the map and its handlers may
    // change it further. An id that was released meanwhile is passed over by CancelPointer itself.
    std::vector<UINT> pointers;
    for (const auto& [pointerId, control] : m_captures)
        pointers.push_back(pointerId);
    for (UINT pointerId : pointers) {
        CancelPointer(pointerId);
        if (!*alive)
            return;
    }
    EndHover();
}

// Moving from one control to another gives a leave to the old one, then an enter and a move to the
// new one; within one control only the move is sent. Unlike a press, hovering does not ask whether
// the control is enabled.
void CPaintManagerUI::HandleHover(POINT pt)
{
    DispatchScope scope(this);
    CControlUI* c = FindControl(pt);
    if (c != m_pEventHover) {
        CControlUI* old = m_pEventHover;
        // Set before the leave is sent. If the leave handler changes the hover, the comparison
        // below notices and the outdated enter is dropped.
        m_pEventHover = c;
        if (old) {
            TEventUI leave;
            leave.Type = UIEVENT_MOUSELEAVE;
            leave.ptMouse = pt;
            SendEvent(old, leave);
        }
        if (!scope.ManagerAlive() || m_pEventHover != c)
            return;
        if (c) {
            TEventUI enter;
            enter.Type = UIEVENT_MOUSEENTER;
            enter.ptMouse = pt;
            SendEvent(c, enter);
        }
    }
    // With nothing under the pointer, or when the enter handler changed the hover, there is no one
    // left to tell of the move.
    if (!scope.ManagerAlive() || !m_pEventHover || m_pEventHover != c)
        return;
    TEventUI move;
    move.Type = UIEVENT_MOUSEMOVE;
    move.ptMouse = pt;
    SendEvent(c, move);
}

void CPaintManagerUI::HandleKey(int type, WPARAM wParam, LPARAM lParam)
{
    DispatchScope scope(this);
    if (type == UIEVENT_KEYDOWN && wParam == VK_TAB) {
        // A control with UIFLAG_WANTTAB gets Tab as an ordinary key; for all others it moves the
        // focus and is not delivered.
        const bool wantsTab = m_pFocus && (m_pFocus->GetControlFlags() & UIFLAG_WANTTAB);
        if (!wantsTab) {
            // Shift+Tab goes back.
            SetNextTabControl((win::GetKeyState(VK_SHIFT) & 0x8000) == 0);
            return;
        }
    }
    // The window's OK and cancel: Enter with nothing focused, Escape always (after the focused
    // control saw it).
    const bool dialogKey = type == UIEVENT_KEYDOWN && (wParam == VK_ESCAPE || (wParam == VK_RETURN && !m_pFocus));
    // Whether this is a dialog key was settled above, before the event is sent: an Enter that
    // makes its control drop the focus does not also become an OK.
    const std::shared_ptr<bool> alive = m_alive;
    CControlUI* c = m_pFocus;
    // A key that moved the focus on its press (Enter on a box's Clear puts the focus in the box)
    // is not pressed again by its release in the control the focus went to.
    if (type == UIEVENT_KEYDOWN) {
        m_keyDown = wParam;
        // Compared at the release but not followed, so the control may be gone by then.
        m_keyDownOn = c;
    } else if (type == UIEVENT_KEYUP && wParam == m_keyDown) {
        const bool elsewhere = m_keyDownOn != c;
        m_keyDown = 0;
        m_keyDownOn = nullptr;
        if (elsewhere)
            c = nullptr;
    }
    // A hidden or disabled control may still have the focus but hears no keys.
    if (c && c->IsEnabled() && c->IsVisible()) {
        TEventUI e;
        e.Type = type;
        e.chKey = static_cast<wchar_t>(wParam);
        e.wParam = wParam;
        e.lParam = lParam;
        e.ptMouse = m_ptLastMouse;
        SendEvent(c, e);
    }
    if (dialogKey && *alive && m_pRoot)
        SendNotify(m_pRoot, wParam == VK_ESCAPE ? DUI_MSGTYPE_DIALOGIDCANCEL : DUI_MSGTYPE_DIALOGIDOK);
}

// The old control gets its event and notification first, then the new one. m_pFocus is null in
// between, so the old control's handlers see a window without focus.
void CPaintManagerUI::SetFocus(CControlUI* control)
{
    if (control == m_pFocus)
        return;
    DispatchScope scope(this);
    CControlUI* old = m_pFocus;
    m_pFocus = nullptr;
    if (old) {
        TEventUI e;
        e.Type = UIEVENT_KILLFOCUS;
        SendEvent(old, e);
        if (!scope.ManagerAlive())
            return;
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
        if (!scope.ManagerAlive())
            return;
    }
    // Checked only now, because the handlers above may have hidden, disabled or removed the
    // target. In that case the window is left without focus; the old control does not get it back.
    if (!control || !control->IsVisible() || !control->IsEnabled() || !IsOwnControl(control))
        return;
    m_pFocus = control;
    TEventUI e;
    e.Type = UIEVENT_SETFOCUS;
    SendEvent(control, e);
    // If the event's handler moved the focus on, the nested call has dealt with that change, and
    // reporting this control now would send readers back to it.
    if (!scope.ManagerAlive() || m_pFocus != control)
        return;
    // Screen readers follow the focus.
    QAccNotifyFocus(control->GetAccProxyObject());
    SendNotify(control, DUI_MSGTYPE_SETFOCUS);
}

namespace {

// A list without a row that shows has nothing to land on: Tab passes it.
bool IsEmptyList(CControlUI* control)
{
    // Asking for the list interface first leaves out other containers, which are not passed over
    // even when they have no items.
    auto* list =
        static_cast<IContainerUI*>(control->GetInterface(L"List") ? control->GetInterface(L"IContainer") : nullptr);
    if (!list)
        return false;
    for (int i = 0; i < list->GetCount(); ++i)
        if (CControlUI* row = list->GetItemAt(i); row && row->IsVisible())
            return false;
    return true;
}

// The list a row belongs to (the row itself a direct item of it); null for any other control.
CListUI* ListOfRow(CControlUI* control)
{
    // Only the direct parent is asked, so a button inside a row is no row itself and can be a tab
    // stop of its own.
    CControlUI* parent = control ? control->GetParent() : nullptr;
    if (!parent || !control->GetInterface(L"ListItem"))
        return nullptr;
    return static_cast<CListUI*>(parent->GetInterface(L"List"));
}

} // namespace

void CPaintManagerUI::CollectTabStops(CControlUI* control, std::vector<CControlUI*>& out) const
{
    // The callback returns false throughout, so the walk visits the whole visible tree, and its
    // order is the order of Tab.
    control->FindControl(
        [&out, focus = m_pFocus, this](CControlUI* c) {
            // The focused control counts where it lies, a tab stop or not (a line a reader was
            // sent to, a list whose rows went while it had the focus): Tab goes on from there. A
            // list is one stop for its rows, which the arrows walk: a list of many messages is
            // passed by one Tab.
            if (c->IsEnabled() && c->IsKeyboardEnabled() &&
                (c->IsTabStop() || (c->GetControlFlags() & UIFLAG_TABSTOP) || c == focus) &&
                (c == focus || !IsEmptyList(c)) && !ListOfRow(c) && (!m_tabStopFilter || m_tabStopFilter(c)))
                out.push_back(c);
            return false;
        },
        UIFIND_VISIBLE | UIFIND_ME_FIRST);
}

bool CPaintManagerUI::SetNextTabControl(bool forward)
{
    if (!m_pRoot)
        return false;
    std::vector<CControlUI*> stops;
    CollectTabStops(m_pRoot, stops);
    if (stops.empty())
        return false;
    // From a row, Tab goes on from its list.
    CControlUI* from = m_pFocus;
    if (CListUI* list = ListOfRow(m_pFocus))
        from = list;
    const auto it = std::find(stops.begin(), stops.end(), from);
    // Used when the focus is not among the stops: forward starts at the first one, back at the
    // last.
    size_t next = 0;
    if (it != stops.end()) {
        const size_t i = static_cast<size_t>(it - stops.begin());
        // Wraps at both ends. With 3 stops, forward from 2 gives 3 % 3 = 0 and back from 0 gives 2
        // % 3 = 2; adding the size before subtracting keeps the unsigned value from going below
        // zero.
        next = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    } else if (!forward) {
        next = stops.size() - 1;
    }
    // Tab onto a list lands on its current row, in view, when it has one.
    if (auto* list = static_cast<CListUI*>(stops[next]->GetInterface(L"List")); list && list->GetCurSel() >= 0) {
        CControlUI* row = list->GetItemAt(list->GetCurSel());
        // SetFocus would refuse a hidden or disabled row and leave no focus at all, so the list
        // itself is taken then.
        if (row && row->IsVisible() && row->IsEnabled()) {
            list->EnsureVisible(list->GetCurSel());
            SetFocus(row);
            return true;
        }
    }
    SetFocus(stops[next]);
    return true;
}

CControlUI* CPaintManagerUI::GetCapture(UINT pointerId) const
{
    const auto it = m_captures.find(pointerId);
    return it == m_captures.end() ? nullptr : it->second;
}

// Null releases the pointer. A new holder replaces the former one without any event to it; use
// CancelPointer to end a press properly.
void CPaintManagerUI::SetCapture(CControlUI* control, UINT pointerId)
{
    if (!control) {
        ReleaseCapture(pointerId);
        return;
    }
    m_captures[pointerId] = control;
}

void CPaintManagerUI::ReleaseCapture(UINT pointerId)
{
    m_captures.erase(pointerId);
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapseMs)
{
    if (!control || m_bDestroying)
        return false;
    // Setting a timer again restarts it: each pair of control and id has at most one entry, by
    // which KillTimer finds it.
    KillTimer(control, timerId);
    TimerInfo info;
    info.control = control;
    info.localId = timerId;
    // RemoveAllTimers in the destructor ends these timers, so the captured this is valid whenever
    // one fires.
    info.threadTimerId = LoopBridge::SetTimer(elapseMs, [this](UINT_PTR id) { OnTimerFired(id); });
    if (!info.threadTimerId)
        return false;
    m_timers.push_back(info);
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->control == control && it->localId == timerId) {
            LoopBridge::KillTimer(it->threadTimerId);
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control)
{
    // erase returns the entry after the removed one, so the iterator is stepped only when nothing
    // was erased.
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->control == control) {
            LoopBridge::KillTimer(it->threadTimerId);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers()
{
    for (const TimerInfo& t : m_timers)
        LoopBridge::KillTimer(t.threadTimerId);
    m_timers.clear();
}

void CPaintManagerUI::OnTimerFired(UINT_PTR threadTimerId)
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                 [threadTimerId](const TimerInfo& t) { return t.threadTimerId == threadTimerId; });
    // The timer may have been dropped from the list already; there is no control to tell then.
    if (it == m_timers.end())
        return;
    // The event gets copies of what it needs, since the handler may kill or set timers, which
    // invalidates the iterator. The timer goes on repeating until it is killed.
    TEventUI e;
    e.Type = UIEVENT_TIMER;
    e.wParam = it->localId;
    e.ptMouse = m_ptLastMouse;
    SendEvent(it->control, e);
}

int CPaintManagerUI::AddFont(int index, const std::wstring& family, int size, bool bold, bool underline, bool italic)
{
    TFontInfo f;
    f.family = family;
    // A size of 0 or less takes the default font's size of this moment; a later SetDefaultFont
    // does not change it. An index in use is overwritten.
    f.size = size > 0 ? size : m_defaultFont.size;
    f.bold = bold;
    f.underline = underline;
    f.italic = italic;
    m_fonts[index] = f;
    return index;
}

int CPaintManagerUI::AddFont(const std::wstring& family, int size, bool bold, bool underline, bool italic)
{
    // One past the highest index, as the map is sorted: fonts 0 and 5 give 6, and gaps are not
    // filled.
    const int index = m_fonts.empty() ? 0 : m_fonts.rbegin()->first + 1;
    return AddFont(index, family, size, bold, underline, italic);
}

// The window's own fonts hide shared ones of the same index, and the default font answers for
// unknown indexes, so callers always get a font. HasFont tells whether the index is really known.
const TFontInfo& CPaintManagerUI::GetFont(int index) const
{
    const auto it = m_fonts.find(index);
    if (it != m_fonts.end())
        return it->second;
    const TFontInfo* shared = CFontTable::Find(index);
    return shared != nullptr ? *shared : m_defaultFont;
}

bool CPaintManagerUI::HasFont(int index) const
{
    return m_fonts.count(index) != 0 || CFontTable::Find(index) != nullptr;
}

void CPaintManagerUI::SetDefaultFont(const std::wstring& family, int size, bool bold, bool underline, bool italic)
{
    m_defaultFont.family = family;
    if (size > 0)
        m_defaultFont.size = size;
    m_defaultFont.bold = bold;
    m_defaultFont.underline = underline;
    m_defaultFont.italic = italic;
    NeedUpdate();
}

// The source must hold width * height pixels of 4 bytes without padding between rows, in cairo's
// own layout (native byte order, color premultiplied by alpha), as the bytes are copied unchanged.
// Without alpha, cairo ignores the top byte.
bool CPaintManagerUI::AddImage(const std::wstring& key, const uint8_t* argb, int width, int height, bool alpha)
{
    if (key.empty() || !argb || width <= 0 || height <= 0)
        return false;
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    // cairo reports failure by a surface in an error state, not by null, and that surface is
    // destroyed as well.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    uint8_t* dst = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Copied row by row, because cairo may pad its rows. At width 10, row 2 starts at byte 80 in
    // the source but at 2 * stride in the surface. The casts come first so that large images do
    // not overflow int.
    for (int y = 0; y < height; ++y) {
        std::copy(argb + static_cast<size_t>(y) * width * 4, argb + static_cast<size_t>(y + 1) * width * 4,
                  dst + static_cast<size_t>(y) * stride);
    }
    // cairo has to be told of pixels written directly, or it may go on using what it cached of
    // them.
    cairo_surface_mark_dirty(s);
    auto image = TImageData::FromSurface(s);
    cairo_surface_destroy(s);
    if (!image)
        return false;
    // The cache is shared by all managers, so the key must be unique across windows.
    CImageCache::Instance().AddImage(key, image);
    return true;
}

bool CPaintManagerUI::HasImage(const std::wstring& key) const
{
    return CImageCache::Instance().HasImage(key);
}

void CPaintManagerUI::AddDefaultAttributeList(const std::wstring& kind, const std::wstring& list)
{
    m_defaultAttributes[kind] = list;
}

std::wstring CPaintManagerUI::GetDefaultAttributeList(const std::wstring& kind) const
{
    const auto it = m_defaultAttributes.find(kind);
    return it == m_defaultAttributes.end() ? std::wstring() : it->second;
}

void CPaintManagerUI::Invalidate()
{
    const SIZE sz = PaintSize();
    // At least 1 by 1, so that the rectangle is never empty and a repaint is scheduled even
    // without a known size; Paint cuts it to the real size.
    Invalidate(RECT{0, 0, std::max(1, sz.cx), std::max(1, sz.cy)});
}

void CPaintManagerUI::Invalidate(const RECT& rc)
{
    if (IsEmpty(rc))
        return;
    m_rcDirty = Union(m_rcDirty, rc);
    // With a window, the next loop turn repaints (as a window's paint message would).
    if (m_lockSurface && !m_paintTimer && !m_bDestroying) {
        // One timer at a time: further invalidations before it fires only widen the dirty
        // rectangle. The id is cleared before Paint, so that an invalidation made while drawing
        // gets a timer of its own.
        m_paintTimer = LoopBridge::SetTimer(0, [this](UINT_PTR id) {
            LoopBridge::KillTimer(id);
            m_paintTimer = 0;
            Paint();
        });
    }
}

// Until both client sides are positive, the initial size is used, scaled for the screen: 400 by
// 300 at a scale of 1.5 gives 600 by 450. The client size is taken as it is.
SIZE CPaintManagerUI::PaintSize() const
{
    if (m_szClient.cx > 0 && m_szClient.cy > 0)
        return m_szClient;
    const double s = GetDPIScale();
    return {static_cast<int>(m_szInitWindowSize.cx * s), static_cast<int>(m_szInitWindowSize.cy * s)};
}

void CPaintManagerUI::LayoutIfNeeded()
{
    if (!m_pRoot)
        return;
    if (!m_bUpdateNeeded && !m_pRoot->IsUpdateNeeded())
        return;
    // Cleared before the layout, so that an update requested during it stays pending for the next
    // turn.
    m_bUpdateNeeded = false;
    const SIZE sz = PaintSize();
    m_pRoot->SetPos({0, 0, sz.cx, sz.cy}, false);
    // A page or dialog shown, hidden or moved changes what lies over what.
    QAccNotifyShowingMayHaveChanged();
    // The controls invalidate what their layout changed (a new size, scale or tree invalidates
    // the whole window already).
    if (m_bFirstLayout)
        m_rcDirty = {0, 0, sz.cx, sz.cy};
    if (m_bFirstLayout) {
        // Cleared before sending, so that a layout forced by a handler does not announce the
        // window twice. The notification follows SetPos, when the controls have their places.
        m_bFirstLayout = false;
        SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT);
    }
}

void CPaintManagerUI::UpdateLayout()
{
    LayoutIfNeeded();
}

// Returns true when something was drawn; false covers no root, no area and nothing dirty, as well
// as a surface that could not be had.
bool CPaintManagerUI::Paint()
{
    if (!m_pRoot)
        return false;
    LayoutIfNeeded();
    // The layout can run handlers, and one of them may have taken the root away.
    if (!m_pRoot)
        return false;
    const SIZE sz = PaintSize();
    if (sz.cx <= 0 || sz.cy <= 0)
        return false;
    const RECT dirty = UIManagerIntersect(m_rcDirty, RECT{0, 0, sz.cx, sz.cy});
    // Cleared before drawing, so that what is invalidated meanwhile is kept for the next paint.
    m_rcDirty = {0, 0, 0, 0};
    if (IsEmpty(dirty))
        return false;

    if (m_lockSurface) {
        // One pass for a surface of the whole window; band by band for a window that hands out
        // bands, each drawn at its place through the surface's device offset.
        RECT left = dirty;
        // With a window that hands out bands of 100 rows, dirty rows 0 to 250 take three passes: 0
        // to 100, 100 to 200 and 200 to 250.
        while (!IsEmpty(left)) {
            TPaintSurface target;
            if (!m_lockSurface(target, left) || !target.data || target.width <= 0 || target.height <= 0)
                return false;
            const RECT part = UIManagerIntersect(left, RECT{0, target.top, sz.cx, target.top + target.height});
            // An empty part would leave the loop without progress, and one that starts lower would
            // leave rows undrawn.
            if (IsEmpty(part) || part.top != left.top)
                return false; // a surface without the rows asked for
            // cairo only borrows the pixels; destroying the surface leaves them to their owner.
            cairo_surface_t* s = cairo_image_surface_create_for_data(target.data, CAIRO_FORMAT_ARGB32, target.width,
                                                                     target.height, target.stride);
            // Lets controls draw in window coordinates: in a band with top 100, y = 130 lands in
            // row 30.
            cairo_surface_set_device_offset(s, 0, -target.top);
            PaintInto(s, part);
            cairo_surface_destroy(s);
            left.top = part.bottom;
        }
        // Called once after the last band, with the whole dirty rectangle.
        if (m_present)
            m_present(&dirty);
        return true;
    }
    // A new surface, the first or one for a new size, holds no earlier picture, so the whole
    // window is drawn rather than the dirty part.
    if (!m_pOffscreen || cairo_image_surface_get_width(m_pOffscreen) != sz.cx ||
        cairo_image_surface_get_height(m_pOffscreen) != sz.cy) {
        if (m_pOffscreen)
            cairo_surface_destroy(m_pOffscreen);
        m_pOffscreen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sz.cx, sz.cy);
        PaintInto(m_pOffscreen, {0, 0, sz.cx, sz.cy}, true);
        return true;
    }
    PaintInto(m_pOffscreen, dirty);
    return true;
}

// Draws the whole window into the caller's buffer, row after row without padding. The dirty
// rectangle is not cleared, so a repaint the window still needs is not lost.
bool CPaintManagerUI::PaintWholeInto(std::vector<uint32_t>& pixels)
{
    if (!m_pRoot)
        return false;
    LayoutIfNeeded();
    const SIZE sz = PaintSize();
    if (!m_pRoot || sz.cx <= 0 || sz.cy <= 0)
        return false;
    // Zeroed pixels are transparent, which is why PaintInto may be told that the surface is fresh
    // and skip its clearing.
    pixels.assign(static_cast<size_t>(sz.cx) * static_cast<size_t>(sz.cy), 0);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                             CAIRO_FORMAT_ARGB32, sz.cx, sz.cy, sz.cx * 4);
    PaintInto(s, {0, 0, sz.cx, sz.cy}, true);
    cairo_surface_destroy(s);
    return true;
}

void CPaintManagerUI::PaintInto(cairo_surface_t* surface, const RECT& rc, bool fresh)
{
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    // Keeps drawing inside rc, since pixels outside it are not redrawn in this pass and must stay
    // as they are.
    cairo_clip(cr);
    // An opaque root background covers the area anyway; otherwise start from transparent.
    const RECT& rootPos = m_pRoot ? m_pRoot->GetPos() : RECT{};
    // Old pixels could show through a translucent color, a second background color, rounded
    // corners or a root smaller than rc. The top byte is the alpha: 0xFF336699 passes, 0x80336699
    // leads to clearing.
    const bool rootCovers = m_pRoot && (m_pRoot->GetBkColor() >> 24) == 0xFF && m_pRoot->GetBkColor2() == 0 &&
                            m_pRoot->GetBorderRound().cx == 0 && rootPos.left <= rc.left && rootPos.top <= rc.top &&
                            rootPos.right >= rc.right && rootPos.bottom >= rc.bottom;
    if (!rootCovers && !fresh) {
        // SOURCE replaces the pixels. Under OVER, painting full transparency would change nothing.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    if (m_pRoot && m_pRoot->IsVisible())
        m_pRoot->DoPaint(cr, rc);
    cairo_destroy(cr);
    // Finishes pending drawing before the pixels are read outside cairo.
    cairo_surface_flush(surface);
}

bool CPaintManagerUI::SavePng(const std::string& path) const
{
    // The offscreen surface exists only after a Paint without a lock callback.
    if (!m_pOffscreen)
        return false;
    return CRenderEngine::SavePng(m_pOffscreen, path);
}

cairo_t* CPaintManagerUI::GetMeasureContext()
{
    // Measuring needs a context but no room to draw, so one pixel is enough. Created on first use
    // and kept until the destructor; the caller must not destroy it.
    if (!m_pMeasureContext) {
        m_pMeasureSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        m_pMeasureContext = cairo_create(m_pMeasureSurface);
    }
    return m_pMeasureContext;
}

void CPaintManagerUI::AddOptionGroup(const std::wstring& group, COptionUI* option)
{
    auto& list = m_optionGroups[group];
    if (std::find(list.begin(), list.end(), option) == list.end())
        list.push_back(option);
}

// Returns a copy, so a caller can walk it while options join or leave the group.
std::vector<COptionUI*> CPaintManagerUI::GetOptionGroup(const std::wstring& group) const
{
    const auto it = m_optionGroups.find(group);
    return it == m_optionGroups.end() ? std::vector<COptionUI*>() : it->second;
}

void CPaintManagerUI::RemoveOptionGroup(const std::wstring& group, COptionUI* option)
{
    const auto it = m_optionGroups.find(group);
    if (it == m_optionGroups.end())
        return;
    std::erase(it->second, option);
    if (it->second.empty())
        m_optionGroups.erase(it);
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control)
{
    if (!control)
        return;
    // Without a parent the control no longer counts as own, so checks made after a handler returns
    // already treat it as gone.
    control->m_pParent = nullptr;
    // A control listed twice would be deleted twice. Listing alone frees nothing: that happens
    // when the outermost dispatch ends or the manager is destroyed.
    if (std::find(m_delayedCleanup.begin(), m_delayedCleanup.end(), control) == m_delayedCleanup.end())
        m_delayedCleanup.push_back(control);
}

void CPaintManagerUI::FlushDelayedCleanup()
{
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> batch;
        batch.swap(m_delayedCleanup);
        ++m_nDispatchDepth; // deletions that remove more controls defer them to this loop
        for (CControlUI* c : batch)
            delete c;
        // While the depth was raised, a dispatch started by a destructor could not fall to zero
        // and flush again from inside this loop.
        --m_nDispatchDepth;
    }
}

// Makes the manager forget one control. It compares pointers and sends no events, so nothing is
// called on a control that is going away. Children are not covered; each needs its own call.
void CPaintManagerUI::ReapObjects(CControlUI* control)
{
    if (!control)
        return;
    if (m_pFocus == control)
        m_pFocus = nullptr;
    if (m_pEventHover == control)
        m_pEventHover = nullptr;
    if (m_pRoot == control)
        m_pRoot = nullptr;
    for (auto it = m_captures.begin(); it != m_captures.end();) {
        it = it->second == control ? m_captures.erase(it) : std::next(it);
    }
    KillTimer(control);
    // A queued notification would otherwise call OnNotify on a deleted sender.
    std::erase_if(m_asyncNotify, [control](const TNotifyUI& m) { return m.pSender == control; });
    for (auto it = m_optionGroups.begin(); it != m_optionGroups.end();) {
        std::erase_if(it->second, [control](COptionUI* o) { return static_cast<CControlUI*>(o) == control; });
        it = it->second.empty() ? m_optionGroups.erase(it) : std::next(it);
    }
}

} // namespace DuiLib
