/*
 * Pairs a flag with a condition variable, so a Set made before anyone waits is kept for the next
 * Wait.
 */
#include "bsx/Event.h"

#include <chrono>

namespace Bsx {

void CEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    if (m_manualReset)
        m_cv.notify_all();
    else
        m_cv.notify_one();
}

void CEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool CEvent::Wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Tested before sleeping and after each wake-up, so a spurious wake-up does not end the wait
    // and a timeout of 0 only reads the flag.
    const auto ready = [this] { return m_signalled; };
    if (timeoutMs == kInfinite)
        m_cv.wait(lock, ready);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    if (!m_manualReset)
        m_signalled = false;
    return true;
}

bool CEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signalled;
}

} // namespace Bsx
