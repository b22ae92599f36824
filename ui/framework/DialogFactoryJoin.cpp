// The meeting-entry and host-request dialogs of the catalogue: the meeting password, waiting for
// the host, the host's requests, unlocking to invite and the room's yes-or-no questions.

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"

using namespace dialog_catalogue;
namespace K = QBTKeyConstants;

namespace {

// Builds the questions a user meets on the way into a meeting or from its host, and carries the
// answers back. Each Init function starts from a dialog with its parts hidden, sets size and
// texts, and attaches DialogFactory members as button handlers. A handler ignores notifications
// that are not clicks, passes the answer to the app service or controller, and closes its own
// dialog by type. Flags in QBTAppData decide which waiting dialog appears and record the choice
// made in the unlock dialog. The service pointer is tested before use, so without a service a
// click still closes the dialog.
constexpr int kDialogFactoryJoinWidth = 320;
// Also used by the participants menu confirmation at the end, so a change here resizes three
// dialogs.
constexpr int kWaitingWidth = 300;
// Lower bound for a user id that RoomIsHost accepts; a record with id 0 or 1023 is treated as no
// participant.
constexpr int kFirstRealUserId = 1024;
// The Windows language id for Russian in Russia, 1049 in decimal. It is compared as a whole, so
// another Russian sublanguage does not match.
constexpr UINT kRussianLanguageId = 0x419;
// The fourth of the meeting record's five flag bytes: the room-question variant of type 39.
constexpr size_t kYesNoMeetingFlag = 3;

// The class name in the line is fixed, so callers pass only the method label and the text; the
// label is free text and need not match the calling function.
void DialogFactoryJoinLog(const char* method, const char* text)
{
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: DialogFactory, " << method << "(), " << text << " ";
}

// A co-host counts as host here. The id test comes first, so role flags on a record without a real
// id are ignored: id 0 with isHost set gives false, id 1024 with isCoHost set gives true.
bool RoomIsHost()
{
    const ParticipantRecord me = QBTParticipantsUtil::GetInstance()->GetMyParticipantInfo();
    return me.userId >= kFirstRealUserId && (me.isHost || me.isCoHost);
}

// Common layout for the three host requests. The title is the complete question, handed in by
// whoever shows the dialog, while the button texts are string ids resolved here. Handlers go with
// button position: onFirst belongs to firstId, onSecond to secondId.
void FillHostRequest(CommonDialog& dialog, const Bsx::CStringT& title, UINT firstId, UINT secondId,
                     DialogFactory::NotifyHandler onFirst, DialogFactory::NotifyHandler onSecond)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryJoinWidth);
    ShowTitle(dialog, title);
    dialog.SetTitlePadding({20, 20, 20, 20});
    ShowTwoButtons(dialog, Text(firstId), Text(secondId), onFirst, onSecond);
}

// Serves both unmute dialogs, so the caller must pass the type of the dialog that was clicked or
// the wrong one is closed. The dialog is closed and the choice logged before the service is looked
// up; without a service the log line is written although no answer is sent.
void AnswerAudio(DialogType type, int answer, const char* logText)
{
    DialogFactory::GetInstance()->CloseDialog(type);
    DialogFactoryJoinLog("RespondToAudioUnmuteRequest", logText);
    if (IQBTAppService* service = Service())
        service->RespondToAudioUnmuteRequest(answer);
}

} // namespace

// ----- 7: meeting password --------------------------------------------------------------------

void DialogFactory::InitMeetingPasswordDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryJoinWidth);
    ShowTitle(dialog, Text(str::kEnterTheMeetingPassword));
    Show(dialog.m_pPasswordBox, false);
    // The text is optional: when given it is shown in the error colour above the entry, and when
    // empty the dialog carries only its title.
    if (!text.empty()) {
        ShowMessageText(dialog, text);
        if (dialog.m_pMessage)
            dialog.m_pMessage->SetTextColor(kErrorTextColor);
    }
    if (dialog.m_pPasswordBox)
        dialog.m_pPasswordBox->SetPadding({15, 10, 15, 10});
    ShowTwoButtons(dialog, GetCancelText(), GetOkText(), &DialogFactory::OnNotify_MeetingPasswordDialogFirstButtonClick,
                   &DialogFactory::OnNotify_MeetingPasswordDialogSecondButtonClick);
    dialog.SetPasswordChangedHandler(Bind(&DialogFactory::OnNotify_MeetingPasswordDialogPasswordChanged));
    // Nothing has been typed yet, so OK starts disabled; the password-changed handler bound above
    // is what enables it.
    dialog.EnableSecondButton(false);
    // The progress dialog of the join has to give way while the user types. OK brings it back, and
    // if the password is asked for again this line removes it once more.
    CloseConnectingDialog();
}

