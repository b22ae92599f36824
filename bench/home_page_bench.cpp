// The home page at 1920x1080 on the headless main window: the main page with today's eight
// bookings built, laid out and painted from the store, and a refresh of a fifty-booking meeting
// list (notification 19 to rows laid out, selection and scroll kept).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "clock/ManualClock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/sim/SimHelpers.h"
#include "reslib/reslib.h"
#include "support/TempHome.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/home/MainPage.h"
#include "ui/pages/home/MeetingList.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

using qbt_sdk::sim::IsoUtc;

// Starts are 15 minutes apart and each booking lasts 30, so neighbours overlap. With the clock at
// 10:00, booking 1 runs from 10:15 to 10:45, the eighth starts at 12:00, and the fiftieth runs
// from 22:30 to 23:00, so even the long list stays within one day.
std::vector<MeetingItem> Bookings(int count, int64_t nowMs)
{
    std::vector<MeetingItem> list;
    for (int i = 0; i < count; ++i) {
        MeetingItem m;
        m.topic = "Booking " + std::to_string(i + 1) + ": planning the next steps";
        m.meetingNumber = std::to_string(81234567000LL + i);
        m.organizerName = "Dana Reyes";
        const int64_t start = nowMs + int64_t{i + 1} * 15 * 60000;
        m.startTime = IsoUtc(start);
        m.endTime = IsoUtc(start + 30 * 60000);
        list.push_back(m);
    }
    return list;
}

struct Environment {
    Environment()
    {
        // The wall time is 10:00 UTC and the zone is fixed too, so the bookings fall at the same
        // times of day on any machine. Both are set before the window and its pages can read the
        // clock.
        clock.SetWallTimeMs(1'767'261'600'000);
        clock.SetTimeZone("UTC");
        ReslibStartup(LoadResourceModule());
        LoadResXml(507);
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        MonitorData::GetInstance()->RefreshMonitors();
        // The home pages are registered before the window exists and before a benchmark asks the
        // page controller for one.
        RegisterHomePages();
        window = MainWindow::GetInstance();
        window->CreateAndShow();
        window->GetPaintManager()->SetPaintTarget({}, {});
    }
    ~Environment()
    {
        // The window and its pages are destroyed before the resources they use are shut down.
        MainWindow::DestroyInstance();
        ReslibShutdown();
    }
    // Forces a layout before painting, so a call does the full work even when nothing has been
    // marked as changed.
    void Paint()
    {
        window->GetPaintManager()->NeedUpdate();
        window->GetPaintManager()->Paint();
    }
    qbt::ManualClock clock;
    TempHome home;
    MainWindow* window = nullptr;
};

void BM_MainPageWithEightBookings(benchmark::State& state)
{
    Environment env;
    QBTAppData* store = QBTAppData::GetInstance();
    store->SetMeetingList(Bookings(8, env.clock.WallTimeMs()));
    (void)store->GetUpcomingMeetingList();
    DuiLib::CContainerUI* container = PageController::GetInstance()->GetNormalPageContainer();
    DuiLib::CPaintManagerUI* pm = env.window->GetPaintManager();
    for (auto _ : state) {
        // This is shared state outside the page, so it is set before each build to start every
        // round on the meeting list tab.
        CurrentHomeTab = HomeTabMeetingList;
        // Built directly and not through PageController::ShowPage, so every round constructs a new
        // page and none can be shown again from an earlier one.
        auto* page = new MainPage(pm, env.window);
        container->Add(page);
        page->SetVisible(true);
        env.Paint();
        // Removing the page and running what it left pending happen with the timer stopped: the
        // figure covers building, layout and painting, and the next round starts with the
        // container as it was.
        state.PauseTiming();
        container->Remove(page);
        win::MessageLoop::Current()->RunPending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainPageWithEightBookings)->Unit(benchmark::kMillisecond);

void BM_MeetingListRefreshOfFifty(benchmark::State& state)
{
    Environment env;
    QBTAppData* store = QBTAppData::GetInstance();
    store->SetMeetingList(Bookings(50, env.clock.WallTimeMs()));
    // Chosen before the page is shown, because the list is looked up below as one of its
    // sub-pages.
    CurrentHomeTab = HomeTabMeetingList;
    PageController::GetInstance()->ShowPage(PageType::MainPage, true, {});
    env.Paint();
    auto* main = dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
    // Null when either the page or its list is missing or of another type; the benchmark is then
    // skipped with a reason.
    auto* list = main ? dynamic_cast<MeetingList*>(main->GetSubPage(HomeSubPage::MeetingList)) : nullptr;
    if (!list) {
        state.SkipWithError("no meeting list");
        return;
    }
    // Selects a row well inside the fifty, so that the check after the loop can tell whether the
    // refreshes kept it.
    list->OnMeetingListItemClick(20);
    for (auto _ : state) {
        // The stored bookings do not change between rounds, so each one refreshes to the same
        // fifty. Only the dispatch and the layout are timed: nothing is painted and the message
        // loop is not run.
        CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::MeetingListUpdated, 0, 0);
        env.window->GetPaintManager()->UpdateLayout();
    }
    // Checked once after all rounds, outside the timing; a lost selection turns the result into an
    // error, so no figure is reported for a refresh that dropped it.
    if (list->GetSelectedIndex() != 20)
        state.SkipWithError("the selection was not kept");
}
BENCHMARK(BM_MeetingListRefreshOfFifty)->Unit(benchmark::kMillisecond);

} // namespace
