/*
 * Checks how text is measured, wrapped, given a font and drawn, through CRenderEngine and partly
 * through fontconfig itself. Measuring tests mostly compare sizes with one another, so few
 * absolute numbers depend on the font. Drawing tests render onto a canvas and then look for ink or
 * compare pixels. Tests that query fontconfig call InitFonts first, because they read its current
 * configuration.
 */
#include "duilib/render/TextEngine.h"
#include "duilib/render/UIRender.h"

#include "RenderTestFolder.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

using DuiLib::CRenderEngine;
using DuiLib::TFontInfo;

// The family is empty unless given, which measures the same as naming the shipped DejaVu Sans.
TFontInfo Font(int size, bool bold = false, const wchar_t* family = L"")
{
    TFontInfo font;
    font.family = family;
    font.size = size;
    font.bold = bold;
    return font;
}

// Columns and rows that hold ink, to see where text landed.
struct Ink {
    // The edges are inclusive, and -1 means that no ink was found. Tests check left against 0
    // before they trust the other edges.
    int left{-1}, right{-1}, top{-1}, bottom{-1};
};

Ink FindInk(const TestCanvas& canvas)
{
    Ink ink;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            // Skips pixels below about a quarter of full alpha, so the faint rim of smoothed
            // glyphs does not widen the box.
            if (Alpha(canvas.At(x, y)) < 0x40)
                continue;
            // The first hit has to replace -1, which would otherwise win each std::min. The right
            // and bottom edges need no such case, since std::max moves up from -1 by itself.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = ink.top < 0 ? y : std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

std::wstring Repeat(const std::wstring& part, int times)
{
    std::wstring out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// Gives each test a RenderTestFolder of its own for as long as the test runs.
class RenderTextTest : public ::testing::Test {
protected:
    RenderTestFolder m_folder;
};

TEST_F(RenderTextTest, UsesTheShippedFontsOnly)
{
    ASSERT_TRUE(CRenderEngine::InitFonts());
    EXPECT_TRUE(CRenderEngine::AreFontsShipped());
    EXPECT_EQ(CRenderEngine::GetDefaultFontFamily(), L"DejaVu Sans");

    std::set<std::string> families;
    FcConfig* config = FcConfigGetCurrent();
    // fontconfig keeps system fonts and fonts added by the application in separate sets, so both
    // are read to see what text could be drawn with.
    for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
        FcFontSet* fonts = FcConfigGetFonts(config, set);
        // A set can be null when it holds nothing. Sets and strings belong to fontconfig: they are
        // not freed here, and the names are copied.
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                families.insert(reinterpret_cast<const char*>(family));
        }
    }
    // Without this an empty list would pass, because the loop below would have nothing to check.
    ASSERT_TRUE(families.count("DejaVu Sans"));
    // rfind at position 0 tests for a prefix: "Noto Sans CJK SC" is accepted, while plain "Noto
    // Sans" is not, as it lacks CJK.
    for (const auto& family : families)
        EXPECT_TRUE(family == "DejaVu Sans" || family == "Noto Color Emoji" ||
                    (family.rfind("Noto Sans", 0) == 0 && family.find("CJK") != std::string::npos))
            << family;
}

TEST_F(RenderTextTest, MeasuringGivesTheRecordedSizeEveryTime)
{
    const std::wstring text = L"Meeting Room 12 - Join";
    const SIZE first = CRenderEngine::MeasureText(text, Font(16), DT_SINGLELINE, 0, 1.0);
    // Repeats the same call, so a result changed by state left from the first one would show.
    const SIZE second = CRenderEngine::MeasureText(text, Font(16), DT_SINGLELINE, 0, 1.0);
    EXPECT_EQ(first.cx, second.cx);
    EXPECT_EQ(first.cy, second.cy);
    // Recorded once with the shipped DejaVu Sans; any machine gives the same.
    EXPECT_EQ(first.cx, 186);
    EXPECT_EQ(first.cy, 19);
}

