/*
 * Paints a window's tree afresh, compares the result with what a screen showed and reports the
 * difference as text. DifferenceFromWholePicture ties the steps together: the whole paint also
 * collects the areas of stretched pictures, the comparison uses them to decide where small
 * deviations pass, and both pictures go to PNG files when some pixel still differs. Pictures are
 * flat rows of 32-bit pixels that carry no width, so their sizes are checked before pixels are
 * indexed by row and column.
 */
#include "support/WholeRepaint.h"

#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"
#include "win/TopLevelWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace qbt_test {

std::vector<uint32_t> WholeWindowPicture(DuiLib::CPaintManagerUI& manager, const win::TopLevelWindow& window,
                                         std::vector<RECT>* stretched)
{
    std::vector<uint32_t> pixels;
    const SIZE size = window.GetClientSize();
    // The record is set on the render engine class, not on this one paint, so it is taken back
    // before any return; left set, a later paint could still write through the caller's pointer.
    DuiLib::CRenderEngine::SetStretchedPictureRecord(stretched);
    const bool painted = manager.PaintWholeInto(pixels);
    DuiLib::CRenderEngine::SetStretchedPictureRecord(nullptr);
    if (!painted || pixels.size() != static_cast<size_t>(size.cx) * static_cast<size_t>(std::max<LONG>(size.cy, 0)))
        return {};
    window.ComposePopupsOver(pixels);
    uint32_t* p = pixels.data();
    for (size_t i = 0; i < pixels.size(); ++i)
        p[i] &= 0xFFFFFF;
    return pixels;
}

std::string PictureDifference::Describe() const
{
    std::ostringstream out;
    out << pixels << " pixels differ";
    if (pixels > 0)
        out << ", inside (" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
    return out.str();
}

PictureDifference ComparePictures(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& whole, int width,
                                  int tolerance, bool neighbours, const std::vector<RECT>* forgivenIn)
{
    PictureDifference d;
    if (width <= 0 || shown.size() != whole.size()) {
        // One more than the larger size keeps the count above zero even when both pictures are
        // empty, so a mismatch never reads as equal.
        d.pixels = std::max(shown.size(), whole.size()) + 1;
        return d;
    }
    const auto channelsDiffer = [tolerance](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
                return true;
        return false;
    };
    const auto height = static_cast<LONG>(shown.size() / static_cast<size_t>(width));
    // Where the tolerance holds: everywhere, or only in the areas given.
    std::vector<uint8_t> forgiven;
    if (forgivenIn) {
        // A list without areas still gives a mask of zeros, so nothing is forgiven, while a null
        // pointer leaves the mask empty and the tolerance holds everywhere. An area from left 10
        // to right 20 marks columns 9 to 20.
        forgiven.assign(shown.size(), 0);
        for (const RECT& r : *forgivenIn) {
            for (LONG y = std::max<LONG>(r.top - 1, 0); y < std::min<LONG>(r.bottom + 1, height); ++y)
                for (LONG x = std::max<LONG>(r.left - 1, 0); x < std::min<LONG>(r.right + 1, width); ++x)
                    forgiven[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
        }
    }
    const auto nearSome = [&](LONG x, LONG y, uint32_t p) {
        for (LONG ny = std::max<LONG>(y - 1, 0); ny <= std::min<LONG>(y + 1, height - 1); ++ny)
            for (LONG nx = std::max<LONG>(x - 1, 0); nx <= std::min<LONG>(x + 1, width - 1); ++nx)
                if (!channelsDiffer(
                        p, whole[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)]))
                    return true;
        return false;
    };
    const uint32_t* a = shown.data();
    const uint32_t* b = whole.data();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (((a[i] ^ b[i]) & 0xFFFFFF) == 0)
            continue;
        const bool tolerant = forgiven.empty() || forgiven[i] != 0;
        if (tolerant && !channelsDiffer(a[i], b[i]))
            continue;
        const auto x = static_cast<LONG>(i % static_cast<size_t>(width));
        const auto y = static_cast<LONG>(i / static_cast<size_t>(width));
        if (tolerant && neighbours && nearSome(x, y, shown[i]))
            continue;
        // Right and bottom are exclusive: differing pixels at (7,2) and (3,5) give (3,2)-(8,6).
        // The first one must set the box outright, as the zeroed box would pull left and top to 0.
        d.box = d.pixels == 0 ? RECT{x, y, x + 1, y + 1}
                              : RECT{std::min(d.box.left, x), std::min(d.box.top, y), std::max(d.box.right, x + 1),
                                     std::max(d.box.bottom, y + 1)};
        ++d.pixels;
    }
    return d;
}

std::string DifferenceFromWholePicture(const std::vector<uint32_t>& shown, DuiLib::CPaintManagerUI& manager,
                                       const win::TopLevelWindow& window, const std::string& stem, Forgiving forgiving)
{
    std::vector<RECT> stretched;
    const std::vector<uint32_t> whole = WholeWindowPicture(manager, window, &stretched);
    if (whole.empty())
        return "the window has no picture to paint";
    const SIZE size = window.GetClientSize();
    // The emptied list is still passed on, which demands equal colours everywhere.
    if (forgiving == Forgiving::Nothing)
        stretched.clear();
    const PictureDifference d = ComparePictures(shown, whole, size.cx, kRepaintTolerance, true, &stretched);
    if (d.pixels == 0)
        return {};
    std::string what = d.Describe();
    // When either file cannot be saved, the names are left out but the difference is still
    // returned.
    if (!stem.empty() && SaveRgbPicture(shown, size.cx, size.cy, stem + "_screen.png") &&
        SaveRgbPicture(whole, size.cx, size.cy, stem + "_whole.png"))
        what += " (" + stem + "_screen.png against " + stem + "_whole.png)";
    return what;
}

bool SaveRgbPicture(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path)
{
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    // ARGB32 would take a zero top byte as transparent, so a copy is made opaque. Cairo uses this
    // memory directly, so the vector must outlive the surface.
    std::vector<uint32_t> opaque(pixels);
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(opaque.data()),
                                                                   CAIRO_FORMAT_ARGB32, width, height, width * 4);
    const bool saved = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return saved;
}

} // namespace qbt_test
