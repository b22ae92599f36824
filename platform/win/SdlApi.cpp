#include "win/SdlApi.h"

#include "win/Log.h"

#include <dlfcn.h>

#include <string>

namespace win {

namespace {

// The run-time name of SDL 2 (its development link points at the same file).
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

SdlApi LoadSdl()
{
    SdlApi api;
    // Kept for the rest of the process: SDL's own threads and exit handlers live in it. Bound
    // lazily: SDL brings some thirty libraries (sound, bus, Wayland) whose functions a start on X
    // mostly never calls, and binding them all up front was a quarter of the time to load SDL;
    // the functions below are looked up one by one anyway.
    void* library = ::dlopen(kSdlLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        std::string message = "SDL: ";
        message.append(kSdlLibrary).append(" cannot be loaded (").append(why ? why : "unknown").append(")");
        Log(2, message);
        return api;
    }
    bool complete = true;
#define QBT_SDL_RESOLVE(name)                                                                                          \
    api.name##_ = reinterpret_cast<decltype(api.name##_)>(::dlsym(library, #name));                                    \
    if (api.name##_ == nullptr) {                                                                                      \
        Log(2, "SDL: the library has no " #name);                                                                      \
        complete = false;                                                                                              \
    }
    QBT_SDL_FUNCTIONS(QBT_SDL_RESOLVE)
#undef QBT_SDL_RESOLVE
    if (!complete)
        return SdlApi{};
    api.loaded = true;
    return api;
}

} // namespace

const SdlApi& Sdl()
{
    static const SdlApi api = LoadSdl();
    return api;
}

bool SdlAvailable()
{
    return Sdl().loaded;
}

} // namespace win
