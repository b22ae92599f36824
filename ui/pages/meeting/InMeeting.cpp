// The in-meeting page: construction, its controls, showing and hiding, and the notification table.
#include "ui/pages/meeting/InMeeting.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIHighDpi.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/LeaveMeeting.h"
#include "win/TopLevelWindow.h"

namespace {

// Dialogs of the factory that a hidden meeting page must not leave behind, in closing order.
constexpr DialogType kDialogsClosedOnHide[] = {DialogType::HostAskStartVideo,        DialogType::HostAskUnmute,
                                               DialogType::CameraControlRequest,     DialogType::DeviceRename,
                                               DialogType::CameraAdvancedSetting,    DialogType::UnlockSettings,
                                               DialogType::RoomYesNoPrompt,          DialogType::SelectDisplay,
                                               DialogType::MultiShareConfirm,        DialogType::ScreenSourceConfirm,
                                               DialogType::ScreenSourceConfirmSecond};

// The notification table, in registration order.
constexpr QBTNotificationId kInMeetingNotifications[] = {
    QBTNotificationId::MeetingAudioStatus,    QBTNotificationId::MeetingVideoStatus,
    QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::MeetingOptionsUpdated,
    QBTNotificationId::RecordingEmailResult,  QBTNotificationId::RecordingEmailChanged,
    QBTNotificationId::LayoutStatusReset,     QBTNotificationId::LayoutStatus,
    QBTNotificationId::VideoLayoutUpdated,    QBTNotificationId::InitialParticipants,
    QBTNotificationId::ParticipantsChanged,   QBTNotificationId::WebSettingsUpdated,
    QBTNotificationId::SettingsLockChanged,   QBTNotificationId::SpeakerVolume,
    QBTNotificationId::HostAsksStartVideo,    QBTNotificationId::HostAsksUnmute,
    QBTNotificationId::ShareInMeetingAction,  QBTNotificationId::CameraControlHidden,
    QBTNotificationId::ClosedCaption,         QBTNotificationId::SipServiceUpdated,
    QBTNotificationId::SipCallTerminated,     QBTNotificationId::SipCallPageAction,
    QBTNotificationId::SipCallStatus,         QBTNotificationId::FarEndCameraChanged,
    QBTNotificationId::CameraControlButton,   QBTNotificationId::CallHungUp,
    QBTNotificationId::ViewChangeRequested,   QBTNotificationId::ViewDisplayData,
    QBTNotificationId::ChatMeetingState,      QBTNotificationId::ChatMessagesReceived,
    QBTNotificationId::SendEmailResult,       QBTNotificationId::MeetingInfoUpdated};

// For controls whose visible words are also what a screen reader should say. A null control is
// ignored, so callers need not check what the layout contains.
void SetTextAndName(DuiLib::CControlUI* control, UINT id)
{
    if (!control)
        return;
    const std::wstring text = LoadStringFromRes(id);
    control->SetText(text);
    control->SetAccessibleName(text);
}

// Sets only the visible words. DoInit pairs it with SetAccNameOf on the button beside the label,
// so that the control taking the focus is the one with a name.
void SetLabelText(DuiLib::CControlUI* label, UINT id)
{
    if (label)
        label->SetText(LoadStringFromRes(id));
}

void SetAccNameOf(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetAccessibleName(LoadStringFromRes(id));
}

} // namespace

