// With a screen reader on the accessibility bus, a screen that changes with no focus move puts
// the focus where the reader then speaks: the home page after pairing by code, and again after a
// ringing invitation over it is declined. Without a reader the focus is left as it was.

#include "MainRoadFixture.h"

#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DialogType.h"
#include "ui/pages/home/RingingTapGuard.h"

namespace {

class ReaderFocusTest : public MainRoadTest {
protected:
    void TearDown() override
    {
        MainRoadTest::TearDown();
        DuiLib::SetAccSupportEnabled(false);
    }

    [[nodiscard]] DuiLib::CControlUI* Focused() const { return Window()->GetPaintManager()->GetFocus(); }

    // Whether the focus is on a control of the home page that a reader can land on, and readers
    // were told so last.
    void ExpectTheFocusOnTheHomePage(const char* when)
    {
        DuiLib::CControlUI* focus = Focused();
        ASSERT_NE(focus, nullptr) << when << ": nothing has the focus";
        DuiLib::CControlUI* home = PageController::GetInstance()->GetPage(PageMainPage);
        bool inside = false;
        for (DuiLib::CControlUI* c = focus; c; c = c->GetParent())
            inside = inside || c == home;
        EXPECT_TRUE(inside) << when << ": the focus is on " << Bsx::WideToUtf8(focus->GetName());
        EXPECT_TRUE(focus->IsVisible() && focus->IsEnabled()) << when;
        std::wstring told;
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::Focus)
                told = e.name;
        EXPECT_FALSE(told.empty()) << when;
        EXPECT_EQ(told, focus->GetAccProxyObject()->GetAccName()) << when;
    }

    void PairAndDecline()
    {
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PagePairingCode);
        TapKeys(L"kqzprm");
        RunPumps(60);
        ASSERT_EQ(CurrentPage(), PageMainPage);
        if (DuiLib::IsAccSupportEnabled()) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheFocusOnTheHomePage("after pairing"));
        }
        QAccClearLastEvents();
        ASSERT_TRUE(Room().RingCallerNow(0));
        RunPumps(5);
        ASSERT_EQ(MostTopPage(), PageReceiveRoomInvitation);
        AdvanceMs(RingingTapGuard::kSettleMs);
        ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
        RunPumps(5);
        ASSERT_EQ(MostTopPage(), 0);
        if (DuiLib::IsAccSupportEnabled()) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheFocusOnTheHomePage("after the invitation was declined"));
        }
    }
};

TEST_F(ReaderFocusTest, TheHomePageTakesTheFocusAfterPairingAndAfterADeclinedInvitation)
{
    DuiLib::SetAccSupportEnabled(true);
    PairAndDecline();
}

// Back on the home page after a meeting, the focus kept there from before is told again: readers
// followed it into the meeting and its leave dialog meanwhile.
TEST_F(ReaderFocusTest, LeavingAMeetingTellsWhereTheFocusIsOnTheHomePage)
{
    DuiLib::SetAccSupportEnabled(true);
    RunPumps(20);
    TapKeys(L"kqzprm");
    RunPumps(60);
    ASSERT_EQ(CurrentPage(), PageMainPage);
    ASSERT_TRUE(Tap(L"MainPage_JoinMeeting_Button"));
    Settle();
    for (const wchar_t* key :
         {L"Eight", L"One", L"Two", L"Three", L"Four", L"Five", L"Six", L"Seven", L"Eight", L"Nine", L"Zero"})
        ASSERT_TRUE(Tap(std::wstring(L"JoinMeeting_") + key + L"_Button"));
    ASSERT_TRUE(Tap(L"JoinMeeting_Join_Button"));
    RunPumps(80);
    ASSERT_EQ(CurrentPage(), PageInMeeting);
    // The scenario's caller rings meanwhile: declined.
    if (MostTopPage() == PageReceiveRoomInvitation) {
        AdvanceMs(RingingTapGuard::kSettleMs);
        ASSERT_TRUE(Tap(L"ReceiveRoomInvitation_Decline_Button"));
    }
    RunPumps(2);
    ASSERT_TRUE(Tap(L"InMeeting_Leave_Button"));
    RunPumps(2);
    ASSERT_TRUE(Tap(L"LeaveMeeting_Button"));
    RunPumps(40);
    ASSERT_EQ(CurrentPage(), PageMainPage);
    if (DialogFactory::GetInstance()->GetDialog(DialogFeedback))
        DialogFactory::GetInstance()->CloseDialog(DialogFeedback);
    RunPumps(5);
    ASSERT_NO_FATAL_FAILURE(ExpectTheFocusOnTheHomePage("after leaving the meeting"));
}

TEST_F(ReaderFocusTest, WithoutAReaderTheFocusIsLeftAlone)
{
    PairAndDecline();
    EXPECT_EQ(Focused(), nullptr) << "a declined invitation leaves the focus to nobody, as before";
}

} // namespace
