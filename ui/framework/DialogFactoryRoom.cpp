// The room, booking and lock-passcode dialogs of the catalogue: ending a booking, the panel's
// notices, the desktop sign-off, the new and deleted room, and changing the lock passcode.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/TimeFormatUtils.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/LockPasscodeGuard.h"

using namespace dialog_catalogue;
namespace K = QBTKeyConstants;

namespace {

// Runs the booking, notice, new-room, deleted-room and passcode dialogs, and the countdown that
// locks passcode entry after wrong attempts. The booking dialog works on the meeting selected in
// the app data store and decides by its reservation type whether it can be ended. A passcode
// change is checked locally, sent to the controller and finished later in OnPasscodeVerifyResult,
// which reports success or failure to LockPasscodeGuard. That guard is shared by four passcode
// dialogs, and RefreshPasscodeWait brings whichever are open in line with it. While a wait runs
// and one of them is open, a timer is kept for the next refresh.
constexpr UINT kPasscodeWaitTickMs = 1000;
// The room's answer to a passcode change: the current passcode was wrong.
constexpr int kWrongCurrentPasscode = 86;
constexpr int kNewPasscodeRefused = 2245;
// The result tips of these dialogs stay 3 s and play no waiting animation.
constexpr int kResultTipSeconds = 3;
constexpr bool kResultTipAnimation = false;

// The delete-result tip of the scheduling panel (code 2: the booking is the running meeting).
void ShowDeleteCalendarResultTip(int code)
{
    // Any code other than 1 or 2 falls to the general failure text, so an unknown result is still
    // reported as a failure.
    const UINT id = code == 1   ? str::kTheBookingWasAlreadyEnded
                    : code == 2 ? str::kThisBookingIsTheMeetingRunning
                                : str::kTheBookingCouldNotBeEnded;
    DialogFactory::GetInstance()->ShowNormalTipDialog(kResultTipSeconds, kResultTipAnimation, Text(id));
}

std::wstring TextOfLine(const DuiLib::CControlUI* line)
{
    // A missing label counts as empty text, so callers can compare lengths without a null check of
    // their own.
    return line ? std::wstring(line->GetText()) : std::wstring();
}

// The padding is changed only in the Russian interface, and before the text is set. Each caller
// passes the right margin for its own message: 15 for a mismatch, 18 for an unchanged passcode, 65
// for a refused one.
void ShowChangePasscodeError(CommonDialog& dialog, const Bsx::CStringT& text, int rightPadding)
{
    if (IsRussianUi())
        dialog.SetErrorTipsPadding({15, 0, rightPadding, 0});
    dialog.SetErrorTips(text);
}

} // namespace

namespace {
// The value is ARGB: FF is full opacity, followed by red E0, green 38 and blue 3E.
constexpr DWORD kEndBookingDanger = 0xFFE0383E;
} // namespace

// ----- 45: end a booking ----------------------------------------------------------------------

