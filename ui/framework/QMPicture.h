#pragma once

// The program's own pictures: one decoded image (bitmap frames, or an SVG drawing) drawn
// stretched, as a nine-grid with fixed corners, tiled, or frame by frame. Users never own a
// picture: they get it by resource name or file path from one of two process-wide caches, which
// keep it until ClearPictureCache at shutdown. A device context is a cairo context; sizes handed
// in are layout units, turned into pixels with the caller's scale (destinations marked "in
// pixels" are not).

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>

#include "bsx/BsxString.h"
#include "duilib/UIHighDpi.h"
#include "duilib/render/UIRender.h"
#include "win/WinTypes.h"

namespace DuiLib {
class TImageData;
}

class IQMUIPicEx {
public:
    virtual void Draw(int index, cairo_t* dc, const RECT& dest, bool hole, bool alpha, DuiLib::IScalable* scale) = 0;
    virtual void DrawWithInnerRect(int index, cairo_t* dc, const RECT& dest, const RECT& inner, bool hole, bool alpha,
                                   DuiLib::IScalable* scale) = 0;
    virtual void DrawTiled(int index, cairo_t* dc, const RECT& dest, bool alpha, DuiLib::IScalable* scale) = 0;
    virtual void DrawPartOnGraphics(int index, cairo_t* g, const RECT& source, const RECT& dest, bool hole,
                                    DuiLib::IScalable* scale) = 0;
    virtual void DrawOnGraphics(int index, cairo_t* g, const RECT& dest, bool hole, DuiLib::IScalable* scale) = 0;
    virtual void DrawWithGdiPlus(int index, cairo_t* dc, const RECT& dest, bool hole, DuiLib::IScalable* scale) = 0;
    virtual void DrawWithGdiPlusInPixels(int index, cairo_t* dc, const RECT& dest, DuiLib::IScalable* scale,
                                         bool hole) = 0;
    virtual void StretchPartOnGraphics(int index, cairo_t* g, const RECT& source, const RECT& dest,
                                       DuiLib::IScalable* scale) = 0;
    virtual void FillTiled(int index, cairo_t* dc, const RECT& dest, DuiLib::IScalable* scale) = 0;
    virtual void SetImageCount(int count) = 0;
    virtual void SetCorners(int left, int top, int right, int bottom) = 0;
    virtual void GetCorners(int& left, int& top, int& right, int& bottom) = 0;
    // Does nothing: pictures belong to the cache.
    virtual void Release() = 0;
    [[nodiscard]] virtual int GetHeight() = 0;
    [[nodiscard]] virtual int GetWidth() = 0;
    virtual bool LoadFromFile(const wchar_t* path) = 0;
    [[nodiscard]] virtual int GetFrameCount() = 0;
    [[nodiscard]] virtual int GetFrameDelay() = 0;
    virtual void SelectFrame(int frame) = 0;
    virtual ~IQMUIPicEx() = default;
};

// A decoded bitmap with its frames, as CreateStreamFromResource fills it for callers that paint a
// bare bitmap (the menus' tooltip background).
struct QMBitmapSlot {
    std::shared_ptr<const DuiLib::TImageData> bitmap;
    int currentFrame = 0;
    [[nodiscard]] bool IsLoaded() const { return bitmap != nullptr; }
    void Free() { bitmap.reset(); }
};

// Decodes the image resource (name, type) of the resource module into slot (freed first).
bool CreateStreamFromResource(ResModule module, const Bsx::CStringT& name, const Bsx::CStringT& type,
                              QMBitmapSlot& slot);

class CQMPicture final : public IQMUIPicEx {
public:
    CQMPicture();
    ~CQMPicture() override;
    CQMPicture(const CQMPicture&) = delete;
    CQMPicture& operator=(const CQMPicture&) = delete;

    // Resource pictures (type "QMIMGRES") by lower-case name; ".svg" names load as drawings. The
    // count and corners apply only to the first request of a name. Null for an empty or unknown
    // name (nothing is cached, so a later request tries again).
    static IQMUIPicEx* GetPicture(ResModule module, const Bsx::CStringT& name, int imageCount, int left, int top,
                                  int right, int bottom);
    // File pictures by lower-case full path.
    static IQMUIPicEx* GetFilePicture(int imageCount, int left, int top, int right, int bottom,
                                      const Bsx::CStringT& path);
    // The file picture without decoding on the UI thread: the file is decoded on the picture
    // worker, then cached (with reload, the cached picture refilled in place) on the UI thread,
    // where done gets the picture; null when the file cannot be shown (nothing is cached then). A
    // cached picture asked for without reload is given before this returns.
    static void RequestFilePicture(int imageCount, int left, int top, int right, int bottom, const Bsx::CStringT& path,
                                   bool reload, std::function<void(IQMUIPicEx*)> done);
    // The cached file picture, never loading; null for an empty path.
    static IQMUIPicEx* FindFilePicture(const Bsx::CStringT& path);
    // Reloads a cached file picture in place; false when the path is empty or not cached.
    static bool ReloadFilePicture(const Bsx::CStringT& path);
    static void ClearPictureCache();
    [[nodiscard]] static size_t CachedPictureCount();

