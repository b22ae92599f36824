/*
 * Tests the message loop with its timers, posts, sends, filters and idle handlers on a manual
 * clock, so that minutes cost no waiting and due times can be compared exactly. The fixture
 * supplies the clock, a message-only window that records what it receives, and the loop of the
 * test's own thread. A test posts messages or sets timers, lets them be processed through Drain(),
 * AdvanceMs() or Run(), and then reads the records. Run() goes on until a PostQuit and returns its
 * code, so the quit has to be arranged beforehand. Callbacks refer to locals of the test, so they
 * must be unhooked before its body ends, ahead of the drain in TearDown.
 */
#include "WinTestSupport.h"

#include "clock/Clock.h"
#include "win/MessageLoop.h"
#include "win/Timers.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

namespace {

// Messages from WM_APP up are free for the application, so these two get no default processing.
constexpr UINT kPing = WM_APP + 1;
constexpr UINT kPong = WM_APP + 2;

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.CreateMessageOnly(L"LoopTestWnd")); }
    // The window goes first, so that messages still queued for it are dropped by the drain and not
    // recorded.
    void TearDown() override
    {
        window.Destroy();
        Drain();
    }

    // Time since the fixture was built, as the manual clock starts at kStartMs.
    int64_t Elapsed() const { return clock.NowMs() - qbt::ManualClock::kStartMs; }

    qbt::ManualClock clock;
    RecordingWindow window;
    // The loop belongs to the calling thread, here the one that runs the test.
    win::MessageLoop* loop = win::MessageLoop::Current();
};

// The timers are set in the order 30, 10, 20 so that firing by order of creation would show up as
// unsorted times.
TEST_F(MessageLoopTest, ThreadTimersFireAtTheirPeriodsInTimeOrder)
{
    std::map<UINT, std::vector<int64_t>> fires;
    std::vector<int64_t> order;
    struct Row {
        UINT period;
        std::vector<int64_t> expected;
    };
    const Row rows[] = {{30, {30, 60}}, {10, {10, 20, 30, 40, 50, 60}}, {20, {20, 40, 60}}};
    std::vector<UINT_PTR> ids;
    for (const Row& row : rows) {
        ids.push_back(win::SetThreadTimer(row.period, [&, period = row.period](UINT_PTR) {
            // The clock must stand at the due time while the callback runs. If it jumped to the
            // end first, all the entries would read 65.
            fires[period].push_back(Elapsed());
            order.push_back(Elapsed());
        }));
    }
    // Fires the due timers on its way, without a separate drain. The 30 ms timer comes at 30 and
    // 60; its next tick at 90 is out of reach.
    clock.AdvanceMs(65);
    for (const Row& row : rows)
        EXPECT_EQ(fires[row.period], row.expected) << "period " << row.period;
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The callbacks hold references to fires and order, so no timer may outlive them.
    for (UINT_PTR id : ids)
        EXPECT_TRUE(win::KillThreadTimer(id));
}

