/*
 * Keeps timers in m_timers by key and their due times in m_heap, where an entry counts only while
 * its generation equals its timer's. Window timers are found through m_windowTimers, which maps
 * handle and id to the key; for a thread timer the key is itself the id. NextDue tells when the
 * next timer falls due, and PopDue takes one due timer per call. It reports window and id only, so
 * a thread timer's function comes from ThreadCallback.
 */
#include "win/TimerQueue.h"

#include "win/WindowRegistry.h"

#include <algorithm>

namespace win {

// Setting, resetting and firing all end here. The new generation makes the timer's earlier entry
// stale, which leaves one live entry per timer.
void TimerQueue::Arm(uint64_t key, Timer& timer, int64_t due)
{
    timer.generation = m_generation++;
    m_heap.push_back(Entry{due, m_seq++, key, timer.generation});
    std::push_heap(m_heap.begin(), m_heap.end(), Later{});
    CompactIfNeeded();
}

bool TimerQueue::IsLive(const Entry& entry) const
{
    auto it = m_timers.find(entry.key);
    return it != m_timers.end() && it->second.generation == entry.generation;
}

void TimerQueue::DropStaleTop()
{
    while (!m_heap.empty() && !IsLive(m_heap.front())) {
        std::pop_heap(m_heap.begin(), m_heap.end(), Later{});
        m_heap.pop_back();
    }
}

void TimerQueue::CompactIfNeeded()
{
    // With 40 timers, 79 entries are left alone and 80 are cut to the 40 live ones.
    if (m_heap.size() < 64 || m_heap.size() < 2 * m_timers.size())
        return;
    std::erase_if(m_heap, [this](const Entry& e) { return !IsLive(e); });
    std::make_heap(m_heap.begin(), m_heap.end(), Later{});
}

UINT_PTR TimerQueue::SetThreadTimer(UINT periodMs, Callback callback, int64_t now)
{
    const uint64_t key = m_nextKey++;
    Timer& timer = m_timers[key];
    timer.id = static_cast<UINT_PTR>(key);
    timer.periodMs = periodMs;
    timer.callback = std::make_shared<Callback>(std::move(callback));
    Arm(key, timer, now + periodMs);
    return timer.id;
}

bool TimerQueue::ResetThreadTimer(UINT_PTR id, UINT periodMs, int64_t now)
{
    auto it = m_timers.find(id);
    // Window timers share m_timers, so one of their keys passed as an id must be refused here.
    if (it == m_timers.end() || it->second.hwnd != nullptr)
        return false;
    it->second.periodMs = periodMs;
    Arm(id, it->second, now + periodMs);
    return true;
}

bool TimerQueue::KillThreadTimer(UINT_PTR id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second.hwnd != nullptr)
        return false;
    m_timers.erase(it);
    return true;
}

std::shared_ptr<TimerQueue::Callback> TimerQueue::ThreadCallback(UINT_PTR id) const
{
    auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second.hwnd != nullptr)
        return nullptr;
    // The shared pointer keeps the function alive even if it kills its own timer while running.
    return it->second.callback;
}

UINT_PTR TimerQueue::SetWindowTimer(HWND hwnd, UINT_PTR id, UINT periodMs, int64_t now)
{
    const auto index = std::make_pair(HandleValue(hwnd), id);
    auto found = m_windowTimers.find(index);
    uint64_t key = 0;
    if (found != m_windowTimers.end()) {
        key = found->second;
    } else {
        key = m_nextKey++;
        m_windowTimers.emplace(index, key);
    }
    Timer& timer = m_timers[key];
    timer.hwnd = hwnd;
    timer.id = id;
    timer.periodMs = periodMs;
    Arm(key, timer, now + periodMs);
    return id;
}

bool TimerQueue::KillWindowTimer(HWND hwnd, UINT_PTR id)
{
    auto found = m_windowTimers.find(std::make_pair(HandleValue(hwnd), id));
    if (found == m_windowTimers.end())
        return false;
    m_timers.erase(found->second);
    m_windowTimers.erase(found);
    return true;
}

void TimerQueue::KillWindowTimers(HWND hwnd)
{
    const uintptr_t value = HandleValue(hwnd);
    // Pairs sort by handle first, so the window's timers lie together, starting at the lowest id.
    auto it = m_windowTimers.lower_bound(std::make_pair(value, UINT_PTR{0}));
    while (it != m_windowTimers.end() && it->first.first == value) {
        m_timers.erase(it->second);
        it = m_windowTimers.erase(it);
    }
}

std::optional<int64_t> TimerQueue::NextDue()
{
    DropStaleTop();
    if (m_heap.empty())
        return std::nullopt;
    return m_heap.front().due;
}

bool TimerQueue::PopDue(int64_t now, uint64_t seqLimit, Fired& out)
{
    DropStaleTop();
    if (m_heap.empty())
        return false;
    const Entry top = m_heap.front();
    // With a limit of 5 taken from NextSeq, a zero-period timer re-armed below gets seq 5 or
    // higher and waits, so repeated calls come to an end.
    if (top.due > now || top.seq >= seqLimit)
        return false;
    std::pop_heap(m_heap.begin(), m_heap.end(), Later{});
    m_heap.pop_back();
    Timer& timer = m_timers[top.key];
    out.hwnd = timer.hwnd;
    out.id = timer.id;
    // The next period counts from now: a late loop does not fire a burst to catch up.
    Arm(top.key, timer, now + timer.periodMs);
    return true;
}

} // namespace win
