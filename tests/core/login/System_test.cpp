#include "core/login/LoginTestEnv.h"

#include "core/QBTUtils.h"
#include "services/history/QBTCallOutHistory.h"
#include "services/schedule/ScheduleWindow.h"

#include <fstream>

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
