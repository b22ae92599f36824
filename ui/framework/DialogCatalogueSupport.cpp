/*
 * Helpers for filling a CommonDialog and handling its notices: they fetch texts, test notify
 * records, and show a part, set its text and attach its handler in one call. Handlers are
 * DialogFactory methods, which Bind wraps so that they run on the factory's single instance. The
 * two lock passcode functions share LockPasscodeGuard: OnLockPasscodeChanged follows the typing
 * and switches the second button, and VerifyLockPasscode checks the passcode and resets the box
 * after a wrong one.
 */
#include "ui/framework/DialogCatalogueSupport.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/LockPasscodeGuard.h"

namespace dialog_catalogue {

namespace {} // namespace

Bsx::CStringT Text(UINT id)
{
    return LoadStringFromRes(id);
}

Bsx::CStringT FormatText(const Bsx::CStringT& pattern, const Bsx::CStringT& value)
{
    // Replaces one marker only, and %s is looked for before %d wherever they stand: "%d of %s"
    // with "5" gives "%d of 5". The value goes in as plain text, so a percent sign in it does no
    // harm. A pattern without a marker comes back unchanged and the value is dropped.
    for (const wchar_t* marker : {L"%s", L"%d", L"%ls"}) {
        const size_t at = pattern.find(marker);
        if (at == std::wstring::npos)
            continue;
        Bsx::CStringT result = pattern;
        result.replace(at, std::wcslen(marker), value);
        return result;
    }
    return pattern;
}

Bsx::CStringT FormatText(UINT id, const Bsx::CStringT& value)
{
    return FormatText(Text(id), value);
}

bool IsRussianUi()
{
    // The language is read from a string of the loaded resources, whatever the id's name says; the
    // match is exact, lower case included.
    return Text(str::kEnUs) == L"ru-ru";
}

bool IsClick(const DuiLib::TNotifyUI* msg)
{
    return msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK;
}

bool IsTextChanged(const DuiLib::TNotifyUI* msg)
{
    return msg && msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED;
}

CommonDialog::Handler Bind(DialogFactory::NotifyHandler handler)
{
    return [handler](DuiLib::TNotifyUI* msg) { return (DialogFactory::GetInstance()->*handler)(msg); };
}

void Show(DuiLib::CControlUI* part, bool tabStop)
{
    if (!part)
        return;
    part->SetVisible(true);
    // False leaves the tab stop as it is and does not clear it.
    if (tabStop)
        part->SetTabStop(true);
}

void ShowTitle(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.SetTitle(text);
    Show(dialog.m_pTitle);
}

void ShowMessageText(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.SetMessage(text);
    dialog.ShowMessage(true);
}

void ShowTwoButtons(CommonDialog& dialog, const Bsx::CStringT& first, const Bsx::CStringT& second,
                    DialogFactory::NotifyHandler onFirst, DialogFactory::NotifyHandler onSecond)
{
    Show(dialog.m_pTwoButtonPanel, false);
    dialog.SetFirstButton(first);
    dialog.SetSecondButton(second);
    // A null method leaves the button's present handler in place.
    if (onFirst)
        dialog.SetFirstButtonHandler(Bind(onFirst));
    if (onSecond)
        dialog.SetSecondButtonHandler(Bind(onSecond));
}

void ShowSingleButton(CommonDialog& dialog, const Bsx::CStringT& text, DialogFactory::NotifyHandler onClick)
{
    Show(dialog.m_pOneButtonPanel, false);
    dialog.SetSingleButton(text);
    if (onClick)
        dialog.SetSingleButtonHandler(Bind(onClick));
}

void SetGradientBackdrop(CommonDialog& dialog)
{
    if (!dialog.m_pBackground)
        return;
    dialog.m_pBackground->SetBkColor(kGradientFirst);
    dialog.m_pBackground->SetBkColor2(kGradientSecond);
}

void ShowErrorMessageLine(CommonDialog& dialog)
{
    // The line is shown empty, in the error colour, so that a later SetMessage is enough to make
    // an error appear.
    dialog.SetMessage({});
    dialog.ShowMessage(true);
    if (dialog.m_pMessage)
        dialog.m_pMessage->SetTextColor(kErrorTextColor);
}

IQBTAppService* Service()
{
    return QBTController::GetInstance()->GetService();
}

void ShowPreviousDialog()
{
    DialogFactory* factory = DialogFactory::GetInstance();
    const DialogType previous = factory->GetPreviousDialogType();
    // With no previous type recorded, nothing happens and the current dialog stays.
    if (previous != DialogType::None)
        factory->ShowDialog(previous, {.closeCurrent = true, .force = true}, {});
}

void Post(QBTNotificationId id, int a)
{
    // Without a living notification center the notice is silently dropped.
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(id, a, 0);
}

bool OnLockPasscodeChanged(DialogType type, const DuiLib::TNotifyUI* msg)
{
    DialogFactory* factory = DialogFactory::GetInstance();
    CommonDialog* dialog = factory->GetCommonDialog(type);
    if (!IsTextChanged(msg) || !dialog)
        return true;
    // During a wait, typing neither enables the button nor clears the message; both are left to
    // RefreshPasscodeWait.
    if (LockPasscodeGuard::GetInstance().IsWaiting()) {
        factory->RefreshPasscodeWait();
        return true;
    }
    // Outside a wait the button follows the box, and the first change also clears the message of
    // the last wrong try.
    dialog->EnableSecondButton(!dialog->GetPasswordText().empty());
    dialog->SetMessage({});
    return true;
}

bool VerifyLockPasscode(CommonDialog& dialog)
{
    DialogFactory* factory = DialogFactory::GetInstance();
    LockPasscodeGuard& guard = LockPasscodeGuard::GetInstance();
    // Tested before Verify, so that a try made during a wait is not checked at all.
    if (guard.IsWaiting()) {
        factory->RefreshPasscodeWait();
        return false;
    }
    if (guard.Verify(dialog.GetPasswordText(), QBTAppData::GetInstance()->GetLoginInfo().roomLockPasscode))
        return true;
    // The box is emptied without a text-changed notice: OK waits for a new try, so a tap on it
    // cannot count as one more wrong passcode.
    dialog.SetPasswordText({});
    dialog.EnableSecondButton(false);
    dialog.SetMessage(Text(str::kWrongPasscodeTryAgain));
    if (dialog.m_pPasswordBox)
        dialog.m_pPasswordBox->SetFocus();
    // Comes after the message is set, because the failed try may have started a wait that has to
    // be shown.
    factory->RefreshPasscodeWait();
    return false;
}

} // namespace dialog_catalogue
