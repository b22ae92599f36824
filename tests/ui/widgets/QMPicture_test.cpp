// Pictures: the shared caches, sub-images, nine-grids, tiling, orientation and animation frames.

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempHome.h"
#include "support/TestResources.h"
#include "ui/framework/QMPicture.h"

namespace {

// Loads pictures through the static getters of CQMPicture, either from image files that a test
// writes into a temporary home or from the test resources, and checks their sizes, frames and
// drawing. Drawing goes onto a Canvas, an in-memory cairo surface, whose single pixels are then
// compared with these colours. The getters return the same object for the same name and the tests
// free none of them, so the cache is shared state that TearDown empties. Colours are written
// 0xAARRGGBB, as a CAIRO_FORMAT_ARGB32 pixel reads as one number.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// A target surface and its context, cleared to transparent.
struct Canvas {
    explicit Canvas(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface))
    {}
    ~Canvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Returns the raw pixel at x, y, which must lie inside the surface. The stride counts bytes
    // and a pixel takes 4: on a canvas 100 wide with a stride of 400, At(15, 25) reads at byte 25
    // * 400 + 15 * 4 = 10060.
    [[nodiscard]] uint32_t At(int x, int y)
    {
        // Cairo may hold back drawing; without the flush the memory read below could miss it.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override { qbt_test::StartTestResources(); }
    void TearDown() override
    {
        // The cache outlives the fixture object, so a picture left in it would be handed to the
        // next test that asks for the same name, with this test's corners.
        CQMPicture::ClearPictureCache();
        ReslibShutdown();
    }

    // A PNG of colour blocks: cells[row][column] of cell x cell pixels.
    std::wstring WriteBlocks(const std::string& name, const std::vector<std::vector<uint32_t>>& cells, int cell)
    {
        const int rows = static_cast<int>(cells.size());
        const int columns = static_cast<int>(cells[0].size());
        Canvas canvas(columns * cell, rows * cell);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const uint32_t argb = cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
                cairo_set_source_rgba(canvas.cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                      (argb & 0xFF) / 255.0, 1.0);
                cairo_rectangle(canvas.cr, c * cell, r * cell, cell, cell);
                cairo_fill(canvas.cr);
            }
        }
        // A name used twice in one test overwrites the earlier file; the reload test depends on
        // it.
        const std::string path = m_home.Root() + "/" + name;
        cairo_surface_write_to_png(canvas.surface, path.c_str());
        return Bsx::Utf8ToWide(path);
    }

    TempHome m_home;
};

