#include "win/TopLevelWindow.h"

#include "win/CopyData.h"
#include "win/Log.h"
#include "win/StartupMarks.h"
#include "win/VideoSystem.h"
#include "win/WindowGeometry.h"
#include "win/WindowInternal.h"
#include "win/WindowRegistry.h"
#include "win/XBands.h"

#include "win/SdlApi.h"
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <utility>

namespace win {

namespace {

// Pixel buffers come zeroed from the kernel and are never filled with zeros by us. A full-screen
// buffer (8 MB) lies in 2 MiB-aligned memory offered to the kernel as huge pages: drawing on it
// then costs a handful of page faults instead of one per 4 KiB, which on a virtual machine was
// most of the time to the first frame. Small buffers come from calloc.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeBufferFrom = size_t{1} << 20;
// A window drawn band by band draws into a band of at most this many bytes (136 rows of a 1920
// pixel wide window: eight bands a full frame), from calloc.
constexpr size_t kBandBytes = kHugeBufferFrom - 4096;

size_t HugeSize(size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

void* AllocateHuge(size_t bytes)
{
    const size_t size = HugeSize(bytes);
    // Over-reserve by one huge page, then give back what lies outside the aligned part.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const uintptr_t end = start + size + kHugePage;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only a hint: without transparent huge pages the buffer is ordinary memory.
    (void)::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    explicit ZeroedAllocator(const ZeroedAllocator<U>&) noexcept
    {}
    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        void* memory = bytes >= kHugeBufferFrom ? AllocateHuge(bytes) : std::calloc(count, sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t count) noexcept
    {
        const size_t bytes = count * sizeof(T);
        if (bytes >= kHugeBufferFrom)
            ::munmap(memory, HugeSize(bytes));
        else
            std::free(memory);
    }
    // Value-initialising an element leaves the zero; every other construction is the usual.
    template <class U>
    void construct(U*) noexcept
    {}
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A buffer is only ever made anew at its size (never grown in place), so every pixel starts at 0.
using PixelBuffer = std::vector<uint32_t, ZeroedAllocator<uint32_t>>;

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

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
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
        m_pixels = PixelBuffer(static_cast<size_t>(width) * static_cast<size_t>(height));
        m_composed = PixelBuffer();
        m_presented = KeepsPresentedCopy() ? PixelBuffer(m_pixels.size()) : PixelBuffer();
        m_saved = RECT{};
        m_band = PixelBuffer();
        m_bandPainted = RECT{};
        // A window on the screen draws into the window system's surface itself (see DirectSurface):
        // its own buffer then only keeps what lies under its pop-ups, in ordinary pages, so that
        // a band of rows costs those rows and not the huge pages around them.
        if (m_sdl != nullptr && m_pixels.size() * sizeof(uint32_t) >= kHugeBufferFrom)
            (void)::madvise(m_pixels.data(), HugeSize(m_pixels.size() * sizeof(uint32_t)), MADV_NOHUGEPAGE);
    }

    // The window system's surface of a window on the screen, when the window draws into it
    // directly: 32-bit pixels in our order (with or without alpha), needing no lock, of the
    // buffer's size. Otherwise nullptr, and the window draws into its own buffer, which is then
    // copied to the surface on Present. Drawing directly spares a second full-screen buffer and
    // copying it to the screen at every frame; the window's own pixels under its visible pop-ups
    // are kept in its buffer (m_saved), since the surface holds the pop-ups over them.
    [[nodiscard]] SDL_Surface* DirectSurface() const
    {
        if (m_sdl == nullptr || m_popup || !SurfaceIsTheScreens())
            return nullptr;
        SDL_Surface* target = SDL_GetWindowSurface(m_sdl);
        if (target == nullptr || SDL_MUSTLOCK(target) || target->w != m_width || target->h != m_height ||
            (target->format->format != SDL_PIXELFORMAT_ARGB8888 && target->format->format != SDL_PIXELFORMAT_RGB888))
            return nullptr;
        return target;
    }

    // A new window surface is about to be drawn all over: its pages are made in one call. The
    // X server's shared memory comes in ordinary pages, and taking them one fault at a time as
    // the first frame is drawn cost three times as long on a virtual machine.
    void PrefaultSurface(SDL_Surface* target)
    {
        if (target->pixels == m_prefaulted)
            return;
        m_prefaulted = target->pixels;
        const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<uintptr_t>(target->pixels) & ~(page - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(target->pixels) +
                              static_cast<uintptr_t>(target->pitch) * static_cast<uintptr_t>(target->h);
        // Only a hint: an older kernel refuses it, and the pages then come as they are drawn.
        (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    }

    // Whether the window is drawn band by band (see LockBand): a window on SDL's X11 driver, not a
    // pop-up, with someone to repaint it, whose visual takes our pixels as they are.
    [[nodiscard]] bool CanDrawInBands()
    {
        if (m_sdl == nullptr || m_popup || !m_repaint || !SurfaceIsTheScreens())
            return false;
        if (!m_bandsTried) {
            m_bandsTried = true;
            m_bands = XBands::For(m_sdl);
        }
        return m_bands != nullptr;
    }
    // The band for the rows of `area` from its top; the band drawn before is sent first.
    Surface NextBand(const RECT& area)
    {
        SendBand();
        if (m_band.empty()) {
            const size_t rowBytes = static_cast<size_t>(m_width) * 4;
            m_bandRows = std::clamp(static_cast<int>(kBandBytes / rowBytes), 1, m_height);
            m_band = PixelBuffer(static_cast<size_t>(m_bandRows) * static_cast<size_t>(m_width));
        }
        const int top = std::clamp(static_cast<int>(area.top), 0, m_height - 1);
        const int rows = std::min(m_bandRows, m_height - top);
        m_bandTop = top;
        // Only the rows of `area` are drawn: the band's rows below it still hold an earlier band.
        m_bandPainted = Intersect(RECT{area.left, top, area.right, std::min<int>(area.bottom, top + rows)},
                                  RECT{0, 0, m_width, m_height});
        Surface band{reinterpret_cast<uint8_t*>(m_band.data()), m_width, rows, m_width * 4};
        band.top = top;
        return band;
    }
    // The part of the band drawn last, with the pop-ups over it blended in, to the X window.
    void SendBand()
    {
        const RECT r = m_bandPainted;
        m_bandPainted = RECT{};
        if (m_bands == nullptr || r.right <= r.left || r.bottom <= r.top)
            return;
        BlendLayers(m_band.data(), static_cast<size_t>(m_width), m_bandTop, r, VisibleLayers());
        m_bands->Put(m_band.data(), m_width, m_bandRows, m_bandTop, r);
    }

    // Whether the window surface is the window system's own buffer, which it shows only when
    // asked (on X, the server's shared memory or the image it is sent from). SDL's off-screen and
    // dummy drivers have no screen behind their surfaces: there the window keeps its own buffer,
    // and what is read back from the surface is what was presented.
    static bool SurfaceIsTheScreens()
    {
        static const bool onX = [] {
            const char* driver = SDL_GetCurrentVideoDriver();
            return driver != nullptr && std::strcmp(driver, "x11") == 0;
        }();
        return onX;
    }

    // Direct drawing: makes m_saved cover every visible pop-up, keeping the window's own pixels
    // where it grows (there the surface holds only them: every pop-up drawn so far lay inside it).
    void CoverLayers(SDL_Surface* target, const std::vector<const TopLevelWindowBackend*>& layers)
    {
        RECT box = m_saved;
        for (const TopLevelWindowBackend* layer : layers) {
            const RECT place{layer->m_x - m_x, layer->m_y - m_y, layer->m_x - m_x + layer->m_width,
                             layer->m_y - m_y + layer->m_height};
            const RECT part = Intersect(place, RECT{0, 0, m_width, m_height});
            if (part.right <= part.left || part.bottom <= part.top)
                continue;
            box = box.right <= box.left || box.bottom <= box.top
                      ? part
                      : RECT{std::min(box.left, part.left), std::min(box.top, part.top),
                             std::max(box.right, part.right), std::max(box.bottom, part.bottom)};
        }
        const RECT before = m_saved;
        m_saved = box;
        if (box.right <= box.left || box.bottom <= box.top)
            return;
        // The rows of the new box, less what the old one held already.
        const bool held = before.right > before.left && before.bottom > before.top;
        for (int y = box.top; y < box.bottom; ++y) {
            if (!held || y < before.top || y >= before.bottom) {
                SaveOwnRow(target, y, box.left, box.right);
                continue;
            }
            SaveOwnRow(target, y, box.left, before.left);
            SaveOwnRow(target, y, before.right, box.right);
        }
    }
    // Direct drawing: the window's own pixels of row y, columns [from, to), from the surface.
    void SaveOwnRow(SDL_Surface* target, int y, int from, int to)
    {
        if (to <= from)
            return;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) +
                                                            static_cast<ptrdiff_t>(y) * target->pitch);
        std::memcpy(&m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(from)],
                    row + from, static_cast<size_t>(to - from) * 4);
    }

