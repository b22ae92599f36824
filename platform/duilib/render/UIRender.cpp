/*
 * Paints rectangles, lines, rounded shapes and pictures with cairo and passes text on to
 * CTextEngine. A picture goes from DrawImageString (parse, fetch from the cache) to DrawImage,
 * which works out destination, clip and source and hands one patch, or up to nine for a nine-grid,
 * to DrawPatch. DrawPatch either copies a ready-scaled surface kept with the frame or samples the
 * frame directly, noting the covered area if a record is set. The shape and picture methods
 * bracket their changes with cairo_save and cairo_restore, so the caller's clip, source and matrix
 * survive. The record pointer is state shared by all calls, and the scaled copies live as long as
 * their frame surface unless newer ones push them out.
 */
#include "duilib/render/UIRender.h"

#include "duilib/render/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace DuiLib {

namespace {

// Colours are 0xAARRGGBB, so a value written without its top byte, such as 0x00FF0000, counts as
// invisible and not as opaque red.
bool HasAlpha(DWORD argb)
{
    return (argb >> 24) != 0;
}

void SetSource(cairo_t* cr, DWORD argb)
{
    // Cairo wants channels from 0 to 1, not premultiplied: 0x80FF0000 becomes red 1.0, green 0,
    // blue 0, alpha 128/255 = 0.502.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

void AddGradientStop(cairo_pattern_t* pattern, double offset, DWORD argb)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                      (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// Inverted rectangles count as empty too, which is how a failed intersection is recognised.
bool UIRenderIsEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Rectangles that do not meet give an inverted result: 0..10 and 20..30 yield left 20, right 10.
// Callers must test it with UIRenderIsEmpty before using its size.
RECT UIRenderIntersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Halves round away from zero: 3 at scale 1.5 is 4.5 and gives 5, and -3 gives -5.
int Scaled(int value, double scale)
{
    return static_cast<int>(std::lround(value * scale));
}

// The path of a rectangle with elliptical corners of diameters width x height.
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double width, double height)
{
    // A radius is at most half the side, so opposite corners meet but never overlap. Negative
    // diameters count as 0; DrawRoundRect can pass them when its line is thicker than the corner.
    const double rx = std::min(std::max(width, 0.0) / 2.0, w / 2.0);
    const double ry = std::min(std::max(height, 0.0) / 2.0, h / 2.0);
    // One flat radius is enough to make the corners square. It also keeps a zero out of
    // cairo_scale below, which would put the context into an error state.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the first corner.
    cairo_new_sub_path(cr);
    // Clockwise from the top right. With y pointing down, -M_PI / 2 is straight up, so each
    // quarter turn starts on the side where the last one ended, and cairo_arc adds the straight
    // edge between them.
    const struct {
        double cx, cy, from;
    } corners[] = {
        {x + w - rx, y + ry, -M_PI / 2},
        {x + w - rx, y + h - ry, 0},
        {x + rx, y + h - ry, M_PI / 2},
        {x + rx, y + ry, M_PI},
    };
    for (const auto& corner : corners) {
        // The scale turns a unit circle into the corner's ellipse. Restoring it keeps the path but
        // drops the scale, so a later stroke has the same width all round.
        cairo_save(cr);
        cairo_translate(cr, corner.cx, corner.cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, corner.from, corner.from + M_PI / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

struct Box {
    double x, y, w, h;
};

// Borrowed from whoever set it: the vector must stay alive until another pointer or null is set.
// Drawing only appends to it and never clears it.
std::vector<RECT>* g_stretchedPictureRecord = nullptr;

// The tolerance absorbs rounding left by scale arithmetic, so 11.9999999999 still passes as 12.
bool IsWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

// A part of a frame stretched to a size of whole pixels, kept with the frame: sampled once, in full,
// it draws the same pixels whatever part of it a paint covers.
struct ScaledPatches {
    // The source box and the target size together are the key; the entry owns one reference to its
    // surface.
    struct Entry {
        double x, y, w, h; // the source box, in frame pixels
        int width, height;
        cairo_surface_t* surface;
    };
    std::vector<Entry> entries; // the latest last
    // Runs when cairo destroys the frame surface the copies are attached to, so they need no
    // separate clean-up.
    ~ScaledPatches()
    {
        for (const Entry& e : entries)
            cairo_surface_destroy(e.surface);
    }
};

// Cairo identifies user data by the address of the key, not by its content, so this must remain
// one single object.
const cairo_user_data_key_t kScaledPatchesKey{};
// At 4 bytes a pixel the largest copy takes 1 MiB, so a frame holds at most 8 MiB of them.
constexpr size_t kScaledPatchesPerFrame = 8;
// Icons, flags and avatars are copied; a picture stretched over a large area (a background) is
// drawn as before rather than kept a second time at the screen's size.
constexpr long kLargestScaledPatch = 512L * 512L;

// Finds or makes the copy of src at width x height. The result still belongs to the frame's list,
// so the caller must not destroy it; null means no copy could be made and the caller has to sample
// the frame itself.
cairo_surface_t* ScaledPatch(cairo_surface_t* frame, const Box& src, int width, int height)
{
    auto* patches = static_cast<ScaledPatches*>(cairo_surface_get_user_data(frame, &kScaledPatchesKey));
    if (!patches) {
        patches = new ScaledPatches();
        // On success the surface owns the list and calls the lambda at its own end. On failure it
        // has taken nothing, so the list is deleted here.
        if (cairo_surface_set_user_data(frame, &kScaledPatchesKey, patches, [](void* p) {
                delete static_cast<ScaledPatches*>(p);
            }) != CAIRO_STATUS_SUCCESS) {
            delete patches;
            return nullptr;
        }
    }
    for (const ScaledPatches::Entry& e : patches->entries) {
        // Exact comparison of doubles works because the same attributes and density go through the
        // same arithmetic at each paint. A hit does not move the entry, so the list stays in order
        // of creation.
        if (e.x == src.x && e.y == src.y && e.w == src.w && e.h == src.h && e.width == width && e.height == height)
            return e.surface;
    }
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface and not through null, hence the status check.
    if (cairo_surface_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scaled);
        return nullptr;
    }
    cairo_surface_t* patch = cairo_surface_create_for_rectangle(frame, src.x, src.y, src.w, src.h);
    cairo_t* cr = cairo_create(scaled);
    // Maps the patch onto the whole copy: 16 frame pixels to a width of 24 is a factor of 1.5.
    cairo_scale(cr, width / src.w, height / src.h);
    cairo_set_source_surface(cr, patch, 0, 0);
    // Samples beyond the patch repeat its edge pixels. With cairo's default they would be
    // transparent and the borders of the copy would fade out.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(patch);
    // The ninth copy pushes out the oldest, even if that one was used a moment ago. A cairo
    // context that still has it as source holds its own reference.
    if (patches->entries.size() >= kScaledPatchesPerFrame) {
        cairo_surface_destroy(patches->entries.front().surface);
        patches->entries.erase(patches->entries.begin());
    }
    // The list takes over the reference from the create call, so scaled is not destroyed here.
    patches->entries.push_back({src.x, src.y, src.w, src.h, width, height, scaled});
    return scaled;
}

// The device rectangle the current clip leaves of a patch drawn at dst, for the record.
void RecordStretchedPatch(cairo_t* cr)
{
    // The extents come back in user space, which DrawPatch has moved and scaled for the patch by
    // now, so both corners are converted to device pixels.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    // Rounded outwards so that partly covered pixels are included: 10.2..19.5 becomes 10..20. The
    // min and max put the corners in order if an axis is flipped.
    const RECT r{static_cast<LONG>(std::floor(std::min(x1, x2))), static_cast<LONG>(std::floor(std::min(y1, y2))),
                 static_cast<LONG>(std::ceil(std::max(x1, x2))), static_cast<LONG>(std::ceil(std::max(y1, y2)))};
    if (r.right > r.left && r.bottom > r.top)
        g_stretchedPictureRecord->push_back(r);
}

// One patch of a picture: the source box of the frame stretched onto the destination box. The
// patch is cut out first so that filtering never bleeds in pixels of its neighbours.
// src is in picture units; the frame holds `density` pixels per unit. A tile size (> 0) repeats
// the patch at that size along the axis instead of stretching it.
void DrawPatch(cairo_t* cr, cairo_surface_t* frame, double density, Box src, const Box& dst, double alpha,
               double tileW = 0, double tileH = 0)
{
    // Empty patches are normal: a nine-grid without top corners has a first row of height 0. The
    // check also keeps zero out of the divisions by src.w and src.h.
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0)
        return;
    // From here on src is in frame pixels: at density 2 the box 8,0,16,16 becomes 16,0,32,32.
    src = Box{src.x * density, src.y * density, src.w * density, src.h * density};
    cairo_save(cr);
    // The paint calls below fill the whole clip, and a padded or repeated source has no end of its
    // own, so this clip is what confines the patch to dst.
    cairo_rectangle(cr, dst.x, dst.y, dst.w, dst.h);
    cairo_clip(cr);
    // Stretched onto whole pixels of an unscaled paint: drawn from its scaled copy, so a partial
    // repaint (a dirty area's edge across it) samples it as the whole paint does.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool wholePixels = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && IsWhole(m.x0) && IsWhole(m.y0) &&
                             IsWhole(dst.x) && IsWhole(dst.y) && IsWhole(dst.w) && IsWhole(dst.h);
    // Compared in frame pixels, so a picture whose frame already has the density of the screen is
    // not stretched and needs no copy.
    const bool stretched = std::abs(dst.w - src.w) > 1e-9 || std::abs(dst.h - src.h) > 1e-9;
    if (stretched && tileW <= 0 && tileH <= 0 && wholePixels &&
        std::lround(dst.w) * std::lround(dst.h) <= kLargestScaledPatch) {
        if (cairo_surface_t* scaled =
                ScaledPatch(frame, src, static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h)))) {
            // Nothing is recorded on this path, since the copy gives the same pixels wherever a
            // paint begins. If there is no copy, control falls through to the direct drawing
            // below.
            cairo_set_source_surface(cr, scaled, dst.x, dst.y);
            // The copy lies one to one on whole pixels, so nearest takes its pixels unchanged.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            if (alpha >= 1.0)
                cairo_paint(cr);
            else
                cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
            return;
        }
    }
    cairo_surface_t* patch = cairo_surface_create_for_rectangle(frame, src.x, src.y, src.w, src.h);
    cairo_translate(cr, dst.x, dst.y);
    // A cell is one drawn copy of the patch. With a 10 pixel patch, tileW 15 and dst.w 60 the
    // scale is 1.5 and four copies fit; an axis without a tile size has one cell as long as dst.
    const double cellW = tileW > 0 ? tileW : dst.w;
    const double cellH = tileH > 0 ? tileH : dst.h;
    cairo_scale(cr, cellW / src.w, cellH / src.h);
    cairo_set_source_surface(cr, patch, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Cairo repeats along both axes at once. On an axis that is not tiled the cell already fills
    // dst, and the clip hides the further copies.
    cairo_pattern_set_extend(pattern, tileW > 0 || tileH > 0 ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    const bool sameSize = std::abs(cellW - src.w) < 1e-9 && std::abs(cellH - src.h) < 1e-9;
    cairo_pattern_set_filter(pattern, sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    // Has to run before cairo_restore, while the patch's clip and matrix are still in force.
    if (!sameSize && g_stretchedPictureRecord)
        RecordStretchedPatch(cr);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(patch);
}

} // namespace

void CRenderEngine::SetStretchedPictureRecord(std::vector<RECT>* record)
{
    g_stretchedPictureRecord = record;
}

void CRenderEngine::DrawColor(cairo_t* cr, const RECT& rc, DWORD argb)
{
    if (!cr || !HasAlpha(argb) || UIRenderIsEmpty(rc))
        return;
    cairo_save(cr);
    SetSource(cr, argb);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CRenderEngine::DrawGradient(cairo_t* cr, const RECT& rc, DWORD argb1, DWORD argb2, bool vertical)
{
    // One visible end is enough: a gradient from transparent to opaque is drawn as a fade.
    if (!cr || UIRenderIsEmpty(rc) || (!HasAlpha(argb1) && !HasAlpha(argb2)))
        return;
    // A linear gradient is constant across its axis, so the other coordinate can stay 0.
    cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                        : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
    AddGradientStop(pattern, 0.0, argb1);
    AddGradientStop(pattern, 1.0, argb2);
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_fill(cr);
    cairo_restore(cr);
    // The context took its own reference in cairo_set_source; this releases the one from creation.
    cairo_pattern_destroy(pattern);
}

void CRenderEngine::DrawRect(cairo_t* cr, const RECT& rc, int size, DWORD argb)
{
    if (!cr || size <= 0 || !HasAlpha(argb) || UIRenderIsEmpty(rc))
        return;
    cairo_save(cr);
    SetSource(cr, argb);
    // Both rectangles run in the same direction, so only the even-odd rule makes the inner one a
    // hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    // A frame too thick to leave a hole becomes a solid fill. In a 10 x 10 rectangle size 3 leaves
    // a 4 x 4 hole, size 5 leaves width 0, and size 6 is cut to 5 and no longer equals size.
    const int inner = std::min({size, (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2});
    const int innerWidth = rc.right - rc.left - 2 * inner;
    const int innerHeight = rc.bottom - rc.top - 2 * inner;
    if (innerWidth > 0 && innerHeight > 0 && inner == size)
        cairo_rectangle(cr, rc.left + inner, rc.top + inner, innerWidth, innerHeight);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CRenderEngine::DrawLine(cairo_t* cr, const RECT& rc, int size, DWORD argb)
{
    // No test for an empty rectangle here: a straight line is given as one with zero width or
    // height.
    if (!cr || size <= 0 || !HasAlpha(argb))
        return;
    // Odd widths sit on pixel centres so a one-pixel line stays one pixel wide.
    const double offset = (size % 2) ? 0.5 : 0.0;
    // The shift goes across the line only: from 0,5 to 10,5 with size 1 the stroke runs at y 5.5
    // and fills exactly pixel row 5. A diagonal from corner to corner gets no shift.
    const bool horizontal = rc.top == rc.bottom;
    const bool vertical = rc.left == rc.right;
    cairo_save(cr);
    SetSource(cr, argb);
    cairo_set_line_width(cr, size);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, rc.left + (vertical ? offset : 0), rc.top + (horizontal ? offset : 0));
    cairo_line_to(cr, rc.right + (vertical ? offset : 0), rc.bottom + (horizontal ? offset : 0));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CRenderEngine::DrawRoundRect(cairo_t* cr, const RECT& rc, int size, int width, int height, DWORD argb)
{
    if (!cr || size <= 0 || !HasAlpha(argb) || UIRenderIsEmpty(rc))
        return;
    // A stroke lies half on each side of its path, so the path is moved in by half the width to
    // keep the outer edge on rc. Corner diameters shrink by size to match: width 12 with size 2
    // gives a path radius of 5 and an outer radius of 6.
    const double half = size / 2.0;
    cairo_save(cr);
    SetSource(cr, argb);
    cairo_set_line_width(cr, size);
    RoundRectPath(cr, rc.left + half, rc.top + half, rc.right - rc.left - size, rc.bottom - rc.top - size, width - size,
                  height - size);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CRenderEngine::FillRoundRect(cairo_t* cr, const RECT& rc, int width, int height, DWORD argb)
{
    if (!cr || !HasAlpha(argb) || UIRenderIsEmpty(rc))
        return;
    cairo_save(cr);
    SetSource(cr, argb);
    RoundRectPath(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

bool CRenderEngine::DrawImageString(cairo_t* cr, const RECT& rcItem, const RECT& rcPaint, const std::wstring& imageAttr,
                                    double scale)
{
    TImageAttributes attr;
    if (!ParseImageAttributes(imageAttr, attr))
        return false;
    // The shared pointer keeps the picture alive until the drawing is done, even if the cache lets
    // go of it.
    const std::shared_ptr<const TImageData> image = CImageCache::Instance().GetImage(attr.name, attr.type, scale);
    if (!image)
        return false;
    return DrawImage(cr, *image, rcItem, rcPaint, attr, scale);
}

bool CRenderEngine::DrawImage(cairo_t* cr, const TImageData& image, const RECT& rcItem, const RECT& rcPaint,
                              const TImageAttributes& attr, double scale)
{
    if (!cr)
        return false;
    if (scale <= 0)
        scale = 1.0;
    // A frame number past the end shows the last frame: 5 of a three-frame picture becomes 2.
    cairo_surface_t* frame = image.Surface(std::min(attr.frame, image.FrameCount() - 1));
    if (!frame)
        return false;

    RECT dest = rcItem;
    if (attr.hasDest) {
        // With rcItem.left 100, a dest.left of 10 at scale 1.5 gives 115.
        dest = RECT{rcItem.left + Scaled(attr.dest.left, scale), rcItem.top + Scaled(attr.dest.top, scale),
                    rcItem.left + Scaled(attr.dest.right, scale), rcItem.top + Scaled(attr.dest.bottom, scale)};
    }
    // Only the clip is cut to the control and the painted area. dest stays whole, so a partial
    // repaint places and scales the picture exactly as a full one does.
    const RECT clip = UIRenderIntersect(UIRenderIntersect(rcItem, rcPaint), dest);
    if (UIRenderIsEmpty(dest) || UIRenderIsEmpty(clip))
        return true; // nothing of it is visible: not a failure

    // The source box: the whole picture unless a non-empty part inside it is named.
    RECT source{0, 0, image.Width(), image.Height()};
    if (!UIRenderIsEmpty(attr.source)) {
        // A part reaching over the picture's edge is cut to it; one entirely outside is a failure.
        source = UIRenderIntersect(attr.source, source);
        if (UIRenderIsEmpty(source))
            return false;
    }
    const double alpha = attr.fade / 255.0;
    // Tested after the source box, so a wrong source is reported even for an invisible picture.
    if (attr.fade == 0)
        return true;

    cairo_save(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);

    const double sw = source.right - source.left;
    const double sh = source.bottom - source.top;
    const double dw = dest.right - dest.left;
    const double dh = dest.bottom - dest.top;
    // One positive corner is enough, and it overrides both the scale type and tiling.
    const bool nineGrid =
        attr.corner.left > 0 || attr.corner.top > 0 || attr.corner.right > 0 || attr.corner.bottom > 0;

    // For a 100 x 50 source in a 60 x 60 destination, FitCenter takes the smaller factor 0.6 and
    // draws 60 x 30, 15 pixels down. CenterCrop takes 1.2 and draws 120 x 60 from 30 pixels left
    // of it, where the clip cuts the overhang. Center uses the scale alone.
    if (attr.scaleType != ImageScaleType::Stretch && !nineGrid) {
        double w = sw * scale;
        double h = sh * scale;
        if (attr.scaleType == ImageScaleType::FitCenter) {
            const double factor = std::min(dw / sw, dh / sh);
            w = sw * factor;
            h = sh * factor;
        } else if (attr.scaleType == ImageScaleType::CenterCrop) {
            const double factor = std::max(dw / sw, dh / sh);
            w = sw * factor;
            h = sh * factor;
        }
        // A whole-pixel position keeps an unstretched picture sharp and is one of the conditions
        // for DrawPatch to use a scaled copy.
        const double x = std::round(dest.left + (dw - w) / 2.0);
        const double y = std::round(dest.top + (dh - h) / 2.0);
        DrawPatch(cr, frame, image.Density(), {double(source.left), double(source.top), sw, sh}, {x, y, w, h}, alpha);
        cairo_restore(cr);
        return true;
    }

    if (!nineGrid) {
        // Tiled: the picture keeps its own size (at the scale) and repeats along the axis.
        const double tileW = attr.xtiled ? sw * scale : 0;
        const double tileH = attr.ytiled ? sh * scale : 0;
        DrawPatch(cr, frame, image.Density(), {double(source.left), double(source.top), sw, sh},
                  {double(dest.left), double(dest.top), dw, dh}, alpha, tileW, tileH);
        cairo_restore(cr);
        return true;
    }

    // Nine-grid: corners keep their size (scaled for the DPI), edges stretch along one axis, the
    // centre along both. Corners wider than the picture or the destination are cut to fit.
    const double cl = std::clamp<double>(attr.corner.left, 0, sw);
    const double ct = std::clamp<double>(attr.corner.top, 0, sh);
    // Left is served first and right gets what remains: a width of 10 with corners 8 and 5 leaves
    // 2 for the right. The upper bound cannot fall below 0, as std::clamp requires.
    const double cr_ = std::clamp<double>(attr.corner.right, 0, sw - cl);
    const double cb = std::clamp<double>(attr.corner.bottom, 0, sh - ct);
    // Whole-pixel corner sizes make neighbouring patches meet on pixel edges, so no seam shows
    // between them.
    double dl = std::round(cl * scale);
    double dt = std::round(ct * scale);
    double dr = std::round(cr_ * scale);
    double db = std::round(cb * scale);
    if (dl + dr > dw) {
        // Corners too wide for the destination shrink in proportion: 10 and 30 in a width of 21
        // become 5 and 16. The right one takes the remainder so that the sum is exact, which
        // leaves the middle column empty.
        const double f = dw / (dl + dr);
        dl = std::floor(dl * f);
        dr = dw - dl;
    }
    if (dt + db > dh) {
        const double f = dh / (dt + db);
        dt = std::floor(dt * f);
        db = dh - dt;
    }
    // Source boxes are in picture units, destination boxes in pixels. A 30 wide source with
    // corners of 8, drawn 100 wide at scale 1.5, gives source columns 8, 14, 8 and destination
    // columns 12, 76, 12.
    const double sx[] = {double(source.left), source.left + cl, source.right - cr_};
    const double swidth[] = {cl, sw - cl - cr_, cr_};
    const double sy[] = {double(source.top), source.top + ct, source.bottom - cb};
    const double sheight[] = {ct, sh - ct - cb, cb};
    const double dx[] = {double(dest.left), dest.left + dl, dest.right - dr};
    const double dwidth[] = {dl, dw - dl - dr, dr};
    const double dy[] = {double(dest.top), dest.top + dt, dest.bottom - db};
    const double dheight[] = {dt, dh - dt - db, db};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && attr.hole)
                continue;
            DrawPatch(cr, frame, image.Density(), {sx[col], sy[row], swidth[col], sheight[row]},
                      {dx[col], dy[row], dwidth[col], dheight[row]}, alpha);
        }
    }
    cairo_restore(cr);
    return true;
}

void CRenderEngine::DrawText(cairo_t* cr, const RECT& rc, const std::wstring& text, DWORD argb, const TFontInfo& font,
                             UINT style, double scale)
{
    CTextEngine::Instance().Draw(cr, rc, text, argb, font, style, scale);
}

SIZE CRenderEngine::MeasureText(const std::wstring& text, const TFontInfo& font, UINT style, int maxWidth, double scale)
{
    return CTextEngine::Instance().Measure(text, font, style, maxWidth, 0, scale);
}

void CRenderEngine::CalcTextRect(RECT& rc, const std::wstring& text, const TFontInfo& font, UINT style, double scale)
{
    // The old size of rc is the limit for the measurement and is overwritten afterwards, so a
    // rectangle used again must be given its full size first.
    const SIZE size = CTextEngine::Instance().Measure(text, font, style, rc.right - rc.left, rc.bottom - rc.top, scale);
    rc.right = rc.left + size.cx;
    rc.bottom = rc.top + size.cy;
}

void CRenderEngine::DrawText(cairo_t* cr, const RECT& rc, const std::vector<TTextSpan>& spans, DWORD argb,
                             const TFontInfo& font, UINT style, double scale)
{
    CTextEngine::Instance().Draw(cr, rc, spans, argb, font, style, scale);
}

SIZE CRenderEngine::MeasureText(const std::vector<TTextSpan>& spans, const TFontInfo& font, UINT style, int maxWidth,
                                double scale)
{
    return CTextEngine::Instance().Measure(spans, font, style, maxWidth, 0, scale);
}

std::wstring CRenderEngine::GetDefaultFontFamily()
{
    return L"DejaVu Sans";
}

bool CRenderEngine::InitFonts()
{
    return CTextEngine::Instance().EnsureFonts();
}

bool CRenderEngine::AreFontsShipped()
{
    return CTextEngine::Instance().FontsShipped();
}

std::shared_ptr<const TImageData> CRenderEngine::GetImage(const std::wstring& name, const std::wstring& type)
{
    return CImageCache::Instance().GetImage(name, type);
}

// Pictures still held through a shared pointer outlive this call, together with the scaled copies
// attached to their frames.
void CRenderEngine::ClearImageCache()
{
    CImageCache::Instance().Clear();
}

bool CRenderEngine::SavePng(cairo_surface_t* surface, const std::string& path)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return false;
    // Drawing that cairo still holds back must reach the surface before its pixels are written.
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace DuiLib
