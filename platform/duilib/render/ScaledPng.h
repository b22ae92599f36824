#pragma once

// A PNG decoded straight into a smaller size, one row at a time: each pixel of the result is the
// mean of the pixels it covers, and no more than one row of the file's own size is ever held. A
// small file may declare 16384 x 16384 pixels (a GiB decoded whole); decoded for a screen it costs
// the screen's size.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>

namespace DuiLib {

// The size a PNG declares in its header; false when the bytes do not open with one.
[[nodiscard]] bool PngDeclaredSize(const uint8_t* data, size_t size, int& width, int& height);

// The PNG as straight RGBA at width x height (at most its own size), or null with a log line when
// it is no decodable PNG. An interlaced PNG, whose rows come in seven passes over the whole
// picture, is refused: it cannot be scaled as it is read. With giveUp, it is asked before each row
// and the decoding ends (null) when it answers true.
[[nodiscard]] GdkPixbuf* DecodePngScaled(const uint8_t* data, size_t size, int width, int height,
                                         bool (*giveUp)() = nullptr);

} // namespace DuiLib
