#pragma once

// The program's in-process publish and subscribe. Handlers register for notification ids by name
// (QBTNotificationId, core/QBTNotificationIds.h); posters send an id with two 32-bit values. Posted notifications
// travel as message 0xB6B7 to the center's hidden message-only window and are dispatched on the UI
// thread, one message at a time, to every handler of the id in registration order.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/QBTNotificationIds.h"

struct HWND__;

// Receiver of notifications. Its destructor unregisters it from every id, so a page or dialog that
// is destroyed (even inside its own OnNotification) is never called again.
class INotifcationHandler {
public:
    INotifcationHandler() = default;
    // A copy is a new receiver that has registered for nothing yet.
    INotifcationHandler(const INotifcationHandler&) {}
    INotifcationHandler& operator=(const INotifcationHandler&) { return *this; }

    // Registers the handler's ids with CNotificationCenter::RegisterNotification; handlers call it
    // from their constructors.
    virtual void RegisterNotifications() {}
    virtual void OnNotification(QBTNotificationId id, int a, int b) = 0;

    virtual ~INotifcationHandler();

protected:
    // RegisterNotifications unless the handler is registered for an id already: for a page that
    // registers when it is built and again each time it is shown after being hidden (which
    // unregisters it), so that a first show, or a show while shown, registers nothing twice.
    void EnsureRegistered();
};

class CNotificationCenter {
public:
    // Window message of a posted notification: wParam = id, lParam = the NotificationBlock.
    static constexpr unsigned int kNotificationMessage = 0xB6B7;

    // The two values a posted notification carries; owned by the queued message until the
    // window procedure has dispatched it.
    struct NotificationBlock {
        int32_t a = 0;
        int32_t b = 0;
    };

    // The process-wide center, created on first use and destroyed at process exit.
    static CNotificationCenter* GetInstance();

    ~CNotificationCenter();
    CNotificationCenter(const CNotificationCenter&) = delete;
    CNotificationCenter& operator=(const CNotificationCenter&) = delete;

    // Appends the handler to the id's list; a null handler is ignored, a duplicate logs a line.
    void RegisterNotification(QBTNotificationId id, INotifcationHandler* handler);
    // Removes the handler from every id. Safe while a dispatch is running.
    void UnRegisterNotification(INotifcationHandler* handler);

    // Queues the notification for the UI thread (any thread may call it). Dropped when the window
    // does not exist. The ids that must reach their handlers at once (IsSynchronousNotification) are dispatched
    // on the caller's stack instead when the caller is the UI thread.
    void PostNotification(QBTNotificationId id, int a, int b);
    // Calls the id's handlers at once, in registration order, on the caller's stack (UI thread).
    void DispatchNotification(QBTNotificationId id, int a, int b);

    // Creates the hidden message-only window "NotificationWnd" and keeps its handle; returns it
    // (null on failure). The instance argument is kept for the start-up call's shape; unused here.
    HWND__* CreateNotificationWindow(const void* instance = nullptr);
    // Destroys the window, drops the notifications still queued for it and forgets every handler.
    void Destroy();

    [[nodiscard]] HWND__* GetNotificationWindow() const { return m_window.load(); }
    // Whether the handler is registered for any id.
    [[nodiscard]] bool IsRegistered(const INotifcationHandler* handler) const;
    // Handlers registered for an id, in order (tests and diagnostics).
    [[nodiscard]] std::vector<INotifcationHandler*> GetHandlers(QBTNotificationId id) const;
    // Blocks posted and not yet dispatched or dropped.
    [[nodiscard]] size_t GetPendingCount() const;

    // The center when it exists, else null; lets a handler destroyed at process exit skip it.
    static CNotificationCenter* InstanceIfAlive();

private:
    class NotificationWindow;
    friend class NotificationWindow;

    CNotificationCenter();

    void OnWindowMessage(uintptr_t wParam, intptr_t lParam);
    void OnWindowDestroyed();
    // Takes a block back from the pending set; null when it is not one of ours or already freed.
    std::unique_ptr<NotificationBlock> TakeBlock(const NotificationBlock* block);
    void CompactAfterDispatch();

    std::atomic<HWND__*> m_window{nullptr};
    std::unique_ptr<NotificationWindow> m_windowTarget;
    std::atomic<std::thread::id> m_uiThread;

    // Per id, handlers in registration order. During a dispatch removed entries become null so
    // the running walks keep their positions; they are erased when the outermost walk ends.
    std::map<QBTNotificationId, std::vector<INotifcationHandler*>> m_handlers;
    int m_dispatchDepth = 0;
    bool m_needsCompaction = false;
    bool m_clearPending = false;

    // Blocks handed to the message queue. Owning them here lets Destroy free the ones whose
    // messages will never be delivered, and lets the window procedure accept only our own blocks.
    mutable std::mutex m_pendingLock;
    std::unordered_map<const NotificationBlock*, std::unique_ptr<NotificationBlock>> m_pending;
};
