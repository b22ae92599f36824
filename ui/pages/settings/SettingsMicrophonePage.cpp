/*
 * Runs the microphone settings page, in a meeting and outside one: the device list, the volume
 * slider, two audio processing switches and an area for unmuting or testing. The state lives in
 * the shared QBTAppData; showing the page redraws everything from it and registers for
 * notifications, and hiding the page stops the tests and unregisters. While the page is visible,
 * notifications redraw the parts they concern. A tap goes to the controller or the service, then
 * back into the shared data and the controls. With the settings lock on, a tap on a switch is
 * undone and left as a pending action, which RunPendingAction carries out once the unlock
 * notification arrives.
 */
#include "ui/pages/settings/SettingsMicrophonePage.h"

#include <algorithm>
#include <cmath>

#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "duilib/render/UIRender.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/AudioDevicePageParts.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {

// Index into audioDeviceInfo.flags with inverted sense: a nonzero entry means software processing
// is off. The reverberation flag below has the plain sense, nonzero for on.
constexpr size_t kSoftwareOffFlag = 0;
constexpr size_t kReverberationFlag = 6;
constexpr int32_t kSipCallInProgress = 28;
// Value of microphoneOption when no self-test runs; UpdateSelfTestUi treats 2 and 3 as running.
constexpr int32_t kSelfTestIdle = 1;
// Turns a reported level into a meter value, and the result is cut to a whole number: level 1
// gives 28 and level 2 gives 56.
constexpr double kMeterScale = 85.0 / 3.0;
// Serves twice: as the slider's range when the control reports no positive maximum, and as the
// highest volume OnLevelChanged passes to the controller.
constexpr int kSliderMax = 255;

// An index past the end of the capability list counts as not supported, so a short or empty list
// hides features rather than reading out of range.
bool Capability(size_t index)
{
    const auto& caps = QBTAppData::GetInstance()->meetingCapabilities;
    return index < caps.size() && caps[index] != 0;
}

const wchar_t* ToggleImage(bool on, bool locked)
{
    if (on)
        return locked ? L"res='toggle_settings_on_disabled.png' restype='REVIRADAVAZ'"
                      : L"res='toggle_settings_on_normal.png' restype='REVIRADAVAZ'";
    return locked ? L"res='toggle_settings_off_disabled.png' restype='REVIRADAVAZ'"
                  : L"res='toggle_settings_off_press.png' restype='REVIRADAVAZ'";
}

} // namespace

// Registration happens here already, before the page is first shown. Until then OnNotification
// drops everything except MicrophoneData, because the page is not visible.
SettingsMicrophonePage::SettingsMicrophonePage(DuiLib::CPaintManagerUI* paintManager,
                                               DuiLib::IDialogBuilderCallback* callback)
    : SettingsAudioDevicePage(paintManager, callback)
{
    SetName(L"SettingsMicrophonePage");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    RegisterNotifications();
}

SettingsMicrophonePage::~SettingsMicrophonePage()
{
    EnableTouchScroll(false);
}

// Returns a reference into the shared data, not a copy, so the contents change whenever the
// application updates its device list.
const std::vector<DeviceItem>& SettingsMicrophonePage::Devices() const
{
    return QBTAppData::GetInstance()->audioDeviceInfo.microphones;
}

