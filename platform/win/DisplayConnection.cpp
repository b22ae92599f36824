#include "win/DisplayConnection.h"

#include "win/Log.h"
#include "win/MessageLoop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <atomic>
#include <string>

namespace win {

namespace {

std::atomic<bool> g_watching{false};
std::atomic<bool> g_lost{false};

// Xlib's types are opaque here: the library is SDL's, found among the loaded ones.
using ExitHandlerFn = void (*)(void* display, void* data);
using SetExitHandlerFn = void (*)(void* display, ExitHandlerFn handler, void* data);
using IoErrorHandlerFn = int (*)(void* display);
using SetIoErrorHandlerFn = IoErrorHandlerFn (*)(IoErrorHandlerFn handler);

// Xlib's own handler ends the process itself on a broken connection; this one only lets the exit
// handler below run.
int OnIoError(void*)
{
    return 0;
}

// Called by Xlib instead of exit() once the connection is broken; Xlib then makes every later
// call on the display return at once, so the windows can still be destroyed.
void OnDisplayLost(void*, void*)
{
    if (g_lost.exchange(true))
        return;
    Log(3, "VideoSystem: the connection to the display was lost; the program ends its loops");
    EndEveryRun(kDisplayLostExitCode);
}

void QuitRunsFromInside(int exitCode)
{
    MessageLoop* loop = MessageLoop::Current();
    if (loop->RunDepth() == 0)
        return;
    MessageLoop::PostQuit(exitCode);
    // Runs after the quit, in the loop around the one it ended.
    (void)loop->PostTask([exitCode] { QuitRunsFromInside(exitCode); });
}

} // namespace

void EndEveryRun(int exitCode)
{
    MessageLoop* loop = MessageLoop::Current();
    if (loop->IsLoopThread()) {
        QuitRunsFromInside(exitCode);
        return;
    }
    (void)loop->PostTask([exitCode] { QuitRunsFromInside(exitCode); });
}

bool IsDisplayLost()
{
    return g_lost.load();
}

void WatchDisplayConnection(SDL_Window* window)
{
    if (window == nullptr || g_watching.load())
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        Log(1, std::string("VideoSystem: no X display connection to watch (") + SDL_GetError() + ")");
        return;
    }
    // The exit handler is Xlib's since 1.7; an older Xlib keeps its default.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    auto* setExitHandler =
        xlib != nullptr ? reinterpret_cast<SetExitHandlerFn>(dlsym(xlib, "XSetIOErrorExitHandler")) : nullptr;
    if (setExitHandler == nullptr) {
        Log(2, "VideoSystem: this Xlib cannot report a lost display; losing it ends the process");
        if (xlib != nullptr)
            dlclose(xlib);
        return;
    }
    if (auto* setIoErrorHandler = reinterpret_cast<SetIoErrorHandlerFn>(dlsym(xlib, "XSetIOErrorHandler")))
        (void)setIoErrorHandler(&OnIoError);
    setExitHandler(info.info.x11.display, &OnDisplayLost, nullptr);
    g_watching = true;
    Log(1, "VideoSystem: a lost display ends the loops");
    // The handle stays open: the library must stay loaded while its handler is installed.
}

} // namespace win
