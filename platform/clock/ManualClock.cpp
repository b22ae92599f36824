/*
 * Keeps a settable monotonic and wall time in the state shared with Clock and steps both through
 * the timers that fall due. The constructor fills the readings and then publishes the object
 * through one atomic pointer, which Active reads. AdvanceMs alternates between asking the
 * installed driver for the next due time, moving the readings and running what is due, all on the
 * calling thread.
 */
#include "clock/ManualClock.h"

#include "clock/Clock.h"
#include "clock/ClockState.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace qbt {

namespace {

// Hands out a copy so the lock is free before any callback runs: a timer that calls SetDriver or
// SetTimeZone would otherwise deadlock on the same non-recursive mutex.
ClockDriver Driver()
{
    auto& state = detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.driver;
}

void ApplyTz(const std::optional<std::string>& tz)
{
    if (tz)
        setenv("TZ", tz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace

ManualClock::ManualClock()
{
    auto& state = detail::State();
    // An unset TZ leaves m_previousTz without a value, so the destructor unsets it again rather
    // than setting it to an empty text.
    if (const char* tz = std::getenv("TZ"))
        m_previousTz = std::string(tz);
    using namespace std::chrono;
    state.manualNowMs.store(kStartMs);
    state.manualWallMs.store(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.manualZoneName.clear();
    }
    // Pairs with the acquire load in Active: a thread that sees the pointer also sees the readings
    // stored above.
    state.manual.store(this, std::memory_order_release);
}

ManualClock::~ManualClock()
{
    auto& state = detail::State();
    ManualClock* expected = this;
    // Clears the pointer only if it still names this object.
    state.manual.compare_exchange_strong(expected, nullptr);
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.manualZoneName.clear();
    }
    ApplyTz(m_previousTz);
}

int64_t ManualClock::NowMs() const
{
    return detail::State().manualNowMs.load();
}

void ManualClock::SetNowMs(int64_t nowMs)
{
    auto& state = detail::State();
    const int64_t now = state.manualNowMs.load();
    if (nowMs <= now)
        return;
    // Wall time moves by the same step, so an offset made with SetWallTimeMs is kept.
    state.manualWallMs.fetch_add(nowMs - now);
    state.manualNowMs.store(nowMs);
}

int64_t ManualClock::WallTimeMs() const
{
    return detail::State().manualWallMs.load();
}

void ManualClock::SetWallTimeMs(int64_t utcMs)
{
    detail::State().manualWallMs.store(utcMs);
}

void ManualClock::SetTimeZone(const std::string& posixOrOlsonName)
{
    {
        auto& state = detail::State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.manualZoneName = posixOrOlsonName;
    }
    ApplyTz(posixOrOlsonName);
}

void ManualClock::AdvanceMs(int64_t deltaMs)
{
    // One copy serves the whole advance; a driver installed by a callback counts from the next
    // call.
    const ClockDriver driver = Driver();
    const int64_t target = NowMs() + (deltaMs > 0 ? deltaMs : 0);
    // Work already due runs first, since it may arm timers that the loop must then see.
    if (driver.runDue)
        driver.runDue();
    // Step from one due timer to the next. A timer that is due again at the time just run (a
    // 0 ms timer) waits for the next millisecond, so advancing always makes progress.
    while (driver.nextDueMs && driver.runDue) {
        const std::optional<int64_t> next = driver.nextDueMs();
        if (!next || *next > target)
            break;
        const int64_t now = NowMs();
        SetNowMs(*next > now ? *next : now + 1);
        if (NowMs() > target)
            break;
        driver.runDue();
    }
    SetNowMs(target);
    if (driver.runDue)
        driver.runDue();
}

void ManualClock::RunPending()
{
    const ClockDriver driver = Driver();
    if (driver.runDue)
        driver.runDue();
}

void ManualClock::SetDriver(ClockDriver driver)
{
    auto& state = detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.driver = std::move(driver);
}

ManualClock* ManualClock::Active()
{
    return detail::State().manual.load(std::memory_order_acquire);
}

} // namespace qbt