void SettingsMicrophonePage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    // Has to come first: the members used further down but not assigned in this method, such as
    // m_sourceLabel, m_volumeLabel and m_slider, belong to the frame looked up here.
    FindFrame({.root = L"SettingsMicrophone_Root_Container",
               .left = L"SettingsMicrophonePage_Left_Control",
               .right = L"SettingsMicrophonePage_Right_Control",
               .content = L"SettingsMicrophonePage_Content_Layout",
               .listHolder = L"SettingsMicrophone_MicList_VLayout",
               .list = L"SettingsMicrophonePage_Mic_List",
               .sourceLabel = L"SettingsMicrophonePage_Source_Label",
               .volumeLayout = L"SettingsMicrophonePage_Volume_Layout",
               .volumeLabel = L"SettingsMicrophonePage_Volume_Label",
               .slider = L"SettingsMicrophonePage_Volume_Slider",
               .volumeValue = L"SettingsMicrophonePage_VolumeValue_Label",
               .volumeBackground = L"SettingsMicrophone_VolumeBK_VLayout",
               .separatorPrefix = L"SettingsMicrophonePage_Spearator_",
               .separatorCount = 9,
               .listNameId = str::kMicrophone});
    m_sliderTrack = page_kit::Find<DuiLib::CSliderUI>(this, L"SettingsMicrophonePage_VolumeBackground_Slider");
    m_meter = page_kit::Find<DuiLib::CProgressUI>(this, L"SettingsMicrophonePage_MicProgressbar");
    m_softwareSection = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsMicrophonePage_Software_VLayout");
    m_softwareLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophonePage_SoftWareProcess_Label");
    // Controls are looked up by their exact name, so the unusual spelling here and in the
    // separator prefix is part of the key and can't be tidied on this side alone.
    m_softwareToggle = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"SettingMicroohonePage_SoftwareProcess_CheckBox");
    m_reverbSection = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsMicrophonePage_ReduceExcessive_VLayout");
    m_reverbLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophonePage_ReduceExcessive_Label");
    m_reverbToggle = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"SettingMicroohonePage_ReduceReverber_CheckBox");
    m_reverbTips = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophonePage_ReduceExcessiveTips_Text");
    m_testArea = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsMicrophone_TestMic_RootLayout");
    m_unmute = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsMicrophone_Unmute_VLayout");
    m_unmuteLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophone_Unmute_Label");
    m_testButton = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsMicrophone_TestMic_VLayout");
    m_testLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophone_TestMic_Label");
    m_testStatus = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsMicrophone_TestMicStatus_Label");

    const std::pair<DuiLib::CLabelUI*, UINT> texts[] = {{m_sourceLabel, str::kSource},
                                                        {m_volumeLabel, str::kVolume},
                                                        {m_softwareLabel, str::kSoftwareAudioProcessing},
                                                        {m_reverbLabel, str::kReduceReverberation},
                                                        {m_reverbTips, str::kCutsTheEchoOfALarge},
                                                        {m_unmuteLabel, str::kUnmuteTheMicrophone},
                                                        {m_testLabel, str::kTestTheMicrophone},
                                                        {m_testStatus, str::kSpeakNowTheRoomPlaysBack}};
    // The texts are set before the switches get their accessible names, because those names are
    // read back from the labels.
    for (const auto& [label, id] : texts)
        if (label)
            label->SetText(LoadStringFromRes(id));
    // The switches are spoken by the line beside them.
    for (const auto& [toggle, label] :
         {std::pair{m_softwareToggle, m_softwareLabel}, std::pair{m_reverbToggle, m_reverbLabel}})
        if (toggle && label)
            SetAccessibleNameOfControl(toggle, label->GetText());
    // This second slider takes no input; changes come from m_slider alone, the one connected to
    // OnLevelChanged.
    if (m_sliderTrack)
        m_sliderTrack->SetEnabled(false);
    DuiLib::OnChanged(m_slider, this, &SettingsMicrophonePage::OnLevelChanged);
    // Both switches share one handler, as do the two buttons below; the handlers tell them apart
    // by comparing the sender's pointer.
    for (DuiLib::CCheckBoxUI* toggle : {m_softwareToggle, m_reverbToggle})
        DuiLib::OnChanged(toggle, this, &SettingsMicrophonePage::OnToggleChanged);
    for (DuiLib::CControlUI* button : {m_unmute, m_testButton})
        DuiLib::OnClick(button, this, &SettingsMicrophonePage::OnNotify);
}

// Acts on IsVisible() rather than on the argument, since a page that is itself set visible still
// isn't on screen while its parent is hidden. In that case the hide branch of OnVisibilityChanged
// runs.
void SettingsMicrophonePage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    EnableTouchScroll(IsVisible());
    OnVisibilityChanged(IsVisible());
}

