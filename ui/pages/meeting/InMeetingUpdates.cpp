// The in-meeting page's drawing from the store: row and column sizes, the corner buttons and the
// look of every button. Each update sets only what differs from what the control already shows,
// so a notification that changes nothing repaints nothing.
#include "ui/pages/meeting/InMeeting.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTMeetingUi.h"
#include "core/QBTUtils.h"
#include "duilib/UILoopBridge.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingLayoutHelper.h"
#include "services/store/chat/ChatMessageManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/InMeetingLayout.h"

namespace {

namespace K = QBTKeyConstants;

// Index into audioDeviceInfo.flags. UpdateSwitchCameraButton wants this flag set, and at least two
// cameras in the list, before it gives the cell any room.
constexpr size_t kSwitchCameraFlag = 3;
// This value and the next are compared with two different store fields. A match on either one is
// enough for UpdateMicrophoneForPhoneAudio to disable the microphone button.
constexpr int kPhoneAudioMode = 1;
constexpr int kSipCallStatePhoneAudio = 28;
constexpr uint32_t kChatOffBit = 0x200;
constexpr int kCornerTop = 10;
constexpr int kSipButtonTop = 70;
constexpr int kSipButtonRight = 25;
constexpr UINT kSipTextStyle = 0x424; // DT_CALCRECT | DT_SINGLELINE | DT_VCENTER
// LayoutColumns works out the badge places from these sizes instead of reading them from the
// controls, so they have to agree with the size the buttons and badges are drawn at.
constexpr int kCellButtonWidth = 144;
constexpr int kBadgeSize = 20;
constexpr int kBadgeTop = 16;
// The captions under the cells' buttons: one line in a cell of at least the one-line width,
// else up to two.
constexpr int kOneLineCellWidth = 240;
constexpr int kOneLineLabelHeight = 40;
constexpr int kTwoLineLabelHeight = 56;

// Builds the image attribute string the buttons take. The same name gives the same text each time,
// which SetImages relies on when it compares strings to find out whether a picture changed.
std::wstring Img(const wchar_t* name)
{
    return std::wstring(L"res='") + name + L"' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'";
}
// The same picture with a fade attribute added, so a pushed or disabled look needs no picture file
// of its own.
std::wstring Faded(const wchar_t* name)
{
    return Img(name) + L" fade='125'";
}

// Compares each of the three pictures separately, so a change of one look leaves the other two
// alone. A null button is skipped, which lets the update methods call this without a test of their
// own.
void SetImages(DuiLib::CButtonUI* button, const std::wstring& normal, const std::wstring& pushed,
               const std::wstring& disabled)
{
    if (!button)
        return;
    if (button->GetNormalImage() != normal)
        button->SetNormalImage(normal);
    if (button->GetPushedImage() != pushed)
        button->SetPushedImage(pushed);
    if (button->GetDisabledImage() != disabled)
        button->SetDisabledImage(disabled);
}

// A missing control is skipped, and one already in the wanted state is left untouched.
void SetEnabledIf(DuiLib::CControlUI* control, bool enabled)
{
    if (control && control->IsEnabled() != enabled)
        control->SetEnabled(enabled);
}

void SetVisibleIf(DuiLib::CControlUI* control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

// Takes a string id and loads the text on each call; a missing control costs no load.
void InMeetingUpdatesSetTextOf(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetText(LoadStringFromRes(id));
}

// The spoken name is kept apart from the visible text, so a button that changes meaning needs this
// call as well as a new caption.
void SetAccName(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetAccessibleName(LoadStringFromRes(id));
}

// The comparison matters because LayoutColumns runs on every switch-camera update, mostly with
// widths that have not changed.
void SetFixedWidthIf(DuiLib::CControlUI* control, int width)
{
    if (control && control->GetFixedWidth() != width)
        control->SetFixedWidth(width);
}

void SetFixedHeightIf(DuiLib::CControlUI* control, int height)
{
    if (control && control->GetFixedHeight() != height)
        control->SetFixedHeight(height);
}

} // namespace

// Brings the whole page in line with the store. The columns are first laid out for six cells, so
// they have widths even if UpdateSwitchCameraButton returns early for a missing control; otherwise
// that method lays them out again with the real choice of six or seven.
void InMeeting::RefreshAll()
{
    LayoutRows();
    LayoutColumns(false);
    UpdateMeetingNumber();
    UpdateSipCallButton();
    UpdateMicrophoneButton();
    UpdateVideoButton();
    UpdateShareButton();
    UpdateSwitchCameraButton();
    UpdateCameraControlButton();
    UpdateInviteButton();
    UpdateParticipantsButton();
    UpdateRecordingButton();
    UpdateOptionsButton();
    UpdateVolumeControls();
    UpdateChatButton();
}

// Uses the height in m_windowRect, which must be current before the call. In a window 500 high,
// 450 units remain under the top band: the rows get 84, 135, 226 (the floor, as 2.55 eighths would
// be 143) and 4.
void InMeeting::LayoutRows()
{
    const in_meeting_layout::RowHeights rows =
        in_meeting_layout::ComputeRows(static_cast<int>(m_windowRect.bottom - m_windowRect.top));
    SetFixedHeightIf(m_rows[0], rows.first);
    SetFixedHeightIf(m_rows[1], rows.second);
    SetFixedHeightIf(m_rows[2], rows.third);
    SetFixedHeightIf(m_rows[3], rows.fourth);
}

// Shares the width among six cells, or seven with the switch-camera cell. At 1366 wide, six cells
// give 1366 / 20 = 68, so 204 each with margins of 71; seven give 1366 / 23 = 59, so 177 each with
// margins of 63. The cell count used in ComputeColumns has to match the cells set here.
void InMeeting::LayoutColumns(bool withSwitchCamera)
{
    const in_meeting_layout::ColumnWidths columns =
        in_meeting_layout::ComputeColumns(static_cast<int>(m_windowRect.right - m_windowRect.left), withSwitchCamera);
    SetFixedWidthIf(m_leftControl, columns.side);
    SetFixedWidthIf(m_rightControl, columns.side);
    for (DuiLib::CControlUI* cell :
         {m_changeViewLayout, m_cameraControlLayout, m_participantsLayout, m_inviteLayout, m_recordingLayout})
        SetFixedWidthIf(cell, columns.cell);
    // A cell that is not offered is set to zero width, since the widths of the others were
    // computed without it.
    SetFixedWidthIf(m_switchCameraLayout, withSwitchCamera ? columns.cell : 0);
    // The marks sit on the top right corner of their cell's button, which is centred in the cell.
    SetFixedWidthIf(m_chatLayout, columns.cell);
    // Half the cell plus half the button is the button's right edge; taking off half a badge and 4
    // more puts the badge's centre just inside it. For a 204-wide cell this is 102 + 72 - 10 - 4 =
    // 160, with the button ending at 174 and the badge covering 160 to 180.
    const int corner = columns.cell / 2 + kCellButtonWidth / 2 - kBadgeSize / 2 - 4;
    DuiLib::CControlUI* badges[] = {m_changeViewBadge, m_changeContentBadge, m_chatBadge, m_participantsRedAlert};
    for (DuiLib::CControlUI* badge : badges) {
        // Comparing x alone is enough, because the y given here is a constant.
        if (badge && badge->GetFixedXY().cx != corner)
            badge->SetFixedXY({corner, kBadgeTop});
    }
    // Set 4 units right of and below the red mark, so the two move together when the cell width
    // changes.
    if (m_participantsWhiteAlert && m_participantsWhiteAlert->GetFixedXY().cx != corner + 4)
        m_participantsWhiteAlert->SetFixedXY({corner + 4, kBadgeTop + 4});
    // Cells narrower than a long caption ("Manage Participants" on a 1366-wide screen) give their
    // captions a second line rather than an ellipsis; the row has the room below the buttons.
    const bool twoLines = columns.cell < kOneLineCellWidth;
    for (DuiLib::CLabelUI* label : {m_changeViewLabel, m_changeContentLabel, m_switchCameraLabel, m_cameraControlLabel,
                                    m_participantsLabel, m_inviteLabel, m_recordingLabel, m_chatLabel}) {
        if (!label)
            continue;
        // Only the word-break and single-line bits are exchanged, and the label's alignment and
        // other style bits survive. The two must not be set together, as single-line drawing
        // ignores word breaks. At 1366 wide, both 204 and 177 are under 240, so captions wrap; at
        // 1920, cells of 288 or 249 keep one line.
        const UINT style = label->GetTextStyle();
        const UINT wanted =
            twoLines ? ((style | DT_WORDBREAK) & ~DT_SINGLELINE) : ((style & ~DT_WORDBREAK) | DT_SINGLELINE);
        if (wanted != style)
            label->SetTextStyle(wanted);
        SetFixedHeightIf(label, twoLines ? kTwoLineLabelHeight : kOneLineLabelHeight);
    }
}

// Puts the settings cell against the right edge and the SIP call button below it. A settings cell
// without a size yet ends the method before either is placed, so it has to be called again once
// the layout has given that cell its width and height.
void InMeeting::PlaceCornerButtons()
{
    const int width = static_cast<int>(m_windowRect.right - m_windowRect.left);
    if (!m_settingLayout)
        return;
    const int w = m_settingLayout->GetFixedWidth();
    const int h = m_settingLayout->GetFixedHeight();
    if (w < 1 || h < 1)
        return;
    // Both float in the page-wide panel, so their places hold through every later layout.
    m_settingLayout->SetFloat(true);
    m_settingLayout->SetFixedXY({width - w, kCornerTop});
    if (!m_sipCallButton)
        return;
    // The measuring style is on the button only while MeasureText runs. DT_CALCRECT makes text
    // drawing compute a rectangle instead of painting, so leaving it set could keep the caption
    // from being drawn.
    const UINT style = m_sipCallButton->GetTextStyle() | kSipTextStyle;
    const UINT oldStyle = m_sipCallButton->GetTextStyle();
    m_sipCallButton->SetTextStyle(style);
    const SIZE text = m_sipCallButton->MeasureText();
    m_sipCallButton->SetTextStyle(oldStyle);
    const RECT padding = m_sipCallButton->GetTextPadding();
    // The button is sized to its caption plus padding, so a longer translation grows to the left
    // while the right gap stays. With a text 200 wide and padding of 10 on each side, sw is 220
    // and x in a 1920-wide window is 1920 - 220 - 25 = 1675.
    const int sw = text.cx + padding.left + padding.right;
    const int sh = text.cy + padding.top + padding.bottom;
    m_sipCallButton->SetFixedWidth(sw);
    m_sipCallButton->SetFixedHeight(sh);
    m_sipCallButton->SetFloat(true);
    m_sipCallButton->SetFixedXY({width - sw - kSipButtonRight, kSipButtonTop});
}

// Formats the stored UTF-8 number with dashes and uses the same string for display and for speech.
void InMeeting::UpdateMeetingNumber()
{
    if (!m_numberLabel)
        return;
    const Bsx::CStringT number =
        QBTUtils::FormatPhoneNumber(Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetMeetingInfo().meetingNumber), L"-");
    m_numberLabel->SetText(number);
    m_numberLabel->SetAccessibleName(number);
    // A Tab stop only while it shows a number (a call with none leaves it empty).
    m_numberLabel->SetTabStop(!number.empty());
    // Measured after SetText, as the width must be that of the new number and not the one shown
    // before.
    SetFixedWidthIf(m_numberLabel, static_cast<int>(m_numberLabel->MeasureText().cx));
}

