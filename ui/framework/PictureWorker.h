#pragma once

// The thread that checks and decodes pictures from outside (avatars, the panel's background), so
// that no picture holds the UI thread: a tap or a ringing call is taken while a file is decoded.
// Jobs run one at a time in the order given (two hostile files never cost two decodes of memory
// at once); a job hands its result back by a task posted to the UI thread. The thread starts at the
// first job. The program's end never waits for it: Stop drops the jobs not started and lets a job
// still in a decoder go (its result dropped), and the worker itself is never destroyed, so nothing
// at the process's exit joins a thread that may be inside a decoder.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "win/MessageLoop.h"

class PictureWorker {
public:
    static PictureWorker& Instance();

    // Runs job on the worker thread (or where the runner set for tests runs it). Any thread.
    void Post(std::function<void()> job);

    // Runs work on the worker, then done with its result on the UI thread of the caller. Call it
    // on the UI thread; done must check that what it touches is still there.
    template <class Result>
    void Run(std::function<Result()> work, std::function<void(Result)> done)
    {
        win::MessageLoop* loop = win::MessageLoop::Current();
        Post([this, loop, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(work());
            Deliver(loop, [done = std::move(done), result] { done(std::move(*result)); });
        });
    }

    // Posts a job's answer to loop; from a job the worker let go at Stop, nothing (the loop may be
    // gone by then). Call it from a job.
    void Deliver(win::MessageLoop* loop, std::function<void()> task);

    // For the program's end: drops the jobs not started, makes a decode under way give up at its
    // next step, and returns at once; a job still running is left to its thread (whose answer is
    // never delivered) and ends with the process. True when a job was still running. Later jobs
    // start a thread of their own. Any thread but the worker's.
    bool Stop();

    // Where jobs run instead of the worker thread (tests hold them back or run them at once);
    // null gives them back to the worker thread.
    using Runner = std::function<void(std::function<void()> job)>;
    void SetRunner(Runner runner);

    // Blocks (on a condition, never by sleeping) until no job is queued or running; returns how
    // many jobs have finished so far. The results they posted are then waiting on the UI loop.
    uint64_t WaitIdle();

    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

private:
    PictureWorker() = default;
    ~PictureWorker() = default; // never: see Instance
    void Serve(uint64_t generation);

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    Runner m_runner;
    std::thread m_thread;
    bool m_running{false};    // a job of the current thread is being run
    uint64_t m_generation{1}; // the current thread's; Stop lets a thread go by moving it on
    uint64_t m_finished{0};
};
