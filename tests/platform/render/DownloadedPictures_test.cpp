// Pictures from outside (downloads): only PNG, JPEG, GIF and SVG told by their bytes, whole files
// only, SVGs that refer to nothing outside themselves, and a budget on decoded pixels over all
// frames that a small animated file cannot pass.

#include "duilib/render/ImageCache.h"

#include "support/HostilePictures.h"
#include "support/LogCapture.h"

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

// An SVG's references are judged on the document as its parser reads it: a reference spelled
// with an XML character reference or a CSS escape, in an attribute, a style or a style sheet,
// is the reference it spells. Each is refused; its clean twin is taken.
TEST_F(DownloadedPicturesTest, DisguisedSvgReferencesAreRefused)
{
    const std::string bmp = "data:image/bmp;base64,Qk16AAAAAAAAAHoAAABsAAAAAAABAAAAAQABACAAAw==";
    const Refused cases[] = {
        {"url( spelled with a character reference", ToBytes(SvgText("<rect width=\"4\" height=\"4\" "
                                                                    "fill=\"&#117;rl(" +
                                                                    bmp + ")\"/>"))},
        {"url( spelled with a hexadecimal reference", ToBytes(SvgText("<rect width=\"4\" height=\"4\" "
                                                                      "fill=\"&#x75;&#x72;&#x6C;(" +
                                                                      bmp + ")\"/>"))},
        {"url( with a CSS escape in a style", ToBytes(SvgText("<rect width=\"4\" height=\"4\" "
                                                              "style=\"fill:\\75 rl(" +
                                                              bmp + ")\"/>"))},
        {"url( with a CSS escape in a style sheet", ToBytes(SvgText("<style>rect{fill:u\\72l(other.svg#g)}</style>"))},
        {"url( with a CSS escape of a character reference",
         ToBytes(SvgText("<rect width=\"4\" height=\"4\" style=\"fill:&#92;75rl(x.svg#g)\"/>"))},
        {"@import with a CSS escape", ToBytes(SvgText("<style>@\\69mport 'https://x.invalid/s.css';</style>"))},
        {"@import in a style sheet's CDATA", ToBytes(SvgText("<style><![CDATA[@import url(s.css);]]></style>"))},
        {"a style sheet that loads a font", ToBytes(SvgText("<style>@font-face{src:url(f.ttf)}</style>"))},
        {"a data: URL spelled with references", ToBytes(SvgText("<image width=\"4\" height=\"4\" "
                                                                "href=\"&#100;ata:image/bmp;base64,Qk0=\"/>"))},
        {"a feImage pointing outside", ToBytes(SvgText("<filter id=\"f\"><feImage href=\"" + bmp +
                                                       "\"/></filter><rect filter=\"url(#f)\" "
                                                       "width=\"4\" height=\"4\"/>"))},
        {"a use of another document", ToBytes(SvgText("<use href=\"other.svg#r\"/>"))},
        {"a link under another prefix", ToBytes(SvgText("<image xmlns:l=\"http://www.w3.org/1999/xlink\" "
                                                        "l:href=\"picture.png\" width=\"4\" height=\"4\"/>"))},
        {"an inclusion", ToBytes(SvgText("<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
                                         "href=\"/etc/hosts\" parse=\"text\"/>"))},
        {"a style sheet instruction", ToBytes("<?xml-stylesheet href=\"s.css\"?>" + SvgText())},
        {"an internal entity", ToBytes("<!DOCTYPE svg [<!ENTITY u \"url(x.svg#g)\">]>" + SvgText())},
        {"another encoding", ToBytes("<?xml version=\"1.0\" encoding=\"UTF-7\"?>" +
                                     SvgText("<rect width=\"4\" height=\"4\" fill=\"+AHU-rl(x.svg#g)\"/>"))},
        {"no well-formed XML", ToBytes(SvgText("<rect width=\"4\"") + "<")},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 0;
        int height = 0;
        EXPECT_FALSE(TImageData::ProbeDownloadedFile(Write("file", c.bytes), width, height));
        EXPECT_EQ(TImageData::Decode(c.bytes, 1.0, PictureSource::Downloaded), nullptr);
    }
    // References to the document itself, however they are spelled, and text that only mentions
    // a reference.
    const char* clean[] = {
        "<defs><linearGradient id=\"g\"/></defs><rect width=\"4\" height=\"4\" fill=\"url(&#x23;g)\"/>",
        "<defs><linearGradient id=\"g\"/></defs><rect width=\"4\" height=\"4\" style=\"fill:url( '#g' )\"/>",
        "<style>rect{fill:u\\72l(#g)}</style><defs><linearGradient id=\"g\"/></defs>",
        "<defs><rect id=\"r\" width=\"1\" height=\"1\"/></defs><use xlink:href=\" #r\"/>",
        "<text x=\"0\" y=\"4\">see url(https://x.invalid) and @import</text>",
    };
    for (const char* extra : clean) {
        SCOPED_TRACE(extra);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(TImageData::ProbeDownloadedFile(
            Write("clean", ToBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + SvgText(extra))), width, height));
        EXPECT_EQ(width, 4);
    }
}

