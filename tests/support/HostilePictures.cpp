/*
 * Builds picture files in memory for tests. The one-colour and cut-short PNGs are encoded by
 * gdk-pixbuf and the large one by libpng, while the header-only PNG, GIF, JPEG and BMP are put
 * together byte by byte, so their declared sizes need not match the data they carry. The byte
 * helpers append to a vector the caller owns, and the order of the appends is the file layout. The
 * builders share no state and return their bytes by value; WriteBytes puts such bytes on disk.
 */
#include "support/HostilePictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>

#include <fstream>
#include <iterator>

namespace qbt_test {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        // Big-endian shifts run 24, 16, 8, 0 and little-endian ones 0, 8, 16, 24: 0x01020304
        // becomes 01 02 03 04 or 04 03 02 01.
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Low byte first, as GIF and BMP store their 16-bit fields; a larger value keeps only its low 16
// bits.
void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32(out, static_cast<uint32_t>(data.size()), true);
    // A PNG chunk's checksum covers its type and data but not its length, so those two are joined
    // first. Four characters are read from type.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc32(body.data(), body.size()), true);
}

std::vector<uint8_t> SavePng(GdkPixbuf* pixbuf)
{
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    // gdk-pixbuf allocated the buffer with GLib, so it goes back through g_free once the vector
    // holds a copy.
    g_free(buffer);
    return bytes;
}

} // namespace

std::vector<uint8_t> PngBytes(int width, int height, uint32_t rgba)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, rgba);
    std::vector<uint8_t> bytes = SavePng(pixbuf);
    g_object_unref(pixbuf);
    return bytes;
}

std::vector<uint8_t> TruncatedPngBytes(int width, int height, size_t keep)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // A fixed seed gives the same pixels on each run, so a cut at keep lands at the same place in
    // the picture.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Rows start stride bytes apart, which may be more than width * 3 because of padding.
            // The sample comes from bits 16 to 23, as the lowest bits of such a generator repeat
            // after few steps.
            pixels[y * stride + x] = static_cast<guchar>(seed >> 16);
        }
    std::vector<uint8_t> bytes = SavePng(pixbuf);
    g_object_unref(pixbuf);
    // Without this check a keep beyond the file's size would make resize pad the file with zeros
    // instead of leaving it whole.
    if (keep < bytes.size())
        bytes.resize(keep);
    return bytes;
}

std::vector<uint8_t> PngHeaderBytes(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // IHDR holds 13 bytes: two big-endian sizes, then five single-byte fields.
    std::vector<uint8_t> header;
    Put32(header, width, true);
    Put32(header, height, true);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00}); // the start of a stream that never ends
    PutChunk(out, "IEND", {});
    return out;
}

namespace {

void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    // The pointer is the one given to png_set_write_fn, so it must be the address of a vector that
    // outlives the writing.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered here, but libpng replaces a null flush function with its own, which would
// take the vector for a FILE.
void FlushPngBytes(png_structp /*png*/) {}

} // namespace

std::vector<uint8_t> LargePngBytes(int width, int height, uint32_t left, uint32_t right, bool interlaced)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here, where setjmp then returns non-zero. The
    // caller gets an empty vector, not a partial file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPngBytes, FlushPngBytes);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // All lines of the picture are alike, so this one row is written for each of them.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        // With an odd width the middle column goes to the right half: for width 5, columns 0 and 1
        // are left and 2 to 4 are right.
        const uint32_t colour = x < width / 2 ? left : right;
        row[3 * x] = static_cast<png_byte>(colour >> 16);
        row[3 * x + 1] = static_cast<png_byte>(colour >> 8);
        row[3 * x + 2] = static_cast<png_byte>(colour);
    }
    // Gives 7 passes for Adam7 and 1 otherwise. Each pass must be fed all rows at full width;
    // libpng picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> AnimatedGifBytes(int width, int height, int frames)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, static_cast<uint16_t>(width));
    Put16(out, static_cast<uint16_t>(height));
    out.insert(out.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}); // two colours: black, white
    // The application extension that makes a GIF loop; its count of 0 means without end.
    out.insert(out.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    // Each frame takes 23 bytes and the rest of the file 39, so 100 frames make 2339 bytes
    // whatever the screen size.
    for (int i = 0; i < frames; ++i) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0}); // 100 ms
        // One white pixel further right each frame, on what the frames before left.
        out.push_back(0x2C);
        // The column wraps: with width 4, frame 5 draws at x = 1. The width must not be zero.
        Put16(out, static_cast<uint16_t>(i % width));
        Put16(out, 0);
        out.insert(out.end(), {1, 0, 1, 0, 0});
        // Colour 1, LZW with a 2-bit minimum code size.
        out.insert(out.end(), {2, 2, 0x4C, 0x01, 0});
    }
    out.push_back(0x3B);
    return out;
}

