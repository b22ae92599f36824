/*
 * Runs the UI thread's work turn by turn. Each turn of Next hands out a kept quit first, then
 * pumps window-system events, runs the pumps and serves the foreign loop, and then takes a posted
 * item or a due timer; when nothing is left it runs the idle handlers and after that waits. Run
 * and RunPending pass what Next returns through Filter and Dispatch. The post queue and the timers
 * have a mutex each, so other threads can add work and wake the loop; the filter, idle and pump
 * lists have no lock and must stay on the loop's thread.
 */
#include "win/MessageLoopImpl.h"

#include "clock/Clock.h"
#include "win/Log.h"
#include "win/WindowInternal.h"

#include <algorithm>
#include <climits>

namespace win {

namespace {

// Posted messages taken in a row before a due timer gets its turn, so a flood of posts cannot
// starve timers.
constexpr int kPostsBeforeTimerTurn = 32;

DWORD TickNow()
{
    return static_cast<DWORD>(qbt::Clock::NowMs());
}

template <typename T>
void CompactNulls(std::vector<T*>& list)
{
    std::erase(list, nullptr);
}

// Filter and idle lists hold each handler once.
template <typename T>
void AddHandler(std::vector<T*>& list, T* handler)
{
    // Null is refused because a null slot marks a removed entry.
    if (handler == nullptr || std::find(list.begin(), list.end(), handler) != list.end())
        return;
    list.push_back(handler);
}

// While the list is being walked the entry is only cleared; CompactNulls drops it afterwards.
template <typename T>
void RemoveHandler(std::vector<T*>& list, T* handler, bool walking)
{
    auto it = std::find(list.begin(), list.end(), handler);
    if (it == list.end())
        return;
    // Erasing would shift the entries under the index of the running walk. A handler added again
    // during the walk gets a new slot at the end.
    if (walking)
        *it = nullptr;
    else
        list.erase(it);
}

} // namespace

// The thread that constructs the object becomes the loop's thread for good.
MessageLoopImpl::MessageLoopImpl() : m_thread(std::this_thread::get_id()) {}

void MessageLoopImpl::Wake()
{
    {
        // The flag changes under the lock the waiter holds while it tests its condition, so a wake
        // between that test and the sleep is not lost.
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_wakeRequested = true;
    }
    m_queueSignal.notify_one();
    if (EventSource* source = m_source.load(); source != nullptr && !IsLoopThread())
        source->Wake();
}

void MessageLoopImpl::Enqueue(Item item)
{
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_queue.push_back(std::move(item));
        m_wakeRequested = true;
    }
    // On the loop's own thread nobody is asleep, so no signal is needed.
    if (!IsLoopThread()) {
        m_queueSignal.notify_one();
        if (EventSource* source = m_source.load())
            source->Wake();
    }
}

bool MessageLoopImpl::Post(const MSG& msg)
{
    Item item;
    item.msg = msg;
    item.msg.time = TickNow();
    Enqueue(std::move(item));
    return true;
}

bool MessageLoopImpl::PostTask(std::function<void()> fn)
{
    if (!fn)
        return false;
    Item item;
    item.task = std::move(fn);
    Enqueue(std::move(item));
    return true;
}

bool MessageLoopImpl::TakePosted(Item& item)
{
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queue.empty()) {
        // Cleared only when the queue is seen empty, under the lock Enqueue uses, so a later post
        // sets it again.
        m_wakeRequested = false;
        return false;
    }
    item = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

bool MessageLoopImpl::TakeTimer(MSG& msg, uint64_t seqLimit)
{
    TimerQueue::Fired fired;
    {
        std::lock_guard<std::mutex> guard(m_timerLock);
        if (!m_timers.PopDue(qbt::Clock::NowMs(), seqLimit, fired))
            return false;
    }
    msg = MSG{};
    msg.hwnd = fired.hwnd;
    msg.message = WM_TIMER;
    msg.wParam = fired.id;
    // The mark sends Dispatch to the timer's callback; a window timer carries 0 and goes to its
    // window.
    msg.lParam = fired.hwnd == nullptr ? kThreadTimerMark : 0;
    msg.time = TickNow();
    return true;
}