// Shows and enables the button together, then settles the microphone button, whose state also
// depends on the call.
void InMeeting::UpdateSipCallButton()
{
    QBTController* controller = QBTController::GetInstance();
    const bool shown = controller->HasSipCallToReturnTo();
    SetVisibleIf(m_sipCallButton, shown);
    SetEnabledIf(m_sipCallButton, shown);
    UpdateMicrophoneForPhoneAudio();
}

// Picks one of three looks: no audio (disabled, mute caption), unmuted, or muted. The caption
// names what a tap will do, so an unmuted room reads as mute and a muted one as unmute.
void InMeeting::UpdateMicrophoneButton()
{
    const MeetingAudioStatus audio = QBTAppData::GetInstance()->meetingAudioStatus;
    // Tested first because the muted flag is not consulted without audio. This path leaves the
    // button's own text and spoken name as they were.
    if (audio.audioState == ToInt(MeetingAudioState::NoAudio)) {
        SetImages(m_micButton, Img(L"muteMic.png"), Img(L"muteMicSelected.png"), Faded(L"muteMic.png"));
        SetEnabledIf(m_micButton, false);
        SetEnabledIf(m_micLabel, false);
        InMeetingUpdatesSetTextOf(m_micLabel, str::kMute);
        return;
    }
    if (!audio.muted) {
        SetImages(m_micButton, Img(L"muteMic.png"), Faded(L"muteMic.png"), Faded(L"muteMic.png"));
        InMeetingUpdatesSetTextOf(m_micLabel, str::kMute);
        InMeetingUpdatesSetTextOf(m_micButton, str::kMuteMicrophone);
        SetAccName(m_micButton, str::kMuteMicrophone);
        // The room is unmuted: the host's requests to unmute have nothing left to ask.
        DialogFactory* factory = DialogFactory::GetInstance();
        if (factory->IsDialogShown(DialogType::HostAskUnmute))
            factory->CloseDialog(DialogType::HostAskUnmute);
        if (factory->IsDialogShown(DialogType::HostAskUnmuteSecond))
            factory->CloseDialog(DialogType::HostAskUnmuteSecond);
    } else {
        SetImages(m_micButton, Img(L"muteMicSelected.png"), Faded(L"muteMicSelected.png"), Faded(L"muteMic.png"));
        InMeetingUpdatesSetTextOf(m_micLabel, str::kUnmute);
        InMeetingUpdatesSetTextOf(m_micButton, str::kUnmuteMicrophone);
        SetAccName(m_micButton, str::kUnmuteMicrophone);
    }
    // Needed in both remaining cases, because an earlier pass without audio or with phone audio
    // may have left the pair disabled.
    SetEnabledIf(m_micButton, true);
    SetEnabledIf(m_micLabel, true);
}

