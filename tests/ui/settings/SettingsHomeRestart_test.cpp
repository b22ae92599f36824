// One program per room after a restart: a controller beside the room application whose link is
// down starts itself again; when the room application starts the program as well, the new start
// asks the running one over the single-instance hand-over, and exactly one of the two goes on.

#include "SettingsPagesFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/QBTController.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/QBTSingleInstance.h"
#include "win/Window.h"

namespace {

class SettingsHomeRestartTest : public SettingsPagesTest {
protected:
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        m_savedQuit = FrameworkServices::GetHooks().postQuit;
        FrameworkServices::GetHooks().postQuit = [this](int code) { quits.push_back(code); };
        m_savedHooks = Controller()->GetHooks();
        Controller()->SetProcessStarterForTesting([this](const std::vector<std::string>&) {
            ++starts;
            return true;
        });
    }
    void TearDown() override
    {
        Controller()->SetHooks(m_savedHooks);
        Controller()->SetProcessStarterForTesting({});
        Controller()->SetRestartOnExit(false);
        QBTAppData::SetTouchMonitorQuery({});
        FrameworkServices::GetHooks().postQuit = m_savedQuit;
        SettingsPagesTest::TearDown();
    }
    // Beside the room application (a certified monitor, no standalone switch), its link up or down.
    void RunBesideRoomApp(bool linked)
    {
        QBTAppData::SetTouchMonitorQuery([] { return true; });
        QBTController::Hooks hooks = m_savedHooks;
        hooks.isIpcConnected = [linked] { return linked; };
        Controller()->SetHooks(hooks);
    }
    // What the running program answers a further start.
    LRESULT AnotherStart()
    {
        const char byte = 0;
        COPYDATASTRUCT data;
        data.dwData = QBTSingleInstance::kCopyDataKindInstanceStarted;
        data.cbData = 1;
        data.lpData = &byte;
        const LRESULT answer = Window()->HandleMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        Settle();
        return answer;
    }
    std::vector<int> quits;
    int starts = 0;
    std::function<void(int)> m_savedQuit;
    QBTController::Hooks m_savedHooks;
};

TEST_F(SettingsHomeRestartTest, TheRunningProgramKeepsTheRoomOrGivesWay)
{
    struct Case {
        const char* what;
        bool besideRoomApp;
        bool linked;
        bool exiting;
        LRESULT answer;
        bool quits;
    } cases[] = {
        {"standalone", false, false, false, QBTSingleInstance::kKeepsRoom, false},
        {"beside the room application, linked", true, true, false, QBTSingleInstance::kKeepsRoom, false},
        {"beside the room application, link down", true, false, false, 0, true},
        {"on its way out", false, false, true, 0, false},
    };
    ASSERT_TRUE(SignInWithTestAccount());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quits.clear();
        if (c.besideRoomApp)
            RunBesideRoomApp(c.linked);
        Controller()->SetRestartOnExit(true);
        if (c.exiting) {
            // Beside a room application the window ends on its exit timer.
            SetFlag(QBTKeyConstants::Key_IPC_IsSupportIPC, true);
            Window()->SetExitProcessTimer(5000);
        }
        EXPECT_EQ(AnotherStart(), c.answer);
        EXPECT_EQ(quits.size(), c.quits ? 1u : 0u);
        // A program that gives way starts nothing again when it ends.
        EXPECT_EQ(Controller()->GetRestartOnExit(), !c.quits);
        Controller()->SetHooks(m_savedHooks);
        QBTAppData::SetTouchMonitorQuery({});
    }
}

TEST_F(SettingsHomeRestartTest, LinkDownTheProgramRestartsItselfAndTheRoomAppsStartThenKeepsOne)
{
    ASSERT_TRUE(SignInWithTestAccount());
    RunBesideRoomApp(false);
    // A language chosen while the link is down: the program restarts itself.
    Controller()->SetRestartOnExit(true);
    Controller()->SetRestartHandedToRoomApp(false);
    Controller()->RestartApp();
    EXPECT_EQ(starts, 1);
    // The program that started itself again is asked by the one the room application starts:
    // with its link still down, it gives way and starts nothing more.
    EXPECT_EQ(AnotherStart(), 0);
    ASSERT_EQ(quits.size(), 1u);
    Controller()->RestartApp();
    EXPECT_EQ(starts, 1);
}

// Without a running program the hand-over answers at once and this start goes on.
TEST(SettingsHomeHandOver, NoRunningProgramMeansThisStartGoesOn)
{
    namespace fs = std::filesystem;
    const fs::path runtime = fs::temp_directory_path() / ("qbt-handover-" + std::to_string(::getpid()));
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(QBTSingleInstance::HandOffStartToRunningInstance(), 0);
    if (old)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime);
}

} // namespace
