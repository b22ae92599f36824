// Each invariant of the explorer seen red: a fault of its kind planted in the running program,
// and the check that must name it (and, where it is cheap, the same screen without the fault
// passing).

#include <gtest/gtest.h>

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "explorer/ExplorerApp.h"
#include "explorer/Invariants.h"
#include "explorer/Screen.h"
#include "explorer/TapEffects.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

namespace {

class ExplorerInvariants : public ExplorerApp {
protected:
    ExplorerInvariants()
    {
        // No caller rings into the planted screens.
        scenarioPath.clear();
        scenarioJson = WithoutScheduledCallers(BaselineScenarioText());
    }

    [[nodiscard]] std::string Check() { return explorer::CheckScreen(*this, memory); }

    // A tap at the middle of a shown control, as the walk records it.
    [[nodiscard]] ExplorerAction TapOn(const std::wstring& name)
    {
        DuiLib::CControlUI* control = explorer::FindShown(name);
        EXPECT_NE(control, nullptr) << Bsx::WideToUtf8(name);
        ExplorerAction tap;
        tap.kind = ExplorerAction::Kind::Tap;
        if (control) {
            const RECT r = explorer::ReachableRect(control);
            const POINT at =
                explorer::ToScreen(control->GetManager(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            tap.x = at.x;
            tap.y = at.y;
        }
        return tap;
    }

    // The waits after a tap, each step checked as the walk checks it: what the effects say last.
    [[nodiscard]] std::string WaitAfter(explorer::TapEffects& effects, const ExplorerAction& tap)
    {
        std::string broken = effects.After(*this, tap);
        ExplorerAction wait;
        wait.kind = ExplorerAction::Kind::Wait;
        wait.ms = 1000;
        for (int second = 0; broken.empty() && second <= explorer::TapEffects::kEffectWithinMs / 1000; ++second) {
            AdvanceMs(1000);
            broken = effects.After(*this, wait);
        }
        return broken;
    }

    explorer::InvariantMemory memory;
};

TEST_F(ExplorerInvariants, ADialogThatStaysAfterItsClosingButtonIsBroken)
{
    ASSERT_TRUE(SignInWithTestAccount());
    DialogFactory::GetInstance()->ShowDialog(DialogType::UnlockSettings, {}, {});
    Settle();
    ASSERT_EQ(CurrentDialog(), DialogType::UnlockSettings);
    explorer::TapEffects effects;
    // The fault: the tap on Cancel is swallowed, the dialog stays as it was.
    const ExplorerAction cancel = TapOn(L"CommonDialog_FirstButton");
    effects.Before(*this, cancel);
    EXPECT_NE(WaitAfter(effects, cancel).find("dialog stays as it was"), std::string::npos);
    // Without it, the dialog goes and nothing is said.
    effects.Before(*this, cancel);
    TapAt({cancel.x, cancel.y});
    EXPECT_EQ(WaitAfter(effects, cancel), "");
    EXPECT_EQ(CurrentDialog(), DialogType{0});
}

TEST_F(ExplorerInvariants, BackThatLeadsNowhereIsBroken)
{
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, {});
    Settle();
    explorer::TapEffects effects;
    const ExplorerAction back = TapOn(L"Login_Back_ButtonLayout");
    effects.Before(*this, back);
    EXPECT_NE(WaitAfter(effects, back).find("leads nowhere"), std::string::npos);
    effects.Before(*this, back);
    TapAt({back.x, back.y});
    EXPECT_EQ(WaitAfter(effects, back), "");
    EXPECT_NE(CurrentPage(), PageType::LoginWithEmail);
}

TEST_F(ExplorerInvariants, APageLiveBesideAWindowDialogIsBroken)
{
    ASSERT_TRUE(SignInWithTestAccount());
    RunPumps(20);
    DialogFactory* dialogs = DialogFactory::GetInstance();
    dialogs->ShowSendProblemReportDialog();
    Settle();
    EXPECT_EQ(Check().find("under dialog"), std::string::npos) << Check();
    // The fault: the window dialog without its backdrop, the pages left enabled.
    dialogs->GetBackdrop()->SetVisible(false);
    dialogs->GetDialogContainer()->SetVisible(false);
    PageController::GetInstance()->GetNormalPageContainer()->SetEnabled(true);
    Settle();
    const std::string broken = Check();
    EXPECT_NE(broken.find("under dialog " + std::to_string(TypeNumber(DialogType::SendProblemReport))),
              std::string::npos)
        << broken;
    dialogs->CloseSendProblemReportDialog(true);
}

TEST_F(ExplorerInvariants, ADialogOverTheMeetingAlertIsBroken)
{
    ASSERT_TRUE(SignInWithTestAccount());
    RunPumps(20);
    PageController::GetInstance()->ShowPage(PageType::MeetingAlert, false, {});
    Settle();
    ASSERT_TRUE(explorer::Shown(PageController::GetInstance()->GetPage(PageType::MeetingAlert)));
    // The fault: a dialog over the reminder, which disables the container it lies in.
    DialogFactory::GetInstance()->ShowDialog(DialogType::InfoNotice, {.force = true}, L"Notice");
    Settle();
    ASSERT_EQ(CurrentDialog(), DialogType::InfoNotice);
    ASSERT_TRUE(explorer::Shown(PageController::GetInstance()->GetPage(PageType::MeetingAlert)));
    EXPECT_NE(Check().find("of " + std::to_string(TypeNumber(PageType::MeetingAlert)) + " PageMeetingAlert"),
              std::string::npos)
        << Check();
}

// A SIP call's page comes over the reminder and keeps it beneath until the call ends: it covers
// the reminder's buttons by design.
TEST_F(ExplorerInvariants, ASipCallOverTheMeetingAlertKeepsIt)
{
    ASSERT_TRUE(SignInWithTestAccount());
    RunPumps(20);
    PageController::GetInstance()->ShowPage(PageType::MeetingAlert, false, {});
    Settle();
    PageController::GetInstance()->ShowPage(PageType::SipInCall, false, {});
    Settle();
    ASSERT_TRUE(explorer::Shown(PageController::GetInstance()->GetPage(PageType::SipInCall)));
    ASSERT_TRUE(explorer::Shown(PageController::GetInstance()->GetPage(PageType::MeetingAlert)));
    EXPECT_EQ(Check().find("PageMeetingAlert"), std::string::npos) << Check();
}

TEST_F(ExplorerInvariants, TheControllersHomeInPanelModeIsBroken)
{
    ASSERT_TRUE(SignInWithTestAccount());
    RunPumps(20);
    PageController::GetInstance()->ShowPage(PageType::MainPage, true, {});
    Settle();
    EXPECT_EQ(Check().find("home"), std::string::npos) << Check();
    // The fault: the working mode is the panel's and the controller's home shows.
    ASSERT_TRUE(Store()->SetWorkMode(2));
    EXPECT_EQ(Check().find("home"), std::string::npos) << "the switch's own moment: " << Check();
    AdvanceMs(11'000);
    EXPECT_NE(Check().find("the scheduling panel shows the controller's home"), std::string::npos) << Check();
}

TEST_F(ExplorerInvariants, ASpinnerThatNeverGoesIsADeadEnd)
{
    ASSERT_TRUE(SignInWithTestAccount());
    RunPumps(20);
    // The fault: the connecting dialog stays with nothing to press.
    DialogFactory::GetInstance()->ShowConnectingDialog(L"", {}, 0);
    Settle();
    std::string broken;
    for (int second = 0; second < 6 * 60 && broken.empty(); ++second) {
        AdvanceMs(1000);
        if (DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting))
            broken = Check();
    }
    EXPECT_NE(broken.find("offered only a wait"), std::string::npos) << broken;
}

TEST_F(ExplorerInvariants, ARequestThatShowsNothingIsBroken)
{
    ASSERT_TRUE(SignInWithTestAccount());
    RunPumps(20);
    EXPECT_EQ(Check().find("not shown"), std::string::npos) << Check();
    // The faults: a dialog value that is no dialog, a page value that is no page; neither has a
    // log line the old check read.
    DialogFactory::GetInstance()->ShowDialog(static_cast<DialogType>(kLastDialogType + 7), {}, {});
    EXPECT_NE(Check().find("no dialog of type " + std::to_string(kLastDialogType + 7)), std::string::npos);
    PageController::GetInstance()->ShowPage(PageType{999}, false, {});
    EXPECT_NE(Check().find("no page type 999"), std::string::npos);
}

} // namespace
