#pragma once

// The UI thread's message loop. Posted messages (from any thread) are dispatched in post order;
// timers fire on this thread; the SDL event pump runs inside it and turns window-system events
// into window messages. Run() may be called again from inside a handler (a modal menu or pop-up):
// the nested run keeps timers, posts and the event pump going and ends at a quit posted while it
// is the innermost run.

#include "win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace win {

class IMessageFilter {
public:
    // True takes the message: it is then not dispatched to its window.
    virtual bool PreTranslateMessage(MSG* msg) = 0;
    virtual ~IMessageFilter() = default;
};

class IIdleHandler {
public:
    // Called each time the loop runs out of work before it waits. The result is informational
    // (true: the handler did something).
    virtual bool OnIdle() = 0;
    virtual ~IIdleHandler() = default;
};

// One file descriptor to watch, with poll(2)'s event bits.
struct PollFd {
    int fd{-1};
    short events{0};
    short revents{0};
};

// Another library's event loop served by this one (GLib's main context, which carries the
// accessibility bus). Both calls run on the UI thread. Before the loop waits it calls Prepare,
// which names the descriptors to watch and a time-out in real milliseconds (-1: none); a helper
// thread watches them while the loop waits as usual, and once one is ready or the time is up the
// loop calls Dispatch at its next turn. The test clock is not involved: the other loop keeps its
// own time.
class IPollSource {
public:
    // True when work is ready now: Dispatch follows at once (revents all 0), without waiting.
    virtual bool Prepare(std::vector<PollFd>& fds, int& timeoutMs) = 0;
    virtual void Dispatch(const std::vector<PollFd>& fds) = 0;
    virtual ~IPollSource() = default;

protected:
    IPollSource() = default;
    IPollSource(const IPollSource&) = default;
    IPollSource& operator=(const IPollSource&) = default;
};

class MessageLoopImpl;

class MessageLoop {
public:
    // The UI thread's loop; the first thread that asks becomes the UI thread.
    [[nodiscard]] static MessageLoop* Current();

    // Filters see posted messages newest-added first; adding twice is ignored. Removing inside a
    // callback is safe.
    void AddMessageFilter(IMessageFilter* filter);
    void RemoveMessageFilter(IMessageFilter* filter);
    void AddIdleHandler(IIdleHandler* handler);
    void RemoveIdleHandler(IIdleHandler* handler);

    // Runs until a quit reaches this nesting level; returns the quit's exit code.
    int Run();
    // Ends the innermost running Run() with exitCode. Any thread.
    static void PostQuit(int exitCode);

    // Dispatches everything posted and every timer due now, without waiting (tests and
    // hand-written pumps use it).
    void RunPending();

    // Runs fn on the UI thread in post order with the messages. Any thread; false when the loop
    // is shutting down.
    bool PostTask(std::function<void()> fn);

    // Nesting depth of Run() (0 outside any run).
    [[nodiscard]] int RunDepth() const;
    // True on the thread that owns this loop.
    [[nodiscard]] bool IsLoopThread() const;

    // A hook that runs each loop turn on the UI thread (the room SDK's Pump goes here). Returns
    // an id for RemovePump.
    int AddPump(std::function<void()> pump);
    void RemovePump(int id);

    // One foreign loop at a time (null removes it; the helper thread goes with it). UI thread.
    void SetPollSource(IPollSource* source);

    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;
    ~MessageLoop();

    [[nodiscard]] MessageLoopImpl& Impl() { return *m_impl; }

private:
    MessageLoop();
    std::unique_ptr<MessageLoopImpl> m_impl;
};

// Building blocks for hand-written (modal) loops on the UI thread, with the usual meanings:
// GetMessage waits for the next message (timers arrive as WM_TIMER; a thread timer's WM_TIMER has
// hwnd nullptr and is run by DispatchMessage) and returns false on WM_QUIT (msg->wParam is the
// exit code; a nested loop that wants the outer one to end too posts the quit again).
bool GetMessage(MSG* msg);
// Without waiting; remove = false leaves the message queued. True when msg was filled
// (WM_QUIT included).
bool PeekMessage(MSG* msg, bool remove);
// WM_CHAR is already produced by the input back-end; kept so loops read as usual.
inline bool TranslateMessage(const MSG*)
{
    return false;
}
LRESULT DispatchMessage(const MSG* msg);
// Offers msg to the loop's message filters; true when one took it.
bool PreTranslateMessage(MSG* msg);
inline void PostQuitMessage(int exitCode)
{
    MessageLoop::PostQuit(exitCode);
}

} // namespace win
