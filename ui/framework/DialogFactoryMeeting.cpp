// The in-meeting and sharing dialogs of the catalogue: claiming host, participant actions,
// recording notices and the sharing questions.

#include <charconv>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "keyboard/OnScreenKeyboard.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/UIEventReport.h"

using namespace dialog_catalogue;
namespace K = QBTKeyConstants;

namespace {

// Asks for input or consent during a running meeting and turns the answer into a controller call,
// a service call or a posted notification. Init functions lay out a CommonDialog and attach the
// handlers, which later find or close that dialog by its type. Where text is typed, the second
// button stays disabled until the change handler accepts the text, and the click handler reads the
// box before the dialog closes. The participant action dialog takes its action number and user id
// from QBTAppData, so both must be stored before it is shown.
constexpr int kDialogFactoryMeetingWidth = 320;
// Length at which OK becomes available: five characters leave it disabled, six enable it. Nothing
// checks the length again on the click.
constexpr int kClaimHostMinChars = 6;
// Enforced by the input box itself, so the handlers have no upper limit to test.
constexpr int kClaimHostMaxChars = 10;
constexpr int kClaimHostFont = 20;

// The record holds the name as UTF-8, while dialog texts are wide strings, so it is converted
// here. The lookup happens when the title is built; a later rename does not reach an open dialog.
Bsx::CStringT ParticipantName(int userId)
{
    const ParticipantRecord record = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(userId);
    return Bsx::Utf8ToWide(record.userName);
}

// The action numbers must stay in step with the switch in the OK handler of the same dialog,
// because this one words the question and that one carries it out. A new action needs a case in
// both. An unknown number gives an empty title.
Bsx::CStringT ParticipantActionTitle(int action, int userId)
{
    switch (action) {
    case 0:
        return Text(str::kLockTheMeetingNoNewParticipants);
    case 1:
        return Text(str::kUnlockTheMeetingNewParticipantsWill);
    case 2:
        return FormatText(str::kMakeTheHost, ParticipantName(userId));
    // Actions 3 and 4 share the wording here and the same removal call in the OK handler.
    case 3:
    case 4: {
        Bsx::CStringT title = FormatText(str::kRemoveFromTheMeeting, ParticipantName(userId));
        const auto& capabilities = QBTAppData::GetInstance()->meetingCapabilities;
        // The size is tested first because the capability list may be too short to hold this byte;
        // a missing byte counts as zero. When it is set, a second line warns that the removed
        // person cannot come back.
        if (capabilities.size() > MeetingCapabilityByte::kRemovalQuestion &&
            capabilities[MeetingCapabilityByte::kRemovalQuestion] != 0)
            title += L"\r\n" + Text(str::kTheyWillNotBeAbleTo);
        return title;
    }
    case 5:
        return FormatText(str::kMakeACoHost, ParticipantName(userId));
    default:
        return {};
    }
}

// The meeting number as the service wants it; false when the text is not a whole number.
bool ParseMeetingNumber(const std::string& text, int64_t& number)
{
    if (text.empty())
        return false;
    // Reading stops at the first character that is not part of a number and does not skip leading
    // spaces. For "123 456" it stores 123 and leaves end at the space.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // All three conditions matter: the error code catches text without digits and values beyond 64
    // bits, the end test rejects leftovers as in "123 456", and the sign test rejects "-5", which
    // parses. The output may already be written when this is false, so callers must not use it
    // then.
    return error == std::errc() && end == text.data() + text.size() && number >= 0;
}

} // namespace

// ----- 11: claim host -------------------------------------------------------------------------