// Runs on each text change, so clearing the box disables OK again. The dialog is looked up by type
// and may be gone, hence the null test.
bool DialogFactory::OnNotify_MeetingPasswordDialogPasswordChanged(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::MeetingPassword);
    if (IsTextChanged(msg) && dialog)
        dialog->EnableSecondButton(!dialog->GetPasswordText().empty());
    return true;
}

// Cancel gives up the whole join, not just the password entry: the service is told to leave before
// the dialog closes.
bool DialogFactory::OnNotify_MeetingPasswordDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    if (IQBTAppService* service = Service())
        service->LeaveJoiningMeeting();
    CloseDialog(DialogType::MeetingPassword);
    return true;
}

bool DialogFactory::OnNotify_MeetingPasswordDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::MeetingPassword);
    // Both tests are needed: other notifications reach this handler too, and the password can only
    // be read from a dialog that still exists.
    if (!IsClick(msg) || !dialog)
        return true;
    const int sent = QBTController::GetInstance()->SendMeetingPassword(dialog->GetPasswordText());
    // Without an SDK service nothing will answer: no waiting dialog then.
    if (sent != -1)
        ShowConnectingDialog(Text(str::kJoiningTheMeeting), {.transparent = true}, 0);
    // Closing comes last because the password is read from this dialog above. It happens for a
    // failed send as well, so -1 leaves neither this dialog nor a new progress dialog.
    CloseDialog(DialogType::MeetingPassword);
    return true;
}

// ----- 18 and 31: waiting for the host --------------------------------------------------------

void DialogFactory::InitWaitingForHostDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWaitingWidth);
    ShowTitle(dialog, Text(str::kWaitingForTheHostToStart));
    ShowSingleButton(dialog, GetCancelText(), &DialogFactory::OnNotify_WaitingForHostDialogSingleButtonClick);
    Show(dialog.m_pWaitingGif, false);
}

void DialogFactory::InitWaitingForHostFreeDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    // Same layout as the other waiting dialog, but with its own title and its own handler, since
    // each handler must clear a different store flag and close a different dialog type.
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWaitingWidth);
    ShowTitle(dialog, Text(str::kTheMeetingStartsWhenTheHost));
    ShowSingleButton(dialog, GetCancelText(), &DialogFactory::OnNotify_WaitingForHostFreeDialogSingleButtonClick);
    Show(dialog.m_pWaitingGif, false);
}

bool DialogFactory::OnNotify_WaitingForHostDialogSingleButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // Clearing the flag keeps ShowWaitingForHostDialog from choosing this dialog again after the
    // user has cancelled.
    QBTAppData::GetInstance()->SetBoolValue(false, K::Key_WaitingForHost);
    LeaveWaitingMeeting();
    CloseDialog(DialogType::WaitingForHost);
    return true;
}

bool DialogFactory::OnNotify_WaitingForHostFreeDialogSingleButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    QBTAppData::GetInstance()->SetBoolValue(false, K::Key_WaitingForHostFreeShowing);
    LeaveWaitingMeeting();
    CloseDialog(DialogType::WaitingForHostFree);
    return true;
}

// Shared exit of both waiting dialogs. It drops the stored meeting type, leaves the join and
// removes any progress dialog; the caller still has to clear its own flag and close its own
// dialog.
void DialogFactory::LeaveWaitingMeeting()
{
    QBTAppData::GetInstance()->RemoveIntValue(K::Key_QBTMeetingType);
    if (IQBTAppService* service = Service())
        service->LeaveJoiningMeeting();
    CloseConnectingDialog();
}

