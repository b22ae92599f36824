// The in-meeting page's actions: what each button does, and how the page answers the room's
// prompts (the host's requests, recording and its e-mail, e-mails sent, far-end camera control).
#include "core/QBTNotificationIds.h"
#include "ui/pages/meeting/InMeeting.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingLayoutHelper.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"

namespace {

namespace K = QBTKeyConstants;

constexpr int kInMeetingActionsTipSeconds = 3;
constexpr int32_t kLayoutGallery = 1;
constexpr int32_t kLayoutSpeaker = 2;
// Counted from the lowest bit of the 64-bit room option, so it lies in the upper half (bit 8 of
// it); a 32-bit copy of the value would lose it.
constexpr int kRoomOptionRecordingBit = 40;
constexpr int32_t kMeetingKindWithoutPrompt = 3;

void ShowTip(UINT id)
{
    DialogFactory::GetInstance()->ShowNormalTipDialog(kInMeetingActionsTipSeconds, false, LoadStringFromRes(id));
}

// Shows a factory dialog over the meeting page without asking whether it is already the current
// one, and tells open menus to close.
void ShowMeetingDialog(DialogType type, const Bsx::CStringT& text)
{
    DialogFactory::GetInstance()->ShowDialog(type, {.force = true}, text);
}

// The meeting record's option value: its first two option words as the low and high halves.
int64_t MeetingOptionValue(const MeetingInfo& info)
{
    // Each word passes through uint32_t so that a negative low word cannot sign-extend over the
    // high half: words -1 and 0 give 4294967295, not -1. The result is negative exactly when the
    // top bit of the second word is set, and OnRecordingClicked branches on that sign.
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(info.meetingOptions[0])) |
                                (static_cast<uint64_t>(static_cast<uint32_t>(info.meetingOptions[1])) << 32));
}

void StartCloudRecording()
{
    // Without a service the request is dropped silently; the callers get no result to act on.
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetCloudRecording(1, 1);
}

} // namespace

bool InMeeting::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    // Must come before the comparisons below: buttons the layout lacks are null members, so a null
    // sender would match the first missing one and run its action.
    if (!sender)
        return true;
    QBTController* controller = QBTController::GetInstance();
    if (sender == m_micButton) {
        controller->ToggleAudioMute();
    } else if (sender == m_videoButton) {
        controller->ToggleVideoMute();
    } else if (sender == m_changeViewButton) {
        OnChangeViewClicked();
    } else if (sender == m_changeContentButton) {
        if (MeetingLayoutHelper::GetInstance()->HasShareContent())
            DialogFactory::GetInstance()->ShowDialog(DialogType::SelectDisplay, {.force = true}, {});
        // Done on every tap, whether or not there was share content to open the display dialog
        // for.
        QBTAppData::GetInstance()->SetBoolValue(true, K::Key_NewShareContentCheckFlag);
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ViewChangeRequested, 0, 0);
    } else if (sender == m_participantsButton) {
        ShowParticipantsDialog();
    } else if (sender == m_leaveButton) {
        ShowLeaveDialog();
    } else if (sender == m_meetingInfoButton) {
        ShowMeetingInformation();
    } else if (sender == m_recordingButton) {
        OnRecordingClicked();
    } else if (sender == m_inviteButton) {
        // A locked meeting leads to the unlock dialog instead of the invite page.
        if (qbt_meeting_ui::StoredFlag(K::Key_MeetingLockStatus))
            DialogFactory::GetInstance()->ShowDialog(DialogType::UnlockMeetingToInvite, {.force = true}, {});
        else
            PageController::GetInstance()->ShowPage(PageType::InvitePage, false, {});
    } else if (sender == m_settingButton) {
        ShowSettingsDialog();
    } else if (sender == m_shareButton) {
        // Sharing is requested first, then the dialog opens. ShowShareDialog disables the whole
        // meeting page through PageController, not just the main panel as most hosted dialogs do.
        controller->ShareContent(1, 1, 0);
        ShowShareDialog();
    } else if (sender == m_switchCameraButton) {
        OnSwitchCameraClicked();
    } else if (sender == m_cameraControlButton) {
        ShowCameraControl();
    } else if (sender == m_chatButton) {
        ShowChat();
    }
    return true;
}

