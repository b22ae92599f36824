/*
 * Steers a camera from a panel in the meeting: the room's own, the one shared as content, or
 * another participant's. SetCameraTarget chooses which through m_mode, and should be called before
 * SetVisible(true), which lays the panel out for that mode. The Update methods draw from the
 * stores and keep little of their own; what the user does goes to the controller or the app
 * service, and notifications then redraw the visible panel. Four timers repeat a movement, detect
 * a long press on a preset, and hold back quick repeats of preset taps and zoom changes; hiding
 * the panel stops them all.
 */
#include "ui/pages/controls/camera/CameraControl.h"

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/QBTParticipantFlags.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/controls/camera/CameraPresetMenu.h"
#include "ui/pages/controls/camera/CameraRecords.h"
#include "ui/pages/controls/camera/InMeetingSwitchCamera.h"
#include "win/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

namespace flags = qbt_sdk::participant;

// The accessible names of up, down, left, right, zoom in and zoom out.
constexpr UINT kCameraControlMoveNames[6] = {str::kTiltUp,   str::kTiltDown, str::kPanLeft,
                                             str::kPanRight, str::kZoomIn,   str::kZoomOut};
constexpr int kCameraControlTitleMargin = 20;

// The index here is the direction code: BindEvents stores it on the button and MoveCamera sends
// it. This table, the images and the accessible names must therefore keep one order, with the four
// movements before the two zooms.
const wchar_t* const kCameraControlMoveButtonNames[6] = {
    L"CameraControl_MoveUp_Button",    L"CameraControl_MoveDown_Button", L"CameraControl_MoveLeft_Button",
    L"CameraControl_MoveRight_Button", L"CameraControl_ZoomIn_Button",   L"CameraControl_ZoomOut_Button",
};
const wchar_t* const kCameraControlMoveImages[6] = {
    L"res='CAMERACONTROLUP.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'",
    L"res='CAMERACONTROLDOWN.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'",
    L"res='CAMERACONTROLLEFT.png' restype='REVIRADAVAZ' source='30,30,75,75' dest='20,30,65,75' corner='0,0,0,0'",
    L"res='CAMERACONTROLRIGHT.png' restype='REVIRADAVAZ' source='30,0,70,90' dest='42,0,82,90' corner='0,0,0,0'",
    L"res='CAMERACONTROLZOOMIN.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'",
    L"res='CAMERACONTROLZOOMOUT.png' restype='REVIRADAVAZ' source='0,0,0,0' corner='0,0,0,0'",
};
// The icon stands inside the button's left text padding, centred in its height, clear of the
// border (the far-end button of the layout places it the same way).
constexpr const wchar_t* kCameraControlSwitchImage = L"res='SWITCHCAMERASMALLHIGHLIGHTED.PNG' restype='REVIRADAVAZ' "
                                                     L"source='0,0,0,0' dest='16,14,44,42' corner='0,0,0,0'";
// Appended to an image string to draw a disabled button faded; the leading blank separates it from
// the attribute before it.
constexpr const wchar_t* kCameraControlFade = L" fade ='125'";

void CameraControlShow(DuiLib::CControlUI* control, bool shown)
{
    if (control)
        control->SetVisible(shown);
}

void CameraControlSetText(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetText(LoadStringFromRes(id));
}

IQBTAppService* CameraControlService()
{
    return QBTController::GetInstance()->GetService();
}

// The callers pass an empty id for the room's own video and a camera id for the content camera.
// Without a service the request is dropped.
void CameraControlMirror(bool on, const std::wstring& cameraId)
{
    if (IQBTAppService* service = CameraControlService())
        service->MirrorVideo(on, cameraId);
}

std::wstring CameraControlWide(const std::string& text)
{
    return Bsx::Utf8ToWide(text);
}

} // namespace

// ----- Pure rules ------------------------------------------------------------------------------

SIZE CameraControl::PanelSizeFor(int windowWidth, int windowHeight)
{
    // Three quarters of the window's width and 88.5% of its height, cut to whole numbers:
    // 1920x1080 gives 1440x955, as long as 955 is not below the minimum height.
    int w = static_cast<int>(windowWidth * 0.75);
    int h = static_cast<int>(windowHeight * 0.885);
    // A panel that is too low is raised to the minimum height and widened in the same proportion:
    // at half the minimum height its width doubles. The `h > 0` test also keeps the division from
    // a zero height; a window without height keeps its computed width.
    if (h < kMinHeight && h > 0) {
        w = static_cast<int>(static_cast<double>(w) / static_cast<double>(h) * kMinHeight);
        h = kMinHeight;
    } else if (h <= 0) {
        h = kMinHeight;
    }
    return SIZE{w, h};
}

// The added 1 keeps the slowest position from sending 0, the value UpdateSpeedSlider takes for "no
// speed control". Slider 0 gives 1, and 127 gives 12700 / 255 = 49, plus 1, so 50.
int CameraControl::SpeedFromSlider(int value)
{
    return value * 100 / 255 + 1;
}

// Speed 50 gives 12750 / 100 = 127, plus 1, so 128. Speed 100 would give 256, which is why the
// result is capped at 255.
int CameraControl::SliderFromSpeed(int speed)
{
    return std::min(255, speed * 255 / 100 + 1);
}

Bsx::CStringT CameraControl::FarEndTitle(const Bsx::CStringT& format, const Bsx::CStringT& name, unsigned languageId)
{
    // One rule for the possessive in every far-end camera text: the offer dialog's and this title.
    return RemoteCameraControlManager::BuildOfferText(format, name, languageId);
}

// ----- Life --------------------------------------------------------------------------------------

CameraControl::CameraControl()
{
    SetName(L"CameraControl");
    MainWindow* window = MainWindow::GetInstance();
    m_paintManager = window->GetPaintManager();
    m_callback = window;
    // Measured once, here; DoInit sizes the panel from this rectangle, not from the window as it
    // is later.
    m_windowRect = DuiLib::CHighDpi::GetWindowRectHdpi(window->GetHWND());
    if (!page_kit::BuildLayout(this, kLayoutId, m_callback, m_paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]Class: CameraControl, layout " << kLayoutId << " is missing ";
}

CameraControl::~CameraControl()
{
    // Notifications and timers are cut off first, so that neither can call into an object whose
    // menus are already gone.
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    KillAllTimers();
    // The callback is cleared before the menu is destroyed, so that the menu's end cannot call
    // back into this half-destroyed panel.
    if (m_switchCameraMenu)
        m_switchCameraMenu->SetOnClosed(nullptr);
    m_switchCameraMenu.reset();
    m_presetMenu.reset();
}

// Any mode other than content camera or far end becomes near end. The user id is kept only for the
// far end and is 0 otherwise. Nothing is redrawn here: the new mode shows at the next
// SetVisible(true).
void CameraControl::SetCameraTarget(int mode, int userId)
{
    m_mode = (mode == kModeContentCamera || mode == kModeFarEnd) ? mode : kModeNearEnd;
    m_farEndUserId = m_mode == kModeFarEnd ? userId : 0;
}

void CameraControl::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (const QBTNotificationId id : {QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::MeetingVideoStatus,
                                       QBTNotificationId::CameraControlUnused, QBTNotificationId::CameraIntelligentZoom,
                                       QBTNotificationId::CameraControlState, QBTNotificationId::CameraPresets,
                                       QBTNotificationId::CameraControlMode, QBTNotificationId::SettingsLockChanged,
                                       QBTNotificationId::CameraPresetRenamed, QBTNotificationId::ParticipantsChanged})
        center->RegisterNotification(id, this);
}

