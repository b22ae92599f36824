#pragma once

// State shared by Clock and ManualClock (internal to the clock layer).

#include "clock/ManualClock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace qbt::detail {

struct ClockState {
    std::atomic<ManualClock*> manual{nullptr};
    std::atomic<int64_t> manualNowMs{0};
    std::atomic<int64_t> manualWallMs{0};
    std::mutex lock; // guards the fields below
    std::string manualZoneName;
    ClockDriver driver;
};

ClockState& State();

} // namespace qbt::detail