// DuiLib calls this when a parent is shown or hidden, so switching a surrounding tab starts and
// stops the page just as SetVisible does.
void SettingsMicrophonePage::SetInternVisible(bool visible)
{
    DuiLib::CContainerUI::SetInternVisible(visible);
    EnableTouchScroll(IsVisible());
    OnVisibilityChanged(IsVisible());
}

// The flag makes repeated calls harmless and also tells OnVisibilityChanged whether there is
// anything to undo on hide.
void SettingsMicrophonePage::RegisterNotifications()
{
    if (m_registered)
        return;
    m_registered = true;
    for (QBTNotificationId id : {QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::MicrophoneTestStatus,
                                 QBTNotificationId::MicrophoneMuted, QBTNotificationId::MicrophoneData,
                                 QBTNotificationId::MeetingAudioStatus, QBTNotificationId::SettingsLockChanged,
                                 QBTNotificationId::SipCallTerminated, QBTNotificationId::SipCallAudioStatus,
                                 QBTNotificationId::UnlockCancelled, QBTNotificationId::UnlockedForPendingAction,
                                 QBTNotificationId::SipServiceUpdated, QBTNotificationId::MeetingAlertShowing})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void SettingsMicrophonePage::OnVisibilityChanged(bool visible)
{
    if (visible) {
        // The order of these steps matters. The rows must exist before RefreshLockState colours
        // them, and the switches must hold their state before UpdateReverberationSection and
        // UpdateToggleImages (called from RefreshLockState) read it.
        UpdateLayoutForMode();
        ApplyPalette();
        UpdateVolume();
        RememberSelectedDevice();
        RefreshTestArea();
        RebuildMicList(QBTAppData::GetInstance()->audioDeviceInfo.microphones, false);
        UpdateProcessingToggles();
        UpdateReverberationSection();
        RefreshLockState();
        // Hiding the page drops its registration, so a page shown again needs it renewed.
        EnsureRegistered();
        if (m_volumeLayout)
            ReaderFocus::FocusSection(m_content);
        return;
    }
    // Both visibility methods can report the same hide; after the first one the flag is clear and
    // the tests aren't stopped a second time.
    if (!m_registered)
        return;
    QBTController::GetInstance()->StopMicrophoneTest();
    StopSelfTestIfRunning();
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    m_registered = false;
}

void SettingsMicrophonePage::OnNotification(QBTNotificationId id, int a, int)
{
    // Handled before the visibility check, so m_selfTestRunning and the button's text follow the
    // shared self-test state even while the page is hidden.
    if (id == QBTNotificationId::MicrophoneData) {
        UpdateSelfTestUi();
        return;
    }
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::MeetingAudioStatus:
    case QBTNotificationId::MicrophoneMuted:
        RefreshTestArea();
        break;
    case QBTNotificationId::SipCallAudioStatus:
        if (settings::InMeeting())
            RefreshTestArea();
        break;
    case QBTNotificationId::SipCallTerminated:
        // Once the SIP call has ended, the meeting's own audio may apply again; then both tests
        // stop, the meter drops to zero and the test area goes away.
        if (settings::InMeeting() && MeetingAudioCondition()) {
            QBTController::GetInstance()->StopMicrophoneTest();
            StopSelfTestIfRunning();
            SetMeter(0);
            settings::Show(m_testArea, false);
        }
        break;
    case QBTNotificationId::DeviceSettingsUpdated:
        OnDeviceInfoChanged();
        break;
    case QBTNotificationId::MicrophoneTestStatus:
        OnMicLevel(static_cast<unsigned int>(a));
        break;
    case QBTNotificationId::MeetingAlertShowing:
        QBTController::GetInstance()->StartMicrophoneTest();
        SetMeter(0);
        StopSelfTestIfRunning();
        break;
    case QBTNotificationId::SettingsLockChanged:
        RefreshLockState();
        break;
    case QBTNotificationId::UnlockCancelled:
        // The remembered row is forgotten only if the cancelled action was one of this page's. The
        // list of actions must match the one in RunPendingAction.
        if (SettingsLock::TakePendingAction({0, 3, 4, 7}) != SettingsLock::kNone)
            m_pendingRow = -1;
        break;
    case QBTNotificationId::UnlockedForPendingAction:
        RunPendingAction();
        break;
    case QBTNotificationId::SipServiceUpdated:
        if (a == -1) {
            QBTController::GetInstance()->StopMicrophoneTest();
            QBTController::GetInstance()->StopMicrophoneSelfTest();
        }
        break;
    default:
        break;
    }
}

