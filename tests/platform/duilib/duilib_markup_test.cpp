// The "<f N>" and "<n>" text markup of labels, buttons and texts that show HTML: how a text
// splits into runs, and that measuring and drawing use each run's font of the font table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DuiTestSupport.h"
#include "duilib/UIFontTable.h"
#include "reslib/reslib.h"

using namespace DuiLib;
using duitest::Page;

namespace {

class DuiMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReslibStartup(
            LoadResourceModuleFromFolder(Bsx::Utf8ToWide(std::string(QBT_TEST_SOURCE_DIR) + "/../resources")));
        CFontTable::Reload();
    }
    void TearDown() override
    {
        ReslibShutdown();
        CFontTable::Reload();
    }
};

struct MarkupRun {
    std::wstring text;
    int font;
    bool operator==(const MarkupRun&) const = default;
};

std::vector<MarkupRun> RunsOf(const std::wstring& markup)
{
    std::vector<MarkupRun> out;
    for (const TTextSpan& span : ParseTextMarkup(markup))
        out.push_back({span.text, span.fontIndex});
    return out;
}

TEST_F(DuiMarkupTest, TextSplitsIntoRunsOfTheirFonts)
{
    const struct {
        const wchar_t* markup;
        std::vector<MarkupRun> runs;
    } cases[] = {
        {L"<f 39>0</f><n><f 8>+</f>", {{L"0", 39}, {L"\n", -1}, {L"+", 8}}},
        {L"plain", {{L"plain", -1}}},
        {L"a<f 20>b<f 31>c</f>d</f>e", {{L"a", -1}, {L"b", 20}, {L"c", 31}, {L"d", 20}, {L"e", -1}}},
        {L"<f 12>open to the end", {{L"open to the end", 12}}},
        {L"</f>x</f>", {{L"x", -1}}},                             // a stray close changes nothing
        {L"<f  16 >x</f>", {{L"x", 16}}},                         // blanks around the number
        {L"<b>bold</b> <c #FF0000>red</c>", {{L"bold red", -1}}}, // other tags are dropped
        {L"<f x>y</f>", {{L"y", -1}}},                            // not a font index
        {L"1 < 2", {{L"1 < 2", -1}}},                             // a '<' without its '>'
        {L"two<n>lines", {{L"two\nlines", -1}}},
        {L"", {}},
        {L"<f 8></f>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.markup, c.markup + wcslen(c.markup)));
        EXPECT_EQ(RunsOf(c.markup), c.runs);
    }
    EXPECT_EQ(PlainTextOfMarkup(L"<f 39>0</f><n><f 8>+</f>"), L"0\n+");
}

TEST_F(DuiMarkupTest, RunsAreResolvedThroughTheManagersFontTable)
{
    Page page(R"(<Window><Font id="3" size="50" bold="false"/><Label name="l"/></Window>)");
    const std::vector<TTextSpan> spans =
        ParseTextMarkup(L"<f 3>own</f><f 39>shared</f>", [&](int i) { return page.manager->GetFont(i); });
    ASSERT_EQ(spans.size(), 2u);
    ASSERT_TRUE(spans[0].font && spans[1].font);
    EXPECT_EQ(spans[0].font->size, 50); // the layout's own font 3 over the shared table's
    EXPECT_EQ(spans[1].font->size, 39); // index N of the shared table is N pixels
}

// Width and height of a plain text in font N of the shared table.
SIZE Measured(CPaintManagerUI& manager, const std::wstring& text, int font, UINT style = DT_SINGLELINE)
{
    return CRenderEngine::MeasureText(text, manager.GetFont(font), style, 0, 1.0);
}

TEST_F(DuiMarkupTest, ALabelShowingHtmlMeasuresEachRunInItsFont)
{
    Page page(R"(<Window size="600,400"><VerticalLayout>
        <Label name="l" font="16" showhtml="true"/>
        <Label name="plain" font="16"/>
      </VerticalLayout></Window>)");
    auto* label = page.FindAs<CLabelUI>(L"l");
    CPaintManagerUI& m = *page.manager;
    const SIZE zero39 = Measured(m, L"0", 39);
    const SIZE plus8 = Measured(m, L"+", 8);
    const SIZE twelve39 = Measured(m, L"12", 39);
    const SIZE rest16 = Measured(m, L"34", 16);
    const struct {
        const wchar_t* markup;
        UINT style;
        int width;
        int height;
    } cases[] = {
        // The dial pad's zero key: a big digit over a small "+" on a second line.
        {L"<f 39>0</f><n><f 8>+</f>", DT_WORDBREAK | DT_CENTER, std::max(zero39.cx, plus8.cx), zero39.cy + plus8.cy},
        // One line of two fonts: the widths add up, the taller font sets the height.
        {L"<f 39>12</f>34", DT_SINGLELINE, twelve39.cx + rest16.cx, std::max(twelve39.cy, rest16.cy)},
        // Without a font of its own a run takes the label's.
        {L"34", DT_SINGLELINE, rest16.cx, rest16.cy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.markup, c.markup + wcslen(c.markup)));
        label->SetTextStyle(c.style);
        label->SetText(c.markup);
        const SIZE size = label->MeasureText(0);
        // Runs laid out together may round one pixel differently from texts measured alone.
        EXPECT_NEAR(size.cx, c.width, 1);
        EXPECT_NEAR(size.cy, c.height, 1);
    }
    // With HTML off the markup is text.
    auto* plain = page.FindAs<CLabelUI>(L"plain");
    plain->SetText(L"<f 39>0</f>");
    EXPECT_EQ(plain->MeasureText(0).cx, Measured(m, L"<f 39>0</f>", 16).cx);
}

