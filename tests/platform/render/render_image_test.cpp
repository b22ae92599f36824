/*
 * Draws pictures and simple shapes onto small canvases and checks single pixels, mostly on both
 * sides of an expected border. The fixture writes a nine-cell PNG into its folder and empties the
 * shared picture cache around each test. Most fixture tests then pass an attribute string to
 * DrawImageString, which has to parse it, find the picture and draw it. Others look at the cache
 * or at decoded frames directly, and the last two tests need no fixture.
 */
#include "duilib/render/UIRender.h"

#include "RenderTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using DuiLib::CImageCache;
using DuiLib::CRenderEngine;

// Alpha is the top byte. Being opaque, these values are the same in cairo's premultiplied pixels,
// so they can be compared with canvas pixels directly.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// A 9x9 picture cut in a 3-pixel grid: red corners, green edges, blue centre.
void WriteNineGridPng(const std::filesystem::path& file)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 9, 9);
    cairo_t* cr = cairo_create(surface);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A cell is a corner when neither its row nor its column is the middle one. Row 1,
            // column 0 is neither corner nor centre and so becomes a green edge.
            const bool corner = row != 1 && col != 1;
            const bool centre = row == 1 && col == 1;
            const uint32_t colour = centre ? kBlue : corner ? kRed : kGreen;
            // Right and bottom edges are exclusive: column 1 spans 3 to 6 and fills pixels 3, 4
            // and 5, so neighbouring cells meet without overlap.
            CRenderEngine::DrawColor(cr, RECT{col * 3, row * 3, col * 3 + 3, row * 3 + 3}, colour);
        }
    }
    cairo_destroy(cr);
    // ASSERT_TRUE can be used because the function returns void. A fatal failure here happens
    // within SetUp, so gtest does not run the test body.
    ASSERT_TRUE(CRenderEngine::SavePng(surface, file.string()));
    cairo_surface_destroy(surface);
}

// gtest builds a new fixture object per test, so the folder is created before SetUp and goes away
// after TearDown. The cache is shared by the whole process and has to be emptied by hand.
class RenderImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures are cached by name, so a nine.png left by an earlier test could be served
        // instead of the file written next.
        CRenderEngine::ClearImageCache();
        // Stored with a capital N while most tests ask for 'nine.png', so they also rely on the
        // lookup ignoring case.
        WriteNineGridPng(m_folder.Images() / "Nine.png");
    }
    void TearDown() override { CRenderEngine::ClearImageCache(); }

    RenderTestFolder m_folder;
};

TEST_F(RenderImageTest, NineGridKeepsCornersAndStretchesTheRest)
{
    TestCanvas canvas(30, 30);
    const RECT all{0, 0, 30, 30};
    // Corners of 3 pixels stay 3 pixels wide on the 30-pixel target: 0 to 2 and 27 to 29. The
    // middle 3 pixels of the picture stretch over 3 to 26.
    ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.cr(), all, all,
                                               L"res='nine.png' restype='REVIRADAVAZ' corner='3,3,3,3'", 1.0));
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    // Points next to the borders catch an error of one pixel or colours bleeding into each other:
    // 2,2 is the last red and 3,3 the first blue.
    const Probe probes[] = {
        {0, 0, kRed},     {2, 2, kRed},   {29, 0, kRed},   {27, 27, kRed},  {0, 29, kRed},
        {15, 1, kGreen},  {4, 1, kGreen}, {25, 1, kGreen}, {1, 15, kGreen}, {28, 15, kGreen},
        {15, 28, kGreen}, {3, 3, kBlue},  {15, 15, kBlue}, {26, 26, kBlue},
    };
    for (const auto& p : probes)
        EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(RenderImageTest, CornersScaleWithTheDpiFactor)
{
    TestCanvas canvas(40, 40);
    const RECT all{0, 0, 40, 40};
    // At factor 2.0 a 3-pixel corner covers 6 target pixels, so red fills 0 to 5 and 34 to 39, and
    // column 6 already belongs to the middle.
    ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.cr(), all, all, L"res='Nine.png' corner='3,3,3,3'", 2.0));
    EXPECT_EQ(canvas.At(5, 5), kRed);
    EXPECT_EQ(canvas.At(6, 20), kBlue);
    EXPECT_EQ(canvas.At(20, 5), kGreen);
    EXPECT_EQ(canvas.At(34, 34), kRed);
}

