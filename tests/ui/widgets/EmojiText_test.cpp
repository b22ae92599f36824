// Emoji in names, topics and chat are drawn in colour from the system's emoji face, not as the
// boxes of a face that lacks them.

#include "WidgetsFixture.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "duilib/render/UIRender.h"

namespace {

class EmojiTextTest : public WidgetsTest {};

// Pixels whose colour is clearly neither grey nor the text colour: the emoji's own colours.
int ColouredPixels(const std::wstring& text)
{
    constexpr int kSize = 96;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    DuiLib::TFontInfo font;
    font.size = 48;
    DuiLib::CRenderEngine::DrawText(cr, RECT{0, 0, kSize, kSize}, text, 0xFFFFFFFF, font,
                                    DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1.0);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int coloured = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint32_t px = 0;
            std::memcpy(&px, data + y * stride + x * 4, 4);
            const int r = (px >> 16) & 0xFF;
            const int g = (px >> 8) & 0xFF;
            const int b = px & 0xFF;
            coloured += (r - b > 80 || b - r > 80 || g - b > 80) ? 1 : 0;
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return coloured;
}

TEST_F(EmojiTextTest, AnEmojiIsDrawnInItsColours)
{
    // A thumbs-up and a party popper: both outside every text face the program ships.
    for (const wchar_t* emoji : {L"\U0001F44D", L"\U0001F389"})
        EXPECT_GT(ColouredPixels(emoji), 200)
            << "no colour glyph for U+" << std::hex << static_cast<uint32_t>(emoji[0]);
    // Plain text stays white on black: no colour creeps in.
    EXPECT_EQ(ColouredPixels(L"Aa"), 0);
}

} // namespace
