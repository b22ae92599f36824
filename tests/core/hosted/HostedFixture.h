#pragma once

// The controller on the recording room service with a headless main window and the dialog
// factory, on the manual clock, in a private home with a private policy folder.

#include "bsx/PolicyProvider.h"
#include "clock/ManualClock.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "core/sink/QBTAppEvent.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "support/RecordingQBTAppService.h"
#include "support/TempHome.h"
#include "support/app/PlainPages.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkRegistration.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class Counter : public INotifcationHandler {
public:
    explicit Counter(QBTNotificationId id) { CNotificationCenter::GetInstance()->RegisterNotification(id, this); }
    void OnNotification(QBTNotificationId, int a, int) override
    {
        ++count;
        lastA = a;
    }
    int count = 0;
    int lastA = 0;
};

class HostedFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_clock = std::make_unique<qbt::ManualClock>();
        m_home = std::make_unique<TempHome>();
        m_policyDir = m_home->Root() + "/policies";
        std::filesystem::create_directories(m_policyDir + "/Vexa");
        // Policy files others could write are ignored: modes as an administrator sets them,
        // whatever the umask of the test run.
        for (const std::string& folder : {m_policyDir, m_policyDir + "/Vexa"})
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
        ::setenv("QBT_POLICY_DIR", m_policyDir.c_str(), 1);
        ResModule module = LoadResourceModuleFromFolder(Bsx::Utf8ToWide(QBT_TEST_SOURCE_DIR "/../resources"));
        ReslibStartup(module);
        LoadResXml(507);
        CNotificationCenter::GetInstance()->CreateNotificationWindow();
        qbt_test::RegisterPlainPagesForEveryType();
        // The dialogs these suites read: the framework's, the catalogue's and the tip.
        RegisterFrameworkDialogs();
        RegisterDialogCatalogue();
        RegisterMeetingPages();
        FrameworkServices::Hooks hooks;
        hooks.postQuit = [](int) {};
        // The passcode dialogs ask for the on-screen keyboard; these tests need none.
        hooks.showVirtualKeyboard = [] {};
        hooks.closeVirtualKeyboard = [] {};
        FrameworkServices::SetHooks(std::move(hooks));
        win::SetHeadlessDisplays({Display()});
        MonitorData::GetInstance()->SetSources([] { return std::vector<win::DisplayInfo>{Display()}; },
                                               [this] { return Bsx::CStringT(m_configuredMonitor); },
                                               [] { return Bsx::CStringT(); });
        MonitorData::GetInstance()->RefreshMonitors();
        qbt_set_service_for_testing(&service);
        QBTController::GetInstance()->SetHooks({});
        QBTController::GetInstance()->Init();
        MainWindow::GetInstance()->CreateAndShow();
        RegisterDialogCatalogue();
        sink = QBTController::GetInstance()->GetEventSink();
        service.Clear();
    }

    void TearDown() override
    {
        Bsx::ClearBooleanPolicyValuesInMemory();
        qpref::DestroyPolicyProvider();
        MainWindow::DestroyInstance();
        PageController::DestroyInstance();
        DialogFactory::DestroyInstance();
        DialogFactory::ClearRegistrations();
        win::MessageLoop::Current()->RunPending();
        QBTController::GetInstance()->Uninit();
        qbt_set_service_for_testing(nullptr);
        CNotificationCenter::GetInstance()->Destroy();
        MonitorData::GetInstance()->SetSources({}, {}, {});
        win::SetHeadlessDisplays({});
        FrameworkServices::ResetHooks();
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
        ReslibShutdown();
        ::unsetenv("QBT_POLICY_DIR");
        m_home.reset();
        m_clock.reset();
    }

    static win::DisplayInfo Display()
    {
        win::DisplayInfo display;
        display.index = 0;
        display.bounds = {0, 0, 1920, 1080};
        display.workArea = display.bounds;
        display.primary = true;
        display.name = L"display-0";
        return display;
    }

    // Writes the policy file of a root ("Vexa Dozov" or "Vexa Dozov Controllers"); an empty
    // value writes the line with nothing after "="; nullptr writes no line.
    void WritePolicy(const std::string& root, const char* value)
    {
        const std::string path = m_policyDir + "/Vexa/" + root + ".ini";
        std::ofstream out(path, std::ios::trunc);
        out << "[Policies]\n";
        if (value)
            out << "63=" << value << "\n";
        std::filesystem::permissions(path, std::filesystem::perms(0644));
    }

    std::unique_ptr<qbt::ManualClock> m_clock;
    std::unique_ptr<TempHome> m_home;
    std::string m_policyDir;
    std::wstring m_configuredMonitor;
    RecordingQBTAppService service;
    QBTAppEvent* sink{nullptr};
};