void DialogFactory::InitEndBookingConfirmDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    // The dialog takes its content from the store and not from its text argument, so the selected
    // meeting must be set before the dialog is opened.
    const MeetingItem booking = QBTAppData::GetInstance()->GetSelectedMeeting();
    dialog.HideAllParts();
    ShowTitle(dialog, MeetingListHelper::GetMeetingDisplayTopic(booking));
    dialog.SetDialogWidth(300);
    dialog.SetTitlePadding({20, 20, 20, 20});
    const CalendarSettings* settings = CalendarSettings::GetInstance();
    switch (static_cast<ReservationType>(booking.reservationType)) {
    case ReservationType::DescribedOnly: {
        // The organizer is named only if the booking is not private and neither calendar setting
        // hides it. One of the three conditions is enough to leave the line out.
        if (!booking.isPrivate && !settings->forcePrivateMeeting && !settings->hidePrivateOwner) {
            const Bsx::CStringT message = Text(str::kBookedBy) + MeetingListHelper::GetOrganizerName(booking);
            if (!message.empty())
                ShowMessageText(dialog, message);
        }
        // The single button shares the handler of the first button in the two-button form, so both
        // ways of closing also clear the selected meeting.
        ShowSingleButton(dialog, Text(str::kClose), &DialogFactory::OnNotify_EndBookingConfirmDialogFirstButtonClick);
        return;
    }
    case ReservationType::Endable: {
        // The start time arrives as UTF-8 ISO text. If formatting yields nothing, the line is left
        // out so that no label stands without a time.
        const std::wstring time =
            TimeFormatUtils::GetInstance()->FormatISOTimeOfDay(Bsx::Utf8ToWide(booking.startTime));
        if (!time.empty())
            ShowMessageText(dialog, Text(str::kStartTime) + Bsx::CStringT(time));
        ShowTwoButtons(dialog, Text(str::kClose), Text(str::kDelete),
                       &DialogFactory::OnNotify_EndBookingConfirmDialogFirstButtonClick,
                       &DialogFactory::OnNotify_EndBookingConfirmDialogSecondButtonClick);
        // Ending the booking gives the room away for good: its button wears the danger colour.
        for (DuiLib::CButtonUI* end : {dialog.m_pSecondButton, dialog.m_pVerSecondButton})
            if (end) {
                end->SetBkColor(kEndBookingDanger);
                // The pressed state needs its own, darker red; setting the normal background alone
                // does not cover it.
                end->SetAttribute(L"pushedbkcolor", L"#FFB8262C");
            }
        return;
    }
    // The close is posted to the message loop because this code still runs inside the dialog's own
    // setup, and closing at once would pull the dialog away from under its caller.
    default:
        // Not a booking the panel may show: gone before it is seen.
        win::MessageLoop::Current()->PostTask(
            [] { DialogFactory::GetInstance()->CloseDialog(DialogType::EndBookingConfirm); });
        return;
    }
}

bool DialogFactory::OnNotify_EndBookingConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::EndBookingConfirm);
    // An empty item replaces the selection, so the store no longer points at a booking whose
    // dialog is gone.
    QBTAppData::GetInstance()->SetSelectedMeeting(MeetingItem{});
    return true;
}

bool DialogFactory::OnNotify_EndBookingConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::EndBookingConfirm);
    QBTAppData* store = QBTAppData::GetInstance();
    // The selection is read after the dialog has been closed, so closing by itself must not clear
    // it. The local copy is what is then compared and released.
    const MeetingItem booking = store->GetSelectedMeeting();
    const MeetingInfo meeting = store->GetMeetingInfo();
    // The running meeting cannot be ended from here. The empty test matters: with no meeting
    // running and a booking without a number, both strings would be "" and compare equal, and the
    // release would be stopped with the wrong tip.
    if (!meeting.text1.empty() && meeting.text1 == booking.meetingNumber) {
        ShowDeleteCalendarResultTip(2);
        return true;
    }
    (void)QBTController::GetInstance()->ReleaseReservation(booking);
    // Without an SDK service no result will come: nothing to wait for.
    if (!Service())
        return true;
    // The waiting dialog and the flag below belong together: both are set only once the request
    // has been made and a service exists that can deliver a result.
    ShowConnectingDialog(Text(str::kEndingTheBooking), {.transparent = true}, 0);
    store->SetBoolValue(true, K::Key_DidTapToDeleteCalendar);
    return true;
}

// ----- 46: panel notice -----------------------------------------------------------------------

void DialogFactory::InitPanelNoticeDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    ShowTitle(dialog, Text(str::kNoFreeTimeOfAtLeast));
    dialog.SetDialogWidth(300);
    dialog.SetTitlePadding({20, 20, 20, 20});
    ShowSingleButton(dialog, GetOkText(), &DialogFactory::OnNotify_PanelNoticeDialogSingleButtonClick);
}

bool DialogFactory::OnNotify_PanelNoticeDialogSingleButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::PanelNotice);
    return true;
}

// ----- 47: desktop sign-off behind the lock passcode ------------------------------------------