TEST_F(RenderTextTest, FacesTheLayoutsNameMeasureLikeTheShippedOne)
{
    const std::wstring text = L"Settings";
    const SIZE shipped = CRenderEngine::MeasureText(text, Font(14, false, L"DejaVu Sans"), DT_SINGLELINE, 0, 1.0);
    // Names that are not among the shipped fonts, and the empty name, must fall back to the same
    // face. Another fallback would change text widths and shift the layouts.
    for (const wchar_t* family : {L"Segoe UI", L"Arial", L"", L"No Such Family"}) {
        const SIZE size = CRenderEngine::MeasureText(text, Font(14, false, family), DT_SINGLELINE, 0, 1.0);
        EXPECT_EQ(size.cx, shipped.cx) << std::string(family, family + wcslen(family));
        EXPECT_EQ(size.cy, shipped.cy);
    }
}

// Combining marks stacked on one character are laid out up to the limit; real scripts' few
// marks are laid out whole, and a text of a thousand marks on a letter measures as one of eight.
TEST_F(RenderTextTest, CombiningMarksPastTheLimitAreNotLaidOut)
{
    using DuiLib::CTextEngine;
    // The combining acute accent, a mark drawn on the character before it. Kept as a string so
    // that Repeat can multiply it.
    const std::wstring acute(1, L'\u0301');
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring laid;
    };
    // The limit is eight marks per character and starts again at the next one: a thousand after
    // 'a' become 8, and the 9 after 'b' also become 8. Marks with no letter before them are
    // counted as well, so 20 become 8.
    const Case cases[] = {
        {"a few marks", L"e\u0302\u0323 Vi\u1EC7t", L"e\u0302\u0323 Vi\u1EC7t"},
        {"Devanagari", L"\u0915\u094D\u0937\u093F", L"\u0915\u094D\u0937\u093F"},
        {"an emoji and its selector", L"\u2764\uFE0F", L"\u2764\uFE0F"},
        {"eight", L"a" + Repeat(acute, 8) + L"b", L"a" + Repeat(acute, 8) + L"b"},
        {"a thousand", L"a" + Repeat(acute, 1000) + L"b" + Repeat(acute, 9),
         L"a" + Repeat(acute, 8) + L"b" + Repeat(acute, 8)},
        {"marks without a letter", Repeat(acute, 20), Repeat(acute, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTextEngine::LimitCombiningMarks(c.text), c.laid);
    }
    // The count runs on across the spans of one text.
    int carried = 0;
    EXPECT_EQ(CTextEngine::LimitCombiningMarks(L"a" + Repeat(acute, 5), &carried), L"a" + Repeat(acute, 5));
    // The first span left a count of 5, so 3 of these 5 marks still fit. The 'b' then sets the
    // count back to 0.
    EXPECT_EQ(CTextEngine::LimitCombiningMarks(Repeat(acute, 5) + L"b", &carried), Repeat(acute, 3) + L"b");
    EXPECT_EQ(carried, 0);

    const std::wstring worst = L"Zalgo " + Repeat(L"a" + Repeat(acute, 500), 8);
    const std::wstring limited = L"Zalgo " + Repeat(L"a" + Repeat(acute, 8), 8);
    // Equal sizes show that measuring applies the limit itself, without the caller shortening the
    // text first.
    const SIZE a = CRenderEngine::MeasureText(worst, Font(16), DT_WORDBREAK, 300, 1.0);
    const SIZE b = CRenderEngine::MeasureText(limited, Font(16), DT_WORDBREAK, 300, 1.0);
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
}

