/*
 * Carries one pending action code from a locked control, through the unlock dialog, to the page
 * that takes it; the code sits in a single static int, so a new request overwrites an unclaimed
 * one.
 */
#include "ui/framework/SettingsLock.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/DialogFactory.h"

#include <algorithm>

namespace {

// Process-wide, UI thread only: one pending action at a time, the last one asked wins.
int g_pendingAction = SettingsLock::kNone;

} // namespace

bool SettingsLock::IsLocked()
{
    return QBTAppData::GetInstance()->IsLockSettingOn();
}

void SettingsLock::Lock()
{
    // Stored before the notification goes out, so an observer that calls IsLocked() in response
    // reads the new value.
    QBTAppData::GetInstance()->SetBoolValue(true, QBTKeyConstants::LockSetting);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::SettingsLockChanged, 0, 0);
}

int SettingsLock::GetPendingAction()
{
    return g_pendingAction;
}

void SettingsLock::SetPendingAction(int action)
{
    // Anything below -1 becomes -1, so -7 ends as kNone while 5 is kept; there is no upper check.
    g_pendingAction = action < kNone ? kNone : action;
}

void SettingsLock::AskForAction(int action, bool closeCurrent)
{
    SetPendingAction(action);
    DialogFactory::GetInstance()->ShowDialog(DialogType::UnlockSettings, {.closeCurrent = closeCurrent, .force = true},
                                             L"");
}

void SettingsLock::AskToUnlock(const Bsx::CStringT& title)
{
    // Compared with kNone, not zero, because 0 is a real code (kSelectMicrophone).
    if (g_pendingAction != kNone) {
        QBT_LOG(1)
            << "[WinQBT]Class: SettingsLock, AskToUnlock(), a pending action left by a closed dialog is dropped: "
            << g_pendingAction;
        g_pendingAction = kNone;
    }
    DialogFactory::GetInstance()->ShowDialog(DialogType::UnlockSettings, {.closeCurrent = true, .force = true}, title);
}

int SettingsLock::TakePendingAction(std::initializer_list<int> codes)
{
    const int action = g_pendingAction;
    // With 5 pending, codes {0, 1} give -1 and leave 5 stored; {5, 6} give 5, and a repeat call
    // then gives -1.
    if (action == kNone || std::find(codes.begin(), codes.end(), action) == codes.end())
        return kNone;
    g_pendingAction = kNone;
    return action;
}
