#pragma once

// A non-recursive lock and its scoped guard. Lockable, so std::lock_guard<Bsx::CCritical> and
// std::unique_lock work as well.

#include <mutex>

namespace Bsx {

class CCritical {
public:
    CCritical() = default;
    CCritical(const CCritical&) = delete;
    CCritical& operator=(const CCritical&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    [[nodiscard]] bool TryLock() { return m_mutex.try_lock(); }

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    [[nodiscard]] bool try_lock() { return m_mutex.try_lock(); }

private:
    std::mutex m_mutex;
};

// Holds the lock for its lifetime.
class CAutoLock {
public:
    explicit CAutoLock(CCritical& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CAutoLock() { m_lock.Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCritical& m_lock;
};

} // namespace Bsx
