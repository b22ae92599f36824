// The meeting chat at 1920x1080 on the headless main window, hosted as the app hosts it: the
// in-meeting page shows, builds its chat hidden, and opens it over the page, with 5,000 rows in its
// list. One live message appended (stored and announced as the room's event is, its row measured, the
// screen laid out and painted, following the latest message), and a batch of 20 earlier messages
// inserted above the rows and revealed (the view kept in place). Targets: under 2 ms and under
// 10 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "clock/ManualClock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "services/store/chat/ChatMessageManager.h"
#include "support/TempHome.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/meeting/InMeeting.h"
#include "ui/pages/meeting/chat/ChatRegistration.h"
#include "ui/pages/meeting/chat/ChatView.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

constexpr int kRows = 5000;
constexpr int32_t kFirstIndex = 10'000'000;

ChatMessageInfo MessageAt(int32_t index)
{
    ChatMessageInfo m;
    m.messageIndex = index;
    m.senderUserId = (index % 3 + 4) << 10;
    m.senderName = index % 3 == 0 ? "Dana Reyes" : "Omar Haddad";
    m.messageText = "Message " + std::to_string(index) + ": the figures for the next quarter are in the shared folder.";
    m.sendTime = "2026-12-16T09:00:00Z";
    return m;
}

struct Environment {
    Environment()
    {
        ReslibStartup(LoadResourceModule());
        LoadResXml(507);
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        MonitorData::GetInstance()->RefreshMonitors();
        RegisterMeetingPages();
        RegisterChatAndViewDialogs();
        ChatMessageManager::DestroyInstance();
        window = MainWindow::GetInstance();
        window->CreateAndShow();
        window->GetPaintManager()->SetPaintTarget({}, {});
        std::vector<ChatMessageInfo> rows;
        for (int i = 0; i < kRows; ++i)
            rows.push_back(MessageAt(kFirstIndex + i));
        ChatMessageManager::GetInstance()->AddMessages(rows);
        QBTAppData::GetInstance()->meetingAudioStatus = MeetingAudioStatus{1, false};
        QBTAppData::GetInstance()->meetingInfo.meetingNumber = "87770003333";
        // The page builds its chat hidden as it shows; built after the messages, the chat takes its
        // rows from the store. Opened as the page's chat button opens it, over the page.
        PageController::GetInstance()->ShowPage(PageType::InMeeting, true, {});
        page = dynamic_cast<InMeeting*>(PageController::GetInstance()->GetPage(PageType::InMeeting));
        if (page) {
            page->ShowChatView();
            chat = dynamic_cast<ChatView*>(page->GetChatView());
        }
        Settle(40);
        window->GetPaintManager()->Paint();
    }
    ~Environment()
    {
        MainWindow::DestroyInstance();
        ChatMessageManager::DestroyInstance();
        ReslibShutdown();
    }
    void Settle(int64_t ms)
    {
        clock.AdvanceMs(ms);
        win::MessageLoop::Current()->RunPending();
    }
    qbt::ManualClock clock;
    TempHome home;
    MainWindow* window = nullptr;
    InMeeting* page = nullptr;
    ChatView* chat = nullptr;
};

void BM_LiveMessageAppendedToFiveThousandRows(benchmark::State& state)
{
    Environment env;
    if (!env.chat || !env.chat->IsVisible()) {
        state.SkipWithError("no chat dialog on the in-meeting page");
        return;
    }
    DuiLib::CPaintManagerUI* pm = env.window->GetPaintManager();
    int32_t next = kFirstIndex + kRows;
    for (auto _ : state) {
        // As the room's event arrives: stored, then announced to the page and the chat.
        ChatMessageManager::GetInstance()->AddMessages({MessageAt(next++)});
        CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::ChatMessagesReceived, 1, 0);
        // The list follows the latest message on its 10 ms timer, then the screen is painted.
        env.Settle(ChatView::kScrollToLatestMs);
        pm->Paint();
    }
    state.counters["rows"] = env.chat->GetRowCount();
}
BENCHMARK(BM_LiveMessageAppendedToFiveThousandRows)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TwentyEarlierMessagesInsertedAboveFiveThousandRows(benchmark::State& state)
{
    Environment env;
    if (!env.chat || !env.chat->IsVisible()) {
        state.SkipWithError("no chat dialog on the in-meeting page");
        return;
    }
    DuiLib::CPaintManagerUI* pm = env.window->GetPaintManager();
    ChatMessageManager* store = ChatMessageManager::GetInstance();
    int32_t below = kFirstIndex;
    for (auto _ : state) {
        state.PauseTiming();
        store->messageCount = 20;
        env.chat->OnUpdateChatView();
        std::vector<ChatMessageInfo> batch;
        for (int32_t i = below - 20; i < below; ++i)
            batch.push_back(MessageAt(i));
        below -= 20;
        state.ResumeTiming();
        store->AddMessages(batch);
        CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::ChatMessagesReceived, 20, 0);
        // Inserted hidden, revealed in one step, the list shown again and the view kept in place
        // (10, 5 and 5 ms timers), then the screen is painted.
        env.Settle(ChatView::kRevealMs);
        env.Settle(ChatView::kShowListMs);
        env.Settle(ChatView::kRestoreScrollMs);
        pm->Paint();
    }
    state.counters["rows"] = env.chat->GetRowCount();
}
BENCHMARK(BM_TwentyEarlierMessagesInsertedAboveFiveThousandRows)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