// Phone audio takes the microphone out of the room's hands, so the button is disabled with the
// mute look. When neither sign of phone audio holds, the ordinary update runs and can enable it
// again.
void InMeeting::UpdateMicrophoneForPhoneAudio()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const bool phoneAudio =
        store->audioDeviceInfo.value0 == kPhoneAudioMode || store->sipCallState == kSipCallStatePhoneAudio;
    if (!phoneAudio) {
        UpdateMicrophoneButton();
        return;
    }
    // An already disabled button keeps the look it has; only the step from enabled to disabled
    // does any work.
    if (!m_micButton || !m_micButton->IsEnabled())
        return;
    SetImages(m_micButton, Img(L"muteMic.png"), Img(L"muteMicSelected.png"), Faded(L"muteMic.png"));
    SetEnabledIf(m_micButton, false);
    SetEnabledIf(m_micLabel, false);
    InMeetingUpdatesSetTextOf(m_micLabel, str::kMute);
}

// Byte 0 decides whether the button can be used at all, and byte 2 whether it offers stop or
// start. With byte 0 at zero, byte 2 is not looked at and the caption is the start one.
void InMeeting::UpdateVideoButton()
{
    const MeetingVideoStatus video = QBTAppData::GetInstance()->meetingVideoStatus;
    if (video[0] == 0) {
        SetImages(m_videoButton, Img(L"stopVideo.png"), Faded(L"stopVideo.png"), Faded(L"stopVideo.png"));
        InMeetingUpdatesSetTextOf(m_videoLabel, str::kStartVideo);
        SetEnabledIf(m_videoButton, false);
        SetEnabledIf(m_videoLabel, false);
        return;
    }
    if (video[2] != 0) {
        SetImages(m_videoButton, Img(L"stopVideo.png"), Faded(L"stopVideo.png"), Faded(L"stopVideo.png"));
        InMeetingUpdatesSetTextOf(m_videoLabel, str::kStopVideo);
        InMeetingUpdatesSetTextOf(m_videoButton, str::kStopVideo2801);
        SetAccName(m_videoButton, str::kStopVideo2801);
    } else {
        // The disabled picture is the plain one faded in all three cases, so a disabled button
        // looks the same whichever state came before.
        SetImages(m_videoButton, Img(L"stopVideoSelected.png"), Faded(L"stopVideoSelected.png"),
                  Faded(L"stopVideo.png"));
        InMeetingUpdatesSetTextOf(m_videoLabel, str::kStartVideo);
        InMeetingUpdatesSetTextOf(m_videoButton, str::kStartVideo2802);
        SetAccName(m_videoButton, str::kStartVideo2802);
    }
    SetEnabledIf(m_videoButton, true);
    SetEnabledIf(m_videoLabel, true);
}

