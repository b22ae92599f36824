// The connection, proxy and settings dialogs of the catalogue: proxy sign-in, connection closed,
// signed in elsewhere, camera preset and device renames, and the settings passcode.

#include <cwctype>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/PageController.h"
#include "ui/framework/SettingsLock.h"

using namespace dialog_catalogue;
namespace K = QBTKeyConstants;

namespace {

// Width shared by the dialogs below, except the proxy sign-in, which sets its own width and height
// (370 by 280).
constexpr int kWidth = 320;

// True for an empty string too, since the loop then never runs: "" and "  " are blank, " a" is
// not. The preset rename uses it to decide when the default name takes over.
bool IsBlank(const Bsx::CStringT& text)
{
    for (wchar_t c : text) {
        if (!std::iswspace(c))
            return false;
    }
    return true;
}

// The index counts from 0 but the name shown counts from 1, so index 0 puts "1" into the preset
// text and index 2 puts "3".
Bsx::CStringT DefaultPresetName(int index)
{
    return FormatText(str::kPreset, std::to_wstring(index + 1));
}

// Who answers the proxy: the SDK and, while the link is up, the room application.
void AnswerProxy(const Bsx::CStringT& user, const Bsx::CStringT& password, bool cancelled)
{
    // Host and port are read again here, from the same two keys the dialog's address line was
    // built from, so the answer names whatever proxy the store holds at the moment of the click.
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT host = store->GetStringValue(K::Key_ProxyHost);
    const int port = store->GetIntValue(K::Key_ProxyPort);
    // The last argument is 1 for a cancel and 0 for real credentials; the room application gets
    // the same values through the link below.
    QBTController::GetInstance()->SendProxyCredentials(host, port, user, password, cancelled ? 1 : 0);
    // GetInstance is called only when an instance already exists; otherwise the link stays null
    // and is passed on as null.
    IPCConnectMgr* link = IPCConnectMgr::HasInstance() ? IPCConnectMgr::GetInstance() : nullptr;
    (void)IPCConnectMgr::SendProxyCredentials(link, host, port, user, password, cancelled ? 1 : 0);
    // Without an SDK service nothing answers, so nothing is waited for.
    if (Service())
        DialogFactory::GetInstance()->ShowConnectingDialog(Text(str::kSigningIn), {}, 0);
}

Bsx::CStringT SignedInElsewhereMessage(int reason)
{
    // Reason 1 has no case of its own, so it gets the default text together with every other
    // unlisted value.
    switch (reason) {
    case 0:
        return Text(str::kThisRoomWasSignedInOnAnother);
    case 2:
        return Text(str::kTheRoomsAccountWasSignedIn);
    case 3:
        return Text(str::kThisRoomWasSignedInOn);
    case 4:
        return Text(str::kTheRoomWasSignedOutBy);
    default:
        return Text(str::kThisRoomWasSignedOutBecause);
    }
}

} // namespace

// ----- 6: proxy sign-in -----------------------------------------------------------------------