void DialogFactory::InitWindowsLogOffDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(320);
    ShowTitle(dialog, Text(str::kSignTheDesktopUserOff));
    // The subtitle text is set first and the label shown afterwards; the title is used for the
    // question itself.
    dialog.SetSubTitle(Text(str::kEnterTheRoomPasscodeToContinue));
    Show(dialog.m_pSubTitle, false);
    ShowErrorMessageLine(dialog);
    Show(dialog.m_pPasswordBox, false);
    dialog.SetKeyboardPage(kbd::OnScreenKeyboard::Page::Digits);
    ShowTwoButtons(dialog, GetCancelText(), Text(str::kContinue),
                   &DialogFactory::OnNotify_WindowsLogOffDialogFirstButtonClick,
                   &DialogFactory::OnNotify_WindowsLogOffDialogSecondButtonClick);
    dialog.SetPasswordChangedHandler(Bind(&DialogFactory::OnNotify_WindowsLogOffDialogPasswordChanged));
    // Continue stays disabled until something is typed, and the refresh below replaces the message
    // line with the countdown if a wait is already running.
    dialog.EnableSecondButton(false);
    RefreshPasscodeWait();
}

bool DialogFactory::OnNotify_WindowsLogOffDialogPasswordChanged(DuiLib::TNotifyUI* msg)
{
    return OnLockPasscodeChanged(DialogType::WindowsLogOff, msg);
}

bool DialogFactory::OnNotify_WindowsLogOffDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    // Unlike the prompt for locked actions, cancelling here does not bring back a previous dialog.
    if (IsClick(msg))
        CloseDialog(DialogType::WindowsLogOff);
    return true;
}

bool DialogFactory::OnNotify_WindowsLogOffDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    // The dialog is looked up by type on each click, since it may have gone by the time the
    // message arrives. A null result ends the handler before the passcode is read.
    CommonDialog* dialog = GetCommonDialog(DialogType::WindowsLogOff);
    if (!IsClick(msg) || !dialog)
        return true;
    // A refused passcode leaves the dialog open for another try. On success only the sign-off is
    // started; this handler does not close the dialog itself.
    if (VerifyLockPasscode(*dialog))
        QBTController::GetInstance()->LogOffWindows();
    return true;
}

// ----- 50: sign in to the new room ------------------------------------------------------------

void DialogFactory::InitNewRoomSignInDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(320);
    ShowTitle(dialog, Text(str::kYourNewRoomIsReady));
    ShowMessageText(dialog, Text(str::kSignInToTheNewRoom));
    if (dialog.m_pMessage)
        dialog.m_pMessage->SetTextColor(0xFF333333);
    ShowTwoButtons(dialog, Text(str::kSignOut), Text(str::kSignIn),
                   &DialogFactory::OnNotify_NewRoomSignInDialogFirstButtonClick,
                   &DialogFactory::OnNotify_NewRoomSignInDialogSecondButtonClick);
    // Nothing has to be typed here, so the second button is usable from the start, unlike in the
    // passcode dialogs.
    dialog.EnableSecondButton(true);
}

bool DialogFactory::OnNotify_NewRoomSignInDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::NewRoomSignIn);
    // Signing out is posted as a notification here, whereas the deleted-room dialog calls the
    // controller's logout directly.
    Post(QBTNotificationId::SignOut);
    return true;
}

bool DialogFactory::OnNotify_NewRoomSignInDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::NewRoomSignIn);
    (void)QBTController::GetInstance()->LoginWithEmail();
    return true;
}

// ----- 51: the room was deleted ---------------------------------------------------------------

void DialogFactory::InitRoomDeletedDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    // The room's display name is UTF-8 and must be widened before it goes into the title pattern.
    const Bsx::CStringT title =
        FormatText(str::kWasDeletedOnTheWeb, Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName()));
    dialog.HideAllParts();
    dialog.SetDialogWidth(320);
    ShowTitle(dialog, title);
    if (dialog.m_pMessage)
        dialog.m_pMessage->SetTabStop(true);
    ShowSingleButton(dialog, GetOkText(), &DialogFactory::OnNotify_RoomDeletedDialogButtonClick);
}

bool DialogFactory::OnNotify_RoomDeletedDialogButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // The only button leads to a logout, so the user cannot go back to work in a room that has
    // been deleted.
    CloseDialog(DialogType::RoomDeleted);
    QBTController::GetInstance()->Logout();
    return true;
}

// ----- 52: notice -----------------------------------------------------------------------------