// The pictures stay the same; only byte 2 of the video status, the one that makes the video button
// offer stop, enables the control.
void InMeeting::UpdateCameraControlButton()
{
    SetImages(m_cameraControlButton, Img(L"cameraControl.png"), Img(L"cameraControlHighlighted.png"),
              Faded(L"cameraControl.png"));
    const bool on = QBTAppData::GetInstance()->meetingVideoStatus[2] != 0;
    SetEnabledIf(m_cameraControlButton, on);
    SetEnabledIf(m_cameraControlLabel, on);
}

// Settles two separate things: whether the cell exists in the row, and whether its button can be
// pressed. A cell can be on show but disabled, for example with two cameras while the video is
// off.
void InMeeting::UpdateSwitchCameraButton()
{
    if (!m_switchCameraLayout || !m_switchCameraButton || !m_switchCameraLabel)
        return;
    if (IsVisibleDialog(m_switchCameraMenu))
        PopupSwitchCameraMenu();
    const QBTAppData* store = QBTAppData::GetInstance();
    const bool shown =
        store->audioDeviceInfo.flags[kSwitchCameraFlag] != 0 && store->audioDeviceInfo.meetingCameras.size() >= 2;
    m_switchCameraShown = shown;
    m_switchCameraLayout->SetVisible(shown);
    // Must follow each change of shown, since the other cells give up or regain width: at 1366
    // wide they go from 204 to 177 when this one appears.
    LayoutColumns(shown);
    const MeetingVideoStatus video = store->meetingVideoStatus;
    const bool enabled = video[0] != 0 && video[2] != 0;
    SetEnabledIf(m_switchCameraButton, enabled);
    SetEnabledIf(m_switchCameraLabel, enabled);
}