// A word longer than any line (a pasted key, a run of one letter) wraps letter by letter within
// the width, each line filled, and no letter is lost: the lines hold at least the word's length.
TEST_F(RenderTextTest, OverlongWordWrapsWithinItsWidthAndKeepsEveryLetter)
{
    struct Case {
        const char* name;
        std::wstring text;
    };
    // Apart from the one between words, these are unbroken runs of about 4096 characters, for
    // example 585 times 7 letters = 4095. They cover kerning, marks and a second script, where a
    // line's width is not simply a letter width times a count.
    const Case cases[] = {
        {"one letter", std::wstring(4096, L'w')},
        {"letters that kern", Repeat(L"AVAWiTo", 585)},
        {"letters with marks", Repeat(L"e\u0301", 2048)},
        {"between words", L"see " + std::wstring(3000, L'x') + L" and the end"},
        {"Cyrillic", Repeat(L"\u0436\u044B", 2048)},
    };
    constexpr int kWidth = 560;
    const TFontInfo font = Font(14);
    // The height of a line among many (lines are placed at unrounded positions).
    const double lineHeight = CRenderEngine::MeasureText(Repeat(L"w\n", 99) + L"w", font, 0, 0, 1.0).cy / 100.0;
    // The width of a capital W serves as a generous measure of one letter.
    const int em = CRenderEngine::MeasureText(L"W", font, DT_SINGLELINE, 0, 1.0).cx;
    ASSERT_GT(lineHeight, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SIZE line = CRenderEngine::MeasureText(c.text, font, DT_SINGLELINE, 0, 1.0);
        const SIZE wrapped = CRenderEngine::MeasureText(c.text, font, DT_WORDBREAK, kWidth, 1.0);
        EXPECT_LE(wrapped.cx, kWidth);
        // A line may stop short by the letter that no longer fits. Two W widths allow for that,
        // yet still catch lines broken far too early.
        EXPECT_GT(wrapped.cx, kWidth - 2 * em);
        // Rounded because the height is in whole pixels while the line height is a fraction.
        // Cutting off could lose a line.
        const int lines = static_cast<int>(std::lround(wrapped.cy / lineHeight));
        // Enough lines for every letter (wrapped lines and one long line differ in width by a few
        // per cent), and each line filled: no more lines than the letters need.
        EXPECT_GE(lines * kWidth, line.cx * 95 / 100);
        // With a W of 14 px and a long line of 28000 px, a line holds at least 560 - 28 = 532 px,
        // so at most 52 + 2 = 54 lines are allowed. The bound above asks for at least 26600 / 560,
        // so 48 lines.
        EXPECT_LE(lines, line.cx / (kWidth - 2 * em) + 2);
    }
}

TEST_F(RenderTextTest, FlagsShapeTheMeasuredBox)
{
    const std::wstring text = L"The room application signed this controller out";
    const SIZE line = CRenderEngine::MeasureText(text, Font(16), DT_SINGLELINE, 0, 1.0);
    // The text must be clearly wider than the 150 used below, or wrapping and shortening would not
    // be put to work.
    ASSERT_GT(line.cx, 200);

    const SIZE wrapped = CRenderEngine::MeasureText(text, Font(16), DT_WORDBREAK, 150, 1.0);
    EXPECT_LE(wrapped.cx, 150);
    EXPECT_GT(wrapped.cy, 2 * line.cy);

    const SIZE ellipsized = CRenderEngine::MeasureText(text, Font(16), DT_SINGLELINE | DT_END_ELLIPSIS, 150, 1.0);
    EXPECT_LE(ellipsized.cx, 150);
    // The lower bound makes sure the text was shortened to nearly fill the width, not cut down to
    // little more than the dots.
    EXPECT_GT(ellipsized.cx, 100);
    EXPECT_EQ(ellipsized.cy, line.cy);

    // DT_SINGLELINE wins over DT_WORDBREAK, so the width of 150 has no effect.
    const SIZE singleIgnoresWidth = CRenderEngine::MeasureText(text, Font(16), DT_SINGLELINE | DT_WORDBREAK, 150, 1.0);
    EXPECT_EQ(singleIgnoresWidth.cx, line.cx);

    // Without DT_SINGLELINE the newline starts a second line; with it the same text is one line
    // high.
    const SIZE twoLines = CRenderEngine::MeasureText(L"one\ntwo", Font(16), 0, 0, 1.0);
    const SIZE oneLine = CRenderEngine::MeasureText(L"one\ntwo", Font(16), DT_SINGLELINE, 0, 1.0);
    EXPECT_EQ(twoLines.cy, 2 * oneLine.cy);

    const SIZE doubled = CRenderEngine::MeasureText(text, Font(16), DT_SINGLELINE, 0, 2.0);
    // Allows 2 per cent, since glyph widths need not grow by exactly the scale factor.
    EXPECT_NEAR(double(doubled.cx), 2.0 * line.cx, 0.02 * line.cx);

    EXPECT_GT(CRenderEngine::MeasureText(L"Settings", Font(16, true), DT_SINGLELINE, 0, 1.0).cx,
              CRenderEngine::MeasureText(L"Settings", Font(16), DT_SINGLELINE, 0, 1.0).cx);

    const SIZE empty = CRenderEngine::MeasureText(L"", Font(16), DT_SINGLELINE, 0, 1.0);
    // An empty text has no height either, not the height of one blank line.
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, 0);
}

