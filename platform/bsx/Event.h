#pragma once

// A waitable event between threads. Auto-reset by default: a successful Wait consumes the signal,
// so one Set wakes one waiter. Manual-reset events stay signalled until Reset.
// Waits measure real time: they belong to worker threads, never to the UI thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Bsx {

class CEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    explicit CEvent(bool manualReset = false, bool initiallySet = false)
        : m_manualReset(manualReset), m_signalled(initiallySet)
    {}
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within timeoutMs (kInfinite waits without limit;
    // 0 only looks).
    [[nodiscard]] bool Wait(uint32_t timeoutMs = kInfinite);
    [[nodiscard]] bool IsSet() const;

private:
    const bool m_manualReset;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled;
};

} // namespace Bsx
