#include "duilib/render/ImageCache.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "duilib/render/PrerenderedPictures.h"
#include "duilib/render/ScaledPng.h"
#include "reslib/reslib.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

namespace DuiLib {

namespace {

constexpr int kMaxFrames = TImageData::kMaxFrames;
// What a picture from outside may hold once decoded, over all its frames (4 M pixels, 16 MiB): a
// larger still picture is decoded scaled down to it, an animation's frames are kept scaled down
// together, and a GIF's screen (which its decoder draws every frame on, whole) may not be larger.
constexpr int64_t kMaxKeptDownloadedPixels = 4LL * 1024 * 1024;
constexpr int64_t kMaxAnimationMs = 10 * 60 * 1000;
constexpr int kMaxDimension = TImageData::kMaxDimension;
constexpr int64_t kMaxDecodedPixels = TImageData::kMaxDecodedPixels;
constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;
constexpr int64_t kDecodeDeadlineMs = TImageData::kDecodeDeadlineMs;

// The decode of a file from outside running on this thread: when it must be done by, and the
// round of decodes it began in (AbandonDecodes starts a new round).
struct DecodeTurn {
    bool active{false};
    bool over{false};
    bool abandoned{false};
    int64_t deadlineMs{0};
    uint64_t round{0};
};

thread_local DecodeTurn t_turn;
std::atomic<uint64_t> g_decodeRound{0};
std::atomic<void (*)()> g_stepHook{nullptr};

// Whether the decode on this thread is to give up, past its deadline or abandoned: asked at each
// of its steps (a piece fed to the loader, a frame, a row, a read), so however a hostile file makes
// the decoder work, the decode ends within a step of its deadline.
bool TurnOver()
{
    DecodeTurn& turn = t_turn;
    if (!turn.active)
        return false;
    if (turn.over)
        return true;
    if (void (*hook)() = g_stepHook.load())
        hook();
    if (g_decodeRound.load() != turn.round) {
        turn.abandoned = true;
        turn.over = true;
    } else if (qbt::Clock::NowMs() > turn.deadlineMs) {
        turn.over = true;
        QBT_LOG(logging::LOG_ERROR) << "[render] a picture from outside took longer than " << kDecodeDeadlineMs
                                    << " ms to decode: refused";
    }
    return turn.over;
}

// The deadline of one decode of a file from outside, held by the outermost call where one calls
// another.
class TurnScope {
public:
    TurnScope() : m_outer(!t_turn.active)
    {
        if (m_outer)
            t_turn = DecodeTurn{true, false, false, qbt::Clock::NowMs() + kDecodeDeadlineMs, g_decodeRound.load()};
    }
    ~TurnScope()
    {
        if (m_outer)
            t_turn = DecodeTurn{};
    }
    TurnScope(const TurnScope&) = delete;
    TurnScope& operator=(const TurnScope&) = delete;

    // Asked once more at the end: a result that came past the deadline is dropped all the same.
    [[nodiscard]] static bool Over() { return TurnOver(); }
    // Given up because the program ends, not for anything in the file: it is not held against it.
    [[nodiscard]] static bool Abandoned() { return t_turn.abandoned; }

private:
    bool m_outer;
};

std::wstring FoldKey(const std::wstring& text)
{
    std::wstring out = text;
    for (auto& ch : out)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return out;
}

bool LooksLikeSvg(const std::vector<uint8_t>& bytes)
{
    return LooksLikeSvgText(bytes.data(), bytes.size());
}

// One line for a file from outside of a type not taken from outside, SVG above all: a drawing
// from outside could cost any time and memory to draw, or make the SVG library abort.
void LogRefusedType(const std::vector<uint8_t>& bytes)
{
    QBT_LOG(logging::LOG_ERROR) << "[render] " << (LooksLikeSvg(bytes) ? "an SVG" : "a file of another type")
                                << " from outside is refused: only PNG, JPEG and GIF are taken";
}

bool WithinLimits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
           width * height <= kMaxDecodedPixels;
}

// The size a width x height picture is decoded at: within fitWidth x fitHeight when they are set
// and within maxPixels when it is set, its shape kept; never larger than it is.
void FitSize(int width, int height, int fitWidth, int fitHeight, int64_t maxPixels, int& fittedWidth, int& fittedHeight)
{
    double scale = 1.0;
    if (fitWidth > 0 && fitHeight > 0)
        scale = std::min({scale, static_cast<double>(fitWidth) / width, static_cast<double>(fitHeight) / height});
    const double pixels = static_cast<double>(width) * height;
    if (maxPixels > 0 && pixels > static_cast<double>(maxPixels))
        scale = std::min(scale, std::sqrt(static_cast<double>(maxPixels) / pixels));
    fittedWidth = width;
    fittedHeight = height;
    if (scale < 1.0) {
        fittedWidth = std::max(1, static_cast<int>(std::floor(width * scale + 1e-6)));
        fittedHeight = std::max(1, static_cast<int>(std::floor(height * scale + 1e-6)));
    }
}

enum class Format {
    Unknown,
    Png,
    Jpeg,
    Gif
};

// The format of bytes from outside, told by their first bytes only (never by a name).
Format SniffDownloaded(const std::vector<uint8_t>& bytes)
{
    static const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= sizeof(png) && std::memcmp(bytes.data(), png, sizeof(png)) == 0)
        return Format::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return Format::Jpeg;
    if (bytes.size() >= 6 &&
        (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0))
        return Format::Gif;
    return Format::Unknown;
}

// The blocks of a GIF walked without decoding: how many frames (image descriptors) it declares and
// whether it reaches its trailer. With the screen size the count bounds what its animation would
// decode.
struct GifOutline {
    int64_t frames{0};
    bool whole{false};
    size_t firstFrameEnd{0}; // just past the first frame's data: what a first-frame decode needs
};

