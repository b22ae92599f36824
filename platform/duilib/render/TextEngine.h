#pragma once

// Pango text layout for the render engine, on a font map of our own: the fontconfig file and the
// fonts shipped in resources/fonts, so measuring gives the same numbers on every machine.

#include "duilib/render/UIRender.h"

#include <pango/pangocairo.h>

#include <mutex>
#include <string>

namespace DuiLib {

class CTextEngine {
public:
    static CTextEngine& Instance();

    bool EnsureFonts();
    [[nodiscard]] bool FontsShipped();

    void Draw(cairo_t* cr, const RECT& rc, const std::wstring& text, DWORD argb, const TFontInfo& font, UINT style,
              double scale);
    [[nodiscard]] SIZE Measure(const std::wstring& text, const TFontInfo& font, UINT style, int maxWidth, int maxHeight,
                               double scale);

private:
    CTextEngine() = default;
    ~CTextEngine();
    CTextEngine(const CTextEngine&) = delete;
    CTextEngine& operator=(const CTextEngine&) = delete;

    void InitLocked();
    // A layout of the text on context, laid out for a box of width/height pixels (<= 0: unbounded).
    PangoLayout* MakeLayout(PangoContext* context, const std::wstring& text, const TFontInfo& font, UINT style,
                            int width, int height, double scale);

    std::mutex m_lock;
    bool m_initialised{false};
    bool m_shipped{false};
    PangoFontMap* m_fontMap{nullptr};
    PangoContext* m_measureContext{nullptr};
    PangoContext* m_drawContext{nullptr};
    cairo_font_options_t* m_fontOptions{nullptr};
};

} // namespace DuiLib