bool InMeeting::OnSipCallClicked(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
        PageController::GetInstance()->ShowPage(PageType::SipInCall, false, {});
    return true;
}

bool InMeeting::OnVolumeChanged(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_VALUECHANGED || !m_volumeSlider)
        return true;
    const int value = m_volumeSlider->GetValue();
    // Values outside 0 to 255 are dropped, not clamped, so the speaker keeps its last volume.
    if (value >= 0 && value <= 255)
        QBTController::GetInstance()->SetSpeakerVolume(0, static_cast<float>(value));
    return true;
}

// Steps from the volume in the store, not from the slider position, so the buttons also work in a
// layout without a slider. The speaker gets the exact float, while the slider shows it cut to a
// whole number.
bool InMeeting::OnVolumeStepClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    const float stored = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
    float level = stored;
    if (msg->pSender == m_volumeDecrease)
        level = QBTController::VolumeToSliderValue(stored); // one step down
    else if (msg->pSender == m_volumeIncrease)
        level = QBTController::SliderValueToVolume(stored); // one step up
    else
        return true;
    QBTController::GetInstance()->SetSpeakerVolume(0, level);
    if (m_volumeSlider)
        m_volumeSlider->SetValue(static_cast<int>(level));
    return true;
}

bool InMeeting::OnOptionsClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    MeetingLayoutHelper* layout = MeetingLayoutHelper::GetInstance();
    // Nothing opens unless the layout can change at all. The speaker options are tried first, so
    // they win if both conditions below hold; if neither holds, the tap has no effect.
    if (!layout->CanChangeLayout())
        return true;
    if (layout->CanChangeLayoutWhenNotSharing())
        ShowSpeakerViewOptions();
    else if (layout->CanChangeLayoutWhileSharing())
        ShowThumbnailViewOptions();
    return true;
}

bool InMeeting::OnGalleryArrowClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // Any sender other than the right arrow counts as the left one. The paging target picks
    // whether gallery or thumbnail pages move.
    const int direction = msg->pSender == m_galleryRight ? 1 : 0;
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->ChangeGalleryPage(direction, m_pagingTarget != 0);
    return true;
}

// Tries its cases in order and stops at the first that fits: the dialog, no action, or a direct
// switch between speaker and gallery layout through the service.
void InMeeting::OnChangeViewClicked()
{
    MeetingLayoutHelper* layout = MeetingLayoutHelper::GetInstance();
    if (layout->GetMeetingCapabilityByte() != 0) {
        ShowChangeViewDialog();
        return;
    }
    if (layout->CanChangeLayout() && layout->IsLayoutOptionFirstFlagSet())
        return;
    if (QBTAppData::GetInstance()->GetIntValue(K::Key_QuantityOfScreens) == 1 && layout->IsLayoutOptionFirstFlagSet()) {
        ShowChangeViewDialog();
        return;
    }
    // The first option gates the direct switch and the second picks its target: {1, 1} asks for
    // the speaker layout (2), {1, 0} for the gallery (1), and {0, 1} does nothing.
    const VideoLayoutOptions v = QBTAppData::GetInstance()->videoLayoutOptions;
    if (v[0] == 0)
        return;
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetVideoLayout(v[1] != 0 ? kLayoutSpeaker : kLayoutGallery);
}

// No camera does nothing, one or two switch straight to the next, three or more open the menu.
// PopupSwitchCameraMenu counts the cameras again and hides its menu at two or fewer, so both
// limits must change together.
void InMeeting::OnSwitchCameraClicked()
{
    const size_t cameras = QBTAppData::GetInstance()->GetCameraList().size();
    if (cameras == 0)
        return;
    if (cameras <= 2) {
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->SwitchToNextCamera();
        return;
    }
    PopupSwitchCameraMenu();
}

