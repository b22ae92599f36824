/*
 * Shows the first page of the settings opened during a meeting and keeps it in step with the
 * room's state. The constructor builds the layout and registers for notifications, DoInit looks up
 * the controls and wires them from one table, and the update methods copy values from the
 * QBTAppData store into the rows. Notifications are acted on while the page is visible; a show
 * rereads the store, which makes up for those dropped in between. Taps on a device row go to the
 * owner dialog, and changed switches go to the settings lock or the room's service. State coming
 * back is drawn without notifying, so that it does not run the switch handlers again.
 */
#include "ui/pages/settings/SettingsInMeetingMainPage.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/meeting/chat/ClosedCaptionItem.h"
#include "ui/pages/settings/SettingsInMeetingDialog.h"

namespace {

namespace K = QBTKeyConstants;

// The rows, one line each, in the order of the page's layout: the control a tap lands on, the
// row's caption and its text, the help below it and its text, and the sub page a tap opens (none
// for a switch row, whose switch answers). The room-profile row is built but never offered.
struct SettingsInMeetingMainRow {
    const wchar_t* control;
    const wchar_t* caption;
    UINT text;
    const wchar_t* help;
    UINT helpText;
    // Null marks a switch row. DoInit uses this to decide between attaching a click handler and
    // giving the switch a spoken name.
    void (SettingsInMeetingDialog::*open)();
};
constexpr SettingsInMeetingMainRow kSettingsInMeetingMainRows[] = {
    {L"SettingsInMeetingMainPage_Microphone_Layout", L"SettingsInMeetingMainPage_Mic_Label", str::kMicrophone, nullptr,
     0, &SettingsInMeetingDialog::ShowMicrophonePage},
    {L"SettingsInMeetingMainPage_Speaker_Layout", L"SettingsInMeetingMainPage_Speaker_Label", str::kSpeaker, nullptr, 0,
     &SettingsInMeetingDialog::ShowSpeakerPage},
    {L"SettingsInMeetingMainPage_Camera_Layout", L"SettingsInMeetingMainPage_Camera_Label", str::kCamera, nullptr, 0,
     &SettingsInMeetingDialog::ShowCameraPage},
    {L"SettingsInMeetingMainPage_RoomProfile_ButtonLayout", nullptr, 0, nullptr, 0,
     &SettingsInMeetingDialog::ShowRoomProfilesPage},
    {L"SettingInMeetingMainPage_TroubleShooting_CheckBox", L"SettingsInMeetingMainPage_TroubleShooting_Label",
     str::kAudioTroubleshooting, L"SettingsInMeetingMainPage_TroubleShootingTips_TextBox",
     str::kCollectsAudioDiagnosticsDuringThisMeeting, nullptr},
    {L"SettingInMeetingMainPage_Lock_CheckBox", L"SettingsInMeetingMainPage_LockSettings_Label", str::kLockSettings,
     L"SettingsInMeetingMainPage_LockSettingsInfo_TextBox", str::kWhileLockedEveryChangeAsksFor, nullptr},
    {L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox", L"SettingsInMeetingMainPage_DisplayTopBanner_Label",
     str::kShowTopBanner, L"SettingsInMeetingMainPage_DisplayTopBannerInfo_TextBox", str::kShowTheMeetingsNameAndTime,
     nullptr},
};

// The value starts as the caller's default and the lookup's result is ignored, so a key that
// GetBoolValue does not fill in reads as that default.
bool SettingsInMeetingMainPageFlag(const wchar_t* key, bool absent)
{
    bool value = absent;
    (void)QBTAppData::GetInstance()->GetBoolValue(key, value);
    return value;
}

// A control that the layout lacks is skipped, so callers need no check of their own.
void SettingsInMeetingMainPageShow(DuiLib::CControlUI* control, bool show)
{
    if (control)
        control->SetVisible(show);
}

// Sets a mirroring check box to the stored state without telling anyone, and only on a change.
void SettingsInMeetingMainPageMirror(DuiLib::CCheckBoxUI* box, bool value)
{
    // A plain SetCheck could raise the change event and run OnTopBannerChanged or OnLockChanged as
    // if the user had tapped the box.
    if (box && box->GetCheck() != value)
        box->SetCheckWithoutNotify(value);
}

} // namespace

// The page registers before DoInit has found any control. That is workable because OnNotification
// ignores events while the page is hidden and the update methods test their controls for null.
SettingsInMeetingMainPage::SettingsInMeetingMainPage()
{
    SetName(L"SettingsInMeetingMainPage");
    MainWindow* window = MainWindow::GetInstance();
    if (!page_kit::BuildLayout(this, kLayoutId, window, window->GetPaintManager()))
        QBT_LOG(logging::LOG_ERROR)
            << "[WinQBT]"
            << "Class: SettingsInMeetingMainPage, SettingsInMeetingMainPage(), layout 150 is missing ";
    RegisterNotifications();
}

