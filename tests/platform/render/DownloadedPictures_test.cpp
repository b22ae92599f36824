// Pictures from outside (downloads): only PNG, JPEG and GIF bitmaps told by their bytes, whole
// files only, no SVG whatever it holds, and a budget on decoded pixels over all frames that a
// small file cannot pass: a large still picture is decoded at the size it may be held at.

#include "duilib/render/ImageCache.h"

#include "clock/ManualClock.h"
#include "support/HostilePictures.h"
#include "support/LogCapture.h"
#include "support/MappedLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // What a probe of the file said as it refused it.
    static std::string RefusingProbeLog(const std::string& path, const char* captureName)
    {
        LogCapture log(captureName);
        int width = 0;
        int height = 0;
        EXPECT_FALSE(TImageData::ProbeDownloadedFile(path, width, height));
        return log.Text();
    }

    std::filesystem::path m_root;
    // The decodes' deadlines run on it: a slow machine (a sanitizer's build) gives up on none.
    qbt::ManualClock clock;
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
        // A GIF's frames are drawn on its whole screen: 8 M pixels, however small its frames.
        {"GIF on a screen over the budget", AnimatedGifBytes(4096, 2048, 1)},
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

// No SVG is taken from outside, however it is disguised or however plain it is: its references
// (spelled with character references, CSS escapes, split by comments or CDATA sections), its cost
// (nested uses, filter chains, masks, morphology) or a convolution that made the SVG library
// abort. Each is refused by its first bytes with one log line, before any decoder sees it.
TEST_F(DownloadedPicturesTest, EverySvgFromOutsideIsRefused)
{
    const std::string bmp = "data:image/bmp;base64,Qk16AAAAAAAAAHoAAABsAAAAAAABAAAAAQABACAAAw==";
    const std::string kernel = [] {
        std::string values;
        for (int i = 0; i < 441; ++i)
            values += i ? " 1" : "1";
        return values;
    }();
    const std::string nested = [] {
        std::string uses = "<defs><rect id=\"u0\" width=\"4\" height=\"4\"/>";
        for (int i = 1; i < 12; ++i)
            uses += "<g id=\"u" + std::to_string(i) + "\"><use href=\"#u" + std::to_string(i - 1) +
                    "\"/><use href=\"#u" + std::to_string(i - 1) + "\"/></g>";
        return uses + "</defs><use href=\"#u11\"/>";
    }();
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
        {"@import with a CSS escape", ToBytes(SvgText("<style>@\\69mport 'https://x.invalid/s.css';</style>"))},
        {"@import in a style sheet's CDATA", ToBytes(SvgText("<style><![CDATA[@import url(s.css);]]></style>"))},
        {"url( split by a CDATA section", ToBytes(SvgText("<style>rect{fill:ur<![CDATA[l(" + bmp + ")}]]></style>"))},
        {"@import split by a comment", ToBytes(SvgText("<style>@imp<!-- -->ort 'https://x.invalid/s.css';</style>"))},
        {"a data: URL spelled with references", ToBytes(SvgText("<image width=\"4\" height=\"4\" "
                                                                "href=\"&#100;ata:image/bmp;base64,Qk0=\"/>"))},
        {"a feImage pointing outside", ToBytes(SvgText("<filter id=\"f\"><feImage href=\"" + bmp +
                                                       "\"/></filter><rect filter=\"url(#f)\" "
                                                       "width=\"4\" height=\"4\"/>"))},
        {"a convolution of 441 values", ToBytes(SvgText("<filter id=\"c\"><feConvolveMatrix order=\"21\" "
                                                        "kernelMatrix=\"" +
                                                        kernel +
                                                        "\"/></filter><rect filter=\"url(#c)\" "
                                                        "width=\"4\" height=\"4\"/>"))},
        {"nested uses", ToBytes(SvgText(nested))},
        {"a chain of filters", ToBytes(SvgText("<filter id=\"b\"><feGaussianBlur stdDeviation=\"900\"/>"
                                               "<feMorphology radius=\"900\"/><feGaussianBlur stdDeviation=\"900\"/>"
                                               "</filter><mask id=\"m\"><rect width=\"4\" height=\"4\" "
                                               "filter=\"url(#b)\"/></mask><rect mask=\"url(#m)\" "
                                               "width=\"4\" height=\"4\"/>"))},
        {"a style sheet instruction", ToBytes("<?xml-stylesheet href=\"s.css\"?>" + SvgText())},
        {"an internal entity", ToBytes("<!DOCTYPE svg [<!ENTITY u \"url(x.svg#g)\">]>" + SvgText())},
        {"no well-formed XML", ToBytes(SvgText("<rect width=\"4\"") + "<")},
        // What the reference check once let through: references to the document itself only.
        {"its own gradient", ToBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>" +
                                     SvgText("<defs><linearGradient id=\"g\"/></defs>"
                                             "<rect width=\"4\" height=\"4\" fill=\"url(&#x23;g)\"/>"))},
        {"its own symbol", ToBytes(SvgText("<defs><rect id=\"r\" width=\"1\" height=\"1\"/></defs>"
                                           "<use xlink:href=\" #r\"/>"))},
        {"a plain square", ToBytes(SvgText())},
        {"a plain square after a byte-order mark", ToBytes("\xEF\xBB\xBF\n" + SvgText("<g/>"))},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("file.png", c.bytes); // its name says nothing
        const std::string said = RefusingProbeLog(path, "svg_refusal");
        size_t lines = 0;
        for (size_t at = said.find("an SVG from outside is refused"); at != std::string::npos;
             at = said.find("an SVG from outside is refused", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << said;
        EXPECT_EQ(TImageData::Decode(c.bytes, 1.0, PictureSource::Downloaded), nullptr);
        EXPECT_EQ(TImageData::FromFile(path, PictureSource::Downloaded), nullptr);
        std::vector<uint32_t> argb;
        int width = 0;
        int height = 0;
        EXPECT_FALSE(TImageData::DecodeDownloadedFirstFrame(path, argb, width, height, 64, 64));
    }
}

