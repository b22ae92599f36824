#pragma once

// A connection of the test's own to an X server (Xvfb): real pointer input through the XTest
// extension and the pixels the screen shows. The libraries are loaded at run time (the build
// links no X library). Include it last: X's macros would rename names declared after it.

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "win/WinTypes.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qbt_test {

// Real pointer input and the screen's pixels, on the X server through its own connection.
class XSession {
public:
    bool Open(const std::string& display)
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_x11 || !m_xtst)
            return false;
        m_openDisplay = reinterpret_cast<decltype(m_openDisplay)>(dlsym(m_x11, "XOpenDisplay"));
        m_closeDisplay = reinterpret_cast<decltype(m_closeDisplay)>(dlsym(m_x11, "XCloseDisplay"));
        m_sync = reinterpret_cast<decltype(m_sync)>(dlsym(m_x11, "XSync"));
        m_rootWindow = reinterpret_cast<decltype(m_rootWindow)>(dlsym(m_x11, "XDefaultRootWindow"));
        m_getImage = reinterpret_cast<decltype(m_getImage)>(dlsym(m_x11, "XGetImage"));
        m_motion = reinterpret_cast<decltype(m_motion)>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<decltype(m_button)>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        if (!m_openDisplay || !m_closeDisplay || !m_sync || !m_rootWindow || !m_getImage || !m_motion || !m_button)
            return false;
        m_display = m_openDisplay(display.c_str());
        return m_display != nullptr;
    }
    ~XSession()
    {
        if (m_display)
            m_closeDisplay(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    // A press and release of the first button at `at`, handled by the server when this returns.
    void Click(POINT at)
    {
        m_motion(m_display, 0, at.x, at.y, 0);
        m_button(m_display, 1, 1, 0);
        m_button(m_display, 1, 0, 0);
        m_sync(m_display, 0);
    }
    // Turns the wheel at `at`: `steps` notches, down where positive (X's buttons 5 and 4).
    void Wheel(POINT at, int steps)
    {
        m_motion(m_display, 0, at.x, at.y, 0);
        const unsigned button = steps > 0 ? 5 : 4;
        for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
            m_button(m_display, button, 1, 0);
            m_button(m_display, button, 0, 0);
        }
        m_sync(m_display, 0);
    }
    // What another program over a window would do to it: r of the window turns black and the
    // server tells the window (an Expose event) that it has to draw r again. False without libX11's calls.
    bool LosePicture(unsigned long window, const RECT& r)
    {
        auto fill = reinterpret_cast<int (*)(Display*, Drawable, GC, int, int, unsigned, unsigned)>(
            dlsym(m_x11, "XFillRectangle"));
        auto clear =
            reinterpret_cast<int (*)(Display*, Window, int, int, unsigned, unsigned, int)>(dlsym(m_x11, "XClearArea"));
        if (!fill || !clear || window == 0)
            return false;
        const auto width = static_cast<unsigned>(r.right - r.left);
        const auto height = static_cast<unsigned>(r.bottom - r.top);
        // The default context draws in black (pixel 0).
        fill(m_display, window, DefaultGC(m_display, DefaultScreen(m_display)), r.left, r.top, width, height);
        clear(m_display, window, r.left, r.top, width, height, 1);
        m_sync(m_display, 0);
        return true;
    }
    // What the screen shows inside r (0xRRGGBB, row by row); empty when it cannot be read.
    [[nodiscard]] std::vector<uint32_t> Pixels(const RECT& r) const
    {
        const auto width = static_cast<unsigned>(r.right - r.left);
        const auto height = static_cast<unsigned>(r.bottom - r.top);
        XImage* image =
            m_getImage(m_display, m_rootWindow(m_display), r.left, r.top, width, height, AllPlanes, ZPixmap);
        if (!image)
            return {};
        std::vector<uint32_t> out(static_cast<size_t>(width) * height);
        // A screen of 32-bit xRGB pixels in this machine's order is copied row by row (a whole 4K
        // screen pixel by pixel takes a good part of a second).
        const bool asIs = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                          image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
        uint32_t* to = out.data();
        for (unsigned y = 0; y < height; ++y, to += width) {
            if (asIs) {
                std::memcpy(to, image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line),
                            static_cast<size_t>(width) * 4);
                for (unsigned x = 0; x < width; ++x)
                    to[x] &= 0xFFFFFF;
                continue;
            }
            for (unsigned x = 0; x < width; ++x)
                to[x] = static_cast<uint32_t>(XGetPixel(image, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return out;
    }

private:
    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    Display* m_display = nullptr;
    Display* (*m_openDisplay)(const char*) = nullptr;
    int (*m_closeDisplay)(Display*) = nullptr;
    int (*m_sync)(Display*, int) = nullptr;
    Window (*m_rootWindow)(Display*) = nullptr;
    XImage* (*m_getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    int (*m_motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*m_button)(Display*, unsigned int, int, unsigned long) = nullptr;
};

} // namespace qbt_test
