#pragma once

// Small picture files made by the tests, ordinary and hostile: a GIF whose many frames expand far
// beyond its size, BMPs and SVGs (formats no download is decoded as), a PNG cut short, a PNG
// header that declares a huge size, and large PNGs that compress to little.

#include <cstdint>
#include <string>
#include <vector>

namespace qbt_test {

// A PNG of one colour (straight RGBA, 0xRRGGBBAA), encoded by gdk-pixbuf.
[[nodiscard]] std::vector<uint8_t> PngBytes(int width, int height, uint32_t rgba);
// A PNG of varied pixels (so it does not compress away), cut after `keep` bytes.
[[nodiscard]] std::vector<uint8_t> TruncatedPngBytes(int width, int height, size_t keep);
// A PNG header declaring width x height and a few bytes of pixel data: nothing to decode.
[[nodiscard]] std::vector<uint8_t> PngHeaderBytes(uint32_t width, uint32_t height);
// A width x height PNG, opaque, its left half `left` and its right half `right` (0xRRGGBB),
// written row by row (so a large one costs no more than a row to make), Adam7-interlaced on ask.
[[nodiscard]] std::vector<uint8_t> LargePngBytes(int width, int height, uint32_t left, uint32_t right,
                                                 bool interlaced = false);
// A looping GIF of `frames` frames on a width x height screen, 100 ms apart: frame i adds one
// white pixel at (i mod width, 0) to what is there, so every frame differs. A few bytes a frame.
[[nodiscard]] std::vector<uint8_t> AnimatedGifBytes(int width, int height, int frames);
// A progressive JPEG of width x height, three components, mid grey: one DC scan that draws it,
// then `emptyScans` scans of 14 bytes that hold nothing (each still decoded over the whole
// picture), with `comments` empty comment segments before its frame.
[[nodiscard]] std::vector<uint8_t> ProgressiveJpegBytes(int width, int height, int emptyScans, int comments = 0);
// A 32-bit BMP of width x height; with pixels false only its 122-byte header (of a V4 header),
// which still declares the whole picture.
[[nodiscard]] std::vector<uint8_t> BmpBytes(int32_t width, int32_t height, bool pixels);
// A 4 x 4 SVG filled red, with `extra` inserted into the document before the closing tag.
// Taken as one of our own pictures it is drawn; from outside every SVG is refused.
[[nodiscard]] std::string SvgText(const std::string& extra = {});

[[nodiscard]] std::vector<uint8_t> ToBytes(const std::string& text);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace qbt_test