// Picks the waiting dialog from the two store flags, and does nothing unless the call state is
// still joining, so a late call after the join has ended shows no dialog.
void DialogFactory::ShowWaitingForHostDialog()
{
    if (QBTStateMachine::GetInstance()->GetState() != QBTCallState::kJoiningMeeting)
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    // Both start as false and the lookup results are ignored, so a flag that the store does not
    // write counts as not set.
    bool freeShowing = false;
    bool waiting = false;
    (void)store->GetBoolValue(K::Key_WaitingForHostFreeShowing, freeShowing);
    (void)store->GetBoolValue(K::Key_WaitingForHost, waiting);
    // The free variant wins: with both flags true only WaitingForHostFree is shown, and with both
    // false nothing is.
    if (freeShowing)
        ShowDialog(DialogType::WaitingForHostFree, {.closeCurrent = true, .force = true}, {});
    else if (waiting)
        ShowDialog(DialogType::WaitingForHost, {.closeCurrent = true, .force = true}, {});
}

// ----- 24, 25, 26: the host's requests --------------------------------------------------------

void DialogFactory::InitHostAskStartVideoDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    // The second button is the one that agrees here, and its handler sends 1; Not now sends 0.
    FillHostRequest(dialog, text, str::kNotNow, str::kStartMyVideo,
                    &DialogFactory::OnNotify_HostAskStartVideoDialogFirstButtonClick,
                    &DialogFactory::OnNotify_HostAskStartVideoDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_HostAskStartVideoDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // The dialog is closed before the service is told, so it is already gone if the answer leads
    // to another dialog.
    CloseDialog(DialogType::HostAskStartVideo);
    if (IQBTAppService* service = Service())
        service->RespondToVideoUnmuteRequest(0);
    return true;
}

bool DialogFactory::OnNotify_HostAskStartVideoDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::HostAskStartVideo);
    if (IQBTAppService* service = Service())
        service->RespondToVideoUnmuteRequest(1);
    return true;
}

void DialogFactory::InitHostAskUnmuteDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    // Unmute is the first button here, whereas the video request puts the agreeing button second.
    // The number sent follows the position: 0 for the first button, 1 for the second.
    FillHostRequest(dialog, text, str::kUnmute2830, str::kStayMuted,
                    &DialogFactory::OnNotify_HostAskUnmuteDialogFirstButtonClick,
                    &DialogFactory::OnNotify_HostAskUnmuteDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_HostAskUnmuteDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        AnswerAudio(DialogType::HostAskUnmute, 0, "user do unmute myself");
    return true;
}

bool DialogFactory::OnNotify_HostAskUnmuteDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        AnswerAudio(DialogType::HostAskUnmute, 1, "user do stay muted");
    return true;
}

void DialogFactory::InitHostAskUnmuteSecondDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    // Looks the same as the previous request but is a separate dialog type, so it needs its own
    // pair of handlers to close the right one.
    FillHostRequest(dialog, text, str::kUnmute2830, str::kStayMuted,
                    &DialogFactory::OnNotify_HostAskUnmuteSecondDialogFirstButtonClick,
                    &DialogFactory::OnNotify_HostAskUnmuteSecondDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_HostAskUnmuteSecondDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        AnswerAudio(DialogType::HostAskUnmuteSecond, 0, "user do unmute myself");
    return true;
}

bool DialogFactory::OnNotify_HostAskUnmuteSecondDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        AnswerAudio(DialogType::HostAskUnmuteSecond, 1, "user do stay muted");
    return true;
}

// ----- 21: unlock the meeting to invite -------------------------------------------------------

void DialogFactory::InitUnlockMeetingToInviteDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryJoinWidth);
    ShowTitle(dialog, Text(str::kTheMeetingIsLockedUnlockIt));
    dialog.SetTitlePadding({10, 10, 10, 10});
    // Only a host or co-host gets the Unlock button; others get the same title with a single OK.
    // The role is read while the dialog is filled, and the Unlock handler does not check it again.
    if (RoomIsHost()) {
        ShowTwoButtons(dialog, GetCancelText(), Text(str::kUnlock),
                       &DialogFactory::OnNotify_UnlockMeetingToInviteDialogFirstButtonClick,
                       &DialogFactory::OnNotify_UnlockMeetingToInviteDialogSecondButtonClick);
        return;
    }
    ShowSingleButton(dialog, GetOkText(), &DialogFactory::OnNotify_UnlockMeetingToInviteDialogSingleButtonClick);
}