// Refusing an SVG from outside never loads the SVG library (a fresh process of the test program,
// where nothing has drawn an SVG yet).
TEST(DownloadedSvgTest, TheSvgLibraryNeverSeesOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::vector<uint8_t> bytes = ToBytes(SvgText("<g id=\"fresh\"/>"));
            const bool refused = TImageData::Decode(bytes, 1.0, PictureSource::Downloaded) == nullptr;
            std::exit(refused && !LibraryMapped("librsvg-2.so.2") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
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
// together so its frames hold at most 4 M pixels (not 15 frames of 2048 x 2048, 256 MiB); a
// small one keeps its size.
TEST_F(DownloadedPicturesTest, AnAnimationFromOutsideIsKeptWithinItsMemory)
{
    const auto edge =
        TImageData::FromFile(Write("edge.gif", AnimatedGifBytes(2048, 2048, 15)), PictureSource::Downloaded);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->FrameCount(), 15);
    EXPECT_EQ(edge->Width(), edge->Height()) << "its shape is kept";
    EXPECT_GT(edge->Width(), 512) << "scaled no further than the memory needs";
    EXPECT_LE(int64_t{edge->Width()} * edge->Height() * edge->FrameCount(), 4LL * 1024 * 1024);
    for (int frame = 0; frame < edge->FrameCount(); ++frame)
        EXPECT_EQ(cairo_image_surface_get_width(edge->Surface(frame)), edge->Width());

    const auto small =
        TImageData::FromFile(Write("small.gif", AnimatedGifBytes(64, 64, 40)), PictureSource::Downloaded);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->FrameCount(), 40);
    EXPECT_EQ(small->Width(), 64);
}

uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

// A large still picture from outside is never decoded whole: a PNG larger than it is shown (or
// than the 4 M pixels a picture from outside may hold) is decoded row by row into the smaller
// size, each pixel the mean of those it covers; an interlaced one, which cannot be read so, is
// refused when it is larger than that.
TEST_F(DownloadedPicturesTest, ALargePngIsDecodedRowByRowAtTheSizeShown)
{
    constexpr uint32_t kBlue = 0x2E8CFF;
    constexpr uint32_t kBrown = 0xC96333;
    const std::string large = Write("large.png", LargePngBytes(4001, 2000, kBlue, kBrown));
    EXPECT_LT(std::filesystem::file_size(large), 256u * 1024) << "a few hundred KB for 8 M pixels";
    std::vector<uint32_t> argb;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(TImageData::DecodeDownloadedFirstFrame(large, argb, width, height, 1080, 1080));
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 539);
    ASSERT_EQ(argb.size(), 1080u * 539u);
    const size_t row = 270u * 1080u;
    EXPECT_EQ(argb[row + 10], 0xFF000000u | kBlue);
    EXPECT_EQ(argb[row + 1070], 0xFF000000u | kBrown);
    // Column 539 covers three blue columns of the file and one brown one.
    for (const int shift : {16, 8, 0}) {
        const uint32_t mean = (3 * Channel(kBlue, shift) + Channel(kBrown, shift) + 2) / 4;
        EXPECT_NEAR(Channel(argb[row + 539], shift), mean, 1) << shift;
    }

    // Decoded whole, it is held within what a picture from outside may hold, its shape kept.
    const auto image = TImageData::FromFile(large, PictureSource::Downloaded);
    ASSERT_NE(image, nullptr);
    EXPECT_LE(int64_t{image->Width()} * image->Height(), 4LL * 1024 * 1024);
    EXPECT_GT(image->Width(), 2800);
    EXPECT_NEAR(static_cast<double>(image->Width()) / image->Height(), 4001.0 / 2000.0, 0.01);
    EXPECT_EQ(PixelAt(*image, 0, 10, 10), 0xFF000000u | kBlue);

    const std::string interlaced = Write("interlaced.png", LargePngBytes(4001, 2000, kBlue, kBrown, true));
    EXPECT_EQ(TImageData::FromFile(interlaced, PictureSource::Downloaded), nullptr);
    EXPECT_FALSE(TImageData::DecodeDownloadedFirstFrame(interlaced, argb, width, height, 1080, 1080));
    const std::string small = Write("small.png", LargePngBytes(40, 20, kBlue, kBrown, true));
    ASSERT_TRUE(TImageData::DecodeDownloadedFirstFrame(small, argb, width, height, 1080, 1080));
    EXPECT_EQ(width, 40) << "an interlaced picture no larger than it is shown is decoded as it is";
    EXPECT_EQ(argb[0], 0xFF000000u | kBlue);
}