TEST_F(MessageLoopTest, ThreadTimerIdsAreFreshAndNeverZero)
{
    std::vector<UINT_PTR> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(win::SetThreadTimer(100, [](UINT_PTR) {}));
    for (size_t i = 0; i < ids.size(); ++i) {
        // Zero is what a failed SetTimer returns, so it can't serve as an id.
        EXPECT_NE(ids[i], 0u);
        for (size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE(ids[i], ids[j]);
    }
    for (UINT_PTR id : ids)
        EXPECT_TRUE(win::KillThreadTimer(id));
    // A second kill of the same id finds nothing and says so.
    EXPECT_FALSE(win::KillThreadTimer(ids.front()));
}

TEST_F(MessageLoopTest, KillStopsAndSettingAgainRestartsThePeriod)
{
    ASSERT_EQ(win::SetTimer(window.GetHWND(), 7, 100), 7u);
    clock.AdvanceMs(70);
    // Re-armed at 70: the next tick is at 170, not 100.
    ASSERT_EQ(win::SetTimer(window.GetHWND(), 7, 100), 7u);
    // Reaches 200: past the new due time of 170, but short of the following tick at 270.
    clock.AdvanceMs(130);
    std::vector<int64_t> times;
    for (const Received& r : window.Only(WM_TIMER)) {
        EXPECT_EQ(r.wParam, 7u);
        times.push_back(r.at - qbt::ManualClock::kStartMs);
    }
    EXPECT_EQ(times, (std::vector<int64_t>{170}));

    EXPECT_TRUE(win::KillTimer(window.GetHWND(), 7));
    EXPECT_FALSE(win::KillTimer(window.GetHWND(), 7));
    clock.AdvanceMs(1000);
    EXPECT_EQ(window.Only(WM_TIMER).size(), 1u);

    // A thread timer killed inside its own callback fires once; reset restarts its period.
    int once = 0;
    // Its id isn't kept, since the callback gets it as an argument and kills the timer from
    // inside.
    win::SetThreadTimer(10, [&](UINT_PTR id) {
        ++once;
        win::KillThreadTimer(id);
    });
    int reset = 0;
    const UINT_PTR resetId = win::SetThreadTimer(50, [&](UINT_PTR) { ++reset; });
    clock.AdvanceMs(40);
    // Moves the due time from 50 to 90, counted from when the timer was set. At 80 it must still
    // be silent, and the last 10 ms bring the single tick.
    EXPECT_TRUE(win::ResetThreadTimer(resetId, 50));
    clock.AdvanceMs(40);
    EXPECT_EQ(reset, 0);
    clock.AdvanceMs(10);
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(once, 1);
    win::KillThreadTimer(resetId);
}

// A period of 0 gives one tick for each drain, not an endless run within one. The same timer must
// still go on ticking when time advances.
TEST_F(MessageLoopTest, ZeroPeriodTimerRunsAsSoonAsPossibleRepeatedly)
{
    int ticks = 0;
    const UINT_PTR id = win::SetThreadTimer(0, [&](UINT_PTR) { ++ticks; });
    Drain();
    EXPECT_EQ(ticks, 1);
    Drain();
    EXPECT_EQ(ticks, 2);
    clock.AdvanceMs(5);
    // The 5 ms must add at least 5 ticks to the 2 so far; the exact number is left open.
    EXPECT_GE(ticks, 7);
    EXPECT_TRUE(win::KillThreadTimer(id));

    // Run() keeps firing it without time moving, until it quits the loop.
    int spins = 0;
    const int64_t before = clock.NowMs();
    // Exactly 100 spins show that the timer isn't fired again once the quit is posted, and the
    // unchanged clock shows that Run() didn't step time to reach a due timer.
    const UINT_PTR spin = win::SetThreadTimer(0, [&](UINT_PTR) {
        if (++spins == 100)
            win::MessageLoop::PostQuit(0);
    });
    EXPECT_EQ(loop->Run(), 0);
    EXPECT_EQ(spins, 100);
    EXPECT_EQ(clock.NowMs(), before);
    win::KillThreadTimer(spin);
}

TEST_F(MessageLoopTest, LongTimerIsReachedWithoutWaiting)
{
    // With nothing else to do, Run() moves the manual clock on to the next due time, so the 15
    // minutes pass at once. The exit code tells that this timer ended the loop.
    const UINT_PTR id = win::SetThreadTimer(15 * 60 * 1000, [](UINT_PTR) { win::MessageLoop::PostQuit(15); });
    EXPECT_EQ(loop->Run(), 15);
    EXPECT_EQ(Elapsed(), 15 * 60 * 1000);
    win::KillThreadTimer(id);
}

TEST_F(MessageLoopTest, WindowDestroyedWithAPendingTimerGetsNoCall)
{
    auto other = std::make_unique<RecordingWindow>();
    ASSERT_TRUE(other->CreateMessageOnly(L"LoopTestWnd"));
    win::SetTimer(other->GetHWND(), 1, 10);
    other->Destroy();
    // A timer can't be set once the window is destroyed; the answer is 0.
    EXPECT_EQ(win::SetTimer(other->GetHWND(), 1, 10), 0u);
    other.reset();
    clock.AdvanceMs(100); // ASan: nothing touches the freed object

    // A timer handler that destroys and frees its own window.
    class SelfDeleting : public win::MessageTarget {
    public:
        explicit SelfDeleting(int& ticks) : m_ticks(ticks) {}
        LRESULT HandleMessage(UINT msg, WPARAM, LPARAM, bool& handled) override
        {
            handled = true;
            if (msg == WM_TIMER) {
                // Counted before Destroy(), as the object may be gone afterwards. The counter
                // itself is a local of the test and outlives it.
                ++m_ticks;
                Destroy();
            }
            return 0;
        }

    protected:
        // The object frees itself with its window, so it must come from new and nobody else may
        // delete it.
        void OnFinalMessage(HWND) override { delete this; }

    private:
        int& m_ticks;
    };
    int ticks = 0;
    auto* self = new SelfDeleting(ticks);
    ASSERT_TRUE(self->CreateMessageOnly(L"SelfDeleting"));
    // Kept apart from the object, which can't be asked for its handle after the first tick.
    const HWND hwnd = self->GetHWND();
    win::SetTimer(hwnd, 3, 10);
    win::SetTimer(hwnd, 4, 10); // due together: the second must not reach the freed object
    clock.AdvanceMs(50);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(win::IsWindow(hwnd));
}

TEST_F(MessageLoopTest, PostsToADestroyedWindowAreDropped)
{
    auto other = std::make_unique<RecordingWindow>();
    ASSERT_TRUE(other->CreateMessageOnly(L"LoopTestWnd"));
    const HWND hwnd = other->GetHWND();
    bool postDuringDestroy = true;
    // Tries a post from within WM_DESTROY, the last moment at which the window still accepts one.
    other->onMessage = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_DESTROY)
            postDuringDestroy = win::PostMessage(hwnd, kPing, 0, 0);
        return 0;
    };
    // Both posts are accepted and still waiting when the window is destroyed. The drain has to
    // drop them without touching the freed object.
    EXPECT_TRUE(win::PostMessage(hwnd, kPing, 1, 0));
    EXPECT_TRUE(win::PostMessage(hwnd, kPing, 2, 0));
    other->Destroy();
    EXPECT_EQ(other->Only(WM_DESTROY).size(), 1u);
    other.reset();
    Drain();
    EXPECT_FALSE(win::IsWindow(hwnd));
    // Once destroyed, a post is refused and a send answers 0 without reaching anyone.
    EXPECT_FALSE(win::PostMessage(hwnd, kPing, 3, 0));
    EXPECT_EQ(win::SendMessage(hwnd, kPing, 4, 0), 0);
    // Still registered while WM_DESTROY runs, so that post was taken, then dropped.
    EXPECT_TRUE(postDuringDestroy);
}

