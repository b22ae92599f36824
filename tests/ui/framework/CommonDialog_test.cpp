/*
 * Checks how a single CommonDialog sizes itself and reacts to the keyboard, without going through
 * the factory's show and close calls. A test gets a bare dialog from Make, shows the parts it
 * needs, sets texts, then triggers the layout, the keyboard lift or a notification and reads back
 * sizes, padding, focus or handler calls. The layout results depend on the start width of 300 that
 * Make sets. Texts and visibility have to be set before AdjustLayout, since that call works out
 * the sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameworkFixture.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"

namespace {

class CommonDialogTest : public FrameworkFixture {
protected:
    DuiLib::CContainerUI* container = nullptr;
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        CreateMainWindow();
        container = DialogFactory::GetInstance()->GetDialogContainer();
    }
    // The new dialog is hung into the factory's container but not shown through the factory. All
    // parts start hidden, so only what a test makes visible counts towards the height.
    CommonDialog* Make(DialogType currentType = DialogType::None)
    {
        CommonDialog* dialog =
            CommonDialog::Create(MainWindow::GetInstance()->GetPaintManager(), MainWindow::GetInstance(), currentType);
        container->SetVisible(true);
        container->Add(dialog);
        dialog->HideAllParts();
        dialog->SetDialogWidth(300);
        return dialog;
    }
    static int Height(CommonDialog* d) { return d->m_pContainer->GetFixedHeight(); }
    static int Width(CommonDialog* d) { return d->m_pContainer->GetFixedWidth(); }
    static int Padding(DuiLib::CControlUI* c) { return c->GetPadding().top + c->GetPadding().bottom; }
};

TEST_F(CommonDialogTest, ShortAndLongTitlesGrowTheWidthUntilTheRatioHolds)
{
    const std::wstring texts[] = {L"Sign in",
                                  std::wstring(L"The room could not be reached. ") +
                                      L"Please check the network "
                                      L"connection of this controller and of the room, then try again later."};
    int previousWidth = 0;
    for (const std::wstring& text : texts) {
        CommonDialog* d = Make();
        d->SetTitle(text);
        d->m_pTitle->SetVisible(true);
        d->AdjustLayout();
        const int w = Width(d);
        const int titleHeight = d->m_pTitle->GetFixedHeight() + Padding(d->m_pTitle);
        // The title with its padding may be at most two thirds as high as the dialog is wide: at
        // the start width of 300 that is 200.
        EXPECT_LE(titleHeight * 3, w * 2);
        // One step narrower would break the ratio (unless the start width already held).
        if (w > 300) {
            // The width grows in steps of 10. If it ended at 310, the title must be higher than
            // 200, or 300 would have been enough, and at most 206, as 206 * 3 = 618 still fits
            // into 620.
            EXPECT_GT(titleHeight * 3, (w - 10) * 2);
        }
        EXPECT_GE(w, previousWidth);
        EXPECT_EQ(d->m_pContainerWidth->GetFixedWidth(), w);
        previousWidth = w;
        container->Remove(d);
    }
}

TEST_F(CommonDialogTest, EmptyShownMessageTakesOneLine)
{
    // This message gets no text at all; its height must equal that of the short text in the second
    // dialog, so a text arriving later does not move the layout.
    CommonDialog* a = Make();
    a->ShowMessage(true);
    a->AdjustLayout();
    CommonDialog* b = Make();
    b->SetMessage(L"Wrong passcode");
    b->ShowMessage(true);
    b->AdjustLayout();
    EXPECT_GT(a->m_pMessage->GetFixedHeight(), 0);
    EXPECT_EQ(a->m_pMessage->GetFixedHeight(), b->m_pMessage->GetFixedHeight());
}

TEST_F(CommonDialogTest, LongButtonTextsStackTheButtons)
{
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        // Height added to the plain button row of 45. One long text is enough to stack both
        // buttons and gives 45 + 46 = 91; two long texts give 45 + 92 = 137.
        int extra;
    } cases[] = {{L"Cancel", L"OK", 0},
                 {L"Cancel", L"Sign out of this room and return to the sign-in page", 46},
                 {L"Keep the meeting running without the room joined",
                  L"Sign out of this room and return to the sign-in page", 92}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        CommonDialog* d = Make();
        d->SetFirstButton(c.first);
        d->SetSecondButton(c.second);
        d->m_pTwoButtonPanel->SetVisible(true);
        d->AdjustLayout();
        EXPECT_EQ(Height(d), 45 + c.extra);
        EXPECT_EQ(d->m_pVerTwoButtonPanel->IsOwnVisible(), c.extra > 0);
        container->Remove(d);
    }
}

TEST_F(CommonDialogTest, EqualRatiosMakeTheWidthAtLeastTheHeight)
{
    CommonDialog* d = Make();
    d->SetHeightRatio(1);
    d->SetWidthRatio(1);
    d->SetMessage(L"A message long enough to wrap over several lines when the box is narrow, which it is at first.");
    d->ShowMessage(true);
    d->m_pInputBox->SetVisible(true);
    d->AdjustLayout();
    EXPECT_GE(Width(d), Height(d));
}

TEST_F(CommonDialogTest, KeyboardLiftFollowsTheKeyboardTop)
{
    CommonDialog* d = Make();
    d->m_pInputBox->SetVisible(true);
    const struct {
        // The keyboard's top edge counts from the top of the 1080 high screen, so 600 lifts the
        // dialog by 1080 - 600 = 480. A stored 0 means no lift.
        int top;
        int bottomPadding;
    } cases[] = {{600, 480}, {0, 0}};
    for (const auto& c : cases) {
        QBTAppData::GetInstance()->SetIntValue(c.top, QBTKeyConstants::Key_VirtualKeyboard_Top);
        d->AdjustForKeyboard();
        EXPECT_EQ(d->m_pContainer->GetPadding().bottom, c.bottomPadding);
        EXPECT_EQ(d->m_pWaitingLoginLayout->GetPadding().bottom, c.bottomPadding);
    }
    // A missing value differs from a stored 0: the padding is then left as it is, which the odd 7
    // makes visible.
    QBTAppData::GetInstance()->RemoveIntValue(QBTKeyConstants::Key_VirtualKeyboard_Top);
    d->m_pContainer->SetPadding({0, 0, 0, 7});
    d->AdjustForKeyboard();
    EXPECT_EQ(d->m_pContainer->GetPadding().bottom, 7);
}

TEST_F(CommonDialogTest, EnterMovesThroughTheBoxesAndFiresTheDefaultButton)
{
    CommonDialog* d = Make();
    d->m_pInputBox->SetVisible(true);
    d->m_pPasswordBox->SetVisible(true);
    d->m_pOneButtonPanel->SetVisible(true);
    int fired = 0;
    // The handler must see an ordinary click from the button, although the message sent in is a
    // return key from a text box.
    d->SetSingleButtonHandler([&fired, d](DuiLib::TNotifyUI* msg) {
        EXPECT_EQ(msg->sType, L"click");
        EXPECT_EQ(msg->pSender, d->m_pSingleButton);
        ++fired;
        return true;
    });
    DuiLib::TNotifyUI msg;
    // The password box is visible too, so Enter in the first box only moves the focus on. Enter in
    // the last visible box presses the button.
    msg.sType = L"return_keyup";
    msg.pSender = d->m_pInputBox;
    d->m_pInputBox->OnNotify(&msg);
    EXPECT_TRUE(d->m_pPasswordBox->IsFocused());
    EXPECT_EQ(fired, 0);
    msg.sType = L"return_keyup";
    msg.pSender = d->m_pPasswordBox;
    d->m_pPasswordBox->OnNotify(&msg);
    EXPECT_EQ(fired, 1);

    // Enter must not get round a disabled button, so the count stays at 1.
    d->m_pSingleButton->SetEnabled(false);
    msg.sType = L"return_keyup";
    msg.pSender = d->m_pPasswordBox;
    d->m_pPasswordBox->OnNotify(&msg);
    EXPECT_EQ(fired, 1);
}

TEST_F(CommonDialogTest, MeetingPasswordDialogNeverAsksForTheKeyboard)
{
    CommonDialog* d = Make(DialogType::MeetingPassword);
    d->m_pPasswordBox->SetVisible(true);
    EXPECT_FALSE(d->HasKeyboardInput());
    // Same visible password box with another type, which shows that the type alone makes the
    // difference.
    CommonDialog* e = Make(DialogType{0});
    e->m_pPasswordBox->SetVisible(true);
    EXPECT_TRUE(e->HasKeyboardInput());
}

} // namespace