// Works out the area the page may use, builds its layout and tags it with its page type. The
// controls are looked up and wired in DoInit, not here.
InMeeting::InMeeting(DuiLib::CPaintManagerUI* paintManager) : m_paintManager(paintManager)
{
    SetName(L"InMeeting");
    MainWindow* window = MainWindow::GetInstance();
    if (HWND hwnd = window->GetHWND())
        m_windowRect = DuiLib::CHighDpi::GetWindowRectHdpi(hwnd);
    // A width of zero or less means that no window rectangle was obtained. The replacement starts
    // at 0,0, so its right and bottom edges equal the client width and height.
    if (m_windowRect.right - m_windowRect.left <= 0 && paintManager) {
        // Without a window (tests) the paint manager's client area is the page's world.
        const SIZE client = paintManager->GetClientSize();
        m_windowRect = {0, 0, client.cx, client.cy};
    }
    // A missing layout is logged and construction carries on. The page then exists without its
    // controls, one more reason why the methods here test a pointer before using it.
    if (!page_kit::BuildLayout(this, kLayoutId, this, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InMeeting, InMeeting(), layout 108 is missing ";
    }
    SetTag(TypeNumber(kPageType));
}

InMeeting::~InMeeting()
{
    // Unregistering comes first, so no notification reaches the page while its dialogs are being
    // destroyed. InstanceIfAlive is used because the centre may already be gone when the program
    // shuts down.
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->UnRegisterNotification(this);
    // The container destroys every hosted dialog with it; nothing may point at them afterwards.
    if (m_container)
        m_container->RemoveAll();
    ForgetDialogs();
}

// Drops the pointers without destroying or hiding anything. Call it only when the dialogs are gone
// or about to be, because afterwards the page can no longer reach them to close them.
void InMeeting::ForgetDialogs()
{
    m_changeViewDialog = m_thumbnailOptionsDialog = m_speakerOptionsDialog = nullptr;
    m_participantsDialog = m_settingsDialog = m_meetingInfoDialog = nullptr;
    m_cameraControl = m_farEndCameraControl = m_shareCameraControl = nullptr;
    m_shareDialog = m_chatView = m_switchCameraMenu = nullptr;
    m_leaveDialog = nullptr;
}

// Resets what FindControls fills in, so that no pointer into an earlier control tree survives a
// second DoInit. A control member added there belongs here as well.
void InMeeting::ClearControlPointers()
{
    m_container = nullptr;
    m_mainPanel = nullptr;
    // Taken by reference: a copy of each row would be set to null and m_rows would keep its old
    // pointers.
    for (auto& row : m_rows)
        row = nullptr;
    // In a chain like this each member receives the value of the one on its right, not nullptr
    // itself. Members can share a chain only if their pointer types convert that way, which is why
    // labels, buttons and plain controls are grouped apart.
    m_roomNameLabel = m_titleLabel = m_numberLabel = nullptr;
    m_sipCallButton = nullptr;
    m_micLayout = m_videoLayout = m_shareLayout = nullptr;
    m_micButton = m_videoButton = m_shareButton = nullptr;
    m_micLabel = m_videoLabel = m_shareLabel = nullptr;
    m_leftControl = m_rightControl = nullptr;
    m_changeViewLayout = m_changeViewBadge = m_changeContentBadge = nullptr;
    m_changeViewButton = m_changeContentButton = nullptr;
    m_changeViewLabel = m_changeContentLabel = m_shareSourceCount = nullptr;
    m_switchCameraLayout = m_cameraControlLayout = m_participantsLayout = nullptr;
    m_switchCameraButton = m_cameraControlButton = m_participantsButton = nullptr;
    m_switchCameraLabel = m_cameraControlLabel = m_participantsLabel = nullptr;
    m_participantsRedAlert = m_participantsWhiteAlert = nullptr;
    m_inviteLayout = m_recordingLayout = m_settingLayout = m_chatLayout = m_leaveLayout = nullptr;
    m_inviteButton = m_recordingButton = m_settingButton = m_chatButton = m_leaveButton = nullptr;
    m_inviteLabel = m_recordingLabel = m_chatLabel = m_leaveLabel = nullptr;
    m_chatBadge = nullptr;
    m_meetingInfoButton = nullptr;
    m_volumeSlider = nullptr;
    m_volumeDecrease = m_volumeIncrease = nullptr;
    m_volumeLabel = nullptr;
    m_optionsButton = nullptr;
    m_galleryLayout = nullptr;
    m_galleryLeft = m_galleryRight = nullptr;
    m_ccImage = nullptr;
}

// Looks the controls up by their names in the layout, so a name changed there must be changed here
// too. A control that is not found leaves a null pointer, and the rest of the page treats that as
// a feature the layout does not offer.
void InMeeting::FindControls()
{
    using namespace DuiLib;
    // For members that need nothing beyond the base control type, such as layouts and badges. The
    // others go through page_kit::Find, which returns the type they are used as.
    auto control = [this](const wchar_t* name) { return FindSubControl(name); };
    m_container = page_kit::Find<CContainerUI>(this, L"InMeeting_Container");
    m_mainPanel = page_kit::Find<CContainerUI>(this, L"InMeeting_Main_Panel");
    // The position is the row number less one, so m_rows[0] is the first line. The loop's bound of
    // 4 has to change together with this array and with m_rows.
    const wchar_t* rows[4] = {L"InMeeting_FirstLine_Layout", L"InMeeting_SecondLine_Layout",
                              L"InMeeting_ThirdLine_Layout", L"InMeeting_FourthLine_Layout"};
    for (int i = 0; i < 4; ++i)
        m_rows[i] = control(rows[i]);
    m_roomNameLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_RoomName_Label");
    m_titleLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_MeetingTitle_Label");
    m_numberLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_MeetingNumber_Label");
    m_sipCallButton = page_kit::Find<CButtonUI>(this, L"InMeeting_SIPCall_Button");
    m_micLayout = control(L"InMeeting_MuteUnmuteMicrophone_Layout");
    m_micButton = page_kit::Find<CButtonUI>(this, L"InMeeting_MuteUnmuteMicrophone_Button");
    m_micLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_MuteUnmuteMicrophone_Label");
    m_videoLayout = control(L"InMeeting_StartStopVideo_Layout");
    m_videoButton = page_kit::Find<CButtonUI>(this, L"InMeeting_StartStopVideo_Button");
    m_videoLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_StartStopVideo_Label");
    m_shareLayout = control(L"InMeeting_ShareContent_Layout");
    m_shareButton = page_kit::Find<CButtonUI>(this, L"InMeeting_ShareContent_Button");
    m_shareLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_ShareContent_Label");
    m_leftControl = control(L"InMeeting_Left_Control");
    m_rightControl = control(L"InMeeting_Right_Control");
    m_changeViewLayout = control(L"InMeeting_ChangeView_Layout");
    m_changeViewButton = page_kit::Find<CButtonUI>(this, L"InMeeting_ChangeView_Button");
    m_changeViewLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_ChangeView_Label");
    m_changeViewBadge = control(L"InMeeting_ChangeView_NewMultiShare");
    m_changeContentButton = page_kit::Find<CButtonUI>(this, L"InMeeting_ChangeContent_Button");
    m_changeContentLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_ChangeContent_Label");
    m_changeContentBadge = control(L"InMeeting_ChangeContent_NewMultiShare");
    m_shareSourceCount = page_kit::Find<CLabelUI>(this, L"InMeeting_ChangeContent_ShareSourceCnt");
    m_switchCameraLayout = control(L"InMeeting_SwitchCamera_Layout");
    m_switchCameraButton = page_kit::Find<CButtonUI>(this, L"InMeeting_SwitchCamera_Button");
    m_switchCameraLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_SwitchCamera_Label");
    m_cameraControlLayout = control(L"InMeeting_CameraControl_Layout");
    m_cameraControlButton = page_kit::Find<CButtonUI>(this, L"InMeeting_CameraControl_Button");
    m_cameraControlLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_CameraControl_Label");
    m_participantsLayout = control(L"InMeeting_ManageParticipants_Layout");
    m_participantsButton = page_kit::Find<CButtonUI>(this, L"InMeeting_ManageParticipants_Button");
    m_participantsLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_ManageParticipants_Label");
    m_participantsRedAlert = page_kit::Find<CLabelUI>(this, L"InMeeting_ParticipantsRedAlert_Label");
    m_participantsWhiteAlert = page_kit::Find<CLabelUI>(this, L"InMeeting_ParticipantsWhiteAlert_Label");
    m_inviteLayout = control(L"InMeeting_Invite_Layout");
    m_inviteButton = page_kit::Find<CButtonUI>(this, L"InMeeting_Invite_Button");
    m_inviteLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_Invite_Label");
    m_recordingLayout = control(L"InMeeting_StartRecording_Layout");
    m_recordingButton = page_kit::Find<CButtonUI>(this, L"InMeeting_StartRecording_Button");
    m_recordingLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_StartRecording_Label");
    m_settingLayout = control(L"InMeeting_Setting_Layout");
    m_settingButton = page_kit::Find<CButtonUI>(this, L"InMeeting_Setting_Button");
    m_chatLayout = control(L"InMeeting_ViewChat_Layout");
    m_chatButton = page_kit::Find<CButtonUI>(this, L"InMeeting_ViewChat_Button");
    m_chatLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_ViewChat_Label");
    m_chatBadge = control(L"InMeeting_ChatNotify_Image");
    m_leaveLayout = control(L"InMeeting_Leave_Layout");
    m_leaveButton = page_kit::Find<CButtonUI>(this, L"InMeeting_Leave_Button");
    m_leaveLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_Leave_Label");
    m_meetingInfoButton = page_kit::Find<CButtonUI>(this, L"InMeeting_MeetingInfo_Button");
    m_volumeSlider = page_kit::Find<CSliderUI>(this, L"InMeeting_Volume_Slider");
    // The slider shows no words: a reader hears what it sets.
    if (m_volumeSlider)
        m_volumeSlider->SetAccessibleName(LoadStringFromRes(str::kVolume));
    m_volumeDecrease = page_kit::Find<CButtonUI>(this, L"InMeeting_Volume_Decrease_Button");
    m_volumeIncrease = page_kit::Find<CButtonUI>(this, L"InMeeting_Volume_Increase_Button");
    m_volumeLabel = page_kit::Find<CLabelUI>(this, L"InMeeting_VolumeControl_Label");
    m_optionsButton = page_kit::Find<CButtonUI>(this, L"InMeeting_Options_Button");
    m_galleryLayout = control(L"InMeeting_GalleryView_Layout");
    m_galleryLeft = page_kit::Find<CButtonUI>(this, L"InMeeting_GalleryViewLeftArrow_Button");
    m_galleryRight = page_kit::Find<CButtonUI>(this, L"InMeeting_GalleryViewRightArrow_Button");
    m_ccImage = control(L"InMeeting_CC_Image");
}

// Needs the pointers from FindControls, so it has to run after it. A null control is passed over
// and simply stays without a handler.
void InMeeting::BindHandlers()
{
    if (m_sipCallButton)
        m_sipCallButton->OnNotify += DuiLib::MakeDelegate(this, &InMeeting::OnSipCallClicked);
    // These buttons share OnButtonClicked. A new button does nothing when clicked until it is
    // added here or, like the options button, given a handler of its own.
    DuiLib::CControlUI* dispatched[] = {
        m_micButton,           m_videoButton,        m_shareButton,       m_changeViewButton,  m_changeContentButton,
        m_cameraControlButton, m_participantsButton, m_inviteButton,      m_recordingButton,   m_settingButton,
        m_chatButton,          m_leaveButton,        m_meetingInfoButton, m_switchCameraButton};
    for (DuiLib::CControlUI* control : dispatched) {
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &InMeeting::OnButtonClicked);
    }
    if (m_volumeSlider)
        m_volumeSlider->OnNotify += DuiLib::MakeDelegate(this, &InMeeting::OnVolumeChanged);
    // The slider shows no text of its own: a reader hears what it sets.
    SetAccNameOf(m_volumeSlider, str::kVolume);
    // Both step buttons lead to one handler, which therefore has to tell from the notification
    // which of them was pressed. The gallery arrows below work the same way.
    for (DuiLib::CControlUI* control : {m_volumeDecrease, m_volumeIncrease}) {
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &InMeeting::OnVolumeStepClicked);
    }
    if (m_optionsButton)
        m_optionsButton->OnNotify += DuiLib::MakeDelegate(this, &InMeeting::OnOptionsClicked);
    for (DuiLib::CControlUI* control : {m_galleryLeft, m_galleryRight}) {
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &InMeeting::OnGalleryArrowClicked);
    }
}

