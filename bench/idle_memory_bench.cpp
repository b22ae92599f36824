// The program's memory idle on the home page.
//
// The whole program headless on the simulated room's demo scenario (resources/sim/default.json,
// the one scripts/run.sh starts) and the test clock, on a 1920x1080 display: paired with the code
// BOARDS tapped on the pairing page's on-screen keyboard, on the home page, then idle.
//   BM_IdleHomePage    resident memory (VmRSS) a minute after pairing: target under 48 MiB.
//                      The figure is this process's: the program plus what the benchmark itself
//                      brings (its libraries, the test fixture), a few hundred KiB.
//   BM_IdleHourOfDemo  then an hour of the demo's events on the test clock, the room left alone:
//                      the Huddle Space's invitation ringing a minute after the room connects, the
//                      SIP call after three, the rename after ten, the stand-up ending, the meeting
//                      alert of the design review coming and going. The heap in use (mallinfo2) a
//                      minute after pairing against the heap after the hour. Target: no growth
//                      beyond 256 KiB over the hour, and none beyond 32 KiB over its second half.
//                      The first half sees each one-off of the scenario once (the invitation and
//                      alert pages, their pictures and texts, the new room name), which caches
//                      keep; the second half repeats only what an idle room does all day, so what
//                      it adds is kept per event or per minute: over days of idling, a leak.
//
// Each benchmark runs once (an hour on the test clock takes seconds), labels its figures with the
// targets, and never fails the run; with a figure over its target the label says OVER TARGET.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/PageType.h"
#include "core/QBTController.h"
#include "support/app/RoomAppFixture.h"

namespace {

constexpr double kResidentTargetMiB = 48.0;
constexpr double kHourGrowthTargetKiB = 256.0;
constexpr double kSecondHalfGrowthTargetKiB = 32.0;
constexpr uint64_t kMinuteMs = 60'000;
constexpr uint64_t kHourMs = 60 * kMinuteMs;
// 16 December 2026, 09:00 UTC: the demo's day (its meetings start from a quarter past eight to
// half past eleven) well within the day, so every run sees the same hour.
constexpr int64_t kStartWallTimeMs = 1'797'411'600'000;

// The kernel's figures for this process (KiB), from /proc/self/status.
struct Resident {
    double rssKiB{0};
    double anonKiB{0};
    double fileKiB{0};
    double shmemKiB{0};
    double threads{0};
};

Resident ReadResident()
{
    Resident out;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name;
        double value = 0;
        fields >> name >> value;
        if (name == "VmRSS:")
            out.rssKiB = value;
        else if (name == "RssAnon:")
            out.anonKiB = value;
        else if (name == "RssFile:")
            out.fileKiB = value;
        else if (name == "RssShmem:")
            out.shmemKiB = value;
        else if (name == "Threads:")
            out.threads = value;
    }
    return out;
}

// Bytes malloc has handed out and not had back, in every arena and in its own mappings.
double HeapInUseKiB()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// The whole program on the demo scenario, signed out on its pairing page.
class IdleProgram : public RoomAppTest {
public:
    IdleProgram()
    {
        scenarioPath = QBT_SOURCE_DIR "/resources/sim/default.json";
        startWallTimeMs = kStartWallTimeMs;
        startSignedOut = true;
    }
    void TestBody() override {}

    // Pairs as a person does and reaches the home page; false when it does not.
    bool StartAndPair()
    {
        SetUp();
        RunPumps(20);
        if (CurrentPage() != PageType::PairingCode)
            return false;
        for (const wchar_t key : std::wstring(L"boards"))
            if (!Tap(L"Keyboard_Key_" + std::wstring(1, key)))
                return false;
        for (int i = 0; i < 20 && CurrentPage() != PageType::MainPage; ++i)
            RunPumps(10);
        return CurrentPage() == PageType::MainPage;
    }
    void IdleMs(uint64_t ms)
    {
        // In pump periods, as the loop's timers would run them.
        for (uint64_t done = 0; done < ms; done += QBTController::kPumpPeriodMs)
            clock->AdvanceMs(QBTController::kPumpPeriodMs);
        Settle();
    }
    [[nodiscard]] PageType Page() const { return CurrentPage(); }
    void Stop()
    {
        TearDown();
        ResetProgramHelpers();
    }
};

void Label(benchmark::State& state, bool within, const std::string& figures)
{
    state.SetLabel(figures + (within ? " - within target" : " - OVER TARGET"));
}

// The program paired and a minute on the home page, or the benchmark skipped with the reason.
bool PairedAMinuteOrSkip(IdleProgram& program, benchmark::State& state)
{
    if (program.StartAndPair()) {
        program.IdleMs(kMinuteMs);
        return true;
    }
    state.SkipWithError("the program did not reach the home page by pairing");
    program.Stop();
    return false;
}

void BM_IdleHomePage(benchmark::State& state)
{
    for (auto _ : state) {
        IdleProgram program;
        if (!PairedAMinuteOrSkip(program, state))
            return;
        const Resident resident = ReadResident();
        const double heap = HeapInUseKiB();
        state.counters["rss_MiB"] = resident.rssKiB / 1024.0;
        state.counters["anon_MiB"] = resident.anonKiB / 1024.0;
        state.counters["file_MiB"] = resident.fileKiB / 1024.0;
        state.counters["shmem_MiB"] = resident.shmemKiB / 1024.0;
        state.counters["heap_MiB"] = heap / 1024.0;
        state.counters["threads"] = resident.threads;
        state.counters["target_MiB"] = kResidentTargetMiB;
        char figures[160];
        std::snprintf(figures, sizeof figures, "resident %.1f MiB (target under %.0f MiB)", resident.rssKiB / 1024.0,
                      kResidentTargetMiB);
        Label(state, resident.rssKiB / 1024.0 < kResidentTargetMiB && program.Page() == PageType::MainPage, figures);
        program.Stop();
    }
}
BENCHMARK(BM_IdleHomePage)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleHourOfDemo(benchmark::State& state)
{
    for (auto _ : state) {
        IdleProgram program;
        if (!PairedAMinuteOrSkip(program, state))
            return;
        const double before = HeapInUseKiB();
        program.IdleMs(kHourMs / 2);
        const double half = HeapInUseKiB();
        program.IdleMs(kHourMs / 2);
        const double after = HeapInUseKiB();
        state.counters["heap_before_KiB"] = before;
        state.counters["heap_half_KiB"] = half;
        state.counters["heap_after_KiB"] = after;
        state.counters["growth_KiB"] = after - before;
        state.counters["second_half_growth_KiB"] = after - half;
        char figures[200];
        std::snprintf(figures, sizeof figures,
                      "heap %.0f -> %.0f KiB over the hour (target +%.0f), %+.0f KiB over its second half "
                      "(target +%.0f)",
                      before, after, kHourGrowthTargetKiB, after - half, kSecondHalfGrowthTargetKiB);
        Label(state, after - before <= kHourGrowthTargetKiB && after - half <= kSecondHalfGrowthTargetKiB, figures);
        program.Stop();
    }
}
BENCHMARK(BM_IdleHourOfDemo)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