    // Direct drawing: shows r of the surface. When the window has just drawn r (ownPainted), its
    // new pixels under the pop-ups are kept first; then the pop-ups are blended over them.
    void ShowDirect(SDL_Surface* target, RECT r, bool ownPainted)
    {
        const std::vector<const TopLevelWindowBackend*> layers = VisibleLayers();
        CoverLayers(target, layers);
        const RECT under = Intersect(r, m_saved);
        if (ownPainted)
            for (int y = under.top; y < under.bottom; ++y)
                SaveOwnRow(target, y, under.left, under.right);
        // Without pop-ups over what the window drew itself, the surface shows it as it is; a pop-up's
        // change (one hidden or moved too) puts the kept pixels back under what is still shown.
        if ((!layers.empty() || !ownPainted) && under.right > under.left && under.bottom > under.top)
            ComposeInto(static_cast<uint32_t*>(target->pixels), static_cast<size_t>(target->pitch) / 4, under, layers);
        UpdateSdl(r);
    }
    void UpdateSdl(const RECT& r)
    {
        SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
        if (SDL_UpdateWindowSurfaceRects(m_sdl, &rect, 1) != 0)
            Log(2, std::string("TopLevelWindow: update failed: ") + SDL_GetError());
        MarkFirstPictureShown();
    }
    void MarkFirstPictureShown() const
    {
        if (m_presentCount <= 1)
            MarkStartup("picture shown");
    }

