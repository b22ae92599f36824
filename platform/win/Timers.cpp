/*
 * Forwards timer calls to the message loop that MessageLoop::Current() returns, so a loop must be
 * current on the calling thread.
 */
#include "win/Timers.h"

#include "win/MessageLoop.h"
#include "win/MessageLoopImpl.h"
#include "win/WindowRegistry.h"

namespace win {

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs)
{
    // An id of 0 is refused because returning it would look like failure; a handle that is not
    // registered never reaches the loop.
    if (!WindowRegistry::Get().Contains(hwnd) || id == 0)
        return 0;
    return MessageLoop::Current()->Impl().SetWindowTimer(hwnd, id, elapseMs);
}

bool KillTimer(HWND hwnd, UINT_PTR id)
{
    return MessageLoop::Current()->Impl().KillWindowTimer(hwnd, id);
}

UINT_PTR SetThreadTimer(UINT elapseMs, std::function<void(UINT_PTR id)> callback)
{
    return MessageLoop::Current()->Impl().SetThreadTimer(elapseMs, std::move(callback));
}

bool ResetThreadTimer(UINT_PTR id, UINT elapseMs)
{
    return MessageLoop::Current()->Impl().ResetThreadTimer(id, elapseMs);
}

bool KillThreadTimer(UINT_PTR id)
{
    return MessageLoop::Current()->Impl().KillThreadTimer(id);
}

} // namespace win
