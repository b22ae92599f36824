#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "duilib/UIHighDpi.h"
#include "duilib/UIlib.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "win/WindowGeometry.h"

namespace {

TEST_F(FrameworkFixture, TwoHundredPercentDisplayDrawsTwiceThePixels)
{
    MainWindow* window = CreateMainWindow({Display(0, {0, 0, 3840, 2160}, true, L"", 2.0f)});
    EXPECT_EQ(window->GetScaleFactor(), 200);
    EXPECT_EQ(window->GetPaintManager()->GetScale(), 200);

    CommonDialog* dialog = CommonDialog::Create(window->GetPaintManager(), window, 0);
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

} // namespace
