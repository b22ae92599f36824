/*
 * Routes the window layer's SDL calls through a table of function pointers. One list names the
 * functions; it is expanded here into the table's members and in SdlApi.cpp into the lookups that
 * fill them. The defines at the end turn each usual name into a read of its member through Sdl(),
 * so a new function needs both a list entry and a define. SDL's own declarations have to be read
 * before those defines, since the preprocessor would rename them too.
 */
#pragma once

// SDL, loaded when the SDL back-end starts (internal). A headless run never maps SDL and the
// window-system, sound and bus libraries it brings (about fifty), which were a third of the
// libraries loaded before main. Include this instead of <SDL.h>: the SDL calls of the window layer
// then go through the table below under their usual names.

#include <SDL.h>

namespace win {

// The SDL functions the window layer calls.
#define QBT_SDL_FUNCTIONS(X)                                                                                           \
    X(SDL_SetHint)                                                                                                     \
    X(SDL_GetError)                                                                                                    \
    X(SDL_InitSubSystem)                                                                                               \
    X(SDL_GetCurrentVideoDriver)                                                                                       \
    X(SDL_GetNumVideoDisplays)                                                                                         \
    X(SDL_GetDisplayBounds)                                                                                            \
    X(SDL_GetDisplayUsableBounds)                                                                                      \
    X(SDL_GetDisplayDPI)                                                                                               \
    X(SDL_GetDisplayName)                                                                                              \
    X(SDL_EnableScreenSaver)                                                                                           \
    X(SDL_DisableScreenSaver)                                                                                          \
    X(SDL_CreateWindow)                                                                                                \
    X(SDL_DestroyWindow)                                                                                               \
    X(SDL_GetWindowID)                                                                                                 \
    X(SDL_GetWindowFromID)                                                                                             \
    X(SDL_GetWindowSize)                                                                                               \
    X(SDL_SetWindowSize)                                                                                               \
    X(SDL_SetWindowPosition)                                                                                           \
    X(SDL_SetWindowTitle)                                                                                              \
    X(SDL_SetWindowAlwaysOnTop)                                                                                        \
    X(SDL_ShowWindow)                                                                                                  \
    X(SDL_HideWindow)                                                                                                  \
    X(SDL_RaiseWindow)                                                                                                 \
    X(SDL_GetWindowSurface)                                                                                            \
    X(SDL_UpdateWindowSurfaceRects)                                                                                    \
    X(SDL_LockSurface)                                                                                                 \
    X(SDL_UnlockSurface)                                                                                               \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                              \
    X(SDL_ConvertSurfaceFormat)                                                                                        \
    X(SDL_SetSurfaceBlendMode)                                                                                         \
    X(SDL_UpperBlit)                                                                                                   \
    X(SDL_FreeSurface)                                                                                                 \
    X(SDL_RegisterEvents)                                                                                              \
    X(SDL_PushEvent)                                                                                                   \
    X(SDL_PollEvent)                                                                                                   \
    X(SDL_WaitEventTimeout)                                                                                            \
    X(SDL_GetModState)                                                                                                 \
    X(SDL_EventState)

// Either complete or empty: if one lookup fails, LoadSdl returns a fresh object, so no caller
// meets a half-filled table.
struct SdlApi {
// The type comes from SDL's own declaration, so a member cannot drift from the real signature, and
// decltype makes no link reference. SDL_PollEvent becomes the member SDL_PollEvent_; the added
// underscore keeps the define of the usual name from matching it. This expansion must stay above
// those defines, because ::name would otherwise be replaced as well.
#define QBT_SDL_MEMBER(name) decltype(&::name) name##_{nullptr};
    QBT_SDL_FUNCTIONS(QBT_SDL_MEMBER)
#undef QBT_SDL_MEMBER
    // Whether the library and every function above were found.
    bool loaded{false};
};

// The table, loaded at the first call (thread-safe). Check SdlAvailable() before the first SDL
// call: without the library every entry is null.
const SdlApi& Sdl();
// Asking is enough to load SDL, so a headless run has to test for that first, as NativeX11Window
// does. The answer is kept: a failed load is not tried again.
bool SdlAvailable();

} // namespace win

