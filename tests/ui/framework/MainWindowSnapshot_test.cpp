#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FrameworkFixture.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"

namespace {

// Leaves a picture of the main window with a common dialog over a page in the build tree, for a
// person to look at.
TEST_F(FrameworkFixture, SavesAPictureOfADialogOverAPage)
{
    MainWindow* window = CreateMainWindow();
    PageController::GetInstance()->ShowPage(PageMainPage, true, {});
    DialogFactory::RegisterCommonDialogFill(DialogConnectionClosed, [](CommonDialog& d, const Bsx::CStringT&) {
        d.HideAllParts();
        d.SetDialogWidth(320);
        d.SetTitle(L"Connection closed");
        d.m_pTitle->SetVisible(true);
        d.SetMessage(L"The connection to the room was closed. Reconnect, or sign out of this room.");
        d.ShowMessage(true);
        d.SetFirstButton(L"Sign Out");
        d.SetSecondButton(L"Reconnect");
        d.m_pTwoButtonPanel->SetVisible(true);
    });
    DialogFactory::GetInstance()->ShowDialog(DialogConnectionClosed, true, false, true, {});
    DuiLib::CPaintManagerUI* pm = window->GetPaintManager();
    pm->SetPaintTarget({}, {});
    pm->NeedUpdate();
    ASSERT_TRUE(pm->Paint());
    const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/main_window_dialog.png";
    ASSERT_TRUE(pm->SavePng(path));
    std::printf("main window picture: %s\n", path.c_str());
}

} // namespace