// Can run again when the page gets a new control tree. The order matters: old pointers are
// dropped, the new controls found, the fixed texts set, handlers bound, the changing state drawn,
// and only then are notifications taken.
void InMeeting::DoInit()
{
    // Hosted dialogs live in the container found here; any kept from an earlier tree are gone.
    ForgetDialogs();
    ClearControlPointers();
    FindControls();

    if (m_roomNameLabel) {
        // The room name is held as UTF-8 and the controls take wide strings, so it is converted
        // once and used for both the text and the accessible name.
        const std::wstring name = Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName());
        m_roomNameLabel->SetText(name);
        m_roomNameLabel->SetAccessibleName(name);
        m_roomNameLabel->SetTabStop(true);
    }
    if (m_titleLabel) {
        SetTextAndName(m_titleLabel, str::kMeeting);
        // Makes the title a stop for keyboard users. SetVisible gives it the focus whenever the
        // page is shown, so a screen reader starts with the page's name.
        m_titleLabel->SetTabStop(true);
        // The width is fixed to that of the words just set, so this must follow SetTextAndName.
        // Changing the title later without measuring again would leave the old width in place.
        m_titleLabel->SetFixedWidth(m_titleLabel->MeasureText().cx);
    }
    SetTextAndName(m_sipCallButton, str::kPhone);
    SetLabelText(m_changeViewLabel, str::kChangeView);
    SetAccNameOf(m_changeViewButton, str::kChangeView);
    SetLabelText(m_changeContentLabel, str::kChangeContent);
    SetAccNameOf(m_changeContentButton, str::kChangeContent);
    SetLabelText(m_switchCameraLabel, str::kSwitchCamera);
    SetAccNameOf(m_switchCameraButton, str::kSwitchCamera);
    SetLabelText(m_cameraControlLabel, str::kCameraControl);
    SetAccNameOf(m_cameraControlButton, str::kCameraControl);
    SetLabelText(m_inviteLabel, str::kInvite);
    SetAccNameOf(m_inviteButton, str::kInvite);
    SetAccNameOf(m_settingButton, str::kSettings);
    SetLabelText(m_chatLabel, str::kChat);
    SetAccNameOf(m_chatButton, str::kChat);
    SetLabelText(m_leaveLabel, str::kLeave2279);
    SetAccNameOf(m_leaveButton, str::kLeave2279);
    if (m_meetingInfoButton)
        m_meetingInfoButton->SetAccessibleName(L"meeting info");
    SetAccNameOf(m_volumeDecrease, str::kVolumeDown);
    SetAccNameOf(m_volumeIncrease, str::kVolumeUp);
    SetTextAndName(m_optionsButton, str::kOptions);
    SetAccNameOf(m_galleryLeft, str::kPreviousPage);
    SetAccNameOf(m_galleryRight, str::kNextPage);

    BindHandlers();
    // Fills in what depends on the meeting's present state, such as the buttons and the volume.
    // The calls above set only the words that stay the same throughout.
    RefreshAll();
    PlaceCornerButtons();
    // Comes last, so that a notification finds the controls already looked up and bound.
    RegisterNotifications();
}