// The usual names, from here on, call through the table.
#define SDL_SetHint (::win::Sdl().SDL_SetHint_)
// These defines take no parameters, so the call's own brackets follow the pointer: SDL_GetError()
// becomes (::win::Sdl().SDL_GetError_)().
#define SDL_GetError (::win::Sdl().SDL_GetError_)
// A list entry without its define still compiles, but calls then bypass the table and need SDL at
// link time. A define without its list entry fails to compile where it is used.
#define SDL_InitSubSystem (::win::Sdl().SDL_InitSubSystem_)
#define SDL_GetCurrentVideoDriver (::win::Sdl().SDL_GetCurrentVideoDriver_)
#define SDL_GetNumVideoDisplays (::win::Sdl().SDL_GetNumVideoDisplays_)
#define SDL_GetDisplayBounds (::win::Sdl().SDL_GetDisplayBounds_)
#define SDL_GetDisplayUsableBounds (::win::Sdl().SDL_GetDisplayUsableBounds_)
#define SDL_GetDisplayDPI (::win::Sdl().SDL_GetDisplayDPI_)
#define SDL_GetDisplayName (::win::Sdl().SDL_GetDisplayName_)
#define SDL_EnableScreenSaver (::win::Sdl().SDL_EnableScreenSaver_)
#define SDL_DisableScreenSaver (::win::Sdl().SDL_DisableScreenSaver_)
#define SDL_CreateWindow (::win::Sdl().SDL_CreateWindow_)
#define SDL_DestroyWindow (::win::Sdl().SDL_DestroyWindow_)
#define SDL_GetWindowID (::win::Sdl().SDL_GetWindowID_)
// Gives null for an id whose window is gone, which X11WindowOf turns into false.
#define SDL_GetWindowFromID (::win::Sdl().SDL_GetWindowFromID_)
#define SDL_GetWindowSize (::win::Sdl().SDL_GetWindowSize_)
#define SDL_SetWindowSize (::win::Sdl().SDL_SetWindowSize_)
#define SDL_SetWindowPosition (::win::Sdl().SDL_SetWindowPosition_)
#define SDL_SetWindowTitle (::win::Sdl().SDL_SetWindowTitle_)
#define SDL_SetWindowAlwaysOnTop (::win::Sdl().SDL_SetWindowAlwaysOnTop_)
#define SDL_ShowWindow (::win::Sdl().SDL_ShowWindow_)
#define SDL_HideWindow (::win::Sdl().SDL_HideWindow_)
#define SDL_RaiseWindow (::win::Sdl().SDL_RaiseWindow_)
// The surface belongs to the window and must not be freed; a resize makes it invalid, so fetch it
// again afterwards.
#define SDL_GetWindowSurface (::win::Sdl().SDL_GetWindowSurface_)
#define SDL_UpdateWindowSurfaceRects (::win::Sdl().SDL_UpdateWindowSurfaceRects_)
#define SDL_LockSurface (::win::Sdl().SDL_LockSurface_)
#define SDL_UnlockSurface (::win::Sdl().SDL_UnlockSurface_)
// Wraps the caller's pixels without copying them, so the buffer must outlive the surface.
#define SDL_CreateRGBSurfaceWithFormatFrom (::win::Sdl().SDL_CreateRGBSurfaceWithFormatFrom_)
#define SDL_ConvertSurfaceFormat (::win::Sdl().SDL_ConvertSurfaceFormat_)
#define SDL_SetSurfaceBlendMode (::win::Sdl().SDL_SetSurfaceBlendMode_)
// SDL_BlitSurface is SDL's macro for this name, so blits written that way reach the table too.
#define SDL_UpperBlit (::win::Sdl().SDL_UpperBlit_)
#define SDL_FreeSurface (::win::Sdl().SDL_FreeSurface_)
#define SDL_RegisterEvents (::win::Sdl().SDL_RegisterEvents_)
// SDL copies the event, which lets Wake push a local one.
#define SDL_PushEvent (::win::Sdl().SDL_PushEvent_)
#define SDL_PollEvent (::win::Sdl().SDL_PollEvent_)
// The event it returns is already off the queue, so Wait has to handle it or it is lost.
#define SDL_WaitEventTimeout (::win::Sdl().SDL_WaitEventTimeout_)
// Tells the modifiers as SDL knows them at the call, not at an event; HandleKey therefore reads
// those stored in the key event.
#define SDL_GetModState (::win::Sdl().SDL_GetModState_)
// SDL leaves SDL_SYSWMEVENT off by default; until it is enabled through this call, X11ButtonPlace
// gets no X button events.
#define SDL_EventState (::win::Sdl().SDL_EventState_)
