/*
 * Runs the main settings page: a column of section rows on the left and the chosen section's page
 * on the right. A constexpr table ties each section to its row, caption and page factory, and
 * DoInit, CreateSubPage and ShowSection work from it or from arrays indexed by the same section
 * number. Section pages are built at their first opening, kept, and then shown or hidden. Row
 * values come from the QBTAppData store, both when the page is shown and on notifications, most of
 * which are ignored while it is hidden. The settings lock is switched through SettingsLock, and
 * the registration function at the end makes the page and two dialogs available to the rest of the
 * program.
 */
#include "ui/pages/settings/SettingsMainPage.h"

#include <cstdio>
#include <iterator>

#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "platform/qbt_sdk/QBTRecords.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTWindowBase.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/home/HomeSubPages.h"
#include "ui/pages/settings/PrivacyPolicyDialog.h"
#include "ui/pages/settings/SendProblemReportDialog.h"
#include "ui/pages/settings/SettingsAboutPage.h"
#include "ui/pages/settings/SettingsCECPage.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsDeviceSummary.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/settings/SettingsPhonePage.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"
#include "ui/pages/settings/SettingsRows.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"

namespace K = QBTKeyConstants;

namespace {

// Turns the constructors of different page classes into functions of one type, so that the table
// can hold them as plain pointers. The caller receives a raw new object and has to hand it to an
// owner, which ShowSection does by adding it to the container.
template <typename Page>
DuiLib::CControlUI* SettingsMainOpen(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    return new Page(paintManager, callback);
}

// The sections' rows, one line each, in the order of the page's layout (and of Section): the
// row, its caption and the caption's text (none where the row fills it when shown), whether the
// row is spoken by its caption alone (the others by their values too, as they are filled), and
// the section's page it opens.
struct SettingsMainRow {
    SettingsMainPage::Section section;
    const wchar_t* row;
    const wchar_t* caption;
    // A text id of 0 leaves the caption alone in DoInit. The CEC row uses this and gets its
    // caption in UpdateCecSection.
    UINT text;
    // Where this is false, the spoken name is set by UpdateRoomSection, UpdateDeviceRow or
    // UpdateCecSection, together with the value it contains.
    bool spokenByCaption;
    DuiLib::CControlUI* (*open)(DuiLib::CPaintManagerUI*, DuiLib::IDialogBuilderCallback*);
};
constexpr SettingsMainRow kSettingsMainRows[] = {
    {SettingsMainPage::SectionRoom, L"SettigsMainPage_RoomName_Layout", L"SettingsMainPage_Room_Label", str::kRoom2443,
     false, &SettingsMainOpen<SettingsRoomInfoPage>},
    {SettingsMainPage::SectionMicrophone, L"SettigsMainPage_Microphone_Layout", L"SettingsMainPage_Mic_Label",
     str::kMicrophone, false, &SettingsMainOpen<SettingsMicrophonePage>},
    {SettingsMainPage::SectionSpeaker, L"SettigsMainPage_Speaker_Layout", L"SettingsMainPage_Speaker_Label",
     str::kSpeaker, false, &SettingsMainOpen<SettingsSpeakerPage>},
    {SettingsMainPage::SectionCamera, L"SettigsMainPage_Camera_Layout", L"SettingsMainPage_Camera_Label", str::kCamera,
     false, &SettingsMainOpen<SettingsCameraPage>},
    {SettingsMainPage::SectionPhone, L"SettigsMainPage_Phone_Layout", L"SettingsMainPage_PbxPhone_Label", str::kPhone,
     true, &SettingsMainOpen<SettingsPhonePage>},
    {SettingsMainPage::SectionCec, L"SettigsMainPage_CEC_Layout", L"SettingsMainPage_CEC_Label", 0, false,
     &SettingsMainOpen<SettingsCECPage>},
    {SettingsMainPage::SectionAbout, L"SettigsMainPage_About_Layout", L"SettingsMainPage_About_Label", str::kAbout,
     true, &SettingsMainOpen<SettingsAboutPage>},
};
// A section added to the enum without a row here stops the build, instead of letting CreateSubPage
// read past the table's end.
static_assert(std::size(kSettingsMainRows) == SettingsMainPage::SectionCount, "a row for every section");

// CreateSubPage uses the section number as an index into the table. Two swapped rows would open
// the wrong page, so the order is checked at compile time.
static_assert(settings::RowsInIdOrder(kSettingsMainRows, &SettingsMainRow::section),
              "the rows stand in the order of Section");

// Two pictures for the same warning, one for a plain row and one for the chosen row with its
// coloured background. UpdateMicWarningBadge picks between them.
constexpr const wchar_t* kSettingsMainBadge = L"res='warningbadge.png' restype='REVIRADAVAZ' source='0,0,0,0'";
constexpr const wchar_t* kSettingsMainBadgeSelected =
    L"res='warningbadgeselected.png' restype='REVIRADAVAZ' source='0,0,0,0'";

// The spoken name goes to the control and to its accessibility proxy.
void SettingsMainSetAccessibleName(DuiLib::CControlUI* control, const Bsx::CStringT& name)
{
    if (!control)
        return;
    control->SetAccessibleName(name);
    SetAccessibleNameOfControl(control, name);
}

// The capabilities are bytes looked up by position. A record too short to hold the position counts
// as not having the capability.
bool SettingsMainCapability(size_t index)
{
    const auto& flags = QBTAppData::GetInstance()->meetingCapabilities;
    return index < flags.size() && flags[index] != 0;
}

Bsx::CStringT SettingsMainText(UINT id)
{
    return QBTAppUtils::LoadStringFromRes(id);
}

// Text 2459 with the room's screens and the screens on its CEC adapter.
Bsx::CStringT SettingsMainCecValue(int screens, int cecScreens)
{
    // The text is itself the format string, so every translation must take exactly two integers,
    // the room's screens first and the CEC screens second. It goes through UTF-8 because snprintf
    // works on narrow characters.
    const std::string format = Bsx::WideToUtf8(SettingsMainText(str::kDisplaysWithCEC));
    if (format.empty())
        return {};
    // The formatted text may take up to 255 bytes of UTF-8 plus the terminator; snprintf cuts off
    // whatever is longer.
    char buffer[256] = {};
    (void)std::snprintf(buffer, sizeof buffer, format.c_str(), screens, cecScreens);
    return Bsx::Utf8ToWide(buffer);
}

} // namespace

