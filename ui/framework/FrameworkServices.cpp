/*
 * Forwards the framework's requests to hooks held in one process-wide table, which SetHooks fills.
 * Calls look the table up afresh, so a changed hook counts from the next call on. Where a hook is
 * empty, the request ends in a log line, a quiet default, or a built-in path such as the stored
 * meeting values or the message loop's quit. The table has no lock, so hooks must not be replaced
 * while another thread calls through them.
 */
#include "ui/framework/FrameworkServices.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "win/MessageLoop.h"

namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
FrameworkServices::Hooks& Storage()
{
    static FrameworkServices::Hooks hooks;
    return hooks;
}

void LogMissing(const char* name)
{
    if (logging::LOG_INFO >= logging::GetMinLogLevel())
        logging::LogMessage(__FILE__, __LINE__, logging::LOG_INFO).stream()
            << "[WinQBT] FrameworkServices: " << name << " is not installed ";
}

template <class Fn>
void CallOrLog(const Fn& fn, const char* name)
{
    if (fn) {
        fn();
        return;
    }
    LogMissing(name);
}

} // namespace

// Replaces the whole table: a hook left empty in the argument drops the one installed before. To
// change a single hook, assign it through GetHooks.
void FrameworkServices::SetHooks(Hooks hooks)
{
    Storage() = std::move(hooks);
}
FrameworkServices::Hooks& FrameworkServices::GetHooks()
{
    return Storage();
}
void FrameworkServices::ResetHooks()
{
    Storage() = Hooks{};
}

void FrameworkServices::Logout()
{
    CallOrLog(Storage().logout, "Logout");
}
void FrameworkServices::AutoLogin()
{
    CallOrLog(Storage().autoLogin, "AutoLogin");
}
void FrameworkServices::StartConnectToRoom()
{
    CallOrLog(Storage().startConnectToRoom, "StartConnectToRoom");
}
void FrameworkServices::RestartApp()
{
    // Nothing to restart when nobody asked for it; no log line for the common case.
    if (Storage().restartApp)
        Storage().restartApp();
}

bool FrameworkServices::IsInMeeting()
{
    if (Storage().isInMeeting)
        return Storage().isInMeeting();
    // Both stored values must match: type 0 with status 2 answers true, type 0 with status 1
    // answers false.
    QBTAppData* data = QBTAppData::GetInstance();
    return data->GetIntValue(QBTKeyConstants::Key_QBTMeetingType) == 0 &&
           data->GetIntValue(QBTKeyConstants::Key_QBTMeetingStatus) == 2;
}

void FrameworkServices::ClearRecentJoin()
{
    CallOrLog(Storage().clearRecentJoin, "ClearRecentJoin");
}
bool FrameworkServices::IsIpcConnected()
{
    return Storage().isIpcConnected ? Storage().isIpcConnected() : false;
}
void FrameworkServices::SendIpcExit()
{
    CallOrLog(Storage().sendIpcExit, "SendIpcExit");
}
void FrameworkServices::ShowVirtualKeyboard(kbd::OnScreenKeyboard::Page first)
{
    // The hook takes no page, so `first` matters only for the default keyboard below.
    if (Storage().showVirtualKeyboard) {
        Storage().showVirtualKeyboard();
        return;
    }
    QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard(first);
}
void FrameworkServices::CloseVirtualKeyboard()
{
    if (Storage().closeVirtualKeyboard) {
        Storage().closeVirtualKeyboard();
        return;
    }
    // Nothing to close when the keyboard was never asked for.
    if (QBTVirtualKeyboardUtils::HasInstance())
        QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}
bool FrameworkServices::IsScreenReaderRunning()
{
    return Storage().isScreenReaderRunning ? Storage().isScreenReaderRunning() : false;
}
void FrameworkServices::HideMeetingAlert()
{
    CallOrLog(Storage().hideMeetingAlert, "HideMeetingAlert");
}
void FrameworkServices::PostQuit(int exitCode)
{
    if (Storage().postQuit) {
        Storage().postQuit(exitCode);
        return;
    }
    win::MessageLoop::PostQuit(exitCode);
}