GifOutline OutlineGif(const std::vector<uint8_t>& bytes)
{
    GifOutline outline;
    if (bytes.size() < 13)
        return outline;
    size_t at = 13;
    if (bytes[10] & 0x80)
        at += 3u * (2u << (bytes[10] & 7));
    const auto skipSubBlocks = [&bytes](size_t pos) {
        while (pos < bytes.size() && bytes[pos] != 0)
            pos += 1u + bytes[pos];
        return pos + 1;
    };
    while (at < bytes.size()) {
        const uint8_t kind = bytes[at];
        if (kind == 0x3B) {
            outline.whole = true;
            break;
        }
        if (kind == 0x21 && at + 1 < bytes.size()) {
            at = skipSubBlocks(at + 2);
        } else if (kind == 0x2C && at + 10 <= bytes.size()) {
            ++outline.frames;
            const uint8_t packed = bytes[at + 9];
            at += 10;
            if (packed & 0x80)
                at += 3u * (2u << (packed & 7));
            at = skipSubBlocks(at + 1); // past the LZW code size
            if (outline.frames == 1)
                outline.firstFrameEnd = std::min(at, bytes.size());
        } else {
            break; // cut short, or something that is no block
        }
    }
    return outline;
}

// Whether a PNG's chunks run whole up to its end chunk: its loader shows a cut file without a
// complaint, the missing rows left blank.
bool IsWholePng(const std::vector<uint8_t>& bytes)
{
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return true;
        if (length > bytes.size())
            return false;
        at += 12u + length;
    }
    return false;
}

// The segments of a JPEG walked up to its end-of-image mark, nothing decoded: a progressive JPEG's
// decoder draws the whole picture again at every scan, however little the scan holds (an empty
// one is 14 bytes), so the count of scans bounds what the decode costs.
struct JpegOutline {
    int scans{0};
    int segments{0}; // the others: tables, application data, comments, the frame
    bool progressive{false};
    int64_t coefficientBytes{0}; // what the frame's coefficients take held whole
};

// The coefficients of a frame (its start-of-frame segment at `at`, past the mark), as its decoder
// holds them whole when they come in more than one scan: 64 of two bytes per block of each
// component, the blocks rounded up to whole units of the component's sampling.
int64_t FrameCoefficientBytes(const std::vector<uint8_t>& bytes, size_t at)
{
    if (at + 8 > bytes.size())
        return 0;
    const int64_t height = (int64_t{bytes[at + 3]} << 8) | bytes[at + 4];
    const int64_t width = (int64_t{bytes[at + 5]} << 8) | bytes[at + 6];
    const size_t components = bytes[at + 7];
    if (at + 8 + 3 * components > bytes.size())
        return 0;
    int64_t maxH = 1;
    int64_t maxV = 1;
    for (size_t c = 0; c < components; ++c) {
        maxH = std::max<int64_t>(maxH, bytes[at + 9 + 3 * c] >> 4);
        maxV = std::max<int64_t>(maxV, bytes[at + 9 + 3 * c] & 15);
    }
    const auto blocks = [](int64_t side, int64_t factor, int64_t maxFactor) {
        const int64_t count = (side * factor + maxFactor * 8 - 1) / (maxFactor * 8);
        return (count + factor - 1) / std::max<int64_t>(factor, 1) * std::max<int64_t>(factor, 1);
    };
    int64_t total = 0;
    for (size_t c = 0; c < components; ++c) {
        const int64_t h = std::max(1, bytes[at + 9 + 3 * c] >> 4);
        const int64_t v = std::max(1, bytes[at + 9 + 3 * c] & 15);
        total += blocks(width, h, maxH) * blocks(height, v, maxV) * 64 * 2;
    }
    return total;
}

JpegOutline OutlineJpeg(const std::vector<uint8_t>& bytes)
{
    JpegOutline outline;
    const size_t size = bytes.size();
    const auto isRestart = [](uint8_t kind) { return kind >= 0xD0 && kind <= 0xD7; };
    size_t at = 2; // past the start-of-image mark
    while (at + 1 < size) {
        const uint8_t kind = bytes[at + 1];
        if (bytes[at] != 0xFF || kind == 0xFF) {
            ++at; // stray bytes, or fill before a mark
            continue;
        }
        if (kind == 0xD9)
            break;
        if (kind == 0x00 || kind == 0x01 || kind == 0xD8 || isRestart(kind)) {
            at += 2; // marks without a length
            continue;
        }
        if (at + 3 >= size)
            break;
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        at += 2 + length;
        if (kind != 0xDA) {
            // The frame: baseline, extended, progressive (0xC2, 0xC6, 0xCA, 0xCE) or lossless;
            // 0xC4, 0xC8 and 0xCC are tables and a reserved mark.
            if (kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC) {
                outline.progressive = outline.progressive || (kind & 3) == 2;
                outline.coefficientBytes = FrameCoefficientBytes(bytes, at - length);
            }
            ++outline.segments;
            continue;
        }
        ++outline.scans;
        // The coded data, up to the next mark that is neither a stuffed byte nor a restart.
        while (at + 1 < size && !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 && !isRestart(bytes[at + 1])))
            ++at;
    }
    return outline;
}

bool JpegTaken(const std::vector<uint8_t>& bytes)
{
    const JpegOutline outline = OutlineJpeg(bytes);
    if (outline.scans > TImageData::kMaxJpegScans || outline.segments > TImageData::kMaxJpegSegments) {
        QBT_LOG(logging::LOG_ERROR) << "[render] a JPEG from outside of " << outline.scans << " scans and "
                                    << outline.segments << " other segments is refused: each scan is decoded whole";
        return false;
    }
    // A frame in several scans is held whole as coefficients until its last scan, whatever size
    // it is decoded at: 400 MiB for a progressive 8192 x 8192 picture of 400 KB.
    if ((outline.progressive || outline.scans > 1) && outline.coefficientBytes > TImageData::kMaxJpegBufferBytes) {
        QBT_LOG(logging::LOG_ERROR) << "[render] a JPEG from outside in " << outline.scans << " scans that holds "
                                    << outline.coefficientBytes / (1024 * 1024)
                                    << " MiB while it is decoded is refused";
        return false;
    }
    return true;
}