void SettingsMicrophonePage::UpdateLayoutForMode()
{
    const bool meeting = settings::InMeeting();
    ApplyFrameWidths();
    // Fixes the label's width to its measured text plus left padding plus 30: a text 200 wide with
    // padding 10 gives 240. A measured width of zero leaves the width as it was.
    if ((meeting || m_hostWidth > 0) && m_softwareLabel) {
        const int t = static_cast<int>(m_softwareLabel->MeasureText().cx);
        if (t > 0)
            m_softwareLabel->SetFixedWidth(t + static_cast<int>(m_softwareLabel->GetTextPadding().left) + 30);
    }
}

// Uses the light palette in a meeting and the dark one outside. The locked colour is stored as the
// labels' disabled colour, so RefreshLockState merely has to enable or disable them.
void SettingsMicrophonePage::ApplyPalette()
{
    const bool meeting = settings::InMeeting();
    const settings::Palette& p = meeting ? settings::kLight : settings::kDark;
    settings::ColourAudioPageFrame(m_root, m_separators, m_greyLabels, p);
    for (DuiLib::CControlUI* c : {m_volumeBackground, m_testArea, m_softwareSection, m_reverbSection})
        if (c)
            c->SetBkColor(p.sectionBackground);
    if (m_testLabel)
        m_testLabel->SetTextColor(p.text);
    if (m_testStatus)
        m_testStatus->SetTextColor(p.lockedText);
    for (DuiLib::CLabelUI* label : {m_unmuteLabel, m_softwareLabel, m_reverbLabel})
        if (label) {
            label->SetTextColor(p.text);
            label->SetDisabledTextColor(p.lockedText);
        }
    if (m_reverbTips)
        m_reverbTips->SetTextColor(meeting ? 0x66000000 : 0xFFC8C8C8);
}

void SettingsMicrophonePage::UpdateVolume()
{
    if (!m_slider)
        return;
    const float v = QBTAppData::GetInstance()->audioDeviceInfo.microphoneLevel;
    const int max = m_slider->GetMaxValue() > 0 ? m_slider->GetMaxValue() : kSliderMax;
    // The percentage is cut, not rounded: with a maximum of 255, level 128 shows 50% and level 254
    // shows 99%; 100% appears only at the full 255.
    const int p = static_cast<int>(v / static_cast<float>(max) * 100);
    settings::SetSliderLevel(m_slider, v, p);
    if (m_volumeValue)
        m_volumeValue->SetText(std::to_wstring(p) + L"%");
}

void SettingsMicrophonePage::UpdateVolumeSliderLock()
{
    if (!m_slider)
        return;
    // The slider is also disabled when there is no microphone, even with the settings unlocked.
    const bool disabled = SettingsLock::IsLocked() || QBTAppData::GetInstance()->audioDeviceInfo.microphones.empty();
    settings::ApplyVolumeSliderLook(m_slider, !disabled);
}

// Compares with the count stored when the device was last remembered, so it has to be asked before
// RememberSelectedDevice runs.
bool SettingsMicrophonePage::IsMicCountChanged() const
{
    return static_cast<int>(QBTAppData::GetInstance()->audioDeviceInfo.microphones.size()) != m_remembered.count;
}

// True when both meeting flags are set and no SIP call is in progress. The page then hides its
// test area, ignores level reports and doesn't start a level test for a newly chosen device. It
// reads entries 3 and 4 directly, so the flags must hold at least five.
bool SettingsMicrophonePage::MeetingAudioCondition() const
{
    const auto& flags = QBTAppData::GetInstance()->meetingInfo.meetingFlags;
    return flags[3] != 0 && flags[4] != 0 && QBTAppData::GetInstance()->sipCallState != kSipCallInProgress;
}

