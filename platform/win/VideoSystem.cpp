#include "win/VideoSystem.h"

#include "win/Edid.h"
#include "win/Log.h"
#include "win/MessageLoop.h"
#include "win/MessageLoopImpl.h"
#include "win/SdlEventSource.h"
#include "win/StartupMarks.h"
#include "win/Window.h"
#include "win/WindowRegistry.h"
#include "win/XBands.h"

#include "win/SdlApi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace win {

namespace {

DisplayInfo DefaultHeadlessDisplay()
{
    DisplayInfo d;
    d.index = 0;
    d.bounds = RECT{0, 0, 1920, 1080};
    d.workArea = d.bounds;
    d.scale = 1.0f;
    d.name = L"Headless-1";
    d.primary = true;
    return d;
}

std::wstring Widen(const std::string& utf8)
{
    // Display names are ASCII in practice; anything else is kept byte by byte.
    std::wstring out;
    out.reserve(utf8.size());
    for (unsigned char c : utf8)
        out.push_back(static_cast<wchar_t>(c));
    return out;
}

RECT ToRect(const SDL_Rect& r)
{
    return RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

bool EnvSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool EnvIs(const char* name, const char* expected)
{
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, expected) == 0;
}

// SDL's X11 driver opens an input method at its start, and the X library then reads the compose
// table of the user's locale (some 6,000 lines for en_US.UTF-8, parsed a character at a time: a
// quarter of the time to start SDL's video). For a user other than root the X library keeps the
// parsed table in a cache folder and maps it at the next start, but only where that folder exists:
// where neither the user nor the system named one, the program names a folder of its own (made
// for the user alone, as the X library requires). Typing with compose and dead keys is unchanged.
void KeepComposeTableCached()
{
    if (::geteuid() == 0 || EnvSet("XCOMPOSECACHE"))
        return;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return;
    struct stat st {};
    if (::stat((std::string(home) + "/.compose-cache").c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return; // the X library's own folder
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string caches = cacheHome != nullptr && *cacheHome == '/' ? cacheHome : std::string(home) + "/.cache";
    const std::string folder = caches + "/qbt-x11-compose";
    (void)::mkdir(caches.c_str(), 0700);
    (void)::mkdir(folder.c_str(), 0700);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 022) != 0) {
        Log(1, "VideoSystem: no folder for the X compose cache at " + folder);
        return;
    }
    ::setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

// SDL's X11 driver connects to the session's message bus (for the screen saver and input methods).
// Where no address is named and no bus listens at the user's usual place, the bus library would
// "autolaunch" one: it forks the program and runs dbus-launch, which starts a bus daemon of its
// own for the display when it is installed, and costs the start some milliseconds when it is not.
// A bus made that way has nobody on it to hear the program, so the program names the usual place
// instead, where a session's bus would be: no bus is launched, and a bus started there is used.
void LaunchNoSessionBus()
{
    if (EnvSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool named = runtime != nullptr && *runtime == '/';
    const std::string socket = (named ? std::string(runtime) : "/run/user/" + std::to_string(::geteuid())) + "/bus";
    struct stat st {};
    const bool listening = ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    if (listening && named)
        return; // the bus library finds it there itself
    if (!listening)
        Log(1, "VideoSystem: no session bus at " + socket + "; none is launched");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 0);
}

std::atomic<bool> g_chosen{false};
std::atomic<bool> g_forceSdl{false};

bool WantHeadless()
{
    if (g_forceSdl.load() || EnvIs("QBT_WINDOW_BACKEND", "sdl"))
        return false;
    return EnvIs("QBT_WINDOW_BACKEND", "headless") || EnvSet("QBT_TEST");
}

} // namespace

VideoSystem& VideoSystem::Get()
{
    static VideoSystem* system = new VideoSystem(); // lives until the process ends
    return *system;
}

VideoSystem::VideoSystem()
{
    g_chosen = true;
    m_headlessDisplays.push_back(DefaultHeadlessDisplay());
    if (WantHeadless()) {
        m_keepPresented = EnvSet("QBT_TEST");
        Log(1, "VideoSystem: headless back-end (test run)");
        return;
    }
    const bool sdlLoaded = SdlAvailable();
    MarkStartup("SDL loaded");
    if (!sdlLoaded) {
        Log(2, "VideoSystem: SDL is not installed, headless back-end");
        m_keepPresented = EnvSet("QBT_TEST");
        return;
    }
    // The program handles its own signals and decides itself when the display may blank.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A full-screen window stays up when another of our windows (or display) takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing the last window is a WM_CLOSE like any other, not a second quit request.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Touch arrives once, as pointer messages; SDL's mouse copies of it would be a second click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Windows are shown from our own pixel buffer: the plain window-system framebuffer does, and
    // SDL then does not load the GL stack at the first window to probe for a faster one
    // (SDL_FRAMEBUFFER_ACCELERATION in the environment still decides otherwise).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    KeepComposeTableCached();
    LaunchNoSessionBus();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log(2, std::string("VideoSystem: SDL video unavailable (") + SDL_GetError() + "), headless back-end");
        m_keepPresented = EnvSet("QBT_TEST");
        return;
    }
    MarkStartup("SDL video started");
    const char* driver = SDL_GetCurrentVideoDriver();
    Log(1, std::string("VideoSystem: SDL video driver ") + (driver ? driver : "(none)"));
    // X's own button events carry where the pointer is; SDL's may not (see SdlEventSource).
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        (void)SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        EndProcessWhenXDisplayIsLost();
    }
    m_headless = false;
    m_source = new SdlEventSource();
    MessageLoop::Current()->Impl().SetEventSource(m_source);
}