// A picture's cost is known from its header before any pixel: an animation is refused by its
// declared frames, a first-frame decode decodes one frame, and a large picture is decoded at
// most at the size it is shown.
TEST_F(DownloadedPicturesTest, PicturesAtTheBudgetsEdgeCostOneFrameAtTheSizeShown)
{
    // 15 frames of 2048 x 2048 are within the budget, as a header: the probe takes it without a
    // decoder, the first frame is decoded alone.
    const std::string edge = Write("edge.gif", AnimatedGifBytes(2048, 2048, 15));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(TImageData::ProbeDownloadedFile(edge, width, height));
    EXPECT_EQ(width, 2048);
    std::vector<uint32_t> argb;
    ASSERT_TRUE(TImageData::DecodeDownloadedFirstFrame(edge, argb, width, height));
    EXPECT_EQ(width, 2048);
    EXPECT_EQ(argb.size(), 2048u * 2048u);
    EXPECT_EQ(argb[0], 0xFFFFFFFFu) << "the first frame's white pixel";
    EXPECT_NE(argb[1], 0xFFFFFFFFu) << "the second frame's pixel is not drawn";

    // Decoded to fit: the shape is kept, the pixels are those of the picture.
    const std::string wide = Write("wide.png", PngBytes(400, 200, 0x2E8CFFFF));
    ASSERT_TRUE(TImageData::DecodeDownloadedFirstFrame(wide, argb, width, height, 100, 100));
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    ASSERT_EQ(argb.size(), 5000u);
    EXPECT_EQ(argb[2550], 0xFF2E8CFFu);
    ASSERT_TRUE(TImageData::DecodeDownloadedFirstFrame(wide, argb, width, height, 1920, 1080));
    EXPECT_EQ(width, 400) << "a smaller picture keeps its size";
}

// Shown whole, an animation from outside at the budget's edge keeps every frame, scaled down
// together so its frames hold at most 8 M pixels (not 15 frames of 2048 x 2048, 256 MiB); a
// small one keeps its size.
TEST_F(DownloadedPicturesTest, AnAnimationFromOutsideIsKeptWithinItsMemory)
{
    const auto edge =
        TImageData::FromFile(Write("edge.gif", AnimatedGifBytes(2048, 2048, 15)), PictureSource::Downloaded);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->FrameCount(), 15);
    EXPECT_EQ(edge->Width(), edge->Height()) << "its shape is kept";
    EXPECT_GT(edge->Width(), 512) << "scaled no further than the memory needs";
    EXPECT_LE(int64_t{edge->Width()} * edge->Height() * edge->FrameCount(), 8LL * 1024 * 1024);
    for (int frame = 0; frame < edge->FrameCount(); ++frame)
        EXPECT_EQ(cairo_image_surface_get_width(edge->Surface(frame)), edge->Width());

    const auto small =
        TImageData::FromFile(Write("small.gif", AnimatedGifBytes(64, 64, 40)), PictureSource::Downloaded);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->FrameCount(), 40);
    EXPECT_EQ(small->Width(), 64);
}

// A refused download is remembered by its content: offered again it is refused at once, with a
// log line, and not decoded again; other bytes are judged on their own.
TEST_F(DownloadedPicturesTest, ARefusedFileIsNotDecodedAgain)
{
    const std::vector<uint8_t> many = AnimatedGifBytes(2048, 2000, 19);
    const std::string path = Write("many.gif", many);
    int width = 0;
    int height = 0;
    std::string first;
    {
        LogCapture log("refusals");
        EXPECT_FALSE(TImageData::ProbeDownloadedFile(path, width, height));
        first = log.Text();
    }
    EXPECT_NE(first.find("animation refused"), std::string::npos) << first;
    LogCapture log("refusals_again");
    std::vector<uint32_t> argb;
    EXPECT_FALSE(TImageData::DecodeDownloadedFirstFrame(path, argb, width, height));
    EXPECT_EQ(TImageData::FromFile(path, PictureSource::Downloaded), nullptr);
    EXPECT_EQ(TImageData::Decode(many, 1.0, PictureSource::Downloaded), nullptr);
    const std::string again = log.Text();
    EXPECT_EQ(again.find("animation refused"), std::string::npos) << again;
    EXPECT_NE(again.find("refused before is refused again"), std::string::npos) << again;
    // The same file cut short is other bytes, refused for its own reason.
    std::vector<uint8_t> cut = many;
    cut.pop_back();
    EXPECT_FALSE(TImageData::ProbeDownloadedFile(Write("cut.gif", cut), width, height));
    EXPECT_NE(TImageData::Decode(PngBytes(3, 3, 0xFFFFFFFF), 1.0, PictureSource::Downloaded), nullptr);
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
