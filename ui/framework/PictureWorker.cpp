#include "ui/framework/PictureWorker.h"

#include <utility>

#include "duilib/render/ImageCache.h"

namespace {

// The generation of the worker thread running this job (they start at one); zero elsewhere.
thread_local uint64_t t_generation = 0;

} // namespace

PictureWorker& PictureWorker::Instance()
{
    // Never destroyed: a destructor at the process's exit would have to wait for a job inside a
    // decoder, or tear down what that job still holds.
    static PictureWorker* worker = new PictureWorker;
    return *worker;
}

void PictureWorker::Post(std::function<void()> job)
{
    Runner runner;
    {
        std::lock_guard guard(m_lock);
        runner = m_runner;
        if (!runner) {
            m_jobs.push_back(std::move(job));
            if (!m_thread.joinable())
                m_thread = std::thread([this, generation = m_generation] { Serve(generation); });
        }
    }
    if (runner) {
        runner(std::move(job));
        return;
    }
    m_wake.notify_one();
}

void PictureWorker::Deliver(win::MessageLoop* loop, std::function<void()> task)
{
    if (!loop)
        return;
    if (t_generation == 0) {
        loop->PostTask(std::move(task)); // a job run by a test's runner
        return;
    }
    std::lock_guard guard(m_lock);
    if (t_generation == m_generation)
        loop->PostTask(std::move(task));
}

bool PictureWorker::Stop()
{
    std::deque<std::function<void()>> dropped;
    std::thread thread;
    bool busy = false;
    {
        std::lock_guard guard(m_lock);
        ++m_generation;
        dropped.swap(m_jobs);
        busy = m_running;
        m_running = false;
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    m_idle.notify_all();
    dropped.clear(); // outside the lock: what a job holds may post again as it goes
    if (busy) {
        DuiLib::TImageData::AbandonDecodes();
        if (thread.joinable())
            thread.detach();
    } else if (thread.joinable()) {
        thread.join(); // it waits for a job, and leaves at once
    }
    return busy;
}

void PictureWorker::SetRunner(Runner runner)
{
    std::lock_guard guard(m_lock);
    m_runner = std::move(runner);
}

uint64_t PictureWorker::WaitIdle()
{
    std::unique_lock guard(m_lock);
    m_idle.wait(guard, [this] { return m_jobs.empty() && !m_running; });
    return m_finished;
}

void PictureWorker::Serve(uint64_t generation)
{
    t_generation = generation;
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this, generation] { return m_generation != generation || !m_jobs.empty(); });
        if (m_generation != generation)
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        guard.unlock();
        job();
        job = nullptr; // what the job holds goes before it counts as finished
        guard.lock();
        if (m_generation != generation)
            return; // let go by Stop meanwhile: the worker's state is the next thread's
        m_running = false;
        ++m_finished;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}