void DialogFactory::InitInfoNoticeDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    ShowMessageText(dialog, Text(str::kChatIsNotAvailableInThis));
    if (dialog.m_pMessage)
        dialog.m_pMessage->SetFont(17);
    dialog.SetMessagePadding({10, 10, 10, 10});
    ShowSingleButton(dialog, GetOkText(), &DialogFactory::OnNotify_InfoNoticeDialogSingleButtonClick);
    // Lets Escape do the same as the button, so the notice can be dismissed from a keyboard.
    dialog.SetEscapePressesSingleButton(true);
    if (dialog.m_pSingleButton) {
        dialog.m_pSingleButton->SetFont(16);
        dialog.m_pSingleButton->SetTextColor(0xFF5AC8FA);
        // The light-blue label reads on the dark surface, not on the primary blue.
        dialog.m_pSingleButton->SetBkColor(0xFF17304A);
    }
}

bool DialogFactory::OnNotify_InfoNoticeDialogSingleButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::InfoNotice);
    return true;
}

// ----- 53: change the lock passcode -----------------------------------------------------------

void DialogFactory::InitChangeLockPasscodeDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(250);
    ShowTitle(dialog, Text(str::kChangeTheRoomPasscode));
    if (dialog.m_pTitle)
        dialog.m_pTitle->SetFont(23);
    dialog.SetTitlePadding({15, 20, 15, 0});
    if (DuiLib::CLabelUI* subtitle = dialog.m_pSubTitle) {
        subtitle->SetVisible(true);
        subtitle->SetFont(12);
        subtitle->SetText(Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomInfo().text));
        // The wrapping flags are removed and single-line drawing with an end ellipsis is added, so
        // a long room text is cut with dots on one line and does not push the three boxes down.
        // Other style bits stay as they were.
        subtitle->SetTextStyle((subtitle->GetTextStyle() & ~(DT_WORDBREAK | DT_EDITCONTROL)) | DT_SINGLELINE |
                               DT_END_ELLIPSIS);
        subtitle->SetPadding({15, 0, 15, 5});
    }
    if (DuiLib::CLabelUI* error = dialog.m_pErrorTips) {
        error->SetVisible(true);
        // The label is shown while still empty. Mismatch messages, errors from the room and the
        // countdown of a wait all use this one line.
        error->SetText({});
        error->SetTextColor(kErrorTextColor);
        error->SetFont(12);
        error->SetTextPadding({15, 0, 15, 0});
    }
    // Prompts and boxes follow the same order: index 0 is the current passcode, 1 the new one, 2
    // its repetition. The getters in the handlers rely on it, so a reordering has to be made in
    // both places.
    const UINT prompts[] = {str::kCurrentPasscode, str::kNewPasscode, str::kNewPasscodeAgain};
    DuiLib::CRichEditUI* boxes[] = {dialog.m_pPasswordBox, dialog.m_pSecondPasswordBox, dialog.m_pThirdPasswordBox};
    for (int i = 0; i < 3; ++i) {
        // A box missing from the layout is skipped, so the others are still shown and padded.
        if (!boxes[i])
            continue;
        boxes[i]->SetVisible(true);
        boxes[i]->SetPadding({15, 0, 15, 5});
    }
    dialog.SetKeyboardPage(kbd::OnScreenKeyboard::Page::Digits);
    dialog.SetPasswordPrompt(Text(prompts[0]));
    dialog.SetSecondPasswordPrompt(Text(prompts[1]));
    dialog.SetThirdPasswordPrompt(Text(prompts[2]));
    dialog.SetHeightRatio(1);
    dialog.SetWidthRatio(1);
    ShowTwoButtons(dialog, GetCancelText(), GetOkText(),
                   &DialogFactory::OnNotify_ChangeLockPasscodeDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ChangeLockPasscodeDialogSecondButtonClick);
    dialog.EnableSecondButton(false);
    // All three boxes share one handler, because the state of the OK button depends on several
    // boxes together and not on the one just edited.
    const CommonDialog::Handler changed = Bind(&DialogFactory::UpdateChangeLockPasscodeButton);
    dialog.SetPasswordChangedHandler(changed);
    dialog.SetSecondPasswordChangedHandler(changed);
    dialog.SetThirdPasswordChangedHandler(changed);
    RefreshPasscodeWait();
}