void DialogFactory::InitProxyAuthDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogSize(370, 280);
    ShowTitle(dialog, Text(str::kProxySignIn));
    QBTAppData* store = QBTAppData::GetInstance();
    std::wstring address = store->GetStringValue(K::Key_ProxyHost);
    // Builds "host:port"; host "proxy" and port 8080 are shown as "proxy:8080".
    address += L":" + std::to_wstring(store->GetIntValue(K::Key_ProxyPort));
    ShowMessageText(dialog, Bsx::CStringT(address));
    Show(dialog.m_pInputBox, false);
    Show(dialog.m_pPasswordBox, false);
    if (dialog.m_pPasswordBox)
        dialog.m_pPasswordBox->SetPadding({15, 0, 15, 10});
    if (dialog.m_pInputBox)
        dialog.m_pInputBox->SetPadding({15, 10, 15, 5});
    SetGradientBackdrop(dialog);
    dialog.SetInputPrompt(Text(str::kUserName));
    dialog.SetPasswordPrompt(Text(str::kPassword2414));
    ShowTwoButtons(dialog, GetCancelText(), GetOkText(), &DialogFactory::OnNotify_ProxyAuthDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ProxyAuthDialogSecondButtonClick);
    // Both boxes share one handler because the OK button depends on both texts, whichever of them
    // changed.
    dialog.SetInputChangedHandler(Bind(&DialogFactory::OnNotify_ProxyAuthDialogTextChanged));
    dialog.SetPasswordChangedHandler(Bind(&DialogFactory::OnNotify_ProxyAuthDialogTextChanged));
    // OK starts disabled and is first enabled by the change handler, once both boxes hold text.
    dialog.EnableSecondButton(false);
    // AnswerProxy opens the connecting dialog, so it may still be up when the proxy asks again; it
    // has to go, or it could keep waiting alongside this question.
    CloseConnectingDialog();
}

// Works out the OK state afresh on each change: a user name with an empty password keeps it
// disabled, and clearing either box disables it again. Only emptiness is tested, so a single space
// counts as text. The dialog is looked up by type, and the handler does nothing when it is gone.
bool DialogFactory::OnNotify_ProxyAuthDialogTextChanged(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ProxyAuth);
    if (IsTextChanged(msg) && dialog)
        dialog->EnableSecondButton(!dialog->GetInputText().empty() && !dialog->GetPasswordText().empty());
    return true;
}

bool DialogFactory::OnNotify_ProxyAuthDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::ProxyAuth);
    // A cancel takes the same route as a sign-in, with empty credentials and the cancel flag set,
    // so that the side asking still gets an answer.
    AnswerProxy({}, {}, true);
    return true;
}

bool DialogFactory::OnNotify_ProxyAuthDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ProxyAuth);
    if (!IsClick(msg) || !dialog)
        return true;
    // Both texts are copied before the close, because the dialog object must not be used once
    // CloseDialog has run.
    const Bsx::CStringT user = dialog->GetInputText();
    const Bsx::CStringT password = dialog->GetPasswordText();
    CloseDialog(DialogType::ProxyAuth);
    AnswerProxy(user, password, false);
    return true;
}

// ----- 16: connection closed ------------------------------------------------------------------

void DialogFactory::InitConnectionClosedDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWidth);
    ShowTitle(dialog, Text(str::kTheConnectionToTheRoomWas));
    dialog.SetTitlePadding({20, 20, 20, 20});
    SetGradientBackdrop(dialog);
    ShowTwoButtons(dialog, Text(str::kReconnect), Text(str::kSignOut),
                   &DialogFactory::OnNotify_ConnectionClosedDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ConnectionClosedDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_ConnectionClosedDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::ConnectionClosed);
    (void)QBTController::GetInstance()->Reconnect();
    return true;
}

bool DialogFactory::OnNotify_ConnectionClosedDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::ConnectionClosed);
    // Signs out first and then goes to the login page; the first button instead keeps the session
    // and asks for a reconnect.
    QBTController::GetInstance()->Logout();
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, {});
    return true;
}

// ----- 17: signed in elsewhere ----------------------------------------------------------------

void DialogFactory::InitSignedInElsewhereDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    // These dialogs would otherwise stay open around the notice. The problem report is closed with
    // false, which asks for it not to be destroyed.
    ClosePrivacyPolicyDialog();
    CloseSendProblemReportDialog(false);
    CloseCameraAdvancedSettingDialog();
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWidth);
    ShowTitle(dialog, Text(str::kDisconnect));
    dialog.SetTitlePadding({10, 10, 10, 10});
    SetGradientBackdrop(dialog);
    // The reason is read while the dialog is filled, so it must be in the store before the dialog
    // is shown; a later change does not alter the text.
    ShowMessageText(dialog,
                    SignedInElsewhereMessage(QBTAppData::GetInstance()->GetIntValue(K::Key_OtherDeviceLoginReason)));
    dialog.SetMessagePadding({20, 0, 20, 20});
    // The labels name what each button does: the first signs out, the second reconnects.
    ShowTwoButtons(dialog, Text(str::kSignOut), Text(str::kReconnect),
                   &DialogFactory::OnNotify_SignedInElsewhereDialogFirstButtonClick,
                   &DialogFactory::OnNotify_SignedInElsewhereDialogSecondButtonClick);
    ReceiveRoomAndSIPMgr::GetInstance()->ClearRoomInvitation();
    // The SIP call state record is cleared with the invitations.
    QBTAppData::GetInstance()->sipCallState = 0;
}