SettingsInMeetingMainPage::~SettingsInMeetingMainPage()
{
    EnableTouchScroll(false);
}

// These four ids are the ones OnNotification has a case for. An id added here needs a case there,
// and also a place in RefreshOnShow if it can change while the page is hidden.
void SettingsInMeetingMainPage::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::SettingsLockChanged,
                                 QBTNotificationId::TopBannerOption, QBTNotificationId::AudioTroubleshooting})
        center->RegisterNotification(id, this);
}

// The order matters: controls are looked up first, then captions are set, then handlers attached,
// and the device rows are filled last, because their spoken names are put together from the
// captions already in the labels.
void SettingsInMeetingMainPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    m_rootLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"SettingsInMeetingMainPage_RootVerticalLayout");
    m_micRow = DeviceRow{FindSubControl(L"SettingsInMeetingMainPage_Microphone_Layout"),
                         page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_Mic_Label"),
                         page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_MicName_Label"),
                         page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_MicSystemTips_Label")};
    m_speakerRow =
        DeviceRow{FindSubControl(L"SettingsInMeetingMainPage_Speaker_Layout"),
                  page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_Speaker_Label"),
                  page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_SpeakerName_Label"),
                  page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_SpeakerSystemTips_Label")};
    m_cameraRow =
        DeviceRow{FindSubControl(L"SettingsInMeetingMainPage_Camera_Layout"),
                  page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_Camera_Label"),
                  page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_CameraName_Label"),
                  page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingMainPage_CameraSystemTips_Label")};
    m_micImage = FindSubControl(L"SettingsInMeetingMainPage_MicImage_Label");
    m_profileRow = FindSubControl(L"SettingsInMeetingMainPage_RoomProfile_Layout");
    m_profileButton = FindSubControl(L"SettingsInMeetingMainPage_RoomProfile_ButtonLayout");
    m_cameraSeparator = FindSubControl(L"SettingsInMeetingMainPage_Camera_Sperator");
    m_profileSeparator = FindSubControl(L"SettingsInMeetingMainPage_Profile_Sperator");
    m_lockRow = FindSubControl(L"SettingsInMeetingMainPage_LockSetting_Layout");
    m_lockCheck = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"SettingInMeetingMainPage_Lock_CheckBox");
    m_troubleShootingRow = FindSubControl(L"SettingsInMeetingMainPage_AudioTroubleShooting_Layout");
    m_troubleShootingCheck =
        page_kit::Find<DuiLib::CCheckBoxUI>(this, L"SettingInMeetingMainPage_TroubleShooting_CheckBox");
    m_topBannerRow = FindSubControl(L"SettingsInMeetingMainPage_DisplayTopBanner_Layout");
    m_topBannerCheck = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"SettingInMeetingMainPage_DisplayTopBanner_CheckBox");
    m_closedCaption = page_kit::Find<ClosedCaptionItem>(this, L"SettingsInMeetingMainPage_ClosedCaption");
    m_blankBar = FindSubControl(L"SettingsInMeetingMainPage_BlankBar_Layout");

    // A null name or a text id of 0 is skipped, which lets table rows leave out a caption or a
    // help text. The room-profile row leaves out both.
    auto setText = [this](const wchar_t* name, UINT id) {
        if (DuiLib::CControlUI* control = name && id != 0 ? FindSubControl(name) : nullptr)
            control->SetText(LoadStringFromRes(id));
    };
    // The microphone row, for example, gets its caption and a click handler, while its null help
    // is skipped. The lock row has no page to open, so it gets its caption, its help text and a
    // spoken name for the check box, and its handler is attached after the loop.
    for (const SettingsInMeetingMainRow& row : kSettingsInMeetingMainRows) {
        setText(row.caption, row.text);
        setText(row.help, row.helpText);
        // A switch is spoken by its row's caption.
        if (DuiLib::CControlUI* control = !row.open && row.text != 0 ? FindSubControl(row.control) : nullptr)
            SetAccessibleNameOfControl(control, LoadStringFromRes(row.text));
        // The member pointer is copied into the handler, while the dialog is looked up at the time
        // of the tap. SetOwnerDialog may therefore be called after DoInit; until then a tap does
        // nothing.
        if (row.open)
            DuiLib::OnClick(FindSubControl(row.control), this, [this, open = row.open] {
                if (m_ownerDialog)
                    (m_ownerDialog->*open)();
            });
    }
    DuiLib::OnChanged(m_lockCheck, this, &SettingsInMeetingMainPage::OnLockChanged);
    DuiLib::OnChanged(m_topBannerCheck, this, &SettingsInMeetingMainPage::OnTopBannerChanged);
    DuiLib::OnChanged(m_troubleShootingCheck, this, &SettingsInMeetingMainPage::OnTroubleShootingChanged);
    // The room reports no profiles of its own, so the row is not offered here.
    SettingsInMeetingMainPageShow(m_profileRow, false);
    // Only the banner and the device rows are filled here. The lock, troubleshooting, captions,
    // separators and blank bar wait for RefreshOnShow.
    UpdateTopBannerCheck();
    UpdateMicrophoneRow();
    UpdateSpeakerRow();
    UpdateCameraRow();
}

