#pragma once

// A worker thread running the ThreadProc of an IThread. The object that implements IThread owns
// the CThread and must make ThreadProc return (its own quit command) before destroying it; the
// destructor waits for the thread to end.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace Bsx {

class IThread {
public:
    virtual void ThreadProc() = 0;

protected:
    virtual ~IThread() = default;
};

class CThread {
public:
    CThread() = default;
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts proc->ThreadProc() on a new thread. False (and a log line) when a thread is already
    // started, proc is null or the system refuses a thread. The name shows in debuggers (15 bytes).
    bool Start(IThread* proc, const std::string& name = std::string());
    // A thread was started and not yet joined.
    [[nodiscard]] bool IsValid() const noexcept { return m_thread.joinable(); }
    // ThreadProc is still running.
    [[nodiscard]] bool IsRunning() const noexcept { return m_running.load(); }
    // Waits until ThreadProc has returned. Called from the worker itself, it detaches it.
    void Join();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

} // namespace Bsx