bool MessageLoopImpl::Next(MSG& msg, bool wait, uint64_t timerSeqLimit)
{
    for (;;) {
        // A quit that RunPending or an earlier turn kept is handed out once, before other work.
        if (m_pendingQuit) {
            msg = MSG{};
            msg.message = WM_QUIT;
            msg.wParam = static_cast<WPARAM>(*m_pendingQuit);
            m_pendingQuit.reset();
            return false;
        }
        if (EventSource* source = m_source.load())
            source->Pump();
        RunPumps();
        ServePoll();

        // After 32 posted items in a row the 33rd turn tries a due timer first; if none is due, it
        // goes on to the queue. Tasks count as well as messages.
        if (m_postedSinceTimerCheck >= kPostsBeforeTimerTurn) {
            m_postedSinceTimerCheck = 0;
            if (TakeTimer(msg, timerSeqLimit))
                return true;
        }
        Item item;
        if (TakePosted(item)) {
            ++m_postedSinceTimerCheck;
            m_idleDue = true;
            // A task runs right here and never reaches the filters or Dispatch; the loop then
            // starts a new turn.
            if (item.task) {
                item.task();
                continue;
            }
            msg = item.msg;
            // A quit returns false with msg still filled, so the caller can read the exit code
            // from wParam.
            return !(msg.message == WM_QUIT && msg.hwnd == nullptr);
        }
        m_postedSinceTimerCheck = 0;
        if (TakeTimer(msg, timerSeqLimit)) {
            m_idleDue = true;
            return true;
        }
        if (!wait) {
            // The blank message lets callers tell "nothing there" from a quit, as both return
            // false.
            msg = MSG{};
            return false;
        }
        // Idle handlers run once after each stretch of work. They may post something, so another
        // turn looks for it before the loop waits.
        if (m_idleDue) {
            m_idleDue = false;
            RunIdleHandlers();
            continue;
        }
        WaitForWork();
    }
}

void MessageLoopImpl::SetPollSource(IPollSource* source)
{
    if (source == m_pollSource)
        return;
    // The old watcher goes before the descriptors and the source it served are replaced.
    m_pollWatcher.reset();
    m_pollFds.clear();
    m_pollSource = source;
    if (source)
        m_pollWatcher = std::make_unique<PollWatcher>([this] { Wake(); });
}

void MessageLoopImpl::ServePoll()
{
    // m_inPoll keeps a nested loop, started from inside Prepare or Dispatch, from entering the
    // foreign loop again.
    if (!m_pollSource || m_inPoll || !m_pollWatcher->HasFired())
        return;
    if (!m_pollWatcher->TakeFired(m_pollFds))
        return;
    m_inPoll = true;
    m_pollSource->Dispatch(m_pollFds);
    m_inPoll = false;
    m_idleDue = true;
}

bool MessageLoopImpl::PreparePoll()
{
    if (!m_pollSource || m_inPoll)
        return false;
    m_inPoll = true;
    // Stays -1, no time limit, if the source doesn't set it.
    int timeout = -1;
    const bool ready = m_pollSource->Prepare(m_pollFds, timeout);
    if (ready) {
        // The source had work without any descriptor being polled, so none may look ready.
        for (PollFd& fd : m_pollFds)
            fd.revents = 0;
        m_pollSource->Dispatch(m_pollFds);
    } else {
        m_pollWatcher->Watch(m_pollFds, timeout);
    }
    m_inPoll = false;
    return ready;
}

void MessageLoopImpl::WaitForWork()
{
    // Like GLib's own loop, the foreign loop is prepared right before a wait: sources its
    // callbacks or ours added on this thread since the last wait are watched from now on.
    if (PreparePoll())
        return;
    const std::optional<int64_t> next = NextTimerDue();
    const int64_t now = qbt::Clock::NowMs();
    if (qbt::ManualClock* manual = qbt::ManualClock::Active()) {
        // On the test clock waiting means moving time to the next timer, at once.
        if (next) {
            // With the clock at 200 and a timer due at 500 the clock jumps to 500; for a timer
            // overdue since 150 it stays at 200, so time never runs backwards.
            manual->SetNowMs(std::max(*next, now));
            return;
        }
        // With no timer there is nothing to move the clock to, so only a wake, the poll watcher or
        // the end of the manual clock gets past this.
        std::unique_lock<std::mutex> lock(m_queueLock);
        m_queueSignal.wait(lock,
                           [this] { return m_wakeRequested || PollFired() || qbt::ManualClock::Active() == nullptr; });
        return;
    }
    // A timer due at 1500 with the clock at 1200 gives 300 ms, and an overdue one gives 0 and
    // returns at once. A longer wait than an int can hold is cut short, and the next turn works
    // out the rest.
    const int timeout = next ? static_cast<int>(std::clamp<int64_t>(*next - now, 0, INT_MAX)) : -1;
    if (timeout == 0)
        return;
    if (EventSource* source = m_source.load()) {
        source->Wait(timeout);
        return;
    }
    std::unique_lock<std::mutex> lock(m_queueLock);
    // The watcher is tested besides the flag, because TakePosted clears the flag whenever it finds
    // the queue empty.
    if (timeout < 0)
        m_queueSignal.wait(lock, [this] { return m_wakeRequested || PollFired(); });
    else
        m_queueSignal.wait_for(lock, std::chrono::milliseconds(timeout),
                               [this] { return m_wakeRequested || PollFired(); });
}

