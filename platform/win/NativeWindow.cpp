// Built on its own, never in one unit with the others: SDL's window-system header brings X's.
// It comes before the window layer's SDL table, which renames SDL's calls.
#include <SDL_syswm.h>

#include "win/NativeWindow.h"
#include "win/SdlApi.h"
#include "win/VideoSystem.h"

#include <dlfcn.h>

namespace win {

namespace {

using WindowInfoFn = SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*);

// Looked up in the SDL the back-end loaded (the table holds only what every window needs).
WindowInfoFn WindowInfo()
{
    static const WindowInfoFn fn = [] {
        void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<WindowInfoFn>(::dlsym(library, "SDL_GetWindowWMInfo")) : nullptr;
    }();
    return fn;
}

} // namespace

bool X11WindowOf(SDL_Window* window, void*& display, unsigned long& x11Window)
{
    if (window == nullptr || WindowInfo() == nullptr)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (WindowInfo()(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    x11Window = static_cast<unsigned long>(info.info.x11.window);
    return true;
}

bool X11ButtonPlace(const SDL_Event& event, int& x, int& y)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    // Buttons 4 to 7 are the wheel's notches, which SDL reports as wheel events.
    if ((xevent.type != ButtonPress && xevent.type != ButtonRelease) || xevent.xbutton.button < Button1 ||
        xevent.xbutton.button > Button3)
        return false;
    x = xevent.xbutton.x;
    y = xevent.xbutton.y;
    return true;
}

unsigned long NativeX11Window(HWND hwnd)
{
    VideoSystem& video = VideoSystem::Get();
    if (video.Headless() || !SdlAvailable())
        return 0;
    const uint32_t id = video.SdlIdFor(hwnd);
    SDL_Window* window = id != 0 ? SDL_GetWindowFromID(id) : nullptr;
    void* display = nullptr;
    unsigned long x11Window = 0;
    return X11WindowOf(window, display, x11Window) ? x11Window : 0;
}

} // namespace win
