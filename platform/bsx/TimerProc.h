#pragma once

// Base of objects that own thread timers of the UI thread (no window). Each tick calls the
// object's OnTimer with the timer's id. Timers are periodic until killed.
//
// Ids: SetTimer(0, ms) allocates a fresh id, unique on the thread and never below 0x10000, and
// returns it; SetTimer(id, ms) with an id this object already uses re-arms that timer (the period
// starts again) and returns the same id; a non-zero id the object does not use yet becomes that
// timer's id.
// Destroying the object kills its timers, so an owner destroyed with a pending timer gets no call.
// UI thread only.

#include <cstdint>
#include <map>
#include <memory>

namespace Bsx {

class CTimerProc {
public:
    CTimerProc(const CTimerProc&) = delete;
    CTimerProc& operator=(const CTimerProc&) = delete;

protected:
    CTimerProc();
    virtual ~CTimerProc();

    // Returns the id of the armed timer; 0 when the timer could not be set.
    uintptr_t SetTimer(uintptr_t id, uint32_t elapseMs);
    // False when this object has no timer with that id.
    bool KillTimer(uintptr_t id);
    void KillAllTimers();
    [[nodiscard]] bool IsTimerSet(uintptr_t id) const;

    virtual void OnTimer(uintptr_t id) = 0;

private:
    void Fire(uintptr_t id, uintptr_t threadId);

    // Our id -> the thread timer's id.
    std::map<uintptr_t, uintptr_t> m_timers;
    // Cleared on destruction; a tick already on its way sees it and does nothing.
    std::shared_ptr<bool> m_alive;
};

} // namespace Bsx