// A file from outside must be whole: a cut download is fetched again rather than shown half.
bool IsWhole(const std::vector<uint8_t>& bytes, Format format)
{
    switch (format) {
    case Format::Png:
        return IsWholePng(bytes);
    case Format::Jpeg: {
        // The end-of-image mark, allowing for a little padding after it (the coded data never
        // holds the mark itself).
        const size_t from = bytes.size() > 1024 ? bytes.size() - 1024 : 2;
        for (size_t at = bytes.size() - 1; at > from; --at)
            if (bytes[at - 1] == 0xFF && bytes[at] == 0xD9)
                return true;
        return false;
    }
    case Format::Gif:
        return OutlineGif(bytes).whole;
    default:
        return true;
    }
}

// Whether the screen of a GIF from outside is within what a picture from outside may hold: its
// decoder draws every frame on the whole screen (and keeps a copy to restore), whatever size the
// frames are shown at.
bool GifScreenTaken(const std::vector<uint8_t>& bytes)
{
    const int width = bytes.size() < 10 ? 0 : bytes[6] | (bytes[7] << 8);
    const int height = bytes.size() < 10 ? 0 : bytes[8] | (bytes[9] << 8);
    if (int64_t{width} * height <= kMaxKeptDownloadedPixels)
        return true;
    QBT_LOG(logging::LOG_ERROR) << "[render] a GIF from outside on a screen of " << width << " x " << height
                                << " is refused: it is drawn whole at that size";
    return false;
}

// A PNG from outside larger than it may be decoded at (the fit, the pixel budget) is decoded row
// by row at that size rather than whole. `handled` stays false when the PNG is decoded as it is
// (or the bytes are no PNG): the loader takes it then.
GdkPixbuf* DecodeLargePng(const std::vector<uint8_t>& bytes, int fitWidth, int fitHeight, bool& handled)
{
    handled = false;
    int width = 0;
    int height = 0;
    if (SniffDownloaded(bytes) != Format::Png || !PngDeclaredSize(bytes.data(), bytes.size(), width, height))
        return nullptr;
    int shownWidth = width;
    int shownHeight = height;
    FitSize(width, height, fitWidth, fitHeight, kMaxKeptDownloadedPixels, shownWidth, shownHeight);
    if (shownWidth == width && shownHeight == height)
        return nullptr;
    handled = true;
    if (!IsWhole(bytes, Format::Png)) {
        QBT_LOG(logging::LOG_ERROR) << "[render] a file from outside that is cut short is refused";
        return nullptr;
    }
    return DecodePngScaled(bytes.data(), bytes.size(), shownWidth, shownHeight, TurnOver);
}

struct LoaderLimits {
    bool probeOnly{false};
    bool sized{false};
    bool tooLarge{false};
    int width{0};
    int height{0};
    // When set, a larger picture is decoded scaled down to fit (its shape kept), and one of more
    // pixels than maxPixels to hold no more.
    int fitWidth{0};
    int fitHeight{0};
    int64_t maxPixels{0};
};

