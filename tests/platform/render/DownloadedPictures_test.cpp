// Pictures from outside (downloads): only PNG, JPEG, GIF and SVG told by their bytes, whole files
// only, SVGs that refer to nothing outside themselves, and a budget on decoded pixels over all
// frames that a small animated file cannot pass.

#include "duilib/render/ImageCache.h"

#include "support/HostilePictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using DuiLib::PictureSource;
using DuiLib::TImageData;
using namespace qbt_test;

uint32_t PixelAt(const TImageData& image, int frame, int x, int y)
{
    cairo_surface_t* surface = image.Surface(frame);
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

class DownloadedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root =
            std::filesystem::temp_directory_path() / ("downloaded_pictures_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (m_root / name).string();
        WriteBytes(path, bytes);
        return path;
    }

    std::filesystem::path m_root;
};

struct Refused {
    const char* what;
    std::vector<uint8_t> bytes;
};

// Each is refused from outside, by the decoder and by the header probe alike.
TEST_F(DownloadedPicturesTest, HostileFilesAreRefused)
{
    const std::string outside = "<image width=\"4\" height=\"4\" ";
    const Refused cases[] = {
        // 23 frames of 2048 x 2048: 96 M pixels from about 550 bytes.
        {"many-frame GIF", AnimatedGifBytes(2048, 2048, 23)},
        {"BMP declaring 30000 x 30000", BmpBytes(30000, 30000, false)},
        {"small whole BMP", BmpBytes(2, 2, true)},
        {"PNG cut short", TruncatedPngBytes(64, 64, 2000)},
        {"PNG header over the pixel budget", PngHeaderBytes(9000, 8000)},
        {"PNG header over the side limit", PngHeaderBytes(20000, 1)},
        {"GIF without its trailer",
         [] {
             std::vector<uint8_t> gif = AnimatedGifBytes(3, 2, 3);
             gif.pop_back();
             return gif;
         }()},
        {"JPEG without its end", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0}},
        {"SVG with a file image", ToBytes(SvgText(outside + "href=\"file:///etc/hosts\"/>"))},
        {"SVG with a relative image", ToBytes(SvgText(outside + "xlink:href='picture.png'/>"))},
        {"SVG with an address", ToBytes(SvgText(outside + "href = \"https://pictures.example.invalid/a.png\"/>"))},
        {"SVG with embedded data", ToBytes(SvgText(outside + "href=\"data:image/bmp;base64,Qk0=\"/>"))},
        {"SVG with an outside paint", ToBytes(SvgText("<rect width=\"4\" height=\"4\" fill=\"url(other.svg#g)\"/>"))},
        {"SVG importing a style sheet", ToBytes(SvgText("<style>@import 'https://x.invalid/s.css';</style>"))},
        {"SVG with entities", ToBytes("<!DOCTYPE svg [<!ENTITY e SYSTEM \"file:///etc/hosts\">]>" + SvgText("&e;"))},
        {"SVG over the pixel budget", ToBytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9000\" "
                                              "height=\"8000\"/>")},
        {"SVG of an absurd size", ToBytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e300\" "
                                          "height=\"1\"/>")},
        {"HTML error page", ToBytes("<html><body>404</body></html>")},
        {"nothing", {}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TImageData::Decode(c.bytes, 1.0, PictureSource::Downloaded), nullptr);
        const std::string path = Write("file", c.bytes);
        EXPECT_EQ(TImageData::FromFile(path, PictureSource::Downloaded), nullptr);
        int width = 0;
        int height = 0;
        std::vector<uint32_t> argb;
        EXPECT_FALSE(TImageData::DecodeDownloadedFirstFrame(path, argb, width, height));
        EXPECT_FALSE(TImageData::ProbeDownloadedFile(path, width, height));
    }
}