// The rows are refreshed before the base class shows the page, so it appears with current values.
// Touch scrolling is set afterwards from IsVisible() and not from the argument, since a page that
// is switched on can still be hidden by its parent.
void SettingsInMeetingMainPage::SetVisible(bool visible)
{
    if (visible)
        RefreshOnShow();
    DuiLib::CContainerUI::SetVisible(visible);
    EnableTouchScroll(IsVisible());
}

// The framework hands a parent's change of visibility down through this call, without going
// through SetVisible, so touch scrolling has to be brought in line here as well.
void SettingsInMeetingMainPage::SetInternVisible(bool visible)
{
    DuiLib::CContainerUI::SetInternVisible(visible);
    EnableTouchScroll(IsVisible());
}

// Rereads everything the page shows, because OnNotification drops events while the page is hidden.
// A new row that follows the store has to be added here too.
void SettingsInMeetingMainPage::RefreshOnShow()
{
    UpdateMicrophoneRow();
    UpdateSpeakerRow();
    UpdateCameraRow();
    UpdateLockRowVisibility();
    UpdateLockCheck();
    // A banner state that arrived while the page was hidden gets its row now.
    UpdateTopBannerCheck();
    UpdateClosedCaption();
    UpdateAudioTroubleShooting();
    UpdateSeparators();
    UpdateBlankBar();
}

void SettingsInMeetingMainPage::OnNotification(QBTNotificationId id, int, int)
{
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::DeviceSettingsUpdated:
        UpdateMicrophoneRow();
        UpdateSpeakerRow();
        UpdateCameraRow();
        break;
    case QBTNotificationId::SettingsLockChanged:
        UpdateLockCheck();
        break;
    // Whether troubleshooting is supported also decides the look of the separators and whether the
    // blank bar is there, so the three are updated together.
    case QBTNotificationId::AudioTroubleshooting:
        UpdateAudioTroubleShooting();
        UpdateSeparators();
        UpdateBlankBar();
        break;
    case QBTNotificationId::TopBannerOption:
        UpdateTopBannerCheck();
        break;
    default:
        break;
    }
}

// All four controls are needed; if one is missing, nothing is changed and the result is false, the
// same as for an empty list.
bool SettingsInMeetingMainPage::UpdateDeviceRow(const DeviceRow& row, settings::DeviceKind kind)
{
    if (!row.layout || !row.title || !row.name || !row.tip)
        return false;
    const AudioDeviceInfo& devices = QBTAppData::GetInstance()->audioDeviceInfo;
    // The list is bound by reference, not copied. A kind other than microphone or speaker reads
    // the cameras.
    const std::vector<DeviceItem>& list = kind == settings::DeviceKind::Microphone ? devices.microphones
                                          : kind == settings::DeviceKind::Speaker  ? devices.speakers
                                                                                   : devices.cameras;
    const settings::DeviceSummary summary = settings::SummariseDevices(kind, list);
    row.name->SetText(summary.value);
    // The tip is both hidden and emptied when the summary has none, so a tip from an earlier state
    // does not linger.
    row.tip->SetVisible(summary.tipId != 0);
    row.tip->SetText(summary.tipId != 0 ? LoadStringFromRes(summary.tipId) : Bsx::CStringT());
    const Bsx::CStringT tip = summary.tipId != 0 ? row.tip->GetText() : Bsx::CStringT();
    // The whole row is spoken as one item made of caption, device name and tip, so this has to run
    // again whenever one of them changes.
    SetAccessibleNameOfControl(row.layout,
                               settings::DeviceRowAccessibleName(row.title->GetText(), row.name->GetText(), tip));
    return !list.empty();
}

// The badge is looked at only after the row was filled from a list with entries. With an empty
// list the image stays as it was.
void SettingsInMeetingMainPage::UpdateMicrophoneRow()
{
    if (UpdateDeviceRow(m_micRow, settings::DeviceKind::Microphone))
        UpdateMicrophoneBadge();
}

void SettingsInMeetingMainPage::UpdateSpeakerRow()
{
    (void)UpdateDeviceRow(m_speakerRow, settings::DeviceKind::Speaker);
}

