// The passcode and sign-in dialogs of the catalogue: the lock passcode before a locked system
// action, the failed web sign-in and the sign-out by the service.

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/MainWindow.h"

using namespace dialog_catalogue;
namespace K = QBTKeyConstants;

namespace {

// Builds three dialogs and acts on their buttons: a passcode prompt in front of a system action, a
// failed sign-in and a sign-out notice. Each Init method hides all parts, shows the ones it needs
// and binds the click handlers, which ignore any message that is not a click. The passcode prompt
// reads its action from the app data store once, keeps it in m_confirmPasscodeAction and runs it
// only after VerifyLockPasscode accepts the entry. Actions then go to the controller, to the room
// PC over IPC or out as a posted notification. The room PC can be unreachable, so the link is
// looked up afresh for each send.
constexpr int kDialogFactoryPasscodeWidth = 320;
constexpr UINT kExitDelayMs = 5000;

// These numbers are the integers read from the store under Key_DialogActionType, so whoever writes
// that key must use the same values. A number outside 0 to 6 gives an empty title and an OK that
// only closes the dialog.
enum LockedSystemAction {
    kSignOut = 0,
    kSignOutFromElsewhere = 1,
    kExit = 2,
    kShutDown = 3,
    kReboot = 4,
    kToPanel = 5,
    kToController = 6,
};

IPCConnectMgr* Link()
{
    // Both conditions must hold before the instance is fetched. Callers have to handle null:
    // signing out then skips the message to the PC, while shutdown and reboot show a tip.
    if (!FrameworkServices::IsIpcConnected() || !IPCConnectMgr::HasInstance())
        return nullptr;
    return IPCConnectMgr::GetInstance();
}

UINT ConfirmPasscodeTitle(int action)
{
    // Returns a string id, or 0 for an unknown action, which the caller turns into an empty title
    // instead of looking up text. Both sign-out actions share one text, as do the two mode
    // switches.
    switch (action) {
    case kSignOut:
    case kSignOutFromElsewhere:
        return str::kEnterTheRoomPasscodeToSign;
    case kExit:
        return str::kEnterTheRoomPasscodeToExit;
    case kShutDown:
        return str::kEnterTheRoomPasscodeToShut;
    case kReboot:
        return str::kEnterTheRoomPasscodeToRestart;
    case kToPanel:
    case kToController:
        return str::kEnterTheRoomPasscodeToMake;
    default:
        return 0;
    }
}

// A PC action that cannot reach the room application says so instead of closing as if done.
void SendPcAction(bool shutDown)
{
    IPCConnectMgr* link = Link();
    if (!link) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: DialogFactory, OnNotify_ConfirmPasscodeDialogSecondButtonClick(), "
                                    << (shutDown ? "shut down" : "reboot") << " not sent, no link to the room PC ";
        DialogFactory::GetInstance()->ShowNormalTipDialog(0, false, Text(str::kTheRoomPCCouldNotBe));
        return;
    }
    if (shutDown)
        (void)link->SendShutdown();
    else
        (void)link->SendReboot();
}

} // namespace

// ----- 20: lock passcode before a locked system action ----------------------------------------

void DialogFactory::InitConfirmPasscodeDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    // The action is fixed now: what the passcode confirms cannot change while the dialog is open.
    m_confirmPasscodeAction = QBTAppData::GetInstance()->GetIntValue(K::Key_DialogActionType);
    // Only the exit action gets the wider card: action 2 gives 330, action 3 gives 320.
    dialog.SetDialogWidth(m_confirmPasscodeAction == kExit ? 330 : kDialogFactoryPasscodeWidth);
    const UINT title = ConfirmPasscodeTitle(m_confirmPasscodeAction);
    ShowTitle(dialog, title ? Text(title) : Bsx::CStringT());
    ShowTwoButtons(dialog, GetCancelText(), GetOkText(), &DialogFactory::OnNotify_ConfirmPasscodeDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ConfirmPasscodeDialogSecondButtonClick);
    Show(dialog.m_pPasswordBox, false);
    dialog.SetKeyboardPage(kbd::OnScreenKeyboard::Page::Digits);
    dialog.SetPasswordChangedHandler(Bind(&DialogFactory::OnNotify_ConfirmPasscodeDialogPasswordChanged));
    // OK starts disabled because the box is empty. This has to follow ShowTwoButtons, which sets
    // up the buttons.
    dialog.EnableSecondButton(false);
    ShowErrorMessageLine(dialog);
    if (m_confirmPasscodeAction == kSignOutFromElsewhere)
        SetGradientBackdrop(dialog);
    // The wait after wrong passcodes belongs to the shared guard and not to one dialog, so a
    // prompt opened during a wait must ask for the countdown too. It comes last so that the wait
    // has the final say on the message line and the OK button.
    RefreshPasscodeWait();
}

