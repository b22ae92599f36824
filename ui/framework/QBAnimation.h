#pragma once

// A small time-based animation on a 40 ms thread timer of the UI thread, and its specialisation
// that slides and resizes one control from a start rectangle to an end rectangle, linearly in
// time. Time is the loop's clock. The owner hears when a run starts and ends.

#include <cstdint>

#include "bsx/TimerProc.h"
#include "duilib/UIlib.h"

class CQBAnimation;

class IQBAnimationSink {
public:
    virtual void OnAnimationStarted(CQBAnimation* animation) = 0;
    virtual void OnAnimationFinished(CQBAnimation* animation, bool reachedEnd) = 0;

protected:
    virtual ~IQBAnimationSink() = default;
};

class CQBAnimation : public Bsx::CTimerProc {
public:
    static constexpr uint32_t kTickMs = 40;

    CQBAnimation() = default;
    ~CQBAnimation() override;

    virtual void SetSink(IQBAnimationSink* sink) { m_sink = sink; }
    // Starts (again, from the beginning); true when it runs.
    virtual bool Start();
    // Ends a running animation, telling whether its duration had passed.
    virtual void Stop();

    [[nodiscard]] bool IsRunning() const { return m_running != 0; }

    // Written by the owner before Start; 0 means no end.
    uint32_t m_duration = 0;

protected:
    void OnTimer(uintptr_t id) override;
    virtual void Step(uint32_t elapsedMs) {}

private:
    uintptr_t m_timerId = 0;
    int64_t m_startTick = 0;
    IQBAnimationSink* m_sink = nullptr;
    int m_running = 0;
};

class CQBViewMoveAnimation : public CQBAnimation {
public:
    // False (and the control untouched) without a control, with equal rectangles or duration 0.
    bool Start() override;

    DuiLib::CControlUI* m_control = nullptr;
    RECT m_from{0, 0, 0, 0};
    RECT m_to{0, 0, 0, 0};

protected:
    void Step(uint32_t elapsedMs) override;
};
