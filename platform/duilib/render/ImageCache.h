#pragma once

// Decoded pictures, shared by name: each holds one cairo surface per frame (GIFs have several).

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace DuiLib {

// Where a picture's bytes come from. The program's own pictures may be in any format an installed
// loader knows, SVG drawings among them; a downloaded file (or any file from outside) is decoded
// only as a PNG, JPEG or GIF bitmap, told by its first bytes whatever its name: an SVG or any other
// type from outside is refused with a log line before any decoder sees it. A picture from outside
// is held at most at 4 M pixels over all its frames: a larger still picture is decoded scaled down.
enum class PictureSource {
    Own,
    Downloaded
};

class TImageData {
public:
    // Decoded pixels of one picture over all its frames (width x height x frames): a picture that
    // would need more is refused before the frame that passes it is kept, so a small animated file
    // cannot expand to gigabytes. The same holds for each side.
    static constexpr int64_t kMaxDecodedPixels = 64LL * 1024 * 1024;
    static constexpr int kMaxDimension = 16384;

    // What a picture from outside may cost to decode beyond its pixels: a JPEG is refused past
    // kMaxJpegScans scans (each decoded over the whole picture) or kMaxJpegSegments other
    // segments, or when it comes in several scans and its coefficients (held whole until the last
    // scan) take more than kMaxJpegBufferBytes; a GIF past kMaxFrames frames; all before any
    // decoder sees them. Each decode (the probe, the first frame, the whole picture) has
    // kDecodeDeadlineMs on the program's clock, after which it gives up, its result dropped and
    // the file refused as any other.
    static constexpr int kMaxJpegScans = 32;
    static constexpr int kMaxJpegSegments = 256;
    static constexpr int64_t kMaxJpegBufferBytes = 48LL * 1024 * 1024;
    static constexpr int kMaxFrames = 1000;
    static constexpr int64_t kDecodeDeadlineMs = 2000;

    TImageData() = default;
    TImageData(const TImageData&) = delete;
    TImageData& operator=(const TImageData&) = delete;
    ~TImageData();

    // Decodes PNG, JPEG, GIF (every frame), BMP... through gdk-pixbuf with EXIF orientation
    // applied, or one of our own SVGs through librsvg (detected by content). Null when the bytes
    // are no picture, are over the limits above, or (from outside) are of a format not taken from
    // outside. The source is always said: bytes of unknown origin are Downloaded. Bytes from
    // outside once refused (by any of the calls here) are remembered by their content and refused
    // again without being decoded.
    [[nodiscard]] static std::shared_ptr<TImageData> Decode(const std::vector<uint8_t>& bytes, double svgScale,
                                                            PictureSource source);
    [[nodiscard]] static std::shared_ptr<TImageData> FromFile(const std::string& path, PictureSource source);
    // The size a file from outside declares, read from its header only (a GIF's blocks are walked
    // and its declared frames count against the budget, no pixel decoded); false when it is no
    // whole picture taken from outside or is over the limits.
    [[nodiscard]] static bool ProbeDownloadedFile(const std::string& path, int& width, int& height);
    // The first frame of a file from outside as straight (not premultiplied) ARGB rows, upright;
    // the other frames of an animation are not decoded. With a fit size, a larger picture is
    // decoded scaled down to fit within it (its shape kept): a PNG row by row, never whole.
    [[nodiscard]] static bool DecodeDownloadedFirstFrame(const std::string& path, std::vector<uint32_t>& argb,
                                                         int& width, int& height, int fitWidth = 0, int fitHeight = 0);
    // SVG support (librsvg and the libraries only it needs) is loaded at the first SVG, not with
    // the program. This starts loading it on a thread of its own, so a start that will draw SVGs
    // overlaps the loading with its other work; the first SVG waits only for what is left of it.
    static void PreloadSvgSupport();
    // Makes every decode of a file from outside under way give up at its next step, its file not
    // remembered as refused (the program's end: nothing is to wait for them). Decodes started
    // later run as usual. Any thread.
    static void AbandonDecodes();
    // Called at each step of a decode of a file from outside, where it looks at its deadline
    // (tests move their clock there); null for none. Set while no decode runs.
    static void SetDecodeStepHook(void (*hook)());
    // Takes a reference of an ARGB32 surface (premultiplied alpha) as a one-frame picture.
    [[nodiscard]] static std::shared_ptr<TImageData> FromSurface(cairo_surface_t* surface);

    // Size in picture units; the surfaces hold Density() pixels per unit (an SVG rasterised at
    // the scale it is drawn at has more than one).
    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] double Density() const { return m_density; }
    [[nodiscard]] bool IsVector() const { return m_vector; }
    // Marks a picture rasterised from a vector source: size in its own units, `density` pixels
    // per unit.
    void SetVectorSize(int width, int height, double density)
    {
        m_width = width;
        m_height = height;
        m_density = density;
        m_vector = true;
    }
    [[nodiscard]] int FrameCount() const { return static_cast<int>(m_frames.size()); }
    // Null for an index out of range.
    [[nodiscard]] cairo_surface_t* Surface(int frame = 0) const;
    // Display time of a frame in ms (0 for still pictures).
    [[nodiscard]] int FrameDelayMs(int frame) const;
    [[nodiscard]] bool HasAlpha() const { return m_hasAlpha; }

private:
    [[nodiscard]] static std::shared_ptr<TImageData> DecodeBytes(const std::vector<uint8_t>& bytes, double svgScale,
                                                                 PictureSource source);

    int m_width{0};
    int m_height{0};
    bool m_hasAlpha{true};
    double m_density{1.0};
    bool m_vector{false};
    std::vector<cairo_surface_t*> m_frames; // owned references
    std::vector<int> m_delaysMs;
};

// The picture cache: pictures by case-insensitive name, loaded from the resource module on first
// use. Keys registered with AddImage (pictures made by the program) are found first. Thread-safe.
class CImageCache {
public:
    static CImageCache& Instance();

    // Null when the picture is neither registered nor in the resource module (nor, for an
    // absolute path, a readable file, which is decoded as a file from outside: downloaded photos
    // are drawn this way). A failed load is not cached, so a later file can appear.
    [[nodiscard]] std::shared_ptr<const TImageData> GetImage(const std::wstring& name, const std::wstring& type);
    // The same for drawing at a scale: an SVG is rasterised at that scale (kept per scale), so it
    // stays sharp; bitmaps are the same as above.
    [[nodiscard]] std::shared_ptr<const TImageData> GetImage(const std::wstring& name, const std::wstring& type,
                                                             double scale);
    void AddImage(const std::wstring& key, std::shared_ptr<const TImageData> image);
    [[nodiscard]] bool HasImage(const std::wstring& key) const;
    void RemoveImage(const std::wstring& key);
    void Clear();
    [[nodiscard]] size_t Size() const;

private:
    CImageCache() = default;

    mutable std::mutex m_lock;
    std::unordered_map<std::wstring, std::shared_ptr<const TImageData>> m_registered;
    std::unordered_map<std::wstring, std::shared_ptr<const TImageData>> m_loaded;
};

} // namespace DuiLib