// FindControls must come before everything that uses the control pointers, and the notifications
// are registered last, so that the first one meets a panel that is fully set up. The switch-camera
// menu is created only if there is none yet.
void CameraControl::DoInit()
{
    UpdateLayoutSize();
    FindControls();
    DuiLib::OnChanged(m_speedSlider, this, &CameraControl::OnSpeedSliderNotify);
    if (!m_switchCameraMenu) {
        m_switchCameraMenu = std::make_unique<InMeetingSwitchCamera>();
        (void)m_switchCameraMenu->InitMenu(MainWindow::GetInstance()->GetHWND());
    }
    SetAccessibleNames();
    BindEvents();
    UpdateTitle();
    UpdateMoveButtons();
    UpdateMirrorAndSwitchCamera();
    UpdateIntelligentZoom();
    UpdatePresets();
    RegisterNotifications();
}

// Sizes the card through its width and height panels, then fits the rows and columns inside it.
// m_panelWidth is kept for UpdateTitle, which works out from it how much room the title has.
void CameraControl::UpdateLayoutSize()
{
    const SIZE size = PanelSizeFor(m_windowRect.right - m_windowRect.left, m_windowRect.bottom - m_windowRect.top);
    m_panelWidth = size.cx;
    auto* width = page_kit::Find<DuiLib::CControlUI>(this, L"CameraControl_Width_Panel");
    auto* height = page_kit::Find<DuiLib::CControlUI>(this, L"CameraControl_Height_Panel");
    if (width)
        width->SetFixedWidth(size.cx);
    if (height) {
        height->SetFixedHeight(size.cy);
        if (width) {
            width->SetFixedWidth(size.cx);
            // As tall as its content, so that the card stands centred on the page.
            width->SetFixedHeight(size.cy);
        }
    }
    FitContentToPanel(size);
}

CameraControl::ContentMetrics CameraControl::ContentMetricsFor(SIZE panel)
{
    ContentMetrics m;
    // The space inside the card's insets. One dimension below the layout's design size is enough
    // to make the panel compact; otherwise the default metrics are returned unchanged.
    const int innerWidth = panel.cx - kInsetX;
    const int innerHeight = panel.cy - kInsetY;
    const bool compact = innerWidth < kDesignInnerWidth || innerHeight < kDesignInnerHeight;
    if (!compact)
        return m;
    // A panel smaller than the layout's own (a 1366x768 screen): the rows get lower and the side
    // columns narrower, so that every preset, arrow and switch stays on the card.
    m.compact = true;
    m.rowHeight = kCompactRowHeight;
    m.speedHeight = kCompactSpeedHeight;
    // What remains for the presets after the title row, the bottom row, the speed row and the
    // other fixed rows.
    const int middle = innerHeight - (2 * m.rowHeight + m.speedHeight + kFixedRowsHeight);
    // Three slots share that space with two gaps between them: with 380 left and a gap of 10, each
    // would get 120. The clamp leaves at least 64 under the label's share and never exceeds the
    // default height. std::clamp needs its lower bound not to be above the upper one, so the label
    // height plus 64 must not exceed the default slot height.
    m.presetSlotHeight = std::clamp((middle - 2 * kPresetGap) / 3, kPresetLabelHeight + 64, m.presetSlotHeight);
    // The two side columns halve what the arrow pad leaves, and the lower bound of 0 catches a
    // panel narrower than the pad. The preset width below depends on this result, so the order of
    // the two lines matters.
    m.sideWidth = std::clamp((innerWidth - kPadRowWidth) / 2, 0, m.sideWidth);
    m.presetWidth = std::min(m.presetWidth, m.sideWidth - 8);
    m.sliderWidth = std::clamp(innerWidth - kSpeedLabelsWidth - 16, 160, m.sliderWidth);
    m.switchLabelMinWidth = kCompactSwitchLabelMinWidth;
    return m;
}

void CameraControl::FitContentToPanel(SIZE panel)
{
    const ContentMetrics m = ContentMetricsFor(panel);
    const auto height = [this](const wchar_t* name, int h) {
        if (DuiLib::CControlUI* c = page_kit::Find<DuiLib::CControlUI>(this, name))
            c->SetFixedHeight(h);
    };
    const auto width = [this](const wchar_t* name, int w) {
        if (DuiLib::CControlUI* c = page_kit::Find<DuiLib::CControlUI>(this, name))
            c->SetFixedWidth(w);
    };
    height(L"CameraControl_Title_Layout", m.rowHeight);
    // All three bottom rows get the same height, because ApplyModeLayout shows one or another of
    // them depending on the mode.
    height(L"CameraControl_Bottom_Layout", m.rowHeight);
    height(L"CameraControl_Bottom_RemoteControl_Layout", m.rowHeight);
    height(L"CameraControl_Bottom_MirrorEffectOnly_Layout", m.rowHeight);
    height(L"CameraControl_SpeedControl_Layout", m.speedHeight);
    width(L"CameraControl_Presets_Column", m.sideWidth);
    width(L"CameraControl_Right_Column", m.sideWidth);
    width(L"CameraControl_Speed_Slider", m.sliderWidth);
    for (int i = 1; i <= 3; ++i) {
        const std::wstring n = std::to_wstring(i);
        height((L"CameraControl_Preset" + n + L"_Slot").c_str(), m.presetSlotHeight);
        auto* button = page_kit::Find<DuiLib::CButtonUI>(this, (L"CameraControl_Preset" + n + L"_Button").c_str());
        if (!button)
            continue;
        // The preset's picture stays centred on the button at any size.
        const int w = m.presetWidth;
        // The button takes the slot without its label. The icon is at most 64 and leaves at least
        // 16 above and below. For a width of 120 and a height of 100 it is 64 at x 28, y 18, so
        // dest is '28,18,92,82'; at a height of 64 it shrinks to 32.
        const int h = m.presetSlotHeight - kPresetLabelHeight;
        const int icon = std::min(64, h - 32);
        const int x = (w - icon) / 2;
        const int y = (h - icon) / 2;
        button->SetFixedWidth(w);
        button->SetFixedHeight(h);
        button->SetNormalImage(L"res='CameraPreset.png' restype='REVIRADAVAZ' dest='" + std::to_wstring(x) + L"," +
                               std::to_wstring(y) + L"," + std::to_wstring(x + icon) + L"," +
                               std::to_wstring(y + icon) + L"'");
    }
    for (const wchar_t* name : {L"CameraControl_IntelligentZoom_Label", L"CameraControl_MirrorEffect_Label"})
        if (DuiLib::CControlUI* label = page_kit::Find<DuiLib::CControlUI>(this, name))
            label->SetMinWidth(m.switchLabelMinWidth);
}

