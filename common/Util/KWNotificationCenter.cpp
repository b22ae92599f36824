/*
 * Delivers notifications to handlers, either at once on the caller's stack or through a hidden
 * window's message queue. PostNotification stores a block in m_pending and posts its address; the
 * window passes the message to OnWindowMessage, which takes the block back and calls
 * DispatchNotification. A mutex guards m_pending because other threads may post, while the handler
 * lists and the dispatch depth have no lock and belong to the UI thread. CreateNotificationWindow
 * has to succeed before a queued post is accepted, and it records which thread counts as the UI
 * thread.
 */
#include "common/Util/KWNotificationCenter.h"

#include "core/QBTNotificationIds.h"

#include "bsx/Logging.h"
#include "win/MessageLoop.h"
#include "win/WinTypes.h"
#include "win/Window.h"

#include <algorithm>
#include <new>

namespace {

// Set by the center's constructor and cleared last in its destructor, so reading it does not
// create a center as GetInstance would.
std::atomic<CNotificationCenter*> g_liveCenter{nullptr};

} // namespace

INotifcationHandler::~INotifcationHandler()
{
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->UnRegisterNotification(this);
}

void INotifcationHandler::EnsureRegistered()
{
    if (!CNotificationCenter::GetInstance()->IsRegistered(this))
        RegisterNotifications();
}

// The hidden window "NotificationWnd": it turns posted 0xB6B7 messages back into dispatches and
// cannot be closed, only destroyed.
class CNotificationCenter::NotificationWindow : public win::MessageTarget {
public:
    explicit NotificationWindow(CNotificationCenter& center) : m_center(center) {}
    // The base destructor runs after this part is gone: destroy here so WM_DESTROY reaches us.
    ~NotificationWindow() override { Destroy(); }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        switch (msg) {
        case WM_DESTROY:
            m_center.OnWindowDestroyed();
            handled = false;
            return 0;
        // Reporting the message as handled keeps it from default processing, which on Windows
        // destroys the window.
        case WM_CLOSE:
            handled = true;
            return 0;
        case CNotificationCenter::kNotificationMessage:
            m_center.OnWindowMessage(wParam, lParam);
            handled = true;
            return 0;
        default:
            handled = false;
            return 0;
        }
    }

private:
    CNotificationCenter& m_center;
};

CNotificationCenter* CNotificationCenter::GetInstance()
{
    static CNotificationCenter center;
    return &center;
}

CNotificationCenter* CNotificationCenter::InstanceIfAlive()
{
    return g_liveCenter.load();
}

// The constructing thread counts as the UI thread until CreateNotificationWindow records its own
// caller.
CNotificationCenter::CNotificationCenter() : m_uiThread(std::this_thread::get_id())
{
    g_liveCenter.store(this);
}

// The window object goes while the center is still whole, because its destructor can call back
// into OnWindowDestroyed.
CNotificationCenter::~CNotificationCenter()
{
    Destroy();
    m_windowTarget.reset();
    g_liveCenter.store(nullptr);
}

void CNotificationCenter::RegisterNotification(QBTNotificationId id, INotifcationHandler* handler)
{
    if (handler == nullptr)
        return;
    std::vector<INotifcationHandler*>& list = m_handlers[id];
    if (std::find(list.begin(), list.end(), handler) != list.end()) {
        QBT_LOG(3) << "CNotificationCenter::RegisterNotification fail, uiNotifyType" << NotificationNumber(id)
                   << " pNotiHandler:" << static_cast<const void*>(handler) << " ";
        return;
    }
    // An append during a dispatch of the same id is reached by the running walk. If A in [A, B]
    // unregisters and registers again in its callback, the list becomes [null, B, A] and A is
    // called a second time.
    list.push_back(handler);
}

void CNotificationCenter::UnRegisterNotification(INotifcationHandler* handler)
{
    if (handler == nullptr)
        return;
    for (auto& [id, list] : m_handlers) {
        // One search per list is enough, as RegisterNotification admits a handler to a list only
        // once.
        auto it = std::find(list.begin(), list.end(), handler);
        if (it == list.end())
            continue;
        // Erasing under a walk would skip a handler: with [A, B, C] and the walk at B (index 1),
        // erasing A moves C to index 1 while the next turn reads index 2.
        if (m_dispatchDepth > 0) {
            // A walk may be positioned on this list: keep the slots, erase when the walk ends.
            *it = nullptr;
            m_needsCompaction = true;
        } else {
            list.erase(it);
        }
    }
}

void CNotificationCenter::PostNotification(QBTNotificationId id, int a, int b)
{
    // This path bypasses the queue, so it overtakes notifications posted earlier and works without
    // a window.
    if (IsSynchronousNotification(id) && std::this_thread::get_id() == m_uiThread.load()) {
        DispatchNotification(id, a, b);
        return;
    }

    HWND window = m_window.load();
    if (window == nullptr)
        return;

    std::unique_ptr<NotificationBlock> block(new (std::nothrow) NotificationBlock{a, b});
    if (!block)
        return;
    const NotificationBlock* raw = block.get();
    {
        // The block is stored before the message is posted, since the UI thread may handle the
        // message before PostMessage returns and would ignore an unknown address. After the post,
        // raw serves only as a key, because the block may already be freed.
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pending.emplace(raw, std::move(block));
    }
    if (!win::PostMessage(window, kNotificationMessage, static_cast<WPARAM>(NotificationNumber(id)),
                          reinterpret_cast<LPARAM>(raw))) {
        // Refused (window gone meanwhile): free the block unless Destroy already did.
        TakeBlock(raw);
    }
}