// The message carries the thread's number in wParam and its running count in lParam. Order is
// required only within a thread; the four streams may mix freely.
TEST_F(MessageLoopTest, PostsFromManyThreadsArriveInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([hwnd = window.GetHWND(), t] {
            for (int i = 0; i < kPerThread; ++i)
                win::PostMessage(hwnd, kPing, static_cast<WPARAM>(t), i);
        });
    }
    // With all senders finished, the 8000 messages are queued before the drain starts.
    for (auto& thread : threads)
        thread.join();
    Drain();
    // Starting at -1 makes 0 the first count expected. Each next one must be exactly one higher,
    // so a lost, repeated or swapped message fails.
    std::vector<LPARAM> last(kThreads, -1);
    int count = 0;
    for (const Received& r : window.Only(kPing)) {
        // Stops the test here, because wParam is used as an index into last just below.
        ASSERT_LT(r.wParam, static_cast<WPARAM>(kThreads));
        EXPECT_EQ(r.lParam, last[r.wParam] + 1);
        last[r.wParam] = r.lParam;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kPerThread);
}

// The outer Run() dispatches kPing, whose handler starts a second Run() as a modal dialog would.
// Within it kPong arrives at depth 2 and sets a timer that quits with 3. Back in the handler, a
// second quit with 5 ends the outer run.
TEST_F(MessageLoopTest, NestedRunKeepsTimersAndPostsGoingAndQuitEndsOnlyIt)
{
    int nestedResult = -1;
    int depthInside = 0;
    int timerTicksInside = 0;
    std::thread poster;
    window.onMessage = [&](UINT msg, WPARAM wParam, LPARAM, bool&) -> LRESULT {
        if (msg == kPing) {
            // A modal loop inside a handler.
            const UINT_PTR tick = win::SetThreadTimer(10, [&](UINT_PTR) { ++timerTicksInside; });
            // Posted from another thread before the nested run starts, so the order is fixed.
            poster = std::thread([hwnd = window.GetHWND()] { win::PostMessage(hwnd, kPong, 1, 0); });
            poster.join();
            nestedResult = loop->Run();
            win::KillThreadTimer(tick);
            win::MessageLoop::PostQuit(5);
        } else if (msg == kPong) {
            depthInside = loop->RunDepth();
            // Let some timer ticks happen first, then end the nested loop.
            win::SetThreadTimer(35, [](UINT_PTR id) {
                win::KillThreadTimer(id);
                win::MessageLoop::PostQuit(3);
            });
        }
        return 0;
    };
    win::PostMessage(window.GetHWND(), kPing, 0, 0);
    EXPECT_EQ(loop->Run(), 5);
    EXPECT_EQ(nestedResult, 3);
    EXPECT_EQ(depthInside, 2);
    EXPECT_EQ(timerTicksInside, 3);
    EXPECT_EQ(loop->RunDepth(), 0);
}