    // Headless, the presented picture is kept apart from the one being drawn only where someone
    // reads it (a test run); elsewhere nothing could look at it.
    [[nodiscard]] bool KeepsPresentedCopy() const
    {
        return m_sdl == nullptr && VideoSystem::Get().Headless() && VideoSystem::Get().KeepsPresentedPictures();
    }

    void DestroySdl()
    {
        m_bands.reset();
        m_bandsTried = false;
        m_drawsBands = false;
        if (m_sdl != nullptr) {
            VideoSystem::Get().RemoveSdlWindow(SDL_GetWindowID(m_sdl));
            SDL_DestroyWindow(m_sdl);
            m_sdl = nullptr;
        }
    }

    // ownPainted: the window drew the dirty part itself (not a pop-up's change over it).
    void Present(const RECT* dirty, bool ownPainted = true)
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
        // Headless, the presented picture is itself the place to compose into: no third buffer.
        if (m_sdl == nullptr) {
            if (!m_presented.empty())
                ComposeInto(m_presented.data(), static_cast<size_t>(m_width), r, VisibleLayers());
            return;
        }
        if (m_drawsBands && m_bands != nullptr) {
            SendBand();
            m_bands->Flush();
            MarkFirstPictureShown();
            return;
        }
        if (m_drawsDirect) {
            if (SDL_Surface* target = DirectSurface())
                ShowDirect(target, r, ownPainted);
            return;
        }
        ShowOnSdl(r);
    }

    // The picture to show for r: the window's own pixels, or a copy with its visible pop-ups
    // blended over them bottom to top. Only r of the copy is made: outside it the copy holds what
    // an earlier call made, or nothing.
    const PixelBuffer& Compose(const RECT& r);
    // The visible pop-ups composited into this window, bottom first.
    [[nodiscard]] std::vector<const TopLevelWindowBackend*> VisibleLayers() const;
    // Writes r of the picture into `out` (rows of `stride` pixels, covering r): own pixels, then
    // the layers.
    void ComposeInto(uint32_t* out, size_t stride, const RECT& r,
                     const std::vector<const TopLevelWindowBackend*>& layers) const;
    // Blends the layers over r of `out`, whose first row is the window's row `top`.
    void BlendLayers(uint32_t* out, size_t stride, int top, const RECT& r,
                     const std::vector<const TopLevelWindowBackend*>& layers) const;

    // Shows r of the picture on the SDL window. A window surface of 32-bit pixels in our order
    // (with or without alpha) is composed into directly; any other goes through a blit.
    void ShowOnSdl(RECT r)
    {
        SDL_Surface* target = m_sdl != nullptr ? SDL_GetWindowSurface(m_sdl) : nullptr;
        if (m_presentCount <= 1)
            MarkStartup("window surface");
        const bool direct =
            target != nullptr && !m_pixels.empty() &&
            (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
        if (!direct) {
            ShowOnSdl(r, Compose(r));
            return;
        }
        r.right = std::min(r.right, std::min(target->w, m_width));
        r.bottom = std::min(r.bottom, std::min(target->h, m_height));
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            ShowOnSdl(r, Compose(r));
            return;
        }
        m_composed.clear();
        ComposeInto(static_cast<uint32_t*>(target->pixels), static_cast<size_t>(target->pitch) / 4, r, VisibleLayers());
        if (SDL_MUSTLOCK(target))
            SDL_UnlockSurface(target);
        UpdateSdl(r);
    }
    void ShowOnSdl(RECT r, const PixelBuffer& pixels)
    {
        if (m_sdl == nullptr || pixels.empty())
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
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), m_width,
                                                                 m_height, 32, m_width * 4, SDL_PIXELFORMAT_ARGB8888);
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
        UpdateSdl(r);
    }

    // What the SDL window shows now, as ARGB32 of the buffer's size (0 where it shows nothing).
    std::vector<uint32_t> ReadSdl() const
    {
        if (m_drawsBands && m_bands != nullptr)
            return m_bands->Read(m_width, m_height);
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
    // Screen position of the client area's top-left corner.
    int m_x{0};
    int m_y{0};
    bool m_popup{false};
    HWND m_owner{nullptr};
    // The real window a pop-up is composited into.
    HWND m_rootOwner{nullptr};
    bool m_topMost{false};
    int m_width{0};
    int m_height{0};
    int m_displayIndex{0};
    bool m_visible{false};
    bool m_fullScreen{false};
    // A window of no size: no pixels, no window of the window system (see Create).
    bool m_sizeless{false};
    // When a top-level window was last shown or raised (a count over all windows): the last lies on top.
    uint64_t m_raised{0};
    int m_presentCount{0};
    int m_raiseCount{0};
    std::wstring m_title;
    PixelBuffer m_pixels;
    // The last LockSurface gave the window system's surface (DirectSurface); m_pixels then holds
    // the window's own pixels only inside m_saved (the box of the pop-ups shown over it so far).
    bool m_drawsDirect{false};
    RECT m_saved{};
    const void* m_prefaulted{nullptr};
    PixelBuffer m_presented;
    // Owner pixels with the pop-ups over them, when there are pop-ups.
    PixelBuffer m_composed;
    // Drawn band by band (LockBand): the X window's image requests, the band (m_bandRows rows,
    // the first of which is the window's row m_bandTop) and the part of it drawn but not sent.
    std::function<void(const RECT&)> m_repaint;
    std::unique_ptr<XBands> m_bands;
    bool m_bandsTried{false};
    bool m_drawsBands{false};
    PixelBuffer m_band;
    int m_bandRows{0};
    int m_bandTop{0};
    RECT m_bandPainted{};
    std::unique_ptr<CopyDataReceiver> m_receiver;
    HWND m_self{nullptr};
};