// Looks the controls up once and then sets their fixed texts. A name the layout lacks gives null,
// so the other methods test the pointers they use; the titles, preset names and camera name depend
// on state and are set by the Update methods.
void CameraControl::FindControls()
{
    m_intelligentZoomCheck = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"CameraControl_IntelligentZoom_CheckBox");
    m_intelligentZoomLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_IntelligentZoom_Label");
    m_presetLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Preset_Layout");
    for (size_t i = 0; i < 3; ++i) {
        // The layout numbers its presets from 1, the arrays from 0.
        const std::wstring n = std::to_wstring(i + 1);
        m_presetButtons[i] =
            page_kit::Find<DuiLib::CButtonUI>(this, (L"CameraControl_Preset" + n + L"_Button").c_str());
        m_presetLabels[i] = page_kit::Find<DuiLib::CLabelUI>(this, (L"CameraControl_Preset" + n + L"_Label").c_str());
    }
    m_mirrorCheck = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"CameraControl_MirrorEffect_CheckBox");
    m_mirrorLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_MirrorEffect_Label");
    m_mirrorCheck2 = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"CameraControl_MirrorEffect_CheckBox2");
    m_mirrorLabel2 = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_MirrorEffect_Label2");
    for (size_t i = 0; i < 6; ++i)
        m_moveButtons[i] = page_kit::Find<DuiLib::CButtonUI>(this, kCameraControlMoveButtonNames[i]);
    m_switchCameraButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CameraControl_SwitchCamera_Image_Button");
    m_remoteSwitchCameraButton =
        page_kit::Find<DuiLib::CButtonUI>(this, L"RemoteCameraControl_SwitchCamera_Image_Button");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_Title_Label");
    m_titleSeparator1 = page_kit::Find<DuiLib::CControlUI>(this, L"CameraControl_Title_Label_Layout_Separator1");
    m_titleSeparator2 = page_kit::Find<DuiLib::CControlUI>(this, L"CameraControl_Title_Label_Layout_Separator2");
    m_titleLeftSeparator = page_kit::Find<DuiLib::CControlUI>(this, L"CameraControl_Title_Left_Separator");
    m_doneButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CameraControl_Done_Button");
    m_doneButton2 = page_kit::Find<DuiLib::CButtonUI>(this, L"CameraControl_Done_Button2");
    m_doneLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Done_Button_Layout");
    m_backLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Back_ButtonLayout");
    m_backButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CameraControl_BackButton");
    m_giveUpLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_GiveUp_Layout");
    m_giveUpSeparator = page_kit::Find<DuiLib::CControlUI>(this, L"CameraControl_GiveUp_Separator");
    m_giveUpButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CameraControl_GiveUp_Button");
    m_titleLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Title_Layout");
    m_titleLayout2 = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Title_Layout2");
    m_currentCameraTitleLayout =
        page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Current_Camera_Title_Layout");
    m_currentCameraName = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_Current_Camera_Name_Label");
    m_currentCameraTips = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_Current_Camera_Tips_Label");
    m_currentCameraSeparator = page_kit::Find<DuiLib::CControlUI>(this, L"CameraControl_Current_Camera_Separator");
    m_bottomLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Bottom_Layout");
    m_bottomRemoteLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Bottom_RemoteControl_Layout");
    m_bottomMirrorOnlyLayout =
        page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_Bottom_MirrorEffectOnly_Layout");
    m_speedLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraControl_SpeedControl_Layout");
    m_speedLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_SpeedControl_Label");
    m_speedSlowLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_SpeedControl_Slow_Label");
    m_speedFastLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraControl_SpeedControl_Fast_Label");
    m_speedSlider = page_kit::Find<DuiLib::CSliderUI>(this, L"CameraControl_Speed_Slider");

    CameraControlSetText(m_intelligentZoomLabel, str::kIntelligentZoom);
    CameraControlSetText(m_mirrorLabel, str::kMirrorMyVideo);
    CameraControlSetText(m_mirrorLabel2, str::kMirrorMyVideo);
    CameraControlSetText(m_switchCameraButton, str::kSwitchCamera);
    CameraControlSetText(m_remoteSwitchCameraButton, str::kSwitchCamera);
    CameraControlSetText(m_doneButton, str::kDone);
    CameraControlSetText(m_doneButton2, str::kDone);
    CameraControlSetText(m_backButton, str::kParticipants);
    CameraControlSetText(m_giveUpButton, str::kGiveUpControl);
    CameraControlSetText(m_currentCameraTips, str::kThisCameraIsSharedAsContent);
    CameraControlSetText(m_speedLabel, str::kSpeed);
    CameraControlSetText(m_speedSlowLabel, str::kSlow);
    CameraControlSetText(m_speedFastLabel, str::kFast);
}

void CameraControl::SetAccessibleNames()
{
    const auto name = [](DuiLib::CControlUI* control, UINT id) {
        if (control)
            SetAccessibleNameOfControl(control, LoadStringFromRes(id));
    };
    name(m_intelligentZoomCheck, str::kIntelligentZoom);
    name(m_mirrorCheck, str::kMirrorMyVideo);
    name(m_mirrorCheck2, str::kMirrorMyVideo);
    name(m_speedSlider, str::kSpeed);
    for (size_t i = 0; i < 6; ++i)
        name(m_moveButtons[i], kCameraControlMoveNames[i]);
    name(m_doneButton, str::kDone);
    name(m_doneButton2, str::kDone);
    name(m_backLayout, str::kParticipants);
}

