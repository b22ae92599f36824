#include "ui/framework/PictureWorker.h"

#include <utility>

PictureWorker& PictureWorker::Instance()
{
    static PictureWorker worker;
    return worker;
}

PictureWorker::~PictureWorker()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PictureWorker::Post(std::function<void()> job)
{
    Runner runner;
    {
        std::lock_guard guard(m_lock);
        if (m_stopping)
            return;
        runner = m_runner;
        if (!runner) {
            m_jobs.push_back(std::move(job));
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Serve(); });
        }
    }
    if (runner) {
        runner(std::move(job));
        return;
    }
    m_wake.notify_one();
}

void PictureWorker::SetRunner(Runner runner)
{
    std::lock_guard guard(m_lock);
    m_runner = std::move(runner);
}

uint64_t PictureWorker::WaitIdle()
{
    std::unique_lock guard(m_lock);
    m_idle.wait(guard, [this] { return m_stopping || (m_jobs.empty() && !m_running); });
    return m_finished;
}

void PictureWorker::Serve()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        guard.unlock();
        job();
        job = nullptr; // what the job holds goes before it counts as finished
        guard.lock();
        m_running = false;
        ++m_finished;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}
