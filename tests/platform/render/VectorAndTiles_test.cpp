/*
 * Draws a vector picture and a tiled bitmap onto in-memory cairo surfaces and compares exact
 * pixels at the places where colours change. Both pictures go through CRenderEngine::DrawImage,
 * with attributes filled in by hand for the first and parsed from a string for the second.
 */
#include "duilib/render/ImageCache.h"
#include "duilib/render/UIRender.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace {

uint32_t Pixel(cairo_surface_t* s, int x, int y)
{
    // Pending drawing must reach the surface's memory before the bytes are read directly.
    cairo_surface_flush(s);
    // The stride is in bytes and may exceed four times the width, so the row is found before the
    // cast to 32-bit pixels.
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

TEST(VectorPictureTest, SvgIsRasterisedAtTheScaleItIsDrawnAt)
{
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
                            R"(<rect x="0" y="0" width="24" height="48" fill="#FF0000"/></svg>)";
    const std::vector<uint8_t> bytes(svg.begin(), svg.end());
    auto image = DuiLib::TImageData::Decode(bytes, 2.0, DuiLib::PictureSource::Own);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->IsVector());
    EXPECT_EQ(image->Width(), 48);
    EXPECT_DOUBLE_EQ(image->Density(), 2.0);
    // The size stays 48 units while the surface holds 48 x 2.0 = 96 pixels.
    EXPECT_EQ(cairo_image_surface_get_width(image->Surface()), 96);

    // Drawn at twice the size, the edge of the red half falls exactly at 48 px, with no blur.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 96);
    cairo_t* cr = cairo_create(target);
    DuiLib::TImageAttributes attr;
    attr.name = L"inline";
    const RECT rc{0, 0, 96, 96};
    EXPECT_TRUE(DuiLib::CRenderEngine::DrawImage(cr, *image, rc, rc, attr, 2.0));
    // The red part ends at 24 units, so at 2.0 column 47 is the last red one and 48 stays
    // transparent.
    EXPECT_EQ(Pixel(target, 47, 50), 0xFFFF0000u);
    EXPECT_EQ(Pixel(target, 48, 50), 0x00000000u);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

TEST(TiledPictureTest, XTiledRepeatsAtItsOwnSize)
{
    // A 4 x 4 picture: red on the left half, blue on the right.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* paint = cairo_create(tile);
    cairo_set_source_rgb(paint, 1, 0, 0);
    cairo_rectangle(paint, 0, 0, 2, 4);
    cairo_fill(paint);
    cairo_set_source_rgb(paint, 0, 0, 1);
    cairo_rectangle(paint, 2, 0, 2, 4);
    cairo_fill(paint);
    cairo_destroy(paint);
    auto image = DuiLib::TImageData::FromSurface(tile);
    // The picture is drawn after this release, so it must not depend on the caller's reference.
    cairo_surface_destroy(tile);

    DuiLib::TImageAttributes attr;
    ASSERT_TRUE(DuiLib::ParseImageAttributes(L"res='tile.png' xtiled='true'", attr));
    EXPECT_TRUE(attr.xtiled);
    EXPECT_FALSE(attr.ytiled);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 4);
    cairo_t* cr = cairo_create(target);
    const RECT rc{0, 0, 16, 4};
    EXPECT_TRUE(DuiLib::CRenderEngine::DrawImage(cr, *image, rc, rc, attr, 1.0));
    for (int x : {0, 4, 8, 12})
        EXPECT_EQ(Pixel(target, x, 1), 0xFFFF0000u) << x;
    for (int x : {2, 6, 10, 14})
        EXPECT_EQ(Pixel(target, x, 1), 0xFF0000FFu) << x;
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

} // namespace
