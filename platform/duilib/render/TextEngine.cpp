#include "duilib/render/TextEngine.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "reslib/reslib.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace DuiLib {

namespace {

constexpr const char* kDefaultFamily = "DejaVu Sans";

// The text in UTF-8 as it is laid out, its marks limited; `marks` carries the count over from the
// text before (the spans of one text).
std::string LaidUtf8(const std::wstring& text, int& marks)
{
    const bool mayHaveMarks =
        std::any_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<uint32_t>(c) >= 0x300; });
    if (!mayHaveMarks) {
        marks = 0;
        return Bsx::WideToUtf8(text);
    }
    return Bsx::WideToUtf8(CTextEngine::LimitCombiningMarks(text, &marks));
}
constexpr double kResolutionDpi = 96.0;

// What the selected string table's language asks of text: its tag, for font choice (CJK forms)
// and line breaking, and the CJK face whose glyph forms it wants where they differ from the
// default (simplified) ones.
struct TableLanguage {
    unsigned int table;
    const char* tag;
    const char* cjkFace;
};

const TableLanguage& LanguageOfTable(unsigned int table)
{
    static constexpr TableLanguage kLanguages[] = {
        {508, "zh-cn", nullptr}, {509, "zh-tw", "Noto Sans CJK TC"}, {510, "de", nullptr},    {511, "es", nullptr},
        {512, "fr", nullptr},    {513, "ja", "Noto Sans CJK JP"},    {514, "pt-br", nullptr}, {515, "ru", nullptr},
    };
    static constexpr TableLanguage kEnglish{507, "en", nullptr};
    for (const TableLanguage& language : kLanguages)
        if (language.table == table)
            return language;
    return kEnglish;
}

std::filesystem::path FontsFolder()
{
    std::wstring root = GetResourcePath();
    if (root.empty()) {
        // Text may be measured before the loader starts (tools, tests): find the folder the
        // same way the loader will.
        ResModule module = LoadResourceModule();
        root = GetResourceModuleFolder(module);
        FreeResourceModule(module);
    }
    if (root.empty())
        return {};
    // Font files are opened by path whenever a face is first used: keep the real path, not one
    // through a link that may go away.
    const std::filesystem::path fonts = std::filesystem::path(Bsx::WideToUtf8(root)) / "fonts";
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(fonts, ec);
    return ec ? fonts : real;
}

// A sign that belongs to no script (a full-width colon after "ID") joins the Latin run before it,
// and the Latin run's fallback faces follow the English rules: the UI language's own CJK face
// goes into the family list itself, so such a sign takes that language's forms too.
std::string FamilyOf(const TFontInfo& font)
{
    std::string family = font.family.empty() ? std::string(kDefaultFamily) : Bsx::WideToUtf8(font.family);
    if (const char* cjk = LanguageOfTable(GetSelectedStringTable()).cjkFace)
        family.append(",").append(cjk);
    return family;
}

double PixelSize(const TFontInfo& font, double scale)
{
    return std::max(1.0, font.size * scale);
}

using SetConfigFn = void (*)(PangoFcFontMap*, FcConfig*);

// pango_fc_font_map_set_config lives in pangoft2, which pangocairo loads but our link line does
// not name; look it up in the loaded libraries.
SetConfigFn FindSetConfig()
{
    return reinterpret_cast<SetConfigFn>(dlsym(RTLD_DEFAULT, "pango_fc_font_map_set_config"));
}

