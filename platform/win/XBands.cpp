// Built on its own, never in one unit with the others: X's headers define names (None, Bool,
// Status) that the rest of the window layer uses otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "win/XBands.h"

#include "win/Log.h"
#include "win/NativeWindow.h"

#include <dlfcn.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace win {

namespace {

// The Xlib calls made here, looked up in the libX11 that SDL's X11 driver loaded (a start that
// never reaches X maps no X library).
struct XlibCalls {
    decltype(&::XCreateGC) createGC{nullptr};
    decltype(&::XFreeGC) freeGC{nullptr};
    decltype(&::XInitImage) initImage{nullptr};
    decltype(&::XPutImage) putImage{nullptr};
    decltype(&::XGetImage) getImage{nullptr};
    decltype(&::XSync) sync{nullptr};
    decltype(&::XGetWindowAttributes) windowAttributes{nullptr};
    decltype(&::XListPixmapFormats) pixmapFormats{nullptr};
    decltype(&::XFree) free{nullptr};
    bool loaded{false};
};

const XlibCalls& Xlib()
{
    static const XlibCalls calls = [] {
        XlibCalls c;
        void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return c;
        const auto find = [library](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
            return slot != nullptr;
        };
        c.loaded = find(c.createGC, "XCreateGC") && find(c.freeGC, "XFreeGC") && find(c.initImage, "XInitImage") &&
                   find(c.putImage, "XPutImage") && find(c.getImage, "XGetImage") && find(c.sync, "XSync") &&
                   find(c.windowAttributes, "XGetWindowAttributes") && find(c.pixmapFormats, "XListPixmapFormats") &&
                   find(c.free, "XFree");
        return c;
    }();
    return calls;
}

int EndOnLostDisplay(Display*)
{
    Log(3, "VideoSystem: the X display is gone, the program ends");
    std::fflush(nullptr);
    ::_exit(1);
}

// Whether the server stores pixels of `depth` in 32 bits.
bool ThirtyTwoBitsPerPixel(Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = Xlib().pixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth)
            found = formats[i].bits_per_pixel == 32;
    if (formats != nullptr)
        Xlib().free(formats);
    return found;
}

} // namespace

void EndProcessWhenXDisplayIsLost()
{
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    if (auto set = reinterpret_cast<decltype(&::XSetIOErrorHandler)>(::dlsym(library, "XSetIOErrorHandler")))
        set(EndOnLostDisplay);
}

struct XBands::Impl {
    Display* display{nullptr};
    ::Window window{0};
    GC gc{nullptr};
    int depth{24};
    Visual* visual{nullptr};
};

std::unique_ptr<XBands> XBands::For(SDL_Window* window)
{
    void* display = nullptr;
    unsigned long x11Window = 0;
    if (!Xlib().loaded || !X11WindowOf(window, display, x11Window))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = static_cast<Display*>(display);
    impl->window = x11Window;
    XWindowAttributes attributes{};
    if (Xlib().windowAttributes(impl->display, impl->window, &attributes) == 0 || attributes.visual == nullptr)
        return nullptr;
    const Visual* visual = attributes.visual;
    // Our pixels are 0xAARRGGBB in the machine's order; the server takes them as they are only
    // from a true-colour visual of those masks, 32 bits a pixel, in the same byte order.
    const bool sameOrder = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
                           (attributes.depth == 24 || attributes.depth == 32) &&
                           ImageByteOrder(impl->display) == LSBFirst &&
                           ThirtyTwoBitsPerPixel(impl->display, attributes.depth);
    if (!sameOrder) {
        Log(1, "XBands: the window's visual is not 32-bit xRGB; the window keeps SDL's surface");
        return nullptr;
    }
    impl->depth = attributes.depth;
    impl->visual = attributes.visual;
    impl->gc = Xlib().createGC(impl->display, impl->window, 0, nullptr);
    if (impl->gc == nullptr)
        return nullptr;
    return std::unique_ptr<XBands>(new XBands(std::move(impl)));
}

XBands::XBands(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

XBands::~XBands()
{
    if (m_impl->gc != nullptr)
        Xlib().freeGC(m_impl->display, m_impl->gc);
}

void XBands::Put(const uint32_t* band, int stride, int rows, int top, const RECT& r)
{
    if (band == nullptr || stride <= 0 || rows <= 0 || r.right <= r.left || r.bottom <= r.top)
        return;
    XImage image{};
    image.width = stride;
    image.height = rows;
    image.xoffset = 0;
    image.format = ZPixmap;
    // Xlib only reads the data of an image it is asked to put.
    image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(band));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = m_impl->depth;
    image.bytes_per_line = stride * 4;
    image.bits_per_pixel = 32;
    image.red_mask = m_impl->visual->red_mask;
    image.green_mask = m_impl->visual->green_mask;
    image.blue_mask = m_impl->visual->blue_mask;
    if (Xlib().initImage(&image) == 0)
        return;
    const int srcY = r.top - top;
    const int height = std::min<int>(r.bottom - r.top, rows - srcY);
    const int width = std::min<int>(r.right - r.left, stride - r.left);
    if (srcY < 0 || height <= 0 || width <= 0)
        return;
    Xlib().putImage(m_impl->display, m_impl->window, m_impl->gc, &image, r.left, srcY, r.left, r.top,
                    static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void XBands::Flush()
{
    // Waits for the server to have taken the bands, as SDL's own surface update does: a frame
    // is on the screen when Present returns, and a window drawing fast never runs ahead of it.
    Xlib().sync(m_impl->display, False);
}

std::vector<uint32_t> XBands::Read(int width, int height) const
{
    std::vector<uint32_t> out(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), 0);
    if (width <= 0 || height <= 0)
        return out;
    XImage* image = Xlib().getImage(m_impl->display, m_impl->window, 0, 0, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return out;
    if (image->bits_per_pixel == 32) {
        for (int y = 0; y < std::min(height, image->height); ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < std::min(width, image->width); ++x)
                out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    row[x] | 0xFF000000u;
        }
    }
    XDestroyImage(image);
    return out;
}

} // namespace win