// Registering here means that a SIP notification can arrive before DoInit. UpdatePhoneSection then
// finds no row and returns.
SettingsMainPage::SettingsMainPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager), m_callback(callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    RegisterNotifications();
    SetTag(TypeNumber(kPageType));
}

// Ends the touch scrolling that SetVisible may have left switched on.
SettingsMainPage::~SettingsMainPage()
{
    EnableTouchScroll(false);
}

void SettingsMainPage::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::ReleaseNote,
                                 QBTNotificationId::WebSettingsUpdated, QBTNotificationId::SettingsLockChanged,
                                 QBTNotificationId::ScreenCount, QBTNotificationId::SipServiceUpdated})
        center->RegisterNotification(id, this);
}

// Apart from the phone row, updates wait until the page is visible. SetVisible rereads the room,
// device, CEC and lock state before a show, so nothing dropped here is lost.
void SettingsMainPage::OnNotification(QBTNotificationId id, int, int)
{
    // The phone row follows the SIP service even while the page is hidden.
    if (id == QBTNotificationId::SipServiceUpdated) {
        UpdatePhoneSection();
        return;
    }
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::ReleaseNote:
    case QBTNotificationId::WebSettingsUpdated:
        UpdateRoomSection();
        break;
    // One notification covers microphones, speakers and cameras alike, so all the device rows are
    // read again. The CEC section is refreshed along with them.
    case QBTNotificationId::DeviceSettingsUpdated:
        RefreshSectionValues();
        break;
    case QBTNotificationId::ScreenCount:
        UpdateCecSection();
        break;
    case QBTNotificationId::SettingsLockChanged:
        UpdateLockCheck();
        break;
    default:
        break;
    }
}