// A word no line of the width can hold (more letters than fit at a quarter of the font's size
// each) is wrapped letter by letter. Laid out as one piece, pango shapes what is left of it again
// for every line it breaks off; cut into pieces of its own (a fallback attribute that changes
// nothing), each line shapes one piece. Such a word is wrapped without hyphens: it is no word of
// a language (an address, a key, a run of one letter), and a hyphen would read as part of it.
void WrapOverlongWords(PangoAttrList* attrs, const std::string& utf8, int width, double pixelSize)
{
    constexpr int kPieceLetters = 64;
    const int longest = std::max(kPieceLetters, static_cast<int>(width / std::max(1.0, pixelSize / 4.0)));
    if (static_cast<int>(utf8.size()) <= longest)
        return;
    const int chars = static_cast<int>(g_utf8_strlen(utf8.c_str(), static_cast<gssize>(utf8.size())));
    if (chars <= longest)
        return;
    std::vector<PangoLogAttr> logAttrs(static_cast<size_t>(chars) + 1);
    pango_get_log_attrs(utf8.c_str(), static_cast<int>(utf8.size()), -1, pango_language_from_string("en"),
                        logAttrs.data(), static_cast<int>(logAttrs.size()));
    std::vector<int> offsets(static_cast<size_t>(chars) + 1); // byte offset of each character
    const char* p = utf8.c_str();
    for (int i = 0; i < chars; ++i, p = g_utf8_next_char(p))
        offsets[static_cast<size_t>(i)] = static_cast<int>(p - utf8.c_str());
    offsets[static_cast<size_t>(chars)] = static_cast<int>(utf8.size());
    const auto insert = [&](PangoAttribute* attribute, int from, int to) {
        attribute->start_index = static_cast<guint>(offsets[static_cast<size_t>(from)]);
        attribute->end_index = static_cast<guint>(offsets[static_cast<size_t>(to)]);
        pango_attr_list_insert(attrs, attribute);
    };
    int wordStart = 0;
    for (int i = 1; i <= chars; ++i) {
        const PangoLogAttr& at = logAttrs[static_cast<size_t>(i)];
        if (i < chars && !at.is_line_break && !at.is_mandatory_break)
            continue;
        if (i - wordStart > longest) {
            insert(pango_attr_insert_hyphens_new(FALSE), wordStart, i);
            // Pieces end where a character ends, never between a letter and its marks.
            int pieceStart = wordStart;
            for (int end = pieceStart + kPieceLetters; end < i; ++end) {
                if (!logAttrs[static_cast<size_t>(end)].is_cursor_position)
                    continue;
                insert(pango_attr_fallback_new(TRUE), pieceStart, end);
                pieceStart = end;
                end = pieceStart + kPieceLetters - 1;
            }
            insert(pango_attr_fallback_new(TRUE), pieceStart, i);
        }
        wordStart = i;
    }
}
} // namespace

std::wstring CTextEngine::LimitCombiningMarks(const std::wstring& text, int* carried)
{
    int marks = carried ? *carried : 0;
    std::wstring kept;
    kept.reserve(text.size());
    size_t dropped = 0;
    for (const wchar_t c : text) {
        if (!g_unichar_ismark(static_cast<gunichar>(c)))
            marks = 0;
        else if (++marks > kMaxCombiningMarks) {
            ++dropped;
            continue;
        }
        kept.push_back(c);
    }
    if (carried)
        *carried = marks;
    if (dropped > 0) {
        static std::once_flag logged;
        std::call_once(logged, [dropped] {
            QBT_LOG(logging::LOG_WARNING)
                << "[render] a text stacks more than " << kMaxCombiningMarks << " combining marks on one character; "
                << dropped << " marks past that are not laid out (logged once)";
        });
    }
    return kept;
}

CTextEngine& CTextEngine::Instance()
{
    // Never destroyed: pango objects must outlive every static that still paints at exit.
    static CTextEngine* engine = new CTextEngine();
    return *engine;
}

CTextEngine::~CTextEngine()
{
    if (m_measureContext)
        g_object_unref(m_measureContext);
    if (m_drawContext)
        g_object_unref(m_drawContext);
    if (m_fontMap)
        g_object_unref(m_fontMap);
    if (m_fontOptions)
        cairo_font_options_destroy(m_fontOptions);
}

bool CTextEngine::EnsureFonts()
{
    std::lock_guard guard(m_lock);
    InitLocked();
    return m_shipped;
}

bool CTextEngine::FontsShipped()
{
    return EnsureFonts();
}