void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data)
{
    auto* limits = static_cast<LoaderLimits*>(data);
    limits->sized = true;
    limits->width = width;
    limits->height = height;
    limits->tooLarge = !WithinLimits(width, height);
    // A zero size makes the loader stop here, before it sets aside memory for the pixels.
    if (limits->tooLarge || limits->probeOnly) {
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    int fittedWidth = width;
    int fittedHeight = height;
    FitSize(width, height, limits->fitWidth, limits->fitHeight, limits->maxPixels, fittedWidth, fittedHeight);
    if (fittedWidth != width || fittedHeight != height)
        gdk_pixbuf_loader_set_size(loader, fittedWidth, fittedHeight);
}

// Feeds the loader a piece at a time, so the size it announces before any pixel can end the
// decoding there: a probe needs nothing more, a picture over the limits is decoded no further, and
// a decode past its deadline stops at the next piece.
bool FeedLoader(GdkPixbufLoader* loader, const uint8_t* data, size_t size, const LoaderLimits& limits, GError** error)
{
    constexpr size_t kPiece = 4 * 1024;
    for (size_t at = 0; at < size; at += kPiece) {
        if (TurnOver())
            return false;
        if (!gdk_pixbuf_loader_write(loader, data + at, std::min(kPiece, size - at), error))
            return false;
        if (limits.tooLarge || (limits.probeOnly && limits.sized))
            return true;
    }
    return true;
}

// Runs a raster loader over the bytes: for bytes from outside only the loader of their sniffed
// format. The finished loader, or null (logged) when the bytes are refused, over the limits or
// not decodable. A probe stops at the header and always gives null; `limits` then holds the size.
GdkPixbufLoader* RunLoader(const std::vector<uint8_t>& bytes, PictureSource source, LoaderLimits& limits)
{
    const char* type = nullptr;
    if (source == PictureSource::Downloaded) {
        const Format format = SniffDownloaded(bytes);
        if (format != Format::Unknown && !IsWhole(bytes, format)) {
            QBT_LOG(logging::LOG_ERROR) << "[render] a file from outside that is cut short is refused";
            return nullptr;
        }
        switch (format) {
        case Format::Png:
            type = "png";
            break;
        case Format::Jpeg:
            type = "jpeg";
            break;
        case Format::Gif:
            type = "gif";
            break;
        default:
            LogRefusedType(bytes);
            return nullptr;
        }
        if (format == Format::Jpeg && !JpegTaken(bytes))
            return nullptr;
    }
    if (source == PictureSource::Downloaded && SniffDownloaded(bytes) == Format::Gif && !GifScreenTaken(bytes))
        return nullptr;
    if (SniffDownloaded(bytes) == Format::Gif) {
        // Refused before anything is decoded: every frame is decoded at the screen's size, and
        // its loader keeps every frame it reads (more than the frames kept are never read).
        const int64_t screen =
            bytes.size() < 10 ? 0 : static_cast<int64_t>(bytes[6] | (bytes[7] << 8)) * (bytes[8] | (bytes[9] << 8));
        const int64_t frames = OutlineGif(bytes).frames;
        if (frames > kMaxFrames || screen * frames > kMaxDecodedPixels) {
            QBT_LOG(logging::LOG_ERROR) << "[render] animation refused: " << frames << " frames of " << screen
                                        << " pixels";
            return nullptr;
        }
    }
    GError* error = nullptr;
    GdkPixbufLoader* loader = type ? gdk_pixbuf_loader_new_with_type(type, &error) : gdk_pixbuf_loader_new();
    if (!loader) {
        QBT_LOG(logging::LOG_ERROR) << "[render] no picture loader: " << (error ? error->message : "unknown");
        if (error)
            g_error_free(error);
        return nullptr;
    }
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &limits);
    const bool written = FeedLoader(loader, bytes.data(), bytes.size(), limits, &error);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    if (TurnOver()) {
        if (error)
            g_error_free(error);
        g_object_unref(loader);
        return nullptr;
    }
    if (limits.tooLarge || (limits.probeOnly && limits.sized)) {
        if (limits.tooLarge)
            QBT_LOG(logging::LOG_ERROR) << "[render] picture over the limits: " << limits.width << " x "
                                        << limits.height;
        if (error)
            g_error_free(error);
        g_object_unref(loader);
        return nullptr;
    }
    if (!written || !closed) {
        QBT_LOG(logging::LOG_ERROR) << "[render] picture not decodable: " << (error ? error->message : "unknown");
        if (error)
            g_error_free(error);
        g_object_unref(loader);
        return nullptr;
    }
    return loader;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // Only a plain file, told by what was opened (never waiting on a pipe's writer): a layout
    // naming a folder ("/") made a stream throw, and a device (/dev/zero) would be read for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Read to its end, whatever size it had when it was opened (a file still being written may
    // grow meanwhile), and never past the bound.
    uint8_t piece[64 * 1024];
    while (ok) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got == 0)
            break;
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        if (bytes.size() + static_cast<size_t>(got) > kMaxFileBytes) {
            QBT_LOG(logging::LOG_ERROR) << "[render] a picture file over " << kMaxFileBytes << " bytes is not read";
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), piece, piece + got);
        ok = !TurnOver();
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

// Files from outside that were refused, by content: the same download offered again (every
// avatar check, every start) is refused at once instead of being decoded again.
struct RefusedFiles {
    std::mutex lock;
    std::unordered_set<uint64_t> keys;
};

RefusedFiles& Refused()
{
    // Never destroyed: a decode the program's end left running may still ask it.
    static RefusedFiles* refused = new RefusedFiles;
    return *refused;
}

uint64_t ContentKey(const std::vector<uint8_t>& bytes)
{
    // The length is part of the key, so a cut copy of a refused file is judged on its own.
    return PrerenderedHash(bytes.data(), bytes.size()) ^ (static_cast<uint64_t>(bytes.size()) * 0x9E3779B97F4A7C15ULL);
}

bool RefusedBefore(const std::vector<uint8_t>& bytes)
{
    RefusedFiles& refused = Refused();
    std::lock_guard guard(refused.lock);
    if (refused.keys.count(ContentKey(bytes)) == 0)
        return false;
    QBT_LOG(logging::LOG_WARNING) << "[render] a file from outside refused before is refused again, not decoded";
    return true;
}

void RememberRefusal(const std::vector<uint8_t>& bytes)
{
    constexpr size_t kMaxRemembered = 1024;
    RefusedFiles& refused = Refused();
    std::lock_guard guard(refused.lock);
    if (refused.keys.size() >= kMaxRemembered)
        refused.keys.clear();
    refused.keys.insert(ContentKey(bytes));
}

// gdk-pixbuf gives straight RGB(A) rows; cairo wants premultiplied native-endian ARGB.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (!WithinLimits(width, height) || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    const int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar* s = src + static_cast<ptrdiff_t>(y) * srcStride;
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
        for (int x = 0; x < width; ++x, s += channels) {
            const uint32_t a = alpha ? s[3] : 255;
            const uint32_t r = (s[0] * a + 127) / 255;
            const uint32_t g = (s[1] * a + 127) / 255;
            const uint32_t b = (s[2] * a + 127) / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

size_t HashSurface(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface)) *
                         static_cast<size_t>(cairo_image_surface_get_height(surface));
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), bytes));
}

} // namespace

TImageData::~TImageData()
{
    for (cairo_surface_t* frame : m_frames)
        cairo_surface_destroy(frame);
}

cairo_surface_t* TImageData::Surface(int frame) const
{
    if (frame < 0 || frame >= FrameCount())
        return nullptr;
    return m_frames[static_cast<size_t>(frame)];
}

int TImageData::FrameDelayMs(int frame) const
{
    if (frame < 0 || frame >= static_cast<int>(m_delaysMs.size()))
        return 0;
    return m_delaysMs[static_cast<size_t>(frame)];
}

std::shared_ptr<TImageData> TImageData::FromSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    auto image = std::make_shared<TImageData>();
    image->m_width = cairo_image_surface_get_width(surface);
    image->m_height = cairo_image_surface_get_height(surface);
    image->m_hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    image->m_frames.push_back(cairo_surface_reference(surface));
    image->m_delaysMs.push_back(0);
    return image;
}