TEST_F(RenderImageTest, DestIsRelativeToTheControlAndClippedToThePaintRect)
{
    TestCanvas canvas(60, 60);
    const RECT item{10, 10, 50, 50};
    const RECT paint{0, 0, 60, 60};
    // The source cuts out the blue centre. dest counts from the item's corner, so 5 to 15 lands on
    // 15 to 25: pixels 15 and 24 are painted, 14 and 25 are not.
    ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.cr(), item, paint,
                                               L"res='nine.png' source='3,3,6,6' dest='5,5,15,15'", 1.0));
    EXPECT_EQ(canvas.At(15, 15), kBlue);
    EXPECT_EQ(canvas.At(24, 24), kBlue);
    EXPECT_EQ(Alpha(canvas.At(14, 14)), 0u);
    EXPECT_EQ(Alpha(canvas.At(25, 25)), 0u);

    TestCanvas clipped(60, 60);
    // The same drawing with a paint rectangle ending at 20: column 19 is still painted and column
    // 20 is not.
    ASSERT_TRUE(CRenderEngine::DrawImageString(clipped.cr(), item, RECT{0, 0, 20, 60},
                                               L"res='nine.png' source='3,3,6,6' dest='5,5,15,15'", 1.0));
    EXPECT_EQ(clipped.At(19, 19), kBlue);
    EXPECT_EQ(Alpha(clipped.At(20, 19)), 0u);
}

TEST_F(RenderImageTest, FadeIsAlpha)
{
    TestCanvas canvas(9, 9);
    const RECT all{0, 0, 9, 9};
    ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.cr(), all, all, L"res='nine.png' fade ='128'", 1.0));
    // An opaque pixel faded by 128 of 255 ends with alpha 128, give or take one for rounding.
    EXPECT_NEAR(double(Alpha(canvas.At(4, 4))), 128.0, 1.0);

    TestCanvas none(9, 9);
    // A fade of 0 still counts as success although nothing is painted.
    ASSERT_TRUE(CRenderEngine::DrawImageString(none.cr(), all, all, L"res='nine.png' fade='0'", 1.0));
    EXPECT_EQ(Alpha(none.At(4, 4)), 0u);
}

TEST_F(RenderImageTest, FitCenterKeepsTheAspectRatio)
{
    TestCanvas canvas(36, 18);
    const RECT all{0, 0, 36, 18};
    // The 9 x 9 picture fits 36 x 18 at factor 2, giving an 18-pixel square at columns 9 to 26
    // with cells of 6 pixels. So 10,1 is a red corner, 18,9 the blue centre, and columns 4 and 31
    // stay empty.
    ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.cr(), all, all, L"res='nine.png' scaletype='fitcenter'", 1.0));
    EXPECT_EQ(Alpha(canvas.At(4, 9)), 0u); // left of the centred square
    EXPECT_EQ(canvas.At(18, 9), kBlue);
    EXPECT_EQ(canvas.At(10, 1), kRed);
    EXPECT_EQ(Alpha(canvas.At(31, 9)), 0u);
}

