#pragma once

// Conversions between layout (logical) units and pixels at the display's scale.

#include "win/WinTypes.h"

namespace win {
struct DisplayInfo;
}

namespace DuiLib {

// An object that has its own scale (a window, a menu): its scale in percent, 100 for none.
class IScalable {
public:
    [[nodiscard]] virtual int GetScaleFactor() const = 0;
    [[nodiscard]] virtual int GetDpi() const = 0;

protected:
    virtual ~IScalable() = default;
};

// A plain scale holder for windows and menus.
class CScalable : public IScalable {
public:
    [[nodiscard]] int GetScaleFactor() const override { return m_nScaleFactor; }
    [[nodiscard]] int GetDpi() const override { return m_nDpi; }
    void SetScaleFactor(int percent) { m_nScaleFactor = percent > 0 ? percent : 100; }
    void SetDpi(int dpi) { m_nDpi = dpi > 0 ? dpi : 96; }
    void SetDpiAndScaleFactor(int dpi, int percent)
    {
        SetDpi(dpi);
        SetScaleFactor(percent);
    }
    // The work area (or, with wholeScreen, the bounds) of the display nearest a point, all in
    // layout units at this object's scale. Menus keep themselves inside it.
    [[nodiscard]] RECT GetNearScreenRectByPointHdpi(POINT logical, bool wholeScreen = false) const;

private:
    int m_nScaleFactor = 100;
    int m_nDpi = 96;
};

class CHighDpi {
public:
    // The screen every page is laid out for, in layout units.
    static constexpr int kDesignWidth = 1920;
    static constexpr int kDesignHeight = 1080;
    // The scale the program lays out at on a display, in percent: the display's own, or more
    // where the display holds the whole design screen more than once (a 4K screen that reports
    // no scale shows the pages as large as a 1080p screen does, not crowded into its top-left
    // quarter). Quarter steps, never below 100.
    [[nodiscard]] static int DisplayScalePercent(const win::DisplayInfo& display);

    // Reads the primary display's scale (100 % when there is no display).
    static void InitHdpi();
    static void UnInitHdpi();
    // Scale in percent used when no IScalable is given.
    [[nodiscard]] static int GetScaleFactor();
    static void SetScaleFactor(int percent);
    [[nodiscard]] static int GetDpi() { return 96 * GetScaleFactor() / 100; }

    // Logical -> pixels and back, rounding to nearest.
    [[nodiscard]] static int Scale(int logical);
    [[nodiscard]] static int ScaleBack(int pixels);
    [[nodiscard]] static RECT ScaleRect(const RECT& logical);
    [[nodiscard]] static RECT ScaleBackRect(const RECT& pixels);
    [[nodiscard]] static POINT ScalePoint(const POINT& logical);
    [[nodiscard]] static POINT ScaleBackPoint(const POINT& pixels);

    // The same with an object's own scale (null: the display's).
    [[nodiscard]] static int ToPixel(int logical, const IScalable* scale = nullptr);
    [[nodiscard]] static int ToLogic(int pixels, const IScalable* scale = nullptr);
    [[nodiscard]] static RECT ToPixel(const RECT& logical, const IScalable* scale = nullptr);
    [[nodiscard]] static RECT ToLogic(const RECT& pixels, const IScalable* scale = nullptr);
    [[nodiscard]] static POINT ToPixel(const POINT& logical, const IScalable* scale = nullptr);
    [[nodiscard]] static POINT ToLogic(const POINT& pixels, const IScalable* scale = nullptr);

    // Windows in layout units, at the scale of the display under the window (screen
    // coordinates divided by it): pages size themselves from the main window's rectangle, menus
    // and pop-ups anchor at points of their owners.
    [[nodiscard]] static int GetWindowScaleFactor(HWND hwnd);
    static bool GetWindowRectHdpi(HWND hwnd, RECT* rect);
    [[nodiscard]] static RECT GetWindowRectHdpi(HWND hwnd);
    static bool ClientToScreenHdpi(HWND hwnd, POINT* point);
    static bool ClientToScreenHdpi(HWND hwnd, RECT* rect);
    // The cursor (last mouse or finger position) at the given scale, or the display's under it.
    static bool GetCursorPosHdpi(POINT* point, const IScalable* scale = nullptr);
    // Moves a window to a rectangle given in layout units of the display it lands on.
    static bool MoveWindowHdpi(HWND hwnd, const RECT& logical, bool repaint = true);
};

} // namespace DuiLib