// Lookups come first, then the handlers, then the texts. The captions must be in their labels
// before the page is first shown, because the spoken names of the room and device rows are built
// from what the labels hold.
void SettingsMainPage::DoInit()
{
    // The result is null both when the name is missing and when the control is not a label, so the
    // update methods test what they use.
    auto label = [this](const wchar_t* name) { return dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(name)); };
    m_container = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"SettingsMainPage_SubPage_Container"));
    m_scroll = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"SettigsMainPage_Content_VerticalLayout"));
    for (const SettingsMainRow& row : kSettingsMainRows)
        m_rows[static_cast<size_t>(row.section)] = FindSubControl(row.row);
    m_roomLabel = label(L"SettingsMainPage_Room_Label");
    m_roomName = label(L"SettingsMainPage_RoomName_Label");
    m_micLabel = label(L"SettingsMainPage_Mic_Label");
    m_micName = label(L"SettingsMainPage_MicName_Label");
    m_micTip = label(L"SettingsMainPage_MicSystemTips_Label");
    m_speakerLabel = label(L"SettingsMainPage_Speaker_Label");
    m_speakerName = label(L"SettingsMainPage_SpeakerName_Label");
    m_speakerTip = label(L"SettingsMainPage_SpeakerSystemTips_Label");
    m_cameraLabel = label(L"SettingsMainPage_Camera_Label");
    m_cameraName = label(L"SettingsMainPage_CameraName_Label");
    m_cameraTip = label(L"SettingsMainPage_CameraSystemTips_Label");
    m_cecSection = FindSubControl(L"SettigsMainPage_CEC_Section");
    m_cecLabel = label(L"SettingsMainPage_CEC_Label");
    m_cecValue = label(L"SettingsMainPage_CECName_Label");
    m_micBadge = FindSubControl(L"SettingMainPage_Mic_Combined_Image_Label");
    m_lockCheck = dynamic_cast<DuiLib::CCheckBoxUI*>(FindSubControl(L"SettingsMainPage_Lock_CheckBox"));
    // The switch is spoken by its row's caption.
    if (m_lockCheck)
        SetAccessibleNameOfControl(m_lockCheck, QBTAppUtils::LoadStringFromRes(str::kLockSettings));
    m_lockRow = FindSubControl(L"SettingsMainPage_LockSetting_VLayout");

    // The section number is captured by value, as the loop variable is gone by the time a row is
    // clicked.
    for (int section = 0; section < SectionCount; ++section)
        DuiLib::OnClick(m_rows[static_cast<size_t>(section)], this, [this, section] { OnRowClick(section); });
    if (m_lockCheck) {
        // A tap on the switch refreshes the microphone's badge, as a tap on a row does.
        DuiLib::OnClick(m_lockCheck, this, &SettingsMainPage::UpdateMicWarningBadge);
        DuiLib::OnChanged(m_lockCheck, this, &SettingsMainPage::OnLockCheckBoxChanged);
        // The switch is a Tab stop of its own (named by its row's caption), so that a user of the
        // keyboard alone, with or without a screen reader, reaches it and toggles it as a tap does.
    }
    // Key handling is added to the row only where the layout has the extra accessibility control.
    if (m_lockRow && FindSubControl(L"SettingsMainPage_LockSetting_VLayout_Acc"))
        m_lockRow->OnEvent += DuiLib::MakeDelegate(this, &SettingsMainPage::OnLockRowKeyEvent);

    auto setText = [this](const wchar_t* name, UINT id) {
        if (DuiLib::CControlUI* control = FindSubControl(name))
            control->SetText(SettingsMainText(id));
    };
    setText(L"SettingsMainPage_Title_Label", str::kSettings);
    for (const SettingsMainRow& row : kSettingsMainRows) {
        if (row.text != 0)
            setText(row.caption, row.text);
    }
    setText(L"SettingsMainPage_LockSettings_Label", str::kLockSettings);
    setText(L"SettingsMainPage_LockSettingsInfo_TextBox", str::kWhileLockedEveryChangeAsksFor);
    // In the table this applies to the phone and about rows, which have no value to read out.
    for (const SettingsMainRow& row : kSettingsMainRows) {
        if (row.spokenByCaption)
            SettingsMainSetAccessibleName(m_rows[static_cast<size_t>(row.section)], SettingsMainText(row.text));
    }
    UpdateMicWarningBadge();
}