void SettingsMicrophonePage::RebuildMicList(const std::vector<DeviceItem>& microphones, bool afterChoice)
{
    if (!m_list)
        return;
    // The list owns the row controls, while m_rows just points at them. The two are emptied
    // together, since after RemoveAll the old pointers must not be used; anything holding a row
    // across a rebuild has to fetch it again.
    m_list->RemoveAll();
    m_rows.clear();
    settings::ShowDeviceList(m_separator4, m_listHolder, !microphones.empty());
    if (microphones.empty())
        return;
    for (size_t i = 0; i < microphones.size(); ++i) {
        const bool last = i + 1 == microphones.size();
        auto* row = new MicrophoneListItem(m_paintManager, m_callback);
        row->SetSink(this);
        row->SetFixedHeight(last ? settings::kLastRowHeight : settings::kRowHeight);
        m_list->Add(row);
        row->SetMicItem(microphones[i], last, afterChoice);
        m_rows.push_back(row);
    }
    // The holder gets the full row height for every device, less one: three microphones give 3 ×
    // kRowHeight − 1, whatever height the last row has.
    if (m_listHolder)
        m_listHolder->SetFixedHeight(static_cast<int>(microphones.size()) * settings::kRowHeight - 1);
}

void SettingsMicrophonePage::OnDeviceInfoChanged()
{
    // A flagged microphone forces a rebuild even when the list is unchanged, because the rows may
    // have to show a different state.
    if (IsDeviceListChanged() || QBTAppData::GetInstance()->HasFlaggedMicrophone()) {
        RebuildMicList(QBTAppData::GetInstance()->audioDeviceInfo.microphones, false);
        RefreshLockState();
    }
    UpdateVolume();
    UpdateVolumeSliderLock();
    if (IsMicCountChanged())
        RefreshTestArea();
    // Comes after the comparisons above: remembering the device earlier would make the list and
    // the count look unchanged, and the test area would not be refreshed.
    if (IsDeviceListChanged())
        RememberSelectedDevice();
    AudioDeviceInfo& info = QBTAppData::GetInstance()->audioDeviceInfo;
    const bool softwareOn = info.flags[kSoftwareOffFlag] == 0;
    if (m_softwareToggle && m_softwareToggle->GetCheck() != softwareOn) {
        // Set without notifying, since OnToggleChanged would take this for a tap and, with the
        // lock on, flip the switch back and ask for the passcode. The service is told directly
        // instead.
        m_softwareToggle->SetCheckWithoutNotify(softwareOn);
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->SetSoftwareAudioProcessing(softwareOn);
        info.flags[kSoftwareOffFlag] = softwareOn ? 0 : 1;
    }
    const bool reverbOn = info.flags[kReverberationFlag] != 0;
    if (m_reverbToggle && m_reverbToggle->GetCheck() != reverbOn)
        m_reverbToggle->SetCheckWithoutNotify(reverbOn);
    UpdateReverberationSection();
    UpdateToggleImages();
}

// Called by a row when it is tapped. m_pendingRow is handed along so that a choice made under the
// lock can be taken up again by RunPendingAction.
void SettingsMicrophonePage::OnMicItemSelected(int index)
{
    settings::ChooseDeviceOrAskPasscode(index, IsCurrentDevice(index), SettingsLock::kSelectMicrophone, m_pendingRow,
                                        [this](int row) { SelectMicrophoneAt(row); });
}

void SettingsMicrophonePage::SelectMicrophoneAt(int index)
{
    // Works on a local copy, and the rows are later rebuilt from that same copy, so the new choice
    // shows without waiting for the shared list to be updated.
    std::vector<DeviceItem> mics = QBTAppData::GetInstance()->audioDeviceInfo.microphones;
    if (!m_remembered.Choose(mics, index))
        return;
    const DeviceItem& chosen = m_remembered.device;
    QBTController* controller = QBTController::GetInstance();
    controller->SelectMicrophone(settings::Wide(chosen.id), settings::Wide(chosen.name), settings::Wide(chosen.text2));
    // Restarts the level test for the new device and ends a self-test begun on the old one. The
    // meter is cleared so that the old device's last level doesn't linger.
    if (!MeetingAudioCondition()) {
        controller->StartMicrophoneTest();
        if (m_selfTestRunning) {
            controller->StopMicrophoneSelfTest();
            ResetSelfTestUi();
        }
        SetMeter(0);
    }
    RebuildMicList(mics, true);
    // A reader stays on the row chosen (the rows are new), also after a passcode's dialog.
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        ReaderFocus::Prefer(m_rows[static_cast<size_t>(index)]);
}