namespace {

// librsvg, loaded at the first use: with its own dependencies it is the largest library of the
// program (some 37,000 relocations at load), and most starts need it only once a page is drawn.
struct SvgLibrary {
    decltype(&::rsvg_handle_new_from_data) newFromData{nullptr};
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels{nullptr};
    decltype(&::rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions{nullptr};
    decltype(&::rsvg_handle_render_document) renderDocument{nullptr};
    bool loaded{false};
};

// The run-time name of librsvg 2 (its development link points at the same file).
constexpr const char* kSvgLibrary = "librsvg-2.so.2";

SvgLibrary LoadSvgLibrary()
{
    SvgLibrary svg;
    // Kept until the process ends: the types it registers with GLib stay registered.
    void* library = ::dlopen(kSvgLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        QBT_LOG(logging::LOG_ERROR) << "[render] no SVG support: " << (why ? why : kSvgLibrary);
        return svg;
    }
    svg.newFromData = reinterpret_cast<decltype(svg.newFromData)>(::dlsym(library, "rsvg_handle_new_from_data"));
    svg.intrinsicSizeInPixels = reinterpret_cast<decltype(svg.intrinsicSizeInPixels)>(
        ::dlsym(library, "rsvg_handle_get_intrinsic_size_in_pixels"));
    svg.intrinsicDimensions =
        reinterpret_cast<decltype(svg.intrinsicDimensions)>(::dlsym(library, "rsvg_handle_get_intrinsic_dimensions"));
    svg.renderDocument =
        reinterpret_cast<decltype(svg.renderDocument)>(::dlsym(library, "rsvg_handle_render_document"));
    svg.loaded = svg.newFromData && svg.intrinsicSizeInPixels && svg.intrinsicDimensions && svg.renderDocument;
    if (!svg.loaded)
        QBT_LOG(logging::LOG_ERROR) << "[render] no SVG support: " << kSvgLibrary << " lacks a function";
    return svg;
}

std::once_flag g_svgOnce;
SvgLibrary g_svg;

// Loads on the first call from any thread; later calls (and one made while a preload runs) wait
// for that load.
const SvgLibrary& Svg()
{
    std::call_once(g_svgOnce, [] { g_svg = LoadSvgLibrary(); });
    return g_svg;
}

// Parses an SVG and reads its size in its own units, drawing nothing. Null (logged) when it is
// refused, unreadable, or without a size within the limits once drawn at `scale`.
RsvgHandle* OpenSvg(const std::vector<uint8_t>& bytes, double scale, double& width, double& height)
{
    const SvgLibrary& svg = Svg();
    if (!svg.loaded)
        return nullptr;
    // No base file is set, so librsvg itself loads no file or address either.
    GError* error = nullptr;
    RsvgHandle* handle = svg.newFromData(bytes.data(), bytes.size(), &error);
    if (!handle) {
        QBT_LOG(logging::LOG_ERROR) << "[render] SVG not readable: " << (error ? error->message : "unknown");
        if (error)
            g_error_free(error);
        return nullptr;
    }
    width = 0;
    height = 0;
    if (!svg.intrinsicSizeInPixels(handle, &width, &height)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        svg.intrinsicDimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            width = viewBox.width;
            height = viewBox.height;
        }
    }
    // Compared as doubles first: a size beyond any int must not reach a conversion.
    const double pixelWidth = std::ceil(width * scale);
    const double pixelHeight = std::ceil(height * scale);
    if (!(pixelWidth >= 1 && pixelHeight >= 1 && pixelWidth <= kMaxDimension && pixelHeight <= kMaxDimension) ||
        !WithinLimits(static_cast<int64_t>(pixelWidth), static_cast<int64_t>(pixelHeight))) {
        QBT_LOG(logging::LOG_ERROR) << "[render] SVG without a usable size";
        g_object_unref(handle);
        return nullptr;
    }
    return handle;
}

std::shared_ptr<TImageData> DecodeSvg(const std::vector<uint8_t>& bytes, double scale)
{
    double width = 0;
    double height = 0;
    RsvgHandle* handle = OpenSvg(bytes, scale, width, height);
    if (!handle)
        return nullptr;
    GError* error = nullptr;
    const int pixelWidth = static_cast<int>(std::ceil(width * scale));
    const int pixelHeight = static_cast<int>(std::ceil(height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)};
    const gboolean rendered = Svg().renderDocument(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    std::shared_ptr<TImageData> image;
    if (rendered)
        image = TImageData::FromSurface(surface);
    if (image) {
        // Picture units are the SVG's own; the pixels are `scale` times as many.
        image->SetVectorSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)), scale);
    } else
        QBT_LOG(logging::LOG_ERROR) << "[render] SVG not drawable: " << (error ? error->message : "unknown");
    if (error)
        g_error_free(error);
    cairo_surface_destroy(surface);
    return image;
}

// The build's rasterisation of one of our own SVGs at `scale`, found by the SVG's bytes; null
// when the build drew none such (another scale, an SVG it has not seen).
const PrerenderedPicture* FindPrerendered(const std::vector<uint8_t>& bytes, double scale)
{
    const double percent = scale * 100.0;
    if (kPrerenderedPictureCount == 0 || std::abs(percent - std::round(percent)) > 1e-6)
        return nullptr;
    const uint64_t hash = PrerenderedHash(bytes.data(), bytes.size());
    for (size_t i = 0; i < kPrerenderedPictureCount; ++i) {
        const PrerenderedPicture& picture = kPrerenderedPictures[i];
        if (picture.svgHash == hash && picture.svgBytes == bytes.size() && picture.percent == std::lround(percent))
            return &picture;
    }
    return nullptr;
}