void SettingsMainPage::SetPos(RECT rc, bool needInvalidate)
{
    // The sections take the left half, the chosen section's page the right half.
    // Only a change of width: setting it asks for a new layout. Fixed widths are layout units,
    // the rectangle pixels.
    const int half = Unscaled(static_cast<int>(rc.right - rc.left)) / 2;
    // A page 800 units wide gives the sections 400. The division drops a remainder, so 801 units
    // also give 400 and cause no second change.
    if (m_scroll && m_scroll->GetFixedWidth() != half)
        m_scroll->SetFixedWidth(half);
    DuiLib::CContainerUI::SetPos(rc, needInvalidate);
}

// Gives the width of the whole page in layout units, not of one half. It is taken from the last
// position set, so it is meaningful once the page has been laid out.
int SettingsMainPage::CurrentWidth() const
{
    const RECT rc = GetPos();
    return Unscaled(static_cast<int>(rc.right - rc.left));
}

// Values are filled in before the base class makes the page visible, so old ones do not flash up.
// Focus and touch scrolling come after it, because both depend on IsVisible() being up to date.
void SettingsMainPage::SetVisible(bool visible)
{
    if (visible) {
        UpdateRoomSection();
        RefreshSectionValues();
        UpdateLockRowVisibility();
        UpdateLockCheck();
        UpdatePhoneSection();
        // The value -1 means that no section has been opened yet. On later shows the section
        // chosen last stays open.
        if (m_currentSection == -1)
            ShowSection(SectionRoom);
    }
    DuiLib::CContainerUI::SetVisible(visible);
    // The room row takes the focus once the page can hold it.
    if (visible && m_rows[SectionRoom] && IsVisible())
        m_rows[SectionRoom]->SetFocus();
    EnableTouchScroll(IsVisible());
}

// A click on another row opens its section. A click on the chosen row would change nothing on
// screen, so it only moves a screen reader's focus.
void SettingsMainPage::OnRowClick(int section)
{
    if (section != m_currentSection)
        ShowSection(section);
    // Enter on the row already chosen takes a reader into its pane.
    else if (FrameworkServices::IsScreenReaderRunning())
        ReaderFocus::FocusSection(GetSubPage(section));
    // Has to follow ShowSection, as the badge's picture depends on which section is now current.
    UpdateMicWarningBadge();
}

// Lets a screen reader user work the lock switch from its row with Space or Enter. Returning true
// passes the event on to the control's normal handling; false marks it as dealt with.
bool SettingsMainPage::OnLockRowKeyEvent(DuiLib::TEventUI* event)
{
    if (!event || !m_lockCheck || !FrameworkServices::IsScreenReaderRunning())
        return true;
    // Acting on the release of the key gives one toggle per press, even if the key is held down
    // and repeats.
    if (event->Type != DuiLib::UIEVENT_KEYUP ||
        (static_cast<UINT>(event->chKey) != VK_SPACE && static_cast<UINT>(event->chKey) != VK_RETURN))
        return true;
    // The box is flipped silently and the handler called by hand, so it runs exactly once. With
    // the lock on, for example, the box goes from checked to unchecked, and OnLockCheckBoxChanged
    // checks it again and asks for the passcode.
    m_lockCheck->SetCheckWithoutNotify(!m_lockCheck->GetCheck());
    OnLockCheckBoxChanged();
    return false;
}

