// The picture worker at the program's end: a job inside a decoder that does not return is let go
// (its answer never delivered), the jobs behind it are dropped, and work posted later still runs.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "ui/framework/PictureWorker.h"
#include "win/MessageLoop.h"

namespace {

TEST(PictureWorkerTest, StopLetsARunningJobGoAndDropsTheJobsNotStarted)
{
    PictureWorker& worker = PictureWorker::Instance();
    worker.SetRunner(nullptr);
    (void)worker.WaitIdle();
    win::MessageLoop* loop = win::MessageLoop::Current();
    // Held by the job as well: the thread let go outlives this test's frame.
    struct Held {
        std::promise<void> started;
        std::promise<void> release;
        std::promise<void> left;
        std::atomic<bool> answered{false};
        std::atomic<bool> queuedRan{false};
    };
    auto held = std::make_shared<Held>();
    std::future<void> started = held->started.get_future();
    std::future<void> left = held->left.get_future();
    worker.Post([held, loop, &worker, release = held->release.get_future().share()] {
        held->started.set_value();
        release.wait(); // a decoder that does not return until told
        worker.Deliver(loop, [held] { held->answered = true; });
        held->left.set_value();
    });
    worker.Post([held] { held->queuedRan = true; });
    started.wait();

    EXPECT_TRUE(worker.Stop()) << "a job was still running";

    auto later = std::make_shared<std::atomic<bool>>(false);
    worker.Post([later] { *later = true; });
    (void)worker.WaitIdle();
    EXPECT_TRUE(*later) << "a job posted after the stop runs on a thread of its own";
    EXPECT_FALSE(held->queuedRan) << "the job behind the one let go was dropped";

    held->release.set_value();
    left.wait();
    loop->RunPending();
    EXPECT_FALSE(held->answered) << "the answer of a job let go is never delivered";
    EXPECT_FALSE(worker.Stop()) << "nothing runs now";
}

} // namespace