namespace {

// Every pop-up of the process, bottom of the z-order first (UI thread). This and the pop-ups'
// other tables are never destroyed: pop-ups of static objects go after they would.
std::vector<HWND>& PopupOrder()
{
    static auto* order = new std::vector<HWND>();
    return *order;
}

uint64_t NextRaise()
{
    static uint64_t raises = 0;
    return ++raises;
}

TopLevelWindow* WindowOf(HWND hwnd)
{
    return dynamic_cast<TopLevelWindow*>(FromHandle(hwnd));
}

// A finger or the mouse that went down on a pop-up: (root owner, pointer id) -> pop-up.
struct PointerKey {
    HWND root;
    UINT pointer;
    bool operator<(const PointerKey& o) const { return root != o.root ? root < o.root : pointer < o.pointer; }
};
std::map<PointerKey, HWND>& PointerOwners()
{
    static auto* owners = new std::map<PointerKey, HWND>();
    return *owners;
}
// The pop-up that takes the keys of its root owner (shown with activation).
std::map<HWND, HWND>& ActivePopups()
{
    static auto* active = new std::map<HWND, HWND>();
    return *active;
}

constexpr UINT kMousePointer = 0xFFFFFFFFu;

bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

uint32_t Over(uint32_t src, uint32_t dst)
{
    const uint32_t a = src >> 24;
    if (a == 0xFF)
        return src;
    if (a == 0)
        return dst;
    // Premultiplied (cairo) source over destination.
    const uint32_t inv = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        out |= std::min<uint32_t>(255, s + (d * inv + 127) / 255) << shift;
    }
    return out;
}

// A pop-up is drawn into its root owner's picture: a part outside it could be neither seen nor
// touched.
RECT KeepInsideRoot(HWND root, const RECT& rect)
{
    const TopLevelWindow* window = WindowOf(root);
    if (window == nullptr)
        return rect;
    const RECT area = window->GetWindowRect();
    if (area.right <= area.left || area.bottom <= area.top)
        return rect;
    // Wholly outside it, the pop-up was meant for another display: left where it was asked.
    const bool meets =
        rect.left < area.right && rect.right > area.left && rect.top < area.bottom && rect.bottom > area.top;
    return meets ? KeepRectInside(rect, area) : rect;
}

} // namespace

std::vector<const TopLevelWindowBackend*> TopLevelWindowBackend::VisibleLayers() const
{
    std::vector<const TopLevelWindowBackend*> layers;
    for (HWND popup : PopupOrder()) {
        TopLevelWindow* window = WindowOf(popup);
        if (window == nullptr || !window->IsVisible() || window->GetOwner() == nullptr)
            continue;
        // A pop-up that has not drawn its first picture is transparent all over: it changes
        // nothing below it (the keyboard shown with the first page paints after that page).
        if (window->m_backend->m_presentCount == 0)
            continue;
        if (window->m_backend->m_rootOwner == m_self)
            layers.push_back(window->m_backend.get());
    }
    return layers;
}

const PixelBuffer& TopLevelWindowBackend::Compose(const RECT& r)
{
    const std::vector<const TopLevelWindowBackend*> layers = VisibleLayers();
    if (layers.empty()) {
        m_composed.clear();
        return m_pixels;
    }
    if (m_composed.size() != m_pixels.size())
        m_composed = PixelBuffer(m_pixels.size());
    ComposeInto(m_composed.data(), static_cast<size_t>(m_width), r, layers);
    return m_composed;
}

void TopLevelWindowBackend::ComposeInto(uint32_t* out, size_t stride, const RECT& r,
                                        const std::vector<const TopLevelWindowBackend*>& layers) const
{
    for (int y = r.top; y < r.bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(m_width);
        std::memcpy(&out[static_cast<size_t>(y) * stride + static_cast<size_t>(r.left)],
                    &m_pixels[row + static_cast<size_t>(r.left)], static_cast<size_t>(r.right - r.left) * 4);
    }
    BlendLayers(out, stride, 0, r, layers);
}

void TopLevelWindowBackend::BlendLayers(uint32_t* out, size_t stride, int top, const RECT& r,
                                        const std::vector<const TopLevelWindowBackend*>& layers) const
{
    for (const TopLevelWindowBackend* layer : layers) {
        // The pop-up's rectangle in this window's client coordinates, cut to r.
        const RECT place{layer->m_x - m_x, layer->m_y - m_y, layer->m_x - m_x + layer->m_width,
                         layer->m_y - m_y + layer->m_height};
        const RECT part = Intersect(place, r);
        for (int y = part.top; y < part.bottom; ++y) {
            uint32_t* target = &out[static_cast<size_t>(y - top) * stride];
            const uint32_t* in =
                &layer->m_pixels[static_cast<size_t>(y - place.top) * static_cast<size_t>(layer->m_width)];
            for (int x = part.left; x < part.right; ++x)
                target[x] = Over(in[x - place.left], target[x]);
        }
    }
}