void CameraControl::BindEvents()
{
    // The presets listen to raw events, not clicks, because a tap and a long press can be told
    // apart only by the press, the release and the pointer leaving the button.
    for (DuiLib::CButtonUI* preset : m_presetButtons) {
        if (preset)
            preset->OnEvent += DuiLib::MakeDelegate(this, &CameraControl::OnPresetButtonEvent);
    }
    for (size_t i = 0; i < 6; ++i) {
        if (!m_moveButtons[i])
            continue;
        // The button carries its direction code as decimal text, "0" to "5", which
        // OnMoveButtonEvent turns back into a number.
        Bsx::CStringT code;
        code.Format(L"%d", static_cast<int>(i));
        m_moveButtons[i]->SetUserData(code);
        m_moveButtons[i]->OnEvent += DuiLib::MakeDelegate(this, &CameraControl::OnMoveButtonEvent);
    }
    DuiLib::OnChanged(m_intelligentZoomCheck, this, &CameraControl::OnIntelligentZoomChanged);
    for (DuiLib::CControlUI* control : std::initializer_list<DuiLib::CControlUI*>{
             m_mirrorCheck, m_mirrorCheck2, m_switchCameraButton, m_remoteSwitchCameraButton, m_doneButton,
             m_doneButton2, m_backButton, m_backLayout, m_giveUpButton})
        DuiLib::OnClick(control, this, &CameraControl::OnButtonClicked);
}

void CameraControl::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        // While hidden the panel ignores notifications, so everything is read again from the
        // stores each time it is shown.
        UpdateSpeedSlider();
        ApplyModeLayout();
        UpdateTitle();
        UpdateMoveButtons();
        UpdateMirrorAndSwitchCamera();
        UpdateIntelligentZoom();
        UpdatePresets();
        // Focus goes to the heading of the title row that this mode shows: the camera's name for
        // the content camera, the title label otherwise.
        if (m_mode == kModeContentCamera) {
            if (m_currentCameraName)
                m_currentCameraName->SetFocus();
        } else if (m_title) {
            m_title->SetFocus();
        }
        if (QBTAppData::GetInstance()->intelligentZoomFirst) {
            if (IQBTAppService* service = CameraControlService())
                service->NotifyCameraControlShown();
        }
        return;
    }
    // The timers stop before the menus close, so that a press still being held can neither repeat
    // a movement nor open the preset menu on a hidden panel.
    StopTimers();
    if (m_presetMenu && m_presetMenu->IsShown())
        m_presetMenu->Close();
    if (m_switchCameraMenu && m_switchCameraMenu->IsShown())
        m_switchCameraMenu->Close();
    // The content camera's panel reports its closing by notification; in the other two modes the
    // meeting page is enabled again directly.
    if (m_mode == kModeContentCamera)
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::CameraControlHidden, 0, 0);
    else
        PageController::GetInstance()->SetMeetingPageEnabled(true);
}

// Works on pointers to the members so that each id is set to 0 as its timer is killed. A 0 id
// means "not running" to OnTimer and to the button handlers.
void CameraControl::StopTimers()
{
    for (uintptr_t* timer : {&m_moveTimer, &m_longPressTimer, &m_presetGuardTimer, &m_zoomGuardTimer}) {
        if (*timer)
            KillTimer(*timer);
        *timer = 0;
    }
    // The guard timers that would give these permissions back are gone, so they are given back
    // here; otherwise preset taps and zoom changes would stay blocked the next time the panel is
    // shown.
    m_presetTapAllowed = true;
    m_zoomChangeAllowed = true;
}

// ----- What each mode shows ----------------------------------------------------------------------

void CameraControl::ApplyModeLayout()
{
    // SetCameraTarget admits no other mode, so after it exactly one of these three is true and
    // exactly one bottom row is shown.
    const bool near = m_mode == kModeNearEnd;
    const bool content = m_mode == kModeContentCamera;
    const bool far = m_mode == kModeFarEnd;
    CameraControlShow(m_titleLayout, !content);
    CameraControlShow(m_titleLayout2, content);
    CameraControlShow(m_currentCameraTitleLayout, content);
    CameraControlShow(m_currentCameraSeparator, content);
    CameraControlShow(m_bottomLayout, near);
    CameraControlShow(m_bottomRemoteLayout, far);
    CameraControlShow(m_bottomMirrorOnlyLayout, content);
    CameraControlShow(m_backLayout, far);
    if (!content)
        CameraControlShow(m_titleLeftSeparator, near);
    CameraControlShow(m_giveUpLayout, far);
    CameraControlShow(m_giveUpSeparator, far);
    if (content)
        UpdateCurrentCameraName();
}

void CameraControl::UpdateCurrentCameraName()
{
    if (!m_currentCameraName)
        return;
    // The content camera's `name` field holds a device id: it is matched against the ids in the
    // camera list, and the name to show comes from the list's entry. If nothing matches, or that
    // name is empty, the label keeps its text.
    const std::string id = QBTAppData::GetInstance()->GetContentCameraInfo().name;
    if (id.empty())
        return;
    for (const DeviceItem& camera : QBTAppData::GetInstance()->GetCameraList()) {
        if (camera.id != id)
            continue;
        const Bsx::CStringT name = camera_records::ShownName(camera);
        if (!name.empty())
            m_currentCameraName->SetText(name);
        return;
    }
}

// The own camera's title is the panel's caption plus the camera's name; the far end's is built
// around the participant's name and shortened to fit. The content camera has a title row of its
// own, filled by UpdateCurrentCameraName.
void CameraControl::UpdateTitle()
{
    if (!m_title)
        return;
    if (m_mode == kModeNearEnd) {
        m_title->SetText(LoadStringFromRes(str::kCameraControl) + L" - " +
                         camera_records::ShownName(QBTAppData::GetInstance()->GetSelectedCamera()));
        return;
    }
    if (m_mode != kModeFarEnd)
        return;
    const ParticipantRecord user = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_farEndUserId);
    const Bsx::CStringT name = CameraControlWide(user.userName);
    const Bsx::CStringT title =
        FarEndTitle(LoadStringFromRes(str::kControllingSCamera), name, QBTController::GetInstance()->GetUILanguageId());
    m_title->SetText(title);
    const auto width = [](DuiLib::CControlUI* c) { return c ? c->GetFixedWidth() : 0; };
    // The title gets what the buttons and separators beside it leave; a missing control counts as
    // 0. With a panel of 1440, two layouts of 150, two separators of 10 and the margin of 20, that
    // is 1100.
    FitTitleText(title, m_panelWidth - width(m_backLayout) - width(m_doneLayout) - width(m_titleSeparator1) -
                            width(m_titleSeparator2) - kCameraControlTitleMargin);
}

