#pragma once

// Which window system the process uses (internal): SDL video, or the headless back-end (chosen
// when QBT_TEST is set or SDL video cannot start). Decided once, at first use, on the UI thread.

#include "win/Display.h"
#include "win/WinTypes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace win {

class TopLevelWindow;
class SdlEventSource;

class VideoSystem {
public:
    static VideoSystem& Get();

    [[nodiscard]] bool Headless() const { return m_headless; }
    [[nodiscard]] std::vector<DisplayInfo> Displays();
    void SetHeadlessDisplays(std::vector<DisplayInfo> displays);

    // SDL windows by their SDL id, for routing events.
    void AddSdlWindow(uint32_t sdlId, HWND hwnd);
    void RemoveSdlWindow(uint32_t sdlId);
    [[nodiscard]] HWND WindowFor(uint32_t sdlId) const;

    void SetKeepDisplayOn(bool keepOn);
    [[nodiscard]] bool KeepDisplayOn() const { return m_keepDisplayOn; }

private:
    VideoSystem();

    bool m_headless { true };
    bool m_keepDisplayOn { false };
    mutable std::mutex m_lock;
    std::vector<DisplayInfo> m_headlessDisplays;
    std::map<uint32_t, HWND> m_sdlWindows;
    SdlEventSource* m_source { nullptr };
};

// Tells every top-level window that the displays changed.
void BroadcastDisplayChange();

}  // namespace win