// Tells a window that held a pointer that the pointer's messages now go to `to` (nullptr: to nobody
// in particular), so it drops what the pointer had pressed.
void LosePointerCapture(HWND from, UINT pointerId, HWND to)
{
    if (IsWindow(from))
        DeliverMessage(from, WM_POINTERCAPTURECHANGED, MAKEWPARAM(pointerId, 0), reinterpret_cast<LPARAM>(to));
}

HWND RouteInputToPopup(HWND hwnd, UINT msg, WPARAM wParam, LPARAM& lParam)
{
    const bool pointer = msg == WM_POINTERDOWN || msg == WM_POINTERUPDATE || msg == WM_POINTERUP;
    const bool mouse = msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK ||
                       msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_MOUSEWHEEL;
    const bool key =
        msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
    if (!pointer && !mouse && !key)
        return nullptr;
    TopLevelWindow* root = WindowOf(hwnd);
    if (root == nullptr || root->IsPopup())
        return nullptr;
    if (key) {
        auto it = ActivePopups().find(hwnd);
        if (it == ActivePopups().end())
            return nullptr;
        TopLevelWindow* popup = WindowOf(it->second);
        return popup != nullptr && popup->IsVisible() ? it->second : nullptr;
    }
    const RECT rootRect = root->GetWindowRect();
    const POINT screen{GET_X_LPARAM(lParam) + rootRect.left, GET_Y_LPARAM(lParam) + rootRect.top};
    const UINT pointerId = pointer ? GET_POINTERID_WPARAM(wParam) : kMousePointer;
    const bool down =
        msg == WM_POINTERDOWN || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
    const bool up = msg == WM_POINTERUP || msg == WM_LBUTTONUP || msg == WM_RBUTTONUP;
    const PointerKey keyOf{hwnd, pointerId};

    HWND target = nullptr;
    auto held = PointerOwners().find(keyOf);
    if (held != PointerOwners().end() && !down) {
        target = IsWindow(held->second) ? held->second : nullptr;
        if (target == nullptr)
            PointerOwners().erase(held);
        // Held by the root owner itself: it keeps the pointer's messages, wherever they are.
        if (target == hwnd)
            target = nullptr;
    } else {
        // The top-most visible pop-up of this root under the point.
        const std::vector<HWND>& order = PopupOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            TopLevelWindow* popup = WindowOf(*it);
            if (popup == nullptr || !popup->IsVisible() || popup->m_backend->m_rootOwner != hwnd)
                continue;
            if (Contains(popup->GetWindowRect(), screen)) {
                target = *it;
                break;
            }
        }
        if (down) {
            const HWND lost = held != PointerOwners().end() ? held->second : nullptr;
            // A pointer stays with the window it went down on, the root owner too, so a finger
            // that drags across a pop-up does not hand its move and up to it.
            const HWND holder = target != nullptr ? target : hwnd;
            PointerOwners()[keyOf] = holder;
            // The pointer went down again without its up: the window that held it loses it.
            if (lost != nullptr && lost != holder)
                LosePointerCapture(lost, pointerId, holder);
        }
    }
    if (up)
        PointerOwners().erase(keyOf);
    if (target == nullptr)
        return nullptr;
    const RECT place = WindowOf(target)->GetWindowRect();
    lParam = MAKELPARAM(screen.x - place.left, screen.y - place.top);
    return target;
}

void PostCancelMode(HWND root)
{
    std::vector<HWND> windows{root};
    const auto add = [&windows](HWND hwnd) {
        if (IsWindow(hwnd) && std::find(windows.begin(), windows.end(), hwnd) == windows.end())
            windows.push_back(hwnd);
    };
    if (auto active = ActivePopups().find(root); active != ActivePopups().end())
        add(active->second);
    for (const auto& [key, holder] : PointerOwners())
        if (key.root == root)
            add(holder);
    for (HWND hwnd : windows)
        PostMessage(hwnd, WM_CANCELMODE, 0, 0);
}