// The longer caption needs both the capability byte and at least one camera in the list. The
// caption is chosen separately from the enabling, so a join-only room still shows the right words
// on a disabled button.
void InMeeting::UpdateShareButton()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const UINT id =
        store->meetingCapabilities[MeetingCapabilityByte::kCameraShare] != 0 && !store->GetCameraList().empty()
            ? str::kShareContent
            : str::kShare;
    InMeetingUpdatesSetTextOf(m_shareLabel, id);
    SetAccName(m_shareButton, id);
    const bool enabled = !qbt_meeting_ui::StoredFlag(K::Key_IsJoinOnlyMode);
    SetEnabledIf(m_shareButton, enabled);
    SetEnabledIf(m_shareLabel, enabled);
}

// Join-only mode alone does not disable the button: a call-in number to give out, or the
// capability flags, keeps it in use.
void InMeeting::UpdateInviteButton()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const bool offered = !qbt_meeting_ui::StoredFlag(K::Key_IsJoinOnlyMode) || !store->GetCallInNumberList().empty() ||
                         store->TestMeetingCapabilityFlags();
    SetEnabledIf(m_inviteButton, offered);
    SetEnabledIf(m_inviteLabel, offered);
}

// Does nothing while the page is not on show, so the count, caption and marks have to be refreshed
// when the page appears.
void InMeeting::UpdateParticipantsButton()
{
    if (!IsShownPage())
        return;
    QBTParticipantsUtil* participants = QBTParticipantsUtil::GetInstance();
    const bool host = participants->IsHostOrCoHost();
    const int count = participants->GetDisplayedParticipantCount();
    // A count of zero leaves the last number on the button, while the spoken name below drops the
    // number in that case.
    if (count > 0 && m_participantsButton)
        m_participantsButton->SetText(std::to_wstring(count));
    const UINT caption = host ? str::kManageParticipants : str::kParticipants;
    InMeetingUpdatesSetTextOf(m_participantsLabel, caption);
    // A reader hears the count the button shows after its caption, and each change of it.
    if (m_participantsButton)
        m_participantsButton->SetAccessibleName(
            count > 0 ? page_kit::SpokenName({LoadStringFromRes(caption), std::to_wstring(count)})
                      : LoadStringFromRes(caption));
    // Done on each pass as host, whether or not the marks end up on show.
    if (host)
        QBTAppData::GetInstance()->RemoveIntValue(K::Key_QBTMessageEvent);
    // The marks are for a host or co-host alone, and one raised hand or one waiting person is
    // enough. Losing the role hides them on the next update even if hands are still up.
    const bool alert = host && (participants->GetRaisedHandCount() > 0 || participants->GetWaitingCount() > 0);
    SetVisibleIf(m_participantsRedAlert, alert);
    SetVisibleIf(m_participantsWhiteAlert, alert);
}