// "&" is a character of names and topics ("R&D review", "End & Accept"), not a mnemonic mark
// that vanishes, with or without DT_NOPREFIX.
TEST_F(RenderTextTest, AmpersandIsACharacter)
{
    // The casts give both styles one type, which a braced list in a range-based for needs.
    for (const UINT style : {UINT(DT_SINGLELINE), UINT(DT_SINGLELINE | DT_NOPREFIX)}) {
        const SIZE plain = CRenderEngine::MeasureText(L"Q and A", Font(16), style, 0, 1.0);
        // If '&' were taken as a mnemonic mark, this text would measure like "Q and A", and "&&"
        // below would measure like a single '&'.
        EXPECT_GT(CRenderEngine::MeasureText(L"Q &and A", Font(16), style, 0, 1.0).cx, plain.cx);
        EXPECT_GT(CRenderEngine::MeasureText(L"Q && A", Font(16), style, 0, 1.0).cx,
                  CRenderEngine::MeasureText(L"Q & A", Font(16), style, 0, 1.0).cx);
    }
}

TEST_F(RenderTextTest, CjkTextFindsAFallbackFace)
{
    const SIZE cjk = CRenderEngine::MeasureText(L"会议室", Font(16), DT_SINGLELINE, 0, 1.0);
    // Three characters at size 16 must take more than 30 px together, so text that was dropped or
    // laid out without width would fail.
    EXPECT_GT(cjk.cx, 30);
    EXPECT_GT(cjk.cy, 0);
}

// The first face of the shipped configuration's fallback order that draws a character, for text of one language.
std::string FaceDrawing(FcChar32 character, const char* language)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    // The configuration's rules go first, as they add fallback families by language. The defaults
    // then fill in what is still unset, and sorting needs both steps done.
    FcConfigSubstitute(FcConfigGetCurrent(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts in the list even when earlier ones cover their characters. The returned
    // set belongs to the caller.
    FcFontSet* sorted = FcFontSort(FcConfigGetCurrent(), pattern, FcFalse, nullptr, &result);
    std::string face;
    for (int i = 0; sorted && i < sorted->nfont && face.empty(); ++i) {
        FcCharSet* chars = nullptr;
        FcChar8* family = nullptr;
        // The character set and family name point into the font's pattern, so the name is copied
        // before the set is destroyed. If no font has the character, the result stays empty.
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
            FcCharSetHasChar(chars, character) &&
            FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            face = reinterpret_cast<const char*>(family);
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return face;
}

// Han characters take the glyph forms of the text's language: Taiwan's forms differ from the mainland's.
TEST_F(RenderTextTest, HanTextTakesTheFormsOfItsLanguage)
{
    ASSERT_TRUE(CRenderEngine::InitFonts());
    // Text in English still needs a face for Han characters, and the expected one is the
    // mainland's.
    const struct {
        const char* language;
        const char* face;
    } cases[] = {
        {"zh-cn", "Noto Sans CJK SC"},
        {"zh-tw", "Noto Sans CJK TC"},
        {"ja", "Noto Sans CJK JP"},
        {"en", "Noto Sans CJK SC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaceDrawing(0x8AAA, c.language), c.face) << c.language;
}

// A sign of no script after Latin text (the full-width colon after "ID") takes the glyph forms of
// the UI language, as the Han text around it does: Taiwan's and Japan's colon differ from the
// mainland's.
TEST_F(RenderTextTest, ASignAfterLatinTextTakesTheFormsOfTheUiLanguage)
{
    // Makes the shipped string tables reachable from the test's own folder. This must come before
    // the first LoadResXml below.
    std::filesystem::create_directory_symlink(RenderTestFolder::ShippedResources() / "strings",
                                              m_folder.Root() / "strings");
    ASSERT_TRUE(CRenderEngine::InitFonts());
    // Loads a string table, which sets the UI language, and draws the same text in the same font.
    // A difference between two results can then come from the language alone. EXPECT is used
    // because ASSERT cannot return from a lambda that yields a value.
    const auto drawn = [](unsigned int table) {
        EXPECT_TRUE(LoadResXml(table)) << table;
        TestCanvas canvas(120, 40);
        CRenderEngine::DrawText(canvas.cr(), RECT{0, 0, 120, 40}, L"ID\xFF1A", 0xFF000000, Font(24), DT_SINGLELINE,
                                1.0);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                pixels.push_back(PixelAt(canvas.surface(), x, y));
        return pixels;
    };
    const std::vector<uint32_t> mainland = drawn(508);
    // Compared inside EXPECT_TRUE so that a failure prints the language and not the values of the
    // 120 x 40 pixels.
    EXPECT_TRUE(drawn(509) != mainland) << "Traditional Chinese";
    EXPECT_TRUE(drawn(513) != mainland) << "Japanese";
}

TEST_F(RenderTextTest, AlignmentPlacesTheText)
{
    struct Case {
        UINT style;
        bool right;
        bool bottom;
        bool centre;
    };
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, false, false, false},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, true, true, false},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, false, false, true},
    };
    for (const auto& c : cases) {
        TestCanvas canvas(200, 60);
        CRenderEngine::DrawText(canvas.cr(), RECT{0, 0, 200, 60}, L"Join", 0xFF000000, Font(16), c.style, 1.0);
        const Ink ink = FindInk(canvas);
        // Needed first: with no ink, left is -1 and would pass as text on the left side.
        ASSERT_GE(ink.left, 0) << c.style;
        if (c.centre) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 100.0, 4.0);
            // The margin is wider vertically because the letters fill only part of the line's
            // height.
            EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30.0, 6.0);
        } else {
            // Checks both directions: the ink must start in the right half when right is set, and
            // in the left half when it is not.
            EXPECT_EQ(ink.left < 100, !c.right) << c.style;
            EXPECT_EQ(ink.top > 30, c.bottom) << c.style;
        }
    }
}