HWND WindowFromPoint(POINT point)
{
    const std::vector<HWND>& order = PopupOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TopLevelWindow* popup = WindowOf(*it);
        if (popup != nullptr && popup->IsVisible() && Contains(popup->GetWindowRect(), point))
            return *it;
    }
    // Top-level windows as the window system stacks them: the one shown or raised last on top.
    HWND found = nullptr;
    uint64_t foundRaise = 0;
    for (HWND hwnd : WindowRegistry::Get().TopLevelWindows()) {
        TopLevelWindow* window = WindowOf(hwnd);
        if (window != nullptr && !window->IsPopup() && window->IsVisible() &&
            Contains(window->GetWindowRect(), point) &&
            (found == nullptr || window->m_backend->m_raised > foundRaise)) {
            found = hwnd;
            foundRaise = window->m_backend->m_raised;
        }
    }
    return found;
}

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
    if (!fullScreen) {
        width = std::max(0, static_cast<int>(size.cx));
        height = std::max(0, static_cast<int>(size.cy));
    }

    auto backend = std::make_unique<TopLevelWindowBackend>();
    backend->m_title = title;
    backend->m_displayIndex = index;
    backend->m_fullScreen = fullScreen;
    backend->m_sizeless = !fullScreen && (width == 0 || height == 0);
    backend->m_x = fullScreen ? area.left : area.left + (area.right - area.left - width) / 2;
    backend->m_y = fullScreen ? area.top : area.top + (area.bottom - area.top - height) / 2;
    if (backend->m_sizeless) {
        // The window system has no window of no size; this one stays in memory, at the origin.
        backend->m_x = display.bounds.left;
        backend->m_y = display.bounds.top;
    } else if (!video.Headless()) {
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
        MarkStartup("window created");
    }
    if (!backend->m_sizeless)
        backend->Resize(width, height);
    m_backend = std::move(backend);
    if (!Register(className, true)) {
        m_backend.reset();
        return false;
    }
    if (m_backend->m_sdl != nullptr)
        video.AddSdlWindow(SDL_GetWindowID(m_backend->m_sdl), GetHWND());
    const HWND hwnd = GetHWND();
    m_backend->m_self = hwnd;
    DeliverMessage(hwnd, WM_CREATE, 0, 0);
    if (!IsWindow(hwnd))
        return false; // WM_CREATE destroyed it
    if (!className.empty())
        EnableCopyDataReceiver(className);
    return true;
}

bool TopLevelWindow::CreatePopup(const std::wstring& className, const std::wstring& title, HWND owner,
                                 const RECT& screenRect, bool topMost)
{
    if (GetHWND() != nullptr)
        return false;
    TopLevelWindow* ownerWindow = WindowOf(owner);
    if (ownerWindow == nullptr || !ownerWindow->m_backend) {
        Log(3, "TopLevelWindow: a pop-up needs a live owner window");
        return false;
    }
    auto backend = std::make_unique<TopLevelWindowBackend>();
    backend->m_title = title;
    backend->m_popup = true;
    backend->m_owner = owner;
    backend->m_rootOwner = ownerWindow->m_backend->m_popup ? ownerWindow->m_backend->m_rootOwner : owner;
    backend->m_topMost = topMost;
    backend->m_displayIndex = ownerWindow->GetDisplayIndex();
    const RECT placed = KeepInsideRoot(backend->m_rootOwner, screenRect);
    backend->m_x = placed.left;
    backend->m_y = placed.top;
    backend->Resize(placed.right - placed.left, placed.bottom - placed.top);
    m_backend = std::move(backend);
    if (!Register(className, true)) {
        m_backend.reset();
        return false;
    }
    const HWND hwnd = GetHWND();
    m_backend->m_self = hwnd;
    PopupOrder().push_back(hwnd);
    BringToTop();
    DeliverMessage(hwnd, WM_CREATE, 0, 0);
    return IsWindow(hwnd);
}

bool TopLevelWindow::IsPopup() const
{
    return m_backend && m_backend->m_popup;
}

HWND TopLevelWindow::GetOwner() const
{
    return m_backend ? m_backend->m_owner : nullptr;
}

RECT TopLevelWindow::GetWindowRect() const
{
    if (!m_backend)
        return {};
    return RECT{m_backend->m_x, m_backend->m_y, m_backend->m_x + m_backend->m_width,
                m_backend->m_y + m_backend->m_height};
}

bool TopLevelWindow::SetWindowRect(const RECT& askedRect)
{
    if (!m_backend || GetHWND() == nullptr)
        return false;
    if (!m_backend->m_popup)
        return true; // a top-level window keeps its display's place
    const RECT screenRect = KeepInsideRoot(m_backend->m_rootOwner, askedRect);
    const RECT before = GetWindowRect();
    const bool moved = screenRect.left != before.left || screenRect.top != before.top;
    const int width = std::max(1, static_cast<int>(screenRect.right - screenRect.left));
    const int height = std::max(1, static_cast<int>(screenRect.bottom - screenRect.top));
    const bool sized = width != m_backend->m_width || height != m_backend->m_height;
    m_backend->m_x = screenRect.left;
    m_backend->m_y = screenRect.top;
    if (sized)
        m_backend->Resize(width, height);
    const HWND hwnd = GetHWND();
    if (IsVisible()) {
        RepaintOwnerArea(before);
        RepaintOwnerArea(GetWindowRect());
    }
    if (moved)
        DeliverMessage(hwnd, WM_MOVE, 0, MAKELPARAM(screenRect.left, screenRect.top));
    if (sized && IsWindow(hwnd))
        DeliverMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return true;
}

void TopLevelWindow::SetTopMost(bool topMost)
{
    if (!m_backend)
        return;
    m_backend->m_topMost = topMost;
    // A window of the window system stays above the desktop's other windows only while asked to.
    if (m_backend->m_sdl != nullptr)
        SDL_SetWindowAlwaysOnTop(m_backend->m_sdl, topMost ? SDL_TRUE : SDL_FALSE);
    BringToTop();
}

bool TopLevelWindow::IsTopMost() const
{
    return m_backend && m_backend->m_topMost;
}