// Flag 0 decides whether recording is offered; flags 4, 3 and 2 then choose the caption and the
// picture.
void InMeeting::UpdateRecordingButton()
{
    const MeetingOptionFlags f = QBTAppData::GetInstance()->meetingOptionFlags;
    const std::wstring start = Img(L"startRecording.png");
    const std::wstring startPushed = Img(L"startRecordingHighlighted.png");
    const std::wstring disabled = Faded(L"startRecording.png");
    // When recording stops being offered, its email and confirm dialogs are closed too, since they
    // would ask about something that can no longer be started.
    if (f[0] == 0) {
        SetImages(m_recordingButton, start, startPushed, disabled);
        InMeetingUpdatesSetTextOf(m_recordingLabel, str::kRecord);
        SetEnabledIf(m_recordingLabel, false);
        SetEnabledIf(m_recordingButton, false);
        DialogFactory* factory = DialogFactory::GetInstance();
        if (factory->IsDialogShown(DialogType::RecordingEmailInput))
            factory->CloseDialog(DialogType::RecordingEmailInput);
        if (factory->IsDialogShown(DialogType::RecordingConfirm))
            factory->CloseDialog(DialogType::RecordingConfirm);
        return;
    }
    UINT text = str::kRecord;
    bool stopLook = false;
    // Flag 4 must be set before the other two count, and flag 3 is tested ahead of flag 2. With 4
    // and 3 set, the caption is the stop one beside the start picture; with 4 and 2 alone, both
    // caption and picture are the stop ones.
    if (f[4] != 0) {
        if (f[3] != 0) {
            text = str::kStopRecording;
        } else if (f[2] != 0) {
            text = str::kStopRecording;
            stopLook = true;
        }
    }
    if (stopLook)
        SetImages(m_recordingButton, Img(L"stopRecording.png"), Img(L"stopRecordingHighlighted.png"), disabled);
    else
        SetImages(m_recordingButton, start, startPushed, disabled);
    InMeetingUpdatesSetTextOf(m_recordingLabel, text);
    SetAccName(m_recordingButton, text);
    SetEnabledIf(m_recordingButton, true);
    SetEnabledIf(m_recordingLabel, true);
}

// When the button goes away, the dialogs opened from the options must not outlive it, so they are
// hidden here.
void InMeeting::UpdateOptionsButton()
{
    MeetingLayoutHelper* layout = MeetingLayoutHelper::GetInstance();
    const bool shown = layout->IsLayoutOptionFirstFlagSet() && layout->CanChangeLayout();
    SetVisibleIf(m_optionsButton, shown);
    if (shown)
        return;
    if (IsVisibleDialog(m_thumbnailOptionsDialog))
        HideHostedDialog(m_thumbnailOptionsDialog);
    // The speaker dialog has a further condition: with a zero capability byte it stays open
    // although the button is hidden.
    if (IsVisibleDialog(m_speakerOptionsDialog) && layout->GetMeetingCapabilityByte() != 0)
        HideHostedDialog(m_speakerOptionsDialog);
}

// Covers three cases. Adjustable: stored volume, no message. Locked: stored volume on a disabled
// slider, with the locked message. Neither: slider at zero, with the message that the volume
// cannot be changed.
void InMeeting::UpdateVolumeControls()
{
    QBTController* controller = QBTController::GetInstance();
    const bool locked = controller->IsVolumeControlLocked();
    const bool adjustable = controller->CanAdjustVolume();
    SetEnabledIf(m_volumeDecrease, adjustable);
    SetEnabledIf(m_volumeIncrease, adjustable);
    SetEnabledIf(m_volumeSlider, adjustable);
    if (m_volumeSlider) {
        const std::wstring fore =
            adjustable ? L"res='slider_fg.png' restype='REVIRADAVAZ' source='0,0,26,26' corner='5,12,0,13'"
                       : L"res='slider_fg.png' restype='REVIRADAVAZ' source='0,0,26,26' "
                         L"corner='5,12,0,13' fade='125'";
        if (m_volumeSlider->GetForeImage() != fore)
            m_volumeSlider->SetForeImage(fore);
    }
    SetVisibleIf(m_volumeLabel, !adjustable);
    const int stored = static_cast<int>(QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume);
    // A locked volume is still a real one, so the slider goes on showing it. Comparing first
    // avoids setting the slider to the value it already has, such as right after the store took it
    // from the slider.
    if (adjustable || locked) {
        if (m_volumeSlider && m_volumeSlider->GetValue() != stored)
            m_volumeSlider->SetValue(stored);
        if (!adjustable)
            InMeetingUpdatesSetTextOf(m_volumeLabel, str::kTheVolumeIsLockedByYour);
        return;
    }
    // Here the stored volume is not shown, so the slider rests at zero instead of suggesting a
    // level.
    if (m_volumeSlider && m_volumeSlider->GetValue() != 0)
        m_volumeSlider->SetValue(0);
    InMeetingUpdatesSetTextOf(m_volumeLabel, str::kTheVolumeCannotBeChangedOn);
}