bool DialogFactory::OnNotify_SignedInElsewhereDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // The action must be stored before ShowDialog, because the confirm-passcode dialog reads the
    // action it is to run when it is filled.
    QBTAppData::GetInstance()->SetIntValue(1, K::Key_DialogActionType);
    // Nothing is signed out here: that is left to the confirm-passcode dialog. This dialog is not
    // closed by a call of its own but through closeCurrent, and rememberPrevious asks for it to be
    // remembered as the previous one.
    ShowDialog(DialogType::ConfirmPasscode, {.closeCurrent = true, .rememberPrevious = true, .force = true}, {});
    return true;
}

bool DialogFactory::OnNotify_SignedInElsewhereDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::SignedInElsewhere);
    (void)QBTController::GetInstance()->Reconnect();
    return true;
}

// ----- 3: camera preset rename ----------------------------------------------------------------

void DialogFactory::InitCameraPresetRenameDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWidth);
    ShowTitle(dialog, Text(str::kRenameTheCameraPreset));
    // The caller passes the preset through this key and not through the text argument, so it must
    // be set before the dialog is shown.
    const int index = QBTAppData::GetInstance()->GetIntValue(K::Key_DialogActionData);
    Bsx::CStringT name = Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetCameraPresetName(index));
    // A preset without a usable name is offered under its default one, so the box does not open
    // empty: index 2 gives the preset text with "3".
    if (IsBlank(name))
        name = DefaultPresetName(index);
    if (DuiLib::CRichEditUI* box = dialog.m_pInputBox) {
        box->SetVisible(true);
        box->SetText(name);
        // With the whole name selected, the first key typed replaces it.
        box->SetSelAll();
    }
    ShowTwoButtons(dialog, Text(str::kCancel), Text(str::kOK),
                   &DialogFactory::OnNotify_CameraPresetRenameDialogFirstButtonClick,
                   &DialogFactory::OnNotify_CameraPresetRenameDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_CameraPresetRenameDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::CameraPresetRename);
    return true;
}

bool DialogFactory::OnNotify_CameraPresetRenameDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::CameraPresetRename);
    if (!IsClick(msg) || !dialog)
        return true;
    // The index is read again at the click, not kept from the fill. The key must therefore stay
    // unchanged while the dialog is open, or the new name goes to another preset.
    const int index = QBTAppData::GetInstance()->GetIntValue(K::Key_DialogActionData);
    Bsx::CStringT name = dialog->GetInputText();
    // Clearing the box, or typing only spaces, brings back the default name. Any other name is
    // kept as typed, with its outer spaces.
    if (IsBlank(name))
        name = DefaultPresetName(index);
    (void)QBTController::GetInstance()->RenameCameraPreset(index, name);
    // The store keeps names in UTF-8, hence the conversion. It is updated before the notification,
    // so that an observer reading the name finds the new one.
    QBTAppData::GetInstance()->SetCameraPresetName(index, Bsx::WideToUtf8(name));
    Post(QBTNotificationId::CameraPresetRenamed);
    CloseDialog(DialogType::CameraPresetRename);
    return true;
}

// ----- 4: device rename -----------------------------------------------------------------------