void TopLevelWindow::BringToTop()
{
    if (!IsPopup())
        return;
    std::vector<HWND>& order = PopupOrder();
    const HWND hwnd = GetHWND();
    order.erase(std::remove(order.begin(), order.end(), hwnd), order.end());
    // Above every pop-up of its band: the top-most band lies above the others.
    auto at = order.end();
    if (!m_backend->m_topMost) {
        at = std::find_if(order.begin(), order.end(), [](HWND other) {
            TopLevelWindow* window = WindowOf(other);
            return window != nullptr && window->IsTopMost();
        });
    }
    order.insert(at, hwnd);
    if (IsVisible())
        RepaintOwnerArea(GetWindowRect());
}

void TopLevelWindow::RepaintOwnerArea(const RECT& screenRect)
{
    TopLevelWindow* root = m_backend ? WindowOf(m_backend->m_rootOwner) : nullptr;
    if (root == nullptr || !root->m_backend)
        return;
    // A window on the screen that has not shown its first picture yet shows none under its
    // pop-ups either: that picture composes them all (a keyboard shown while the first page is
    // still being built would otherwise be copied to the screen over an empty window first).
    if (root->m_backend->m_sdl != nullptr && root->m_backend->m_presentCount == 0)
        return;
    const RECT rootRect = root->GetWindowRect();
    const RECT local{screenRect.left - rootRect.left, screenRect.top - rootRect.top, screenRect.right - rootRect.left,
                     screenRect.bottom - rootRect.top};
    // Drawn band by band, the owner keeps no picture of its own to compose the pop-ups over: it
    // paints the part again, and its bands take the pop-ups as they are then.
    if (root->m_backend->m_drawsBands && root->m_backend->m_repaint) {
        root->m_backend->m_repaint(local);
        return;
    }
    root->m_backend->Present(&local, false);
    --root->m_backend->m_presentCount; // the owner did not paint anything new
}

void TopLevelWindow::Show(bool show)
{
    Show(show, true);
}