void InMeeting::UpdateChatButton()
{
    // The meeting record's flag word; an unset (negative) word switches nothing off.
    const int32_t word = QBTAppData::GetInstance()->meetingInfo.meetingOptions[4];
    // The sign test has to come before the cast: -1 has all its bits set and would otherwise read
    // as chat off. A word of 0x200 disables the button; 0x1FF leaves it enabled.
    const bool off = word >= 0 && (static_cast<uint32_t>(word) & kChatOffBit) != 0;
    SetEnabledIf(m_chatButton, !off);
    SetEnabledIf(m_chatLabel, !off);
}

// Marks unread chat, but only while the chat view is closed, since an open view already shows the
// messages.
void InMeeting::UpdateChatBadge(QBTNotificationId id, int count)
{
    if (!IsShownPage() || !m_chatBadge || !m_chatButton)
        return;
    const bool chatHidden = !IsVisibleDialog(m_chatView);
    // New messages are reason enough for the badge, so count is not used on this path.
    if (id == QBTNotificationId::ChatMessagesReceived) {
        m_chatBadge->SetVisible(chatHidden);
    } else {
        // Other notifications carry a count to hold against the messages already stored: 5 against
        // 3 shows the badge, 5 against 5 hides it.
        const auto held = static_cast<int>(ChatMessageManager::GetInstance()->GetMessages().size());
        m_chatBadge->SetVisible(count > held && chatHidden);
    }
    // Read back from the badge after it was set, so the spoken name follows whichever branch ran.
    SetAccName(m_chatButton, m_chatBadge->IsOwnVisible() ? str::kChatNewMessages : str::kChat);
}

// Keeps one of two button and label pairs on show in the same cell: change view or change content.
// Only a resolved layout choice enables the view pair.
void InMeeting::UpdateChangeViewButtons()
{
    MeetingLayoutHelper* layout = MeetingLayoutHelper::GetInstance();
    if (layout->ResolveLayoutChoice()) {
        SetVisibleIf(m_changeContentButton, false);
        SetVisibleIf(m_changeContentLabel, false);
        SetVisibleIf(m_changeViewButton, true);
        SetVisibleIf(m_changeViewLabel, true);
        SetEnabledIf(m_changeViewButton, true);
        SetEnabledIf(m_changeViewLabel, true);
        return;
    }
    // Without a layout choice, shared content brings up the content pair; with no share either,
    // the view pair stays as a disabled placeholder and the cell is not left empty.
    const bool share = layout->HasShareContent();
    SetVisibleIf(m_changeContentButton, share);
    SetVisibleIf(m_changeContentLabel, share);
    SetVisibleIf(m_changeViewButton, !share);
    SetVisibleIf(m_changeViewLabel, !share);
    SetEnabledIf(m_changeViewButton, false);
    SetEnabledIf(m_changeViewLabel, false);
    if (IsVisibleDialog(m_changeViewDialog))
        HideHostedDialog(m_changeViewDialog);
    // Cleared after the hide, which still needs the pointer. OnVideoLayoutChanged tests this
    // pointer after calling here and must not refresh a dialog that was just dismissed.
    m_changeViewDialog = nullptr;
}

// Sets both badges alike, because either the view or the content pair may be the one on show.
void InMeeting::UpdateShareSourceBadges()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const bool fresh = store->HasNewShareContent();
    SetVisibleIf(m_changeViewBadge, fresh);
    SetVisibleIf(m_changeContentBadge, fresh);
    if (m_shareSourceCount)
        m_shareSourceCount->SetText(std::to_wstring(store->GetShareSourceList().size()));
}