void SettingsMicrophonePage::OnMicLevel(unsigned int level)
{
    // Levels that arrive while the microphone is muted or meeting audio applies are dropped,
    // leaving the meter where it was.
    if (!IsVisible() || MeetingAudioCondition() || !QBTController::GetInstance()->IsMicrophoneLive())
        return;
    SetMeter(static_cast<int>(static_cast<double>(level) * kMeterScale));
}

void SettingsMicrophonePage::SetMeter(int value)
{
    if (m_meter)
        m_meter->SetValue(value);
}

// Loads both switches from the flags without notifying, so that showing the page doesn't count as
// the user changing a setting.
void SettingsMicrophonePage::UpdateProcessingToggles()
{
    const AudioDeviceInfo& info = QBTAppData::GetInstance()->audioDeviceInfo;
    if (m_softwareToggle)
        m_softwareToggle->SetCheckWithoutNotify(info.flags[kSoftwareOffFlag] == 0);
    if (m_reverbToggle)
        m_reverbToggle->SetCheckWithoutNotify(info.flags[kReverberationFlag] != 0);
}

// Without the audio processing capability both sections are hidden. Otherwise the reverberation
// section needs its own capability and the software switch turned on. The switch itself is read,
// not the flag, so it must be up to date before this call.
void SettingsMicrophonePage::UpdateReverberationSection()
{
    if (!Capability(MeetingCapabilityByte::kAudioProcessing)) {
        settings::Show(m_softwareSection, false);
        settings::Show(m_reverbSection, false);
        return;
    }
    if (!Capability(MeetingCapabilityByte::kReverberation))
        settings::Show(m_reverbSection, false);
    else
        settings::Show(m_reverbSection, m_softwareToggle && m_softwareToggle->GetCheck());
}

// The image depends on both the switch and the lock, so this has to run after either one changes.
void SettingsMicrophonePage::UpdateToggleImages()
{
    const bool locked = SettingsLock::IsLocked();
    for (DuiLib::CCheckBoxUI* toggle : {m_softwareToggle, m_reverbToggle})
        if (toggle)
            toggle->SetForeImage(ToggleImage(toggle->GetCheck(), locked));
}

// The labels are disabled under the lock but the switches are not: a tap must still reach
// OnToggleChanged, which asks for the passcode.
void SettingsMicrophonePage::RefreshLockState()
{
    for (MicrophoneListItem* row : m_rows)
        row->UpdateColors();
    UpdateVolumeSliderLock();
    UpdateToggleImages();
    const bool unlocked = !SettingsLock::IsLocked();
    if (m_softwareLabel)
        m_softwareLabel->SetEnabled(unlocked);
    if (m_reverbLabel)
        m_reverbLabel->SetEnabled(unlocked);
}

void SettingsMicrophonePage::RefreshTestArea()
{
    QBTController* controller = QBTController::GetInstance();
    // With meeting audio the area is just hidden; this path neither starts nor stops a test.
    if (MeetingAudioCondition()) {
        settings::Show(m_testArea, false);
        return;
    }
    const bool muted = !controller->IsMicrophoneLive();
    const bool offered = Capability(MeetingCapabilityByte::kRoomSystemTones);
    // A muted microphone always gets the area, with the unmute button. A live one gets it, with
    // the test button, only if the room system tones capability is present.
    if (!muted && !offered) {
        settings::Show(m_testArea, false);
    } else {
        settings::Show(m_testArea, true);
        if (muted) {
            // Muting during a self-test ends it, since the test button is about to be replaced by
            // the unmute button.
            if (m_selfTestRunning) {
                controller->StopMicrophoneTest();
                controller->StopMicrophoneSelfTest();
                ResetSelfTestUi();
            }
            settings::Show(m_unmute, true);
            settings::Show(m_testButton, false);
        } else {
            settings::Show(m_unmute, false);
            settings::Show(m_testButton, true);
        }
    }
    const bool hasMics = !QBTAppData::GetInstance()->audioDeviceInfo.microphones.empty();
    if (m_testButton)
        m_testButton->SetEnabled(hasMics);
    // The level test feeds the meter, so it runs for any live microphone with a device present,
    // even when the self-test isn't offered and the area is hidden.
    if (!muted && hasMics)
        controller->StartMicrophoneTest();
    else
        controller->StopMicrophoneTest();
    UpdateSelfTestUi();
}