TEST_F(RenderTextTest, CalcRectDrawsNothingAndColourAlphaZeroIsOpaque)
{
    TestCanvas measured(200, 40);
    CRenderEngine::DrawText(measured.cr(), RECT{0, 0, 200, 40}, L"Join", 0xFF000000, Font(16),
                            DT_CALCRECT | DT_SINGLELINE, 1.0);
    // With DT_CALCRECT the call measures without painting, so no ink is found.
    EXPECT_LT(FindInk(measured).left, 0);

    TestCanvas drawn(200, 40);
    // A text colour whose alpha byte is 0 is drawn as opaque, unlike DrawColor, where alpha 0
    // paints nothing.
    CRenderEngine::DrawText(drawn.cr(), RECT{0, 0, 200, 40}, L"Join", 0x00BABACC, Font(16), DT_SINGLELINE, 1.0);
    EXPECT_GE(FindInk(drawn).left, 0);

    // Starts away from the origin with far edges much too large, so the test shows that the
    // rectangle is shrunk to the measured width and height.
    RECT rc{10, 10, 9999, 9999};
    CRenderEngine::CalcTextRect(rc, L"Join", Font(16), DT_CALCRECT | DT_SINGLELINE, 1.0);
    const SIZE size = CRenderEngine::MeasureText(L"Join", Font(16), DT_SINGLELINE, 0, 1.0);
    EXPECT_EQ(rc.right - rc.left, size.cx);
    EXPECT_EQ(rc.bottom - rc.top, size.cy);
}

TEST_F(RenderTextTest, DrawnTextStaysInsideItsRectangle)
{
    TestCanvas canvas(200, 40);
    // The text needs far more than the 40 px given, and the canvas reaches beyond the rectangle on
    // all sides, so ink that spills over would be seen.
    CRenderEngine::DrawText(canvas.cr(), RECT{20, 10, 60, 30}, L"A much longer text than fits", 0xFF000000, Font(16),
                            DT_SINGLELINE, 1.0);
    const Ink ink = FindInk(canvas);
    ASSERT_GE(ink.left, 0);
    EXPECT_GE(ink.left, 20);
    // Right and bottom are exclusive, hence strictly less than, while left and top may be touched.
    EXPECT_LT(ink.right, 60);
    EXPECT_GE(ink.top, 10);
    EXPECT_LT(ink.bottom, 30);
}

} // namespace