// The lookup ignores case, and a hit returns the entry as it was first loaded: the second call's
// count of 1 and its zero corners change nothing. The width stays 48 / 2 = 24 and the corners stay
// 1, 2, 3, 4.
TEST_F(PictureTest, NamesDifferingInCaseShareOneEntryAndTheFirstCornersWin)
{
    IQMUIPicEx* first = CQMPicture::GetPicture(nullptr, L"menu_tick.png", 2, 1, 2, 3, 4);
    ASSERT_NE(first, nullptr);
    IQMUIPicEx* again = CQMPicture::GetPicture(nullptr, L"MENU_Tick.PNG", 1, 0, 0, 0, 0);
    EXPECT_EQ(first, again);
    int l = 0, t = 0, r = 0, b = 0;
    again->GetCorners(l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(again->GetWidth(), 24) << "two sub-images of a 48-pixel-wide picture";
    EXPECT_EQ(CQMPicture::GetPicture(nullptr, L"", 1, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(CQMPicture::GetPicture(nullptr, L"no_such_picture.png", 1, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(CQMPicture::CachedPictureCount(), 1u) << "a failed load is not cached";
    CQMPicture::ClearPictureCache();
    EXPECT_EQ(CQMPicture::CachedPictureCount(), 0u);
}

// The strip is 20 x 10 and is split into two sub-images of 10 x 10, red then green. Index 1 gives
// green; -1 and 2 lie outside 0 to 1 and fall back to index 0, red.
TEST_F(PictureTest, AnIndexOutsideTheSubImagesDrawsTheFirst)
{
    const std::wstring path = WriteBlocks("strip.png", {{kRed, kGreen}}, 10);
    IQMUIPicEx* picture = CQMPicture::GetFilePicture(2, 0, 0, 0, 0, path);
    ASSERT_NE(picture, nullptr);
    for (int index : {-1, 0, 1, 2}) {
        Canvas canvas(10, 10);
        picture->Draw(index, canvas.cr, RECT{0, 0, 10, 10}, false, false, nullptr);
        EXPECT_EQ(canvas.At(5, 5), index == 1 ? kGreen : kRed) << "index " << index;
    }
}

// The nine pieces land where the corners say, at 100 % and 200 %, with and without the centre.
TEST_F(PictureTest, NineGridPiecesLandInTheirPlaces)
{
    const std::wstring path =
        WriteBlocks("grid.png", {{kRed, kGreen, kRed}, {kGreen, kBlue, kGreen}, {kRed, kGreen, kRed}}, 10);
    // Corners of 10 match the block size, so each of the nine pieces has one colour and a pixel
    // tells which piece covers it.
    IQMUIPicEx* picture = CQMPicture::GetFilePicture(1, 10, 10, 10, 10, path);
    ASSERT_NE(picture, nullptr);
    struct Case {
        int percent;
        bool hole;
    };
    for (const Case& c : {Case{100, false}, Case{100, true}, Case{200, false}}) {
        DuiLib::CScalable scale;
        scale.SetDpiAndScaleFactor(96 * c.percent / 100, c.percent);
        const int k = c.percent / 100;
        Canvas canvas(100 * k, 60 * k);
        picture->DrawOnGraphics(0, canvas.cr, RECT{0, 0, 100, 60}, c.hole, &scale);
        struct Probe {
            int x, y;
            uint32_t colour;
        };
        // Logical points: corners 10 wide, edges and the centre stretched between them.
        const Probe probes[] = {{5, 5, kRed},     {50, 5, kGreen}, {95, 5, kRed},    {5, 30, kGreen}, {50, 30, kBlue},
                                {95, 30, kGreen}, {5, 55, kRed},   {50, 55, kGreen}, {95, 55, kRed}};
        for (const Probe& p : probes) {
            const uint32_t expected = c.hole && p.colour == kBlue ? 0u : p.colour;
            EXPECT_EQ(canvas.At(p.x * k, p.y * k), expected)
                << "at " << p.x << "," << p.y << " scale " << c.percent << " hole " << c.hole;
        }
        // Either side of the corner's edge at 10: point 9 is still in the corner, point 11 already
        // in the top edge. At 200 % these are pixels 18 and 22 around an edge at 20.
        EXPECT_EQ(canvas.At(9 * k, 9 * k), kRed) << "the corner keeps its size";
        EXPECT_EQ(canvas.At(11 * k, 9 * k), kGreen);
    }
}

TEST_F(PictureTest, ZeroCornersStretchInOnePieceAndTilingFillsExactlyItsRectangle)
{
    const std::wstring path = WriteBlocks("two.png", {{kRed, kGreen}}, 10);
    IQMUIPicEx* picture = CQMPicture::GetFilePicture(0, 0, 0, 0, 0, path);
    ASSERT_NE(picture, nullptr);
    Canvas stretched(80, 20);
    picture->DrawWithGdiPlus(0, stretched.cr, RECT{0, 0, 80, 20}, false, nullptr);
    // Stretched from 20 to 80 wide, the colours meet at x = 40. The probes stay 10 pixels away
    // from it, clear of blended pixels.
    EXPECT_EQ(stretched.At(30, 10), kRed);
    EXPECT_EQ(stretched.At(50, 10), kGreen);

    Canvas tiled(100, 100);
    // Tiles are 20 wide and begin at x = 15: red 15-24, green 25-34, red 35-44, green 45-54, then
    // red from 55, cut off after 61 by the right side at 62.
    picture->DrawTiled(0, tiled.cr, RECT{15, 25, 62, 40}, true, nullptr);
    EXPECT_EQ(tiled.At(15, 25), kRed) << "tiles start at the rectangle's own corner";
    EXPECT_EQ(tiled.At(26, 30), kGreen);
    EXPECT_EQ(tiled.At(36, 30), kRed) << "the 20-pixel tile repeats";
    EXPECT_EQ(tiled.At(61, 39), kRed);
    // One point just beyond each side. Right and bottom are exclusive, so 62 and 40 are already
    // outside.
    for (POINT outside : {POINT{14, 30}, POINT{62, 30}, POINT{30, 24}, POINT{30, 40}})
        EXPECT_EQ(tiled.At(outside.x, outside.y), 0u) << outside.x << "," << outside.y;
}

// A camera picture turned a quarter (EXIF orientation 6) is shown upright: its size swaps.
TEST_F(PictureTest, OrientationSixIsDrawnUpright)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 40, 20);
    gdk_pixbuf_fill(pixbuf, 0x336699FF);
    gchar* jpeg = nullptr;
    gsize size = 0;
    ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &jpeg, &size, "jpeg", nullptr, nullptr));
    g_object_unref(pixbuf);
    const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,    'I',  'I',
                                  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00,
                                  0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::string path = m_home.Root() + "/turned.jpg";
    {
        std::ofstream out(path, std::ios::binary);
        // A JPEG opens with a two-byte start marker. The EXIF segment goes directly behind it, and
        // the rest of the encoded picture follows from byte 2.
        out.write(jpeg, 2);
        out.write(reinterpret_cast<const char*>(exif), sizeof(exif));
        out.write(jpeg + 2, static_cast<std::streamsize>(size - 2));
    }
    g_free(jpeg);
    IQMUIPicEx* picture = CQMPicture::GetFilePicture(1, 0, 0, 0, 0, Bsx::Utf8ToWide(path));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 20);
    EXPECT_EQ(picture->GetHeight(), 40);
}