// Null means either a number out of range or a section that has not been opened yet, since pages
// are built on demand.
DuiLib::CControlUI* SettingsMainPage::GetSubPage(int section) const
{
    return section >= 0 && section < SectionCount ? m_subPages[static_cast<size_t>(section)] : nullptr;
}

DuiLib::CControlUI* SettingsMainPage::GetSectionRow(int section) const
{
    return section >= 0 && section < SectionCount ? m_rows[static_cast<size_t>(section)] : nullptr;
}

// Builds a new page at every call and does not store it. ShowSection calls it only while the
// section's slot is empty.
DuiLib::CControlUI* SettingsMainPage::CreateSubPage(int section) const
{
    if (section < 0 || section >= SectionCount)
        return nullptr;
    return kSettingsMainRows[static_cast<size_t>(section)].open(m_paintManager, m_callback);
}

// Opens a section in a fixed order: build the page if needed, record the section, pass on the
// width, hide the others, then show the new one. A missing container or a number out of range
// leaves everything as it is.
void SettingsMainPage::ShowSection(int section)
{
    if (!m_container || section < 0 || section >= SectionCount)
        return;
    // A reference to the slot, so that assigning the new page below also stores it for later
    // visits.
    DuiLib::CControlUI*& page = m_subPages[static_cast<size_t>(section)];
    if (!page) {
        page = CreateSubPage(section);
        // Returns before m_currentSection is changed, so the section shown so far stays the
        // current one.
        if (!page)
            return;
        // Hidden before it joins, so that its first show is the one below.
        page->SetVisible(false);
        m_container->Add(page);
    }
    m_currentSection = section;
    // The width is handed over at every opening, not just the first, because the window may have
    // been resized since. It has to arrive before the page is shown; the other section pages take
    // no width.
    const int width = CurrentWidth();
    if (auto* mic = dynamic_cast<SettingsMicrophonePage*>(page))
        mic->SetHostWidth(width);
    else if (auto* speaker = dynamic_cast<SettingsSpeakerPage*>(page))
        speaker->SetHostWidth(width);
    else if (auto* camera = dynamic_cast<SettingsCameraPage*>(page))
        camera->SetHostWidth(width);
    for (int i = 0; i < SectionCount; ++i) {
        DuiLib::CControlUI* other = m_subPages[static_cast<size_t>(i)];
        // Only a page that is still showing needs hiding, and its row loses the highlight in the
        // same step. The page being opened is left out, so reopening it does not make it flicker.
        if (!other || other == page || !other->IsVisible())
            continue;
        other->SetVisible(false);
        if (DuiLib::CControlUI* row = m_rows[static_cast<size_t>(i)])
            row->SetBkColor(0);
    }
    // The highlight is set after the loop has cleared the old one, so one row at a time carries
    // the chosen colour.
    if (DuiLib::CControlUI* row = m_rows[static_cast<size_t>(section)])
        row->SetBkColor(kChosenRowColor);
    page->SetVisible(true);
}

// The row is spoken as caption and name together, for example "Room, Lobby" if the caption reads
// "Room" and the room is called Lobby.
void SettingsMainPage::UpdateRoomSection()
{
    if (!m_roomName)
        return;
    const Bsx::CStringT name = Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName());
    m_roomName->SetText(name);
    const Bsx::CStringT title = m_roomLabel ? Bsx::CStringT(m_roomLabel->GetText()) : Bsx::CStringT();
    SettingsMainSetAccessibleName(m_rows[SectionRoom], title + L", " + name);
}

