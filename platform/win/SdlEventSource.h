#pragma once

// SDL's event queue as the message loop's event source (internal): window-system events become
// posted window messages; a registered user event wakes SDL_WaitEventTimeout from other threads.
//
// Touch comes as SDL finger events and becomes pointer messages; the mouse copies SDL makes of a
// touch (and the touch copies it makes of the mouse) are dropped, so nothing arrives twice.

#include "win/EventSource.h"
#include "win/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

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
    void HandleMouseMotion(const SDL_Event& event);
    void HandleMouseButton(const SDL_Event& event, std::optional<POINT> xButtonAt);
    void HandleMouseWheel(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void HandleText(const SDL_Event& event);
    void HandleQuit();
    [[nodiscard]] WPARAM MouseKeys() const;

    uint32_t m_wakeType{0};
    // One wake event in SDL's queue at a time: a burst of posts from a worker must not fill the
    // queue and push out real input.
    std::atomic<bool> m_wakePending{false};
    // Mouse buttons held, as MK_ bits, from the button events themselves (SDL's own state is
    // already ahead of the queue when several events arrive in one pump).
    WPARAM m_buttons{0};
    POINT m_lastMouse{};
    // Where the last X button event put the pointer, until SDL's own button event takes it.
    std::optional<POINT> m_xButtonAt;
    // (touch device, finger) -> our pointer id; the finger that is the primary pointer.
    std::map<std::pair<int64_t, int64_t>, UINT> m_pointers;
    std::pair<int64_t, int64_t> m_primaryFinger{0, 0};
    bool m_hasPrimary{false};
    UINT m_nextPointerId{2};
    // Windows that have the keyboard focus, so repeated focus events post nothing new.
    std::set<HWND> m_focused;
    // The window whose close request was the last event seen: a quit event right after it is
    // the same request and is not delivered again.
    HWND m_justClosed{nullptr};
    // Keys a screen reader kept while down (their releases are its too), and whether the text
    // the last kept key typed is to be dropped.
    std::set<int> m_snoopedKeys;
    bool m_dropSnoopedText{false};
};

} // namespace win
