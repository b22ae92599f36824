#pragma once

// Test clock. Constructing one makes it the program's time source (Clock::NowMs/WallTimeMs read
// it); destroying it restores the real clock and the time zone that was in force before.
// AdvanceMs moves time forward step by step and, at each step, runs whatever the message loop has
// due (thread timers, window timers, posted messages) on the calling thread - no sleeping, so a
// 15-minute timer is tested in microseconds. One ManualClock at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qbt {

// What the clock drives while it advances; the windowing layer installs itself here.
struct ClockDriver {
    // Monotonic time of the earliest armed timer, none when nothing is armed.
    std::function<std::optional<int64_t>()> nextDueMs;
    // Dispatches everything due at the current time (posted messages and due timers).
    std::function<void()> runDue;
};

class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Monotonic value NowMs reports right after construction.
    static constexpr int64_t kStartMs = 1'000'000;

    [[nodiscard]] int64_t NowMs() const;
    void SetNowMs(int64_t nowMs); // no timers run; never earlier than now
    [[nodiscard]] int64_t WallTimeMs() const;
    void SetWallTimeMs(int64_t utcMs);
    // POSIX TZ text ("CET-1CEST,M3.5.0,M10.5.0/3") or a zone name ("Europe/Berlin", "UTC").
    void SetTimeZone(const std::string& posixOrOlsonName);

    // Moves monotonic and wall time forward by deltaMs, firing every timer that falls due on the
    // way in time order and draining posted messages after each step.
    void AdvanceMs(int64_t deltaMs);
    // Dispatches what is due now.
    void RunPending();

    // Installed by the message loop; a plain setter so the clock layer needs nothing above it.
    static void SetDriver(ClockDriver driver);

    // The live manual clock, nullptr when the real clock is in force.
    [[nodiscard]] static ManualClock* Active();

private:
    std::optional<std::string> m_previousTz;
};

} // namespace qbt
