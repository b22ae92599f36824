#pragma once

// A window's pixels in cairo's ARGB32 layout: 32-bit native-endian 0xAARRGGBB, premultiplied
// alpha, rows of `stride` bytes. Valid until the window is resized or destroyed, or, for a band,
// until the next band is locked.

#include <cstdint>

namespace win {

struct Surface {
    uint8_t* data{nullptr};
    int width{0};
    int height{0};
    int stride{0};
    // The window row of the first row: a band of a window drawn band by band starts lower.
    int top{0};

    [[nodiscard]] bool IsValid() const { return data != nullptr && width > 0 && height > 0; }
    // Pixel at (x, y); 0 outside the surface.
    [[nodiscard]] uint32_t PixelAt(int x, int y) const
    {
        if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return *reinterpret_cast<const uint32_t*>(data + static_cast<intptr_t>(y) * stride + x * 4);
    }
};

} // namespace win
