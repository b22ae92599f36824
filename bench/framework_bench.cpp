// Showing a page type that is built anew (build, lay out, paint at 1920x1080) and opening and
// closing a common dialog over it, on the headless main window.

#include <benchmark/benchmark.h>

#include <memory>

#include "clock/ManualClock.h"
#include "common/Util/KWNotificationCenter.h"
#include "reslib/reslib.h"
#include "support/TempHome.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

// The clock and the temporary home are members, so they are constructed before the constructor
// body starts any resource or window, and they outlive the destructor body.
struct Environment {
    Environment()
    {
        ReslibStartup(LoadResourceModule());
        LoadResXml(507);
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        MonitorData::GetInstance()->RefreshMonitors();
        window = MainWindow::GetInstance();
        window->CreateAndShow();
        window->GetPaintManager()->SetPaintTarget({}, {});
    }
    ~Environment()
    {
        // The window goes first, while the resources its controls were built from are still
        // loaded.
        MainWindow::DestroyInstance();
        ReslibShutdown();
    }
    qbt::ManualClock clock;
    TempHome home;
    MainWindow* window = nullptr;
};

// NeedUpdate asks for a new layout, which the Paint after it carries out, so each call costs a
// layout as well as a paint.
void PaintAll(MainWindow* window)
{
    window->GetPaintManager()->NeedUpdate();
    window->GetPaintManager()->Paint();
}

void BM_ShowRebuiltPage(benchmark::State& state)
{
    Environment env;
    PageController* pages = PageController::GetInstance();
    // The low bit alternates the two pages: round 0 shows SelectWorkMode, round 1 SelectRoom,
    // round 2 SelectWorkMode again. A round thus never asks for the page that is already up.
    int flip = 0;
    for (auto _ : state) {
        // Types 2 and 24 are both built anew on every show.
        pages->ShowPage((flip++ & 1) ? PageType::SelectRoom : PageType::SelectWorkMode, true, {});
        PaintAll(env.window);
        // Work posted by the page change runs inside the round that caused it, so it is timed
        // there and does not pile up for later rounds.
        win::MessageLoop::Current()->RunPending();
    }
}
BENCHMARK(BM_ShowRebuiltPage)->Unit(benchmark::kMillisecond);

void BM_OpenAndCloseCommonDialog(benchmark::State& state)
{
    Environment env;
    PageController::GetInstance()->ShowPage(PageType::MainPage, true, {});
    // The page under the dialog is laid out and painted before timing starts.
    PaintAll(env.window);
    DialogFactory* dialogs = DialogFactory::GetInstance();
    for (auto _ : state) {
        // One round covers two full paints, one with the dialog open and one after it has closed,
        // when the page beneath has to be drawn again.
        dialogs->ShowDialog(DialogType::ConnectionClosed, {.closeCurrent = true, .force = true},
                            L"The connection to the room was closed.");
        PaintAll(env.window);
        dialogs->CloseDialog(DialogType::ConnectionClosed);
        PaintAll(env.window);
        win::MessageLoop::Current()->RunPending();
    }
}
BENCHMARK(BM_OpenAndCloseCommonDialog)->Unit(benchmark::kMillisecond);

} // namespace