// The value and tip labels must not be null, which RefreshSectionValues makes sure of; title and
// row may be. The method shows a tip but does not hide one, so the caller has to hide the tips
// first.
void SettingsMainPage::UpdateDeviceRow(int kind, DuiLib::CLabelUI* title, DuiLib::CLabelUI* value,
                                       DuiLib::CLabelUI* tip, DuiLib::CControlUI* row)
{
    const AudioDeviceInfo& devices = QBTAppData::GetInstance()->audioDeviceInfo;
    const auto which = static_cast<settings::DeviceKind>(kind);
    const std::vector<DeviceItem> list = which == settings::DeviceKind::Microphone ? devices.microphones
                                         : which == settings::DeviceKind::Speaker  ? devices.speakers
                                                                                   : devices.cameras;
    const settings::DeviceSummary summary = settings::SummariseDevices(which, list);
    value->SetText(summary.value);
    Bsx::CStringT tipText;
    if (summary.tipId != 0) {
        tipText = SettingsMainText(summary.tipId);
        tip->SetText(tipText);
        tip->SetVisible(true);
    }
    const Bsx::CStringT label = title ? Bsx::CStringT(title->GetText()) : Bsx::CStringT();
    SettingsMainSetAccessibleName(row, settings::DeviceRowAccessibleName(label, summary.value, tipText));
}

// Works on all the device rows or on none: one missing label ends it before anything is cleared,
// and the CEC section is then left alone too.
void SettingsMainPage::RefreshSectionValues()
{
    if (!m_micName || !m_micTip || !m_speakerName || !m_speakerTip || !m_cameraName || !m_cameraTip)
        return;
    // Values and tips are reset first, as UpdateDeviceRow only ever turns a tip on. Without this,
    // a tip would stay after its cause had gone.
    for (DuiLib::CLabelUI* value : {m_micName, m_speakerName, m_cameraName})
        value->SetText(L"");
    for (DuiLib::CLabelUI* tip : {m_micTip, m_speakerTip, m_cameraTip})
        tip->SetVisible(false);
    UpdateDeviceRow(static_cast<int>(settings::DeviceKind::Microphone), m_micLabel, m_micName, m_micTip,
                    m_rows[SectionMicrophone]);
    UpdateMicWarningBadge();
    UpdateDeviceRow(static_cast<int>(settings::DeviceKind::Speaker), m_speakerLabel, m_speakerName, m_speakerTip,
                    m_rows[SectionSpeaker]);
    UpdateDeviceRow(static_cast<int>(settings::DeviceKind::Camera), m_cameraLabel, m_cameraName, m_cameraTip,
                    m_rows[SectionCamera]);
    if (m_cecSection)
        m_cecSection->SetVisible(false);
    // Passing true also renews the row's spoken name, so that it matches the value just written.
    UpdateCecSection(true);
}

// The section needs both the capability and at least one screen on the CEC adapter. With 3 screens
// of which 1 is on the adapter it is shown with both numbers in its value; with 0 on the adapter
// it is hidden, and its labels keep their old texts.
void SettingsMainPage::UpdateCecSection(bool fillAccessibleName)
{
    if (!m_cecSection)
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    const int cecScreens = store->GetIntValue(K::Key_QuantityOfCecAdapterAttachedScreens);
    const bool shown = SettingsMainCapability(MeetingCapabilityByte::kCec) && cecScreens > 0;
    if (shown) {
        const Bsx::CStringT title = SettingsMainText(str::kHDMICEC);
        const Bsx::CStringT value = SettingsMainCecValue(store->GetIntValue(K::Key_QuantityOfScreens), cecScreens);
        if (m_cecLabel)
            m_cecLabel->SetText(title);
        if (m_cecValue)
            m_cecValue->SetText(value);
        if (fillAccessibleName)
            SettingsMainSetAccessibleName(m_rows[SectionCec], page_kit::SpokenName({title, value}));
    }
    m_cecSection->SetVisible(shown);
    // Runs whether the section was shown or hidden, since the block's height changes either way.
    FitBlocks();
}