void CameraControl::FitTitleText(const Bsx::CStringT& text, int maxWidth)
{
    if (maxWidth <= 0 || text.empty() || !m_title)
        return;
    DuiLib::CLabelUI* label = m_title;
    // The label itself measures each candidate, so its text changes during the search and must be
    // set once more to the result. A limit of 0 or less never gets this far, and the full title
    // set by UpdateTitle stays.
    const Bsx::CStringT shown = EllipsizeMiddle(text, [label, maxWidth](const Bsx::CStringT& candidate) {
        label->SetText(candidate);
        return label->MeasureText(99999).cx <= maxWidth;
    });
    label->SetText(shown);
}

// For the room's own camera and the content camera a single flag allows both movement and zoom. A
// participant's camera has separate rights for moving, zooming and switching, read afresh from the
// participant's record.
void CameraControl::UpdateMoveButtons()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    bool pan = false;
    bool zoom = false;
    if (m_mode == kModeNearEnd) {
        pan = zoom = store->audioDeviceInfo.flag8;
    } else if (m_mode == kModeContentCamera) {
        pan = zoom = store->GetContentCameraInfo().flag2;
    } else {
        const ParticipantRecord user = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_farEndUserId);
        pan = flags::CanMoveCamera(user);
        zoom = flags::CanZoomCamera(user);
        if (m_remoteSwitchCameraButton) {
            m_remoteSwitchCameraButton->SetEnabled(flags::CanSwitchCamera(user));
            m_remoteSwitchCameraButton->SetVisible(flags::CanSwitchCamera(user));
        }
    }
    for (size_t i = 0; i < 6; ++i) {
        DuiLib::CButtonUI* button = m_moveButtons[i];
        if (!button)
            continue;
        // The codes below kZoomIn are the four movements and follow `pan`; the two from it on
        // follow `zoom`.
        const bool enabled = static_cast<int>(i) < kZoomIn ? pan : zoom;
        button->SetEnabled(enabled);
        // Starts from the table's image every time, so that repeated updates cannot add the fade
        // twice.
        const std::wstring image = kCameraControlMoveImages[i];
        button->SetNormalImage(enabled ? image : image + kCameraControlFade);
    }
}

void CameraControl::UpdateMirrorAndSwitchCamera()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const bool videoOn = store->meetingVideoStatus[2] != 0;
    const bool videoAvailable = store->meetingVideoStatus[0] != 0;
    if (m_mirrorCheck) {
        // Set without notifying, so that showing the stored state is not taken for a click by the
        // user.
        m_mirrorCheck->SetCheckWithoutNotify(store->ownVideoMirrored);
        m_mirrorCheck->SetEnabled(videoOn);
    }
    if (m_mirrorCheck2) {
        m_mirrorCheck2->SetCheckWithoutNotify(store->GetContentCameraInfo().flag1);
        m_mirrorCheck2->SetEnabled(videoOn);
    }
    if (m_switchCameraButton) {
        // Switching makes sense only with at least two cameras. When the button is shown but the
        // video is unavailable or off, it stays in place, disabled and faded.
        const bool shown = store->audioDeviceInfo.flags[3] != 0 && store->GetCameraList().size() >= 2;
        const bool enabled = videoAvailable && videoOn;
        m_switchCameraButton->SetVisible(shown);
        m_switchCameraButton->SetEnabled(enabled);
        const std::wstring image = kCameraControlSwitchImage;
        m_switchCameraButton->SetNormalImage(enabled ? image : image + kCameraControlFade);
    }
    // The camera list may have changed under an open menu; this pops it up again, or closes it if
    // fewer than three cameras are left.
    if (m_switchCameraMenu && m_switchCameraMenu->IsShown())
        ShowSwitchCameraMenu();
}

// intelligentZoomFirst decides whether the switch is shown at all, and intelligentZoomSecond
// whether it is ticked; the second is read only if the first is set.
void CameraControl::UpdateIntelligentZoom()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const bool supported = store->intelligentZoomFirst;
    CameraControlShow(m_intelligentZoomCheck, supported);
    CameraControlShow(m_intelligentZoomLabel, supported);
    if (supported && m_intelligentZoomCheck)
        m_intelligentZoomCheck->SetCheckWithoutNotify(store->intelligentZoomSecond);
}

void CameraControl::UpdateSpeedSlider()
{
    if (!m_speedLayout || !m_speedSlider)
        return;
    const QBTAppData* store = QBTAppData::GetInstance();
    const int speed =
        m_mode == kModeContentCamera ? store->GetContentCameraInfo().moveSpeed : store->audioDeviceInfo.cameraMoveSpeed;
    // A stored speed of 0 means there is no speed to set, so the whole row is hidden.
    // SpeedFromSlider never sends 0 for a slider value of 0 or more, so moving the slider does not
    // ask for this state.
    if (speed == 0) {
        m_speedLayout->SetVisible(false);
        return;
    }
    m_speedLayout->SetVisible(true);
    m_speedSlider->SetValue(SliderFromSpeed(speed));
}

void CameraControl::UpdatePresets()
{
    if (!m_presetLayout)
        return;
    // Presets belong to the room's own camera; the other two modes hide the whole column.
    if (m_mode != kModeNearEnd) {
        m_presetLayout->SetVisible(false);
        return;
    }
    const QBTAppData* store = QBTAppData::GetInstance();
    const int count = store->GetIntValue(QBTKeyConstants::Key_NumberOfPresetsSupported);
    if (count < 1) {
        m_presetLayout->SetVisible(false);
        return;
    }
    m_presetLayout->SetVisible(true);
    // The layout has three presets, whatever the room supports: a count of 2 hides the third, and
    // a count of 5 still shows three.
    for (int i = 0; i < 3; ++i) {
        DuiLib::CButtonUI* button = m_presetButtons[static_cast<size_t>(i)];
        DuiLib::CLabelUI* label = m_presetLabels[static_cast<size_t>(i)];
        const bool shown = i < count;
        CameraControlShow(button, shown);
        CameraControlShow(label, shown);
        if (!shown)
            continue;
        // A preset without a name is called by its number, counted from 1, so index 0 shows the
        // number 1. The same text serves as the label and as the button's accessible name.
        Bsx::CStringT text = CameraControlWide(store->GetCameraPresetName(i));
        if (text.empty())
            text.Format(LoadStringFromRes(str::kPreset).c_str(), i + 1);
        if (label)
            label->SetText(text);
        if (button)
            SetAccessibleNameOfControl(button, text);
    }
}

// Redraws everything that depends on the stores but not the mode's layout, which changes only when
// the panel is shown.
void CameraControl::RefreshAll()
{
    UpdateTitle();
    UpdateMoveButtons();
    UpdateMirrorAndSwitchCamera();
    UpdateIntelligentZoom();
    UpdatePresets();
    UpdateSpeedSlider();
}

// ----- Notifications -----------------------------------------------------------------------------