// The table and the switch in OnNotification belong together. An id missing from the table is not
// delivered through this registration, and an id without a case ends in default and is ignored.
// The destructor takes back all the registrations with one call.
void InMeeting::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : kInMeetingNotifications)
        center->RegisterNotification(id, this);
}

bool InMeeting::IsShownPage() const
{
    return IsVisible();
}

// Both directions do more than switch the flag. Showing brings the controls up to date and raises
// the window; hiding first clears away the dialogs that would otherwise outlive the page on
// screen.
void InMeeting::SetVisible(bool visible)
{
    if (visible) {
        // While the page is hidden OnNotification drops many updates, so the controls may be out
        // of date. Refreshing before the page becomes visible keeps the old state from showing for
        // a moment.
        RefreshAll();
        PrepareChatView();
        DuiLib::CContainerUI::SetVisible(true);
        // The meeting comes to the front of whatever else the desktop shows.
        if (win::TopLevelWindow* window = MainWindow::GetInstance()->GetTopLevelWindow())
            window->Raise();
        // The focus is set after the page has become visible, since a hidden control is no target
        // for it.
        if (m_titleLabel)
            m_titleLabel->SetFocus();
    } else {
        // The participants and meeting info dialogs live in the page's own container, so they are
        // hidden here. The dialogs closed below belong to the factory and are closed by type,
        // without the page holding a pointer to them.
        if (m_participantsDialog)
            HideHostedDialog(m_participantsDialog);
        if (m_meetingInfoDialog)
            HideHostedDialog(m_meetingInfoDialog);
        DialogFactory* factory = DialogFactory::GetInstance();
        factory->CloseDialog(DialogType::RecordingEmailInput);
        factory->CloseDialog(DialogType::RecordingConfirm);
        // The camera control requests are ended and declined before the loop closes the
        // CameraControlRequest dialog, so the request does not stay open once its dialog has gone.
        RemoteCameraControlManager::GetInstance()->EndRequest();
        RemoteCameraControlManager::GetInstance()->DeclineRequest();
        for (DialogType type : kDialogsClosedOnHide)
            factory->CloseDialog(type);
        // The page itself is hidden only after its dialogs have been dealt with.
        DuiLib::CContainerUI::SetVisible(false);
    }
    AfterVisibilityChange();
}