void InMeeting::ShowChat()
{
    // A count of -1 marks chat as unavailable; 0 is an empty chat and still opens.
    if (ChatMessageManager::GetInstance()->messageCount == -1) {
        ShowTip(str::kChatIsNotAvailableInThis);
        return;
    }
    // The badge and the button's spoken name are reset before the view is shown, so they change
    // even if the view cannot be built.
    if (m_chatBadge)
        m_chatBadge->SetVisible(false);
    if (m_chatButton)
        m_chatButton->SetAccessibleName(LoadStringFromRes(str::kChat));
    ShowChatView();
}

void InMeeting::OnRecordingClicked()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const MeetingOptionFlags f = store->meetingOptionFlags;
    // A zero first flag makes the tap a no-op; a nonzero second flag leads to the confirmation
    // dialog and skips every e-mail check below.
    if (f[0] == 0)
        return;
    if (f[1] != 0) {
        ShowMeetingDialog(DialogType::RecordingConfirm, {});
        return;
    }
    // A valid stored address means nothing has to be asked, whatever the options say.
    if (QBTUtils::IsValidEmail(store->GetStringValue(K::Key_RecordingNotificationEmail))) {
        StartCloudRecording();
        return;
    }
    const MeetingInfo info = store->GetMeetingInfo();
    // The sign of the meeting value decides which source is asked, so at most one of the two
    // conditions below can hold. With option words 0 and 0 the value is 0 and the room decides: a
    // room option of 1099511627776 has bit 40 set and asks for an address, while 0 starts
    // recording at once. A negative room option never asks.
    const int64_t meetingOption = MeetingOptionValue(info);
    const int64_t roomOption = store->roomRecordingOptions;
    const bool askByRoom =
        meetingOption >= 0 && roomOption >= 0 && ((static_cast<uint64_t>(roomOption) >> kRoomOptionRecordingBit) & 1u);
    const bool askByMeeting =
        meetingOption < 0 && info.meetingFlags[0] != 0 && info.value3 != kMeetingKindWithoutPrompt;
    if (askByRoom || askByMeeting) {
        DialogFactory::GetInstance()->ShowDialog(DialogType::RecordingEmailInput, {.force = true}, {});
        return;
    }
    StartCloudRecording();
}

// Reads the outcome from the store, so it has to be written there before this runs. Zero starts
// the recording that was waiting for the address; any other value discards the address, since
// OnRecordingClicked would otherwise accept it as valid and skip the question.
void InMeeting::OnRecordingEmailResult()
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (store->GetIntValue(K::Key_SetCloudRecordingNotificationEmailResult) == 0) {
        StartCloudRecording();
        return;
    }
    // The next tap asks for an address again.
    store->RemoveStringValue(K::Key_RecordingNotificationEmail);
}

void InMeeting::OnRecordingEmailNotice()
{
    const int n = QBTAppData::GetInstance()->GetIntValue(K::Key_SetCloudRecordingNotificationEmailResult);
    std::wstring text;
    if (n == 0) {
        text = LoadStringFromRes(str::kTheRecordingNoticeGoesToThis);
    } else {
        // The text carries one number; it is put in place of its first "%d" without printf.
        text = LoadStringFromRes(str::kTheAddressCouldNotBeSaved);
        // A text without the placeholder is shown unchanged. With n = 12, "%d" becomes "12" and
        // the rest of the text stays as it is.
        const size_t at = text.find(L"%d");
        if (at != std::wstring::npos)
            text.replace(at, 2, std::to_wstring(n));
    }
    ShowMeetingDialog(DialogType::RecordingEmailNotice, text);
}

void InMeeting::OnEmailSent(int result)
{
    ShowTip(result == 0 ? str::kTheEMailWasSent : str::kTheEMailCouldNotBe);
}