bool DialogFactory::OnNotify_UnlockMeetingToInviteDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // Records that the user declined to unlock for the invitation, overwriting a true left by an
    // earlier choice.
    QBTAppData::GetInstance()->SetBoolValue(false, K::Key_IsUnlockMeetingByInvite);
    CloseDialog(DialogType::UnlockMeetingToInvite);
    // The dialog that was on screen before returns only after this one is closed; all three
    // handlers of this dialog keep that order.
    ShowPreviousDialog();
    return true;
}

bool DialogFactory::OnNotify_UnlockMeetingToInviteDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::UnlockMeetingToInvite);
    ShowPreviousDialog();
    // The flag is stored before the unlock request goes out, so code that reacts to the unlocking
    // can already find it set.
    QBTAppData::GetInstance()->SetBoolValue(true, K::Key_IsUnlockMeetingByInvite);
    if (IQBTAppService* service = Service())
        (void)service->SetMeetingLocked(false);
    return true;
}

// Reached only by users without the host role. It leaves the invite flag as it was, because no
// choice was offered.
bool DialogFactory::OnNotify_UnlockMeetingToInviteDialogSingleButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::UnlockMeetingToInvite);
    ShowPreviousDialog();
    return true;
}

// ----- 39: the room's yes-or-no question ------------------------------------------------------

void DialogFactory::InitRoomYesNoPromptDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    Show(dialog.m_pTitle);
    dialog.ShowMessage(true);
    Show(dialog.m_pTwoButtonPanel, false);
    dialog.SetDialogSize(330, 180);
    dialog.SetMessagePadding({10, 10, 10, 10});
    const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    UINT first = str::kLeaveMeeting;
    // A nonzero flag selects the neutral question with No as first button; zero selects the
    // wording about continuing, with Leave meeting there. Both labels lead to the same handler,
    // which answers 0.
    if (meeting.meetingFlags[kYesNoMeetingFlag] != 0) {
        dialog.SetTitle(Text(str::kThisMeetingAsksAQuestion));
        dialog.SetMessage(Text(str::kChooseHowTheRoomShouldGo));
        first = str::kNo;
    } else {
        // The size set above is replaced for Russian, from 330 to 365 wide with the height kept at
        // 180. Only this variant of the question is widened.
        if (QBTController::GetInstance()->GetUILanguageId() == kRussianLanguageId) {
            dialog.SetDialogSize(365, 180);
            dialog.SetMessagePadding({12, 10, 12, 10});
        }
        dialog.SetTitle(Text(str::kDoYouWantToContinueIn));
        dialog.SetMessage(Text(str::kTheServiceAsksWhetherThisRoom));
    }
    ShowTwoButtons(dialog, Text(first), Text(str::kContinue),
                   &DialogFactory::OnNotify_RoomYesNoPromptDialogFirstButtonClick,
                   &DialogFactory::OnNotify_RoomYesNoPromptDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_RoomYesNoPromptDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    if (IQBTAppService* service = Service())
        service->AnswerRoomYesNoPrompt(0);
    CloseDialog(DialogType::RoomYesNoPrompt);
    return true;
}

bool DialogFactory::OnNotify_RoomYesNoPromptDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    if (IQBTAppService* service = Service())
        service->AnswerRoomYesNoPrompt(1);
    CloseDialog(DialogType::RoomYesNoPrompt);
    return true;
}

// ----- 40: confirmation from the participants menu --------------------------------------------

void DialogFactory::InitParticipantsMenuConfirmDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kWaitingWidth);
    ShowTitle(dialog, Text(str::kLetParticipantsUnmuteThemselves));
    dialog.SetTitlePadding({20, 20, 20, 20});
    // Allow comes first, so the numbers run against position here: the first handler sends 1 and
    // the second sends 0. Swapping the labels means swapping the handlers too.
    ShowTwoButtons(dialog, Text(str::kAllow2785), Text(str::kDontAllow),
                   &DialogFactory::OnNotify_ParticipantsMenuConfirmDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ParticipantsMenuConfirmDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_ParticipantsMenuConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    if (IQBTAppService* service = Service())
        (void)service->AnswerParticipantsMenuConfirm(1);
    CloseDialog(DialogType::ParticipantsMenuConfirm);
    return true;
}

bool DialogFactory::OnNotify_ParticipantsMenuConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    if (IQBTAppService* service = Service())
        (void)service->AnswerParticipantsMenuConfirm(0);
    CloseDialog(DialogType::ParticipantsMenuConfirm);
    return true;
}