void CameraControl::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::ParticipantsChanged) {
        OnParticipantsChanged();
        return;
    }
    // Nothing is lost by skipping these while hidden, because SetVisible(true) reads the stores
    // again.
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::DeviceSettingsUpdated:
        RefreshAll();
        break;
    case QBTNotificationId::MeetingVideoStatus:
        UpdateMirrorAndSwitchCamera();
        break;
    case QBTNotificationId::CameraIntelligentZoom:
        UpdateIntelligentZoom();
        break;
    case QBTNotificationId::CameraControlState:
        if (a == 0)
            UpdateIntelligentZoom();
        break;
    case QBTNotificationId::CameraPresets:
    case QBTNotificationId::CameraPresetRenamed:
        UpdatePresets();
        break;
    case QBTNotificationId::SettingsLockChanged:
        OnSettingsLockChanged();
        break;
    default:
        break;
    }
}

void CameraControl::OnSettingsLockChanged()
{
    bool locked = true;
    // The tip appears only if the store has a value and it says unlocked; a failed read shows
    // nothing.
    if (QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::LockSetting, locked) && !locked)
        DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, LoadStringFromRes(str::kSettingsUnlocked));
}

// Closes the panel when the controlled participant has left, seen from a record without a valid
// id, or has withdrawn the permission. Otherwise only the buttons are brought up to date with the
// participant's rights.
void CameraControl::OnParticipantsChanged()
{
    if (!IsVisible())
        return;
    if (m_mode == kModeFarEnd && m_farEndUserId > 0) {
        const ParticipantRecord user = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_farEndUserId);
        if (user.userId <= 0 || !flags::IsCameraControlGranted(user)) {
            SetVisible(false);
            return;
        }
    }
    RemoteCameraControlUpdateForUserChange();
}

void CameraControl::RemoteCameraControlUpdateForUserChange()
{
    if (m_mode != kModeFarEnd || m_farEndUserId == 0)
        return;
    const ParticipantRecord user = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_farEndUserId);
    if (!flags::IsCameraControlGranted(user)) {
        SetVisible(false);
        return;
    }
    const bool canSwitch = flags::CanSwitchCamera(user);
    QBT_LOG(1) << "[WinQBT]Class: CameraControl, SetVisible Before RemoteCameraControlUpdateForUserChange() -> "
                  "bcanSwitchCamera = "
               << canSwitch << " user.canSwitchCamera = " << canSwitch;
    CameraControlShow(m_remoteSwitchCameraButton, canSwitch);
    QBT_LOG(1) << "[WinQBT]Class: CameraControl, SetVisible After RemoteCameraControlUpdateForUserChange() -> "
                  "bcanSwitchCamera = "
               << canSwitch << " user.canSwitchCamera = " << canSwitch;
    // Sets the arrows and zoom buttons to the participant's present rights, and also enables or
    // disables the switch button, whose visibility was set above.
    UpdateMoveButtons();
}

// ----- Pan, tilt and zoom ------------------------------------------------------------------------

bool CameraControl::OnMoveButtonEvent(DuiLib::TEventUI* event)
{
    if (!event || !event->pSender)
        return true;
    // Reads back the code that BindEvents stored. Unreadable text counts as left, and the clamp
    // keeps any number within the six known codes, so 9 becomes 5.
    const auto codeOf = [event]() {
        int code = kLeft;
        if (!Bsx::StringToInt(event->pSender->GetUserData(), &code))
            code = kLeft;
        return std::clamp(code, 0, 5);
    };
    // A press sends kStart at once, each tick of the timer then sends kContinue, and the release
    // sends kStop. The direction is kept in a member because a timer tick does not say which
    // button is held.
    if (event->Type == DuiLib::UIEVENT_BUTTONDOWN) {
        m_pressedDirection = codeOf();
        MoveCamera(m_pressedDirection, kStart);
        m_moveTimer = SetTimer(m_moveTimer, kMoveRepeatMs);
    } else if (event->Type == DuiLib::UIEVENT_BUTTONUP) {
        // The timer is killed before the stop goes out, so that no kContinue can follow it and set
        // the camera moving again.
        if (m_moveTimer)
            KillTimer(m_moveTimer);
        m_moveTimer = 0;
        MoveCamera(codeOf(), kStop);
    }
    return true;
}

// Sends one step of a movement to the camera of the current mode. The room's own camera is
// addressed with user 0 and an empty camera id, the content camera with user 0 and its id, and a
// far-end camera with the participant's user id.
void CameraControl::MoveCamera(int direction, int action)
{
    // In a mirrored picture left and right are exchanged, so the direction is exchanged too and
    // the picture moves the way the arrow points: with mirroring on, kLeft is sent as kRight. Up,
    // down and zoom are unaffected. The far end's direction is sent as pressed.
    const auto swapped = [direction](bool mirrored) {
        if (!mirrored)
            return direction;
        return direction == kLeft ? kRight : direction == kRight ? kLeft : direction;
    };
    QBTController* controller = QBTController::GetInstance();
    const QBTAppData* store = QBTAppData::GetInstance();
    // The controller takes the flag before the action and the direction last.
    if (m_mode == kModeNearEnd) {
        controller->SendRemoteCameraRequest(0, L"", 1, action, swapped(store->ownVideoMirrored));
    } else if (m_mode == kModeContentCamera) {
        const ContentCameraInfo content = store->GetContentCameraInfo();
        controller->SendRemoteCameraRequest(0, CameraControlWide(content.name), 1, action, swapped(content.flag1));
    } else {
        controller->SendRemoteCameraRequest(m_farEndUserId, L"", 1, action, direction);
    }
}

// ----- Presets -----------------------------------------------------------------------------------