bool MessageLoopImpl::Peek(MSG& msg, bool remove)
{
    if (remove) {
        // Next returns false for a quit, but a peek has to report it as a message found, so that
        // case is turned round.
        const bool got = Next(msg, false);
        if (!got && msg.message == WM_QUIT)
            return true;
        return got;
    }
    // The kept quit is only copied, so a later read still gets it.
    if (m_pendingQuit) {
        msg = MSG{};
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(*m_pendingQuit);
        return true;
    }
    if (EventSource* source = m_source.load())
        source->Pump();
    std::lock_guard<std::mutex> guard(m_queueLock);
    for (const Item& item : m_queue) {
        // Tasks are not messages: they are passed over and stay queued.
        if (!item.task) {
            msg = item.msg;
            return true;
        }
    }
    return false;
}

bool MessageLoopImpl::Filter(MSG& msg)
{
    bool taken = false;
    // The count covers nested walks, for instance a filter that runs a modal loop: the inner walk
    // brings it from 2 to 1 and leaves cleared slots alone, and the outer one reaches 0 and
    // compacts. A filter added meanwhile lies behind the index and isn't asked about this message.
    ++m_walking;
    // Newest first: a modal loop's filter sees messages before the application's.
    for (size_t i = m_filters.size(); i-- > 0 && !taken;) {
        if (i >= m_filters.size())
            continue;
        if (IMessageFilter* filter = m_filters[i])
            taken = filter->PreTranslateMessage(&msg);
    }
    if (--m_walking == 0)
        CompactNulls(m_filters);
    return taken;
}