bool DialogFactory::UpdateChangeLockPasscodeButton(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ChangeLockPasscode);
    if (!IsTextChanged(msg) || !dialog)
        return true;
    // During a wait, typing must not enable OK. The refresh writes the current countdown and keeps
    // the button disabled.
    if (LockPasscodeGuard::GetInstance().IsWaiting()) {
        RefreshPasscodeWait();
        return true;
    }
    // Both new boxes need text; whether they match is checked only on OK, so no mismatch is
    // reported halfway through typing. RefreshPasscodeWait applies the same condition when a wait
    // ends, so the two must be changed together.
    dialog->EnableSecondButton(!dialog->GetSecondPasswordText().empty() && !dialog->GetThirdPasswordText().empty());
    return true;
}

bool DialogFactory::OnNotify_ChangeLockPasscodeDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::ChangeLockPasscode);
    return true;
}

bool DialogFactory::CheckNewLockPasscodeRepeated(CommonDialog& dialog)
{
    const Bsx::CStringT second = dialog.GetSecondPasswordText();
    const Bsx::CStringT third = dialog.GetThirdPasswordText();
    // An empty box is not reported as a mismatch: "1234" against "" passes, "1234" against "1243"
    // does not. The OK button already requires text in both boxes.
    if (!second.empty() && !third.empty() && second != third) {
        ShowChangePasscodeError(dialog, Text(str::kTheNewPasscodesDoNotMatch), 15);
        return false;
    }
    dialog.SetErrorTips({});
    return true;
}

bool DialogFactory::CheckNewLockPasscodeDiffers(CommonDialog& dialog)
{
    // Compares the current entry with the new one, so it makes sense only after the repetition has
    // been checked. On success it clears the error line, including anything an earlier check left
    // there.
    if (dialog.GetPasswordText() == dialog.GetSecondPasswordText()) {
        ShowChangePasscodeError(dialog, Text(str::kTheNewPasscodeMustDifferFrom), 18);
        return false;
    }
    dialog.SetErrorTips({});
    return true;
}

bool DialogFactory::OnNotify_ChangeLockPasscodeDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ChangeLockPasscode);
    if (!IsClick(msg) || !dialog)
        return true;
    // The wait is tested again on the click, so a button that was still enabled when the wait
    // began cannot send another attempt.
    if (LockPasscodeGuard::GetInstance().IsWaiting()) {
        RefreshPasscodeWait();
        return true;
    }
    // The order and the short circuit matter. Each check clears the error line when it passes, so
    // running the second after a failed first would wipe out the mismatch message.
    if (!CheckNewLockPasscodeRepeated(*dialog) || !CheckNewLockPasscodeDiffers(*dialog))
        return true;
    const Bsx::CStringT current = dialog->GetPasswordText();
    const Bsx::CStringT replacement = dialog->GetSecondPasswordText();
    // The dialog stays open in its waiting state until OnPasscodeVerifyResult arrives. Both
    // passcodes have been copied by then, so they do not depend on the boxes any more.
    dialog->ShowWaitingLogin(true);
    FrameworkServices::CloseVirtualKeyboard();
    QBTController::GetInstance()->ChangeLockPasscode(current, replacement);
    return true;
}

void DialogFactory::OnPasscodeVerifyResult(int result)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ChangeLockPasscode);
    // The result arrives later, and the user may have closed the dialog by then; without one there
    // is nothing to update.
    if (!dialog)
        return;
    if (result == 0) {
        // A successful change proves that the current passcode was known, so the guard is told of
        // a success. The dialog is closed before the tip appears, leaving the tip in view.
        LockPasscodeGuard::GetInstance().RecordSuccess();
        CloseDialog(DialogType::ChangeLockPasscode);
        ShowNormalTipDialog(kResultTipSeconds, kResultTipAnimation, Text(str::kTheRoomPasscodeWasChanged));
        return;
    }
    // Any failure ends the waiting state first, so the user can correct the entry in the same
    // dialog.
    dialog->ShowWaitingLogin(false);
    if (result == kWrongCurrentPasscode) {
        // A wrong current passcode is a guess like any other.
        LockPasscodeGuard::GetInstance().RecordFailure();
        // The failure is recorded first, then the error is written, then the wait refreshed. If
        // this failure starts a wait, the countdown replaces the error on the same line; if not,
        // the error stays.
        ShowChangePasscodeError(*dialog, Text(str::kTheCurrentPasscodeIsWrong), 15);
        RefreshPasscodeWait();
        return;
    }
    // A refused new passcode says nothing against the current one, so it is not counted as a
    // failed guess.
    if (result == kNewPasscodeRefused) {
        ShowChangePasscodeError(*dialog, Text(str::kTheNewPasscodeIsNotAllowed), 65);
        return;
    }
    // An unknown code is put into the message as a number, so the user can report it.
    ShowChangePasscodeError(*dialog, FormatText(str::kThePasscodeCouldNotBeChanged, std::to_wstring(result)), 15);
}

