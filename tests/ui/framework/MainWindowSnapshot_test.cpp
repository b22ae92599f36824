#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>

#include "FrameworkFixture.h"
#include "keyboard/OnScreenKeyboard.h"
#include "support/ExpectInside.h"
#include "support/TestResources.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "win/TopLevelWindow.h"

namespace {

// Leaves pictures of the main window (pages, the common dialog in its main states, the on-screen
// keyboard) in the build tree, for a person to look at.
class SnapshotTest : public FrameworkFixture {
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        window = CreateMainWindow();
        PageController::GetInstance()->ShowPage(PageMainPage, true, L"Waiting for the room to connect");
    }
    void TearDown() override
    {
        QBTVirtualKeyboardUtils::DestroyInstance();
        FrameworkFixture::TearDown();
    }
    void ShowDialog(std::function<void(CommonDialog&)> fill)
    {
        DialogFactory::RegisterCommonDialogFill(DialogConnectionClosed,
                                                [fill](CommonDialog& d, const Bsx::CStringT&) { fill(d); });
        DialogFactory::GetInstance()->ShowDialog(DialogConnectionClosed, true, false, true, {});
    }
    void Save(const std::string& name)
    {
        DuiLib::CPaintManagerUI* pm = window->GetPaintManager();
        pm->NeedUpdate();
        m_clock->RunPending();
        pm->Paint();
        // What the screen shows: the window with its pop-ups over it.
        win::TopLevelWindow* target = window->GetTopLevelWindow();
        std::vector<uint32_t> pixels = target->ReadPresentedPixels();
        const SIZE size = target->GetClientSize();
        ASSERT_EQ(size.cx, 1920);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
        if (!qbt_test::RunSavesPictures())
            return;
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, size.cx, size.cy, size.cx * 4);
        const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/" + qbt_test::PictureFileName(name);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        std::printf("picture: %s\n", path.c_str());
    }
    MainWindow* window = nullptr;
};

TEST_F(SnapshotTest, DialogWithTwoButtons)
{
    ShowDialog([](CommonDialog& d) {
        d.HideAllParts();
        d.SetDialogWidth(480);
        d.SetTitle(L"Connection closed");
        d.m_pTitle->SetVisible(true);
        d.SetMessage(L"The connection to the room was closed. Reconnect, or sign out of this room.");
        d.ShowMessage(true);
        d.SetFirstButton(L"Sign Out");
        d.SetSecondButton(L"Reconnect");
        d.m_pTwoButtonPanel->SetVisible(true);
    });
    Save("main_window_dialog");
}

TEST_F(SnapshotTest, DialogWithPasscodeErrorAndStackedButtons)
{
    ShowDialog([](CommonDialog& d) {
        d.HideAllParts();
        d.SetDialogWidth(480);
        d.SetTitle(L"Enter the meeting passcode");
        d.m_pTitle->SetVisible(true);
        d.SetPasswordPrompt(L"Passcode");
        d.m_pPasswordBox->SetVisible(true);
        d.SetErrorTips(L"Wrong passcode, please try again");
        d.m_pErrorTips->SetVisible(true);
        d.SetFirstButton(L"Leave this meeting and return to the home screen");
        d.SetSecondButton(L"Join with the passcode entered above");
        d.m_pTwoButtonPanel->SetVisible(true);
    });
    Save("dialog_passcode");
}

TEST_F(SnapshotTest, DialogWaiting)
{
    ShowDialog([](CommonDialog& d) {
        d.HideAllParts();
        d.SetDialogWidth(480);
        d.SetTitle(L"Connecting to the room");
        d.m_pTitle->SetVisible(true);
        d.m_pWaitingGif->SetVisible(true);
        d.SetSingleButton(L"Cancel");
        d.m_pOneButtonPanel->SetVisible(true);
    });
    Save("dialog_waiting");
}

TEST_F(SnapshotTest, KeyboardUnderADialogWithAnInputBox)
{
    ShowDialog([](CommonDialog& d) {
        d.HideAllParts();
        d.SetDialogWidth(480);
        d.SetTitle(L"Sign in");
        d.m_pTitle->SetVisible(true);
        d.SetInputPrompt(L"E-mail address");
        d.m_pInputBox->SetVisible(true);
        d.SetSingleButton(L"Next");
        d.m_pOneButtonPanel->SetVisible(true);
    });
    QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kPollMs);
    EXPECT_TRUE(kbd::OnScreenKeyboard::Get().IsShown());
    Save("keyboard_under_dialog");
}

} // namespace
