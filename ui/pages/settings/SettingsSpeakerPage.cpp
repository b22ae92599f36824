/*
 * Shows the speakers, volume and test button from QBTAppData and passes the user's choices on to
 * QBTController. The constructor builds the layout and registers for notifications, DoInit finds
 * the controls, and each show fills them again from the app data. A click on a row goes through
 * OnDeviceItemSelected to SelectSpeakerAt, directly or, once a passcode is accepted, from
 * OnNotification with the row kept in m_pendingRow. Two more pieces of state steer the page:
 * m_dragging holds volume levels back during a drag, and the test button's own text tells whether
 * a test is running.
 */
#include "ui/pages/settings/SettingsSpeakerPage.h"

#include <algorithm>
#include <cwctype>

#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/AudioDevicePageParts.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {

bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    // The sizes must be compared first: std::equal reads b for as many characters as a has, so a
    // shorter b would be read past its end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

} // namespace

SettingsSpeakerPage::SettingsSpeakerPage(DuiLib::CPaintManagerUI* paintManager,
                                         DuiLib::IDialogBuilderCallback* callback)
    : SettingsAudioDevicePage(paintManager, callback)
{
    SetName(L"SettingsSpeakerPage");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    RegisterNotifications();
}

SettingsSpeakerPage::~SettingsSpeakerPage() {}

const std::vector<DeviceItem>& SettingsSpeakerPage::Devices() const
{
    return QBTAppData::GetInstance()->audioDeviceInfo.speakers;
}

void SettingsSpeakerPage::RegisterNotifications()
{
    // Each id has its case in OnNotification; a case added there needs its id here as well.
    for (QBTNotificationId id : {QBTNotificationId::SpeakerTestStatus, QBTNotificationId::DeviceSettingsUpdated,
                                 QBTNotificationId::SettingsLockChanged, QBTNotificationId::UnlockCancelled,
                                 QBTNotificationId::UnlockedForPendingAction, QBTNotificationId::SpeakerVolume})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void SettingsSpeakerPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    // The names are keys into the layout the constructor built, so a spelling such as "Spearator_"
    // can change only together with that layout.
    FindFrame({.root = L"SettingsSpeakerPage_Root_Container",
               .left = L"SettingsSpeakerPage_Left_Control",
               .right = L"SettingsSpeakerPage_Right_Control",
               .content = L"SettingsSpeakerPage_Content_Layout",
               .listHolder = L"SettingsSpeakerPage_SpeakerList_VLayout",
               .list = L"SettingsSpeakerPage_Speaker_List",
               .sourceLabel = L"SettingsSpeakerPage_Source_Label",
               .volumeLayout = L"SettingsSpeakerPage_Volume_Layout",
               .volumeLabel = L"SettingsSpeakerPage_Volume_Label",
               .slider = L"SettingsSpeakerPage_Volume_Slider",
               .volumeValue = L"SettingsSpeakerPage_VolumeValue_Label",
               .volumeBackground = L"SettingsSpeakerPage_SpeakerVol_VLayout",
               .separatorPrefix = L"SettingsSpeakerPage_Spearator_",
               .separatorCount = 5,
               .listNameId = str::kSpeaker});
    m_minImage = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsSpeakerPage_Volume_Min_Image");
    m_maxImage = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsSpeakerPage_Volume_Max_Image");
    m_minImageLayout = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsSpeakerPage_Volume_Min_Image_Layout");
    m_testBackground = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsSpeakerPage_TestSpeaker_VLayout");
    m_testButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SettingsSpeakerPage_TestSpeaker_Button");
    if (m_sourceLabel)
        m_sourceLabel->SetText(LoadStringFromRes(str::kSource));
    if (m_volumeLabel)
        m_volumeLabel->SetText(LoadStringFromRes(str::kVolume));
    // This also sets the starting state: OnNotify acts only when the button shows the test text or
    // the stop text.
    SetTestText(str::kTestTheSpeaker);
    DuiLib::OnChanged(m_slider, this, &SettingsSpeakerPage::OnVolumeChanged);
    DuiLib::OnClick(m_testButton, this, &SettingsSpeakerPage::OnNotify);
    if (m_slider) {
        m_slider->OnEvent += DuiLib::MakeDelegate(this, &SettingsSpeakerPage::OnSliderEvent);
        m_slider->SetCanSendMove(true);
    }
}

