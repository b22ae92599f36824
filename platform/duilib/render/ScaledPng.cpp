#include "duilib/render/ScaledPng.h"

#include "bsx/Logging.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace DuiLib {

namespace {

constexpr png_uint_32 kLargestSide = 16384;

struct PngInput {
    const uint8_t* data{nullptr};
    size_t size{0};
    size_t at{0};
};

void ReadPngInput(png_structp png, png_bytep out, size_t length)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->at)
        png_error(png, "the file is cut short");
    std::memcpy(out, input->data + input->at, length);
    input->at += length;
}

struct PngErrorText {
    char text[160]{};
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
    g_strlcpy(error->text, message ? message : "unknown", sizeof error->text);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Everything the decoding sets aside lives here, outside the function that libpng may leave by a
// long jump, so it is freed whichever way the decoding ends.
struct ScaleJob {
    png_structp png{nullptr};
    png_infop info{nullptr};
    PngInput input;
    PngErrorText error;
    int targetWidth{0};
    int targetHeight{0};
    bool interlaced{false};
    bool (*giveUp)(){nullptr};
    guchar* row{nullptr};       // one row of the file, RGBA
    uint32_t* target{nullptr};  // the result's column of each of the file's columns
    uint32_t* covered{nullptr}; // the file's columns each of the result's columns covers
    uint64_t* sums{nullptr};    // per result column: R, G and B times alpha, and alpha
    GdkPixbuf* out{nullptr};

    ~ScaleJob()
    {
        png_destroy_read_struct(&png, &info, nullptr);
        g_free(row);
        g_free(target);
        g_free(covered);
        g_free(sums);
        if (out)
            g_object_unref(out);
    }
};

// Writes the mean of one band of rows into the result's row and starts the next band.
void FlushBand(ScaleJob& job, int targetRow, uint64_t rows)
{
    guchar* out =
        gdk_pixbuf_get_pixels(job.out) + static_cast<ptrdiff_t>(targetRow) * gdk_pixbuf_get_rowstride(job.out);
    for (int x = 0; x < job.targetWidth; ++x, out += 4) {
        uint64_t* sum = job.sums + 4 * static_cast<size_t>(x);
        const uint64_t count = static_cast<uint64_t>(job.covered[x]) * rows;
        const uint64_t alpha = sum[3];
        out[3] = static_cast<guchar>(count == 0 ? 0 : (alpha + count / 2) / count);
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<guchar>(alpha == 0 ? 0 : std::min<uint64_t>(255, (sum[c] + alpha / 2) / alpha));
        std::fill(sum, sum + 4, 0);
    }
}

// The decoding itself; false when libpng gave up (the reason in job.error) or the PNG is
// interlaced. Holds nothing of its own across libpng's calls.
bool RunScale(ScaleJob& job)
{
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_set_read_fn(job.png, &job.input, ReadPngInput);
    png_set_user_limits(job.png, kLargestSide, kLargestSide);
    png_read_info(job.png, job.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(job.png, job.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE) {
        job.interlaced = true;
        return false;
    }
    // Every kind of PNG as 8-bit RGBA: palettes and low grey depths expanded, transparency
    // chunks made alpha, 16-bit samples cut to 8.
    png_set_expand(job.png);
    png_set_strip_16(job.png);
    png_set_gray_to_rgb(job.png);
    png_set_add_alpha(job.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != static_cast<size_t>(width) * 4)
        png_error(job.png, "an unexpected row layout");
    job.targetWidth = std::clamp<int>(job.targetWidth, 1, static_cast<int>(width));
    job.targetHeight = std::clamp<int>(job.targetHeight, 1, static_cast<int>(height));
    job.row = static_cast<guchar*>(g_try_malloc(static_cast<size_t>(width) * 4));
    job.target = g_try_new0(uint32_t, width);
    job.covered = g_try_new0(uint32_t, job.targetWidth);
    job.sums = g_try_new0(uint64_t, 4 * static_cast<size_t>(job.targetWidth));
    job.out = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, job.targetWidth, job.targetHeight);
    if (!job.row || !job.target || !job.covered || !job.sums || !job.out)
        png_error(job.png, "no memory for the rows");
    for (png_uint_32 x = 0; x < width; ++x) {
        job.target[x] = static_cast<uint32_t>(static_cast<uint64_t>(x) * job.targetWidth / width);
        ++job.covered[job.target[x]];
    }
    int band = 0;
    uint64_t rows = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        if (job.giveUp && job.giveUp())
            png_error(job.png, "given up");
        png_read_row(job.png, job.row, nullptr);
        const int targetRow = static_cast<int>(static_cast<uint64_t>(y) * job.targetHeight / height);
        if (targetRow != band) {
            FlushBand(job, band, rows);
            band = targetRow;
            rows = 0;
        }
        ++rows;
        const guchar* pixel = job.row;
        for (png_uint_32 x = 0; x < width; ++x, pixel += 4) {
            uint64_t* sum = job.sums + 4 * static_cast<size_t>(job.target[x]);
            const uint64_t alpha = pixel[3];
            sum[0] += pixel[0] * alpha;
            sum[1] += pixel[1] * alpha;
            sum[2] += pixel[2] * alpha;
            sum[3] += alpha;
        }
    }
    FlushBand(job, band, rows);
    return true;
}

} // namespace

bool PngDeclaredSize(const uint8_t* data, size_t size, int& width, int& height)
{
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 24 || std::memcmp(data, kSignature, sizeof kSignature) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const auto read32 = [data](size_t at) {
        return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) |
               data[at + 3];
    };
    const uint32_t w = read32(16);
    const uint32_t h = read32(20);
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

GdkPixbuf* DecodePngScaled(const uint8_t* data, size_t size, int width, int height, bool (*giveUp)())
{
    ScaleJob job;
    job.giveUp = giveUp;
    job.input = PngInput{data, size, 0};
    job.targetWidth = width;
    job.targetHeight = height;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, OnPngError, OnPngWarning);
    job.info = job.png ? png_create_info_struct(job.png) : nullptr;
    if (!job.info) {
        QBT_LOG(logging::LOG_ERROR) << "[render] no PNG decoder";
        return nullptr;
    }
    if (!RunScale(job)) {
        if (job.interlaced)
            QBT_LOG(logging::LOG_ERROR) << "[render] an interlaced PNG from outside larger than it is shown is refused";
        else
            QBT_LOG(logging::LOG_ERROR) << "[render] PNG not decodable: " << job.error.text;
        return nullptr;
    }
    GdkPixbuf* out = job.out;
    job.out = nullptr;
    return out;
}

} // namespace DuiLib
