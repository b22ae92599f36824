// The meeting list's refresh mark on the demo scenario and the test clock: a tap on it turns it
// for the refresh's 1500 ms, and it rests otherwise.

#include "support/app/RoomAppFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/schedule/ScheduleWindow.h"
#include "ui/pages/home/MainPage.h"

namespace {

namespace K = QBTKeyConstants;

// Names of the animations that turn anywhere in the program's windows.
std::vector<std::string> TurningAnimations()
{
    std::vector<std::string> names;
    std::function<void(DuiLib::CControlUI*)> walk = [&](DuiLib::CControlUI* c) {
        if (!c)
            return;
        if (auto* gif = dynamic_cast<DuiLib::CGifAnimUI*>(c); gif && gif->IsPlaying())
            names.push_back(Bsx::WideToUtf8(gif->GetName()));
        if (auto* box = dynamic_cast<DuiLib::CContainerUI*>(c))
            for (int i = 0; i < box->GetCount(); ++i)
                walk(box->GetItemAt(i));
    };
    for (DuiLib::CPaintManagerUI* pm : DuiLib::CPaintManagerUI::GetPaintManagers())
        walk(pm->GetRoot());
    return names;
}

class DemoMeetingListTest : public RoomAppTest {
protected:
    DemoMeetingListTest() { startSignedOut = false; }
    void SetUp() override
    {
        RoomAppTest::SetUp();
        clock->SetTimeZone("UTC");
        clock->SetWallTimeMs(1781514010500); // Monday 15 June 2026, 09:00:10.5 UTC
    }
    void TearDown() override
    {
        RoomAppTest::TearDown();
        ResetProgramHelpers();
        CurrentHomeTab = HomeTabNone;
    }
    void SignIn() { ASSERT_TRUE(SignInWithTestAccount(60)); }
};

// With no tap the mark rests after the home page showed, also while the demo's invitation and
// incoming call come and go over it.
TEST_F(DemoMeetingListTest, RefreshMarkRestsWithoutATap)
{
    SignIn();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
    auto* gif = dynamic_cast<DuiLib::CGifAnimUI*>(Find(L"MeetingList_MeetingListRefresh_Gif"));
    ASSERT_NE(gif, nullptr);
    for (int second = 0; second <= 150; second += 5) {
        EXPECT_TRUE(TurningAnimations().empty()) << second << " s";
        EXPECT_FALSE(gif->IsPlaying()) << second << " s";
        AdvanceMs(5000);
    }
}

// A tap on the mark turns it, and it takes no second tap, for the refresh's whole 1500 ms, also
// once the room's list is shown; then it rests.
TEST_F(DemoMeetingListTest, RefreshMarkTurnsForTheRefreshsTimeThenRests)
{
    SignIn();
    ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
    auto* gif = dynamic_cast<DuiLib::CGifAnimUI*>(Find(L"MeetingList_MeetingListRefresh_Gif"));
    ASSERT_NE(gif, nullptr);
    ASSERT_TRUE(TapControl(gif));
    EXPECT_TRUE(gif->IsPlaying());
    EXPECT_FALSE(gif->IsEnabled());
    RunPumps(4);
    EXPECT_EQ(Room().PendingEventCount(), 0u) << "the list came";
    EXPECT_TRUE(gif->IsPlaying());
    EXPECT_FALSE(gif->IsEnabled());
    AdvanceMs(1500 - 4 * QBTController::kPumpPeriodMs - 100);
    EXPECT_TRUE(gif->IsPlaying());
    EXPECT_FALSE(gif->IsEnabled());
    AdvanceMs(100);
    EXPECT_FALSE(gif->IsPlaying());
    EXPECT_TRUE(gif->IsEnabled());
    AdvanceMs(2000);
    EXPECT_FALSE(gif->IsPlaying());
}

// At rest the mark is a refresh arrow on its first frame, not the waiting animation the program's
// waiting dialogs turn: a resting mark never reads as a list still loading.
TEST_F(DemoMeetingListTest, AtRestTheMarkIsARefreshArrowNotAWaitingSpinner)
{
    SignIn();
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
    auto* gif = dynamic_cast<DuiLib::CGifAnimUI*>(Find(L"MeetingList_MeetingListRefresh_Gif"));
    ASSERT_NE(gif, nullptr);
    EXPECT_FALSE(gif->IsPlaying());
    EXPECT_EQ(gif->GetBkImage().find(L"waiting_spinner"), std::wstring::npos) << Bsx::WideToUtf8(gif->GetBkImage());
    EXPECT_NE(gif->GetBkImage().find(L"meeting_list_refresh.gif"), std::wstring::npos);
    SavePicture("home_meeting_list_refresh_mark_at_rest");
    AdvanceMs(40000);
    EXPECT_FALSE(gif->IsPlaying());
}

// The demonstration's own day at any hour: late in the evening, at the day's last minute and just
// after midnight the Meetings tab lists every booking of the day, the other service's among them.
class DemoDayLateTest : public DemoMeetingListTest, public ::testing::WithParamInterface<int64_t> {
protected:
    DemoDayLateTest() { scenarioPath = QBT_TEST_SOURCE_DIR "/../resources/sim/default.json"; }
    void SetUp() override
    {
        DemoMeetingListTest::SetUp();
        clock->SetWallTimeMs(GetParam());
    }
};

TEST_P(DemoDayLateTest, TheMeetingsTabListsTheWholeDay)
{
    SignIn();
    // The demonstration asks how the device works at its first sign-in.
    if (CurrentPage() == PageType::SelectWorkMode) {
        ASSERT_TRUE(Tap(L"SelectWorkMode_HController_Button"));
        RunPumps(40);
    }
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_TRUE(Tap(L"MainPage_MeetList_Button"));
    Settle();
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"MeetingList_MeetingList_List"));
    ASSERT_NE(list, nullptr);
    // Every booking of the day but the one the scenario has over before the day began.
    EXPECT_GE(list->GetCount(), 9);
    DuiLib::CControlUI* other = nullptr;
    for (int i = 0; i < list->GetCount() && !other; ++i) {
        auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(i));
        DuiLib::CControlUI* topic =
            row ? row->FindSubControl(L"MeetingListItem_ListElementTopic_VerticalLayout") : nullptr;
        if (topic && topic->GetText() == L"Vendor sync")
            other = row;
    }
    ASSERT_NE(other, nullptr) << "the other service's booking is listed";
    ASSERT_TRUE(TapControl(other));
    Settle();
    DuiLib::CControlUI* join = Find(L"MeetingList_MeetingDetialButton_Button");
    ASSERT_NE(join, nullptr) << "and can be joined";
    EXPECT_TRUE(join->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(LateHours, DemoDayLateTest,
                         ::testing::Values(int64_t{1781567400000},   // Monday 15 June 2026, 23:50 UTC
                                           int64_t{1781567940000},   // 23:59
                                           int64_t{1781568300000})); // Tuesday 16 June, 00:05

} // namespace
