#include "bsx/TimerProc.h"

#include "bsx/Logging.h"
#include "win/Timers.h"

namespace Bsx {

namespace {
constexpr uintptr_t kFreshIdBase = 0x10000;
} // namespace

CTimerProc::CTimerProc() : m_alive(std::make_shared<bool>(true)) {}

CTimerProc::~CTimerProc()
{
    *m_alive = false;
    KillAllTimers();
}

uintptr_t CTimerProc::SetTimer(uintptr_t id, uint32_t elapseMs)
{
    if (id != 0) {
        // Re-arming: the old period is dropped and counting starts again.
        if (auto it = m_timers.find(id); it != m_timers.end()) {
            if (win::ResetThreadTimer(it->second, elapseMs))
                return id;
            m_timers.erase(it);
        }
    }
    std::weak_ptr<bool> alive = m_alive;
    // Both ids are only known once the thread timer exists.
    auto ids = std::make_shared<std::pair<uintptr_t, uintptr_t>>(id, 0);
    const uintptr_t threadId = win::SetThreadTimer(elapseMs, [this, alive, ids](uintptr_t) {
        const auto flag = alive.lock();
        if (!flag || !*flag)
            return;
        Fire(ids->first, ids->second);
    });
    if (threadId == 0) {
        QBT_LOG(3) << "CTimerProc::SetTimer failed, id " << static_cast<unsigned long long>(id) << ", elapse "
                   << elapseMs;
        return 0;
    }
    if (id == 0) {
        // A fresh id: the thread timer's id, unique on the thread, moved above the small constant
        // ids that objects choose for themselves so that the two kinds never meet.
        uintptr_t fresh = threadId + kFreshIdBase;
        while (m_timers.count(fresh))
            fresh += kFreshIdBase;
        id = fresh;
    }
    ids->first = id;
    ids->second = threadId;
    m_timers[id] = threadId;
    return id;
}

bool CTimerProc::KillTimer(uintptr_t id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    win::KillThreadTimer(it->second);
    m_timers.erase(it);
    return true;
}

void CTimerProc::KillAllTimers()
{
    for (const auto& [id, threadId] : m_timers)
        win::KillThreadTimer(threadId);
    m_timers.clear();
}

bool CTimerProc::IsTimerSet(uintptr_t id) const
{
    return m_timers.count(id) != 0;
}

void CTimerProc::Fire(uintptr_t id, uintptr_t threadId)
{
    // A tick of a timer killed or re-armed meanwhile (queued before that) is dropped.
    const auto it = m_timers.find(id);
    if (it == m_timers.end() || it->second != threadId)
        return;
    // Last statement: OnTimer may destroy this object.
    OnTimer(id);
}

} // namespace Bsx