void InMeeting::OnHostAsksStartVideo(int userId)
{
    // Someone who is neither host nor co-host gets no prompt, and a record with both flags is
    // worded as the host.
    const ParticipantRecord asking = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(userId);
    UINT text = 0;
    if (asking.isHost)
        text = str::kTheHostAsksYouToStart;
    else if (asking.isCoHost)
        text = str::kACoHostAsksYouTo;
    else
        return;
    DialogFactory* factory = DialogFactory::GetInstance();
    // Checked before the new dialog is shown, while the room system call dialog is still the
    // current one.
    if (factory->GetCurrentDialogType() == DialogType::CallRoomSystem)
        QBTAppData::GetInstance()->SetBoolValue(true, K::Key_CallH323RoomSystemOnlyHide);
    ShowMeetingDialog(DialogType::HostAskStartVideo, LoadStringFromRes(text));
}

void InMeeting::OnHostAsksUnmute(int kind, int show)
{
    // Silent mode ignores the withdrawal of a request as well as the request itself.
    if (QBTParticipantsUtil::GetInstance()->silentMode)
        return;
    DialogFactory* factory = DialogFactory::GetInstance();
    if (factory->GetCurrentDialogType() == DialogType::CallRoomSystem)
        QBTAppData::GetInstance()->SetBoolValue(true, K::Key_CallH323RoomSystemOnlyHide);
    // Any value but 1 withdraws the request and closes only the dialog of its kind; kind 0 is the
    // first dialog, every other kind the second.
    if (show != 1) {
        factory->CloseDialog(kind == 0 ? DialogType::HostAskUnmute : DialogType::HostAskUnmuteSecond);
        return;
    }
    // Both kinds are closed first, so a new request replaces an earlier one of either kind instead
    // of joining it.
    factory->CloseDialog(DialogType::HostAskUnmute);
    factory->CloseDialog(DialogType::HostAskUnmuteSecond);
    factory->ShowDialog(kind == 0 ? DialogType::HostAskUnmute : DialogType::HostAskUnmuteSecond, {.force = true},
                        LoadStringFromRes(kind == 0 ? str::kTheHostAsksYouToUnmute : str::kTheHostWouldLikeYouTo));
}

void InMeeting::OnFarEndCameraControl(int userId, int start)
{
    // Has to precede the show: HideMeetingDialogs also hides the far-end camera control, so
    // running it afterwards would close the one just opened. A stop leaves the other dialogs
    // alone.
    if (start != 0)
        HideMeetingDialogs();
    ShowFarEndCameraControl(start != 0, userId);
}

// Closes the far-end camera control when the participant it steers is found in the waiting room,
// and puts the participants dialog in its place. It acts only while that control is on screen.
void InMeeting::CheckFarEndCamera()
{
    if (!IsVisibleDialog(m_farEndCameraControl) || !QBTParticipantsUtil::IsHiddenFromAttendees())
        return;
    IHostedMeetingDialog* camera = AsHostedMeetingDialog(m_farEndCameraControl);
    if (!camera)
        return;
    const ParticipantRecord record =
        QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(camera->GetCameraUserId());
    // An id of zero or less is treated as no such participant, and the control then stays open.
    if (record.userId <= 0 || !record.isInWaitingRoom)
        return;
    // Hiding may enable the main panel again when nothing else is shown; ShowParticipantsDialog
    // then disables it for the new dialog. The camera control is kept for reuse.
    HideHostedDialog(m_farEndCameraControl);
    ShowParticipantsDialog();
}

void InMeeting::OnCallPageEvent(bool updateSipButton)
{
    PageController* pages = PageController::GetInstance();
    // The invite page goes before the dialogs are hidden, because HideHostedDialog does not enable
    // the main panel while that page is visible.
    if (pages->IsCurrentPage(PageType::InvitePage))
        pages->HideCurrentPage();
    if (updateSipButton)
        UpdateSipCallButton();
    HideMeetingDialogs();
}