void DialogFactory::InitClaimHostDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryMeetingWidth);
    ShowTitle(dialog, Text(str::kEnterTheHostKeyToClaim));
    // An optional message for the user, shown in the normal message style; an empty text leaves
    // the message part out.
    if (!text.empty())
        ShowMessageText(dialog, text);
    if (DuiLib::CRichEditUI* box = dialog.m_pInputBox) {
        box->SetVisible(true);
        box->SetMaxChar(kClaimHostMaxChars);
        box->SetFont(kClaimHostFont);
        // The host key is a secret on a shared screen: typed as dots like every passcode.
        box->SetPasswordMode(true);
    }
    // A host key is digits: the keyboard opens on them (its letters stay a key away).
    dialog.SetKeyboardPage(kbd::OnScreenKeyboard::Page::Digits);
    ShowTwoButtons(dialog, GetCancelText(), GetOkText(), &DialogFactory::OnNotify_ClaimHostDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ClaimHostDialogSecondButtonClick);
    dialog.SetInputChangedHandler(Bind(&DialogFactory::OnNotify_ClaimHostDialogInputChanged));
    // The box starts empty, so OK starts disabled and waits for the input handler bound above.
    dialog.EnableSecondButton(false);
}

// The length is measured on each change, so deleting back from six characters to five disables OK
// again. Only length is judged; whether the key is right is left to the claim itself.
bool DialogFactory::OnNotify_ClaimHostDialogInputChanged(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ClaimHost);
    if (!IsTextChanged(msg) || !dialog)
        return true;
    dialog->EnableSecondButton(dialog->GetInputText().size() >= kClaimHostMinChars);
    return true;
}

bool DialogFactory::OnNotify_ClaimHostDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::ClaimHost);
    return true;
}

bool DialogFactory::OnNotify_ClaimHostDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::ClaimHost);
    if (!IsClick(msg) || !dialog)
        return true;
    // The key is copied out before the dialog is closed. The result of the claim is dropped, so
    // the dialog closes whether or not the claim was accepted.
    const Bsx::CStringT key = dialog->GetInputText();
    (void)QBTController::GetInstance()->ClaimHost(key);
    CloseDialog(DialogType::ClaimHost);
    return true;
}

// ----- 12: participant action confirmation ----------------------------------------------------

void DialogFactory::InitParticipantActionConfirmDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryMeetingWidth);
    QBTAppData* store = QBTAppData::GetInstance();
    // Both values come from the store, not from a parameter. They must not change while the dialog
    // is open, since the OK handler reads them again and would otherwise act on something other
    // than the title names.
    const int action = store->GetIntValue(K::Key_DialogActionType);
    const int userId = store->GetIntValue(K::Key_DialogActionData);
    ShowTitle(dialog, ParticipantActionTitle(action, userId));
    dialog.SetTitlePadding({20, 20, 20, 20});
    ShowTwoButtons(dialog, GetCancelText(), GetOkText(),
                   &DialogFactory::OnNotify_ParticipantActionConfirmDialogFirstButtonClick,
                   &DialogFactory::OnNotify_ParticipantActionConfirmDialogSecondButtonClick);
}

// Cancelling leaves the action number and user id in the store; they are simply not acted on.
bool DialogFactory::OnNotify_ParticipantActionConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::ParticipantActionConfirm);
    return true;
}

bool DialogFactory::OnNotify_ParticipantActionConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    QBTAppData* store = QBTAppData::GetInstance();
    const int action = store->GetIntValue(K::Key_DialogActionType);
    const int userId = store->GetIntValue(K::Key_DialogActionData);
    QBTController* controller = QBTController::GetInstance();
    // Carries out what ParticipantActionTitle described. For example, action 5 with user id 2048
    // asked about making that user a co-host, and calls SetParticipantOptionC for 2048 with true.
    switch (action) {
    case 0:
        (void)controller->SetMeetingLocked(true);
        break;
    case 1:
        (void)controller->SetMeetingLocked(false);
        break;
    // The only action that goes straight to the service, so it needs the null test; the others go
    // through the controller.
    case 2:
        if (IQBTAppService* service = Service())
            service->ConfirmedParticipantAction(userId);
        break;
    case 3:
    case 4:
        (void)controller->RemoveUser(userId);
        break;
    case 5:
        (void)controller->SetParticipantOptionC(userId, true);
        break;
    // An unknown action does nothing, but the dialog still closes below.
    default:
        break;
    }
    CloseDialog(DialogType::ParticipantActionConfirm);
    return true;
}

