/*
 * Runs poll on a helper thread for a descriptor set handed over under m_lock. Watch stores the set
 * and raises a generation number; Run copies both, polls without the lock, then takes it again and
 * publishes the result if the number still matches. TakeFired hands that result to the owner. The
 * helper can sleep on m_signal or inside poll, so a new set or a stop goes out through both.
 */
#include "win/PollWatcher.h"

#include "win/Log.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

namespace win {

namespace {

// The order counts: the same descriptors in another order are a different set. revents is left
// out, being a result.
bool SameSet(const std::vector<PollFd>& a, const std::vector<PollFd>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PollFd& x, const PollFd& y) { return x.fd == y.fd && x.events == y.events; });
}

} // namespace

PollWatcher::PollWatcher(std::function<void()> wake) : m_wake(std::move(wake))
{
    m_interruptFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_interruptFd < 0)
        Log(3, "PollWatcher: eventfd failed, errno " + std::to_string(errno));
    // Started last, because Run reads m_interruptFd without the lock.
    m_thread = std::thread([this] { Run(); });
}

PollWatcher::~PollWatcher()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_signal.notify_one();
    Interrupt();
    // Joined before the close, as the helper may still be polling the descriptor.
    m_thread.join();
    if (m_interruptFd >= 0)
        close(m_interruptFd);
}

void PollWatcher::Interrupt()
{
    if (m_interruptFd < 0)
        return;
    const uint64_t one = 1;
    (void)!write(m_interruptFd, &one, sizeof one);
}

void PollWatcher::Watch(const std::vector<PollFd>& fds, int timeoutMs)
{
    const Clock::time_point deadline =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // With 500 ms left, a call for 800 ms keeps the set and its earlier end; one for 100 ms
        // replaces it.
        if (m_armed && !m_fired && SameSet(fds, m_fds) && deadline >= m_deadline)
            return;
        m_fds = fds;
        for (PollFd& fd : m_fds)
            fd.revents = 0;
        m_deadline = deadline;
        ++m_generation;
        m_armed = true;
        m_fired = false;
        m_firedFlag.store(false);
    }
    m_signal.notify_one();
    Interrupt();
}

bool PollWatcher::TakeFired(std::vector<PollFd>& fds)
{
    // Spares the mutex when nothing fired; m_fired is checked again below because Watch may have
    // cleared it meanwhile.
    if (!m_firedFlag.load())
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_fired)
        return false;
    fds = m_fds;
    m_fired = false;
    m_firedFlag.store(false);
    return true;
}

void PollWatcher::Run()
{
    std::vector<pollfd> polled;
    for (;;) {
        uint64_t generation = 0;
        Clock::time_point deadline;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_signal.wait(lock, [this] { return m_stop || m_armed; });
            if (m_stop)
                return;
            generation = m_generation;
            deadline = m_deadline;
            polled.clear();
            for (const PollFd& fd : m_fds)
                polled.push_back(pollfd{fd.fd, fd.events, 0});
        }
        // Kept last, so that polled[i] still matches m_fds[i].
        polled.push_back(pollfd{m_interruptFd, POLLIN, 0});
        int timeout = -1;
        if (deadline != Clock::time_point::max()) {
            // Rounded up: 0.4 ms left becomes 1, where 0 would make poll spin until the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<int64_t>(left, 0, INT_MAX));
        }
        const int n = poll(polled.data(), polled.size(), timeout);
        if (n < 0 && errno != EINTR) {
            Log(3, "PollWatcher: poll failed, errno " + std::to_string(errno));
            // A broken set is handed back as fired so its owner can prepare a new one.
        }
        // Left unread, the counter would end every later poll at once.
        if (polled.back().revents & POLLIN) {
            uint64_t count = 0;
            (void)!read(m_interruptFd, &count, sizeof count);
        }
        bool fired = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stop)
                return;
            // m_fds may now have another length, so copying revents by index would be wrong.
            if (generation != m_generation)
                continue; // a new set came while polling: watch that one
            const bool anyReady =
                std::any_of(polled.begin(), polled.end() - 1, [](const pollfd& p) { return p.revents != 0; });
            if (anyReady || n < 0 || Clock::now() >= deadline) {
                for (size_t i = 0; i < m_fds.size(); ++i)
                    m_fds[i].revents = polled[i].revents;
                m_armed = false;
                m_fired = true;
                m_firedFlag.store(true);
                fired = true;
            }
        }
        // Called without m_lock, so the callback may itself call Watch or TakeFired.
        if (fired && m_wake)
            m_wake();
    }
}

} // namespace win
