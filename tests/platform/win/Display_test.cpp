/*
 * Tests top-level windows on simulated displays, the reading of a monitor's model id from its EDID
 * block, and the keep-display-on request. A display test configures the displays first, then
 * creates windows that take their size and display index from them, and checks the messages or
 * pixels that result. The display configuration is shared by the whole process, so the fixture
 * clears it after each test. The EDID tests need no window: they build a valid block in memory and
 * then spoil copies of it.
 */
#include "WinTestSupport.h"

#include "win/Display.h"
#include "win/TopLevelWindow.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Records what the window receives and claims it as handled, except for WM_CLOSE and
// WM_SYSKEYDOWN. Those two are left to the default processing, which the Alt+F4 steps depend on.
class RecordingTopLevel : public win::TopLevelWindow {
public:
    std::vector<Received> received;
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        // The last field is the time of arrival, which these tests don't use.
        received.push_back({msg, wParam, lParam, 0});
        handled = msg != WM_CLOSE && msg != WM_SYSKEYDOWN;
        return 0;
    }
};

class DisplayTest : public ::testing::Test {
protected:
    // An empty list drops the configured displays, so the next test starts from the default one.
    // The drain then clears messages still queued, before the clock goes away.
    void TearDown() override
    {
        win::SetHeadlessDisplays({});
        Drain();
    }
    qbt::ManualClock clock;
};

// Places a display with its top at 0 and its left edge at the given x: left 1920 and width 1280
// span x from 1920 to 3200. The index is not set here, since SetHeadlessDisplays numbers the
// displays by their place in the list.
win::DisplayInfo MakeDisplay(int left, int width, int height, float scale, bool primary)
{
    win::DisplayInfo d;
    d.bounds = RECT{left, 0, left + width, height};
    d.workArea = d.bounds;
    d.scale = scale;
    d.primary = primary;
    d.name = L"Display";
    return d;
}

TEST_F(DisplayTest, HeadlessDefaultIsOneFullHdDisplay)
{
    ASSERT_TRUE(win::IsHeadless());
    const auto displays = win::EnumDisplays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].index, 0);
    EXPECT_EQ(displays[0].bounds.right - displays[0].bounds.left, 1920);
    EXPECT_EQ(displays[0].bounds.bottom - displays[0].bounds.top, 1080);
    EXPECT_FLOAT_EQ(displays[0].scale, 1.0f);
    EXPECT_TRUE(displays[0].primary);
    EXPECT_TRUE(displays[0].modelId.empty());
}

TEST_F(DisplayTest, ConfiguredDisplaysAreRenumberedAndWindowsTold)
{
    RecordingTopLevel window;
    ASSERT_TRUE(window.Create(L"DisplayTestWnd", L"t", 0, true));
    // Forgets the messages of the creation, so that the display change must be the only one left
    // to count.
    window.received.clear();
    win::SetHeadlessDisplays({MakeDisplay(0, 1920, 1080, 1.0f, true), MakeDisplay(1920, 1280, 720, 1.5f, false)});
    Drain();
    const auto displays = win::EnumDisplays();
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[1].index, 1);
    EXPECT_FLOAT_EQ(displays[1].scale, 1.5f);
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].msg, WM_DISPLAYCHANGE);

    RecordingTopLevel second;
    ASSERT_TRUE(second.Create(L"DisplayTestWnd2", L"t", 1, true));
    // Created on display 1 without a size of its own, the window fills that display. The third
    // window below asks for 400 x 300 and keeps it.
    EXPECT_EQ(second.GetClientSize().cx, 1280);
    EXPECT_EQ(second.GetClientSize().cy, 720);
    EXPECT_EQ(second.GetDisplayIndex(), 1);
    // An index past the end lands on the last display.
    RecordingTopLevel third;
    ASSERT_TRUE(third.Create(L"", L"t", 7, false, SIZE{400, 300}));
    EXPECT_EQ(third.GetDisplayIndex(), 1);
    EXPECT_EQ(third.GetClientSize().cx, 400);
    window.Destroy();
    second.Destroy();
    third.Destroy();
}