// A refused download is remembered by its content: offered again it is refused at once, with a
// log line, and not decoded again; other bytes are judged on their own.
TEST_F(DownloadedPicturesTest, ARefusedFileIsNotDecodedAgain)
{
    const std::vector<uint8_t> many = AnimatedGifBytes(2048, 2000, 19);
    const std::string path = Write("many.gif", many);
    int width = 0;
    int height = 0;
    const std::string first = RefusingProbeLog(path, "refusals");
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

// What the decoder would work on for minutes is refused by the file's own structure before any
// decoder sees it: a progressive JPEG of more scans than a picture has (each is decoded over the
// whole picture, however little it holds), a JPEG of endless segments, a GIF of more frames than
// are kept (its loader reads and keeps every one). Pictures within the bounds are taken.
TEST_F(DownloadedPicturesTest, WorkBeyondThePicturesBoundsIsRefusedBeforeAnyDecoder)
{
    const Refused cases[] = {
        {"a progressive JPEG of 33 scans", ProgressiveJpegBytes(256, 256, 32)},
        {"a progressive JPEG of 2000 empty scans", ProgressiveJpegBytes(2048, 2048, 2000)},
        {"a JPEG of 300 comments", ProgressiveJpegBytes(64, 64, 0, 300)},
        // 96 MiB of coefficients held until its last scan, from 100 KB.
        {"a progressive JPEG of 4096 x 4096", ProgressiveJpegBytes(4096, 4096, 0)},
        {"a GIF of 1001 frames", AnimatedGifBytes(1, 1, 1001)},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = RefusingProbeLog(Write("file", c.bytes), "bounds");
        EXPECT_TRUE(said.find("scans") != std::string::npos || said.find("animation refused") != std::string::npos)
            << said;
        // The other decodes refuse the file by its bytes as well (not only as refused before).
        const std::string other = Write("other", [&c] {
            std::vector<uint8_t> bytes = c.bytes;
            bytes.push_back(0);
            return bytes;
        }());
        std::vector<uint32_t> argb;
        int width = 0;
        int height = 0;
        EXPECT_FALSE(TImageData::DecodeDownloadedFirstFrame(other, argb, width, height, 64, 64));
        std::vector<uint8_t> third = c.bytes;
        third.insert(third.end(), 2, 0);
        EXPECT_EQ(TImageData::Decode(third, 1.0, PictureSource::Downloaded), nullptr);
    }

    // At the bounds: 32 scans (its first frame is probed first), 1000 frames, 48 MiB held.
    const std::string within = Write("within.jpg", ProgressiveJpegBytes(256, 128, 31));
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    ASSERT_TRUE(TImageData::DecodeDownloadedFirstFrame(within, argb, width, height, 64, 64));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_NEAR(static_cast<int>(argb[100] & 0xFF), 128, 2) << "mid grey";
    const auto image = TImageData::FromFile(within, PictureSource::Downloaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 256);
    ASSERT_TRUE(TImageData::ProbeDownloadedFile(Write("frames.gif", AnimatedGifBytes(1, 1, 1000)), width, height));
    ASSERT_TRUE(TImageData::ProbeDownloadedFile(Write("held.jpg", ProgressiveJpegBytes(4096, 2048, 0)), width, height))
        << "48 MiB of coefficients";
}

// Moves the test clock on at every step of a decode.
qbt::ManualClock* g_stepClock = nullptr;
int64_t g_stepMs = 0;

void AdvanceAtEachStep()
{
    g_stepClock->SetNowMs(g_stepClock->NowMs() + g_stepMs);
}

// A decode that outruns its deadline gives up at its next step whatever it decodes (frames of an
// animation, rows of a large PNG): its result is dropped, the file is refused with a log line and
// remembered, and the next picture is judged on its own.
TEST_F(DownloadedPicturesTest, ADecodePastItsDeadlineIsRefusedAndRemembered)
{
    g_stepClock = &clock;
    g_stepMs = 100;
    // Bytes no other test decodes: what a test refuses is remembered for the program's run.
    const std::vector<uint8_t> animation = AnimatedGifBytes(64, 48, 40);
    const std::string large = Write("large.png", LargePngBytes(4001, 2000, 0x2E8CFF, 0x33C963));
    std::string said;
    {
        LogCapture log("deadline");
        TImageData::SetDecodeStepHook(AdvanceAtEachStep);
        const int64_t started = clock.NowMs();
        EXPECT_EQ(TImageData::Decode(animation, 1.0, PictureSource::Downloaded), nullptr);
        EXPECT_LE(clock.NowMs() - started, TImageData::kDecodeDeadlineMs + 2 * g_stepMs) << "given up at once";
        std::vector<uint32_t> argb;
        int width = 0;
        int height = 0;
        EXPECT_FALSE(TImageData::DecodeDownloadedFirstFrame(large, argb, width, height, 1080, 1080));
        TImageData::SetDecodeStepHook(nullptr);
        said = log.Text();
    }
    EXPECT_NE(said.find("took longer than 2000 ms"), std::string::npos) << said;
    LogCapture log("deadline_again");
    EXPECT_EQ(TImageData::Decode(animation, 1.0, PictureSource::Downloaded), nullptr);
    int width = 0;
    int height = 0;
    EXPECT_FALSE(TImageData::ProbeDownloadedFile(large, width, height));
    EXPECT_NE(log.Text().find("refused before is refused again"), std::string::npos) << log.Text();
    const auto other = TImageData::Decode(AnimatedGifBytes(64, 48, 41), 1.0, PictureSource::Downloaded);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->FrameCount(), 41);
    g_stepClock = nullptr;
}

