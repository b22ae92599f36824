#pragma once

// SDL's event queue as the message loop's event source (internal): window-system events become
// posted window messages; a registered user event wakes SDL_WaitEventTimeout from other threads.

#include "win/EventSource.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <map>

union SDL_Event;

namespace win {

class SdlEventSource final : public EventSource {
public:
    SdlEventSource();

    void Pump() override;
    void Wait(int timeoutMs) override;
    void Wake() override;

private:
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void HandleText(const SDL_Event& event);

    uint32_t m_wakeType { 0 };
    // SDL finger id -> our pointer id, and the finger that is the primary pointer.
    std::map<int64_t, UINT> m_pointers;
    int64_t m_primaryFinger { -1 };
    bool m_hasPrimary { false };
    UINT m_nextPointerId { 2 };
};

}  // namespace win
