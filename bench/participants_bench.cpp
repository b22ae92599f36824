// The participant store with 10,000 participants: one join, leave or update at a time, with the
// participants list attached (15 rows in view) and without it. The sections stay sorted between
// events, so each event moves only the changed record.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "clock/ManualClock.h"
#include "core/QBTAppData.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "reslib/reslib.h"
#include "services/participants/QBTParticipantsUtil.h"
#include "support/TempHome.h"

namespace {

constexpr int kParticipants = 10000;
constexpr int kRowsPerView = 15;

ParticipantRecord Person(int index)
{
    ParticipantRecord record;
    record.userId = (2000 + index) << 10;
    record.userName = "Participant " + std::to_string((index * 7919) % kParticipants);
    record.hasVideo = index % 3 != 0;
    record.isVideoOn = index % 3 == 1;
    record.isCoHost = index % 97 == 0;
    return record;
}

struct Meeting {
    explicit Meeting(bool attached)
    {
        ReslibStartup(LoadResourceModule());
        LoadResXml(507);
        QBTParticipantsUtil::DestroyInstance();
        QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
        if (attached) {
            manager.Init(nullptr);
            manager.SetClientSize(400, kRowsPerView * QBTParticipantsUtil::kRowHeight);
            DuiLib::CDialogBuilder builder;
            root = builder.CreateFromXml(R"(<Window><List name="list" vscrollbar="true"/></Window>)", nullptr, &manager,
                                         nullptr);
            manager.AttachDialog(root);
            store->SetOwnerPage(root);
            store->SetListControl(static_cast<DuiLib::CListUI*>(manager.FindControl(L"list")));
            store->SetRowsPerView(kRowsPerView);
        }
        ParticipantRecord me = Person(-1);
        me.isMyself = true;
        std::vector<ParticipantRecord> page{me};
        for (int i = 0; i < kParticipants - 1; ++i)
            page.push_back(Person(i));
        store->InitParticipants(page);
        store->RefreshParticipantList();
    }
    ~Meeting()
    {
        QBTParticipantsUtil::GetInstance()->Reset();
        QBTParticipantsUtil::DestroyInstance();
        ReslibShutdown();
    }
    qbt::ManualClock clock;
    TempHome home;
    DuiLib::CPaintManagerUI manager;
    DuiLib::CControlUI* root{nullptr};
};

void BM_JoinAndLeave(benchmark::State& state)
{
    Meeting meeting(state.range(0) != 0);
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    int next = kParticipants;
    for (auto _ : state) {
        const ParticipantRecord joining = Person(next++);
        store->OnUserJoin(joining, true);
        store->OnUserLeft(joining, true);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["participants"] = store->GetTotalCount();
}

void BM_Update(benchmark::State& state)
{
    Meeting meeting(state.range(0) != 0);
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    int i = 0;
    for (auto _ : state) {
        // A video switch moves the record between two sections; a raised hand to the top.
        ParticipantRecord record = Person(i % (kParticipants - 1));
        record.isVideoOn = (i / (kParticipants - 1)) % 2 == 0 ? !record.isVideoOn : record.isVideoOn;
        record.hasVideo = true;
        record.isHandRaised = record.isHandRaiseVisible = i % 5 == 0;
        store->OnUserUpdate(record, true);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_JoinAndLeave)->Arg(0)->Arg(1)->ArgName("attached")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Update)->Arg(0)->Arg(1)->ArgName("attached")->Unit(benchmark::kMicrosecond);