struct PngReader {
    const unsigned char* at;
    size_t left;
};

cairo_status_t ReadPrerenderedPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (length > reader->left)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->at, length);
    reader->at += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<TImageData> DecodePrerendered(const PrerenderedPicture& picture)
{
    PngReader reader{picture.png, picture.pngBytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPrerenderedPng, &reader);
    std::shared_ptr<TImageData> image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        image = TImageData::FromSurface(surface);
    cairo_surface_destroy(surface);
    if (image)
        image->SetVectorSize(picture.unitWidth, picture.unitHeight, picture.percent / 100.0);
    return image;
}

} // namespace

bool HasPrerenderedPictures(int percent)
{
    for (size_t i = 0; i < kPrerenderedPictureCount; ++i)
        if (kPrerenderedPictures[i].percent == percent)
            return true;
    return false;
}

std::shared_ptr<TImageData> TImageData::Decode(const std::vector<uint8_t>& bytes, double svgScale, PictureSource source)
{
    if (source != PictureSource::Downloaded)
        return DecodeBytes(bytes, svgScale, source);
    if (RefusedBefore(bytes))
        return nullptr;
    const TurnScope turn;
    std::shared_ptr<TImageData> image = DecodeBytes(bytes, svgScale, source);
    if (turn.Over())
        image = nullptr;
    if (!image && !turn.Abandoned())
        RememberRefusal(bytes);
    return image;
}

std::shared_ptr<TImageData> TImageData::DecodeBytes(const std::vector<uint8_t>& bytes, double svgScale,
                                                    PictureSource source)
{
    if (bytes.empty())
        return nullptr;
    // Drawings are the program's own only: from outside an SVG is refused with the other types.
    if (source == PictureSource::Own && LooksLikeSvg(bytes)) {
        // One of our own SVGs at a scale the build rasterised it at: that rasterisation, which
        // needs no SVG support.
        const double scale = svgScale > 0 ? svgScale : 1.0;
        if (const PrerenderedPicture* picture = FindPrerendered(bytes, scale))
            if (std::shared_ptr<TImageData> image = DecodePrerendered(*picture))
                return image;
        return DecodeSvg(bytes, scale);
    }

    if (source == PictureSource::Downloaded) {
        bool handled = false;
        if (GdkPixbuf* large = DecodeLargePng(bytes, 0, 0, handled)) {
            cairo_surface_t* surface = SurfaceFromPixbuf(large);
            g_object_unref(large);
            if (!surface)
                return nullptr;
            std::shared_ptr<TImageData> image = FromSurface(surface);
            cairo_surface_destroy(surface);
            return image;
        }
        if (handled)
            return nullptr;
    }

    LoaderLimits limits;
    if (source == PictureSource::Downloaded)
        limits.maxPixels = kMaxKeptDownloadedPixels;
    GdkPixbufLoader* loader = RunLoader(bytes, source, limits);
    if (!loader)
        return nullptr;

    auto image = std::make_shared<TImageData>();
    bool overBudget = false;
    GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader);
    if (animation && !gdk_pixbuf_animation_is_static_image(animation)) {
        // Walk the animation on its own clock, one frame per delay, until it comes back to its
        // first frame, stops (delay -1) or grows beyond the limits.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GTimeVal time{0, 0};
        GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
        size_t firstHash = 0;
        int firstDelay = 0;
        int64_t elapsedMs = 0;
        int64_t keptPixels = 0;
        int64_t keptScaledPixels = 0;
        // An animation from outside whose frames would hold more than a picture from outside
        // may keep is kept with its frames scaled down to fit (shown small, as avatars are).
        double keptScale = 1.0;
        if (source == PictureSource::Downloaded) {
            const int64_t frames = std::max<int64_t>(1, std::min<int64_t>(OutlineGif(bytes).frames, kMaxFrames));
            const int64_t pixels = static_cast<int64_t>(gdk_pixbuf_animation_get_width(animation)) *
                                   gdk_pixbuf_animation_get_height(animation) * frames;
            if (pixels > kMaxKeptDownloadedPixels)
                keptScale = std::sqrt(static_cast<double>(kMaxKeptDownloadedPixels) / static_cast<double>(pixels));
        }
        while (iter && image->FrameCount() < kMaxFrames && elapsedMs < kMaxAnimationMs && !TurnOver()) {
            GdkPixbuf* frame = gdk_pixbuf_animation_iter_get_pixbuf(iter);
            const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
            if (frame) {
                // The budget is checked before the frame is copied out.
                keptPixels += static_cast<int64_t>(gdk_pixbuf_get_width(frame)) * gdk_pixbuf_get_height(frame);
                if (keptPixels > kMaxDecodedPixels) {
                    overBudget = true;
                    break;
                }
            }
            GdkPixbuf* scaled = nullptr;
            if (frame && keptScale < 1.0)
                scaled = gdk_pixbuf_scale_simple(
                    frame, std::max(1, static_cast<int>(gdk_pixbuf_get_width(frame) * keptScale)),
                    std::max(1, static_cast<int>(gdk_pixbuf_get_height(frame) * keptScale)), GDK_INTERP_BILINEAR);
            cairo_surface_t* surface = frame ? SurfaceFromPixbuf(scaled ? scaled : frame) : nullptr;
            if (scaled)
                g_object_unref(scaled);
            if (!surface)
                break;
            // Frames beyond what the outline counted (the decoder may find more) are not kept
            // past a downloaded picture's budget: the animation shows the frames that fit.
            const int64_t surfacePixels =
                static_cast<int64_t>(cairo_image_surface_get_width(surface)) * cairo_image_surface_get_height(surface);
            if (source == PictureSource::Downloaded && image->FrameCount() > 0 &&
                keptScaledPixels + surfacePixels > kMaxKeptDownloadedPixels) {
                cairo_surface_destroy(surface);
                break;
            }
            keptScaledPixels += surfacePixels;
            const size_t hash = HashSurface(surface);
            if (image->FrameCount() == 0) {
                firstHash = hash;
                firstDelay = delay;
            } else if (hash == firstHash && delay == firstDelay) {
                cairo_surface_destroy(surface);
                break;
            }
            image->m_frames.push_back(surface);
            image->m_delaysMs.push_back(std::max(delay, 0));
            if (delay < 0)
                break;
            const int step = std::max(delay, 10);
            elapsedMs += step;
            g_time_val_add(&time, static_cast<glong>(step) * 1000);
            gdk_pixbuf_animation_iter_advance(iter, &time);
        }
        if (iter)
            g_object_unref(iter);
        G_GNUC_END_IGNORE_DEPRECATIONS
    } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        // Camera pictures carry their orientation in EXIF; show them upright.
        GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
        cairo_surface_t* surface = SurfaceFromPixbuf(upright ? upright : pixbuf);
        if (upright)
            g_object_unref(upright);
        if (surface) {
            image->m_frames.push_back(surface);
            image->m_delaysMs.push_back(0);
            image->m_hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
        }
    }
    g_object_unref(loader);
    if (overBudget) {
        QBT_LOG(logging::LOG_ERROR) << "[render] animation refused: its frames are over " << kMaxDecodedPixels
                                    << " pixels in all";
        return nullptr;
    }
    if (image->m_frames.empty()) {
        QBT_LOG(logging::LOG_ERROR) << "[render] picture has no frame";
        return nullptr;
    }
    image->m_width = cairo_image_surface_get_width(image->m_frames.front());
    image->m_height = cairo_image_surface_get_height(image->m_frames.front());
    return image;
}