// Hides the row's parent, not just the row, so that the whole section goes. It takes both the
// phone capability and call-out being enabled to show it.
void SettingsMainPage::UpdatePhoneSection()
{
    DuiLib::CControlUI* row = m_rows[SectionPhone];
    DuiLib::CControlUI* section = row ? row->GetParent() : nullptr;
    if (!section)
        return;
    section->SetVisible(SettingsMainCapability(MeetingCapabilityByte::kPhone) &&
                        QBTAppData::GetInstance()->IsCallOutEnabled());
    FitBlocks();
}

// Needed after each change to the CEC or phone section's visibility; otherwise the block around
// them would keep the height of its former rows.
void SettingsMainPage::FitBlocks()
{
    FitHeightToShownRows(dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"SettingsMainPage_MoreBlock_Layout")));
}

// Called after row clicks as well as after device updates, because the picture depends on the
// chosen section and the visibility on the store's counts. When the counts match, the badge is
// hidden whichever section is open.
void SettingsMainPage::UpdateMicWarningBadge()
{
    if (!m_micBadge)
        return;
    if (!QBTAppData::GetInstance()->HasCombinedCountMismatch()) {
        m_micBadge->SetVisible(false);
        return;
    }
    m_micBadge->SetBkImage(m_currentSection == SectionMicrophone ? kSettingsMainBadgeSelected : kSettingsMainBadge);
    m_micBadge->SetVisible(true);
}

// The row is hidden only if the key is stored and true. A missing key leaves it shown.
void SettingsMainPage::UpdateLockRowVisibility()
{
    if (!m_lockRow)
        return;
    bool joinOnly = false;
    const bool present = QBTAppData::GetInstance()->GetBoolValue(K::Key_IsJoinOnlyMode, joinOnly);
    m_lockRow->SetVisible(!(present && joinOnly));
}

// Draws the lock's state silently. A notifying change would run OnLockCheckBoxChanged, which would
// lock again or bring up the unlock dialog without the user having asked.
void SettingsMainPage::UpdateLockCheck()
{
    if (!m_lockCheck)
        return;
    const bool locked = SettingsLock::IsLocked();
    if (m_lockCheck->GetCheck() != locked)
        m_lockCheck->SetCheckWithoutNotify(locked);
}

// Reached from the check box's own change event and from OnLockRowKeyEvent. In both cases
// GetCheck() already holds the state the user asked for: checked locks at once, unchecked starts
// the unlock dialog.
void SettingsMainPage::OnLockCheckBoxChanged()
{
    if (!m_lockCheck)
        return;
    if (m_lockCheck->GetCheck()) {
        SettingsLock::Lock();
        return;
    }
    // Unlocking takes the passcode: the box stays checked until the unlock dialog says so.
    m_lockCheck->SetCheckWithoutNotify(true);
    SettingsLock::AskToUnlock();
}

// Has to run before one of these dialogs or pages is requested, since it only stores factories and
// builds nothing itself.
void RegisterSettingsHomePages()
{
    DialogFactory::RegisterWindowDialog(DialogType::SendProblemReport, [] {
        return std::unique_ptr<QBTWindowBase>(std::make_unique<SendProblemReportDialog>());
    });
    DialogFactory::RegisterWindowDialog(DialogType::PrivacyPolicy, [] {
        return std::unique_ptr<QBTWindowBase>(std::make_unique<PrivacyPolicyDialog>());
    });
    // The page can be reached in two ways, as a page of its own and as a sub page of the home
    // page. Each factory call creates a separate instance with its own current section and its own
    // section pages.
    PageController::RegisterPageFactory(PageType::SettingsMainPage,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new SettingsMainPage(context.paintManager, context.owner);
                                        });
    RegisterHomeSubPage(HomeSubPage::Settings,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            // The cast gives the lambda the return type of the base control;
                            // without it, the deduced type would be SettingsMainPage*.
                            return static_cast<DuiLib::CControlUI*>(new SettingsMainPage(paintManager, owner));
                        });
}