// The budget counts every frame, for the program's own pictures as well.
TEST_F(DownloadedPicturesTest, TheFrameBudgetHoldsForEverySource)
{
    const std::vector<uint8_t> many = AnimatedGifBytes(2048, 2048, 23);
    ASSERT_LT(many.size(), 1024u);
    EXPECT_EQ(TImageData::Decode(many), nullptr);
    const auto within = TImageData::Decode(AnimatedGifBytes(64, 64, 40));
    ASSERT_NE(within, nullptr);
    EXPECT_EQ(within->FrameCount(), 40);
}

TEST_F(DownloadedPicturesTest, OrdinaryPicturesFromOutsideAreDecoded)
{
    int width = 0;
    int height = 0;

    const std::string png = Write("p", PngBytes(5, 3, 0x2E8CFFFF));
    const auto image = TImageData::FromFile(png, PictureSource::Downloaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(*image, 0, 4, 2), 0xFF2E8CFFu);
    ASSERT_TRUE(TImageData::ProbeDownloadedFile(png, width, height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);

    const std::string gif = Write("g", AnimatedGifBytes(3, 2, 3));
    const auto animation = TImageData::FromFile(gif, PictureSource::Downloaded);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->FrameCount(), 3);
    EXPECT_EQ(PixelAt(*animation, 0, 0, 0), 0xFFFFFFFFu);
    EXPECT_NE(PixelAt(*animation, 0, 2, 0), 0xFFFFFFFFu) << "not drawn yet";
    EXPECT_EQ(PixelAt(*animation, 2, 2, 0), 0xFFFFFFFFu);
    ASSERT_TRUE(TImageData::ProbeDownloadedFile(gif, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);

    // An SVG may use its own gradients and symbols.
    const std::string svg =
        Write("s", ToBytes("\xEF\xBB\xBF\n" + SvgText("<defs><linearGradient id=\"g\"><stop stop-color=\"#00ff00\"/>"
                                                      "</linearGradient><rect id=\"r\" width=\"2\" height=\"2\"/>"
                                                      "</defs><use xlink:href=\"#r\" fill=\"url(#g)\"/>")));
    const auto drawing = TImageData::FromFile(svg, PictureSource::Downloaded);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(PixelAt(*drawing, 0, 0, 0), 0xFF00FF00u) << "the gradient over the red square";
    EXPECT_EQ(PixelAt(*drawing, 0, 3, 3), 0xFFFF0000u);
    ASSERT_TRUE(TImageData::ProbeDownloadedFile(svg, width, height));
    EXPECT_EQ(width, 4);

    // First frame as straight colour: half-transparent pixels keep their own colour.
    std::vector<uint32_t> argb;
    ASSERT_TRUE(TImageData::DecodeDownloadedFirstFrame(Write("h", PngBytes(2, 2, 0xC9633380)), argb, width, height));
    ASSERT_EQ(argb.size(), 4u);
    EXPECT_EQ(argb[0], 0x80C96333u);
}

// A picture named by an absolute path (a downloaded photo shown as a control's image) is a file
// from outside.
TEST_F(DownloadedPicturesTest, FilesNamedByPathAreFromOutside)
{
    DuiLib::CImageCache& cache = DuiLib::CImageCache::Instance();
    const std::string bmp = Write("photo.bmp", BmpBytes(2, 2, true));
    EXPECT_EQ(cache.GetImage(std::wstring(bmp.begin(), bmp.end()), L""), nullptr);
    const std::string png = Write("photo.png", PngBytes(2, 2, 0x00FF00FF));
    const auto image = cache.GetImage(std::wstring(png.begin(), png.end()), L"");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(*image, 0, 1, 1), 0xFF00FF00u);
    cache.Clear();
}

// The program's own pictures may be in any installed format; only files from outside are limited.
TEST_F(DownloadedPicturesTest, OwnPicturesKeepEveryFormat)
{
    const std::vector<uint8_t> bmp = BmpBytes(2, 2, true);
    const auto own = TImageData::Decode(bmp);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(PixelAt(*own, 0, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(TImageData::Decode(bmp, 1.0, PictureSource::Downloaded), nullptr);
}

} // namespace
