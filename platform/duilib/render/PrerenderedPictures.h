#pragma once

// The program's own SVG pictures rasterised when the program is built, at the display scales a
// room commonly has: drawing them needs no SVG library at run time. A picture is found by its
// SVG's bytes (not its name), so an edited or replaced SVG that the build has not seen is drawn
// from the SVG as before.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace DuiLib {

struct PrerenderedPicture {
    uint64_t svgHash;   // FNV-1a of the SVG's bytes
    uint32_t svgBytes;  // the SVG's length
    uint16_t percent;   // the scale it was drawn at, in percent
    uint16_t unitWidth; // its size in its own units (rounded up), as the SVG decoder gives it
    uint16_t unitHeight;
    const unsigned char* png; // the pixels as a PNG file
    uint32_t pngBytes;
};

// The table the build generated (empty when it drew none).
extern const PrerenderedPicture* const kPrerenderedPictures;
extern const size_t kPrerenderedPictureCount;

// Whether the build rasterised the program's own SVGs at this display scale (in percent): a start
// at that scale draws its own pictures without SVG support.
[[nodiscard]] bool HasPrerenderedPictures(int percent);

// FNV-1a, 64 bits: the key the build and the program compute alike.
constexpr uint64_t PrerenderedHash(const unsigned char* bytes, size_t length)
{
    uint64_t hash = 14695981039346656037ULL;
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Whether a picture's bytes are an SVG document, told by its content and not by its name (many of
// our SVGs are named .png): an "<svg" element within its first 4 KiB.
inline bool LooksLikeSvgText(const unsigned char* bytes, size_t length)
{
    const std::string_view head(reinterpret_cast<const char*>(bytes), length < 4096 ? length : 4096);
    return head.find("<svg") != std::string_view::npos;
}

} // namespace DuiLib
