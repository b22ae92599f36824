#pragma once

// The message loop's machinery (internal): the posted-message queue, the timer heap, filters,
// idle handlers and the wait.

#include "win/EventSource.h"
#include "win/MessageLoop.h"
#include "win/PollWatcher.h"
#include "win/TimerQueue.h"
#include "win/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace win {

// lParam marking a thread timer's WM_TIMER (hwnd nullptr, wParam = timer id).
constexpr LPARAM kThreadTimerMark = 0x7154696D; // "qTim"

class MessageLoopImpl {
public:
    MessageLoopImpl();

    // Queue (any thread).
    bool Post(const MSG& msg);
    bool PostTask(std::function<void()> fn);

    // Takes the next message: posted ones first (tasks run inline), then due timers as
    // WM_TIMER. With wait, blocks (running idle handlers first) until one is there. False when
    // nothing is there (no wait) or the message is WM_QUIT (msg holds it).
    bool Next(MSG& msg, bool wait, uint64_t timerSeqLimit = UINT64_MAX);
    [[nodiscard]] bool Peek(MSG& msg, bool remove);
    // Offers msg to the filters; true when one took it.
    bool Filter(MSG& msg);
    LRESULT Dispatch(const MSG& msg);

    int Run();
    void RunPending();
    void RunIdleHandlers();
    void RunPumps();

    // Timers (UI thread for firing; setting is guarded and may happen anywhere).
    UINT_PTR SetThreadTimer(UINT ms, TimerQueue::Callback cb);
    bool ResetThreadTimer(UINT_PTR id, UINT ms);
    bool KillThreadTimer(UINT_PTR id);
    UINT_PTR SetWindowTimer(HWND hwnd, UINT_PTR id, UINT ms);
    bool KillWindowTimer(HWND hwnd, UINT_PTR id);
    void KillWindowTimers(HWND hwnd);
    [[nodiscard]] std::optional<int64_t> NextTimerDue();

    void AddFilter(IMessageFilter* f);
    void RemoveFilter(IMessageFilter* f);
    void AddIdle(IIdleHandler* h);
    void RemoveIdle(IIdleHandler* h);
    int AddPump(std::function<void()> pump);
    void RemovePump(int id);

    void SetEventSource(EventSource* source) { m_source.store(source); }
    void SetPollSource(IPollSource* source);
    void Wake();

    [[nodiscard]] bool IsLoopThread() const { return std::this_thread::get_id() == m_thread; }
    [[nodiscard]] int Depth() const { return m_depth; }

private:
    struct Item {
        MSG msg{};
        std::function<void()> task;
    };

    // Queues a message or task and wakes the loop when called from another thread.
    void Enqueue(Item item);
    bool TakePosted(Item& item);
    bool TakeTimer(MSG& msg, uint64_t seqLimit);
    void WaitForWork();
    // The foreign loop: its fired set dispatched at a turn's start; prepared (and dispatched at
    // once when ready) before a wait. PreparePoll returns true when it dispatched.
    void ServePoll();
    bool PreparePoll();
    [[nodiscard]] bool PollFired() const { return m_pollWatcher && m_pollWatcher->HasFired(); }

    const std::thread::id m_thread;
    std::atomic<EventSource*> m_source{nullptr};

    std::mutex m_queueLock;
    std::condition_variable m_queueSignal;
    std::deque<Item> m_queue;
    bool m_wakeRequested{false};
    std::optional<int> m_pendingQuit; // a WM_QUIT taken outside GetMessage-style reads

    std::mutex m_timerLock;
    TimerQueue m_timers;

    // Lists that may change while they are walked: removal leaves a null slot, compacted when
    // no walk runs.
    std::vector<IMessageFilter*> m_filters;
    std::vector<IIdleHandler*> m_idle;
    std::vector<std::pair<int, std::function<void()>>> m_pumps;
    int m_walking{0};
    int m_nextPumpId{1};
    int m_depth{0};
    IPollSource* m_pollSource{nullptr};
    std::unique_ptr<PollWatcher> m_pollWatcher;
    std::vector<PollFd> m_pollFds;
    bool m_inPoll{false};
    int m_postedSinceTimerCheck{0};
    bool m_idleDue{true};
};

} // namespace win
