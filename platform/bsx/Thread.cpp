/*
 * Runs an IThread's ThreadProc on a std::thread, whose joinable state tells Start and Join whether
 * a thread is outstanding. A worker that has finished must still be joined before Start accepts
 * another.
 */
#include "bsx/Thread.h"

#include <pthread.h>

#include <system_error>

#include "bsx/Logging.h"

namespace Bsx {

CThread::~CThread()
{
    Join();
}

bool CThread::Start(IThread* proc, const std::string& name)
{
    if (!proc || m_thread.joinable()) {
        QBT_LOG(3) << "CThread::Start refused: " << (proc ? "already started" : "no thread procedure");
        return false;
    }
    // Set before the thread exists; set afterwards, it could overwrite the false stored by a
    // ThreadProc that returns at once.
    m_running = true;
    try {
        m_thread = std::thread([this, proc, name] {
            if (!name.empty())
                ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
            proc->ThreadProc();
            m_running = false;
        });
    } catch (const std::system_error& e) {
        m_running = false;
        QBT_LOG(3) << "CThread::Start failed: " << e.what();
        return false;
    }
    return true;
}

void CThread::Join()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // The worker is ending itself: let it finish on its own.
        m_thread.detach();
        return;
    }
    m_thread.join();
}

} // namespace Bsx