// ----- 13: recording notification address ----------------------------------------------------

void DialogFactory::InitRecordingEmailInputDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryMeetingWidth);
    ShowTitle(dialog, Text(str::kWhereShouldTheCloudRecordingNotice));
    dialog.SetTitlePadding({20, 24, 20, 0});
    // The box is a plain pointer that may be null, so its visibility and padding are set only when
    // it exists.
    if (dialog.m_pInputBox) {
        dialog.m_pInputBox->SetVisible(true);
        dialog.m_pInputBox->SetPadding({15, 20, 15, 20});
    }
    ShowTwoButtons(dialog, Text(str::kCancel), Text(str::kOK),
                   &DialogFactory::OnNotify_RecordingEmailInputDialogFirstButtonClick,
                   &DialogFactory::OnNotify_RecordingEmailInputDialogSecondButtonClick);
    dialog.SetInputChangedHandler(Bind(&DialogFactory::OnNotify_RecordingEmailInputDialogInputChanged));
    // An empty address is not acceptable, so OK is off until the change handler finds a valid one.
    dialog.EnableSecondButton(false);
}

// The address is checked anew on each change, so editing a valid one into an invalid one turns OK
// off again. The click handler relies on this and does no check of its own.
bool DialogFactory::OnNotify_RecordingEmailInputDialogInputChanged(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::RecordingEmailInput);
    if (IsTextChanged(msg) && dialog)
        dialog->EnableSecondButton(QBTUtils::IsValidEmail(dialog->GetInputText()));
    return true;
}

bool DialogFactory::OnNotify_RecordingEmailInputDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::RecordingEmailInput);
    return true;
}

bool DialogFactory::OnNotify_RecordingEmailInputDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    CommonDialog* dialog = GetCommonDialog(DialogType::RecordingEmailInput);
    if (!IsClick(msg) || !dialog)
        return true;
    // Address and meeting record are taken as local copies, so the steps below work on one
    // consistent set of values even if the store changes meanwhile.
    const Bsx::CStringT address = dialog->GetInputText();
    const MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    // The report names the meeting, never the typed address.
    ReportUIEvent(2, 18, 58, BuildUIEventParams(11, Bsx::Utf8ToWide(meeting.text1)));
    // The number is the record's meeting number, the one the meeting page shows; the record's
    // first text is the meeting's topic.
    int64_t number = 0;
    // Without a usable meeting number the click ends here: nothing is sent or stored, and the
    // dialog stays open with the typed address. The event above has been reported by then.
    if (!ParseMeetingNumber(meeting.meetingNumber, number))
        return true;
    QBTController::GetInstance()->SetCloudRecordingNotificationEmail(number, address, Bsx::Utf8ToWide(meeting.text0));
    // Keeps the address in the store after the dialog is gone; it is written only once the request
    // has been made.
    QBTAppData::GetInstance()->SetStringValue(K::Key_RecordingNotificationEmail, address);
    CloseDialog(DialogType::RecordingEmailInput);
    return true;
}

// ----- 14: recording notification result -----------------------------------------------------

void DialogFactory::InitRecordingEmailNoticeDialog(CommonDialog& dialog, const Bsx::CStringT& text)
{
    dialog.HideAllParts();
    dialog.SetDialogSize(340, 200);
    ShowTitle(dialog, Text(str::kRecordingNotice));
    // The whole result message comes from the caller; only the title is fixed.
    ShowMessageText(dialog, text);
    ShowSingleButton(dialog, Text(str::kOK), &DialogFactory::OnNotify_RecordingEmailNoticeDialogSingleButtonClick);
}

bool DialogFactory::OnNotify_RecordingEmailNoticeDialogSingleButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::RecordingEmailNotice);
    return true;
}

// ----- 15: recording confirmation -------------------------------------------------------------