std::shared_ptr<TImageData> TImageData::FromFile(const std::string& path, PictureSource source)
{
    std::optional<TurnScope> turn;
    if (source == PictureSource::Downloaded)
        turn.emplace(); // the file's reading counts against its decode's deadline
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return nullptr;
    return Decode(bytes, 1.0, source);
}

namespace {

// The size a file from outside declares, read from its header: a GIF's blocks are walked (its
// declared frames count against the budget) without a loader, PNG and JPEG stop at their size.
bool ProbeBytes(const std::vector<uint8_t>& bytes, int& width, int& height)
{
    const Format format = SniffDownloaded(bytes);
    if (format == Format::Unknown) {
        LogRefusedType(bytes);
        return false;
    }
    if (format == Format::Gif) {
        const GifOutline outline = OutlineGif(bytes);
        if (!outline.whole || outline.frames < 1) {
            QBT_LOG(logging::LOG_ERROR) << "[render] a GIF from outside that is cut short or has no frame is refused";
            return false;
        }
        if (!GifScreenTaken(bytes))
            return false;
        const int screenWidth = bytes[6] | (bytes[7] << 8);
        const int screenHeight = bytes[8] | (bytes[9] << 8);
        if (!WithinLimits(screenWidth, screenHeight) || outline.frames > kMaxFrames ||
            static_cast<int64_t>(screenWidth) * screenHeight * outline.frames > kMaxDecodedPixels) {
            QBT_LOG(logging::LOG_ERROR) << "[render] animation refused: " << outline.frames << " frames of "
                                        << screenWidth << " x " << screenHeight;
            return false;
        }
        width = screenWidth;
        height = screenHeight;
        return true;
    }
    LoaderLimits limits;
    limits.probeOnly = true;
    if (GdkPixbufLoader* loader = RunLoader(bytes, PictureSource::Downloaded, limits)) {
        // A loader that never announced a size: read it from what it decoded.
        if (GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader)) {
            limits.sized = true;
            limits.width = gdk_pixbuf_animation_get_width(animation);
            limits.height = gdk_pixbuf_animation_get_height(animation);
            limits.tooLarge = !WithinLimits(limits.width, limits.height);
        }
        g_object_unref(loader);
    }
    if (!limits.sized || limits.tooLarge)
        return false;
    width = limits.width;
    height = limits.height;
    return true;
}

// The first frame only: an animated GIF is cut after its first frame (and closed with its
// trailer), so the loader decodes that one and none of the rest.
bool FirstFrameBytes(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& argb, int& width, int& height,
                     int fitWidth, int fitHeight)
{
    int declaredWidth = 0;
    int declaredHeight = 0;
    if (!ProbeBytes(bytes, declaredWidth, declaredHeight))
        return false;
    std::vector<uint8_t> first;
    const std::vector<uint8_t>* decoded = &bytes;
    if (SniffDownloaded(bytes) == Format::Gif) {
        const GifOutline outline = OutlineGif(bytes);
        if (outline.frames > 1 && outline.firstFrameEnd > 0) {
            first.assign(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(outline.firstFrameEnd));
            first.push_back(0x3B);
            decoded = &first;
        }
    }
    // The picture as shown, a reference of its own: a large PNG decoded row by row at that size,
    // anything else by its loader, which scales as it decodes where its format allows.
    bool handled = false;
    GdkPixbuf* shown = DecodeLargePng(*decoded, fitWidth, fitHeight, handled);
    if (handled && !shown)
        return false;
    if (!handled) {
        LoaderLimits limits;
        limits.fitWidth = fitWidth;
        limits.fitHeight = fitHeight;
        limits.maxPixels = kMaxKeptDownloadedPixels;
        GdkPixbufLoader* loader = RunLoader(*decoded, PictureSource::Downloaded, limits);
        if (!loader)
            return false;
        GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        // Camera pictures carry their orientation in EXIF; show them upright.
        shown = pixbuf ? gdk_pixbuf_apply_embedded_orientation(pixbuf) : nullptr;
        g_object_unref(loader);
    }
    bool ok = false;
    if (shown && gdk_pixbuf_get_bits_per_sample(shown) == 8 && gdk_pixbuf_get_n_channels(shown) >= 3 &&
        WithinLimits(gdk_pixbuf_get_width(shown), gdk_pixbuf_get_height(shown))) {
        width = gdk_pixbuf_get_width(shown);
        height = gdk_pixbuf_get_height(shown);
        const int channels = gdk_pixbuf_get_n_channels(shown);
        const bool alpha = gdk_pixbuf_get_has_alpha(shown);
        const int stride = gdk_pixbuf_get_rowstride(shown);
        const guchar* data = gdk_pixbuf_read_pixels(shown);
        argb.assign(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y) {
            const guchar* s = data + static_cast<ptrdiff_t>(y) * stride;
            uint32_t* out = argb.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x, s += channels) {
                const uint32_t a = alpha ? s[3] : 0xFFu;
                out[x] = (a << 24) | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
            }
        }
        ok = true;
    }
    if (shown)
        g_object_unref(shown);
    return ok;
}

} // namespace