TEST_F(PictureTest, FramesOfAnimationsAndOfAOneFrameGif)
{
    IQMUIPicEx* spinner = CQMPicture::GetPicture(nullptr, L"waiting_spinner.gif", 1, 0, 0, 0, 0);
    ASSERT_NE(spinner, nullptr);
    EXPECT_GT(spinner->GetFrameCount(), 1);
    EXPECT_GT(spinner->GetFrameDelay(), 0);
    EXPECT_EQ(spinner->GetFrameDelay() % 10, 0) << "hundredths of a second";
    // Frame 3 must exist in the resource, since a number outside the frames falls back to 0, as
    // 999 shows below.
    spinner->SelectFrame(3);
    EXPECT_EQ(static_cast<CQMPicture*>(spinner)->GetCurrentFrame(), 3);
    spinner->SelectFrame(999);
    EXPECT_EQ(static_cast<CQMPicture*>(spinner)->GetCurrentFrame(), 0) << "outside the frames: the first";

    static const unsigned char kOnePixelGif[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,   0, '!', 0xF9, 4,
        0,   10,  0,   0,   0,   ',', 0, 0, 0, 0, 1,    0, 1, 0,    0,    2,    2, 'D', 1, 0,   ';'};
    const std::string path = m_home.Root() + "/one.gif";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kOnePixelGif), sizeof(kOnePixelGif));
    IQMUIPicEx* still = CQMPicture::GetFilePicture(1, 0, 0, 0, 0, Bsx::Utf8ToWide(path));
    ASSERT_NE(still, nullptr);
    // A GIF with a single frame counts as a still picture: no frames, no delay, and selecting
    // frame 1 leaves the current frame at 0.
    EXPECT_EQ(still->GetFrameCount(), 0);
    EXPECT_EQ(still->GetFrameDelay(), 0);
    still->SelectFrame(1);
    EXPECT_EQ(static_cast<CQMPicture*>(still)->GetCurrentFrame(), 0);
}

