#pragma once

// The drawing engine of the UI library: colours, borders, images from the resource module and
// text, all drawn with cairo on a window surface (or any cairo context).
//
// Coordinates are device pixels of the surface. `scale` is the DPI scale factor (1.0 at 96 dpi):
// font sizes, image sub-rectangles given in layout units (dest, corner) and border widths are
// multiplied by it; rectangles passed in are already in pixels.

#include "win/WinTypes.h"

#include "duilib/render/ImageCache.h"

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

// Text style flags, with the values the layouts and the program's measuring code use.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

using ResModule = struct ResModule__*;

namespace DuiLib {

struct TSvgImage;

struct TFontInfo {
    std::wstring family; // empty: CRenderEngine::GetDefaultFontFamily()
    int size{12};        // pixel height of the em at scale 1
    bool bold{false};
    bool italic{false};
    bool underline{false};
};

// A run of text in a font of its own (font index `fontIndex`, resolved to `font`) or, without
// one, in the font the whole text is drawn with. A text of several runs is laid out as one: the
// runs share lines, alignment and wrapping.
struct TTextSpan {
    std::wstring text;
    int fontIndex{-1};
    std::optional<TFontInfo> font;
};

// How an image is scaled into its destination ("scaletype" attribute).
enum class ImageScaleType {
    Stretch,    // default: fill the destination (nine-grid when corners are given)
    FitCenter,  // keep the aspect ratio, fit inside, centred
    Center,     // natural size, centred
    CenterCrop, // keep the aspect ratio, cover, centred
};

// One parsed image attribute string: "res='x.png' restype='REVIRADAVAZ' source='l,t,r,b'
// dest='l,t,r,b' corner='l,t,r,b' fade='0-255' scaletype='fitcenter'".
struct TImageAttributes {
    std::wstring name;       // res= (or file=), or the bare text
    std::wstring type;       // restype=
    RECT source{0, 0, 0, 0}; // in image pixels; empty (all 0) = the whole image
    RECT dest{0, 0, 0, 0};   // relative to the control's rectangle, layout units
    RECT corner{0, 0, 0, 0}; // nine-grid: left, top, right, bottom edge widths, layout units
    BYTE fade{255};          // 255 opaque, 0 invisible
    bool hasDest{false};
    bool hole{false};   // hole='true': the nine-grid centre is not painted
    bool xtiled{false}; // xtiled='true' / ytiled='true': repeated at its own size along that axis
    bool ytiled{false};
    int frame{0}; // frame of a multi-frame picture (GIF)
    ImageScaleType scaleType{ImageScaleType::Stretch};
};

// Parses an image attribute string. Tolerant of spaces around '=', single or double quotes, keys
// in any order and in any case, a last value without its closing quote and unknown keys; a text
// without any '=' is a bare image name. False only when no image name can be found.
[[nodiscard]] bool ParseImageAttributes(const std::wstring& text, TImageAttributes& out);

class CRenderEngine {
public:
    // While set (UI thread), every picture drawn stretched or shrunk, whose samples depend on where
    // its drawing began, adds the device rectangle it covers; null stops the record.
    static void SetStretchedPictureRecord(std::vector<RECT>* record);

    // argb alpha 0 paints nothing.
    static void DrawColor(cairo_t* cr, const RECT& rc, DWORD argb);
    static void DrawGradient(cairo_t* cr, const RECT& rc, DWORD argb1, DWORD argb2, bool vertical);
    // A frame of `size` pixels drawn inside rc.
    static void DrawRect(cairo_t* cr, const RECT& rc, int size, DWORD argb);
    static void DrawLine(cairo_t* cr, const RECT& rc, int size, DWORD argb);
    // width/height: the corner ellipse's diameters, as the layouts' "borderround".
    static void DrawRoundRect(cairo_t* cr, const RECT& rc, int size, int width, int height, DWORD argb);
    static void FillRoundRect(cairo_t* cr, const RECT& rc, int width, int height, DWORD argb);

    // Draws an image attribute string into the control's rectangle rcItem, clipped to rcPaint.
    // False when the string names no image or the image cannot be loaded.
    static bool DrawImageString(cairo_t* cr, const RECT& rcItem, const RECT& rcPaint, const std::wstring& imageAttr,
                                double scale);
    // Draws parsed attributes (already resolved image) into rcItem, clipped to rcPaint.
    static bool DrawImage(cairo_t* cr, const TImageData& image, const RECT& rcItem, const RECT& rcPaint,
                          const TImageAttributes& attr, double scale);

    // Text in the rectangle with DT_* style; DT_CALCRECT draws nothing.
    static void DrawText(cairo_t* cr, const RECT& rc, const std::wstring& text, DWORD argb, const TFontInfo& font,
                         UINT style, double scale);
    // Size the text takes, in pixels. maxWidth > 0 wraps (DT_WORDBREAK) or ellipsizes at that width;
    // 0 or less means unbounded.
    [[nodiscard]] static SIZE MeasureText(const std::wstring& text, const TFontInfo& font, UINT style, int maxWidth,
                                          double scale);
    // With DT_CALCRECT semantics: rc.right/bottom become the measured extent from rc.left/top.
    static void CalcTextRect(RECT& rc, const std::wstring& text, const TFontInfo& font, UINT style, double scale);
    // The same for a text of runs in several fonts (see ParseTextMarkup); `font` is the font of
    // runs without one.
    static void DrawText(cairo_t* cr, const RECT& rc, const std::vector<TTextSpan>& spans, DWORD argb,
                         const TFontInfo& font, UINT style, double scale);
    [[nodiscard]] static SIZE MeasureText(const std::vector<TTextSpan>& spans, const TFontInfo& font, UINT style,
                                          int maxWidth, double scale);

    // The family every UI text uses unless a font names another (shipped in resources/fonts).
    [[nodiscard]] static std::wstring GetDefaultFontFamily();
    // Loads our fontconfig file and fonts folder (done on first text use; call early to pay the
    // cost at start-up). False when the fonts folder is missing: text then uses the system fonts.
    static bool InitFonts();
    [[nodiscard]] static bool AreFontsShipped();

    // A picture of the resource module, or a key registered with CImageCache::AddImage.
    [[nodiscard]] static std::shared_ptr<const TImageData> GetImage(const std::wstring& name, const std::wstring& type);
    // Drops every cached picture (at shutdown).
    static void ClearImageCache();

    [[nodiscard]] static bool SavePng(cairo_surface_t* surface, const std::string& path);

    // SVG drawings of the resource module kept as a handle (render/SVGRender.cpp): loaded once,
    // rasterised at the scale each draw asks for. The module handle names the resource module
    // (null: the started one). Null when the resource is missing or is no SVG.
    [[nodiscard]] static TSvgImage* SVGLoadFromResource(ResModule module, const std::wstring& name,
                                                        const std::wstring& type);
    // Rasterises at scalePercent (100 = one pixel per unit); bitmap gets a new reference the
    // caller releases (cairo_surface_destroy), width and height its pixel size, alpha true.
    // False (outputs untouched) for a null handle or a failed rasterisation.
    static bool SVGPrepareBitmap(TSvgImage* image, int scalePercent, cairo_surface_t** bitmap, int* width, int* height,
                                 bool* alpha);
    // The drawing's own size in units (0 for null).
    [[nodiscard]] static double SVGGetWidth(const TSvgImage* image);
    [[nodiscard]] static double SVGGetHeight(const TSvgImage* image);
    static void SVGFree(TSvgImage* image);
};

} // namespace DuiLib