void DialogFactory::InitDeviceRenameDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    // Unlike the preset rename, the current name arrives in the text argument.
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWidth);
    ShowTitle(dialog, Text(str::kRenameTheCamera));
    dialog.SetTitlePadding({20, 15, 20, 20});
    if (DuiLib::CRichEditUI* box = dialog.m_pInputBox) {
        box->SetVisible(true);
        box->SetText(text);
        box->SetSelAll();
        dialog.GetMaxCharHelper().Attach(box);
    }
    ShowTwoButtons(dialog, Text(str::kCancel), Text(str::kOK),
                   &DialogFactory::OnNotify_DeviceRenameDialogFirstButtonClick,
                   &DialogFactory::OnNotify_DeviceRenameDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_DeviceRenameDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::DeviceRename);
    return true;
}

bool DialogFactory::OnNotify_DeviceRenameDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::DeviceRename);
    if (!IsClick(msg) || !dialog)
        return true;
    // The device itself is not renamed here: the new name is left under this key and the
    // notification announces it. The order matters, since an observer reading the key must find
    // the new name.
    QBTAppData::GetInstance()->SetStringValue(K::Key_DeviceDisplayNewName, dialog->GetInputText());
    Post(QBTNotificationId::DeviceDisplayNameChanged);
    CloseDialog(DialogType::DeviceRename);
    return true;
}

// ----- 5: settings passcode -------------------------------------------------------------------

void DialogFactory::InitUnlockSettingsDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWidth);
    // A caller can replace the standard title with its own text; an empty text keeps the standard
    // one.
    ShowTitle(dialog, text.empty() ? Text(str::kEnterTheRoomPasscodeToMake) : text);
    Show(dialog.m_pPasswordBox, false);
    dialog.SetKeyboardPage(kbd::OnScreenKeyboard::Page::Digits);
    ShowErrorMessageLine(dialog);
    ShowTwoButtons(dialog, Text(str::kCancel), Text(str::kOK),
                   &DialogFactory::OnNotify_UnlockSettingsDialogFirstButtonClick,
                   &DialogFactory::OnNotify_UnlockSettingsDialogSecondButtonClick);
    dialog.SetPasswordChangedHandler(Bind(&DialogFactory::OnNotify_UnlockSettingsDialogPasswordChanged));
    dialog.EnableSecondButton(false);
    // Comes last because it may override what was just set up: if the guard is still making the
    // user wait, the countdown and the state of OK must show as soon as the dialog opens.
    RefreshPasscodeWait();
}

bool DialogFactory::OnNotify_UnlockSettingsDialogPasswordChanged(DuiLib::TNotifyUI* msg)
{
    return OnLockPasscodeChanged(DialogType::UnlockSettings, msg);
}

bool DialogFactory::OnNotify_UnlockSettingsDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // A pending action other than -1 means something asked for this unlock and is waiting, so it
    // is told of the cancel. With -1 nobody waits, and the dialog just closes.
    if (SettingsLock::GetPendingAction() != -1)
        Post(QBTNotificationId::UnlockCancelled);
    CloseDialog(DialogType::UnlockSettings);
    return true;
}

bool DialogFactory::OnNotify_UnlockSettingsDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::UnlockSettings);
    if (!IsClick(msg) || !dialog)
        return true;
    // A passcode that is not accepted leaves the dialog open, with the lock and the pending action
    // unchanged.
    if (!VerifyLockPasscode(*dialog))
        return true;
    // With no pending action (-1) the passcode unlocks the settings as a whole, by clearing the
    // stored lock flag. Otherwise the flag keeps its value and only the waiting action is told
    // that it may go on.
    if (SettingsLock::GetPendingAction() == -1) {
        QBTAppData::GetInstance()->SetBoolValue(false, K::LockSetting);
        Post(QBTNotificationId::SettingsLockChanged);
    } else {
        Post(QBTNotificationId::UnlockedForPendingAction);
    }
    CloseDialog(DialogType::UnlockSettings);
    return true;
}