std::vector<uint8_t> ProgressiveJpegBytes(int width, int height, int emptyScans, int comments)
{
    // JPEG stores 16-bit values high byte first, the reverse of Put16.
    const auto put16 = [](std::vector<uint8_t>& out, int value) {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value));
    };
    std::vector<uint8_t> out = {0xFF, 0xD8};
    // A segment's length counts its own two bytes, so a length of 2 is an empty comment, four
    // bytes with its marker.
    for (int i = 0; i < comments; ++i)
        out.insert(out.end(), {0xFF, 0xFE, 0x00, 0x02});
    // One quantisation table of ones.
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    out.insert(out.end(), 64, 1);
    // The progressive frame: 8-bit samples, three components, none subsampled, all on table 0.
    out.insert(out.end(), {0xFF, 0xC2, 0x00, 0x11, 0x08});
    put16(out, height);
    put16(out, width);
    out.insert(out.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    // A DC table of one code, the bit 0, for "no difference".
    out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 1});
    // The table counts its codes for each length from 1 to 16 bits: one code of 1 bit, then none
    // for the other 15. The symbol follows.
    out.insert(out.end(), 15, 0);
    out.push_back(0x00);
    const uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 0, 0};
    // The first DC scan: every block of every component without a difference, a bit each.
    out.insert(out.end(), std::begin(scan), std::end(scan));
    // Sizes round up to whole 8 x 8 blocks, one bit per block and component. A 20 x 10 picture has
    // 3 * 2 * 3 = 18 bits: two zero bytes, then two zero bits padded to 0x3F.
    const size_t bits = static_cast<size_t>((width + 7) / 8) * static_cast<size_t>((height + 7) / 8) * 3;
    out.insert(out.end(), bits / 8, 0x00);
    if (bits % 8 != 0)
        out.push_back(static_cast<uint8_t>(0xFF >> (bits % 8))); // padded with ones
    for (int i = 0; i < emptyScans; ++i)
        out.insert(out.end(), std::begin(scan), std::end(scan));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

std::vector<uint8_t> BmpBytes(int32_t width, int32_t height, bool pixels)
{
    constexpr uint32_t kHeaderBytes = 14 + 108;
    // At four bytes a pixel, rows need no padding: 2 x 3 pixels take 24 bytes, for a file of 146.
    const uint32_t pixelBytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, kHeaderBytes + pixelBytes, false);
    Put32(out, 0, false);
    Put32(out, kHeaderBytes, false);
    Put32(out, 108, false); // BITMAPV4HEADER
    Put32(out, static_cast<uint32_t>(width), false);
    Put32(out, static_cast<uint32_t>(height), false);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 3, false); // bit fields
    Put32(out, pixelBytes, false);
    Put32(out, 2835, false);
    Put32(out, 2835, false);
    Put32(out, 0, false);
    Put32(out, 0, false);
    // The red, green, blue and alpha masks; the pixel value written below is read through them.
    Put32(out, 0x00FF0000, false);
    Put32(out, 0x0000FF00, false);
    Put32(out, 0x000000FF, false);
    Put32(out, 0xFF000000, false);
    // 70 bytes are written so far; the 52 added zeros bring the header to the 122 that the pixel
    // offset declares.
    out.resize(kHeaderBytes, 0); // colour space fields
    if (pixels)
        for (uint32_t i = 0; i < pixelBytes / 4; ++i)
            Put32(out, 0xFF00FF00, false); // opaque green
    return out;
}

std::string SvgText(const std::string& extra)
{
    // The extra text goes in unescaped after the rectangle, so shapes in it are drawn over the
    // red. The xlink prefix is declared so that it may use xlink:href.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="4" )"
           R"(height="4"><rect width="4" height="4" fill="#ff0000"/>)" +
           extra + "</svg>";
}

std::vector<uint8_t> ToBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace qbt_test