// Everything is refreshed before the base class shows the page, so it appears already filled. The
// widths come first because RebuildSpeakerList hands the list holder's fixed width to each row.
// This refresh also makes up for device and lock changes that OnNotification dropped while the
// page was hidden.
void SettingsSpeakerPage::SetVisible(bool visible)
{
    if (visible) {
        UpdateLayoutForMode();
        ApplyPalette();
        RememberSelectedDevice();
        UpdateVolume();
        RebuildSpeakerList(QBTAppData::GetInstance()->audioDeviceInfo.speakers);
        RefreshLockState();
    }
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible && m_volumeLayout)
        ReaderFocus::FocusSection(m_content);
}

// The volume and the end of a test are handled even while the page is hidden, so the slider and
// the button text stay right; the other notifications are dropped until the page is visible.
void SettingsSpeakerPage::OnNotification(QBTNotificationId id, int a, int)
{
    switch (id) {
    case QBTNotificationId::SpeakerVolume:
        UpdateVolume();
        return;
    case QBTNotificationId::SpeakerTestStatus:
        if (a == 1)
            SetTestText(str::kTestTheSpeaker);
        return;
    default:
        break;
    }
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::DeviceSettingsUpdated:
        // An unchanged device list keeps its row controls; only the volume and the lock state are
        // then refreshed.
        if (IsDeviceListChanged()) {
            RememberSelectedDevice();
            RebuildSpeakerList(QBTAppData::GetInstance()->audioDeviceInfo.speakers);
        }
        UpdateVolume();
        RefreshLockState();
        break;
    case QBTNotificationId::SettingsLockChanged:
        RefreshLockState();
        break;
    case QBTNotificationId::UnlockCancelled:
        // The pending action is asked for by kind, so a cancelled passcode that belonged to
        // another action leaves m_pendingRow alone.
        if (SettingsLock::TakePendingAction({SettingsLock::kSelectSpeaker}) != SettingsLock::kNone)
            m_pendingRow = -1;
        break;
    case QBTNotificationId::UnlockedForPendingAction:
        if (SettingsLock::TakePendingAction({SettingsLock::kSelectSpeaker}) != SettingsLock::kNone) {
            // The row is checked again because the list may have been rebuilt, and become shorter,
            // while the passcode was being asked for.
            if (m_pendingRow >= 0 && m_pendingRow < static_cast<int>(m_rows.size()))
                SelectSpeakerAt(m_pendingRow);
            m_pendingRow = -1;
        }
        break;
    default:
        break;
    }
}

void SettingsSpeakerPage::UpdateLayoutForMode()
{
    ApplyFrameWidths();
}

void SettingsSpeakerPage::ApplyPalette()
{
    const bool meeting = settings::InMeeting();
    const settings::Palette& p = meeting ? settings::kLight : settings::kDark;
    settings::ColourAudioPageFrame(m_root, m_separators, m_greyLabels, p);
    for (DuiLib::CControlUI* c : {m_volumeBackground, m_testBackground})
        if (c)
            c->SetBkColor(p.sectionBackground);
    // The layout around the minimum picture takes the same width as the picture itself, 12 in a
    // meeting and 30 outside; change both together.
    if (m_minImageLayout)
        m_minImageLayout->SetFixedWidth(meeting ? 12 : 30);
    if (m_minImage) {
        m_minImage->SetFixedWidth(meeting ? 12 : 30);
        m_minImage->SetFixedHeight(meeting ? 20 : 30);
        m_minImage->SetBkImage(meeting ? L"res='volumeMin.png' restype='REVIRADAVAZ'"
                                       : L"res='inMeetingDecreaseVolume.png' restype='REVIRADAVAZ'");
    }
    if (m_maxImage) {
        m_maxImage->SetFixedWidth(meeting ? 26 : 30);
        m_maxImage->SetFixedHeight(meeting ? 21 : 30);
        m_maxImage->SetBkImage(meeting ? L"res='volumeMax.png' restype='REVIRADAVAZ'"
                                       : L"res='inMeetingIncreaseVolume.png' restype='REVIRADAVAZ'");
    }
    if (m_testButton)
        m_testButton->SetTextColor(p.text);
}

