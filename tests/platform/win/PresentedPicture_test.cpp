#include "WinTestSupport.h"

#include "win/Display.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class PaintedWindow : public win::TopLevelWindow {
public:
    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM, bool& handled) override
    {
        handled = msg != WM_CLOSE;
        return 0;
    }
    void Fill(uint32_t argb, bool present)
    {
        win::Surface s = LockSurface();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                reinterpret_cast<uint32_t*>(s.data + y * s.stride)[x] = argb;
        if (present)
            Present();
    }
};

uint32_t PixelAt(const std::vector<uint32_t>& pixels, int width, int x, int y)
{
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

class PresentedPictureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(win::IsHeadless()); }
    void TearDown() override
    {
        win::VideoSystem::Get().SetKeepsPresentedPicturesForTesting(true);
        win::SetHeadlessDisplays({});
        Drain();
    }
};

// A test run reads back what was presented, so it keeps that apart from what is drawn after it.
TEST_F(PresentedPictureTest, TestRunKeepsThePresentedPictureApartFromLaterDrawing)
{
    EXPECT_TRUE(win::VideoSystem::Get().KeepsPresentedPictures());
    PaintedWindow window;
    ASSERT_TRUE(window.Create(L"PresentedKeptWnd", L"t", 0, true));
    window.Show(true);
    window.Fill(0xFF102030, true);
    window.Fill(0xFF405060, false);
    EXPECT_EQ(window.ReadPresentedPixels()[0], 0xFF102030u);
    window.Present();
    EXPECT_EQ(window.ReadPresentedPixels()[0], 0xFF405060u);
}

// A headless run of the program has nobody to read a copy: the window keeps none, counts its
// presents all the same, and what a reader gets is the picture as drawn, pop-ups over it.
TEST_F(PresentedPictureTest, WithoutACopyTheReadPictureIsTheDrawnOneWithItsPopups)
{
    win::VideoSystem::Get().SetKeepsPresentedPicturesForTesting(false);
    PaintedWindow window;
    ASSERT_TRUE(window.Create(L"PresentedUnkeptWnd", L"t", 0, true));
    window.Show(true);
    window.Fill(0xFF000000, true);
    const RECT place = window.GetWindowRect();
    PaintedWindow popup;
    ASSERT_TRUE(popup.CreatePopup(L"PresentedUnkeptPopup", L"p", window.GetHWND(),
                                  RECT{place.left + 10, place.top + 20, place.left + 110, place.top + 70}));
    popup.Show(true);
    popup.Fill(0xFF00FF00, true);
    window.Fill(0xFF0000FF, true);
    EXPECT_EQ(window.PresentCount(), 2);

    const int width = window.GetClientSize().cx;
    const std::vector<uint32_t> shown = window.ReadPresentedPixels();
    ASSERT_EQ(shown.size(), static_cast<size_t>(width) * static_cast<size_t>(window.GetClientSize().cy));
    EXPECT_EQ(PixelAt(shown, width, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(shown, width, 10, 20), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(shown, width, 109, 69), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(shown, width, 110, 69), 0xFF0000FFu);
    const std::vector<uint32_t> own = popup.ReadPresentedPixels();
    ASSERT_EQ(own.size(), 100u * 50u);
    EXPECT_EQ(own[0], 0xFF00FF00u);
    popup.Destroy();
}

// A full-screen buffer starts on a huge-page boundary, so the kernel can back it with a few
// large pages; a small one (a pop-up) is ordinary memory. Both start zeroed.
TEST_F(PresentedPictureTest, FullScreenBufferIsHugePageAlignedAndZeroed)
{
    PaintedWindow window;
    ASSERT_TRUE(window.Create(L"PresentedHugeWnd", L"t", 0, true));
    const win::Surface surface = window.LockSurface();
    ASSERT_TRUE(surface.IsValid());
    ASSERT_EQ(surface.width, 1920);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(surface.data) % (uintptr_t{2} << 20), 0u);
    const auto* pixels = reinterpret_cast<const uint32_t*>(surface.data);
    const size_t count = static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height);
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[count / 2], 0u);
    EXPECT_EQ(pixels[count - 1], 0u);

    PaintedWindow popup;
    const RECT place = window.GetWindowRect();
    ASSERT_TRUE(popup.CreatePopup(L"PresentedSmallPopup", L"p", window.GetHWND(),
                                  RECT{place.left, place.top, place.left + 40, place.top + 30}));
    const win::Surface small = popup.LockSurface();
    ASSERT_TRUE(small.IsValid());
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(small.data)[40 * 30 - 1], 0u);
    popup.Destroy();
    window.Destroy();
}

} // namespace
