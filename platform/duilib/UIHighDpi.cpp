#include "duilib/UIHighDpi.h"

#include <cmath>

#include "win/Display.h"

namespace DuiLib {

namespace {

int g_scalePercent = 100;

int Mul(int v, int percent)
{
    return static_cast<int>(std::lround(static_cast<double>(v) * percent / 100.0));
}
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

void CHighDpi::InitHdpi()
{
    int percent = 100;
    for (const win::DisplayInfo& d : win::EnumDisplays()) {
        if (d.primary) {
            percent = static_cast<int>(std::lround(d.scale * 100.0f));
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

} // namespace DuiLib