void CTextEngine::InitLocked()
{
    if (m_initialised)
        return;
    m_initialised = true;

    FcConfig* config = nullptr;
    const std::filesystem::path fonts = FontsFolder();
    const std::filesystem::path confFile = fonts / "fonts.conf";
    std::error_code ec;
    if (!fonts.empty() && std::filesystem::is_regular_file(confFile, ec)) {
        config = FcConfigCreate();
        const bool parsed = FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(confFile.c_str()), FcTrue);
        const bool built = parsed && FcConfigBuildFonts(config);
        const bool added = built && FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(fonts.c_str()));
        if (!added) {
            QBT_LOG(logging::LOG_ERROR) << "[render] font configuration " << confFile.string() << " not usable";
            FcConfigDestroy(config);
            config = nullptr;
        }
    } else {
        QBT_LOG(logging::LOG_ERROR) << "[render] no shipped fonts (" << fonts.string()
                                    << "); text uses the system's fonts";
    }

    m_fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!m_fontMap)
        m_fontMap = pango_cairo_font_map_new();
    if (config) {
        // The process's current configuration too, so nothing in it sees the machine's fonts.
        FcConfigSetCurrent(config);
        const GType fcFontMapType = g_type_from_name("PangoFcFontMap");
        SetConfigFn setConfig = FindSetConfig();
        if (setConfig && fcFontMapType && g_type_is_a(G_OBJECT_TYPE(m_fontMap), fcFontMapType))
            setConfig(reinterpret_cast<PangoFcFontMap*>(m_fontMap), config);
        FcConfigDestroy(config);
        m_shipped = true;
    }
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m_fontMap), kResolutionDpi);

    m_fontOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(m_fontOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(m_fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(m_fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(m_fontOptions, CAIRO_SUBPIXEL_ORDER_RGB);

    for (PangoContext** context : {&m_measureContext, &m_drawContext}) {
        *context = pango_font_map_create_context(m_fontMap);
        pango_cairo_context_set_font_options(*context, m_fontOptions);
        pango_cairo_context_set_resolution(*context, kResolutionDpi);
        pango_context_set_language(*context, pango_language_from_string("en"));
        // Unrounded glyph positions: a text measured at one DPI scale is that scale times its
        // size at another.
        pango_context_set_round_glyph_positions(*context, FALSE);
    }
}

PangoLayout* CTextEngine::MakeLayout(PangoContext* context, const LaidText& text, const TFontInfo& font, UINT style,
                                     int width, int height, double scale)
{
    const std::string& utf8 = text.utf8;
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));

    const double factor = scale > 0 ? scale : 1.0;
    PangoFontDescription* desc = pango_font_description_new();
    const std::string family = FamilyOf(font);
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, PixelSize(font, factor) * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);

    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(
        attrs, pango_attr_language_new(pango_language_from_string(LanguageOfTable(GetSelectedStringTable()).tag)));
    // Underlines per range: the whole text's, except where a run's own font says otherwise.
    std::vector<std::pair<int, int>> underlined;
    int covered = 0;
    for (const LaidText::Run& run : text.runs) {
        if (font.underline && run.start > covered)
            underlined.emplace_back(covered, run.start);
        if (run.font.underline)
            underlined.emplace_back(run.start, run.end);
        covered = run.end;
        const auto apply = [&attrs, &run](PangoAttribute* attribute) {
            attribute->start_index = static_cast<guint>(run.start);
            attribute->end_index = static_cast<guint>(run.end);
            pango_attr_list_insert(attrs, attribute);
        };
        apply(pango_attr_family_new(FamilyOf(run.font).c_str()));
        apply(pango_attr_size_new_absolute(static_cast<int>(PixelSize(run.font, factor) * PANGO_SCALE)));
        apply(pango_attr_weight_new(run.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
        apply(pango_attr_style_new(run.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
    }
    if (font.underline && static_cast<int>(utf8.size()) > covered)
        underlined.emplace_back(covered, static_cast<int>(utf8.size()));
    for (const auto& [start, end] : underlined) {
        PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        underline->start_index = static_cast<guint>(start);
        underline->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attrs, underline);
    }
    const bool singleLine = (style & DT_SINGLELINE) != 0;
    const bool wordBreak = (style & DT_WORDBREAK) != 0 && !singleLine;
    const bool ellipsis = (style & DT_END_ELLIPSIS) != 0;
    if (width > 0 && wordBreak)
        WrapOverlongWords(attrs, utf8, width, PixelSize(font, factor));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_single_paragraph_mode(layout, singleLine);
    if (width > 0 && (wordBreak || ellipsis)) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsis) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            // A wrapped text ellipsizes its last line that fits; an unwrapped one its first.
            pango_layout_set_height(layout, wordBreak && height > 0 ? height * PANGO_SCALE : -1);
        }
    }
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if (style & DT_CENTER)
        alignment = PANGO_ALIGN_CENTER;
    else if (style & DT_RIGHT)
        alignment = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout, alignment);
    return layout;
}