void TopLevelWindow::Show(bool show, bool activate)
{
    if (!m_backend || m_backend->m_visible == show)
        return;
    m_backend->m_visible = show;
    if (m_backend->m_popup) {
        const HWND hwnd = GetHWND();
        const HWND root = m_backend->m_rootOwner;
        HWND deactivated = nullptr;
        if (show && activate) {
            auto it = ActivePopups().find(root);
            deactivated = it != ActivePopups().end() ? it->second : root;
            ActivePopups()[root] = hwnd;
        }
        std::vector<UINT> released;
        if (!show) {
            auto it = ActivePopups().find(root);
            if (it != ActivePopups().end() && it->second == hwnd)
                ActivePopups().erase(it);
            // A hidden pop-up keeps no pointer: the next messages of those pointers go to what lies below.
            for (auto held = PointerOwners().begin(); held != PointerOwners().end();) {
                if (held->second == hwnd) {
                    released.push_back(held->first.pointer);
                    held = PointerOwners().erase(held);
                } else {
                    ++held;
                }
            }
        }
        // The window that loses the activation drops its pressed state, as on a desktop.
        if (deactivated != nullptr && deactivated != hwnd && IsWindow(deactivated))
            DeliverMessage(deactivated, WM_CANCELMODE, 0, 0);
        for (UINT pointerId : released)
            LosePointerCapture(hwnd, pointerId, nullptr);
        RepaintOwnerArea(GetWindowRect());
        DeliverMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        return;
    }
    if (show)
        m_backend->m_raised = NextRaise();
    if (m_backend->m_sdl != nullptr) {
        if (show) {
            SDL_ShowWindow(m_backend->m_sdl);
            SDL_RaiseWindow(m_backend->m_sdl);
            MarkStartup("window shown");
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
    if (m_backend->m_sizeless) {
        m_backend->m_displayIndex = displayIndex;
        m_backend->m_x = display.bounds.left;
        m_backend->m_y = display.bounds.top;
        return true;
    }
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
    if (m_backend)
        m_backend->m_title = title;
    if (m_backend && m_backend->m_sdl != nullptr)
        SDL_SetWindowTitle(m_backend->m_sdl, Narrow(title).c_str());
}

Surface TopLevelWindow::LockBand(const RECT& area)
{
    if (!m_backend || m_backend->m_pixels.empty() || GetHWND() == nullptr)
        return Surface{};
    if (!m_backend->CanDrawInBands())
        return LockSurface();
    m_backend->m_drawsBands = true;
    m_backend->m_drawsDirect = false;
    return m_backend->NextBand(area);
}

void TopLevelWindow::SetRepaintHandler(std::function<void(const RECT&)> repaint)
{
    if (m_backend)
        m_backend->m_repaint = std::move(repaint);
}

Surface TopLevelWindow::LockSurface()
{
    if (!m_backend || m_backend->m_pixels.empty() || GetHWND() == nullptr)
        return Surface{};
    m_backend->m_drawsBands = false;
    m_backend->m_bandPainted = RECT{};
    SDL_Surface* target = m_backend->DirectSurface();
    m_backend->m_drawsDirect = target != nullptr;
    if (target != nullptr) {
        m_backend->PrefaultSurface(target);
        return Surface{static_cast<uint8_t*>(target->pixels), target->w, target->h, target->pitch};
    }
    return Surface{reinterpret_cast<uint8_t*>(m_backend->m_pixels.data()), m_backend->m_width, m_backend->m_height,
                   m_backend->m_width * 4};
}

void TopLevelWindow::Present(const RECT* dirty)
{
    if (!m_backend || GetHWND() == nullptr)
        return;
    if (!m_backend->m_popup) {
        m_backend->Present(dirty);
        return;
    }
    ++m_backend->m_presentCount;
    if (m_backend->KeepsPresentedCopy())
        m_backend->m_presented = m_backend->m_pixels;
    if (!IsVisible())
        return;
    RECT area = GetWindowRect();
    if (dirty != nullptr)
        area = RECT{area.left + dirty->left, area.top + dirty->top, area.left + dirty->right, area.top + dirty->bottom};
    RepaintOwnerArea(Intersect(area, GetWindowRect()));
}

void TopLevelWindow::ComposePopupsOver(std::vector<uint32_t>& picture) const
{
    if (!m_backend || m_backend->m_popup || m_backend->m_width <= 0 ||
        picture.size() != static_cast<size_t>(m_backend->m_width) * static_cast<size_t>(m_backend->m_height))
        return;
    m_backend->BlendLayers(picture.data(), static_cast<size_t>(m_backend->m_width), 0,
                           RECT{0, 0, m_backend->m_width, m_backend->m_height}, m_backend->VisibleLayers());
}

std::vector<uint32_t> TopLevelWindow::ReadPresentedPixels() const
{
    if (!m_backend)
        return {};
    if (m_backend->m_sdl != nullptr)
        return m_backend->ReadSdl();
    if (!m_backend->m_presented.empty())
        return std::vector<uint32_t>(m_backend->m_presented.begin(), m_backend->m_presented.end());
    // No copy kept: the picture as drawn now, the visible pop-ups over it.
    std::vector<uint32_t> shown(m_backend->m_pixels.size());
    if (m_backend->m_popup) {
        std::copy(m_backend->m_pixels.begin(), m_backend->m_pixels.end(), shown.begin());
        return shown;
    }
    m_backend->ComposeInto(shown.data(), static_cast<size_t>(m_backend->m_width),
                           RECT{0, 0, m_backend->m_width, m_backend->m_height}, m_backend->VisibleLayers());
    return shown;
}

void TopLevelWindow::Raise()
{
    if (!m_backend || !m_backend->m_visible || GetHWND() == nullptr)
        return;
    ++m_backend->m_raiseCount;
    if (IsPopup()) {
        BringToTop();
        return;
    }
    m_backend->m_raised = NextRaise();
    if (m_backend->m_sdl != nullptr)
        SDL_RaiseWindow(m_backend->m_sdl);
}

std::wstring TopLevelWindow::GetTitle() const
{
    return m_backend ? m_backend->m_title : std::wstring();
}

int TopLevelWindow::RaiseCount() const
{
    return m_backend ? m_backend->m_raiseCount : 0;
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
    // Before its first present the window has no picture to show again: the exposure that follows
    // showing a window would only copy an empty buffer to the screen ahead of the first frame.
    if (!m_backend || GetHWND() == nullptr || m_backend->m_presentCount == 0)
        return;
    const RECT all{0, 0, m_backend->m_width, m_backend->m_height};
    // Drawn band by band, the window paints it again.
    if (m_backend->m_drawsBands && m_backend->m_repaint) {
        m_backend->m_repaint(all);
        return;
    }
    // Drawn directly, the surface holds the picture already: it only goes to the screen again.
    if (m_backend->m_drawsDirect && m_backend->DirectSurface() != nullptr)
        m_backend->UpdateSdl(all);
    else
        m_backend->ShowOnSdl(all);
}

void TopLevelWindow::OnDestroyWindow()
{
    if (!m_backend)
        return;
    // Nothing of a window going away is painted again, whatever its pop-ups do as they go.
    m_backend->m_repaint = nullptr;
    // Owned pop-ups go with their owner, as owned windows do.
    const HWND self = GetHWND();
    std::vector<HWND> owned;
    for (HWND popup : PopupOrder()) {
        TopLevelWindow* window = WindowOf(popup);
        if (window != nullptr && window->GetOwner() == self)
            owned.push_back(popup);
    }
    for (HWND popup : owned)
        if (TopLevelWindow* window = WindowOf(popup))
            window->Destroy();
    // The pointers it held are nobody's now.
    for (auto it = PointerOwners().begin(); it != PointerOwners().end();)
        it = it->first.root == self ? PointerOwners().erase(it) : std::next(it);
    if (m_backend->m_popup) {
        const HWND hwnd = GetHWND();
        std::vector<HWND>& order = PopupOrder();
        order.erase(std::remove(order.begin(), order.end(), hwnd), order.end());
        for (auto it = PointerOwners().begin(); it != PointerOwners().end();)
            it = it->second == hwnd ? PointerOwners().erase(it) : std::next(it);
        auto active = ActivePopups().find(m_backend->m_rootOwner);
        if (active != ActivePopups().end() && active->second == hwnd)
            ActivePopups().erase(active);
        if (m_backend->m_visible) {
            m_backend->m_visible = false;
            RepaintOwnerArea(GetWindowRect());
        }
    }
    m_backend->m_receiver.reset();
    m_backend->DestroySdl();
}

} // namespace win