void CNotificationCenter::DispatchNotification(QBTNotificationId id, int a, int b)
{
    auto entry = m_handlers.find(id);
    if (entry == m_handlers.end())
        return;

    // Map entries are only erased when no walk runs, so the iterator stays valid; the list is read
    // by index because handlers may append to it. Removed handlers are null until the walk ends.
    ++m_dispatchDepth;
    for (size_t i = 0; i < entry->second.size(); ++i) {
        INotifcationHandler* handler = entry->second[i];
        if (handler != nullptr)
            handler->OnNotification(id, a, b);
    }
    // Walks nest when a handler dispatches in turn: the depth goes 1, 2, then back to 1 as the
    // inner walk ends, so erasing waits for the outer one, which may stand on the same list.
    if (--m_dispatchDepth == 0)
        CompactAfterDispatch();
}

HWND__* CNotificationCenter::CreateNotificationWindow(const void* /*instance*/)
{
    // A repeated call while the window lives leaves the recorded UI thread as it is.
    if (HWND existing = m_window.load(); existing != nullptr && win::IsWindow(existing))
        return existing;

    m_uiThread.store(std::this_thread::get_id());
    m_windowTarget = std::make_unique<NotificationWindow>(*this);
    if (!m_windowTarget->CreateMessageOnly(L"NotificationWnd")) {
        QBT_LOG(3) << "CNotificationCenter - CreateWindow(NotificationWnd) failed";
        m_windowTarget.reset();
        m_window.store(nullptr);
        return nullptr;
    }
    // Stored only after the old target has been replaced, because that target's destructor may
    // clear the field through OnWindowDestroyed.
    m_window.store(m_windowTarget->GetHWND());
    return m_window.load();
}

void CNotificationCenter::Destroy()
{
    // Only the window is destroyed here. The target object stays, as this call may come from a
    // handler running inside its HandleMessage.
    if (m_window.load() != nullptr && m_windowTarget)
        m_windowTarget->Destroy(); // its WM_DESTROY clears the field as well
    m_window.store(nullptr);

    // The messages still queued for the destroyed window are never delivered: free their blocks.
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pending.clear();
    }

    // With a walk running, the map entries must stay. Nulling the slots makes the rest of the walk
    // call none of these handlers.
    if (m_dispatchDepth > 0) {
        for (auto& [id, list] : m_handlers)
            std::fill(list.begin(), list.end(), nullptr);
        m_needsCompaction = true;
        m_clearPending = true;
        return;
    }
    m_handlers.clear();
}

bool CNotificationCenter::IsRegistered(const INotifcationHandler* handler) const
{
    if (handler == nullptr)
        return false;
    return std::any_of(m_handlers.begin(), m_handlers.end(), [handler](const auto& entry) {
        return std::find(entry.second.begin(), entry.second.end(), handler) != entry.second.end();
    });
}

std::vector<INotifcationHandler*> CNotificationCenter::GetHandlers(QBTNotificationId id) const
{
    std::vector<INotifcationHandler*> result;
    auto entry = m_handlers.find(id);
    if (entry == m_handlers.end())
        return result;
    // Slots nulled during a running dispatch are left out.
    std::copy_if(entry->second.begin(), entry->second.end(), std::back_inserter(result),
                 [](INotifcationHandler* h) { return h != nullptr; });
    return result;
}

size_t CNotificationCenter::GetPendingCount() const
{
    std::lock_guard<std::mutex> guard(m_pendingLock);
    return m_pending.size();
}

void CNotificationCenter::OnWindowMessage(uintptr_t wParam, intptr_t lParam)
{
    const auto* raw = reinterpret_cast<const NotificationBlock*>(lParam);
    if (raw == nullptr)
        return;
    // Ownership moves to this frame before the handlers run, so one that calls Destroy does not
    // free this block, and the lock is released, so they may post.
    std::unique_ptr<NotificationBlock> block = TakeBlock(raw);
    if (!block) {
        // Only blocks this center handed out are read; anything else is not ours to touch.
        QBT_LOG(2) << "CNotificationCenter::NotificationWndProc, unknown block ignored, uiNotifyType"
                   << static_cast<unsigned int>(wParam);
        return;
    }
    DispatchNotification(static_cast<QBTNotificationId>(wParam), block->a, block->b);
}

void CNotificationCenter::OnWindowDestroyed()
{
    m_window.store(nullptr);
}

// Lookup and removal share one lock, so of the delivery, a refused post and Destroy only one gets
// to free the block.
std::unique_ptr<CNotificationCenter::NotificationBlock> CNotificationCenter::TakeBlock(const NotificationBlock* block)
{
    std::lock_guard<std::mutex> guard(m_pendingLock);
    auto it = m_pending.find(block);
    if (it == m_pending.end())
        return nullptr;
    std::unique_ptr<NotificationBlock> owned = std::move(it->second);
    m_pending.erase(it);
    return owned;
}

void CNotificationCenter::CompactAfterDispatch()
{
    if (m_needsCompaction) {
        for (auto& [id, list] : m_handlers)
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        m_needsCompaction = false;
    }
    // The nulls must be erased before this test, since a list of nulled slots is not empty. A
    // handler registered after Destroy in the same dispatch keeps its entry: [null, X] has become
    // [X].
    if (m_clearPending) {
        // Destroy ran inside a dispatch: drop the ids now that no walk holds them.
        std::erase_if(m_handlers, [](const auto& entry) { return entry.second.empty(); });
        m_clearPending = false;
    }
}