// The indicator is only a picture, so the settings button's spoken name carries the same state for
// a screen reader.
void InMeeting::UpdateClosedCaptionIndicator()
{
    const bool on = QBTAppData::GetInstance()->closedCaption.captionSwitch != 0;
    SetVisibleIf(m_ccImage, on);
    SetAccName(m_settingButton, on ? str::kSettingsClosedCaptionsAreOn : str::kSettings);
}

// Runs the updates that depend on the video layout, from the options button to the paging arrows.
// The open view dialog comes last, because UpdateChangeViewButtons may hide it and clear its
// pointer.
void InMeeting::OnVideoLayoutChanged()
{
    UpdateOptionsButton();
    const VideoLayoutOptions v = QBTAppData::GetInstance()->videoLayoutOptions;
    // The order of the tests is the priority: byte 6 wins over byte 1, and byte 1 over byte 2,
    // with the speaker picture when none is set.
    if (v[6] != 0)
        SetImages(m_changeViewButton, Img(L"contentView.png"), Img(L"contentViewSelected.png"),
                  Faded(L"contentView.png"));
    else if (v[1] != 0)
        SetImages(m_changeViewButton, Img(L"galleryView.png"), Img(L"galleryViewSelected.png"),
                  Img(L"galleryViewDisabled.png"));
    else if (v[2] != 0)
        SetImages(m_changeViewButton, Img(L"thumbnailView.png"), Img(L"thumbnailViewSelected.png"),
                  Img(L"thumbnailView.png"));
    else
        SetImages(m_changeViewButton, Img(L"speakerView.png"), Img(L"speakerViewSelected.png"),
                  Faded(L"speakerView.png"));
    UpdateChangeViewButtons();
    UpdateShareSourceBadges();
    OnLayoutPagesChanged();
    if (IsVisibleDialog(m_changeViewDialog)) {
        if (IHostedMeetingDialog* dialog = AsHostedMeetingDialog(m_changeViewDialog))
            dialog->UpdateViewButtons();
    }
}

// Sets the arrows from the paging flags and notes the time, which holds RefreshGalleryArrows back
// for a while.
void InMeeting::OnLayoutPagesChanged()
{
    m_lastLayoutPagesTick = static_cast<uint32_t>(DuiLib::LoopBridge::NowMs());
    const QBTAppData* store = QBTAppData::GetInstance();
    const VideoLayoutOptions v = store->videoLayoutOptions;
    if (v[1] != 0) {
        m_pagingTarget = 0;
        const bool first = store->layoutExtra.flag0;
        const bool last = store->layoutExtra.flag1;
        // flag0 means nothing lies to the left and flag1 nothing to the right. Both set means a
        // single page, so the arrows are hidden; with only flag0 set, they show with just the
        // right one enabled.
        const bool shown = !(first && last);
        SetVisibleIf(m_galleryLayout, shown);
        if (shown) {
            SetEnabledIf(m_galleryLeft, !first);
            SetEnabledIf(m_galleryRight, !last);
        }
        return;
    }
    // Only the paging target changes here; if neither byte is set it keeps its former value. The
    // arrows are hidden in both cases.
    if (v[2] != 0)
        m_pagingTarget = 1;
    SetVisibleIf(m_galleryLayout, false);
}

void InMeeting::RefreshGalleryArrows()
{
    const auto now = static_cast<uint32_t>(DuiLib::LoopBridge::NowMs());
    // Unsigned subtraction stays right when the 32-bit tick wraps: from 0xFFFFFF00 to 0x00000100
    // gives 0x200, or 512 ms. Until more than the quiet time has passed, the state set by
    // OnLayoutPagesChanged stands.
    if (now - m_lastLayoutPagesTick <= kLayoutPagesQuietMs)
        return;
    if (MeetingLayoutHelper::GetInstance()->IsVideoPositionOptionOn()) {
        SetVisibleIf(m_galleryLayout, false);
        return;
    }
    SetVisibleIf(m_galleryLayout, true);
    const QBTAppData* store = QBTAppData::GetInstance();
    SetEnabledIf(m_galleryLeft, !store->layoutExtra.flag0);
    SetEnabledIf(m_galleryRight, !store->layoutExtra.flag1);
}