void DialogFactory::InitRecordingConfirmDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    // Russian gets a narrower dialog, 300 instead of 320, with title padding of 20 on every side.
    if (IsRussianUi()) {
        dialog.SetDialogWidth(300);
        dialog.SetTitlePadding({20, 20, 20, 20});
    } else {
        dialog.SetDialogWidth(kDialogFactoryMeetingWidth);
        dialog.SetTitlePadding({0, 20, 0, 20});
    }
    ShowTitle(dialog, Text(str::kStopRecordingThisMeetingEveryoneIn));
    ShowTwoButtons(dialog, Text(str::kCancel), Text(str::kOK),
                   &DialogFactory::OnNotify_RecordingConfirmDialogFirstButtonClick,
                   &DialogFactory::OnNotify_RecordingConfirmDialogSecondButtonClick);
}

// Cancel only closes the dialog; no recording call is made, so the recording goes on.
bool DialogFactory::OnNotify_RecordingConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::RecordingConfirm);
    return true;
}

bool DialogFactory::OnNotify_RecordingConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    if (IQBTAppService* service = Service())
        service->SetMeetingRecording(1, 0);
    CloseDialog(DialogType::RecordingConfirm);
    return true;
}

// ----- 35: sharing notice ---------------------------------------------------------------------

void DialogFactory::InitSharingNoticeDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    dialog.SetDialogWidth(kDialogFactoryMeetingWidth);
    ShowTitle(dialog, Text(str::kStopSharing2557));
    ShowMessageText(dialog, Text(str::kStoppingTheShareAlsoEndsThe));
    ShowTwoButtons(dialog, GetCancelText(), Text(str::kStopSharing2554),
                   &DialogFactory::OnNotify_SharingNoticeDialogFirstButtonClick,
                   &DialogFactory::OnNotify_SharingNoticeDialogSecondButtonClick);
}

// Cancelling posts nothing, so code listening for the acknowledgement hears only about a confirmed
// stop.
bool DialogFactory::OnNotify_SharingNoticeDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (IsClick(msg))
        CloseDialog(DialogType::SharingNotice);
    return true;
}

bool DialogFactory::OnNotify_SharingNoticeDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::SharingNotice);
    // The dialog does not stop the share itself. It announces the consent, and whoever listens for
    // this notification has to act on it.
    Post(QBTNotificationId::SharingNoticeAcknowledged, 0);
    return true;
}

// ----- 42: multi-share confirmation -----------------------------------------------------------

void DialogFactory::InitMultiShareConfirmDialog(CommonDialog& dialog, const Bsx::CStringT&)
{
    dialog.HideAllParts();
    // The question is placed in the message part, and this dialog sets no title.
    ShowMessageText(dialog, Text(str::kLetOnlyOnePersonShareAt));
    dialog.SetMessagePadding({15, 15, 15, 15});
    ShowTwoButtons(dialog, Text(str::kCancel), Text(str::kContinue),
                   &DialogFactory::OnNotify_MultiShareConfirmDialogFirstButtonClick,
                   &DialogFactory::OnNotify_MultiShareConfirmDialogSecondButtonClick);
}

bool DialogFactory::OnNotify_MultiShareConfirmDialogFirstButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    CloseDialog(DialogType::MultiShareConfirm);
    // Unlike the sharing notice, a refusal is announced too: 0 here and 1 from the Continue
    // button. A listener therefore gets an answer from either button and must read the value, not
    // just the arrival.
    Post(QBTNotificationId::MultiShareAnswer, 0);
    return true;
}

bool DialogFactory::OnNotify_MultiShareConfirmDialogSecondButtonClick(DuiLib::TNotifyUI* msg)
{
    if (!IsClick(msg))
        return true;
    // The dialog is closed before the answer is posted, so a listener that opens another dialog
    // does not find this one in the way.
    CloseDialog(DialogType::MultiShareConfirm);
    Post(QBTNotificationId::MultiShareAnswer, 1);
    return true;
}
