// Device registration with the room, the service's web host, the program's own restart, the
// schedule window and the desktop sign-off.

#include "core/QBTController.h"

#include "bsx/CommandLine.h"
#include "bsx/Logging.h"
#include "core/ControllerServices.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/qbt_sdk.h"
#include "services/store/history/QBTCallOutHistory.h"

#include <climits>
#include <unistd.h>
#include <utility>

namespace K = QBTKeyConstants;

namespace {

constexpr int kScheduleWindowInForce = 0x5; // flag bits 0 and 2
constexpr int kLogOffTimeoutMs = 30000;

bool IsHostedByRoomApp()
{
    bool supportsIpc = false;
    (void)QBTAppData::GetInstance()->GetBoolValue(K::Key_IPC_IsSupportIPC, supportsIpc);
    return supportsIpc;
}

// This program's own file and the arguments it was started with.
std::vector<std::string> OwnCommandLine()
{
    std::vector<std::string> argv;
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return argv;
    argv.emplace_back(path, size_t(length));
    if (const Bsx::CommandLine* line = Bsx::CommandLine::ForCurrentProcess()) {
        const std::vector<std::string>& original = line->GetArgv();
        for (size_t i = 1; i < original.size(); ++i)
            argv.push_back(original[i]);
    }
    return argv;
}

} // namespace

#define QBT_SYSTEM_LOG(level)                                                                                          \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: " << m_className.c_str()

void QBTController::SendDeviceInfo()
{
    if (IsHostedByRoomApp() || !m_service)
        return;
    DeviceInfo info;
    QBTUtils::GetDeviceInfo(&info);
    m_service->SendDeviceInfo(info);
}

void QBTController::DeleteDevice()
{
    if (IsHostedByRoomApp())
        return;
    QBT_SYSTEM_LOG(1) << ", DeleteDevice() begin ";
    if (m_service)
        m_service->DeleteDevice();
}

Bsx::CStringT QBTController::GetWebServer() const
{
    if (!m_service)
        return {};
    return Bsx::CStringT(m_service->GetWebServer());
}

void QBTController::SetProcessStarterForTesting(std::function<bool(const std::vector<std::string>&)> starter)
{
    m_processStarter = std::move(starter);
}

void QBTController::RestartApp()
{
    // Only a restart the room application was actually asked for is left to it: a hosted
    // controller whose link was down would otherwise end and never come back.
    if (!m_restartOnExit || m_restartHandedToRoomApp)
        return;
    const std::vector<std::string> argv = OwnCommandLine();
    if (argv.empty()) {
        QBT_SYSTEM_LOG(3) << ", RestartApp(), the program's own path is unknown ";
        return;
    }
    // Started again in this process once the shutdown is over (main), not as a process of its own:
    // whatever started the program goes on waiting on it.
    if (m_processStarter) {
        const bool started = m_processStarter(argv);
        QBT_SYSTEM_LOG(1) << ", RestartApp(), started = " << (started ? 1 : 0) << " ";
        return;
    }
    QBTUtils::RequestRestartInPlace(argv);
    QBT_SYSTEM_LOG(1) << ", RestartApp(), the program starts again in place after its shutdown ";
}

void QBTController::SetScheduleWindowActive(bool active)
{
    if (active)
        ControllerServices::Get().activateScheduleWindow();
    else
        ControllerServices::Get().deactivateScheduleWindow(0);
}

void QBTController::UpdateScheduleWindow()
{
    const ControllerServices::Hooks& window = ControllerServices::Get();
    if ((window.scheduleWindowFlags() & kScheduleWindowInForce) == kScheduleWindowInForce &&
        window.isNowOutsideScheduleWindow())
        window.activateScheduleWindow();
    else
        window.deactivateScheduleWindow(1);
}

void QBTController::LeaveScheduleWindowIfActive()
{
    const ControllerServices::Hooks& window = ControllerServices::Get();
    if (window.isScheduleWindowActive())
        window.deactivateScheduleWindow(2);
}

void QBTController::LogOffWindows()
{
    const Bsx::CStringT command =
        QBTAppData::GetInstance()->GetValueFromLocalConfig(K::kLogOffCommandKey, K::kSettingsFileName);
    const std::vector<std::string> argv = QBTUtils::SplitCommandLine(Bsx::WideToUtf8(command));
    if (argv.empty()) {
        QBT_SYSTEM_LOG(1) << ", LogOffWindows(), no sign-off command set ";
        return;
    }
    QBT_SYSTEM_LOG(1) << ", LogOffWindows(), program = " << argv[0] << " ";
    // Off the UI thread and bounded: the session may take its time to answer.
    QBTUtils::RunCommandInBackground(argv, kLogOffTimeoutMs);
}

void QBTController::ClearCallOutHistory()
{
    QBTCallOutHistory* history = QBTCallOutHistory::GetInstance();
    history->ClearHistory(1);
    history->ClearHistory(2);
    history->ClearHistory(3);
}
