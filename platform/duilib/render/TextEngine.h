#pragma once

// Pango text layout for the render engine, on a font map of our own: the fontconfig file and the
// fonts shipped in resources/fonts, so measuring gives the same numbers on every machine.

#include "duilib/render/UIRender.h"

#include <pango/pangocairo.h>

#include <mutex>
#include <string>
#include <vector>

namespace DuiLib {

class CTextEngine {
public:
    // Combining marks laid out on one character at most: a text from outside (a name, a topic, a
    // chat message) stacking thousands of them would hold the shaper for seconds. Real scripts
    // stack a few; the marks past these are not laid out.
    static constexpr int kMaxCombiningMarks = 8;
    // The text without the marks past that limit; `carried` (when given) holds the marks ending
    // the text before and gets those ending this one.
    [[nodiscard]] static std::wstring LimitCombiningMarks(const std::wstring& text, int* carried = nullptr);

    static CTextEngine& Instance();

    bool EnsureFonts();
    [[nodiscard]] bool FontsShipped();

    void Draw(cairo_t* cr, const RECT& rc, const std::wstring& text, DWORD argb, const TFontInfo& font, UINT style,
              double scale);
    [[nodiscard]] SIZE Measure(const std::wstring& text, const TFontInfo& font, UINT style, int maxWidth, int maxHeight,
                               double scale);
    // A text of runs; `font` for the runs without a font of their own.
    void Draw(cairo_t* cr, const RECT& rc, const std::vector<TTextSpan>& spans, DWORD argb, const TFontInfo& font,
              UINT style, double scale);
    [[nodiscard]] SIZE Measure(const std::vector<TTextSpan>& spans, const TFontInfo& font, UINT style, int maxWidth,
                               int maxHeight, double scale);

private:
    // The text as pango takes it: UTF-8 and the byte ranges drawn in a font of their own.
    struct LaidText {
        struct Run {
            int start{0};
            int end{0};
            TFontInfo font;
        };
        std::string utf8;
        std::vector<Run> runs;
    };

    CTextEngine() = default;
    ~CTextEngine();
    CTextEngine(const CTextEngine&) = delete;
    CTextEngine& operator=(const CTextEngine&) = delete;

    void InitLocked();
    // A layout of the text on context, laid out for a box of width/height pixels (<= 0: unbounded).
    PangoLayout* MakeLayout(PangoContext* context, const LaidText& text, const TFontInfo& font, UINT style, int width,
                            int height, double scale);
    static LaidText LayOut(const std::wstring& text);
    static LaidText LayOut(const std::vector<TTextSpan>& spans);
    SIZE MeasureLaid(const LaidText& text, const TFontInfo& font, UINT style, int maxWidth, int maxHeight,
                     double scale);
    void DrawLaid(cairo_t* cr, const RECT& rc, const LaidText& text, DWORD argb, const TFontInfo& font, UINT style,
                  double scale);

    std::mutex m_lock;
    bool m_initialised{false};
    bool m_shipped{false};
    PangoFontMap* m_fontMap{nullptr};
    PangoContext* m_measureContext{nullptr};
    PangoContext* m_drawContext{nullptr};
    cairo_font_options_t* m_fontOptions{nullptr};
};

} // namespace DuiLib