    // Paints slot's source rectangle as a nine-grid with the given corners into dest (layout
    // units, converted with scale). False without a bitmap or a context.
    static bool DrawToDC(const QMBitmapSlot& slot, cairo_t* dc, int left, int top, int right, int bottom, bool hole,
                         DuiLib::IScalable* scale, RECT dest, RECT source);

    void Draw(int index, cairo_t* dc, const RECT& dest, bool hole, bool alpha, DuiLib::IScalable* scale) override;
    void DrawWithInnerRect(int index, cairo_t* dc, const RECT& dest, const RECT& inner, bool hole, bool alpha,
                           DuiLib::IScalable* scale) override;
    void DrawTiled(int index, cairo_t* dc, const RECT& dest, bool alpha, DuiLib::IScalable* scale) override;
    void DrawPartOnGraphics(int index, cairo_t* g, const RECT& source, const RECT& dest, bool hole,
                            DuiLib::IScalable* scale) override;
    void DrawOnGraphics(int index, cairo_t* g, const RECT& dest, bool hole, DuiLib::IScalable* scale) override;
    void DrawWithGdiPlus(int index, cairo_t* dc, const RECT& dest, bool hole, DuiLib::IScalable* scale) override;
    void DrawWithGdiPlusInPixels(int index, cairo_t* dc, const RECT& dest, DuiLib::IScalable* scale,
                                 bool hole) override;
    void StretchPartOnGraphics(int index, cairo_t* g, const RECT& source, const RECT& dest,
                               DuiLib::IScalable* scale) override;
    void FillTiled(int index, cairo_t* dc, const RECT& dest, DuiLib::IScalable* scale) override;
    void SetImageCount(int count) override { m_imageCount = count; }
    void SetCorners(int left, int top, int right, int bottom) override;
    void GetCorners(int& left, int& top, int& right, int& bottom) override;
    void Release() override {}
    int GetHeight() override;
    int GetWidth() override;
    bool LoadFromFile(const wchar_t* path) override;
    int GetFrameCount() override;
    int GetFrameDelay() override;
    void SelectFrame(int frame) override;

    [[nodiscard]] bool IsSvg() const { return m_svg != nullptr; }
    [[nodiscard]] int GetImageCount() const { return m_imageCount; }
    [[nodiscard]] int GetCurrentFrame() const { return m_currentFrame; }

private:
    // Sets up a freshly loaded picture and caches it under key.
    static IQMUIPicEx* Keep(std::map<Bsx::CStringT, std::unique_ptr<CQMPicture>>& cache, const Bsx::CStringT& key,
                            std::unique_ptr<CQMPicture> picture, int imageCount, int left, int top, int right,
                            int bottom);
    bool LoadFromResource(ResModule module, const Bsx::CStringT& name);
    // A file from outside decoded as a bitmap (any thread).
    [[nodiscard]] static std::shared_ptr<const DuiLib::TImageData> DecodeFile(const Bsx::CStringT& path);
    // What a decode off the UI thread gave, cached on the UI thread.
    static IQMUIPicEx* KeepDecodedFile(int imageCount, int left, int top, int right, int bottom,
                                       const Bsx::CStringT& path, bool reload,
                                       std::shared_ptr<const DuiLib::TImageData> image);
    bool TakeBitmap(std::shared_ptr<const DuiLib::TImageData> image);
    void FreeBitmap();
    void ReadFrameInfo();
    // Sub-image index as a source rectangle (index clamped to 0 .. count - 1).
    [[nodiscard]] RECT SubImage(int index);
    // The surface the nine-grid operations draw: the active frame.
    [[nodiscard]] cairo_surface_t* ActiveSurface() const;
    void DrawNineGrid(cairo_t* g, const RECT& source, const RECT& dest, bool hole, DuiLib::IScalable* scale,
                      bool destInPixels);

    std::shared_ptr<const DuiLib::TImageData> m_bitmap;
    unsigned int m_frameCount = 0;
    int m_currentFrame = 0;
    bool m_delaysRead = false;
    DuiLib::TSvgImage* m_svg = nullptr;
    int m_imageCount = 1;
    int m_corners[4] = {0, 0, 0, 0};
    // The copy the plain-drawing operations use: the frame active at load, or the SVG's last
    // rasterisation.
    cairo_surface_t* m_gdiBitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_alpha = true;
};
