// A paired room's home signs an account in, by touch on the simulated room: the pairing code, the
// sign-in entrance, the e-mail sign-in and the room chosen from the list. The sign-in is handed to
// the room application, whose answer lets the room sign in and connect; a refused hand-over says
// why instead of leaving the wait spinning.

#include "MainRoadFixture.h"

#include <functional>

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "ui/framework/DialogFactory.h"

namespace {

namespace K = QBTKeyConstants;

class PairedHomeSignInTest : public MainRoadTest {
protected:
    [[nodiscard]] bool Flag(const wchar_t* key) const
    {
        bool value = false;
        return Store()->GetBoolValue(key, value) && value;
    }

    // Paired with a code, then an account signed in from the home's sign-in entrance and the
    // first room of its list tapped; `whilePaired` runs on the paired room's home first.
    void PairSignInAndChooseTheRoom(const std::function<void()>& whilePaired = {})
    {
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PageType::PairingCode);
        TapKeys(L"kqzprm");
        RunPumps(60);
        ASSERT_TRUE(Flag(K::Key_IsJoinOnlyMode));
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
        if (whilePaired) {
            ASSERT_NO_FATAL_FAILURE(whilePaired());
        }

        ASSERT_NE(HostSubPage(HomeSubPage::LoginEntrance), nullptr);
        ASSERT_TRUE(Tap(L"LoginEntrance_SignIn_Button"));
        ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
        ASSERT_NO_FATAL_FAILURE(SignInOnThePage());
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PageType::SelectRoom);
        ASSERT_NO_FATAL_FAILURE(TapFirstRoomRow());
    }
};

TEST_F(PairedHomeSignInTest, TheChosenRoomSignsInThroughTheRoomApplication)
{
    ASSERT_NO_FATAL_FAILURE(PairSignInAndChooseTheRoom());
    RunPumps(80);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting)) << "no wait left spinning";
    EXPECT_EQ(CurrentDialog(), DialogType{0});
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::RoomEmail)), L"boardroom@example.invalid");
    EXPECT_FALSE(Flag(K::Key_IsJoinOnlyMode));
    EXPECT_TRUE(Flag(K::LockSetting));
    EXPECT_GE(QBTStateMachine::GetInstance()->GetState(), QBTCallState::kRoomConnected);
    SavePicture("mainroad_paired_home_signed_in");
    // The picture is of the signed-in room's home, not of a wait or the room list.
    EXPECT_EQ(CurrentPage(), PageType::MainPage);

    // Well past the sign-in wait's bound nothing falls back to the room list.
    RunPumps(1000);
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
}

// The demonstration's room, whose web settings give the phone tab its six countries.
class PairedDemoSignInTest : public PairedHomeSignInTest {
protected:
    PairedDemoSignInTest() { scenarioPath = QBT_TEST_SOURCE_DIR "/../resources/sim/default.json"; }
};

// Paired, the phone tab looked at, then signed in: the phone tab calls out as the account's room
// does, its country button on the first country's flag and code.
TEST_F(PairedDemoSignInTest, ThePhoneTabCallsOutAfterTheSignIn)
{
    ASSERT_NO_FATAL_FAILURE(PairSignInAndChooseTheRoom([this] {
        ASSERT_TRUE(Tap(L"MainPage_Phone_Button"));
        Settle();
        ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
        Settle();
    }));
    RunPumps(80);
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_Phone_Button"));
    Settle();
    EXPECT_EQ(Store()->GetCallInNumberList().size(), 6u);
    EXPECT_EQ(TextOf(L"Phone_Country_Button"), L"+1");
}

class PairedHomeRefusedHandOverTest : public PairedHomeSignInTest {
protected:
    // The e-mail sign-in and the chosen room's sign-in succeed; the room application's is refused.
    PairedHomeRefusedHandOverTest()
    {
        // The scenario's callers would ring over the dialog the picture shows.
        scenarioJson =
            WithoutScheduledCallers(DefaultScenarioWith(R"("signInResults": [])", R"("signInResults": [0, 0, 5000])"));
    }
};

TEST_F(PairedHomeRefusedHandOverTest, ARefusalShowsItsReason)
{
    ASSERT_NO_FATAL_FAILURE(PairSignInAndChooseTheRoom());
    RunPumps(80);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    ASSERT_EQ(CurrentDialog(), DialogType::SignInFailed);
    // The dialog in the picture names the refusal's code.
    EXPECT_NE(TextOf(L"CommonDialog_Message").find(L"5000"), std::wstring::npos)
        << Bsx::WideToUtf8(TextOf(L"CommonDialog_Message"));
    SavePicture("mainroad_paired_home_hand_over_refused");
    EXPECT_TRUE(Flag(K::Key_IsJoinOnlyMode)) << "still the paired room";
}

} // namespace
