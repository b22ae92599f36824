#include "win/TopLevelWindow.h"

#include "win/CopyData.h"
#include "win/Log.h"
#include "win/VideoSystem.h"
#include "win/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace win {

namespace {

std::string Narrow(const std::wstring& text)
{
    // UTF-32 -> UTF-8.
    std::string out;
    for (wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x110000) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace

// The pixel buffer lives here for both back-ends; with SDL it is copied to the window surface
// on Present.
class TopLevelWindowBackend {
public:
    ~TopLevelWindowBackend() { DestroySdl(); }

    void Resize(int width, int height)
    {
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (width == m_width && height == m_height)
            return;
        m_width = width;
        m_height = height;
        m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        if (VideoSystem::Get().Headless())
            m_presented.assign(m_pixels.size(), 0);
    }

    void DestroySdl()
    {
        if (m_sdl != nullptr) {
            VideoSystem::Get().RemoveSdlWindow(SDL_GetWindowID(m_sdl));
            SDL_DestroyWindow(m_sdl);
            m_sdl = nullptr;
        }
    }

    void Present(const RECT* dirty)
    {
        ++m_presentCount;
        RECT r{0, 0, m_width, m_height};
        if (dirty != nullptr) {
            r.left = std::clamp(dirty->left, 0, m_width);
            r.top = std::clamp(dirty->top, 0, m_height);
            r.right = std::clamp(dirty->right, r.left, m_width);
            r.bottom = std::clamp(dirty->bottom, r.top, m_height);
        }
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        if (m_sdl == nullptr) {
            for (int y = r.top; y < r.bottom; ++y) {
                const size_t row = static_cast<size_t>(y) * static_cast<size_t>(m_width);
                std::memcpy(&m_presented[row + static_cast<size_t>(r.left)],
                            &m_pixels[row + static_cast<size_t>(r.left)], static_cast<size_t>(r.right - r.left) * 4);
            }
            return;
        }
        ShowOnSdl(r);
    }

    // Copies part of the buffer to the SDL window and shows it.
    void ShowOnSdl(RECT r)
    {
        if (m_sdl == nullptr || m_pixels.empty())
            return;
        SDL_Surface* target = SDL_GetWindowSurface(m_sdl);
        if (target == nullptr) {
            Log(2, std::string("TopLevelWindow: no window surface: ") + SDL_GetError());
            return;
        }
        // The window system may already have another size than the buffer (a resize not yet
        // handled): only the part both cover is shown, never a rectangle outside the window.
        r.right = std::min(r.right, std::min(target->w, m_width));
        r.bottom = std::min(r.bottom, std::min(target->h, m_height));
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(m_pixels.data(), m_width, m_height, 32, m_width * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr) {
            Log(2, std::string("TopLevelWindow: present failed: ") + SDL_GetError());
            return;
        }
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
        SDL_Rect dest = rect;
        if (SDL_BlitSurface(source, &rect, target, &dest) != 0)
            Log(2, std::string("TopLevelWindow: blit failed: ") + SDL_GetError());
        SDL_FreeSurface(source);
        if (SDL_UpdateWindowSurfaceRects(m_sdl, &rect, 1) != 0)
            Log(2, std::string("TopLevelWindow: update failed: ") + SDL_GetError());
    }

    // What the SDL window shows now, as ARGB32 of the buffer's size (0 where it shows nothing).
    std::vector<uint32_t> ReadSdl() const
    {
        std::vector<uint32_t> out(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
        SDL_Surface* target = m_sdl != nullptr ? SDL_GetWindowSurface(m_sdl) : nullptr;
        SDL_Surface* copy = target != nullptr ? SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (copy == nullptr)
            return out;
        const int w = std::min(copy->w, m_width);
        const int h = std::min(copy->h, m_height);
        if (SDL_LockSurface(copy) == 0) {
            for (int y = 0; y < h; ++y)
                std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(m_width)],
                            static_cast<const uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch,
                            static_cast<size_t>(w) * 4);
            SDL_UnlockSurface(copy);
        }
        SDL_FreeSurface(copy);
        return out;
    }

    SDL_Window* m_sdl{nullptr};
    int m_width{0};
    int m_height{0};
    int m_displayIndex{0};
    bool m_visible{false};
    bool m_fullScreen{false};
    int m_presentCount{0};
    std::vector<uint32_t> m_pixels;
    std::vector<uint32_t> m_presented;
    std::unique_ptr<CopyDataReceiver> m_receiver;
};

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow()
{
    Destroy();
}

bool TopLevelWindow::Create(const std::wstring& className, const std::wstring& title, int displayIndex, bool fullScreen,
                            SIZE size)
{
    if (GetHWND() != nullptr)
        return false;
    VideoSystem& video = VideoSystem::Get();
    const std::vector<DisplayInfo> displays = video.Displays();
    if (displays.empty()) {
        Log(3, "TopLevelWindow: no display to create a window on");
        return false;
    }
    const int index = std::clamp(displayIndex, 0, static_cast<int>(displays.size()) - 1);
    const DisplayInfo& display = displays[static_cast<size_t>(index)];
    const RECT area = fullScreen ? display.bounds : display.workArea;
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    if (!fullScreen && size.cx > 0 && size.cy > 0) {
        width = size.cx;
        height = size.cy;
    }

    auto backend = std::make_unique<TopLevelWindowBackend>();
    backend->m_displayIndex = index;
    backend->m_fullScreen = fullScreen;
    if (!video.Headless()) {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (fullScreen)
            flags |= SDL_WINDOW_BORDERLESS;
        const int x = fullScreen ? area.left : area.left + (area.right - area.left - width) / 2;
        const int y = fullScreen ? area.top : area.top + (area.bottom - area.top - height) / 2;
        backend->m_sdl = SDL_CreateWindow(Narrow(title).c_str(), x, y, width, height, flags);
        if (backend->m_sdl == nullptr) {
            Log(3, std::string("TopLevelWindow: SDL_CreateWindow failed: ") + SDL_GetError());
            return false;
        }
        SDL_GetWindowSize(backend->m_sdl, &width, &height);
    }
    backend->Resize(width, height);
    m_backend = std::move(backend);
    if (!Register(className, true)) {
        m_backend.reset();
        return false;
    }
    if (m_backend->m_sdl != nullptr)
        video.AddSdlWindow(SDL_GetWindowID(m_backend->m_sdl), GetHWND());
    const HWND hwnd = GetHWND();
    DeliverMessage(hwnd, WM_CREATE, 0, 0);
    if (!IsWindow(hwnd))
        return false; // WM_CREATE destroyed it
    if (!className.empty())
        EnableCopyDataReceiver(className);
    return true;
}

void TopLevelWindow::Show(bool show)
{
    if (!m_backend || m_backend->m_visible == show)
        return;
    m_backend->m_visible = show;
    if (m_backend->m_sdl != nullptr) {
        if (show) {
            SDL_ShowWindow(m_backend->m_sdl);
            SDL_RaiseWindow(m_backend->m_sdl);
        } else {
            SDL_HideWindow(m_backend->m_sdl);
        }
    }
    DeliverMessage(GetHWND(), WM_SHOWWINDOW, show ? 1 : 0, 0);
}

bool TopLevelWindow::IsVisible() const
{
    return m_backend && m_backend->m_visible;
}

SIZE TopLevelWindow::GetClientSize() const
{
    return m_backend ? SIZE{m_backend->m_width, m_backend->m_height} : SIZE{};
}

int TopLevelWindow::GetDisplayIndex() const
{
    return m_backend ? m_backend->m_displayIndex : -1;
}

bool TopLevelWindow::MoveToDisplay(int displayIndex)
{
    if (!m_backend)
        return false;
    const std::vector<DisplayInfo> displays = VideoSystem::Get().Displays();
    if (displayIndex < 0 || displayIndex >= static_cast<int>(displays.size()))
        return false;
    const DisplayInfo& display = displays[static_cast<size_t>(displayIndex)];
    const RECT area = m_backend->m_fullScreen ? display.bounds : display.workArea;
    int width = m_backend->m_fullScreen ? area.right - area.left : m_backend->m_width;
    int height = m_backend->m_fullScreen ? area.bottom - area.top : m_backend->m_height;
    m_backend->m_displayIndex = displayIndex;
    if (m_backend->m_sdl != nullptr) {
        SDL_SetWindowPosition(m_backend->m_sdl, area.left + (area.right - area.left - width) / 2,
                              area.top + (area.bottom - area.top - height) / 2);
        SDL_SetWindowSize(m_backend->m_sdl, width, height);
        SDL_GetWindowSize(m_backend->m_sdl, &width, &height);
    }
    const bool changed = width != m_backend->m_width || height != m_backend->m_height;
    m_backend->Resize(width, height);
    if (changed)
        DeliverMessage(GetHWND(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return true;
}

void TopLevelWindow::SetTitle(const std::wstring& title)
{
    if (m_backend && m_backend->m_sdl != nullptr)
        SDL_SetWindowTitle(m_backend->m_sdl, Narrow(title).c_str());
}

Surface TopLevelWindow::LockSurface()
{
    if (!m_backend || m_backend->m_pixels.empty() || GetHWND() == nullptr)
        return Surface{};
    return Surface{reinterpret_cast<uint8_t*>(m_backend->m_pixels.data()), m_backend->m_width, m_backend->m_height,
                   m_backend->m_width * 4};
}

void TopLevelWindow::Present(const RECT* dirty)
{
    if (m_backend && GetHWND() != nullptr)
        m_backend->Present(dirty);
}

std::vector<uint32_t> TopLevelWindow::ReadPresentedPixels() const
{
    if (!m_backend)
        return {};
    return m_backend->m_sdl == nullptr ? m_backend->m_presented : m_backend->ReadSdl();
}

int TopLevelWindow::PresentCount() const
{
    return m_backend ? m_backend->m_presentCount : 0;
}

bool TopLevelWindow::EnableCopyDataReceiver(const std::wstring& className)
{
    if (!m_backend || GetHWND() == nullptr)
        return false;
    m_backend->m_receiver.reset();
    m_backend->m_receiver = CopyDataReceiver::Start(className, GetHWND());
    return m_backend->m_receiver != nullptr;
}

void TopLevelWindow::OnBackendResized(int width, int height)
{
    if (m_backend)
        m_backend->Resize(width, height);
}

void TopLevelWindow::OnBackendExposed()
{
    if (m_backend && GetHWND() != nullptr)
        m_backend->ShowOnSdl(RECT{0, 0, m_backend->m_width, m_backend->m_height});
}

void TopLevelWindow::OnDestroyWindow()
{
    if (!m_backend)
        return;
    m_backend->m_receiver.reset();
    m_backend->DestroySdl();
}

} // namespace win
