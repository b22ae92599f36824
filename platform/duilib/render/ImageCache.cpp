#include "duilib/render/ImageCache.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "reslib/reslib.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>

namespace DuiLib {

namespace {

constexpr int kMaxFrames = 1000;
constexpr int64_t kMaxAnimationMs = 10 * 60 * 1000;
constexpr int kMaxDimension = 16384;
constexpr uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

std::wstring FoldKey(const std::wstring& text)
{
    std::wstring out = text;
    for (auto& ch : out)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return out;
}

bool LooksLikeSvg(const std::vector<uint8_t>& bytes)
{
    const size_t probe = std::min<size_t>(bytes.size(), 4096);
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), probe);
    return head.find("<svg") != std::string_view::npos;
}

// gdk-pixbuf gives straight RGB(A) rows; cairo wants premultiplied native-endian ARGB.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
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

std::shared_ptr<TImageData> DecodeSvg(const std::vector<uint8_t>& bytes, double scale)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    if (!handle) {
        QBT_LOG(logging::LOG_ERROR) << "[render] SVG not readable: " << (error ? error->message : "unknown");
        if (error)
            g_error_free(error);
        return nullptr;
    }
    gdouble width = 0;
    gdouble height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            width = viewBox.width;
            height = viewBox.height;
        }
    }
    const int pixelWidth = static_cast<int>(std::ceil(width * scale));
    const int pixelHeight = static_cast<int>(std::ceil(height * scale));
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxDimension || pixelHeight > kMaxDimension) {
        QBT_LOG(logging::LOG_ERROR) << "[render] SVG without a usable size";
        g_object_unref(handle);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)};
    const gboolean rendered = rsvg_handle_render_document(handle, cr, &viewport, &error);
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

} // namespace

std::shared_ptr<TImageData> TImageData::Decode(const std::vector<uint8_t>& bytes, double svgScale)
{
    if (bytes.empty())
        return nullptr;
    if (LooksLikeSvg(bytes))
        return DecodeSvg(bytes, svgScale > 0 ? svgScale : 1.0);

    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    if (!written || !closed) {
        QBT_LOG(logging::LOG_ERROR) << "[render] picture not decodable: " << (error ? error->message : "unknown");
        if (error)
            g_error_free(error);
        g_object_unref(loader);
        return nullptr;
    }

    auto image = std::make_shared<TImageData>();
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
        while (iter && image->FrameCount() < kMaxFrames && elapsedMs < kMaxAnimationMs) {
            GdkPixbuf* frame = gdk_pixbuf_animation_iter_get_pixbuf(iter);
            const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
            cairo_surface_t* surface = frame ? SurfaceFromPixbuf(frame) : nullptr;
            if (!surface)
                break;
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
    if (image->m_frames.empty()) {
        QBT_LOG(logging::LOG_ERROR) << "[render] picture has no frame";
        return nullptr;
    }
    image->m_width = cairo_image_surface_get_width(image->m_frames.front());
    image->m_height = cairo_image_surface_get_height(image->m_frames.front());
    return image;
}

std::shared_ptr<TImageData> TImageData::FromFile(const std::string& path)
{
    // Only a plain file of a sane size: a layout naming a folder ("/") made the stream throw, and
    // a device (/dev/zero) would be read for ever.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return Decode(bytes);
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
        image = TImageData::FromFile(Bsx::WideToUtf8(name));
    else
        image = TImageData::Decode(LoadResourceBytes(name, type));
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
    std::shared_ptr<TImageData> image = TImageData::Decode(LoadResourceBytes(name, type), percent / 100.0);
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

} // namespace DuiLib
