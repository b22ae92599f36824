// The on-screen keyboard opens on the page each box needs, whatever page it showed last: the join
// page's keyboard on digits for a meeting number, the settings passcode on digits, a search box on
// letters after both.

#include "support/app/RoomAppFixture.h"

#include <string>

#include "core/DialogType.h"
#include "duilib/UIlib.h"
#include "keyboard/OnScreenKeyboard.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"

namespace {

using KeyboardPage = kbd::OnScreenKeyboard::Page;

class KeyboardPagesTest : public RoomAppTest {
protected:
    void SetUp() override
    {
        RoomAppTest::SetUp();
        ASSERT_TRUE(SignInWithTestAccount());
    }
    static kbd::OnScreenKeyboard& Keyboard() { return kbd::OnScreenKeyboard::Get(); }
    void HideKeyboard()
    {
        ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kHide));
        Settle();
        ASSERT_FALSE(Keyboard().IsShown());
    }
    void TurnKeyboardTo(const wchar_t* pageKey)
    {
        ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + pageKey));
        Settle();
    }
};

TEST_F(KeyboardPagesTest, EachBoxOpensTheKeyboardOnItsOwnPage)
{
    // The join page's keyboard, for a meeting number, after a box left it on symbols.
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"JoinMeeting_ShowKeyboard_Text_Button"));
    Settle();
    ASSERT_TRUE(Keyboard().IsShown());
    EXPECT_EQ(Keyboard().GetPage(), KeyboardPage::Digits);
    TurnKeyboardTo(kbd::OnScreenKeyboard::kLetters);
    ASSERT_EQ(Keyboard().GetPage(), KeyboardPage::Letters);
    // The same box again while it is up: the page the user turned to stays.
    ASSERT_TRUE(Tap(L"JoinMeeting_ShowKeyboard_Text_Button"));
    Settle();
    EXPECT_EQ(Keyboard().GetPage(), KeyboardPage::Letters);
    HideKeyboard();

    // The settings passcode, digits only: its box opens on digits though the keyboard went down
    // on letters.
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    Settle();
    auto* lock = dynamic_cast<DuiLib::CCheckBoxUI*>(Find(L"SettingsMainPage_Lock_CheckBox"));
    ASSERT_NE(lock, nullptr);
    if (!lock->GetCheck()) {
        ASSERT_TRUE(TapControl(lock)); // unlocked: it locks at once
        Settle();
    }
    ASSERT_TRUE(TapControl(lock));
    Settle();
    ASSERT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::UnlockSettings);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TapControl(dialog->m_pPasswordBox));
    Settle();
    ASSERT_TRUE(Keyboard().IsShown());
    EXPECT_EQ(Keyboard().GetPage(), KeyboardPage::Digits);
    ASSERT_TRUE(TapControl(dialog->m_pFirstButton)); // Cancel
    Settle();

    // A search box after the passcode: letters.
    ASSERT_TRUE(Tap(L"MainPage_MeetNow_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"MeetNow_Search_Edit"));
    Settle();
    ASSERT_TRUE(Keyboard().IsShown());
    EXPECT_EQ(Keyboard().GetPage(), KeyboardPage::Letters);
}

} // namespace