// ----- The wait of the lock-passcode guard ----------------------------------------------------

void DialogFactory::RefreshPasscodeWait()
{
    // Brings every open passcode dialog in line with the guard, and is called on opening, on
    // typing or clicking during a wait, and after a wrong passcode. The waiting state is read
    // once, so all dialogs are treated alike within one pass.
    LockPasscodeGuard& guard = LockPasscodeGuard::GetInstance();
    const bool waiting = guard.IsWaiting();
    const Bsx::CStringT countdown =
        waiting ? FormatText(str::kTryAgainInS, std::to_wstring(guard.RemainingSeconds())) : Bsx::CStringT();
    bool anyOpen = false;
    for (DialogType type : {DialogType::UnlockSettings, DialogType::ConfirmPasscode, DialogType::WindowsLogOff,
                            DialogType::ChangeLockPasscode}) {
        CommonDialog* dialog = GetCommonDialog(type);
        if (!dialog)
            continue;
        anyOpen = true;
        // The change dialog shows the countdown on its error line, the three others on their
        // message line. The choice decides both which label is read and which is written.
        const bool errorLine = type == DialogType::ChangeLockPasscode;
        if (waiting) {
            // The countdown changes every second; the card is measured again only when the line's
            // length changes (a new line, or one digit fewer), so a tick repaints the line alone and
            // not the whole screen under the dialog. Digits are of one width in the UI fonts.
            const std::wstring shown = errorLine ? TextOfLine(dialog->m_pErrorTips) : TextOfLine(dialog->m_pMessage);
            // Going from 30 to 29 seconds keeps the length, so only the text changes; going from
            // 10 to 9 makes it one character shorter and triggers a new layout. An empty line at
            // the start of a wait also differs in length.
            const bool remeasure = shown.size() != static_cast<size_t>(countdown.GetLength());
            if (errorLine)
                dialog->SetErrorTips(countdown);
            else
                dialog->SetMessage(countdown);
            dialog->EnableSecondButton(false);
            // A dialog that is not visible yet, for instance one still being set up, is not laid
            // out here.
            if (remeasure && dialog->IsVisible())
                dialog->AdjustLayout();
            continue;
        }
        // Without a countdown on display before, the lines belong to the dialogs. Going on would
        // erase an ordinary error such as a mismatch and reset the OK button each time this is
        // called outside a wait.
        if (!m_passcodeWaitShown)
            continue;
        // The wait is over: the line is emptied and the OK button follows the boxes again.
        if (errorLine) {
            dialog->SetErrorTips({});
            dialog->EnableSecondButton(!dialog->GetSecondPasswordText().empty() &&
                                       !dialog->GetThirdPasswordText().empty());
        } else {
            dialog->SetMessage({});
            // The prompts with one box need only that box filled, whereas the change dialog needs
            // both new entries.
            dialog->EnableSecondButton(!dialog->GetPasswordText().empty());
        }
    }
    // Must be set after the loop, which still needs the old value to see that a wait has just
    // ended. It is true only while a wait runs and at least one dialog shows it.
    m_passcodeWaitShown = waiting && anyOpen;
    if (m_passcodeWaitShown) {
        // Repeated calls during one wait keep the timer already running, so ticks do not multiply.
        if (!m_passcodeWaitTimer)
            m_passcodeWaitTimer = SetTimer(0, kPasscodeWaitTickMs);
        return;
    }
    // Reached when the wait is over or no passcode dialog is left open. The id is reset to 0,
    // since the test above would otherwise keep a later wait from starting a timer.
    if (m_passcodeWaitTimer) {
        KillTimer(m_passcodeWaitTimer);
        m_passcodeWaitTimer = 0;
    }
}
