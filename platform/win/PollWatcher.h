#pragma once

// Watches the file descriptors of a foreign event loop (internal; see IPollSource) from a helper
// thread, so the UI thread can keep waiting on its own queue or on SDL. One set is watched at a
// time: Watch replaces it and interrupts a poll in progress, a ready descriptor or the end of the
// time-out fires once and wakes the loop, and nothing more is watched until the next Watch, so a
// descriptor that stays readable cannot spin the helper.

#include "win/MessageLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace win {

class PollWatcher {
public:
    // wake runs on the helper thread when a set fired.
    explicit PollWatcher(std::function<void()> wake);
    ~PollWatcher();
    PollWatcher(const PollWatcher&) = delete;
    PollWatcher& operator=(const PollWatcher&) = delete;

    // Watches fds for up to timeoutMs (-1: no limit). The same set with no earlier end is kept
    // as it is, so preparing before every wait costs no thread hand-over.
    void Watch(const std::vector<PollFd>& fds, int timeoutMs);
    // Once per firing: the set with its revents (all 0 when the time ran out).
    [[nodiscard]] bool TakeFired(std::vector<PollFd>& fds);
    [[nodiscard]] bool HasFired() const { return m_firedFlag.load(); }

private:
    using Clock = std::chrono::steady_clock;
    void Run();
    void Interrupt();

    std::function<void()> m_wake;
    std::mutex m_lock;
    std::condition_variable m_signal;
    std::vector<PollFd> m_fds;
    Clock::time_point m_deadline{Clock::time_point::max()};
    uint64_t m_generation{0};
    bool m_armed{false};
    bool m_fired{false};
    bool m_stop{false};
    std::atomic<bool> m_firedFlag{false};
    int m_interruptFd{-1};
    std::thread m_thread;
};

} // namespace win
