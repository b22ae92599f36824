// Another library's event loop served by the UI loop: its descriptors are watched while the loop
// waits, and what becomes ready is dispatched on the UI thread, with the test clock still driving
// the timers.

#include "WinTestSupport.h"

#include "clock/ManualClock.h"
#include "win/Timers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A foreign loop with one pipe: readable means a message for it.
class PipeSource : public win::IPollSource {
public:
    PipeSource()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            readFd = fds[0];
            writeFd = fds[1];
        }
    }
    ~PipeSource() override
    {
        close(readFd);
        close(writeFd);
    }

    bool Prepare(std::vector<win::PollFd>& fds, int& timeoutMs) override
    {
        fds = {win::PollFd{readFd, POLLIN, 0}};
        timeoutMs = -1;
        {
            std::lock_guard<std::mutex> guard(lock);
            ++prepares;
        }
        prepared.notify_all();
        return readyNow;
    }
    void Dispatch(const std::vector<win::PollFd>& fds) override
    {
        EXPECT_TRUE(loopThreadCheck());
        ++dispatches;
        if (!fds.empty() && (fds[0].revents & POLLIN)) {
            char byte = 0;
            while (read(readFd, &byte, 1) == 1)
                ++bytesRead;
        }
        if (onDispatch)
            onDispatch();
    }
    void Write() const { (void)!write(writeFd, "x", 1); }
    void WaitForPrepares(int n)
    {
        std::unique_lock<std::mutex> guard(lock);
        prepared.wait(guard, [&] { return prepares >= n; });
    }

    int readFd = -1;
    int writeFd = -1;
    bool readyNow = false;
    int dispatches = 0;
    int bytesRead = 0;
    std::function<void()> onDispatch;
    std::function<bool()> loopThreadCheck = [] { return win::MessageLoop::Current()->IsLoopThread(); };
    std::mutex lock;
    std::condition_variable prepared;
    int prepares = 0;
};

// Ends the innermost run with 1 after 10 s of real time unless it goes first: a broken wake-up
// fails the test instead of hanging it.
class Watchdog {
public:
    Watchdog()
        : m_thread([this] {
            std::unique_lock<std::mutex> guard(m_lock);
            if (!m_done.wait_for(guard, std::chrono::seconds(10), [this] { return m_stop; }))
                win::PostQuitMessage(1);
        })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_thread;
};

TEST(PollSource, AReadyDescriptorWakesTheWaitingLoopOnceWithoutSpinning)
{
    win::MessageLoop* loop = win::MessageLoop::Current();
    PipeSource source;
    source.onDispatch = [&] {
        if (source.bytesRead > 0)
            win::PostQuitMessage(0);
    };
    loop->SetPollSource(&source);
    Watchdog watchdog;
    std::thread writer([&] {
        source.WaitForPrepares(1); // the loop is about to wait, or waits already
        source.Write();
    });
    EXPECT_EQ(loop->Run(), 0);
    writer.join();
    EXPECT_EQ(source.bytesRead, 1);
    // One prepare before the wait, one after the dispatch: nothing polls in a circle meanwhile.
    EXPECT_LE(source.prepares, 4);
    loop->SetPollSource(nullptr);
}

TEST(PollSource, WorkReadyNowRunsInRunPendingAndTimersKeepTheTestClock)
{
    qbt::ManualClock clock;
    win::MessageLoop* loop = win::MessageLoop::Current();
    PipeSource source;
    source.readyNow = true;
    loop->SetPollSource(&source);
    int fired = 0;
    const UINT_PTR timer = win::SetThreadTimer(5000, [&](UINT_PTR) { ++fired; });
    loop->RunPending();
    EXPECT_GE(source.dispatches, 1);
    clock.AdvanceMs(4999);
    EXPECT_EQ(fired, 0) << "the foreign loop does not move the test clock";
    clock.AdvanceMs(1);
    EXPECT_EQ(fired, 1);
    win::KillThreadTimer(timer);

    // On the test clock with nothing due, the loop still wakes for the descriptor.
    source.readyNow = false;
    source.onDispatch = [&] {
        if (source.bytesRead > 0)
            win::PostQuitMessage(0);
    };
    source.Write();
    {
        Watchdog watchdog;
        EXPECT_EQ(loop->Run(), 0);
    }
    EXPECT_EQ(source.bytesRead, 1);
    loop->SetPollSource(nullptr);
}

} // namespace