// Resets the state and texts but doesn't stop the test itself; callers ending a running test call
// StopMicrophoneSelfTest first. Writing the idle value to the shared data keeps the next
// UpdateSelfTestUi from switching the page back to its running look.
void SettingsMicrophonePage::ResetSelfTestUi()
{
    m_selfTestRunning = false;
    QBTAppData::GetInstance()->microphoneOption = kSelfTestIdle;
    const Bsx::CStringT text = LoadStringFromRes(str::kTestTheMicrophone);
    if (m_testLabel)
        m_testLabel->SetText(text);
    SetAccessibleNameOfControl(m_testButton, text);
    settings::Show(m_testStatus, false);
}

void SettingsMicrophonePage::UpdateSelfTestUi()
{
    const int32_t state = QBTAppData::GetInstance()->microphoneOption;
    if (state == kSelfTestIdle) {
        ResetSelfTestUi();
        return;
    }
    // Any state other than idle, 2 or 3 leaves the button and m_selfTestRunning as they are.
    if (state != 2 && state != 3)
        return;
    m_selfTestRunning = true;
    const Bsx::CStringT text = LoadStringFromRes(str::kStopTheTest);
    if (m_testLabel)
        m_testLabel->SetText(text);
    settings::Show(m_testStatus, true);
    // The button's accessible name joins its own text and the status line with a comma, so a
    // screen reader speaks the instruction along with the button.
    Bsx::CStringT spoken = text;
    spoken += L", " + (m_testStatus ? m_testStatus->GetText() : std::wstring());
    SetAccessibleNameOfControl(m_testButton, spoken);
}

void SettingsMicrophonePage::StopSelfTestIfRunning()
{
    if (!m_selfTestRunning)
        return;
    QBTController::GetInstance()->StopMicrophoneSelfTest();
    ResetSelfTestUi();
}

// Expects the switch to show the new state already, because the two updates at the end read it.
// The flag is stored inverted, 0 for on, and is stored even if there is no service to tell.
void SettingsMicrophonePage::ApplySoftwareProcessing(bool on)
{
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetSoftwareAudioProcessing(on);
    QBTAppData::GetInstance()->audioDeviceInfo.flags[kSoftwareOffFlag] = on ? 0 : 1;
    UpdateReverberationSection();
    UpdateToggleImages();
}

void SettingsMicrophonePage::ApplyReverberation(bool on)
{
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetReduceReverberation(on);
    QBTAppData::GetInstance()->audioDeviceInfo.flags[kReverberationFlag] = on ? 1 : 0;
    UpdateToggleImages();
}

