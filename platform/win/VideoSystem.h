#pragma once

// Which window system the process uses (internal): SDL video, or the headless back-end (chosen
// when QBT_TEST is set or SDL video cannot start). Decided once, at first use, on the UI thread.
// QBT_WINDOW_BACKEND=sdl or =headless overrides QBT_TEST, so a test run can exercise the SDL
// back-end against one of SDL's off-screen video drivers.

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
    // The SDL id of a window (0 when it has none), and every window that has one.
    [[nodiscard]] uint32_t SdlIdFor(HWND hwnd) const;
    [[nodiscard]] std::vector<HWND> SdlWindows() const;

    // Whether headless windows keep the presented picture apart from the one being drawn, for
    // whoever reads it back: a test run does; a headless run of the program has no reader, and
    // the copy would be another full-screen buffer to fill before every frame.
    [[nodiscard]] bool KeepsPresentedPictures() const { return m_keepPresented; }
    // Windows sized after this call follow it.
    void SetKeepsPresentedPicturesForTesting(bool keep) { m_keepPresented = keep; }

    void SetKeepDisplayOn(bool keepOn);
    [[nodiscard]] bool KeepDisplayOn() const { return m_keepDisplayOn; }

private:
    VideoSystem();

    bool m_headless{true};
    bool m_keepDisplayOn{false};
    bool m_keepPresented{false};
    mutable std::mutex m_lock;
    std::vector<DisplayInfo> m_headlessDisplays;
    std::map<uint32_t, HWND> m_sdlWindows;
    SdlEventSource* m_source{nullptr};
};

// Tells every top-level window that the displays changed.
void BroadcastDisplayChange();

// Makes the next (first) use of the video system pick the SDL back-end even in a test run, on
// SDL's video driver `driver` (nullptr keeps SDL_VIDEODRIVER as it is). False when the back-end
// was already chosen; then nothing changes.
bool UseSdlBackendForTesting(const char* driver = "offscreen");

} // namespace win
