/*
 * Checks how a picture becomes a panel background: it is decoded, scaled down if needed, darkened
 * pixel by pixel and set on a control under a name derived from its address. The tests write their
 * own PNG files into a temporary home, so sizes and colours are known exactly. The last test goes
 * through the singleton with a worker that runs in place, and destroys that singleton at its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "support/TempHome.h"
#include "ui/panel/QBVBackgroundImage.h"

namespace {

// A PNG of one colour (RGBA), written by the test.
std::string WritePng(const std::string& path, int width, int height, uint32_t rgba)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    // The fill colour has red in the top byte and alpha in the lowest, while the loaded pixels
    // have alpha on top. So 0xC9633380 written here is read back as 0x80C96333 before darkening.
    gdk_pixbuf_fill(pixbuf, rgba);
    gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return path;
}

TEST(PanelBackground, DarkensEachPixelWithTheFixedArithmetic)
{
    // The colours keep seven tenths, rounded down: 201 gives 140, 99 gives 69, 255 gives 178
    // (0xB2). Alpha is scaled the same way and then raised by 76, so 0 gives 76 and 255 gives 254.
    struct Case {
        uint32_t in, out;
    } cases[] = {
        {0xFFC96333, 0xFE8C4523}, // (255, 201, 99, 51) -> (254, 140, 69, 35)
        {0x00000000, 0x4C000000}, // transparent black: alpha 76
        {0xFFFFFFFF, 0xFEB2B2B2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBVBackgroundImage::DarkenPixel(c.in), c.out) << std::hex << c.in;
}

TEST(PanelBackground, CacheNamesAreDigestsOfTheAddress)
{
    EXPECT_EQ(QBVBackgroundImage::MakeCacheFileName(""), L"");
    EXPECT_EQ(QBVBackgroundImage::MakeCacheFileName("abc"), L"900150983cd24fb0d6963f7d28e17f72");
    // The two addresses differ only in the case of one letter and must not share a cache file.
    EXPECT_NE(QBVBackgroundImage::MakeCacheFileName("https://x.invalid/A.png"),
              QBVBackgroundImage::MakeCacheFileName("https://x.invalid/a.png"));
}

TEST(PanelBackground, RefusesPicturesOverTheSizeLimit)
{
    TempHome home;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    const std::string small = WritePng(home.Root() + "/small.png", 4, 2, 0xC9633380);
    ASSERT_TRUE(QBVBackgroundImage::LoadDarkened(small, pixels, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels[0], QBVBackgroundImage::DarkenPixel(0x80C96333));
    EXPECT_TRUE(IsValidImageFile(Bsx::Utf8ToWide(small)));

    // One pixel over the widest accepted size; the 8192 below is the last that passes.
    const std::string wide = WritePng(home.Root() + "/wide.png", 8193, 1, 0x000000FF);
    EXPECT_FALSE(QBVBackgroundImage::LoadDarkened(wide, pixels, width, height));
    const std::string edge = WritePng(home.Root() + "/edge.png", 8192, 1, 0x000000FF);
    EXPECT_TRUE(QBVBackgroundImage::LoadDarkened(edge, pixels, width, height));
    // Decoded at most at the screen's size, its shape kept.
    const std::string large = WritePng(home.Root() + "/large.png", 4000, 3000, 0x336699FF);
    ASSERT_TRUE(QBVBackgroundImage::LoadDarkened(large, pixels, width, height, 1920, 1080));
    // The tighter side decides the scale: 1920 / 4000 is 0.48 and 1080 / 3000 is 0.36, so 0.36
    // gives 1440 by 1080.
    EXPECT_EQ(width, 1440);
    EXPECT_EQ(height, 1080);
    ASSERT_EQ(pixels.size(), 1440u * 1080u);
    // Row 700, column 700. Rows follow each other without padding, so the index is row times width
    // plus column.
    EXPECT_EQ(pixels[700 * 1440 + 700], QBVBackgroundImage::DarkenPixel(0xFF336699));

    std::ofstream(home.Root() + "/not-a-picture") << "<html>error</html>";
    EXPECT_FALSE(IsValidImageFile(Bsx::Utf8ToWide(home.Root() + "/not-a-picture")));
    EXPECT_FALSE(QBVBackgroundImage::LoadDarkened(home.Root() + "/not-a-picture", pixels, width, height));
    EXPECT_FALSE(IsValidImageFile(Bsx::Utf8ToWide(home.Root() + "/missing")));
}

TEST(PanelBackground, ADownloadThatIsRefusedKeepsTheBackgroundShownNow)
{
    TempHome home;
    // Runs the work inside the call, so the control can be checked as soon as ApplyBackgroundImage
    // returns.
    QBVBackgroundImage::GetInstance()->SetWorkerRunner([](std::function<void()> work) { work(); });
    DuiLib::CPaintManagerUI manager;
    DuiLib::CControlUI control;
    const std::wstring previous = L"previous-background";
    std::ofstream(home.Root() + "/error-page") << "<html>error</html>";
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"not a picture", home.Root() + "/error-page"},
        {"over the size limit", WritePng(home.Root() + "/wide.png", 8193, 1, 0x000000FF)},
        {"missing", home.Root() + "/missing"},
    };
    for (const Case& c : cases) {
        // Set again for every case, so a failure in one does not carry over into the next.
        control.SetBkImage(previous);
        QBVBackgroundImage::GetInstance()->ApplyBackgroundImage(&manager, &control, Bsx::Utf8ToWide(c.path));
        EXPECT_EQ(control.GetBkImage(), previous) << c.what;
    }
    // A picture still replaces it.
    const Bsx::CStringT good = Bsx::Utf8ToWide(WritePng(home.Root() + "/good.png", 4, 2, 0xC9633380));
    QBVBackgroundImage::GetInstance()->ApplyBackgroundImage(&manager, &control, good);
    EXPECT_EQ(control.GetBkImage(), QBVBackgroundImage::MakeCacheFileName(Bsx::WideToUtf8(good)));
    // Ends the singleton while the manager and the control it was given still exist, and takes the
    // in-place worker with it.
    QBVBackgroundImage::DestroyInstance();
}

} // namespace
