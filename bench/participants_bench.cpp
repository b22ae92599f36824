// The participant store in a 10,000-person meeting.
//
// Through the event sink: the whole program headless on the simulated room, in a meeting on the
// in-meeting page, a participants list laid out as the participants panel lays out its own (15 rows
// in view); the SDK's events go to the event sink as the pump hands them over, and the
// notifications they post reach their receivers (the in-meeting page, the remote camera control,
// the list) before the next event.
//   BM_SinkJoinAndLeave   one join and one leave: target under 500 us per event
//   BM_SinkInitialPaging  the initial list of 10,000 in pages of 50 with its rows: target under
//                         100 ms of UI-thread time
// The store alone (its own figures, no target): one join, leave or update at a time, with the
// list laid out after each as on the sink's notification, and without a list.
//
// Each benchmark labels its figure with its target; a benchmark never fails the run.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "clock/ManualClock.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/sink/QBTAppEvent.h"
#include "reslib/reslib.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "support/TempHome.h"
#include "support/app/ParticipantListFixture.h"
#include "support/app/RoomAppFixture.h"

namespace {

constexpr int kParticipants = 10000;
constexpr int kRowsPerView = 15;
constexpr int kPageSize = 50;
constexpr double kEventTargetUs = 500.0;
constexpr double kPagingTargetMs = 100.0;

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

std::vector<ParticipantRecord> Everyone()
{
    ParticipantRecord me = Person(-1);
    me.isMyself = true;
    std::vector<ParticipantRecord> all{me};
    for (int i = 0; i < kParticipants - 1; ++i)
        all.push_back(Person(i));
    return all;
}

// The whole program, signed in and in a meeting on the in-meeting page.
class MeetingProgram : public RoomAppTest {
public:
    MeetingProgram() { startSignedOut = false; }
    void TestBody() override {}

    bool Start()
    {
        SetUp();
        if (!SignInWithTestAccount())
            return false;
        Controller()->JoinMeeting(L"87770003333");
        for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
            RunPumps(20);
        RunPumps(20);
        return CurrentPage() == PageType::InMeeting;
    }
    void Stop()
    {
        TearDown();
        ResetProgramHelpers();
    }

    // The pump hands the event to the sink; what it posts is delivered before the next event.
    template <typename Event>
    void Deliver(Event&& event)
    {
        event(*Controller()->GetEventSink());
        Settle();
    }

