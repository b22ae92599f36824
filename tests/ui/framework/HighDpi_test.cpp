#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "duilib/UIHighDpi.h"
#include "duilib/UIlib.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "win/Display.h"
#include "win/WindowGeometry.h"

namespace {

TEST_F(FrameworkFixture, TwoHundredPercentDisplayDrawsTwiceThePixels)
{
    MainWindow* window = CreateMainWindow({Display(0, {0, 0, 3840, 2160}, true, L"", 2.0f)});
    EXPECT_EQ(window->GetScaleFactor(), 200);
    EXPECT_EQ(window->GetPaintManager()->GetScale(), 200);

    CommonDialog* dialog = CommonDialog::Create(window->GetPaintManager(), window, DialogType::None);
    DuiLib::CContainerUI* container = DialogFactory::GetInstance()->GetDialogContainer();
    container->SetVisible(true);
    container->Add(dialog);
    dialog->HideAllParts();
    dialog->SetDialogWidth(320);
    window->GetPaintManager()->UpdateLayout();
    const RECT pos = dialog->m_pContainer->GetPos();
    EXPECT_EQ(pos.right - pos.left, 640);

    // The window in layout units, and points converted with the same scale.
    const RECT logical = DuiLib::CHighDpi::GetWindowRectHdpi(window->GetHWND());
    EXPECT_EQ(logical.right, 1920);
    EXPECT_EQ(logical.bottom, 1080);
    POINT p{100, 50};
    ASSERT_TRUE(DuiLib::CHighDpi::ClientToScreenHdpi(window->GetHWND(), &p));
    EXPECT_EQ(p.x, 100);
    win::SetCursorPos(400, 300);
    POINT cursor;
    ASSERT_TRUE(DuiLib::CHighDpi::GetCursorPosHdpi(&cursor));
    EXPECT_EQ(cursor.x, 200);
    EXPECT_EQ(cursor.y, 150);
    DuiLib::CScalable scale;
    scale.SetDpiAndScaleFactor(192, 200);
    const RECT screen = scale.GetNearScreenRectByPointHdpi(POINT{5000, 5000}, true);
    EXPECT_EQ(screen.right, 1920);
}

// A screen lays out at its own scale or, where it holds the 1920x1080 design screen more than
// once, at the quarter step that fills it: a 4K screen that reports no scale shows the pages as
// large as a 1080p screen does (layout units 1920x1080), not crowded into its top-left quarter.
TEST(HighDpiRules, AScreenLaysOutAtTheScaleThatFillsIt)
{
    struct Case {
        LONG width, height;
        float reported;
        int percent;
    };
    for (const Case c : {Case{1366, 768, 1.0f, 100}, Case{1920, 1080, 1.0f, 100}, Case{1920, 1200, 1.0f, 100},
                         Case{2560, 1440, 1.0f, 125}, Case{3840, 2160, 1.0f, 200}, Case{3840, 2160, 1.5f, 200},
                         Case{3840, 2160, 2.0f, 200}, Case{3840, 2160, 2.5f, 250}, Case{1920, 1080, 1.5f, 150},
                         Case{7680, 4320, 1.0f, 400}, Case{0, 0, 1.0f, 100}}) {
        win::DisplayInfo display;
        display.bounds = {0, 0, c.width, c.height};
        display.scale = c.reported;
        EXPECT_EQ(DuiLib::CHighDpi::DisplayScalePercent(display), c.percent)
            << c.width << "x" << c.height << " at " << c.reported;
    }
}

TEST_F(FrameworkFixture, AFourKScreenThatReportsNoScaleLaysOutAtTwice)
{
    MainWindow* window = CreateMainWindow({Display(0, {0, 0, 3840, 2160}, true, L"", 1.0f)});
    EXPECT_EQ(window->GetPaintManager()->GetScale(), 200);
    const RECT logical = DuiLib::CHighDpi::GetWindowRectHdpi(window->GetHWND());
    EXPECT_EQ(logical.right, 1920);
    EXPECT_EQ(logical.bottom, 1080);
}

} // namespace