TEST_F(RenderImageTest, CacheSharesPicturesByNameWhateverTheCase)
{
    const auto first = CRenderEngine::GetImage(L"NINE.PNG", L"REVIRADAVAZ");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 9);
    EXPECT_EQ(first->Height(), 9);
    EXPECT_EQ(first->FrameCount(), 1);
    // Compares pointers: both spellings of name and type must give the very same object.
    EXPECT_EQ(CRenderEngine::GetImage(L"nine.png", L"reviradavaz"), first);
    CRenderEngine::ClearImageCache();
    const auto again = CRenderEngine::GetImage(L"nine.png", L"REVIRADAVAZ");
    ASSERT_NE(again, nullptr);
    // The first picture is still held here, so its address cannot have been reused and a different
    // pointer proves a new load.
    EXPECT_NE(again, first);
    EXPECT_EQ(first->Width(), 9) << "a picture in use outlives the cache";
}

TEST_F(RenderImageTest, MissingOrBrokenPicturesFailCleanly)
{
    // The name is right but the content cannot be decoded, a different failure from a file that is
    // absent.
    std::ofstream(m_folder.Images() / "broken.png") << "not a picture";
    TestCanvas canvas(9, 9);
    const RECT all{0, 0, 9, 9};
    EXPECT_FALSE(
        CRenderEngine::DrawImageString(canvas.cr(), all, all, L"res='missing.png' restype='REVIRADAVAZ'", 1.0));
    EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.cr(), all, all, L"res='broken.png'", 1.0));
    EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.cr(), all, all, L"restype='REVIRADAVAZ'", 1.0));
    // This picture exists, but the source lies wholly outside its 9 x 9 pixels, which is also a
    // failure.
    EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.cr(), all, all, L"res='nine.png' source='20,20,30,30'", 1.0));
    // The failed calls share one canvas, so this pixel shows that none of them painted there
    // before giving up.
    EXPECT_EQ(Alpha(canvas.At(4, 4)), 0u);
}

TEST_F(RenderImageTest, RegisteredPicturesComeFirst)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(surface);
    CRenderEngine::DrawColor(cr, RECT{0, 0, 2, 2}, kGreen);
    cairo_destroy(cr);
    // No file of this name is written. The drawing below finds the picture by the bare name in
    // upper case, so registered names ignore case as well.
    CImageCache::Instance().AddImage(L"conf_avatar_0123abcd", DuiLib::TImageData::FromSurface(surface));
    cairo_surface_destroy(surface);

    TestCanvas canvas(4, 4);
    const RECT all{0, 0, 4, 4};
    ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.cr(), all, all, L"CONF_AVATAR_0123ABCD", 1.0));
    EXPECT_EQ(canvas.At(3, 3), kGreen);
}

TEST_F(RenderImageTest, SvgPicturesAreDrawn)
{
    // Streamed through a temporary that closes at the end of the statement, so the file is
    // complete before it is loaded.
    std::ofstream(m_folder.Images() / "dot.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='8'>"
                                                    "<rect x='0' y='0' width='10' height='8' fill='#0000ff'/></svg>";
    const auto image = CRenderEngine::GetImage(L"Dot.SVG", L"REVIRADAVAZ");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 10);
    EXPECT_EQ(image->Height(), 8);
    EXPECT_EQ(PixelAt(image->Surface(0), 5, 4), kBlue);
}

TEST_F(RenderImageTest, GifFramesAreAllKept)
{
    // Two 1x1 frames, red then blue, 100 ms each, looping.
    const unsigned char gif[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  1,   0,   1,    0,   0x80, 0,   0, // screen, 2-colour table
        0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                                    // red, blue
        0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S', 'C', 'A',  'P', 'E',  '2', '.',  '0',  3, 1, 0, 0, 0, // loop
        0x21, 0xF9, 4,    0,    10,   0,    0,   0,                                                    // 100 ms
        0x2C, 0,    0,    0,    0,    1,    0,   1,   0,    0,   2,    2,   0x44, 0x01, 0,             // index 0
        0x21, 0xF9, 4,    0,    10,   0,    0,   0,   0x2C, 0,   0,    0,   0,    1,    0, 1, 0, 0, 2,
        2,    0x4C, 0x01, 0, // index 1
        0x3B,
    };
    // sizeof gives the byte count because gif is an array, not a pointer.
    const auto image =
        DuiLib::TImageData::Decode(std::vector<uint8_t>(gif, gif + sizeof(gif)), 1.0, DuiLib::PictureSource::Own);
    ASSERT_NE(image, nullptr);
    // Must stop the test on failure, as the second frame is read below.
    ASSERT_EQ(image->FrameCount(), 2);
    EXPECT_EQ(PixelAt(image->Surface(0), 0, 0), kRed);
    EXPECT_EQ(PixelAt(image->Surface(1), 0, 0), kBlue);
    // GIF counts delays in hundredths of a second, so the stored 10 must come out as 100 ms.
    EXPECT_EQ(image->FrameDelayMs(0), 100);
}