bool DialogFactory::OnNotify_ConfirmPasscodeDialogPasswordChanged(DuiLib::TNotifyUI* msg)
{
    // Passes its own dialog type to the handler that the desktop sign-off prompt uses as well.
    return OnLockPasscodeChanged(DialogType::ConfirmPasscode, msg);
}

bool DialogFactory::OnNotify_ConfirmPasscodeDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // Cancel runs no action; it closes the prompt and brings back the dialog that was there before
    // it.
    CloseDialog(DialogType::ConfirmPasscode);
    ShowPreviousDialog();
    return true;
}

bool DialogFactory::OnNotify_ConfirmPasscodeDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ConfirmPasscode);
    if (!IsClick(msg) || !dialog)
        return true;
    // On a refused passcode the method leaves here, so the prompt stays open and no action runs.
    // Every case below relies on this check having passed.
    if (!VerifyLockPasscode(*dialog))
        return true;
    switch (m_confirmPasscodeAction) {
    case kSignOut:
    case kSignOutFromElsewhere:
        // The local sign-out does not depend on the PC: without a link only the message to it is
        // left out, and no tip is shown.
        QBTController::GetInstance()->Logout();
        if (IPCConnectMgr* link = Link())
            (void)link->SendSignOut();
        break;
    case kExit:
        QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                                   << "Class: DialogFactory, OnNotify_ConfirmPasscodeDialogSecondButtonClick(), Exit "
                                      "button click when lock ";
        // The exit message goes out first, and the exit timer then gets 5000 ms, so the process is
        // not ended in the same step as the send.
        FrameworkServices::SendIpcExit();
        MainWindow::GetInstance()->SetExitProcessTimer(kExitDelayMs);
        break;
    case kShutDown:
        SendPcAction(true);
        break;
    case kReboot:
        SendPcAction(false);
        break;
    case kToPanel:
        // Only the switch to panel mode clears the call-out history, and it does so before the
        // notification is posted.
        QBTController::GetInstance()->ClearCallOutHistory();
        Post(QBTNotificationId::SwitchToPanelMode);
        break;
    case kToController:
        Post(QBTNotificationId::SwitchToControllerMode);
        break;
    default:
        break;
    }
    // The tip of an unreachable PC may already stand above: close only this type.
    CloseDialog(DialogType::ConfirmPasscode);
    return true;
}

// ----- 10: web sign-in failed -----------------------------------------------------------------

void DialogFactory::InitSignInFailedDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(340);
    SetGradientBackdrop(dialog);
    ShowMessageText(dialog, text);
    dialog.SetMessagePadding({20, 20, 20, 20});
    if (dialog.m_pMessage)
        dialog.m_pMessage->SetFont(16);
    // The first button retries and the second signs out, so the order of the texts must match the
    // order of the handlers.
    ShowTwoButtons(dialog, Text(str::kRetry), Text(str::kSignOut),
                   &DialogFactory::OnNotify_SignInFailedDialogFirstButtonClick,
                   &DialogFactory::OnNotify_SignInFailedDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_SignInFailedDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // Closing comes before the reconnect, so that if the attempt raises this dialog again, the new
    // one is not closed by this click.
    CloseDialog(DialogType::SignInFailed);
    (void)QBTController::GetInstance()->ReconnectToRoom();
    return true;
}

bool DialogFactory::OnNotify_SignInFailedDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::SignInFailed);
    QBTController::GetInstance()->Logout();
    return true;
}

// ----- 22: signed out by the service ----------------------------------------------------------

void DialogFactory::InitRoomSignedOutDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    // A sign-out by the service can arrive while other windows are open, so the privacy policy,
    // problem report and camera settings dialogs are closed before this one is filled.
    ClosePrivacyPolicyDialog();
    CloseSendProblemReportDialog(false);
    CloseCameraAdvancedSettingDialog();
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryPasscodeWidth);
    ShowTitle(dialog, Text(str::kThisRoomWasSignedOutBy));
    dialog.SetTitlePadding({10, 10, 10, 10});
    SetGradientBackdrop(dialog);
    ShowSingleButton(dialog, GetOkText(), &DialogFactory::OnNotify_RoomSignedOutDialogSingleButtonClick);
}

bool DialogFactory::OnNotify_RoomSignedOutDialogSingleButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // The dialog is closed by type before the previous one is restored, and the local logout runs
    // last, once the user has confirmed the notice.
    CloseDialog(DialogType::RoomSignedOut);
    ShowPreviousDialog();
    QBTController::GetInstance()->Logout();
    return true;
}