void SettingsMicrophonePage::RunPendingAction()
{
    const int action = SettingsLock::TakePendingAction({0, 3, 4, 7});
    // OnToggleChanged put the switch back when it asked for the passcode, so the toggle cases flip
    // it now. A switch that was on, was tapped and went back to on therefore ends up off.
    switch (action) {
    case SettingsLock::kSelectMicrophone:
        // The list may have been rebuilt with fewer devices while the passcode dialog was open, so
        // the row is checked against the present rows.
        if (m_pendingRow >= 0 && m_pendingRow < static_cast<int>(m_rows.size()))
            SelectMicrophoneAt(m_pendingRow);
        break;
    case SettingsLock::kToggleSoftwareAudioProcessing:
        if (m_softwareToggle) {
            m_softwareToggle->SetCheckWithoutNotify(!m_softwareToggle->GetCheck());
            ApplySoftwareProcessing(m_softwareToggle->GetCheck());
        }
        break;
    case SettingsLock::kToggleReduceReverberation:
        if (m_reverbToggle) {
            m_reverbToggle->SetCheckWithoutNotify(!m_reverbToggle->GetCheck());
            ApplyReverberation(m_reverbToggle->GetCheck());
        }
        break;
    case SettingsLock::kShowCombinedMicDetails:
        for (MicrophoneListItem* row : m_rows)
            if (row->HasDetailsRequest()) {
                // The request is cleared before the dialog opens, so the same request can't open
                // it again; only the first row with a request is served.
                row->ClearDetailsRequest();
                DialogFactory::GetInstance()->ShowCombinedMicConfirmDialog(row->GetIdText());
                break;
            }
        break;
    default:
        // Leaves m_pendingRow alone, as the action taken is not one this page handles.
        return;
    }
    m_pendingRow = -1;
}

void SettingsMicrophonePage::OnUnmute()
{
    QBTController* controller = QBTController::GetInstance();
    // In a meeting an active SIP call is unmuted ahead of the meeting's audio, which must be
    // connected. If neither applies, only the stored muted key is cleared.
    if (settings::InMeeting()) {
        if (controller->IsSipCallActive()) {
            QBTAppData::GetInstance()->sipMicrophoneMuted = false;
            controller->MuteSipCallAudio(false);
        } else if (QBTAppData::GetInstance()->meetingAudioStatus.audioState == ToInt(MeetingAudioState::Connected)) {
            controller->MuteAudio(false);
        }
    } else if (IQBTAppService* service = QBTController::GetInstance()->GetService()) {
        service->MuteAudio(false);
    }
    QBTAppData::GetInstance()->SetBoolValue(false, QBTKeyConstants::Key_CurSelectedMicMuted);
    RefreshTestArea();
}

void SettingsMicrophonePage::OnLevelChanged(DuiLib::CSliderUI* slider)
{
    const int s = slider->GetValue();
    AudioDeviceInfo& info = QBTAppData::GetInstance()->audioDeviceInfo;
    // A value equal to the stored level is ignored, so setting the slider to the current level in
    // UpdateVolume doesn't send the volume again. The new level is stored before UpdateVolume,
    // which reads it back.
    if (static_cast<float>(s) == info.microphoneLevel)
        return;
    info.microphoneLevel = static_cast<float>(s);
    if (s >= 0 && s <= kSliderMax)
        QBTController::GetInstance()->SetMicrophoneVolume(s);
    UpdateVolume();
}

void SettingsMicrophonePage::OnToggleChanged(DuiLib::CCheckBoxUI* toggle)
{
    // The switch has already flipped when this runs, so this is the wanted state. Under the lock
    // it is put back silently, and the change waits for RunPendingAction.
    const bool c = toggle->GetCheck();
    if (SettingsLock::IsLocked()) {
        toggle->SetCheckWithoutNotify(!c);
        SettingsLock::AskForAction(toggle == m_softwareToggle ? SettingsLock::kToggleSoftwareAudioProcessing
                                                              : SettingsLock::kToggleReduceReverberation);
        return;
    }
    if (toggle == m_softwareToggle)
        ApplySoftwareProcessing(c);
    else
        ApplyReverberation(c);
}

void SettingsMicrophonePage::OnNotify(DuiLib::CControlUI* sender)
{
    if (sender == m_unmute) {
        OnUnmute();
    } else if (sender == m_testButton) {
        // On a start the button's text isn't changed here; it follows in UpdateSelfTestUi once the
        // shared state reports the test as running. On a stop the page is reset at once.
        m_selfTestRunning = !m_selfTestRunning;
        if (m_selfTestRunning) {
            QBTController::GetInstance()->StartMicrophoneSelfTest();
        } else {
            QBTController::GetInstance()->StopMicrophoneSelfTest();
            ResetSelfTestUi();
        }
    }
}