void SettingsInMeetingMainPage::UpdateCameraRow()
{
    (void)UpdateDeviceRow(m_cameraRow, settings::DeviceKind::Camera);
}

// One control serves for both pictures: the warning takes the place of the row's arrow while the
// combined counts do not match.
void SettingsInMeetingMainPage::UpdateMicrophoneBadge()
{
    if (m_micImage)
        m_micImage->SetBkImage(QBTAppData::GetInstance()->HasCombinedCountMismatch() ? kMicWarningImage
                                                                                     : kMicArrowImage);
}

// A store without the join-only key counts as not join-only, so the lock row is shown.
void SettingsInMeetingMainPage::UpdateLockRowVisibility()
{
    SettingsInMeetingMainPageShow(m_lockRow, !SettingsInMeetingMainPageFlag(K::Key_IsJoinOnlyMode, false));
}

void SettingsInMeetingMainPage::UpdateLockCheck()
{
    SettingsInMeetingMainPageMirror(m_lockCheck, SettingsLock::IsLocked());
}

// The row is offered only once the store holds a value. A missing key gives an unchecked, hidden
// row; a stored false gives an unchecked row that is shown.
void SettingsInMeetingMainPage::UpdateTopBannerCheck()
{
    if (!m_topBannerCheck)
        return;
    bool on = false;
    const bool reported = QBTAppData::GetInstance()->GetBoolValue(K::Key_DisplayTopBanner, on);
    // The room's own state is only drawn here: sending it back would echo it to the room.
    SettingsInMeetingMainPageMirror(m_topBannerCheck, reported && on);
    SettingsInMeetingMainPageShow(m_topBannerRow, reported);
}

void SettingsInMeetingMainPage::UpdateAudioTroubleShooting()
{
    if (!m_troubleShootingCheck || !m_troubleShootingRow)
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    const bool supported = store->IsAudioTroubleShootingSupported();
    m_troubleShootingRow->SetVisible(supported);
    // The box is mirrored only while its row is shown. Any value other than 0 in the first entry
    // counts as checked.
    if (supported)
        SettingsInMeetingMainPageMirror(m_troubleShootingCheck, store->audioTroubleShooting.values[0] != 0);
}

void SettingsInMeetingMainPage::UpdateClosedCaption()
{
    // The control draws the room's caption record as it does on the room's caption event, and
    // sends it back only where the control cannot show it as it is.
    if (m_closedCaption)
        m_closedCaption->RefreshFromAppData();
}

// With the supported flag set, both separators start 20 units from the left in the light colour;
// with it false or missing, they start at 0 in the darker one.
void SettingsInMeetingMainPage::UpdateSeparators()
{
    const bool inset = SettingsInMeetingMainPageFlag(K::Key_AudioTroubleShootingSupported, false);
    for (DuiLib::CControlUI* separator : {m_cameraSeparator, m_profileSeparator}) {
        if (!separator)
            continue;
        separator->SetPadding(RECT{inset ? kSeparatorInset : 0, 0, 0, 0});
        separator->SetBkColor(inset ? kInsetSeparatorColor : kSeparatorColor);
    }
}

// The bar is shown exactly when the supported flag is false or missing, the opposite condition to
// the one that insets the separators.
void SettingsInMeetingMainPage::UpdateBlankBar()
{
    SettingsInMeetingMainPageShow(m_blankBar,
                                  !SettingsInMeetingMainPageFlag(K::Key_AudioTroubleShootingSupported, false));
}

// Runs for the user's own changes, as UpdateLockCheck draws the state silently. When a checked box
// is tapped, GetCheck() is already false here, so the box is set back to checked and the unlock
// dialog is asked for. UpdateLockCheck clears it once IsLocked() reports false.
void SettingsInMeetingMainPage::OnLockChanged()
{
    if (!m_lockCheck)
        return;
    if (m_lockCheck->GetCheck()) {
        SettingsLock::Lock();
        return;
    }
    // Unlocking takes the passcode: the box stays checked until the unlock dialog accepts it.
    m_lockCheck->SetCheckWithoutNotify(true);
    SettingsLock::AskToUnlock();
}

// The new state goes to the room and is not written to the store here. Without a service nothing
// is sent, and the next UpdateTopBannerCheck draws the stored state again.
void SettingsInMeetingMainPage::OnTopBannerChanged()
{
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetDisplayTopBanner(m_topBannerCheck->GetCheck());
}

// Works like the banner switch: the room is told, and UpdateAudioTroubleShooting later draws what
// the store holds.
void SettingsInMeetingMainPage::OnTroubleShootingChanged()
{
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        service->SetAudioTroubleShootingEnabled(m_troubleShootingCheck->GetCheck());
}