void SettingsSpeakerPage::UpdateVolume()
{
    if (!m_slider)
        return;
    const float v = QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume;
    // A slider without a positive maximum counts as 255, which also keeps the division below from
    // dividing by zero.
    const double max = m_slider->GetMaxValue() > 0 ? m_slider->GetMaxValue() : 255;
    // The level passed on is truncated while the label below is rounded: a volume of 127 of 255 is
    // 49.8 percent, so 49 goes to the slider and the label reads 50%.
    settings::SetSliderLevel(m_slider, v, static_cast<int>(v / max * 100));
    if (m_volumeValue)
        m_volumeValue->SetText(std::to_wstring(static_cast<int>(v / max * 100 + 0.5)) + L"%");
}

// The test button depends only on there being a speaker, so it still works when the controller
// forbids volume changes; the slider needs both.
void SettingsSpeakerPage::UpdateVolumeSliderLock()
{
    const bool hasSpeakers = !QBTAppData::GetInstance()->audioDeviceInfo.speakers.empty();
    if (m_testButton)
        m_testButton->SetEnabled(hasSpeakers);
    if (!m_slider)
        return;
    settings::ApplyVolumeSliderLook(m_slider, QBTController::GetInstance()->CanAdjustVolumeInSettings() && hasSpeakers);
}

void SettingsSpeakerPage::RefreshLockState()
{
    for (SettingsDeviceItem* row : m_rows)
        row->UpdateColors();
    UpdateVolumeSliderLock();
}

int SettingsSpeakerPage::GetListHeightLimit()
{
    if (settings::InMeeting())
        return kMeetingListLimit;
    // A main window 800 high leaves 516 for the list; one lower than the margin, or none at all,
    // gives 0 instead of a negative height.
    return std::max(settings::MainWindowHeight() - kWindowMargin, 0);
}

// Replaces all rows, so row pointers taken from GetRows before the call must not be used after it.
// An empty list hides the holder through ShowDeviceList and creates no rows.
void SettingsSpeakerPage::RebuildSpeakerList(const std::vector<DeviceItem>& speakers)
{
    if (!m_list)
        return;
    m_list->RemoveAll();
    // m_rows holds plain pointers to the rows in m_list, so the two are emptied together and
    // filled in the same order; a row's index is also its speaker's index.
    m_rows.clear();
    settings::ShowDeviceList(m_separator4, m_listHolder, !speakers.empty());
    if (speakers.empty())
        return;
    const int width = m_listHolder ? m_listHolder->GetFixedWidth() : 0;
    for (size_t i = 0; i < speakers.size(); ++i) {
        const bool last = i + 1 == speakers.size();
        auto* row = new SettingsDeviceItem(m_paintManager, m_callback);
        row->SetSink(this);
        row->SetAvailableWidth(width);
        row->SetFixedHeight(last ? settings::kLastRowHeight : settings::kRowHeight);
        m_list->Add(row);
        row->SetDeviceItem(speakers[i], last);
        m_rows.push_back(row);
        // The list's current row is the speaker chosen: Tab lands there.
        if (speakers[i].selected)
            (void)m_list->SelectItem(static_cast<int>(i), false, false);
    }
    // Three speakers give 3 * 81 = 243. Six would need 486, which a meeting cuts to 365.
    if (m_listHolder)
        m_listHolder->SetFixedHeight(
            std::min(static_cast<int>(speakers.size()) * settings::kRowHeight, GetListHeightLimit()));
}

