// The sign-in road by touch on a low screen (1366x768) and on a 4K touch monitor at scale 2: the
// entrance's welcome line stands whole over the page's middle, and on the e-mail page the keyboard
// leaves Sign In clear above it, so the account signs in by the page's own button.

#include "MainRoadFixture.h"

#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "keyboard/OnScreenKeyboard.h"
#include "support/ExpectInside.h"
#include "support/TextFit.h"
#include "support/app/ScreenSize.h"

namespace {

using qbt_test::ScreenSize;

// Each screen size walks the whole road again, from the pairing page to the room choice, so the
// checks on the e-mail page also depend on the pages before it.
class SignInSizes : public MainRoadTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Size, scale and scenario are set in the constructor because GoogleTest runs it before SetUp;
    // GetParam() is already valid here.
    SignInSizes()
    {
        displaySize = SIZE{GetParam().width, GetParam().height};
        displayScale = GetParam().scale;
        scenarioJson = WithoutScheduledCallers(BaselineScenarioText());
    }
};

TEST_P(SignInSizes, WelcomeLineWholeAndSignInClearOfTheKeyboard)
{
    const SIZE client = Window()->GetPaintManager()->GetClientSize();
    const RECT window{0, 0, client.cx, client.cy};
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    TapKeys(L"kqzprm");
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_NE(HostSubPage(HomeSubPage::LoginEntrance), nullptr);
    SavePicture(std::string("signin_sizes_") + GetParam().name + "_entrance");
    auto* welcome = dynamic_cast<DuiLib::CLabelUI*>(Find(L"LoginEntrance_Welcome_Label"));
    // The button serves as the reference for the welcome line's middle. The check below compares
    // left plus right, which is twice the middle, so its tolerance of 4 lets the two middles lie 2
    // pixels apart.
    DuiLib::CControlUI* entranceButton = Find(L"LoginEntrance_SignIn_Button");
    ASSERT_NE(welcome, nullptr);
    ASSERT_NE(entranceButton, nullptr);
    qbt_test::ExpectInside(welcome->GetPos(), window);
    const std::vector<qbt_test::TextOverflow> cut = qbt_test::FindTextOverflows(welcome, true);
    EXPECT_TRUE(cut.empty()) << qbt_test::DescribeOverflows(cut);
    // Its middle is the button's.
    EXPECT_NEAR(welcome->GetPos().left + welcome->GetPos().right,
                entranceButton->GetPos().left + entranceButton->GetPos().right, 4);

    ASSERT_TRUE(Tap(L"LoginEntrance_SignIn_Button"));
    ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
    ASSERT_TRUE(Tap(L"Login_UserName_Edit"));
    RunPumps(2);
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    ASSERT_TRUE(keyboard.IsShown());
    TypeText(L"room-admin@example.invalid");
    ASSERT_TRUE(Tap(L"Login_Password_Edit"));
    TypeText(L"sim-test-password");
    RunPumps(2);
    SavePicture(std::string("signin_sizes_") + GetParam().name + "_email_keyboard");
    // Read after both fields have been typed into, so this is the keyboard as it stands when Sign
    // In is needed.
    const RECT keys = keyboard.GetRect();
    for (const wchar_t* name :
         {L"Login_Back_ButtonLayout", L"Login_UserName_Edit", L"Login_Password_Edit", L"Login_SignIn_Button"}) {
        SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
        DuiLib::CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr);
        // The allowed area is the full client width from the top down to the keyboard's upper
        // edge, so a control reaching even partly below keys.top fails.
        qbt_test::ExpectInside(control->GetPos(), RECT{0, 0, client.cx, keys.top});
    }
    ASSERT_TRUE(Tap(L"Login_SignIn_Button"));
    RunPumps(20);
    EXPECT_EQ(CurrentPage(), PageType::SelectRoom);
}

// The name also becomes part of the picture file names, so two sizes must not share one, or the
// second would write over the first's pictures.
INSTANTIATE_TEST_SUITE_P(Screens, SignInSizes,
                         ::testing::Values(ScreenSize{1366, 768, 1.0f, "1366x768"},
                                           ScreenSize{3840, 2160, 2.0f, "3840x2160_scale2"}),
                         qbt_test::ScreenSizeName);

} // namespace