TEST_F(DisplayTest, SurfaceIsPresentedOnlyWhereDirty)
{
    // A small display keeps the surface at 64 x 32 pixels, few enough to fill and compare one by
    // one.
    win::SetHeadlessDisplays({MakeDisplay(0, 64, 32, 1.0f, true)});
    RecordingTopLevel window;
    ASSERT_TRUE(window.Create(L"SurfaceTestWnd", L"t", 0, true));
    window.Show(true);
    EXPECT_TRUE(window.IsVisible());
    win::Surface surface = window.LockSurface();
    ASSERT_TRUE(surface.IsValid());
    ASSERT_EQ(surface.width, 64);
    ASSERT_EQ(surface.stride, 64 * 4);
    // The whole surface is painted, so a pixel that still reads 0 after the first Present can only
    // have been left out by the dirty rectangle.
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            *reinterpret_cast<uint32_t*>(surface.data + y * surface.stride + x * 4) = 0xFF112233;
    // Right and bottom are exclusive: columns 10 to 19 and rows 5 to 7 are presented. The checks
    // take the first and last pixel inside, then the first row below and the first column to the
    // right.
    const RECT dirty{10, 5, 20, 8};
    window.Present(&dirty);
    const std::vector<uint32_t> pixels = window.ReadPresentedPixels();
    ASSERT_EQ(pixels.size(), 64u * 32u);
    EXPECT_EQ(pixels[5 * 64 + 10], 0xFF112233u);
    EXPECT_EQ(pixels[7 * 64 + 19], 0xFF112233u);
    EXPECT_EQ(pixels[8 * 64 + 10], 0u);
    EXPECT_EQ(pixels[5 * 64 + 20], 0u);
    // Null means the whole surface, so pixel 0, outside the earlier rectangle, now arrives too.
    window.Present(nullptr);
    EXPECT_EQ(window.ReadPresentedPixels()[0], 0xFF112233u);
    EXPECT_EQ(window.PresentCount(), 2);

    // Alt+F4 left unhandled becomes WM_CLOSE, and WM_CLOSE left unhandled destroys the window.
    const HWND hwnd = window.GetHWND();
    // Another system key must leave the window alone; only F4 leads to the close.
    win::SendMessage(hwnd, WM_SYSKEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(win::IsWindow(hwnd));
    win::SendMessage(hwnd, WM_SYSKEYDOWN, VK_F4, 0);
    EXPECT_FALSE(win::IsWindow(hwnd));
    // The C++ object outlives its window, and locking it then gives an invalid surface.
    EXPECT_FALSE(window.LockSurface().IsValid());
}

// Builds a 128-byte EDID base block with a valid header and checksum. The maker must be three
// capital letters; a null name leaves the name descriptor out.
std::array<uint8_t, 128> MakeEdid(const char maker[3], uint16_t product, const char* name)
{
    std::array<uint8_t, 128> e{};
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), e.begin());
    // Five bits for each letter, with A as 1, stored high byte first. "DEL" is 4, 5, 12, which
    // packs to 0x10AC.
    const unsigned packed = ((maker[0] - 'A' + 1) << 10) | ((maker[1] - 'A' + 1) << 5) | (maker[2] - 'A' + 1);
    e[8] = static_cast<uint8_t>(packed >> 8);
    e[9] = static_cast<uint8_t>(packed & 0xFF);
    // Unlike the maker, the product code is stored low byte first: 0x40B7 becomes B7 40.
    e[10] = static_cast<uint8_t>(product & 0xFF);
    e[11] = static_cast<uint8_t>(product >> 8);
    if (name != nullptr) {
        // The descriptor at byte 72 carries its type in byte 3 and up to 13 characters from byte
        // 5. A shorter name is ended by a newline, while one of 13 fills the field.
        e[72 + 3] = 0xFC;
        size_t i = 0;
        for (; name[i] != '\0' && i < 13; ++i)
            e[72 + 5 + i] = static_cast<uint8_t>(name[i]);
        if (i < 13)
            e[72 + 5 + i] = '\n';
    }
    uint8_t sum = 0;
    for (size_t i = 0; i < 127; ++i)
        sum = static_cast<uint8_t>(sum + e[i]);
    // Makes all 128 bytes add up to 0 modulo 256. With a sum of 0 the cast turns 0x100 into 0.
    // This must come last, as it covers every byte before it.
    e[127] = static_cast<uint8_t>(0x100 - sum);
    return e;
}

TEST(EdidTest, ModelIdIsMakerAndProductCode)
{
    const auto dell = MakeEdid("DEL", 0x40B7, "DELL U2415");
    EXPECT_EQ(win::ModelIdFromEdid(dell.data(), dell.size()), L"DEL40B7");
    // The product code keeps its leading zero, and the block yields an id without a name
    // descriptor.
    const auto samsung = MakeEdid("SAM", 0x0F0A, nullptr);
    EXPECT_EQ(win::ModelIdFromEdid(samsung.data(), samsung.size()), L"SAM0F0A");

    auto badSum = dell;
    // One flipped bit, with the checksum left as it was, must be enough to reject the block.
    badSum[20] ^= 1;
    auto badHeader = dell;
    badHeader[0] = 1;
    struct Row {
        const char* what;
        const uint8_t* data;
        size_t size;
    };
    const Row rows[] = {{"checksum", badSum.data(), badSum.size()},
                        {"header", badHeader.data(), badHeader.size()},
                        {"short", dell.data(), 100},
                        {"null", nullptr, 0}};
    for (const Row& row : rows)
        EXPECT_TRUE(win::ModelIdFromEdid(row.data, row.size).empty()) << row.what;
}

TEST(KeepDisplayOnTest, RemembersTheRequest)
{
    win::SetKeepDisplayOn(true);
    EXPECT_TRUE(win::IsKeepDisplayOn());
    win::SetKeepDisplayOn(false);
    EXPECT_FALSE(win::IsKeepDisplayOn());
}

} // namespace