// The filter swallows the first two pings and removes itself during the second, which is still
// taken. Only the third, with wParam 2, reaches the window; kPong passes the filter untouched.
TEST_F(MessageLoopTest, FilterTakesMessagesAndMayRemoveItself)
{
    struct Filter : win::IMessageFilter {
        win::MessageLoop* loop = nullptr;
        int seen = 0;
        bool PreTranslateMessage(MSG* msg) override
        {
            if (msg->message != kPing)
                return false;
            if (++seen == 2)
                loop->RemoveMessageFilter(this);
            return true;
        }
    } filter;
    filter.loop = loop;
    loop->AddMessageFilter(&filter);
    // If this counted as a second entry, the single removal would leave one behind and the third
    // ping would be seen as well.
    loop->AddMessageFilter(&filter); // twice is once
    for (int i = 0; i < 3; ++i)
        win::PostMessage(window.GetHWND(), kPing, static_cast<WPARAM>(i), 0);
    win::PostMessage(window.GetHWND(), kPong, 0, 0);
    Drain();
    EXPECT_EQ(filter.seen, 2);
    const auto pings = window.Only(kPing);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].wParam, 2u);
    EXPECT_EQ(window.Only(kPong).size(), 1u);
}

TEST_F(MessageLoopTest, IdleHandlersRunWhenTheQueueEmpties)
{
    struct Idle : win::IIdleHandler {
        RecordingWindow* window = nullptr;
        size_t messagesAtIdle = 0;
        int calls = 0;
        bool OnIdle() override
        {
            ++calls;
            // Taken at the moment of the idle call, this tells whether the queue was really worked
            // off before it.
            messagesAtIdle = window->received.size();
            return false;
        }
    } idle;
    idle.window = &window;
    loop->AddIdleHandler(&idle);
    // The window may already have recorded messages from its creation, so the two pings are
    // counted on top.
    const size_t before = window.received.size();
    win::PostMessage(window.GetHWND(), kPing, 0, 0);
    win::PostMessage(window.GetHWND(), kPing, 1, 0);
    Drain();
    // The handler is a local, and TearDown drains the loop again after it is gone.
    loop->RemoveIdleHandler(&idle);
    EXPECT_EQ(idle.calls, 1);
    EXPECT_EQ(idle.messagesAtIdle, before + 2);
}

