// Dialogs opened for typing take the keys at once: the caret is in their box, so a password typed
// on a keyboard lands there without a tap first. With a screen reader the title takes the focus
// instead, so the reader speaks it, and the first Tab reaches the box.

#include "MainRoadFixture.h"

#include "core/DialogType.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "win/WinTypes.h"

namespace {

class DialogTypingTest : public MainRoadTest {
protected:
    DialogTypingTest() { scenarioJson = WithoutScheduledCallers(BaselineScenarioText()); }

    [[nodiscard]] DuiLib::CControlUI* Focused() const { return Window()->GetPaintManager()->GetFocus(); }

    // Paired by code, the meeting that asks for a password joined on the key pad.
    CommonDialog* PairAndAskForTheMeetingPassword()
    {
        RunPumps(20);
        EXPECT_EQ(CurrentPage(), PageType::PairingCode);
        TapKeys(L"kqzprm");
        RunPumps(60);
        EXPECT_EQ(CurrentPage(), PageType::MainPage);
        EXPECT_TRUE(JoinOnTheKeyPad(L"86660002222"));
        RunPumps(10);
        EXPECT_EQ(CurrentDialog(), DialogType::MeetingPassword);
        return DialogFactory::GetInstance()->GetCommonDialog(DialogType::MeetingPassword);
    }
};

TEST_F(DialogTypingTest, TheMeetingPasswordTypedOnTheKeyboardLandsInItsBox)
{
    CommonDialog* dialog = PairAndAskForTheMeetingPassword();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Focused(), dialog->m_pPasswordBox);
    TypeText(L"sim-meeting-pw");
    EXPECT_EQ(std::wstring(dialog->GetPasswordText()), L"sim-meeting-pw");
}

TEST_F(DialogTypingTest, WithAReaderTheTitleIsFocusedAndTabReachesThePasswordBox)
{
    SetScreenReaderRunning(true);
    CommonDialog* dialog = PairAndAskForTheMeetingPassword();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Focused(), dialog->m_pTitle);
    PressKey(VK_TAB);
    EXPECT_EQ(Focused(), dialog->m_pPasswordBox);
}

} // namespace