std::vector<DisplayInfo> VideoSystem::Displays()
{
    if (m_headless) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_headlessDisplays;
    }
    std::vector<DisplayInfo> out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        DisplayInfo d;
        d.index = i;
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0)
            d.bounds = ToRect(r);
        d.workArea = SDL_GetDisplayUsableBounds(i, &r) == 0 ? ToRect(r) : d.bounds;
        float ddpi = 0;
        if (SDL_GetDisplayDPI(i, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
            // Scales come in quarter steps, never below 1.
            const float steps = std::round(ddpi / 96.0f * 4.0f) / 4.0f;
            d.scale = steps < 1.0f ? 1.0f : steps;
        }
        if (const char* name = SDL_GetDisplayName(i))
            d.name = Widen(name);
        d.primary = d.bounds.left == 0 && d.bounds.top == 0;
        out.push_back(d);
    }
    if (!out.empty() && std::none_of(out.begin(), out.end(), [](const DisplayInfo& d) { return d.primary; }))
        out.front().primary = true;

    // Model ids: match monitors by their EDID name, else by order when the counts agree.
    const std::vector<EdidMonitor> monitors = ReadConnectedMonitors();
    std::vector<bool> used(monitors.size(), false);
    for (DisplayInfo& d : out) {
        for (size_t m = 0; m < monitors.size(); ++m) {
            if (!used[m] && !monitors[m].name.empty() && Widen(monitors[m].name) == d.name) {
                d.modelId = monitors[m].modelId;
                used[m] = true;
                break;
            }
        }
    }
    if (monitors.size() == out.size()) {
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].modelId.empty() && !used[i])
                out[i].modelId = monitors[i].modelId;
    }
    return out;
}

void VideoSystem::SetHeadlessDisplays(std::vector<DisplayInfo> displays)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (displays.empty())
            displays.push_back(DefaultHeadlessDisplay());
        bool anyPrimary = false;
        for (size_t i = 0; i < displays.size(); ++i) {
            displays[i].index = static_cast<int>(i);
            anyPrimary = anyPrimary || displays[i].primary;
        }
        if (!anyPrimary)
            displays.front().primary = true;
        m_headlessDisplays = std::move(displays);
    }
    if (m_headless)
        BroadcastDisplayChange();
}

void VideoSystem::AddSdlWindow(uint32_t sdlId, HWND hwnd)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sdlWindows[sdlId] = hwnd;
}

void VideoSystem::RemoveSdlWindow(uint32_t sdlId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sdlWindows.erase(sdlId);
}

HWND VideoSystem::WindowFor(uint32_t sdlId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_sdlWindows.find(sdlId);
    if (it != m_sdlWindows.end())
        return it->second;
    // Events without a window (some touch drivers) go to the first window.
    return m_sdlWindows.empty() || sdlId != 0 ? nullptr : m_sdlWindows.begin()->second;
}

uint32_t VideoSystem::SdlIdFor(HWND hwnd) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& [id, window] : m_sdlWindows)
        if (window == hwnd)
            return id;
    return 0;
}

std::vector<HWND> VideoSystem::SdlWindows() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HWND> out;
    out.reserve(m_sdlWindows.size());
    for (const auto& [id, window] : m_sdlWindows)
        out.push_back(window);
    return out;
}

void VideoSystem::SetKeepDisplayOn(bool keepOn)
{
    m_keepDisplayOn = keepOn;
    if (m_headless)
        return;
    if (keepOn)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    Log(1, std::string("VideoSystem: keep display on ") + (keepOn ? "true" : "false"));
}

void BroadcastDisplayChange()
{
    const std::vector<DisplayInfo> displays = VideoSystem::Get().Displays();
    LPARAM size = 0;
    for (const DisplayInfo& d : displays)
        if (d.primary)
            size = MAKELPARAM(d.bounds.right - d.bounds.left, d.bounds.bottom - d.bounds.top);
    for (HWND hwnd : WindowRegistry::Get().TopLevelWindows())
        PostMessage(hwnd, WM_DISPLAYCHANGE, 32, size);
}

bool UseSdlBackendForTesting(const char* driver)
{
    if (g_chosen.load())
        return false;
    g_forceSdl = true;
    if (driver != nullptr)
        setenv("SDL_VIDEODRIVER", driver, 1);
    return true;
}

std::vector<DisplayInfo> EnumDisplays()
{
    return VideoSystem::Get().Displays();
}

void SetHeadlessDisplays(std::vector<DisplayInfo> displays)
{
    VideoSystem::Get().SetHeadlessDisplays(std::move(displays));
}

void SetKeepDisplayOn(bool keepOn)
{
    VideoSystem::Get().SetKeepDisplayOn(keepOn);
}

bool IsKeepDisplayOn()
{
    return VideoSystem::Get().KeepDisplayOn();
}

bool IsHeadless()
{
    return VideoSystem::Get().Headless();
}

} // namespace win
