/*
 * Checks the thread, event and lock wrappers, first together in a small command worker and then
 * the event and thread alone. Post queues a command under the lock and signals; ThreadProc wakes,
 * takes the whole queue and works on it outside the lock until a negative command ends it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "bsx/Critical.h"
#include "bsx/Event.h"
#include "bsx/Thread.h"

namespace {

// A worker in the shape the program uses: commands under a lock, one auto-reset event.
class CountingWorker : public Bsx::IThread {
public:
    void ThreadProc() override
    {
        for (;;) {
            if (!m_wake.Wait(Bsx::CEvent::kInfinite))
                continue;
            std::vector<int> commands;
            {
                Bsx::CAutoLock lock(m_lock);
                // One wake has to take everything queued, because several signals may merge into
                // one. A later wake that finds the queue empty does no harm.
                commands.swap(m_queue);
            }
            for (int c : commands) {
                if (c < 0) {
                    m_done.Set();
                    return;
                }
                m_sum += c;
            }
        }
    }
    void Post(int command)
    {
        {
            Bsx::CAutoLock lock(m_lock);
            m_queue.push_back(command);
        }
        // The signal must follow the push; sent earlier, it could wake the worker to an empty
        // queue and leave the command waiting.
        m_wake.Set();
    }

    Bsx::CCritical m_lock;
    std::vector<int> m_queue;
    Bsx::CEvent m_wake;
    Bsx::CEvent m_done{true};
    std::atomic<int> m_sum{0};
};

TEST(Threading, WorkerTakesCommandsAndQuits)
{
    CountingWorker worker;
    Bsx::CThread thread;
    ASSERT_TRUE(thread.Start(&worker, "counting"));
    EXPECT_TRUE(thread.IsValid());
    EXPECT_FALSE(thread.Start(&worker)); // one thread per object
    for (int i = 1; i <= 100; ++i)
        worker.Post(i);
    worker.Post(-1);
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    // 1 + 2 + ... + 100 = 5050; the -1 ends the loop before it is added.
    EXPECT_EQ(worker.m_sum.load(), 5050);
    EXPECT_TRUE(worker.m_done.IsSet()); // manual reset: stays set
    EXPECT_TRUE(worker.m_done.Wait(0));
    EXPECT_TRUE(worker.m_done.Wait(0));
}

TEST(Threading, AutoResetEventIsConsumedByOneWait)
{
    Bsx::CEvent event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Set(); // signals do not add up
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Threading, NoThreadProcIsRefused)
{
    Bsx::CThread thread;
    EXPECT_FALSE(thread.Start(nullptr));
    EXPECT_FALSE(thread.IsValid());
}

} // namespace