CTextEngine::LaidText CTextEngine::LayOut(const std::wstring& text)
{
    LaidText laid;
    // Texts are drawn as they are: "&" is a character (names, topics, "End & Accept"), never a
    // keyboard mnemonic, which a touch screen has no use for; DT_NOPREFIX changes nothing.
    int marks = 0;
    laid.utf8 = LaidUtf8(text, marks);
    return laid;
}

CTextEngine::LaidText CTextEngine::LayOut(const std::vector<TTextSpan>& spans)
{
    LaidText laid;
    int marks = 0;
    for (const TTextSpan& span : spans) {
        const int start = static_cast<int>(laid.utf8.size());
        laid.utf8 += LaidUtf8(span.text, marks);
        const int end = static_cast<int>(laid.utf8.size());
        if (span.font && end > start)
            laid.runs.push_back(LaidText::Run{start, end, *span.font});
    }
    return laid;
}

SIZE CTextEngine::Measure(const std::wstring& text, const TFontInfo& font, UINT style, int maxWidth, int maxHeight,
                          double scale)
{
    if (text.empty())
        return SIZE{0, 0};
    return MeasureLaid(LayOut(text), font, style, maxWidth, maxHeight, scale);
}

SIZE CTextEngine::Measure(const std::vector<TTextSpan>& spans, const TFontInfo& font, UINT style, int maxWidth,
                          int maxHeight, double scale)
{
    const LaidText laid = LayOut(spans);
    if (laid.utf8.empty())
        return SIZE{0, 0};
    return MeasureLaid(laid, font, style, maxWidth, maxHeight, scale);
}

SIZE CTextEngine::MeasureLaid(const LaidText& text, const TFontInfo& font, UINT style, int maxWidth, int maxHeight,
                              double scale)
{
    std::lock_guard guard(m_lock);
    InitLocked();
    PangoLayout* layout = MakeLayout(m_measureContext, text, font, style, maxWidth, maxHeight, scale);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return SIZE{std::max(0, logical.width), std::max(0, logical.height)};
}

void CTextEngine::Draw(cairo_t* cr, const RECT& rc, const std::wstring& text, DWORD argb, const TFontInfo& font,
                       UINT style, double scale)
{
    if (text.empty())
        return;
    DrawLaid(cr, rc, LayOut(text), argb, font, style, scale);
}

void CTextEngine::Draw(cairo_t* cr, const RECT& rc, const std::vector<TTextSpan>& spans, DWORD argb,
                       const TFontInfo& font, UINT style, double scale)
{
    const LaidText laid = LayOut(spans);
    if (laid.utf8.empty())
        return;
    DrawLaid(cr, rc, laid, argb, font, style, scale);
}

void CTextEngine::DrawLaid(cairo_t* cr, const RECT& rc, const LaidText& text, DWORD argb, const TFontInfo& font,
                           UINT style, double scale)
{
    if (!cr || (style & DT_CALCRECT))
        return;
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0)
        return;
    std::lock_guard guard(m_lock);
    InitLocked();
    pango_cairo_update_context(cr, m_drawContext);
    PangoLayout* layout = MakeLayout(m_drawContext, text, font, style, width, height, scale);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);

    double x = rc.left;
    if (pango_layout_get_width(layout) < 0) {
        if (style & DT_CENTER)
            x += std::floor((width - logical.width) / 2.0);
        else if (style & DT_RIGHT)
            x += width - logical.width;
    }
    double y = rc.top;
    if (style & DT_VCENTER)
        y += std::floor((height - logical.height) / 2.0);
    else if (style & DT_BOTTOM)
        y += height - logical.height;

    // Text colours are taken as GDI takes them: an alpha of 0 means an opaque colour.
    const DWORD alpha = (argb >> 24) & 0xFF;
    const double a = alpha == 0 ? 1.0 : alpha / 255.0;
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, width, height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, a);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

} // namespace DuiLib

#if defined(QBT_SANITIZE_ADDRESS)
// Fontconfig stores the pointers inside its patterns as encoded offsets, so the leak checker
// cannot see that the font map's caches still hold them and reports each cached pattern. Weak, so
// a program with suppressions of its own keeps them.
extern "C" __attribute__((weak, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:FcValueSave\nleak:FcLangSetCopy\nleak:FcPatternObjectAddWithBinding\nleak:libfontconfig.so\n";
}
#endif