namespace {

// A file from outside read and judged by `judge` within one decode's deadline; a refused file is
// remembered by its content.
bool JudgeDownloadedFile(const std::string& path, const std::function<bool(const std::vector<uint8_t>&)>& judge)
{
    const TurnScope turn;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes) || bytes.empty() || RefusedBefore(bytes))
        return false;
    bool ok = judge(bytes);
    if (turn.Over())
        ok = false;
    if (!ok && !turn.Abandoned())
        RememberRefusal(bytes);
    return ok;
}

} // namespace

bool TImageData::ProbeDownloadedFile(const std::string& path, int& width, int& height)
{
    return JudgeDownloadedFile(
        path, [&width, &height](const std::vector<uint8_t>& bytes) { return ProbeBytes(bytes, width, height); });
}

bool TImageData::DecodeDownloadedFirstFrame(const std::string& path, std::vector<uint32_t>& argb, int& width,
                                            int& height, int fitWidth, int fitHeight)
{
    return JudgeDownloadedFile(path, [&](const std::vector<uint8_t>& bytes) {
        return FirstFrameBytes(bytes, argb, width, height, fitWidth, fitHeight);
    });
}

void TImageData::AbandonDecodes()
{
    ++g_decodeRound;
}

void TImageData::SetDecodeStepHook(void (*hook)())
{
    g_stepHook.store(hook);
}

CImageCache& CImageCache::Instance()
{
    static CImageCache cache;
    return cache;
}

std::shared_ptr<const TImageData> CImageCache::GetImage(const std::wstring& name, const std::wstring& type)
{
    if (name.empty())
        return nullptr;
    const std::wstring key = FoldKey(name);
    const std::wstring loadedKey = key + L'|' + FoldKey(type);
    {
        std::lock_guard guard(m_lock);
        if (const auto it = m_registered.find(key); it != m_registered.end())
            return it->second;
        if (const auto it = m_loaded.find(loadedKey); it != m_loaded.end())
            return it->second;
    }
    // Decoding runs outside the lock; two threads loading one name both decode, one result stays.
    std::shared_ptr<TImageData> image;
    if (name.front() == L'/')
        image = TImageData::FromFile(Bsx::WideToUtf8(name), PictureSource::Downloaded); // not ours: from outside
    else
        image = TImageData::Decode(LoadResourceBytes(name, type), 1.0, PictureSource::Own);
    if (!image) {
        QBT_LOG(logging::LOG_WARNING) << "[render] picture not found: " << name;
        return nullptr;
    }
    std::lock_guard guard(m_lock);
    const auto [it, inserted] = m_loaded.emplace(loadedKey, std::move(image));
    return it->second;
}

std::shared_ptr<const TImageData> CImageCache::GetImage(const std::wstring& name, const std::wstring& type,
                                                        double scale)
{
    std::shared_ptr<const TImageData> plain = GetImage(name, type);
    if (!plain || !plain->IsVector() || scale <= 0 || std::abs(scale - plain->Density()) < 1e-6 || name.front() == L'/')
        return plain;
    const int percent = static_cast<int>(std::lround(scale * 100));
    const std::wstring scaledKey = FoldKey(name) + L'|' + FoldKey(type) + L'@' + std::to_wstring(percent);
    {
        std::lock_guard guard(m_lock);
        if (const auto it = m_loaded.find(scaledKey); it != m_loaded.end())
            return it->second;
    }
    std::shared_ptr<TImageData> image =
        TImageData::Decode(LoadResourceBytes(name, type), percent / 100.0, PictureSource::Own);
    if (!image)
        return plain;
    std::lock_guard guard(m_lock);
    const auto [it, inserted] = m_loaded.emplace(scaledKey, std::move(image));
    return it->second;
}

void CImageCache::AddImage(const std::wstring& key, std::shared_ptr<const TImageData> image)
{
    if (key.empty() || !image)
        return;
    std::lock_guard guard(m_lock);
    m_registered[FoldKey(key)] = std::move(image);
}

bool CImageCache::HasImage(const std::wstring& key) const
{
    std::lock_guard guard(m_lock);
    return m_registered.count(FoldKey(key)) != 0;
}

void CImageCache::RemoveImage(const std::wstring& key)
{
    std::lock_guard guard(m_lock);
    m_registered.erase(FoldKey(key));
}

void CImageCache::Clear()
{
    std::lock_guard guard(m_lock);
    m_registered.clear();
    m_loaded.clear();
}

size_t CImageCache::Size() const
{
    std::lock_guard guard(m_lock);
    return m_registered.size() + m_loaded.size();
}

void TImageData::PreloadSvgSupport()
{
    std::thread([] { (void)Svg(); }).detach();
}

} // namespace DuiLib