TEST_F(MessageLoopTest, SendFromAnotherThreadRunsOnTheLoopThread)
{
    std::thread::id handledOn;
    // Still installed when TearDown destroys the window, after handledOn has gone out of scope, so
    // messages other than kPing must leave before touching it.
    window.onMessage = [&](UINT msg, WPARAM wParam, LPARAM, bool&) -> LRESULT {
        if (msg != kPing)
            return 0;
        handledOn = std::this_thread::get_id();
        return static_cast<LRESULT>(wParam * 2);
    };
    LRESULT answer = 0;
    // The send waits for the handler's result, 21 * 2, and only then is the quit posted. Run()
    // thus can't end before the message is handled, and it must also accept a quit from another
    // thread.
    std::thread sender([&] {
        answer = win::SendMessage(window.GetHWND(), kPing, 21, 0);
        win::MessageLoop::PostQuit(0);
    });
    EXPECT_EQ(loop->Run(), 0);
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(MessageLoopTest, DefaultProcessingClosesAndPromotesThePrimaryPointer)
{
    RecordingWindow plain;
    ASSERT_TRUE(plain.CreateMessageOnly(L"PlainWnd"));
    // Leaves every message unhandled, so what follows is the work of the default processing alone.
    plain.onMessage = [](UINT, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = false;
        return 0;
    };
    const HWND hwnd = plain.GetHWND();
    EXPECT_EQ(win::FindWindow(L"PlainWnd"), hwnd);
    // The low word holds the pointer id and the high word its flags. The two values differ in the
    // primary flag, which decides whether a mouse message follows.
    const WPARAM primary = MAKEWPARAM(2, POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_INCONTACT);
    const WPARAM secondary = MAKEWPARAM(3, POINTER_MESSAGE_FLAG_INCONTACT);
    win::SendMessage(hwnd, WM_POINTERDOWN, primary, MAKELPARAM(10, -5));
    win::SendMessage(hwnd, WM_POINTERDOWN, secondary, MAKELPARAM(1, 1));
    const auto downs = plain.Only(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 10);
    // The negative coordinate must keep its sign through the packing into 16 bits.
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), -5);

    win::SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(win::IsWindow(hwnd));
    EXPECT_EQ(plain.Only(WM_DESTROY).size(), 1u);
    EXPECT_EQ(win::FindWindow(L"PlainWnd"), nullptr);
}

// Drives the queue by hand, as a modal loop does, instead of through Run().
TEST_F(MessageLoopTest, ModalLoopBuildingBlocks)
{
    win::PostMessage(window.GetHWND(), kPing, 1, 0);
    MSG msg{};
    // False leaves the message in the queue, so GetMessage must hand out the same kPing again.
    EXPECT_TRUE(win::PeekMessage(&msg, false));
    EXPECT_EQ(msg.message, kPing);
    // Posted behind kPing, so the ping is still delivered before the loop ends.
    win::MessageLoop::PostQuit(9);
    std::vector<UINT> seen;
    // GetMessage gives false for WM_QUIT but still fills msg, from which the exit code is read
    // below.
    while (win::GetMessage(&msg)) {
        seen.push_back(msg.message);
        win::DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(seen, (std::vector<UINT>{kPing}));
    EXPECT_EQ(window.Only(kPing).size(), 1u);
}

} // namespace
