// Painting a sample layout offscreen and comparing it with the stored reference picture; and the
// dirty-rectangle bookkeeping behind partial repaints.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "DuiTestSupport.h"
#include "reslib/reslib.h"

using namespace DuiLib;

namespace {

const std::string kDir = std::string(QBT_TEST_SOURCE_DIR) + "/platform/duilib";

// A file that can't be opened gives an empty string rather than an error, so a wrong path shows up
// later, where the text is used.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A 32 x 32 picture of four coloured squares, registered under a name as the program does.
void RegisterPattern(CPaintManagerUI& manager)
{
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The two tests being equal picks the first colour, which gives a checkerboard of
            // 16-pixel squares: (3, 3) is true == true and takes it, (3, 20) is true == false and
            // takes the second.
            const uint32_t c = (x < 16) == (y < 16) ? 0xFFE14949u : 0xFF2E8CFFu;
            std::memcpy(&px[static_cast<size_t>(y * 32 + x) * 4], &c, 4);
        }
    }
    // A failed assertion here leaves only this helper; the test that called it is marked failed
    // but runs on.
    ASSERT_TRUE(manager.AddImage(L"dui_test_pattern.png", px.data(), 32, 32, true));
}

class DuiPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReslibStartup(
            LoadResourceModuleFromFolder(Bsx::Utf8ToWide(std::string(QBT_TEST_SOURCE_DIR) + "/../resources")));
    }
    void TearDown() override { ReslibShutdown(); }
};

TEST_F(DuiPaintTest, SampleLayoutMatchesTheReferencePicture)
{
    CPaintManagerUI manager;
    RegisterPattern(manager);
    CDialogBuilder builder;
    CControlUI* root = builder.CreateFromXml(ReadFile(kDir + "/layouts/sample.xml"), nullptr, &manager, nullptr);
    ASSERT_NE(root, nullptr);
    manager.AttachDialog(root);
    const SIZE size = manager.GetInitSize();
    // The client size comes from the layout itself, so a changed size in the XML fails the width
    // and height checks below until the reference is redrawn.
    manager.SetClientSize(size.cx, size.cy);
    ASSERT_TRUE(manager.Paint());
    cairo_surface_t* actual = manager.GetOffscreenSurface();
    ASSERT_NE(actual, nullptr);
    const std::string actualPath = std::string(QBT_TEST_BINARY_DIR) + "/duilib_sample_actual.png";
    // Saved before the reference is even opened, so there is a picture to look at when the
    // reference is missing or differs.
    ASSERT_TRUE(manager.SavePng(actualPath));

    cairo_surface_t* expected = cairo_image_surface_create_from_png((kDir + "/duilib_sample_reference.png").c_str());
    // Cairo reports a failed load through the surface's status and not by a null pointer, so the
    // status is what has to be checked.
    ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << "reference picture missing; see " << actualPath;
    // The loops below index both buffers with the actual picture's width and height, so unequal
    // sizes must stop the test here.
    ASSERT_EQ(cairo_image_surface_get_width(expected), cairo_image_surface_get_width(actual));
    ASSERT_EQ(cairo_image_surface_get_height(expected), cairo_image_surface_get_height(actual));
    const int w = cairo_image_surface_get_width(actual);
    const int h = cairo_image_surface_get_height(actual);
    const unsigned char* a = cairo_image_surface_get_data(actual);
    const unsigned char* e = cairo_image_surface_get_data(expected);
    // Rows can be padded and the two surfaces need not share a stride, so each buffer is stepped
    // by its own.
    const int sa = cairo_image_surface_get_stride(actual);
    const int se = cairo_image_surface_get_stride(expected);
    // The limit is half a percent of the pixels: a 320 x 200 picture may have 64000 / 200 = 320
    // differing ones.
    int differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 4; x += 4) {
            for (int c = 0; c < 4; ++c) {
                // A channel may be off by up to 24: 200 against 176 passes, 200 against 175
                // counts. The break counts a pixel once, however many of its channels differ.
                if (std::abs(a[y * sa + x + c] - e[y * se + x + c]) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    cairo_surface_destroy(expected);
    // Anti-aliased glyph edges may differ slightly between font rasterisers.
    EXPECT_LE(differing, w * h / 200) << differing << " pixels differ; actual picture at " << actualPath;
}

TEST_F(DuiPaintTest, TextChangeRepaintsOnlyItsLabel)
{
    duitest::Page page(ReadFile(kDir + "/layouts/sample.xml"), 320, 200);
    // The first paint uses up the dirty area left from building the page, so what is read after
    // SetText comes from the text change alone.
    ASSERT_TRUE(page.manager->Paint());
    const RECT none = page.manager->GetDirtyRect();
    EXPECT_EQ(none.right - none.left, 0);
    CControlUI* label = page.Find(L"Sample_Host_Label");
    ASSERT_NE(label, nullptr);
    label->SetText(L"Host: Grace");
    const RECT dirty = page.manager->GetDirtyRect();
    const RECT& pos = label->GetPos();
    EXPECT_EQ(dirty.left, pos.left);
    EXPECT_EQ(dirty.top, pos.top);
    EXPECT_EQ(dirty.right, pos.right);
    EXPECT_EQ(dirty.bottom, pos.bottom);
    EXPECT_TRUE(page.manager->Paint());
    // The paint just before took the label's rectangle, so a second one in a row has to report
    // that it did nothing.
    EXPECT_FALSE(page.manager->Paint()) << "nothing left to paint";
}

TEST_F(DuiPaintTest, MissingImageIsDrawnAsNothing)
{
    // The button's image text holds a literal %s and ends without its closing quote, so painting
    // has to get through malformed image text as well as an unknown name.
    duitest::Page page(R"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
        <Control name="pic" height="50" bkimage="res='no_such_picture.png' restype='REVIRADAVAZ'"/>
        <Button name="b" height="40" normalimage="res='%s.PNG' restype='REVIRADAVAZ' source='0,0,0,0"/>
      </VerticalLayout></Window>)",
                       200, 100);
    EXPECT_TRUE(page.manager->Paint());
    EXPECT_FALSE(page.Find(L"pic")->DrawImage(page.manager->GetMeasureContext(), L"res='no_such_picture.png'"));
    // A path naming a folder made the reader throw; a device would be read for ever.
    for (const wchar_t* path : {L"/", L"res='/tmp'", L"/dev/zero", L"/proc/self/fd/0"})
        EXPECT_FALSE(page.Find(L"pic")->DrawImage(page.manager->GetMeasureContext(), path)) << path;
}

} // namespace