    // The room answers each page request at once with the next page of everyone.
    void PageEveryone(const std::vector<ParticipantRecord>& everyone)
    {
        const auto total = static_cast<int32_t>(everyone.size());
        Deliver([](QBTAppEvent& sink) { sink.onUpdateInitMeetingParticipants({}, 0, 0); });
        for (int32_t offset = 0; offset < total; offset += kPageSize) {
            const auto end = std::min<std::size_t>(everyone.size(), static_cast<std::size_t>(offset + kPageSize));
            const std::vector<ParticipantRecord> page(everyone.begin() + offset, everyone.begin() + end);
            Deliver([&](QBTAppEvent& sink) { sink.onUpdateInitMeetingParticipants(page, total, offset); });
        }
    }
};

// CPU time of this thread, the UI thread of the program being measured.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void LabelTarget(benchmark::State& state, double figure, double target, const char* unit)
{
    state.counters["target_" + std::string(unit)] = target;
    state.SetLabel(figure < target ? "within target" : "OVER TARGET");
}

double CpuPerIteration(const benchmark::State& state, double total)
{
    return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
}

// The program in its meeting, or the benchmark skipped with the reason.
bool StartOrSkip(MeetingProgram& program, benchmark::State& state)
{
    if (program.Start())
        return true;
    state.SkipWithError("the program did not reach the meeting");
    program.Stop();
    return false;
}

void BM_SinkJoinAndLeave(benchmark::State& state)
{
    MeetingProgram program;
    if (!StartOrSkip(program, state))
        return;
    {
        ParticipantList list(kRowsPerView);
        program.PageEveryone(Everyone());
        int next = kParticipants;
        double seconds = 0;
        for (auto _ : state) {
            const ParticipantRecord joining = Person(next++);
            const double start = ThreadCpuSeconds();
            program.Deliver([&](QBTAppEvent& sink) {
                sink.onParticipantEventNotification({ParticipantEvent{0, 0, "", joining}});
            });
            program.Deliver([&](QBTAppEvent& sink) {
                sink.onParticipantEventNotification({ParticipantEvent{1, 0, "", joining}});
            });
            seconds += ThreadCpuSeconds() - start;
        }
        state.SetItemsProcessed(state.iterations() * 2);
        state.counters["participants"] = QBTParticipantsUtil::GetInstance()->GetTotalCount();
        const double perEventUs = CpuPerIteration(state, seconds) * 1e6 / 2;
        state.counters["us_per_event"] = perEventUs;
        LabelTarget(state, perEventUs, kEventTargetUs, "us");
    }
    program.Stop();
}

void BM_SinkInitialPaging(benchmark::State& state)
{
    MeetingProgram program;
    if (!StartOrSkip(program, state))
        return;
    {
        ParticipantList list(kRowsPerView);
        const std::vector<ParticipantRecord> everyone = Everyone();
        double seconds = 0;
        int rows = 0;
        for (auto _ : state) {
            const double start = ThreadCpuSeconds();
            program.PageEveryone(everyone);
            seconds += ThreadCpuSeconds() - start;
            state.PauseTiming();
            rows = list.rows.GetRowCount();
            // The next meeting starts with the list as the participants page first shows it.
            QBTParticipantsUtil::GetInstance()->Reset();
            list.Attach();
            list.list->RemoveAll();
            state.ResumeTiming();
        }
        state.counters["rows"] = rows;
        const double perPagingMs = CpuPerIteration(state, seconds) * 1e3;
        state.counters["ms_per_paging"] = perPagingMs;
        LabelTarget(state, perPagingMs, kPagingTargetMs, "ms");
    }
    program.Stop();
}

// ----- The store alone ---------------------------------------------------------------------------

struct StoreOnly {
    explicit StoreOnly(bool attached)
    {
        ReslibStartup(LoadResourceModule());
        LoadResXml(507);
        QBTParticipantsUtil::DestroyInstance();
        if (attached)
            list = std::make_unique<ParticipantList>(kRowsPerView);
        QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
        store->InitParticipants(Everyone());
        store->RefreshParticipantList();
        if (list)
            list->ListDone();
    }
    ~StoreOnly()
    {
        list.reset();
        QBTParticipantsUtil::GetInstance()->Reset();
        QBTParticipantsUtil::DestroyInstance();
        ReslibShutdown();
    }
    // The list follows the event as on the sink's notification.
    void Changed()
    {
        if (list)
            list->Changed();
    }
    qbt::ManualClock clock;
    TempHome home;
    std::unique_ptr<ParticipantList> list;
};

void BM_JoinAndLeave(benchmark::State& state)
{
    StoreOnly meeting(state.range(0) != 0);
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    int next = kParticipants;
    for (auto _ : state) {
        const ParticipantRecord joining = Person(next++);
        store->OnUserJoin(joining, true);
        meeting.Changed();
        store->OnUserLeft(joining, true);
        meeting.Changed();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["participants"] = store->GetTotalCount();
}

void BM_Update(benchmark::State& state)
{
    StoreOnly meeting(state.range(0) != 0);
    QBTParticipantsUtil* store = QBTParticipantsUtil::GetInstance();
    int i = 0;
    for (auto _ : state) {
        // A video switch moves the record between two sections; a raised hand to the top.
        ParticipantRecord record = Person(i % (kParticipants - 1));
        record.isVideoOn = (i / (kParticipants - 1)) % 2 == 0 ? !record.isVideoOn : record.isVideoOn;
        record.hasVideo = true;
        record.isHandRaised = record.isHandRaiseVisible = i % 5 == 0;
        store->OnUserUpdate(record, true);
        meeting.Changed();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_SinkJoinAndLeave)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_SinkInitialPaging)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JoinAndLeave)->Arg(0)->Arg(1)->ArgName("attached")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Update)->Arg(0)->Arg(1)->ArgName("attached")->Unit(benchmark::kMicrosecond);