LRESULT MessageLoopImpl::Dispatch(const MSG& msg)
{
    if (msg.hwnd == nullptr) {
        if (msg.message == WM_TIMER && msg.lParam == kThreadTimerMark) {
            // Holding a share of the callback and calling it outside the lock lets it reset or
            // kill its own timer without a deadlock and without destroying the function that is
            // running. A timer with no callback left does nothing.
            std::shared_ptr<TimerQueue::Callback> callback;
            {
                std::lock_guard<std::mutex> guard(m_timerLock);
                callback = m_timers.ThreadCallback(msg.wParam);
            }
            if (callback && *callback)
                (*callback)(msg.wParam);
        }
        return 0;
    }
    return DeliverMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

int MessageLoopImpl::Run()
{
    ++m_depth;
    MSG msg{};
    for (;;) {
        if (!Next(msg, true))
            break;
        if (!Filter(msg))
            Dispatch(msg);
    }
    --m_depth;
    // The loop ends only on a quit, so wParam holds its exit code. Next has already taken that
    // quit off the queue, which is why an outer Run goes on.
    return static_cast<int>(msg.wParam);
}

void MessageLoopImpl::RunPending()
{
    // The limit is read once, before any handler runs, and applies to every timer lookup in this
    // call. The lock is released first because TakeTimer takes the same mutex.
    uint64_t limit = 0;
    {
        std::lock_guard<std::mutex> guard(m_timerLock);
        limit = m_timers.NextSeq();
    }
    MSG msg{};
    bool any = false;
    while (Next(msg, false, limit)) {
        any = true;
        if (!Filter(msg))
            Dispatch(msg);
    }
    if (msg.message == WM_QUIT) {
        // Kept for the Run() that is (or will be) waiting for it.
        m_pendingQuit = static_cast<int>(msg.wParam);
        return;
    }
    // Tasks run inside Next and don't set any, but they do set m_idleDue, so idle handlers follow
    // them too.
    if (any || m_idleDue) {
        m_idleDue = false;
        RunIdleHandlers();
    }
    // Work the foreign loop has ready now runs here too; the rest is watched from now on.
    (void)PreparePoll();
}

void MessageLoopImpl::RunIdleHandlers()
{
    ++m_walking;
    // The size is read again at each step, so a handler added during the walk is still called in
    // this pass. A slot may also be null from a removal during a filter walk.
    for (size_t i = 0; i < m_idle.size(); ++i)
        if (IIdleHandler* handler = m_idle[i])
            handler->OnIdle();
    if (--m_walking == 0)
        CompactNulls(m_idle);
}

void MessageLoopImpl::RunPumps()
{
    if (m_pumps.empty())
        return;
    // A pump may add or remove pumps: walk a copy of the ids and look each up again.
    std::vector<int> ids;
    ids.reserve(m_pumps.size());
    for (const auto& [id, fn] : m_pumps)
        ids.push_back(id);
    for (int id : ids) {
        auto it = std::find_if(m_pumps.begin(), m_pumps.end(), [id](const auto& p) { return p.first == id; });
        if (it == m_pumps.end())
            continue;
        // The copy keeps the function alive if the pump removes itself or the list is reallocated
        // while it runs.
        std::function<void()> fn = it->second;
        fn();
    }
}

UINT_PTR MessageLoopImpl::SetThreadTimer(UINT ms, TimerQueue::Callback cb)
{
    UINT_PTR id = 0;
    {
        std::lock_guard<std::mutex> guard(m_timerLock);
        id = m_timers.SetThreadTimer(ms, std::move(cb), qbt::Clock::NowMs());
    }
    // A sleeping loop worked out its time-out without this timer, so it must wake and compute it
    // again.
    if (!IsLoopThread())
        Wake();
    return id;
}

bool MessageLoopImpl::ResetThreadTimer(UINT_PTR id, UINT ms)
{
    bool ok = false;
    {
        std::lock_guard<std::mutex> guard(m_timerLock);
        ok = m_timers.ResetThreadTimer(id, ms, qbt::Clock::NowMs());
    }
    if (!IsLoopThread())
        Wake();
    return ok;
}

// No wake is needed: at worst the loop wakes at the old due time, finds nothing and waits again.
bool MessageLoopImpl::KillThreadTimer(UINT_PTR id)
{
    std::lock_guard<std::mutex> guard(m_timerLock);
    return m_timers.KillThreadTimer(id);
}

UINT_PTR MessageLoopImpl::SetWindowTimer(HWND hwnd, UINT_PTR id, UINT ms)
{
    UINT_PTR result = 0;
    {
        std::lock_guard<std::mutex> guard(m_timerLock);
        result = m_timers.SetWindowTimer(hwnd, id, ms, qbt::Clock::NowMs());
    }
    if (!IsLoopThread())
        Wake();
    return result;
}

bool MessageLoopImpl::KillWindowTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard<std::mutex> guard(m_timerLock);
    return m_timers.KillWindowTimer(hwnd, id);
}

void MessageLoopImpl::KillWindowTimers(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(m_timerLock);
    m_timers.KillWindowTimers(hwnd);
}

std::optional<int64_t> MessageLoopImpl::NextTimerDue()
{
    std::lock_guard<std::mutex> guard(m_timerLock);
    return m_timers.NextDue();
}

void MessageLoopImpl::AddFilter(IMessageFilter* f)
{
    AddHandler(m_filters, f);
}

void MessageLoopImpl::RemoveFilter(IMessageFilter* f)
{
    // One counter serves both lists, so a walk of either makes removal leave a null slot.
    RemoveHandler(m_filters, f, m_walking > 0);
}

void MessageLoopImpl::AddIdle(IIdleHandler* h)
{
    AddHandler(m_idle, h);
}

void MessageLoopImpl::RemoveIdle(IIdleHandler* h)
{
    RemoveHandler(m_idle, h, m_walking > 0);
}

int MessageLoopImpl::AddPump(std::function<void()> pump)
{
    // Ids count up and are not reused, so an id RunPumps copied can't match a pump added later.
    const int id = m_nextPumpId++;
    m_pumps.emplace_back(id, std::move(pump));
    return id;
}

void MessageLoopImpl::RemovePump(int id)
{
    std::erase_if(m_pumps, [id](const auto& p) { return p.first == id; });
}

} // namespace win