bool CameraControl::OnPresetButtonEvent(DuiLib::TEventUI* event)
{
    if (!event)
        return true;
    const int type = event->Type;
    if (type != DuiLib::UIEVENT_BUTTONDOWN && type != DuiLib::UIEVENT_BUTTONUP && type != DuiLib::UIEVENT_MOUSELEAVE &&
        type != DuiLib::UIEVENT_KEYDOWN && type != DuiLib::UIEVENT_KEYUP)
        return true;
    const bool keyEvent = type == DuiLib::UIEVENT_KEYDOWN || type == DuiLib::UIEVENT_KEYUP;
    // With a screen reader running, a key event may name another sender than the preset, so the
    // control that has the focus is accepted as well. For pointer events, or without a reader,
    // only the sender counts.
    DuiLib::CControlUI* focused =
        keyEvent && m_paintManager && FrameworkServices::IsScreenReaderRunning() ? m_paintManager->GetFocus() : nullptr;
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        DuiLib::CButtonUI* button = m_presetButtons[static_cast<size_t>(i)];
        if (button && (event->pSender == button || (focused && focused == button)))
            index = i;
    }
    if (index < 0)
        return true;
    // Kept for what comes after this event: the long-press timer and the preset menu both act on
    // this index.
    m_pressedPreset = index;
    switch (type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        m_longPressTimer = SetTimer(m_longPressTimer, kLongPressMs);
        break;
    case DuiLib::UIEVENT_BUTTONUP: {
        // No running timer means that the long press has already fired or the pointer has left the
        // button, so this release is not a tap.
        if (!m_longPressTimer)
            break;
        KillTimer(m_longPressTimer);
        m_longPressTimer = 0;
        if (m_presetTapAllowed) {
            DuiLib::CButtonUI* button = m_presetButtons[static_cast<size_t>(index)];
            // The tap counts only if the pointer is still over the button; the right and bottom
            // edges lie outside. For a button from 100 to 220, x = 219 counts and x = 220 does
            // not.
            const RECT rc = button->GetPos();
            const POINT pt = event->ptMouse;
            if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom)
                RecallPreset(index);
            // Further taps are ignored until the guard timer runs out, even if this release fell
            // outside the button and recalled nothing.
            m_presetTapAllowed = false;
            m_presetGuardTimer = SetTimer(m_presetGuardTimer, kGuardMs);
        }
        break;
    }
    case DuiLib::UIEVENT_KEYUP:
        // The return key recalls the preset on release and passes by the tap guard. No key opens
        // the preset menu here, as only a pointer press starts the long-press timer.
        if (static_cast<UINT>(event->chKey) == VK_RETURN)
            RecallPreset(index);
        break;
    case DuiLib::UIEVENT_MOUSELEAVE:
        if (m_longPressTimer)
            KillTimer(m_longPressTimer);
        m_longPressTimer = 0;
        break;
    default:
        break;
    }
    return true;
}

// Sends the preset's index from 0 together with the id, name and text2 of the camera selected now,
// not the one selected when the panel was opened.
void CameraControl::RecallPreset(int index)
{
    if (index < 0 || index >= 3)
        return;
    const DeviceItem camera = QBTAppData::GetInstance()->GetSelectedCamera();
    QBTController::GetInstance()->RecallCameraPreset(index, CameraControlWide(camera.id),
                                                     CameraControlWide(camera.name), CameraControlWide(camera.text2));
}

void CameraControl::OnLongPress()
{
    // Ends the timer so that one press fires only once. The zeroed id also tells the later release
    // that this press was not a tap, so the preset is not recalled as well.
    if (m_longPressTimer)
        KillTimer(m_longPressTimer);
    m_longPressTimer = 0;
    if (!SettingsLock::IsLocked()) {
        ShowPresetMenu(m_pressedPreset);
        return;
    }
    // The prompt opens without an action of its own: a code some closed dialog left behind is
    // dropped, so the right passcode only unlocks.
    SettingsLock::AskToUnlock(LoadStringFromRes(str::kEnterTheSettingsPasscode));
}

void CameraControl::ShowPresetMenu(int index)
{
    if (index < 0 || index >= 3)
        return;
    DuiLib::CButtonUI* button = m_presetButtons[static_cast<size_t>(index)];
    if (!button)
        return;
    const RECT rc = button->GetPos();
    // The middle of the button, 20 below its top edge: a button from 100 to 220 with its top at
    // 300 gives (160, 320). The point is then turned into screen coordinates for the menu.
    POINT anchor{(rc.left + rc.right) / 2, rc.top + 20};
    const HWND hwnd = MainWindow::GetInstance()->GetHWND();
    DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &anchor);
    // The menu is created at the first long press and reused for the later ones; it is released
    // with the panel.
    if (!m_presetMenu) {
        m_presetMenu = std::make_unique<CameraPresetMenu>();
        m_presetMenu->SetOwnerWindow(hwnd);
        m_presetMenu->SetOwnerDialog(this);
        if (hwnd)
            (void)m_presetMenu->InitMenu(hwnd);
    }
    m_presetMenu->Popup(anchor);
}

// Acts on m_pressedPreset, the preset of the last press, so an index outside 0 to 2 means there is
// nothing to act on. Storing saves the selected camera's position under that index and shows a
// short confirmation.
void CameraControl::OnPresetMenuAction(int item)
{
    if (m_pressedPreset < 0 || m_pressedPreset >= 3)
        return;
    if (item == CameraPresetMenu::kStoreItem) {
        const DeviceItem camera = QBTAppData::GetInstance()->GetSelectedCamera();
        QBTController::GetInstance()->SaveCameraPreset(m_pressedPreset, CameraControlWide(camera.id),
                                                       CameraControlWide(camera.name), CameraControlWide(camera.text2));
        DialogFactory::GetInstance()->ShowNormalTipDialog(3, false, LoadStringFromRes(str::kPresetSaved));
    } else if (item == CameraPresetMenu::kRenameItem) {
        // ShowDialog is given no preset, so the index is put into the store first, before the
        // rename dialog opens.
        QBTAppData::GetInstance()->SetIntValue(m_pressedPreset, QBTKeyConstants::Key_DialogActionData);
        DialogFactory::GetInstance()->ShowDialog(DialogType::CameraPresetRename, {.closeCurrent = true, .force = true},
                                                 L"");
    }
}

// ----- Switches and buttons ----------------------------------------------------------------------

void CameraControl::OnIntelligentZoomChanged()
{
    // After one change further ones are ignored until the guard timer runs out. The guard starts
    // even when there was no service to take the change.
    if (!m_zoomChangeAllowed)
        return;
    if (IQBTAppService* service = CameraControlService())
        service->SetCameraIntelligentZoom(m_intelligentZoomCheck->GetCheck());
    m_zoomChangeAllowed = false;
    m_zoomGuardTimer = SetTimer(m_zoomGuardTimer, kGuardMs);
}

// Tells the buttons apart by the sender. GetCheck still gives the state before the click, which is
// why the mirror handlers take it as checkedBefore and request the opposite.
void CameraControl::OnButtonClicked(DuiLib::CControlUI* sender)
{
    if (sender == m_mirrorCheck) {
        OnMirrorClicked(m_mirrorCheck->GetCheck());
    } else if (sender == m_mirrorCheck2) {
        OnContentCameraMirrorClicked(m_mirrorCheck2->GetCheck());
    } else if (sender == m_switchCameraButton) {
        OnSwitchCameraClicked();
    } else if (sender == m_remoteSwitchCameraButton) {
        OnRemoteSwitchCameraClicked();
    } else if (sender == m_doneButton || sender == m_doneButton2) {
        SetVisible(false);
    } else if (sender == m_backButton || sender == m_backLayout) {
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::CameraControlButton, 0, 0);
        SetVisible(false);
    } else if (sender == m_giveUpButton) {
        // Giving up tells the participant's side first, then resets the stored id of the last
        // far-end response to "0", and only then hides the panel and posts the same notification
        // as the back button.
        QBTController::GetInstance()->SendRemoteCameraRequest(m_farEndUserId, L"", 1, kGiveUp, 0);
        QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_LastFarEndResponseId, L"0");
        SetVisible(false);
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::CameraControlButton, 0, 0);
    }
}

