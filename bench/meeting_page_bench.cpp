// The in-meeting page at 1920x1080 on the headless main window: one button changing (the
// notification, the button's update and the repaint of what changed), and a burst of 1,000
// participant notifications delivered in one turn of the loop followed by one paint.

#include <benchmark/benchmark.h>

#include "clock/ManualClock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "support/TempHome.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/meeting/InMeeting.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

// Brings the program up to a painted in-meeting page and takes it down again. Google Benchmark may
// call a benchmark function several times while it settles on an iteration count, so each call
// builds and destroys one of these outside the timed loop.
struct Environment {
    Environment()
    {
        ReslibStartup(LoadResourceModule());
        LoadResXml(507);
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        MonitorData::GetInstance()->RefreshMonitors();
        RegisterMeetingPages();
        window = MainWindow::GetInstance();
        window->CreateAndShow();
        window->GetPaintManager()->SetPaintTarget({}, {});
        // The audio status and meeting number are stored before ShowPage, so the page finds them
        // when it is first shown.
        QBTAppData::GetInstance()->meetingAudioStatus = MeetingAudioStatus{1, false};
        QBTAppData::GetInstance()->meetingInfo.meetingNumber = "87770003333";
        PageController::GetInstance()->ShowPage(PageType::InMeeting, true, {});
        // The first paint, the messages pending after it and a second paint happen here, so the
        // timed loops do not pay for them.
        window->GetPaintManager()->NeedUpdate();
        window->GetPaintManager()->Paint();
        win::MessageLoop::Current()->RunPending();
        window->GetPaintManager()->Paint();
    }
    ~Environment()
    {
        // The window goes before the resources; the clock and temporary home outlast both, since
        // members are destroyed after this body.
        MainWindow::DestroyInstance();
        ReslibShutdown();
    }
    qbt::ManualClock clock;
    TempHome home;
    MainWindow* window = nullptr;
};

void BM_OneButtonChangeRepaints(benchmark::State& state)
{
    Environment env;
    QBTAppData* store = QBTAppData::GetInstance();
    DuiLib::CPaintManagerUI* pm = env.window->GetPaintManager();
    for (auto _ : state) {
        // Flipping the flag makes each dispatch a real change; a fixed value would change nothing
        // after the first pass.
        store->meetingAudioStatus.muted = !store->meetingAudioStatus.muted;
        CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::MeetingAudioStatus, 0, 0);
        pm->Paint();
    }
}
BENCHMARK(BM_OneButtonChangeRepaints)->Unit(benchmark::kMicrosecond);

// The time reported is for a whole burst with its paint: 2 ms would mean 2 us per notification.
void BM_ThousandParticipantNotificationsInOnePump(benchmark::State& state)
{
    Environment env;
    DuiLib::CPaintManagerUI* pm = env.window->GetPaintManager();
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            center->PostNotification(QBTNotificationId::ParticipantsChanged, 0, 0);
        win::MessageLoop::Current()->RunPending();
        pm->Paint();
    }
}
BENCHMARK(BM_ThousandParticipantNotificationsInOnePump)->Unit(benchmark::kMillisecond);

} // namespace
