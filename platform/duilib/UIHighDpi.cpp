/*
 * Converts between layout units and pixels with a scale in whole percent. The percentage comes
 * from an object's own scale, from the shared value set by InitHdpi or SetScaleFactor, or, for
 * windows and the cursor, from the display beneath them. The window functions read pixel
 * rectangles, find the display under the centre and divide screen coordinates by its scale, so
 * their results compare only with values taken at the same scale.
 */
#include "duilib/UIHighDpi.h"

#include <algorithm>
#include <cmath>

#include "win/Display.h"
#include "win/WindowGeometry.h"

namespace DuiLib {

namespace {

// Kept above zero by SetScaleFactor, since Div divides by it.
int g_scalePercent = 100;

// Halves round away from zero: 5 at 150 % is 7.5 and gives 8, and -5 gives -8.
int Mul(int v, int percent)
{
    return static_cast<int>(std::lround(static_cast<double>(v) * percent / 100.0));
}
// The percentage must not be zero. A round trip need not return the same pixel: at 150 %, 7 pixels
// give 5 units, which give 8 pixels.
int Div(int v, int percent)
{
    return static_cast<int>(std::lround(static_cast<double>(v) * 100.0 / percent));
}
int PercentOf(const IScalable* s)
{
    const int p = s ? s->GetScaleFactor() : g_scalePercent;
    return p > 0 ? p : 100;
}

} // namespace

int CHighDpi::DisplayScalePercent(const win::DisplayInfo& display)
{
    const int reported = static_cast<int>(std::lround(display.scale * 100.0f));
    const long width = display.bounds.right - display.bounds.left;
    const long height = display.bounds.bottom - display.bounds.top;
    int filling = 100;
    if (width > 0 && height > 0) {
        // The smaller ratio decides, so the whole design screen fits. A 2560x1440 display gives
        // 133, which the integer division below steps down to 125.
        const long fit = std::min(width * 100 / kDesignWidth, height * 100 / kDesignHeight);
        filling = static_cast<int>(fit / 25 * 25);
    }
    // A display smaller than the design screen, such as 1280x720 with a filling of 50, still gets
    // 100.
    return std::max({100, reported, filling});
}

void CHighDpi::InitHdpi()
{
    int percent = 100;
    for (const win::DisplayInfo& d : win::EnumDisplays()) {
        if (d.primary) {
            percent = DisplayScalePercent(d);
            break;
        }
    }
    SetScaleFactor(percent);
}

void CHighDpi::UnInitHdpi()
{
    g_scalePercent = 100;
}

int CHighDpi::GetScaleFactor()
{
    return g_scalePercent;
}

void CHighDpi::SetScaleFactor(int percent)
{
    g_scalePercent = percent > 0 ? percent : 100;
}

int CHighDpi::Scale(int logical)
{
    return Mul(logical, g_scalePercent);
}
int CHighDpi::ScaleBack(int pixels)
{
    return Div(pixels, g_scalePercent);
}

RECT CHighDpi::ScaleRect(const RECT& r)
{
    return ToPixel(r, nullptr);
}
RECT CHighDpi::ScaleBackRect(const RECT& r)
{
    return ToLogic(r, nullptr);
}
POINT CHighDpi::ScalePoint(const POINT& p)
{
    return ToPixel(p, nullptr);
}
POINT CHighDpi::ScaleBackPoint(const POINT& p)
{
    return ToLogic(p, nullptr);
}

int CHighDpi::ToPixel(int logical, const IScalable* scale)
{
    return Mul(logical, PercentOf(scale));
}
int CHighDpi::ToLogic(int pixels, const IScalable* scale)
{
    return Div(pixels, PercentOf(scale));
}

RECT CHighDpi::ToPixel(const RECT& r, const IScalable* scale)
{
    const int p = PercentOf(scale);
    // Each edge is rounded by itself, so rectangles that share an edge in layout units still share
    // it in pixels. The width may then differ by one from a scaled width: at 150 %, edges 1 and 2
    // become 2 and 3.
    return {Mul(r.left, p), Mul(r.top, p), Mul(r.right, p), Mul(r.bottom, p)};
}

RECT CHighDpi::ToLogic(const RECT& r, const IScalable* scale)
{
    const int p = PercentOf(scale);
    return {Div(r.left, p), Div(r.top, p), Div(r.right, p), Div(r.bottom, p)};
}

POINT CHighDpi::ToPixel(const POINT& pt, const IScalable* scale)
{
    const int p = PercentOf(scale);
    return {Mul(pt.x, p), Mul(pt.y, p)};
}

POINT CHighDpi::ToLogic(const POINT& pt, const IScalable* scale)
{
    const int p = PercentOf(scale);
    return {Div(pt.x, p), Div(pt.y, p)};
}

namespace {

int DisplayPercentAt(POINT pixels)
{
    return CHighDpi::DisplayScalePercent(win::DisplayFromPoint(pixels));
}

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

RECT CScalable::GetNearScreenRectByPointHdpi(POINT logical, bool wholeScreen) const
{
    const int percent = GetScaleFactor();
    // Displays are looked up in pixels; the result goes back to units at this object's scale,
    // whatever the display's own scale is.
    const POINT pixels{Mul(logical.x, percent), Mul(logical.y, percent)};
    const win::DisplayInfo display = win::DisplayFromPoint(pixels);
    const RECT& r = wholeScreen ? display.bounds : display.workArea;
    return {Div(r.left, percent), Div(r.top, percent), Div(r.right, percent), Div(r.bottom, percent)};
}

int CHighDpi::GetWindowScaleFactor(HWND hwnd)
{
    RECT rect;
    if (!win::GetWindowRect(hwnd, &rect))
        return g_scalePercent;
    return DisplayPercentAt(Centre(rect));
}

bool CHighDpi::GetWindowRectHdpi(HWND hwnd, RECT* rect)
{
    RECT pixels;
    if (rect == nullptr || !win::GetWindowRect(hwnd, &pixels))
        return false;
    const int p = DisplayPercentAt(Centre(pixels));
    *rect = {Div(pixels.left, p), Div(pixels.top, p), Div(pixels.right, p), Div(pixels.bottom, p)};
    return true;
}

RECT CHighDpi::GetWindowRectHdpi(HWND hwnd)
{
    // Zeroed first, so a failed lookup returns an empty rectangle at the origin.
    RECT rect{};
    (void)GetWindowRectHdpi(hwnd, &rect);
    return rect;
}

bool CHighDpi::ClientToScreenHdpi(HWND hwnd, POINT* point)
{
    RECT window;
    if (point == nullptr || !GetWindowRectHdpi(hwnd, &window))
        return false;
    // The window's corner is already in layout units, so the point must be given in units of the
    // same display scale.
    point->x += window.left;
    point->y += window.top;
    return true;
}

bool CHighDpi::ClientToScreenHdpi(HWND hwnd, RECT* rect)
{
    RECT window;
    if (rect == nullptr || !GetWindowRectHdpi(hwnd, &window))
        return false;
    *rect = {rect->left + window.left, rect->top + window.top, rect->right + window.left, rect->bottom + window.top};
    return true;
}

bool CHighDpi::GetCursorPosHdpi(POINT* point, const IScalable* scale)
{
    POINT pixels;
    if (point == nullptr || !win::GetCursorPos(&pixels))
        return false;
    const int p = scale != nullptr ? PercentOf(scale) : DisplayPercentAt(pixels);
    *point = {Div(pixels.x, p), Div(pixels.y, p)};
    return true;
}

bool CHighDpi::MoveWindowHdpi(HWND hwnd, const RECT& logical, bool repaint)
{
    // The scale of the display the rectangle lands on: try the window's own first.
    int p = GetWindowScaleFactor(hwnd);
    // The first scale only serves to find the target display, whose scale then sets the final
    // pixels. Moving from a 100 % to a 200 % display, a centre at 2500 is looked up at pixel 2500,
    // and a width of 400 becomes 800 pixels.
    p = DisplayPercentAt(POINT{Mul((logical.left + logical.right) / 2, p), Mul((logical.top + logical.bottom) / 2, p)});
    return win::MoveWindow(hwnd, Mul(logical.left, p), Mul(logical.top, p), Mul(logical.right - logical.left, p),
                           Mul(logical.bottom - logical.top, p), repaint);
}

} // namespace DuiLib
