#include "core/login/LoginTestEnv.h"

#include "core/QBTUtils.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/store/history/QBTCallOutHistory.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace K = QBTKeyConstants;

namespace {

class SystemTest : public LoginTestEnv {
protected:
    void TearDown() override
    {
        Controller()->SetProcessStarterForTesting({});
        Controller()->SetRestartOnExit(false);
        Controller()->SetRestartHandedToRoomApp(false);
        ScheduleWindow::DestroyInstance();
        LoginTestEnv::TearDown();
    }
};

TEST_F(SystemTest, DeviceRegistrationOnlyWhenNotHosted)
{
    Controller()->SendDeviceInfo();
    Controller()->DeleteDevice();
    ASSERT_EQ(service.CountOf("SendDeviceInfo"), 1u);
    EXPECT_EQ(service.CountOf("DeleteDevice"), 1u);
    const RecordedCall call = service.CallsNamed("SendDeviceInfo")[0];
    const DeviceInfo* sent = call.Value<DeviceInfo>(0);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->osName, "Windows 10+");

    service.Clear();
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    Controller()->SendDeviceInfo();
    Controller()->DeleteDevice();
    EXPECT_EQ(service.CountOf("SendDeviceInfo") + service.CountOf("DeleteDevice"), 0u);
}

TEST_F(SystemTest, RestartStartsTheSameProgramWithItsArguments)
{
    std::vector<std::vector<std::string>> started;
    Controller()->SetProcessStarterForTesting([&started](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    Controller()->RestartApp();
    EXPECT_TRUE(started.empty()) << "no language change asked for it";

    Controller()->SetRestartOnExit(true);
    Controller()->RestartApp();
    ASSERT_EQ(started.size(), 1u);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(started[0][0], std::string(self, size_t(length)));

    // A hosted controller whose Restart message could not go (the link was down) restarts itself;
    // one whose room application took the restart leaves it to the room application.
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    Controller()->RestartApp();
    EXPECT_EQ(started.size(), 2u) << "nobody else would start it again";
    Controller()->SetRestartHandedToRoomApp(true);
    Controller()->RestartApp();
    EXPECT_EQ(started.size(), 2u) << "the room application restarts it";
}

// Without a test's starter the restart is left for after the shutdown, in this same process.
TEST_F(SystemTest, RestartIsAskedInPlaceNotAsAProcessOfItsOwn)
{
    Controller()->SetProcessStarterForTesting({});
    Controller()->SetRestartOnExit(true);
    Controller()->RestartApp();
    const std::vector<std::string> asked = QBTUtils::PendingRestartInPlace();
    QBTUtils::RequestRestartInPlace({});
    ASSERT_FALSE(asked.empty());
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(asked[0], std::string(self, size_t(length)));
    EXPECT_TRUE(QBTUtils::RunPendingRestartInPlace()) << "nothing is left to run";
}

// The restart runs the program again in the very process: its id stays, so whatever waits on it
// (a service manager, a script) keeps it, and no descriptor of the old run is left open.
TEST(RestartInPlace, TheSameProcessRunsAgainWithOnlyTheStandardDescriptors)
{
    const std::string outFile = ::testing::TempDir() + "/restart-in-place";
    // Descriptors the old run held open, as the display's socket or a lock would be.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, 1) < 0)
            _exit(98);
        // The new image prints its process id, then lists its descriptors (the listing's own
        // directory is the one above the standard three).
        QBTUtils::RequestRestartInPlace({"/bin/sh", "-c", "echo $$; exec ls /proc/self/fd"});
        (void)QBTUtils::RunPendingRestartInPlace();
        _exit(99);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(outFile);
    pid_t ran = 0;
    in >> ran;
    EXPECT_EQ(ran, child);
    std::vector<int> fds;
    for (int fd = 0; in >> fd;)
        fds.push_back(fd);
    EXPECT_EQ(fds, (std::vector<int>{0, 1, 2, 3}));
    std::remove(outFile.c_str());
}

TEST_F(SystemTest, SignOffRunsOnlyTheConfiguredCommand)
{
    Controller()->LogOffWindows(); // nothing configured: nothing runs
    QBTUtils::JoinBackgroundCommands();

    const std::string marker = Bsx::WideToUtf8(Store()->GetLocalDataFilePath(L"signed-off"));
    ASSERT_TRUE(Store()->SetValueToLocalConfig(K::kLogOffCommandKey, Bsx::Utf8ToWide("touch \"" + marker + "\""),
                                               K::kSettingsFileName));
    Controller()->LogOffWindows();
    QBTUtils::JoinBackgroundCommands();
    EXPECT_TRUE(std::ifstream(marker).good());
}

TEST_F(SystemTest, ScheduleWindowCoversOnlyTheMainPage)
{
    // No main page is up here, so nothing is covered whatever the controller asks; the window's
    // own suite covers activation over the main page and the reasons it is left with.
    ScheduleWindow* window = ScheduleWindow::GetInstance();
    window->SetWindowValues(0, 0, 0, 5);
    Controller()->SetScheduleWindowActive(true);
    EXPECT_FALSE(window->IsActive());
    window->SetWindowValues(0, 0, 0, 0);
    Controller()->UpdateScheduleWindow();
    EXPECT_FALSE(window->IsActive());
    Controller()->LeaveScheduleWindowIfActive();
    EXPECT_FALSE(window->IsActive());
}

TEST_F(SystemTest, WebServerAndHistories)
{
    service.SetReturn("GetWebServer", L"https://rooms.example.invalid");
    EXPECT_EQ(Controller()->GetWebServer(), L"https://rooms.example.invalid");
    QBTCallOutHistory::GetInstance()->AddHistory("+4930123", 3, 1);
    Controller()->ClearCallOutHistory();
    EXPECT_TRUE(QBTCallOutHistory::GetInstance()->GetHistory(3).empty());
}

} // namespace
