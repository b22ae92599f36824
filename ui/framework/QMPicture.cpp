/*
 * Loads pictures by resource name or file path, caches them, and paints them with cairo stretched,
 * as nine pieces or as repeated tiles. A cache miss decodes the image, TakeBitmap adopts it, and
 * Keep sets its corners, image count and frames before storing it. A bitmap may be a horizontal
 * strip of equal sub-images, so drawing first picks a source rectangle, then converts the
 * destination to pixels where needed. Plain drawing uses m_gdiBitmap, while the nine-grid
 * operations use the frame chosen by SelectFrame. Nothing here locks the caches or the pictures;
 * only DecodeFile is handed to the worker thread, and the rest relies on staying on the UI thread.
 */
#include "ui/framework/QMPicture.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "bsx/Logging.h"
#include "duilib/render/ImageCache.h"
#include "reslib/reslib.h"
#include "ui/framework/PictureWorker.h"

namespace {

using DuiLib::CHighDpi;
using DuiLib::IScalable;

const wchar_t* const kPictureResourceType = L"QMIMGRES";

using PictureCache = std::map<Bsx::CStringT, std::unique_ptr<CQMPicture>>;

// The map holds unique_ptr values, so a picture's address stays the same while entries are added,
// and the raw pointers handed out stay valid until the cache is cleared.
PictureCache& ResourcePictures()
{
    static PictureCache cache;
    return cache;
}

PictureCache& FilePictures()
{
    static PictureCache cache;
    return cache;
}

// Builds the cache key, so spellings that differ only in case share one entry.
Bsx::CStringT QMPictureLower(const Bsx::CStringT& text)
{
    Bsx::CStringT lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower;
}

bool HasExtension(const Bsx::CStringT& lowerName, const wchar_t* extension)
{
    const Bsx::CStringT ext(extension);
    // The length test must come first, because the unsigned subtraction would wrap for a name
    // shorter than the extension. For "a.svg" the comparison starts at position 1.
    return lowerName.size() >= ext.size() && lowerName.compare(lowerName.size() - ext.size(), ext.size(), ext) == 0;
}

int Width(const RECT& r)
{
    return r.right - r.left;
}
int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// One piece of a picture mapped onto a destination rectangle: stretched, with the piece's own
// edge pixels repeated outwards so that neighbouring pieces never bleed into each other.
void DrawPiece(cairo_t* cr, cairo_surface_t* source, const RECT& from, const RECT& to, bool alpha)
{
    // Zero corners give pieces without width or height, and a destination smaller than its corners
    // gives negative ones; both are skipped here, which also keeps the scale factors below free of
    // a division by zero.
    if (Width(from) < 1 || Height(from) < 1 || Width(to) < 1 || Height(to) < 1)
        return;
    cairo_surface_t* piece = cairo_surface_create_for_rectangle(source, from.left, from.top, Width(from), Height(from));
    cairo_save(cr);
    cairo_rectangle(cr, to.left, to.top, Width(to), Height(to));
    // The clip is what bounds the paint: with the padded extend mode the source has no outer edge,
    // so cairo_paint would otherwise cover the whole context. Save and restore keep the clip,
    // matrix and operator from leaking into the caller's drawing.
    cairo_clip(cr);
    cairo_translate(cr, to.left, to.top);
    cairo_scale(cr, static_cast<double>(Width(to)) / Width(from), static_cast<double>(Height(to)) / Height(from));
    cairo_set_source_surface(cr, piece, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // OVER blends the piece with what is already there; SOURCE replaces the destination pixels,
    // including their alpha.
    cairo_set_operator(cr, alpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(piece);
}

// The nine pieces (top-left, top, top-right, left, centre, right, bottom-left, bottom,
// bottom-right) of source cut by its corners, onto dest cut by the destination corners. All four
// destination corners 0: the source stretched in one piece.
void DrawNine(cairo_t* cr, cairo_surface_t* surface, const RECT& source, const int sourceCorners[4], const RECT& dest,
              const int destCorners[4], bool hole, bool alpha)
{
    if (cr == nullptr || surface == nullptr)
        return;
    // This path comes before the hole test, so without destination corners the centre is painted
    // even when hole is set.
    if (destCorners[0] == 0 && destCorners[1] == 0 && destCorners[2] == 0 && destCorners[3] == 0) {
        DrawPiece(cr, surface, source, dest, alpha);
        return;
    }
    // Four cut lines per axis bound three columns and three rows. A source from 0 to 30 with left
    // corner 10 and right corner 5 is cut at 0, 10, 25 and 30. Source and destination have
    // separate corner sizes, so corners can grow with the display scale while the bitmap is cut at
    // its own pixels.
    const int sx[4] = {source.left, source.left + sourceCorners[0], source.right - sourceCorners[2], source.right};
    const int sy[4] = {source.top, source.top + sourceCorners[1], source.bottom - sourceCorners[3], source.bottom};
    // A destination 10 wide with corners of 8 on both sides is cut at 0, 8, 2 and 10; the middle
    // column is then -6 wide and DrawPiece leaves it out.
    const int dx[4] = {dest.left, dest.left + destCorners[0], dest.right - destCorners[2], dest.right};
    const int dy[4] = {dest.top, dest.top + destCorners[1], dest.bottom - destCorners[3], dest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (hole && row == 1 && column == 1)
                continue;
            DrawPiece(cr, surface, RECT{sx[column], sy[row], sx[column + 1], sy[row + 1]},
                      RECT{dx[column], dy[row], dx[column + 1], dy[row + 1]}, alpha);
        }
    }
}

void CornersToPixels(const int corners[4], IScalable* scale, int out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = CHighDpi::ToPixel(corners[i], scale);
}

// A copy of one sub-image: tiling repeats whole surfaces.
cairo_surface_t* CopyPiece(cairo_surface_t* source, const RECT& from)
{
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width(from), Height(from));
    // On failure cairo returns an error surface rather than null, and that still has to be
    // destroyed. On success the caller owns the copy and must destroy it.
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset moves the top-left corner of the wanted part to (0, 0) of the copy.
    cairo_set_source_surface(cr, source, -from.left, -from.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

void FillRepeated(cairo_t* cr, cairo_surface_t* tile, const RECT& dest, double originX, double originY, bool alpha)
{
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t matrix;
    // A pattern matrix maps drawing coordinates to tile coordinates, hence the minus signs: with
    // originX 100, x = 100 reads tile column 0 and x = 107 reads column 7, so a tile corner falls
    // exactly on the origin.
    cairo_matrix_init_translate(&matrix, -originX, -originY);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, alpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, dest.left, dest.top, Width(dest), Height(dest));
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only gives up the local one.
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

} // namespace

// ----- Caches -----------------------------------------------------------------------------------

IQMUIPicEx* CQMPicture::GetPicture(ResModule module, const Bsx::CStringT& name, int imageCount, int left, int top,
                                   int right, int bottom)
{
    if (name.empty())
        return nullptr;
    const Bsx::CStringT key = QMPictureLower(name);
    PictureCache& cache = ResourcePictures();
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    auto picture = std::make_unique<CQMPicture>();
    // An .svg name whose drawing does not load falls through and is tried as a bitmap.
    if (HasExtension(key, L".svg")) {
        picture->m_svg = DuiLib::CRenderEngine::SVGLoadFromResource(module, key, kPictureResourceType);
        if (picture->m_svg) {
            // An image count of 0 marks a picture that is not a strip, so SubImage returns its
            // whole area. This branch bypasses Keep, which would overwrite the 0 with the caller's
            // count.
            picture->m_imageCount = 0;
            picture->SetCorners(left, top, right, bottom);
            return cache.emplace(key, std::move(picture)).first->second.get();
        }
    }
    if (!picture->LoadFromResource(module, key))
        return nullptr;
    return Keep(cache, key, std::move(picture), imageCount, left, top, right, bottom);
}

IQMUIPicEx* CQMPicture::Keep(std::map<Bsx::CStringT, std::unique_ptr<CQMPicture>>& cache, const Bsx::CStringT& key,
                             std::unique_ptr<CQMPicture> picture, int imageCount, int left, int top, int right,
                             int bottom)
{
    picture->SetCorners(left, top, right, bottom);
    picture->SetImageCount(imageCount);
    // Frames are counted only for names ending in .gif. For others m_frameCount stays 0, so
    // GetFrameCount reports 0 and SelectFrame does nothing.
    if (HasExtension(key, L".gif"))
        picture->ReadFrameInfo();
    return cache.emplace(key, std::move(picture)).first->second.get();
}

IQMUIPicEx* CQMPicture::GetFilePicture(int imageCount, int left, int top, int right, int bottom,
                                       const Bsx::CStringT& path)
{
    if (path.empty())
        return nullptr;
    const Bsx::CStringT key = QMPictureLower(path);
    PictureCache& cache = FilePictures();
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    auto picture = std::make_unique<CQMPicture>();
    // Reads and decodes on the calling thread; RequestFilePicture is the variant that does not
    // block it.
    if (!picture->LoadFromFile(path.c_str()))
        return nullptr;
    return Keep(cache, key, std::move(picture), imageCount, left, top, right, bottom);
}

void CQMPicture::RequestFilePicture(int imageCount, int left, int top, int right, int bottom, const Bsx::CStringT& path,
                                    bool reload, std::function<void(IQMUIPicEx*)> done)
{
    // An empty path, like a cached picture, is answered before this returns, so callers must be
    // ready for done to run inside their own call.
    if (path.empty()) {
        done(nullptr);
        return;
    }
    if (!reload)
        if (IQMUIPicEx* cached = FindFilePicture(path)) {
            done(cached);
            return;
        }
    // Both lambdas outlive this call, so they capture their values by copy or by move. The first
    // runs on the worker and must not touch the caches; the second does the caching.
    PictureWorker::Instance().Run<std::shared_ptr<const DuiLib::TImageData>>(
        [path] { return DecodeFile(path); },
        [imageCount, left, top, right, bottom, path, reload,
         done = std::move(done)](std::shared_ptr<const DuiLib::TImageData> image) {
            done(KeepDecodedFile(imageCount, left, top, right, bottom, path, reload, std::move(image)));
        });
}

IQMUIPicEx* CQMPicture::KeepDecodedFile(int imageCount, int left, int top, int right, int bottom,
                                        const Bsx::CStringT& path, bool reload,
                                        std::shared_ptr<const DuiLib::TImageData> image)
{
    const Bsx::CStringT key = QMPictureLower(path);
    PictureCache& cache = FilePictures();
    if (auto it = cache.find(key); it != cache.end()) {
        // Cached meanwhile by another request; a reload refills it in place, as a reload from disk.
        if (reload) {
            // Refilling the existing object keeps pointers that users already hold valid, together
            // with its corners and image count. The old image has to go first because TakeBitmap
            // overwrites the surface pointer without releasing it.
            it->second->FreeBitmap();
            (void)it->second->TakeBitmap(std::move(image));
        }
        return it->second.get();
    }
    // Reached when the path is not cached, also for a reload, which then acts as a first load.
    auto picture = std::make_unique<CQMPicture>();
    if (!picture->TakeBitmap(std::move(image)))
        return nullptr;
    return Keep(cache, key, std::move(picture), imageCount, left, top, right, bottom);
}

std::shared_ptr<const DuiLib::TImageData> CQMPicture::DecodeFile(const Bsx::CStringT& path)
{
    // Missing, empty, oversized or undecodable files all fail here (the decoder logs why). Files
    // are photos fetched from outside: only the bitmaps taken from outside are decoded.
    return DuiLib::TImageData::FromFile(Bsx::WideToUtf8(path), DuiLib::PictureSource::Downloaded);
}

IQMUIPicEx* CQMPicture::FindFilePicture(const Bsx::CStringT& path)
{
    if (path.empty())
        return nullptr;
    auto it = FilePictures().find(QMPictureLower(path));
    return it != FilePictures().end() ? it->second.get() : nullptr;
}

// Works on the calling thread and keeps the picture's address, corners and image count.
// LoadFromFile drops the old bitmap before decoding, so after a failed decode the result is false
// and the entry stays cached without an image.
bool CQMPicture::ReloadFilePicture(const Bsx::CStringT& path)
{
    if (path.empty())
        return false;
    auto it = FilePictures().find(QMPictureLower(path));
    if (it == FilePictures().end())
        return false;
    return it->second->LoadFromFile(path.c_str());
}

// Destroys the pictures themselves, so pointers obtained earlier must not be used afterwards.
void CQMPicture::ClearPictureCache()
{
    ResourcePictures().clear();
    FilePictures().clear();
}

size_t CQMPicture::CachedPictureCount()
{
    return ResourcePictures().size() + FilePictures().size();
}

// ----- Loading ----------------------------------------------------------------------------------

CQMPicture::CQMPicture() = default;

// FreeBitmap leaves m_svg alone, so the drawing is released separately here.
CQMPicture::~CQMPicture()
{
    FreeBitmap();
    DuiLib::CRenderEngine::SVGFree(m_svg);
}

// Returns the bitmap side to its unloaded state but keeps corners and image count, which a reload
// in place relies on. m_gdiBitmap is a counted reference of its own and needs its own destroy
// besides the reset of m_bitmap.
void CQMPicture::FreeBitmap()
{
    m_delaysRead = false;
    m_frameCount = 0;
    m_currentFrame = 0;
    m_bitmap.reset();
    if (m_gdiBitmap)
        cairo_surface_destroy(m_gdiBitmap);
    m_gdiBitmap = nullptr;
    m_width = 0;
    m_height = 0;
}

// Expects a new picture or one just emptied by FreeBitmap. An image without a first surface is
// refused before any member changes.
bool CQMPicture::TakeBitmap(std::shared_ptr<const DuiLib::TImageData> image)
{
    if (!image || image->Surface(0) == nullptr)
        return false;
    m_bitmap = std::move(image);
    m_width = m_bitmap->Width();
    m_height = m_bitmap->Height();
    m_alpha = true;
    // This takes another reference to the first frame's surface; no pixels are copied. It is
    // paired with the destroy in FreeBitmap or in Draw.
    m_gdiBitmap = cairo_surface_reference(m_bitmap->Surface(0));
    return m_gdiBitmap != nullptr;
}

bool CQMPicture::LoadFromResource(ResModule /*module*/, const Bsx::CStringT& name)
{
    FreeBitmap();
    return TakeBitmap(
        DuiLib::TImageData::Decode(LoadResourceBytes(name, kPictureResourceType), 1.0, DuiLib::PictureSource::Own));
}

bool CQMPicture::LoadFromFile(const wchar_t* path)
{
    FreeBitmap();
    if (path == nullptr || *path == 0)
        return false;
    return TakeBitmap(DecodeFile(path));
}

bool CreateStreamFromResource(ResModule /*module*/, const Bsx::CStringT& name, const Bsx::CStringT& type,
                              QMBitmapSlot& slot)
{
    slot.Free();
    // Free drops only the bitmap, so the frame index is reset separately. If decoding fails, the
    // slot is left empty at frame 0.
    slot.currentFrame = 0;
    std::shared_ptr<DuiLib::TImageData> image =
        DuiLib::TImageData::Decode(LoadResourceBytes(name, type), 1.0, DuiLib::PictureSource::Own);
    if (!image)
        return false;
    slot.bitmap = std::move(image);
    return true;
}

void CQMPicture::ReadFrameInfo()
{
    m_delaysRead = false;
    m_frameCount = m_bitmap ? static_cast<unsigned int>(m_bitmap->FrameCount()) : 0;
    // Set only when there is at least one frame; GetFrameDelay and SelectFrame refuse to work
    // without it.
    m_delaysRead = m_frameCount > 0;
}

// A single frame counts as no animation: the result is 0 or at least 2, never 1.
int CQMPicture::GetFrameCount()
{
    return m_frameCount > 1 ? static_cast<int>(m_frameCount) : 0;
}

// Returns milliseconds for the current frame, rounded down to a multiple of 10: 47 gives 40, and
// anything below 10 gives 0. Pictures that are not animated also give 0.
int CQMPicture::GetFrameDelay()
{
    if (m_frameCount < 2 || !m_delaysRead || !m_bitmap)
        return 0;
    // Delays are kept in hundredths of a second, as the file format stores them.
    return 10 * (m_bitmap->FrameDelayMs(m_currentFrame) / 10);
}

void CQMPicture::SelectFrame(int frame)
{
    if (m_frameCount <= 1 || !m_delaysRead)
        return;
    // Any index out of range goes to the first frame, so a caller that counts up restarts by
    // itself: with 5 frames, 5 becomes 0. A negative index also gives 0, not the last frame.
    if (frame < 0 || frame >= static_cast<int>(m_frameCount))
        frame = 0;
    m_currentFrame = frame;
}

// ----- Sizes ------------------------------------------------------------------------------------

void CQMPicture::SetCorners(int left, int top, int right, int bottom)
{
    m_corners[0] = left;
    m_corners[1] = top;
    m_corners[2] = right;
    m_corners[3] = bottom;
}

void CQMPicture::GetCorners(int& left, int& top, int& right, int& bottom)
{
    left = m_corners[0];
    top = m_corners[1];
    right = m_corners[2];
    bottom = m_corners[3];
}

int CQMPicture::GetHeight()
{
    if (m_svg)
        return static_cast<int>(std::floor(DuiLib::CRenderEngine::SVGGetHeight(m_svg) + 0.5));
    return m_height;
}

int CQMPicture::GetWidth()
{
    if (m_svg)
        return static_cast<int>(std::floor(DuiLib::CRenderEngine::SVGGetWidth(m_svg) + 0.5));
    // This is the width of one sub-image, not of the strip: 96 pixels with 4 images give 24. A
    // remainder is dropped, so 98 pixels also give 24. With no bitmap or no image count the result
    // is 0.
    if (m_width != 0 && m_imageCount > 0)
        return m_width / m_imageCount;
    return 0;
}

RECT CQMPicture::SubImage(int index)
{
    if (m_imageCount < 1)
        return RECT{0, 0, m_width, m_height};
    // An index past either end selects the first image, not the nearest one. In a 96x24 strip of
    // 4, index 2 gives left 48, top 0, right 72, bottom 24.
    if (index < 0 || index >= m_imageCount)
        index = 0;
    const int w = GetWidth();
    return RECT{index * w, 0, (index + 1) * w, GetHeight()};
}

// The surface still belongs to m_bitmap, so callers must not destroy it. If the current frame has
// no surface, the first one stands in.
cairo_surface_t* CQMPicture::ActiveSurface() const
{
    if (!m_bitmap)
        return nullptr;
    cairo_surface_t* frame = m_bitmap->Surface(m_currentFrame);
    return frame ? frame : m_bitmap->Surface(0);
}

// ----- Plain drawing (the copy made at load) ------------------------------------------------------

void CQMPicture::Draw(int index, cairo_t* dc, const RECT& dest, bool hole, bool alpha, IScalable* scale)
{
    if (dc == nullptr)
        return;
    RECT source{};
    if (m_svg) {
        cairo_surface_t* raster = nullptr;
        int w = 0;
        int h = 0;
        bool rasterAlpha = true;
        // The drawing is rasterised for the scale of this call, with 100 used when no scale is
        // given. On failure nothing is painted and the previous raster stays.
        if (!DuiLib::CRenderEngine::SVGPrepareBitmap(m_svg, scale ? scale->GetScaleFactor() : 100, &raster, &w, &h,
                                                     &rasterAlpha))
            return;
        // The picture takes over the new raster, so the reference to the one before it is given up
        // first.
        if (m_gdiBitmap)
            cairo_surface_destroy(m_gdiBitmap);
        m_gdiBitmap = raster;
        m_width = w;
        m_height = h;
        m_alpha = rasterAlpha;
        // A drawing is used whole; index matters only for bitmap strips.
        source = RECT{0, 0, w, h};
    } else {
        source = SubImage(index);
    }
    int corners[4];
    CornersToPixels(m_corners, scale, corners);
    const RECT pixels = CHighDpi::ToPixel(dest, scale);
    if (!m_gdiBitmap || Width(pixels) < 1 || Height(pixels) < 1 || Width(source) < 1 || Height(source) < 1)
        return;
    // The source is cut with the unscaled corners and the destination with the scaled ones.
    DrawNine(dc, m_gdiBitmap, source, m_corners, pixels, corners, hole, alpha);
}

void CQMPicture::DrawWithInnerRect(int index, cairo_t* dc, const RECT& dest, const RECT& inner, bool hole, bool alpha,
                                   IScalable* /*scale*/)
{
    const RECT source = SubImage(index);
    // The destination corners are the gaps between dest and inner, taken as pixels without
    // scaling. With dest 0, 0, 100, 40 and inner 10, 5, 90, 35 they are 10, 5, 10, 5. If both
    // rectangles are equal, all are 0 and DrawNine stretches the source in one piece.
    const int corners[4] = {std::abs(dest.left - inner.left), std::abs(dest.top - inner.top),
                            std::abs(dest.right - inner.right), std::abs(dest.bottom - inner.bottom)};
    if (dc == nullptr || !m_gdiBitmap || Width(dest) < 1 || Height(dest) < 1 || Width(source) < 1 || Height(source) < 1)
        return;
    DrawNine(dc, m_gdiBitmap, source, m_corners, dest, corners, hole, alpha);
}

void CQMPicture::DrawTiled(int index, cairo_t* dc, const RECT& dest, bool alpha, IScalable* scale)
{
    const RECT pixels = CHighDpi::ToPixel(dest, scale);
    const RECT source = SubImage(index);
    if (dc == nullptr || !m_gdiBitmap || Width(pixels) < 1 || Height(pixels) < 1 || Width(source) < 1 ||
        Height(source) < 1)
        return;
    // The tile keeps its bitmap size whatever the scale; only the area to fill is converted. A
    // tile 24 wide in an area of 50 pixels shows twice in full, then 2 more columns.
    cairo_surface_t* tile = CopyPiece(m_gdiBitmap, source);
    if (!tile)
        return;
    // Tiles start at the destination's own top-left corner; the last row and column are cut.
    FillRepeated(dc, tile, pixels, pixels.left, pixels.top, alpha);
    cairo_surface_destroy(tile);
}

// ----- Nine-grid drawing of the active frame ------------------------------------------------------

void CQMPicture::DrawNineGrid(cairo_t* g, const RECT& source, const RECT& dest, bool hole, IScalable* scale,
                              bool destInPixels)
{
    cairo_surface_t* surface = ActiveSurface();
    if (g == nullptr || surface == nullptr)
        return;
    int corners[4];
    // The corners are scaled even when destInPixels is set; that flag concerns only the
    // destination rectangle.
    CornersToPixels(m_corners, scale, corners);
    DrawNine(g, surface, source, m_corners, destInPixels ? dest : CHighDpi::ToPixel(dest, scale), corners, hole, true);
}

void CQMPicture::DrawPartOnGraphics(int /*index*/, cairo_t* g, const RECT& source, const RECT& dest, bool hole,
                                    IScalable* scale)
{
    // The caller gives the source rectangle directly, so no sub-image is looked up and index has
    // no effect.
    DrawNineGrid(g, source, dest, hole, scale, false);
}

void CQMPicture::DrawOnGraphics(int index, cairo_t* g, const RECT& dest, bool hole, IScalable* scale)
{
    DrawNineGrid(g, SubImage(index), dest, hole, scale, false);
}

void CQMPicture::DrawWithGdiPlus(int index, cairo_t* dc, const RECT& dest, bool hole, IScalable* scale)
{
    // An SVG cached by GetPicture has no bitmap frames, so ActiveSurface would be null and
    // DrawNineGrid would paint nothing. Draw rasterises it instead.
    if (m_svg) {
        Draw(index, dc, dest, hole, true, scale);
        return;
    }
    DrawNineGrid(dc, SubImage(index), dest, hole, scale, false);
}

void CQMPicture::DrawWithGdiPlusInPixels(int index, cairo_t* dc, const RECT& dest, IScalable* scale, bool hole)
{
    DrawNineGrid(dc, SubImage(index), dest, hole, scale, true);
}

void CQMPicture::StretchPartOnGraphics(int /*index*/, cairo_t* g, const RECT& source, const RECT& dest,
                                       IScalable* scale)
{
    cairo_surface_t* surface = ActiveSurface();
    if (g == nullptr || surface == nullptr)
        return;
    // Stretches the part in one piece and ignores the picture's corners, so borders are scaled
    // along with the rest.
    DrawPiece(g, surface, source, CHighDpi::ToPixel(dest, scale), true);
}

void CQMPicture::FillTiled(int index, cairo_t* dc, const RECT& dest, IScalable* scale)
{
    const RECT pixels = CHighDpi::ToPixel(dest, scale);
    cairo_surface_t* surface = ActiveSurface();
    const RECT source = SubImage(index);
    if (dc == nullptr || surface == nullptr || Width(source) < 1 || Height(source) < 1)
        return;
    // Unlike DrawTiled, this cuts the tile from the active frame, so an animated picture tiles the
    // frame last selected. With a tile 24 wide, a fill starting at x = 30 begins at tile column 6.
    cairo_surface_t* tile = CopyPiece(surface, source);
    if (!tile)
        return;
    // The pattern is anchored at the device origin, so neighbouring fills line up.
    FillRepeated(dc, tile, pixels, 0, 0, true);
    cairo_surface_destroy(tile);
}

bool CQMPicture::DrawToDC(const QMBitmapSlot& slot, cairo_t* dc, int left, int top, int right, int bottom, bool hole,
                          IScalable* scale, RECT dest, RECT source)
{
    if (!slot.bitmap || dc == nullptr)
        return false;
    // The slot's frame index is not checked against the frame count here; a frame without a
    // surface falls back to the first.
    cairo_surface_t* surface = slot.bitmap->Surface(slot.currentFrame);
    if (!surface)
        surface = slot.bitmap->Surface(0);
    const int corners[4] = {left, top, right, bottom};
    int destCorners[4];
    CornersToPixels(corners, scale, destCorners);
    // The given corners cut the source in bitmap pixels, and their scaled values cut the
    // destination. True means only that a surface was there to draw: DrawPiece still skips pieces
    // with empty rectangles.
    DrawNine(dc, surface, source, corners, CHighDpi::ToPixel(dest, scale), destCorners, hole, true);
    return true;
}