// True when the content camera is in use and is also the room's selected camera, in which case the
// two mirror states belong to one device. The content record's `name` is compared with an id
// because it holds one.
bool CameraControl::IsContentCameraSelectedCamera() const
{
    const QBTAppData* store = QBTAppData::GetInstance();
    const ContentCameraInfo content = store->GetContentCameraInfo();
    return content.flag0 && content.name == store->GetSelectedCamera().id;
}

void CameraControl::OnMirrorClicked(bool checkedBefore)
{
    // With the box clear, a click asks for mirroring on, while ownVideoMirrored stays false until
    // the answer arrives.
    CameraControlMirror(!checkedBefore, L"");
    QBTAppData* store = QBTAppData::GetInstance();
    // The room's answer inverts it once the room mirrored; the device event then redraws the box.
    store->ownVideoMirrored = checkedBefore;
    // When one camera serves both purposes, the content camera's state takes the requested value
    // straight away.
    if (IsContentCameraSelectedCamera())
        store->contentCamera.flag1 = !checkedBefore;
}

void CameraControl::OnContentCameraMirrorClicked(bool checkedBefore)
{
    QBTAppData* store = QBTAppData::GetInstance();
    const std::string id = store->GetContentCameraInfo().name;
    if (id.empty())
        return;
    // If the content camera is also the camera of the running own video, the request goes out as
    // one for the own video, with an empty id, and ownVideoMirrored keeps the old value as in
    // OnMirrorClicked. Otherwise the camera is named by its id. In both cases flag1 takes the new
    // value at once.
    if (store->meetingVideoStatus[2] != 0 && IsContentCameraSelectedCamera()) {
        CameraControlMirror(!checkedBefore, L"");
        store->ownVideoMirrored = checkedBefore;
    } else {
        CameraControlMirror(!checkedBefore, CameraControlWide(id));
    }
    store->contentCamera.flag1 = !checkedBefore;
}

void CameraControl::OnSwitchCameraClicked()
{
    const size_t count = QBTAppData::GetInstance()->GetCameraList().size();
    if (count == 0)
        return;
    // With two cameras the next one is the other one, so no choice is needed; the menu opens from
    // three cameras on.
    if (count <= 2) {
        if (IQBTAppService* service = CameraControlService())
            service->SwitchToNextCamera();
        return;
    }
    ShowSwitchCameraMenu();
}

void CameraControl::OnRemoteSwitchCameraClicked()
{
    // The right is read again at the click, as it may have been withdrawn since the button was
    // last drawn.
    const ParticipantRecord user = QBTParticipantsUtil::GetInstance()->GetParticipantByUserId(m_farEndUserId);
    if (!flags::CanSwitchCamera(user))
        return;
    if (IQBTAppService* service = CameraControlService())
        service->SwitchRemoteCamera(m_farEndUserId);
}

void CameraControl::ShowSwitchCameraMenu()
{
    if (!m_switchCameraMenu)
        return;
    // Also reached from UpdateMirrorAndSwitchCamera with the menu open: once fewer than three
    // cameras are left there is nothing to choose from, so an existing menu window is closed.
    if (QBTAppData::GetInstance()->GetCameraList().size() < 3) {
        if (m_switchCameraMenu->Menu().GetHWND())
            m_switchCameraMenu->Close();
        return;
    }
    if (!m_switchCameraButton)
        return;
    const HWND hwnd = MainWindow::GetInstance()->GetHWND();
    const RECT rc = m_switchCameraButton->GetPos();
    POINT anchor{(rc.left + rc.right) / 2, rc.top};
    DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &anchor);
    RECT screen = rc;
    DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &screen);
    POINT cursor{0, 0};
    const bool known = DuiLib::CHighDpi::GetCursorPosHdpi(&cursor);
    // If the pointer is not over the button, or its position is unknown, it is moved to the
    // button's centre before the menu opens. For a button from (100, 700) to (300, 760) on the
    // screen that is (200, 730).
    if (!known || cursor.x < screen.left || cursor.x >= screen.right || cursor.y < screen.top ||
        cursor.y >= screen.bottom) {
        // The comparison above uses DPI-scaled coordinates, but SetCursorPos is given pixels,
        // hence the conversion.
        const POINT centre =
            DuiLib::CHighDpi::ToPixel(POINT{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2});
        (void)win::SetCursorPos(centre.x, centre.y);
    }
    m_switchCameraMenu->Popup(anchor);
}

// The content camera is named by its id; in the other modes the camera is left empty. The slider's
// position is turned into a speed before it is sent.
void CameraControl::OnSpeedSliderNotify(DuiLib::CSliderUI* slider)
{
    const int speed = SpeedFromSlider(slider->GetValue());
    const Bsx::CStringT camera =
        m_mode == kModeContentCamera
            ? Bsx::CStringT(CameraControlWide(QBTAppData::GetInstance()->GetContentCameraInfo().name))
            : Bsx::CStringT();
    QBTController::GetInstance()->SetCameraMoveSpeed(camera, speed);
}

// Each branch also tests that its member is not 0, so that a timer already stopped is not acted
// on. The move timer keeps running until the button is released, while the other three act once
// and are ended here or in OnLongPress.
void CameraControl::OnTimer(uintptr_t id)
{
    if (id == m_moveTimer && m_moveTimer) {
        MoveCamera(m_pressedDirection, kContinue);
    } else if (id == m_longPressTimer && m_longPressTimer) {
        OnLongPress();
    } else if (id == m_presetGuardTimer && m_presetGuardTimer) {
        KillTimer(m_presetGuardTimer);
        m_presetGuardTimer = 0;
        m_presetTapAllowed = true;
    } else if (id == m_zoomGuardTimer && m_zoomGuardTimer) {
        KillTimer(m_zoomGuardTimer);
        m_zoomGuardTimer = 0;
        m_zoomChangeAllowed = true;
    }
}

// ----- Registration ------------------------------------------------------------------------------

void RegisterCameraControl()
{
    // The paint manager offered to the factory function is not used, as the constructor takes the
    // main window's own.
    RegisterHostedMeetingDialog(HostedDialogKind::CameraControl,
                                [](DuiLib::CPaintManagerUI*) -> DuiLib::CControlUI* { return new CameraControl(); });
}
