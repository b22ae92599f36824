#pragma once

// A pop-up that runs a loop of its own (a country picker, a history list) takes its input from
// the loop's queue, as on the device. While one runs inside a step, the walk's finger and keys
// go there: at each idle turn of the inner loop a tap on what the screen shows, or Escape, is
// posted, drawn from a generator of the walk's seed (so a replay gives the same ones).

#include <cstdint>
#include <random>

#include "win/MessageLoop.h"
#include "win/WinTypes.h"

namespace explorer {

class NestedLoopHand : public win::IIdleHandler {
public:
    NestedLoopHand(HWND mainWindow, uint64_t seed);
    ~NestedLoopHand() override;
    NestedLoopHand(const NestedLoopHand&) = delete;
    NestedLoopHand& operator=(const NestedLoopHand&) = delete;

    // The main window after a restart.
    void SetMainWindow(HWND mainWindow) { m_window = mainWindow; }
    bool OnIdle() override;

private:
    HWND m_window = nullptr;
    std::mt19937_64 m_random;
    int m_turns = 0;
    unsigned int m_pointer = 60000;
};

} // namespace explorer
