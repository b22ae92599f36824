/*
 * Settles a walk's scenario and starting clock from the shared options, and switches the program
 * between screen-reader use and a fresh state. The options must be filled before the test runner
 * builds the fixture, since the constructor reads them once.
 */
#include "explorer/ExplorerApp.h"

#include "duilib/UIAccessibility.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "services/sip/SipPhoneMgr.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/history/QBTCallOutHistory.h"
#include "services/store/participants/QBTPinUserManager.h"
#include "ui/framework/IPCConnectMgr.h"
#include "win/Window.h"

namespace {

// The walk's day: 16 December 2026, at an hour the seed picks (so evenings and midnights come up).
constexpr int64_t kWalkDayUtcMs = 1797379200000;
std::string DefaultScenario()
{
    return QBT_TEST_SOURCE_DIR "/../resources/sim/default.json";
}

} // namespace

ExplorerOptions& ExplorerApp::Options()
{
    // Built on the first call and shared after it, so what main writes here is what the fixture
    // and the walk read.
    static ExplorerOptions options;
    return options;
}

ExplorerApp::ExplorerApp()
{
    scenarioPath = Options().scenario.empty() ? DefaultScenario() : Options().scenario;
    const ExplorerOptions& options = Options();
    // A recorded start time wins over a given time of day, and that over the seed. Seed 100 gives
    // hour 100 % 24 = 4 and minute 100 % 60 = 40, so 04:40 UTC.
    if (options.wallTimeMs > 0)
        startWallTimeMs = options.wallTimeMs;
    else if (options.timeOfDayMin >= 0)
        startWallTimeMs = kWalkDayUtcMs + static_cast<int64_t>(options.timeOfDayMin) * 60'000;
    else
        startWallTimeMs = kWalkDayUtcMs + static_cast<int64_t>(options.seed % 24) * 3'600'000 +
                          static_cast<int64_t>(options.seed % 60) * 60'000;
    keepRoomState = true;
}

void ExplorerApp::StartAReaderWithTheKeyboard()
{
    // Both switches come before the focus message, which SendMessage delivers before it returns,
    // so the window handles it with the reader already on.
    DuiLib::SetAccSupportEnabled(true);
    SetScreenReaderRunning(true);
    (void)win::SendMessage(Window()->GetHWND(), WM_SETFOCUS, 0, 0);
    Settle();
}

void ExplorerApp::TearDown()
{
    RoomAppTest::TearDown();
    // Undoes the switch a walk by keys turned on.
    DuiLib::SetAccSupportEnabled(false);
    // A restart starts the program's process-wide helpers afresh, as a new process would.
    ChatMessageManager::DestroyInstance();
    QBTCallOutHistory::DestroyInstance();
    QBTContactList::DestroyInstance();
    QBTPinUserManager::DestroyInstance();
    RemoteCameraControlManager::DestroyInstance();
    SipPhoneMgr::DestroyInstance();
    IPCConnectMgr::DestroyInstance();
}
