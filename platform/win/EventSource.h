#pragma once

// Window-system events feeding the message loop (internal). The SDL back-end installs one; with
// the headless back-end there is none and the loop waits on a condition variable.

namespace win {

class EventSource {
public:
    virtual ~EventSource() = default;
    // Turns pending window-system events into messages without waiting.
    virtual void Pump() = 0;
    // Waits up to timeoutMs (-1: no limit) for an event or a Wake(), and handles what arrived.
    virtual void Wait(int timeoutMs) = 0;
    // Any thread: ends a Wait.
    virtual void Wake() = 0;
};

} // namespace win