TEST(RenderColourTest, ColoursBordersAndRoundRects)
{
    TestCanvas canvas(20, 20);
    CRenderEngine::DrawColor(canvas.cr(), RECT{0, 0, 20, 20}, 0x00FF0000);
    EXPECT_EQ(canvas.At(10, 10), 0u) << "alpha 0 paints nothing";
    CRenderEngine::DrawColor(canvas.cr(), RECT{0, 0, 20, 20}, 0xFF2E8CFF);
    EXPECT_EQ(canvas.At(10, 10), 0xFF2E8CFFu);

    TestCanvas frame(20, 20);
    // The 2-pixel border lies inside the rectangle: columns 0 and 1 are red, column 2 is
    // untouched, and 19,19 is the last painted corner.
    CRenderEngine::DrawRect(frame.cr(), RECT{0, 0, 20, 20}, 2, kRed);
    EXPECT_EQ(frame.At(0, 10), kRed);
    EXPECT_EQ(frame.At(1, 10), kRed);
    EXPECT_EQ(frame.At(19, 19), kRed);
    EXPECT_EQ(frame.At(2, 10), 0u);
    EXPECT_EQ(frame.At(10, 10), 0u);

    TestCanvas round(20, 20);
    CRenderEngine::FillRoundRect(round.cr(), RECT{0, 0, 20, 20}, 12, 12, kBlue);
    // The corner pixel falls outside the curve, while the middle of the top edge must be fully
    // covered.
    EXPECT_EQ(round.At(0, 0), 0u);
    EXPECT_EQ(round.At(10, 10), kBlue);
    EXPECT_EQ(round.At(10, 0), kBlue);

    TestCanvas gradient(10, 10);
    CRenderEngine::DrawGradient(gradient.cr(), RECT{0, 0, 10, 10}, 0xFF000000, 0xFFFFFFFF, true);
    // The low byte is the blue channel. Dark at the top and light at the bottom shows that the
    // gradient runs downwards; the bounds leave room for the first and last row not being pure
    // black and white.
    EXPECT_LT(gradient.At(5, 0) & 0xFF, 0x20u);
    EXPECT_GT(gradient.At(5, 9) & 0xFF, 0xE0u);
}

TEST(RenderPngTest, SavedPngReadsBack)
{
    TestCanvas canvas(7, 5);
    CRenderEngine::DrawColor(canvas.cr(), RECT{0, 0, 7, 5}, kGreen);
    // The process id keeps test programs running side by side from writing the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("render_png_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(CRenderEngine::SavePng(canvas.surface(), path));
    const auto image = DuiLib::TImageData::FromFile(path, DuiLib::PictureSource::Own);
    // Removed before the checks, so a failing assertion leaves no file behind. The picture is
    // already decoded by then.
    std::filesystem::remove(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 7);
    EXPECT_EQ(image->Height(), 5);
    EXPECT_EQ(PixelAt(image->Surface(0), 3, 3), kGreen);
    // Without a surface there is nothing to save, and the call must report that by returning
    // false.
    EXPECT_FALSE(CRenderEngine::SavePng(nullptr, path));
}

} // namespace
