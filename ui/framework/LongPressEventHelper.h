#pragma once

// Turns the raw events of one control into three callbacks: a short press (a tap), a long press
// (held 600 ms without moving more than 3 pixels) and the Enter key. Lives as a member of its
// page or row; the owner outlives the control's events.

#include "bsx/TimerProc.h"
#include "duilib/UIlib.h"

class ILongPressEventSink {
public:
    virtual void OnShortPress(DuiLib::CControlUI* control) = 0;
    virtual void OnLongPress(DuiLib::CControlUI* control) = 0;
    virtual void OnEnterKey(DuiLib::CControlUI* control) = 0;

protected:
    virtual ~ILongPressEventSink() = default;
};

class LongPressEventHelper : public Bsx::CTimerProc {
public:
    static constexpr uint32_t kHoldMs = 600;
    static constexpr int kSlopPixels = 3;

    LongPressEventHelper() = default;
    ~LongPressEventHelper() override;

    // Watches the control's events; nothing for a null control.
    void Attach(DuiLib::CControlUI* control, ILongPressEventSink* sink);
    // Every event of the control passes through here (true for all; false for a null event).
    bool OnControlEvent(DuiLib::TEventUI* event);

    [[nodiscard]] bool IsHoldTimerArmed() const { return m_holdTimer != 0; }
    [[nodiscard]] POINT GetPressPoint() const { return POINT{m_pressX, m_pressY}; }
    // Stops a running hold without any report (the control is about to go).
    void CancelHold() { KillHoldTimer(); }
    // Goes on with a press that began on another control (a list rebuilt under the finger):
    // movement is measured from that press point and the hold runs its full time again.
    void ResumeHold(POINT pressPoint);

protected:
    void OnTimer(uintptr_t id) override;

private:
    void KillHoldTimer();

    uintptr_t m_holdTimer = 0;
    DuiLib::CControlUI* m_control = nullptr;
    ILongPressEventSink* m_sink = nullptr;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_moved = false;
};
