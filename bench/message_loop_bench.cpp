// Cost of the UI thread's message loop: posting and dispatching messages, and firing many armed
// timers (the timer heap should grow as O(log n) in the number armed).

#include "clock/Clock.h"
#include "win/MessageLoop.h"
#include "win/Timers.h"
#include "win/Window.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class CountingWindow : public win::MessageTarget {
public:
    int64_t count = 0;
    LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool& handled) override
    {
        ++count;
        handled = true;
        return 0;
    }
};

// Posts `range(0)` messages, then dispatches them all; reported per message.
void BM_PostAndDispatch(benchmark::State& state)
{
    CountingWindow window;
    window.CreateMessageOnly(L"BenchWnd");
    win::MessageLoop* loop = win::MessageLoop::Current();
    const int64_t n = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i)
            win::PostMessage(window.GetHWND(), WM_APP, static_cast<WPARAM>(i), 0);
        loop->RunPending();
    }
    benchmark::DoNotOptimize(window.count);
    state.SetItemsProcessed(state.iterations() * n);
    window.Destroy();
}
BENCHMARK(BM_PostAndDispatch)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// `range(0)` armed thread timers with spread periods; one manual-clock step fires all of them.
void BM_ArmedTimersFiring(benchmark::State& state)
{
    qbt::ManualClock clock;
    const int64_t n = state.range(0);
    int64_t fired = 0;
    std::vector<UINT_PTR> ids;
    ids.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        ids.push_back(win::SetThreadTimer(static_cast<UINT>(1000 + (i % 97)), [&fired](UINT_PTR) { ++fired; }));
    for (auto _ : state)
        clock.AdvanceMs(1100); // every timer fires once per step (periods 1000..1096)
    for (UINT_PTR id : ids)
        win::KillThreadTimer(id);
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(fired);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ArmedTimersFiring)->RangeMultiplier(10)->Range(100, 10'000)->Complexity(benchmark::oNLogN);

} // namespace