void AbandonAtFirstStep()
{
    TImageData::AbandonDecodes();
    TImageData::SetDecodeStepHook(nullptr);
}

// The program's end makes a decode under way give up at its next step; the file is not held
// against it.
TEST_F(DownloadedPicturesTest, AnAbandonedDecodeEndsAndIsNotHeldAgainstTheFile)
{
    const std::vector<uint8_t> animation = AnimatedGifBytes(64, 48, 39);
    TImageData::SetDecodeStepHook(AbandonAtFirstStep);
    EXPECT_EQ(TImageData::Decode(animation, 1.0, PictureSource::Downloaded), nullptr);
    const auto again = TImageData::Decode(animation, 1.0, PictureSource::Downloaded);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FrameCount(), 39);
}

// A file still being written when it is read is read to its end, not to the size it had when
// it was opened.
std::string g_growingPath;
std::vector<uint8_t> g_growingRest;

void GrowTheFileOnce()
{
    if (g_growingRest.empty())
        return;
    std::ofstream(g_growingPath, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(g_growingRest.data()), static_cast<std::streamsize>(g_growingRest.size()));
    g_growingRest.clear();
}

TEST_F(DownloadedPicturesTest, AFileThatGrowsWhileItIsReadIsReadToItsEnd)
{
    const std::vector<uint8_t> png = LargePngBytes(2000, 1000, 0x2E8CFF, 0xC96333);
    ASSERT_GT(png.size(), 2048u);
    g_growingPath = Write("growing.png", std::vector<uint8_t>(png.begin(), png.begin() + 1024));
    g_growingRest.assign(png.begin() + 1024, png.end());
    TImageData::SetDecodeStepHook(GrowTheFileOnce);
    const auto image = TImageData::FromFile(g_growingPath, PictureSource::Downloaded);
    TImageData::SetDecodeStepHook(nullptr);
    ASSERT_NE(image, nullptr) << "read short, the file looked cut";
    EXPECT_EQ(image->Width(), 2000);
    EXPECT_EQ(PixelAt(*image, 0, 1990, 999), 0xFF000000u | 0xC96333u);
}

// The budget counts every frame, for the program's own pictures as well.
TEST_F(DownloadedPicturesTest, TheFrameBudgetHoldsForEverySource)
{
    const std::vector<uint8_t> many = AnimatedGifBytes(2048, 2048, 23);
    ASSERT_LT(many.size(), 1024u);
    EXPECT_EQ(TImageData::Decode(many, 1.0, PictureSource::Own), nullptr);
    const auto within = TImageData::Decode(AnimatedGifBytes(64, 64, 40), 1.0, PictureSource::Own);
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
    const auto own = TImageData::Decode(bmp, 1.0, PictureSource::Own);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(PixelAt(*own, 0, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(TImageData::Decode(bmp, 1.0, PictureSource::Downloaded), nullptr);
}

} // namespace
