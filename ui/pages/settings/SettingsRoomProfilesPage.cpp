/*
 * Lists device profiles, one row each, and lets the user choose among them. A tapped row reports
 * to OnDeviceItemSelected, which either selects at once or, while the settings are locked, keeps
 * the index in m_pendingIndex and asks for the unlock; OnNotification then completes or drops that
 * choice. m_remembered tracks the current profile and decides whether a choice or an update
 * changes anything. The rows are rebuilt rather than edited, so their colours have to be applied
 * again after each rebuild.
 */
#include "ui/pages/settings/SettingsRoomProfilesPage.h"

#include <algorithm>

#include "core/QBTAppUtils.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SettingsStyle.h"

// The main window must already exist, since its paint manager and the window itself, as builder
// callback, are taken without a test.
SettingsRoomProfilesPage::SettingsRoomProfilesPage()
    : m_paintManager(MainWindow::GetInstance()->GetPaintManager()), m_callback(MainWindow::GetInstance())
{
    SetName(L"SettingsRoomProfilesPage");
    page_kit::BuildLayout(this, kLayoutId, m_callback, m_paintManager);
    RegisterNotifications();
}

SettingsRoomProfilesPage::~SettingsRoomProfilesPage()
{
    // Only the pointers are dropped here. The row controls belong to the list they were added to.
    m_rows.clear();
}

void SettingsRoomProfilesPage::RegisterNotifications()
{
    for (QBTNotificationId id : {QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::SettingsLockChanged,
                                 QBTNotificationId::UnlockCancelled, QBTNotificationId::UnlockedForPendingAction})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void SettingsRoomProfilesPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    m_root = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsRoomProfilesPage_Root_Container");
    m_content = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsRoomProfilesPage_Cotent_VLayout");
    m_block = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsRoomProfilesPage_RoomProfilesSource_Label_Layout");
    m_heading = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsRoomProfilesPage_RoomProfilesSource_Label");
    m_separator = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsRoomProfilesPage_Sperator_1");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"SettingsRoomProfilesPage_Profiles_List");
    // Emptied first so that a second initialisation does not enter the margins twice. Only
    // controls that were found are added, so UpdateLayout can use the entries without a null test.
    m_margins.clear();
    for (const wchar_t* name : {L"SettingsRoomProfilesPage_Left_Control", L"SettingsRoomProfilesPage_Right_Control",
                                L"SettingsRoomProfilesPage_Top_Control", L"SettingsRoomProfilesPage_Bottom_Control"})
        if (auto* c = page_kit::Find<DuiLib::CControlUI>(this, name))
            m_margins.push_back(c);
    m_deviceLabel = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsRoomProfilesPage_Device_Edit_Label");
    m_focus = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsRoomProfilesPage_Profiles_List_Layout");
    m_titlePanel = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsRoomProfilesPage_TitlePanel_Layout");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsRoomProfilesPage_Title_Label");
    m_done = page_kit::Find<DuiLib::CButtonUI>(this, L"SettingsRoomProfilesPage_Title_Done_Button");
    if (m_heading)
        m_heading->SetText(LoadStringFromRes(str::kSource));
    if (m_title)
        m_title->SetText(L"Device Profile");
    if (m_done) {
        m_done->SetText(LoadStringFromRes(str::kDone));
        DuiLib::OnClick(m_done, this, &SettingsRoomProfilesPage::OnDoneNotify);
    }
}

void SettingsRoomProfilesPage::SetVisible(bool visible)
{
    // Everything is prepared before the base class shows the page, so it does not appear with old
    // content. The profile is synced before the list is built, and the colours come last because
    // they apply to the new rows.
    if (visible) {
        UpdateLayout();
        UpdateColors();
        SyncSelectedProfile();
        RefreshProfileList();
        UpdateRowColors();
    }
    DuiLib::CContainerUI::SetVisible(visible);
    // The focus can move into the section only once the page is visible.
    if (visible && m_focus)
        ReaderFocus::FocusSection(m_focus);
}

void SettingsRoomProfilesPage::OnNotification(QBTNotificationId id, int, int)
{
    // A hidden page leaves the pending action to others and misses nothing in its list, which is
    // rebuilt when the page is shown.
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::DeviceSettingsUpdated:
        // The rows are rebuilt only if the selected profile differs from the remembered one; other
        // device updates leave them in place.
        if (HasSelectedProfileChanged()) {
            SyncSelectedProfile();
            RefreshProfileList();
            UpdateRowColors();
        }
        break;
    case QBTNotificationId::SettingsLockChanged:
        UpdateRowColors();
        break;
    case QBTNotificationId::UnlockCancelled:
        // The notification may concern an action of another page. The index is forgotten only if
        // the pending action was the choice of a profile.
        if (SettingsLock::TakePendingAction({SettingsLock::kRoomProfile}) != SettingsLock::kNone)
            m_pendingIndex = -1;
        break;
    case QBTNotificationId::UnlockedForPendingAction:
        if (SettingsLock::TakePendingAction({SettingsLock::kRoomProfile}) != SettingsLock::kNone) {
            // The list may have been rebuilt with fewer rows while the user was unlocking, so the
            // index is checked against the present count.
            if (m_list && m_pendingIndex >= 0 && m_pendingIndex < m_list->GetCount())
                SelectProfileAtIndex(m_pendingIndex);
            m_pendingIndex = -1;
        }
        break;
    default:
        break;
    }
}