// A reload changes the cached object in place: the pointer taken before it stays valid and reports
// the new size. The file grows from one 8-pixel block to two, so the width goes from 8 to 16.
TEST_F(PictureTest, FilePicturesAreFoundReloadedOrRefused)
{
    const std::wstring path = WriteBlocks("photo.png", {{kRed}}, 8);
    EXPECT_EQ(CQMPicture::FindFilePicture(path), nullptr) << "finding never loads";
    IQMUIPicEx* picture = CQMPicture::GetFilePicture(1, 0, 0, 0, 0, path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(CQMPicture::FindFilePicture(path), picture);
    WriteBlocks("photo.png", {{kGreen, kGreen}}, 8);
    EXPECT_TRUE(CQMPicture::ReloadFilePicture(path));
    EXPECT_EQ(picture->GetWidth(), 16);
    EXPECT_FALSE(CQMPicture::ReloadFilePicture(L""));
    EXPECT_FALSE(CQMPicture::ReloadFilePicture(path + L".other"));
    const std::string empty = m_home.Root() + "/empty.png";
    // The file exists but holds no bytes, so it is the decoding that fails here, unlike the
    // missing file below.
    std::ofstream(empty).close();
    EXPECT_EQ(CQMPicture::GetFilePicture(1, 0, 0, 0, 0, Bsx::Utf8ToWide(empty)), nullptr);
    EXPECT_EQ(CQMPicture::GetFilePicture(1, 0, 0, 0, 0, path + L".missing"), nullptr);
}

TEST_F(PictureTest, SvgPicturesAreDrawnAtTheScaleAsked)
{
    IQMUIPicEx* icon = CQMPicture::GetPicture(nullptr, L"icon_mic.svg", 1, 0, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(static_cast<CQMPicture*>(icon)->IsSvg());
    EXPECT_EQ(static_cast<CQMPicture*>(icon)->GetImageCount(), 0);
    const int w = icon->GetWidth();
    ASSERT_GT(w, 0);
    DuiLib::CScalable twice;
    twice.SetDpiAndScaleFactor(192, 200);
    Canvas canvas(2 * w, 2 * icon->GetHeight());
    icon->DrawWithGdiPlus(0, canvas.cr, RECT{0, 0, w, icon->GetHeight()}, false, &twice);
    // Any pixel that is not fully transparent counts. This shows that something was drawn, not its
    // shape or its place.
    int painted = 0;
    for (int y = 0; y < 2 * icon->GetHeight(); ++y)
        for (int x = 0; x < 2 * w; ++x)
            painted += canvas.At(x, y) != 0 ? 1 : 0;
    EXPECT_GT(painted, 0) << "a drawing has no bitmap, but DrawWithGdiPlus draws it";
}

TEST_F(PictureTest, TheTooltipBackgroundDecodesIntoABitmapSlot)
{
    QMBitmapSlot slot;
    ASSERT_TRUE(CreateStreamFromResource(nullptr, L"ToolTipBottom.png", L"REVIRADAVAZ", slot));
    ASSERT_TRUE(slot.IsLoaded());
    EXPECT_EQ(slot.bitmap->Width(), 330);
    EXPECT_EQ(slot.bitmap->Height(), 338);
    Canvas canvas(10, 10);
    EXPECT_FALSE(CQMPicture::DrawToDC(QMBitmapSlot{}, canvas.cr, 0, 0, 0, 0, false, nullptr, RECT{0, 0, 10, 10},
                                      RECT{0, 0, 10, 10}));
    EXPECT_TRUE(CQMPicture::DrawToDC(slot, canvas.cr, 0, 0, 0, 0, false, nullptr, RECT{0, 0, 10, 10},
                                     RECT{100, 100, 110, 110}));
    EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFFF) << "the card's white inside";
    // The slot still holds the first bitmap here; a failed load must empty it and not leave the
    // old one behind.
    EXPECT_FALSE(CreateStreamFromResource(nullptr, L"NoSuch.png", L"REVIRADAVAZ", slot));
    EXPECT_FALSE(slot.IsLoaded());
}

} // namespace