TEST_F(DuiMarkupTest, ALabelSizedToItsTextTakesTheRunsFonts)
{
    Page page(R"(<Window size="800,200"><HorizontalLayout>
        <Label name="auto" font="16" showhtml="true" autocalcwidth="true" textpadding="10,0,10,0"
               text="Dial &lt;f 39&gt;+1&lt;/f&gt; now"/>
        <Control/>
      </HorizontalLayout></Window>)");
    page.manager->UpdateLayout();
    CPaintManagerUI& m = *page.manager;
    const int expected = Measured(m, L"Dial ", 16).cx + Measured(m, L"+1", 39).cx + Measured(m, L" now", 16).cx + 20;
    EXPECT_NEAR(page.Find(L"auto")->GetWidth(), expected, 2);
    EXPECT_GT(page.Find(L"auto")->GetWidth(), Measured(m, L"Dial +1 now", 16).cx + 20);
}

// Rows of the control that hold a dark pixel, as bands [first, last].
std::vector<std::pair<int, int>> InkBands(cairo_surface_t* surface, const RECT& rc)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = rc.top; y < rc.bottom; ++y) {
        bool ink = false;
        for (int x = rc.left; x < rc.right && !ink; ++x) {
            const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            ink = (px & 0xFF) < 0x80; // blue channel of black text on white
        }
        if (ink && !inBand)
            bands.emplace_back(y, y);
        if (ink)
            bands.back().second = y;
        inBand = ink;
    }
    return bands;
}

TEST_F(DuiMarkupTest, TheZeroKeyDrawsABigDigitOverASmallPlus)
{
    Page page(R"(<Window size="400,200"><HorizontalLayout bkcolor="#FFFFFFFF">
        <Button name="zero" width="144" height="128" font="24" textcolor="#FF000000" bkcolor="#FFFFFFFF"/>
        <Button name="plain" width="144" height="128" font="24" textcolor="#FF000000" bkcolor="#FFFFFFFF"/>
      </HorizontalLayout></Window>)",
              400, 200);
    auto* zero = page.FindAs<CButtonUI>(L"zero");
    zero->SetShowHtml(true);
    zero->SetAttribute(L"align", L"multiline");
    zero->SetText(L"<f 39>0</f><n><f 8>+</f>");
    page.FindAs<CButtonUI>(L"plain")->SetText(L"0");
    ASSERT_TRUE(page.manager->Paint());
    ASSERT_TRUE(page.manager->SavePng(std::string(QBT_TEST_BINARY_DIR) + "/duilib_markup_zero_key.png"));

    const auto bands = InkBands(page.manager->GetOffscreenSurface(), zero->GetPos());
    ASSERT_EQ(bands.size(), 2u); // the digit, then the plus below it
    const int digit = bands[0].second - bands[0].first + 1;
    const int plus = bands[1].second - bands[1].first + 1;
    EXPECT_GT(digit, 2 * plus);
    // The digit is drawn in font 39, larger than the key's own font 24.
    const auto single = InkBands(page.manager->GetOffscreenSurface(), page.Find(L"plain")->GetPos());
    ASSERT_EQ(single.size(), 1u);
    EXPECT_GT(digit, single[0].second - single[0].first + 1);
}

} // namespace