void SettingsSpeakerPage::OnDeviceItemSelected(int index)
{
    // The current device and the lock are weighed in the helper; a row that has to wait for the
    // passcode is taken up again in OnNotification.
    settings::ChooseDeviceOrAskPasscode(index, IsCurrentDevice(index), SettingsLock::kSelectSpeaker, m_pendingRow,
                                        [this](int row) { SelectSpeakerAt(row); });
}

void SettingsSpeakerPage::SelectSpeakerAt(int index)
{
    // This is a copy, so Choose works on it without touching the list in the app data; the rows
    // are then rebuilt from the copy, not waiting for the room's answer.
    std::vector<DeviceItem> speakers = QBTAppData::GetInstance()->audioDeviceInfo.speakers;
    if (!m_remembered.Choose(speakers, index))
        return;
    // The running test is stopped before the controller is told of the new speaker, so it does not
    // carry over to it.
    StopSpeakerTestIfRunning();
    const DeviceItem& chosen = m_remembered.device;
    QBTController::GetInstance()->SelectSpeaker(settings::Wide(chosen.id), settings::Wide(chosen.name),
                                                settings::Wide(chosen.text2));
    RebuildSpeakerList(speakers);
    // A reader stays on the row chosen (the rows are new), also after a passcode's dialog.
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        ReaderFocus::Prefer(m_rows[static_cast<size_t>(index)]);
}

void SettingsSpeakerPage::SetTestText(UINT id)
{
    if (m_testButton)
        m_testButton->SetText(LoadStringFromRes(id));
}

// Without a button the answer is false for every text, so no test counts as running and none is
// stopped.
bool SettingsSpeakerPage::TestTextIs(UINT id) const
{
    return m_testButton && SameTextIgnoringCase(m_testButton->GetText(), LoadStringFromRes(id));
}

void SettingsSpeakerPage::StopSpeakerTestIfRunning()
{
    if (!TestTextIs(str::kStop))
        return;
    // The text goes back first, so the button is ready for a new test even when there is no
    // service to stop the old one.
    SetTestText(str::kTestTheSpeaker);
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->StopTestSpeaker();
}

// Marks the start and end of a drag. On release the controller gets the slider's value once, in
// place of the levels OnVolumeChanged held back. Returning true lets DuiLib go on with the
// slider's own handling of the event.
bool SettingsSpeakerPage::OnSliderEvent(DuiLib::TEventUI* event)
{
    if (!event || event->pSender != m_slider)
        return true;
    if (event->Type == DuiLib::UIEVENT_BUTTONDOWN) {
        m_dragging = true;
    } else if (event->Type == DuiLib::UIEVENT_BUTTONUP && m_dragging) {
        m_dragging = false;
        QBTController::GetInstance()->SetSpeakerVolume(1, m_slider->GetValue());
    }
    return true;
}

void SettingsSpeakerPage::OnVolumeChanged(DuiLib::CSliderUI* slider)
{
    const int s = slider->GetValue();
    // A change that only repeats the stored level ends here, so it is not sent to the controller
    // again.
    if (static_cast<float>(s) == QBTAppData::GetInstance()->audioDeviceInfo.speakerVolume)
        return;
    // The app data follows each step of a drag, so the percentage moves along with the slider;
    // only the call to the controller waits for the release.
    QBTAppData::GetInstance()->SetSpeakerVolume(static_cast<float>(s));
    if (!m_dragging)
        QBTController::GetInstance()->SetSpeakerVolume(1, s);
    UpdateVolume();
}

// One button both starts and stops the test, and its text decides which; the text is switched
// before the call is made.
void SettingsSpeakerPage::OnNotify()
{
    if (TestTextIs(str::kTestTheSpeaker)) {
        SetTestText(str::kStop);
        QBTController::GetInstance()->TestSpeaker();
    } else if (TestTextIs(str::kStop)) {
        SetTestText(str::kTestTheSpeaker);
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->StopTestSpeaker();
    }
}
