#pragma once

// The high-DPI window template of the program's own drawn windows (the owner-drawn menus and
// pop-ups): a CWindowWnd placed in layout units. It keeps a DPI and scale factor, taken from the
// display under it when created, or handed over by its caller (SetDpiAndScaleFactor, as a menu
// takes its caller's scale), and converts its positions to pixels with them.

#include "duilib/UIHighDpi.h"
#include "duilib/UIWindowWnd.h"

namespace DuiLib {

template <class T>
class CWindowImplHdpi : public CWindowWnd {
public:
    // The UI library's private message that tells child windows of a parent's new DPI.
    static constexpr UINT kMsgParentDpiChanged = 47772;

    // A pop-up owned by `owner` at a rectangle in layout units of this window's scale (when it
    // was never set, the scale of the display under the rectangle's origin).
    HWND CreateHdpi(HWND owner, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& logical)
    {
        if (!m_scaleGiven) {
            const int percent = CHighDpi::GetScaleFactor();
            CWindowWnd::SetDpiAndScaleFactor(96 * percent / 100, percent);
        }
        const RECT pixels = CHighDpi::ToPixel(logical, this);
        return CWindowWnd::Create(owner, name, style, exStyle, pixels);
    }

    // Moves to a rectangle in layout units of this window's scale.
    bool MoveWindowHdpi(const RECT& logical, bool repaint = true)
    {
        return CWindowWnd::MoveWindow(CHighDpi::ToPixel(logical, this), repaint);
    }

    void SetDpiAndScaleFactor(int dpi, int percent)
    {
        m_scaleGiven = true;
        CWindowWnd::SetDpiAndScaleFactor(dpi, percent);
    }

private:
    bool m_scaleGiven = false;
};

} // namespace DuiLib