// Runs after showing as well as after hiding, so anything added here has to suit both directions.
void InMeeting::AfterVisibilityChange()
{
    // The next use builds these afresh; the old instances stay hidden in the container.
    m_settingsDialog = nullptr;
    m_cameraControl = nullptr;
    if (m_switchCameraMenu) {
        // The member is cleared before the menu is removed, so code that runs during the removal
        // sees no menu instead of one being taken down. The local copy keeps the pointer for the
        // two container calls.
        DuiLib::CControlUI* menu = m_switchCameraMenu;
        m_switchCameraMenu = nullptr;
        // The menu is removed only if the container still lists it. An index below zero means that
        // it is no longer there.
        if (m_container && m_container->GetItemIndex(menu) >= 0)
            m_container->Remove(menu);
    }
    // In silent mode that page is requested after each change of visibility, so showing the
    // meeting page does not leave it as the last page asked for.
    if (QBTParticipantsUtil::GetInstance()->silentMode)
        PageController::GetInstance()->ShowPage(PageType::SilentMode, true, {});
}

// Sends each notification to the methods that redraw the part concerned. What a and b hold depends
// on the id, and they are handed on unread except for CallHungUp, which tests a here.
void InMeeting::OnNotification(QBTNotificationId id, int a, int b)
{
    // Read once for the whole switch. The cases from MeetingAudioStatus to HostAsksUnmute act only
    // on a shown page, and RefreshAll redraws it when it next appears. Those from
    // ShareInMeetingAction onwards act whether it is shown or not.
    const bool shown = IsShownPage();
    switch (id) {
    case QBTNotificationId::MeetingAudioStatus:
        if (shown)
            UpdateMicrophoneButton();
        return;
    case QBTNotificationId::MeetingVideoStatus:
        if (!shown)
            return;
        // A change in the video status can affect more than the video button, so the camera
        // control and switch camera buttons are redrawn with it.
        UpdateVideoButton();
        UpdateCameraControlButton();
        UpdateSwitchCameraButton();
        return;
    case QBTNotificationId::DeviceSettingsUpdated:
        if (!shown)
            return;
        // New device settings can touch the speaker, cameras, sharing and microphone at once, so
        // each control that depends on a device is redrawn.
        UpdateVolumeControls();
        UpdateSwitchCameraButton();
        UpdateShareButton();
        UpdateMicrophoneButton();
        UpdateMicrophoneForPhoneAudio();
        return;
    case QBTNotificationId::MeetingOptionsUpdated:
        if (shown)
            UpdateRecordingButton();
        return;
    case QBTNotificationId::RecordingEmailResult:
        if (shown)
            OnRecordingEmailResult();
        return;
    case QBTNotificationId::RecordingEmailChanged:
        if (shown)
            OnRecordingEmailNotice();
        return;
    case QBTNotificationId::LayoutStatusReset:
        if (!shown)
            return;
        // Both layout notifications redraw the options button. A reset then only refreshes the
        // gallery arrows, while LayoutStatus goes through OnLayoutPagesChanged.
        UpdateOptionsButton();
        RefreshGalleryArrows();
        return;
    case QBTNotificationId::LayoutStatus:
        if (!shown)
            return;
        UpdateOptionsButton();
        OnLayoutPagesChanged();
        return;
    case QBTNotificationId::VideoLayoutUpdated:
        if (shown)
            OnVideoLayoutChanged();
        return;
    case QBTNotificationId::InitialParticipants:
        if (shown)
            UpdateParticipantsButton();
        return;
    case QBTNotificationId::ParticipantsChanged:
        if (!shown)
            return;
        UpdateParticipantsButton();
        // Checked whenever the participants change, because the person whose camera is being
        // controlled may be among those who left.
        CheckFarEndCamera();
        return;
    case QBTNotificationId::WebSettingsUpdated:
    case QBTNotificationId::SettingsLockChanged:
    case QBTNotificationId::SpeakerVolume:
        // Web settings, the settings lock and the speaker volume all end in the same redraw, so no
        // case needs to know which of them changed.
        if (shown)
            UpdateVolumeControls();
        return;
    case QBTNotificationId::HostAsksStartVideo:
        if (shown)
            OnHostAsksStartVideo(a);
        return;
    case QBTNotificationId::HostAsksUnmute:
        if (shown)
            OnHostAsksUnmute(a, b);
        return;
    case QBTNotificationId::ShareInMeetingAction:
        ShowShareCameraControl();
        return;
    case QBTNotificationId::CameraControlHidden:
        // Once the camera control is hidden, the share dialog accepts input again. IsVisibleDialog
        // also covers the case where no share dialog has been created.
        if (IsVisibleDialog(m_shareDialog))
            m_shareDialog->SetEnabled(true);
        return;
    case QBTNotificationId::ClosedCaption:
        UpdateClosedCaptionIndicator();
        return;
    case QBTNotificationId::SipServiceUpdated:
    case QBTNotificationId::SipCallTerminated:
    case QBTNotificationId::SipCallStatus:
        // The service's state, the end of a call and its status share one redraw of the phone
        // button. This runs on a hidden page too, so the button is current before the page is
        // shown.
        UpdateSipCallButton();
        return;
    case QBTNotificationId::SipCallPageAction:
        OnCallPageEvent(true);
        return;
    case QBTNotificationId::FarEndCameraChanged:
        OnFarEndCameraControl(a, b);
        return;
    case QBTNotificationId::CameraControlButton:
        ShowParticipantsDialog();
        return;
    case QBTNotificationId::CallHungUp:
        // Other values of a are ignored. A match goes to the same handler as SipCallPageAction,
        // but with false in place of true.
        if (a == 21)
            OnCallPageEvent(false);
        return;
    case QBTNotificationId::ViewChangeRequested:
        UpdateShareSourceBadges();
        return;
    case QBTNotificationId::ViewDisplayData:
        // New display data redraws the change view buttons first and then the badges on them.
        // ViewChangeRequested needs only the badges.
        UpdateChangeViewButtons();
        UpdateShareSourceBadges();
        return;
    case QBTNotificationId::ChatMeetingState:
    case QBTNotificationId::ChatMessagesReceived:
        // The id is passed along because two chat notifications share this case, and
        // UpdateChatBadge needs it to know how to read a.
        UpdateChatBadge(id, a);
        return;
    case QBTNotificationId::SendEmailResult:
        OnEmailSent(a);
        return;
    case QBTNotificationId::MeetingInfoUpdated:
        UpdateChatButton();
        UpdateMeetingNumber();
        return;
    default:
        return;
    }
}

// Accepts null, so callers can pass a dialog member without checking whether the dialog has been
// created. It asks for the dialog's own visible flag.
bool InMeeting::IsVisibleDialog(const DuiLib::CControlUI* dialog) const
{
    return dialog && dialog->IsOwnVisible();
}
