/*
 * Checks where the parts of the common dialog end up on a 1920 pixel wide headless window and,
 * when the run asks for pictures, writes what the window presents to PNG files. A test hands a
 * fill to ShowDialog, which registers it for one dialog type, shows that type and returns the
 * dialog already laid out. Save then paints again and reads the pixels back, and the position
 * checks follow on the same dialog. Posted work and timers run on the fixture's manual clock, so a
 * test has to move it before it looks at the result.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>

#include "FrameworkFixture.h"
#include "keyboard/OnScreenKeyboard.h"
#include "support/ExpectInside.h"
#include "support/TestResources.h"
#include "support/TextFit.h"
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
        // The base comes first: it makes the clock and registers the page factories that the
        // window and ShowPage need.
        FrameworkFixture::SetUp();
        window = CreateMainWindow();
        PageController::GetInstance()->ShowPage(PageType::MainPage, true, L"Waiting for the room to connect");
    }
    void TearDown() override
    {
        // The keyboard helper goes before the base teardown, while the framework and the clock are
        // still there.
        QBTVirtualKeyboardUtils::DestroyInstance();
        FrameworkFixture::TearDown();
    }
    // Shows the common dialog filled by `fill` and returns it, laid out as the screen shows it.
    CommonDialog* ShowDialog(std::function<void(CommonDialog&)> fill)
    {
        // Stays null if the fill is never called, which is why each test asserts on the returned
        // pointer before using it.
        CommonDialog* shown = nullptr;
        DialogFactory::RegisterCommonDialogFill(DialogType::ConnectionClosed,
                                                [fill, &shown](CommonDialog& d, const Bsx::CStringT&) {
                                                    fill(d);
                                                    shown = &d;
                                                });
        DialogFactory::GetInstance()->ShowDialog(DialogType::ConnectionClosed, {.closeCurrent = true, .force = true},
                                                 {});
        // The tests read positions as soon as this returns, so the layout is marked stale, posted
        // work is run and a paint is made first.
        window->GetPaintManager()->NeedUpdate();
        m_clock->RunPending();
        window->GetPaintManager()->Paint();
        return shown;
    }
    // What every dialog picture must show: each part that was turned on lies on the card, and every
    // text fits its control.
    static void ExpectOnTheCard(CommonDialog& d, std::initializer_list<DuiLib::CControlUI*> parts)
    {
        // A failed ASSERT leaves this helper but not the test that called it: a null part ends the
        // checks on the parts after it, and the test goes on with its next line.
        ASSERT_NE(d.m_pCard, nullptr);
        const RECT card = d.m_pCard->GetPos();
        for (DuiLib::CControlUI* part : parts) {
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->IsVisible()) << Bsx::WideToUtf8(std::wstring(part->GetName()));
            qbt_test::ExpectInside(part->GetPos(), card);
        }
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
        // Cairo is told below to read size.cy rows of size.cx * 4 bytes, 7680 bytes a row at this
        // width, so the buffer must hold exactly that many pixels. The size checks also run when
        // no picture is saved.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
        if (!qbt_test::RunSavesPictures())
            return;
        // The surface draws on the memory of pixels without copying it, so the vector has to
        // outlive the surface, which is destroyed before this method returns.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, size.cx, size.cy, size.cx * 4);
        const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/" + qbt_test::PictureFileName(name);
        // EXPECT rather than ASSERT, so a failed write still reaches the destroy call below.
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        std::printf("picture: %s\n", path.c_str());
    }
    MainWindow* window = nullptr;
};

TEST_F(SnapshotTest, DialogWithTwoButtons)
{
    CommonDialog* d = ShowDialog([](CommonDialog& d) {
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
    ASSERT_NE(d, nullptr);
    // Saving before the checks leaves a picture to look at even when one of them fails.
    Save("main_window_dialog");
    // Short labels stand side by side.
    EXPECT_TRUE(d->m_pTwoButtonPanel->IsVisible());
    EXPECT_FALSE(d->m_pVerTwoButtonPanel->IsVisible());
    ExpectOnTheCard(*d, {d->m_pTitle, d->m_pMessage, d->m_pFirstButton, d->m_pSecondButton});
    // y grows downwards, so a bottom no greater than the next top means no overlap; parts that
    // just touch still pass.
    EXPECT_LE(d->m_pTitle->GetPos().bottom, d->m_pMessage->GetPos().top) << "the title above the message";
    EXPECT_LE(d->m_pMessage->GetPos().bottom, d->m_pFirstButton->GetPos().top) << "the buttons below it";
    qbt_test::ExpectShownTextsFit("main_window_dialog");
}

TEST_F(SnapshotTest, DialogWithPasscodeErrorAndStackedButtons)
{
    CommonDialog* d = ShowDialog([](CommonDialog& d) {
        d.HideAllParts();
        d.SetDialogWidth(480);
        d.SetTitle(L"Enter the meeting passcode");
        d.m_pTitle->SetVisible(true);
        d.SetPasswordPrompt(L"Passcode");
        d.m_pPasswordBox->SetVisible(true);
        d.SetErrorTips(L"Wrong passcode, please try again");
        d.m_pErrorTips->SetVisible(true);
        // The fill sets the same two buttons and shows the same panel as it would for short
        // labels. Choosing the stacked panel and carrying both texts over to its buttons is left
        // to the layout, which the checks below look at.
        d.SetFirstButton(L"Leave this meeting and return to the home screen");
        d.SetSecondButton(L"Join with the passcode entered above");
        d.m_pTwoButtonPanel->SetVisible(true);
    });
    ASSERT_NE(d, nullptr);
    Save("dialog_passcode");
    // Labels too long for half the card: the layout stacks them instead of the side-by-side pair.
    EXPECT_FALSE(d->m_pTwoButtonPanel->IsVisible());
    EXPECT_TRUE(d->m_pVerTwoButtonPanel->IsVisible());
    ExpectOnTheCard(*d, {d->m_pTitle, d->m_pPasswordBox, d->m_pErrorTips, d->m_pVerFirstButton, d->m_pVerSecondButton});
    EXPECT_EQ(d->m_pVerFirstButton->GetText(), L"Leave this meeting and return to the home screen");
    EXPECT_EQ(d->m_pVerSecondButton->GetText(), L"Join with the passcode entered above");
    // Buttons side by side would share the same top.
    EXPECT_NE(d->m_pVerFirstButton->GetPos().top, d->m_pVerSecondButton->GetPos().top) << "one above the other";
    qbt_test::ExpectShownTextsFit("dialog_passcode");
}

TEST_F(SnapshotTest, DialogWaiting)
{
    CommonDialog* d = ShowDialog([](CommonDialog& d) {
        d.HideAllParts();
        d.SetDialogWidth(480);
        d.SetTitle(L"Connecting to the room");
        d.m_pTitle->SetVisible(true);
        d.m_pWaitingGif->SetVisible(true);
        d.SetSingleButton(L"Cancel");
        d.m_pOneButtonPanel->SetVisible(true);
    });
    ASSERT_NE(d, nullptr);
    Save("dialog_waiting");
    ExpectOnTheCard(*d, {d->m_pTitle, d->m_pWaitingGif, d->m_pSingleButton});
    // Nothing in the fill turns this panel on, so it must stay as HideAllParts left it.
    EXPECT_FALSE(d->m_pTwoButtonPanel->IsVisible());
    EXPECT_LE(d->m_pWaitingGif->GetPos().bottom, d->m_pSingleButton->GetPos().top) << "the spinner above Cancel";
    qbt_test::ExpectShownTextsFit("dialog_waiting");
}

TEST_F(SnapshotTest, KeyboardUnderADialogWithAnInputBox)
{
    CommonDialog* d = ShowDialog([](CommonDialog& d) {
        d.HideAllParts();
        d.SetDialogWidth(480);
        d.SetTitle(L"Sign in");
        d.m_pTitle->SetVisible(true);
        d.SetInputPrompt(L"E-mail address");
        d.m_pInputBox->SetVisible(true);
        d.SetSingleButton(L"Next");
        d.m_pOneButtonPanel->SetVisible(true);
    });
    ASSERT_NE(d, nullptr);
    // Taken before the keyboard shows, as the place to compare the lifted card with.
    const RECT centred = d->m_pCard->GetPos();
    QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    // The keyboard helper works by polling, and one full period on the manual clock is enough for
    // the keyboard to be up and the card to have moved.
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kPollMs);
    EXPECT_TRUE(kbd::OnScreenKeyboard::Get().IsShown());
    Save("keyboard_under_dialog");
    // The card moves up so the keyboard covers neither the box being typed into nor its button.
    ExpectOnTheCard(*d, {d->m_pTitle, d->m_pInputBox, d->m_pSingleButton});
    const RECT keyboard = kbd::OnScreenKeyboard::Get().GetRect();
    EXPECT_GT(keyboard.bottom, keyboard.top);
    const RECT card = d->m_pCard->GetPos();
    EXPECT_LE(card.bottom, keyboard.top) << "the whole card above the keyboard";
    // A card this small would clear the keyboard where it stood: it is lifted all the same, into
    // the middle of the screen the keyboard leaves.
    EXPECT_LT(card.top, centred.top) << "lifted";
    // The free strip runs from 0 to keyboard.top, so its middle is half of that: with a keyboard
    // top of 700, the card's middle should be at 350. The tolerance of 2 takes up the rounding of
    // the integer halves.
    EXPECT_NEAR((card.top + card.bottom) / 2, keyboard.top / 2, 2) << "centred above the keyboard";
    qbt_test::ExpectShownTextsFit("keyboard_under_dialog");
}

} // namespace
