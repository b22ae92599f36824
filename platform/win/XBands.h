#pragma once

// Shows a window's picture on its X window a band of rows at a time, with Xlib's own image
// requests (internal). A window drawn this way needs no full-screen image on our side: SDL's
// window surface on X is an 8 MB shared image, most of the memory of a start. Only for an SDL
// window on SDL's X11 driver whose visual stores our pixels as they are (32 bits, 0x00RRGGBB).

#include "win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

namespace win {

// A lost X display (the server ended or the connection broke) ends the process at once, with
// code 1, instead of through exit(): that would tear the static objects down under a program
// still inside its loop, its windows and threads alive, and crash or never end. For SDL's X11
// driver, once its video started.
void EndProcessWhenXDisplayIsLost();

class XBands {
public:
    // nullptr when the window is not on X or its pixels need converting.
    [[nodiscard]] static std::unique_ptr<XBands> For(SDL_Window* window);
    ~XBands();
    XBands(const XBands&) = delete;
    XBands& operator=(const XBands&) = delete;

    // Sends r (window pixels) of a band: rows of `stride` pixels, the first of which is the
    // window's row `top`, starting at its column 0. Queued; Flush() sends what is queued and
    // returns once the server has drawn it.
    void Put(const uint32_t* band, int stride, int rows, int top, const RECT& r);
    void Flush();
    // What the window shows (width * height, ARGB32 with alpha 0xFF); zeros where it cannot be read.
    [[nodiscard]] std::vector<uint32_t> Read(int width, int height) const;

private:
    struct Impl;
    explicit XBands(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace win