void SettingsRoomProfilesPage::OnDoneNotify()
{
    DialogFactory::GetInstance()->CloseRoomProfilesDialog();
}

void SettingsRoomProfilesPage::UpdateProfileList(const std::vector<DeviceItem>& profiles)
{
    if (!m_list)
        return;
    // RemoveAll destroys the row controls, so m_rows must be emptied with it. Otherwise
    // UpdateRowColors would follow dangling pointers.
    m_list->RemoveAll();
    m_rows.clear();
    if (profiles.empty()) {
        settings::Show(m_separator, false);
        settings::Show(m_block, false);
        return;
    }
    settings::Show(m_separator, true);
    settings::Show(m_block, true);
    for (size_t i = 0; i < profiles.size(); ++i) {
        // The last row has its own height and is told that it is last. With a single profile, the
        // first row is also the last.
        const bool last = i + 1 == profiles.size();
        auto* row = new SettingsDeviceItem(m_paintManager, m_callback);
        row->SetSink(this);
        row->SetFixedHeight(last ? settings::kLastRowHeight : settings::kRowHeight);
        m_list->Add(row);
        row->SetDeviceItem(profiles[i], last);
        row->SetUserData(settings::Wide(profiles[i].id));
        m_rows.push_back(row);
    }
    // The block is one unit lower than the full rows together: at a row height of 50, three
    // profiles give 149.
    if (m_block)
        m_block->SetFixedHeight(static_cast<int>(profiles.size()) * settings::kRowHeight - 1);
}

void SettingsRoomProfilesPage::SyncSelectedProfile()
{
    m_remembered.Sync(Profiles());
}

bool SettingsRoomProfilesPage::HasSelectedProfileChanged() const
{
    return m_remembered.HasChanged(Profiles());
}

bool SettingsRoomProfilesPage::IsSelectedActiveProfile(int index) const
{
    return m_remembered.IsCurrent(Profiles(), index);
}

void SettingsRoomProfilesPage::OnDeviceItemSelected(int index)
{
    // Tapping the profile that is already current changes nothing, so it needs no unlock.
    if (SettingsLock::IsLocked() && !IsSelectedActiveProfile(index)) {
        // The index is stored before asking, because the answer arrives later through
        // OnNotification.
        m_pendingIndex = index;
        SettingsLock::AskForAction(SettingsLock::kRoomProfile);
        return;
    }
    SelectProfileAtIndex(index);
}

void SettingsRoomProfilesPage::SelectProfileAtIndex(int index)
{
    // Nothing goes to the room: it has no profiles to choose from.
    std::vector<DeviceItem> profiles = Profiles();
    // False means that there is nothing to redraw. Otherwise the list is built from this same
    // copy, so it shows the state that Choose worked on.
    if (!m_remembered.Choose(profiles, index))
        return;
    UpdateProfileList(profiles);
    UpdateRowColors();
}

void SettingsRoomProfilesPage::UpdateRowColors()
{
    for (SettingsDeviceItem* row : m_rows)
        row->UpdateColors();
}

void SettingsRoomProfilesPage::UpdateLayout()
{
    // In a meeting the title, margins and device label are hidden and the block takes the full
    // host width. Outside one, the column is two thirds of the window's height and of the host's
    // width: 900 gives 600, and 1000 gives 666 after truncation.
    const bool meeting = settings::InMeeting();
    settings::Show(m_titlePanel, !meeting);
    for (DuiLib::CControlUI* c : m_margins)
        c->SetVisible(!meeting);
    settings::Show(m_deviceLabel, !meeting);
    if (meeting) {
        if (m_hostWidth > 0 && m_block)
            m_block->SetFixedWidth(m_hostWidth);
        return;
    }
    if (m_content) {
        m_content->SetBkColor(0xFFE5E5E5);
        const int height = static_cast<int>(settings::MainWindowHeight() / 1.5);
        m_content->SetFixedHeight(height);
        // The row that holds the column and its side margins is as high as the column.
        if (DuiLib::CControlUI* row = m_content->GetParent())
            row->SetFixedHeight(height);
    }
    // Without a known host width, the widths stay as they are.
    if (m_hostWidth > 0) {
        const int w = static_cast<int>(m_hostWidth / 1.5);
        // The cast gives all three entries one pointer type, which the braced list needs.
        for (DuiLib::CControlUI* c : {m_content, m_block, static_cast<DuiLib::CControlUI*>(m_list)})
            if (c)
                c->SetFixedWidth(w);
    }
}

void SettingsRoomProfilesPage::UpdateColors()
{
    if (!settings::InMeeting())
        return;
    if (m_root) {
        m_root->SetBkColor(settings::kLight.pageBackground);
        // A zero second colour keeps the background a plain fill instead of a gradient.
        m_root->SetBkColor2(0);
    }
    if (m_heading)
        m_heading->SetTextColor(settings::kLight.heading);
    if (m_separator)
        m_separator->SetBkColor(settings::kLight.pageSeparator);
}
