// The participants dialog of the in-meeting page at 1920x1080 with 1,000 participants, the
// dialog and the action menu open: what one participant notification costs the dialog (title,
// bottom bar, the menu following its participant, the checks of the key pad, pin and
// confirmation, and the rows it lays out), beside the rows' own share.

#include <benchmark/benchmark.h>

#include "clock/ManualClock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIManager.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "support/TempHome.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"
#include "ui/pages/controls/participants/PeopleArea.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

constexpr int kParticipants = 1000;
// The participant whose action menu is open: the first row under the room's own (names sort
// "Participant 1", "Participant 10", ...), so the menu follows a row in view.
constexpr int kMenuParticipant = 1;

ParticipantRecord Participant(int i)
{
    ParticipantRecord r;
    r.userId = (i + 2) << 10;
    r.userName = "Participant " + std::to_string(i);
    r.audioType = 1;
    r.hasVideo = true;
    r.isVideoOn = i % 3 != 0;
    r.isMyself = i == 0;
    r.isHost = i == 0;
    return r;
}

struct Environment {
    Environment()
    {
        ReslibStartup(LoadResourceModule());
        LoadResXml(507);
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        MonitorData::GetInstance()->RefreshMonitors();
        RegisterMeetingPages();
        RegisterPeopleArea();
        window = MainWindow::GetInstance();
        window->CreateAndShow();
        window->GetPaintManager()->SetPaintTarget({}, {});
        QBTAppData::GetInstance()->meetingInfo.meetingNumber = "87770003333";
        std::vector<ParticipantRecord> all;
        for (int i = 0; i < kParticipants; ++i)
            all.push_back(Participant(i));
        QBTParticipantsUtil* util = QBTParticipantsUtil::GetInstance();
        util->InitParticipants(all);
        util->RefreshParticipantList();
        // The room itself, host of the meeting.
        util->OnUserJoin(Participant(0), false);
        // The dialog in a 1920x1080 container of its own, as the meeting page hosts it.
        manager.Init(nullptr);
        manager.SetClientSize(1920, 1080);
        DuiLib::CDialogBuilder builder;
        root = builder.CreateFromXml(R"(<Window><Container name="host"/></Window>)", nullptr, &manager, nullptr);
        manager.AttachDialog(root);
        if (auto* host = dynamic_cast<DuiLib::CContainerUI*>(manager.FindControl(L"host"))) {
            dialog = new InMeetingParticipants();
            host->Add(dialog);
            dialog->SetVisible(true);
            manager.UpdateLayout();
        }
        window->GetPaintManager()->NeedUpdate();
        window->GetPaintManager()->Paint();
        win::MessageLoop::Current()->RunPending();
        // The action menu of a participant in view, open as the notifications arrive.
        if (dialog) {
            dialog->UserMenu().SetUserId(Participant(kMenuParticipant).userId);
            dialog->UserMenu().ShowForParticipant(POINT{900, 400});
        }
        window->GetPaintManager()->Paint();
    }
    ~Environment()
    {
        MainWindow::DestroyInstance();
        ReslibShutdown();
    }
    qbt::ManualClock clock;
    TempHome home;
    MainWindow* window = nullptr;
    DuiLib::CPaintManagerUI manager;
    DuiLib::CControlUI* root = nullptr;
    InMeetingParticipants* dialog = nullptr;
};

// The dialog's whole handling of one participant notification, its rows included.
void BM_DialogOnOneParticipantNotification(benchmark::State& state)
{
    Environment env;
    if (!env.dialog) {
        state.SkipWithError("no participants dialog");
        return;
    }
    QBTParticipantsUtil* util = QBTParticipantsUtil::GetInstance();
    int i = 0;
    for (auto _ : state) {
        ParticipantRecord changed = Participant(10 + (i++ % 50));
        changed.isAudioMuted = i % 2;
        util->OnUserUpdate(changed, false);
        env.dialog->OnNotification(QBTNotificationId::ParticipantsChanged, 0, 0);
    }
    state.counters["menu_open"] = env.dialog->UserMenu().IsVisible() ? 1 : 0;
    state.counters["menu_items"] = static_cast<double>(env.dialog->UserMenu().ItemIds().size());
}
BENCHMARK(BM_DialogOnOneParticipantNotification)->Unit(benchmark::kMicrosecond);

// The open action menu following its participant: what each notification adds while it shows
// (rebuilt in place; the headless window keeps it from showing, so its rebuild is timed here).
void BM_ActionMenuRebuildForOneNotification(benchmark::State& state)
{
    Environment env;
    if (!env.dialog) {
        state.SkipWithError("no participants dialog");
        return;
    }
    ParticipantsUserMenu& menu = env.dialog->UserMenu();
    for (auto _ : state) {
        menu.SetUserId(Participant(kMenuParticipant).userId);
        menu.ShowForParticipant(POINT{900, 400});
    }
    state.counters["menu_items"] = static_cast<double>(menu.ItemIds().size());
}
BENCHMARK(BM_ActionMenuRebuildForOneNotification)->Unit(benchmark::kMicrosecond);

// The rows' own share of the same notification, for comparison.
void BM_ListRefreshOnOneParticipantNotification(benchmark::State& state)
{
    Environment env;
    if (!env.dialog) {
        state.SkipWithError("no participants dialog");
        return;
    }
    QBTParticipantsUtil* util = QBTParticipantsUtil::GetInstance();
    int i = 0;
    for (auto _ : state) {
        ParticipantRecord changed = Participant(10 + (i++ % 50));
        changed.isAudioMuted = i % 2;
        util->OnUserUpdate(changed, true);
        env.dialog->Rows().OnNotification(QBTNotificationId::ParticipantsChanged, 0);
    }
}
BENCHMARK(BM_ListRefreshOnOneParticipantNotification)->Unit(benchmark::kMicrosecond);

} // namespace
