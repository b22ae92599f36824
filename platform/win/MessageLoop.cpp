/*
 * The public face of the message loop: a single MessageLoop, created on first use, passes its
 * calls on to MessageLoopImpl. The free functions at the end reach the same object through
 * Current, so hand-written loops and Run share one queue, one set of timers and one set of
 * filters.
 */
#include "win/MessageLoop.h"

#include "clock/ManualClock.h"
#include "win/MessageLoopImpl.h"

namespace win {

MessageLoop* MessageLoop::Current()
{
    // Never destroyed: windows and timers owned by static objects may still be torn down after
    // main returns, and they must find the loop.
    static MessageLoop* loop = [] {
        auto* created = new MessageLoop();
        // The driver lets the manual clock ask when the next timer is due and run what is due. The
        // lambdas use the created pointer, because calling Current here would re-enter the
        // static's own initialisation.
        qbt::ClockDriver driver;
        driver.nextDueMs = [created] { return created->Impl().NextTimerDue(); };
        driver.runDue = [created] { created->Impl().RunPending(); };
        qbt::ManualClock::SetDriver(std::move(driver));
        return created;
    }();
    return loop;
}

MessageLoop::MessageLoop() : m_impl(std::make_unique<MessageLoopImpl>()) {}

MessageLoop::~MessageLoop() = default;

void MessageLoop::AddMessageFilter(IMessageFilter* filter)
{
    m_impl->AddFilter(filter);
}
void MessageLoop::RemoveMessageFilter(IMessageFilter* filter)
{
    m_impl->RemoveFilter(filter);
}
void MessageLoop::AddIdleHandler(IIdleHandler* handler)
{
    m_impl->AddIdle(handler);
}
void MessageLoop::RemoveIdleHandler(IIdleHandler* handler)
{
    m_impl->RemoveIdle(handler);
}

int MessageLoop::Run()
{
    return m_impl->Run();
}

void MessageLoop::PostQuit(int exitCode)
{
    // The window handle stays null: that is how Next tells a quit from a message for a window.
    MSG msg{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(exitCode);
    Current()->Impl().Post(msg);
}

void MessageLoop::SetPollSource(IPollSource* source)
{
    m_impl->SetPollSource(source);
}

void MessageLoop::RunPending()
{
    m_impl->RunPending();
}

bool MessageLoop::PostTask(std::function<void()> fn)
{
    return m_impl->PostTask(std::move(fn));
}

int MessageLoop::RunDepth() const
{
    return m_impl->Depth();
}

bool MessageLoop::IsLoopThread() const
{
    return m_impl->IsLoopThread();
}

int MessageLoop::AddPump(std::function<void()> pump)
{
    return m_impl->AddPump(std::move(pump));
}

void MessageLoop::RemovePump(int id)
{
    m_impl->RemovePump(id);
}

bool GetMessage(MSG* msg)
{
    MSG local{};
    // The message is copied out even when the result is false, since the caller finds the exit
    // code of a WM_QUIT in it.
    const bool got = MessageLoop::Current()->Impl().Next(local, true);
    if (msg != nullptr)
        *msg = local;
    return got;
}

bool PeekMessage(MSG* msg, bool remove)
{
    MSG local{};
    const bool got = MessageLoop::Current()->Impl().Peek(local, remove);
    // Unlike GetMessage, this leaves the caller's message alone when nothing was found.
    if (got && msg != nullptr)
        *msg = local;
    return got;
}

LRESULT DispatchMessage(const MSG* msg)
{
    return msg == nullptr ? 0 : MessageLoop::Current()->Impl().Dispatch(*msg);
}

bool PreTranslateMessage(MSG* msg)
{
    return msg != nullptr && MessageLoop::Current()->Impl().Filter(*msg);
}

} // namespace win
