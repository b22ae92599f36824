/*
 * Lists the room's cameras as rows and lets the user choose one, rename it or open its advanced
 * settings. The list comes from QBTAppData and is rebuilt at each show and each device update,
 * while m_remembered holds the current choice. Taps and long presses on rows arrive as an index,
 * which is turned into the id in m_targetId when the work has to wait, because an index may not
 * outlive a rebuild. A request made while locked becomes a pending action that RunPendingAction
 * resumes after the unlock. While visible, the page also listens to the main window's touch input.
 */
#include "ui/pages/settings/SettingsCameraPage.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIEdit.h"
#include "duilib/UIHighDpi.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SettingsStyle.h"
#include "win/Touch.h"
#include "win/WindowGeometry.h"

namespace {

// A reference into the shared store, not a copy, so callers see the list as it is at that moment.
const std::vector<DeviceItem>& Cameras()
{
    return QBTAppData::GetInstance()->audioDeviceInfo.cameras;
}

// The third text replaces the name only when value2 is not 0 and the text is not empty. With
// value2 at 1 and a third text of "Front" the result is "Front"; with value2 at 0 it is the plain
// name.
std::wstring ShownName(const DeviceItem& camera)
{
    return settings::Wide(camera.value2 != 0 && !camera.text3.empty() ? camera.text3 : camera.name);
}

} // namespace

SettingsCameraPage::SettingsCameraPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager), m_callback(callback)
{
    SetName(L"SettingsCameraPage");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    RegisterNotifications();
}

SettingsCameraPage::~SettingsCameraPage()
{
    m_menu.reset();
    KillTimers();
    // Undoes the registration only if AfterVisibilityChange last made it, so that touch and
    // listener are released once.
    if (m_lastVisible) {
        MainWindow::GetInstance()->DisableTouch(kTouchId);
        MainWindow::GetInstance()->RemoveListener(this);
    }
    m_rows.clear();
}

void SettingsCameraPage::RegisterNotifications()
{
    for (QBTNotificationId id : {QBTNotificationId::DeviceSettingsUpdated, QBTNotificationId::SettingsLockChanged,
                                 QBTNotificationId::UnlockCancelled, QBTNotificationId::UnlockedForPendingAction,
                                 QBTNotificationId::DeviceDisplayNameChanged})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void SettingsCameraPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    m_root = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Root_Container");
    m_content = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Cotent_VLayout");
    m_block = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Camera_Layout");
    m_heading = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsCameraPage_CameraSource_Label");
    m_separator1 = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Sperator_1");
    m_separator2 = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Spearator_2");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"SettingsCameraPage_Camera_List");
    // A reader hears the list by what it chooses, as the speaker and microphone lists.
    if (m_list)
        m_list->SetAccessibleName(LoadStringFromRes(str::kCamera));
    m_left = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Left_Control");
    m_right = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Right_Control");
    m_footer = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsCameraPage_Footer_Label");
    m_focus = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCameraPage_Layout");
    if (m_heading)
        m_heading->SetText(LoadStringFromRes(str::kSource));
    // The pane puts the focus on its heading: a reader hears it.
    if (m_focus)
        m_focus->SetAccessibleName(LoadStringFromRes(str::kSource));
    if (m_footer)
        m_footer->SetText(LoadStringFromRes(str::kTouchAndHoldACameraTo));
}

void SettingsCameraPage::SetVisible(bool visible)
{
    if (visible) {
        // The widths come first because each row takes its width from m_block as it is created.
        // The colours of the rows come last, since they need the new rows.
        UpdateLayoutWidth();
        UpdateColors();
        SyncSelectedCamera();
        RefreshCameraList();
        UpdateRowColors();
    }
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible && m_focus)
        ReaderFocus::FocusSection(m_content ? m_content : m_focus);
    AfterVisibilityChange();
}

void SettingsCameraPage::SetInternVisible(bool visible)
{
    DuiLib::CContainerUI::SetInternVisible(visible);
    AfterVisibilityChange();
}

// Called from both SetVisible and SetInternVisible, because either can change what IsVisible
// returns. The comparison with m_lastVisible makes a repeated call harmless and keeps each
// AddListener paired with one RemoveListener.
void SettingsCameraPage::AfterVisibilityChange()
{
    const bool visible = IsVisible();
    // Stands before the early return, so a hidden page never keeps a timer, even if its state did
    // not change. A delayed rename dialog cannot open over another page this way.
    if (!visible)
        KillTimers();
    if (visible == m_lastVisible)
        return;
    m_lastVisible = visible;
    MainWindow* window = MainWindow::GetInstance();
    if (visible) {
        window->AddListener(this);
        window->EnableTouch(kTouchId);
    } else {
        window->DisableTouch(kTouchId);
        window->RemoveListener(this);
    }
}

void SettingsCameraPage::KillTimers()
{
    if (m_inputTimer) {
        KillTimer(m_inputTimer);
        // An id of 0 means that no timer runs; the other methods test for it before they kill one.
        m_inputTimer = 0;
    }
    if (m_renameTimer) {
        KillTimer(m_renameTimer);
        m_renameTimer = 0;
    }
}

void SettingsCameraPage::OnNotification(QBTNotificationId id, int, int)
{
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::DeviceSettingsUpdated:
        // The remembered choice is brought up to date before the rows are built anew from the
        // store.
        if (HasSelectedCameraChanged())
            SyncSelectedCamera();
        RefreshCameraList();
        UpdateRowColors();
        break;
    case QBTNotificationId::DeviceDisplayNameChanged:
        OnRenameConfirmed();
        break;
    case QBTNotificationId::SettingsLockChanged:
        UpdateRowColors();
        break;
    // The action is taken and dropped, so a request the user gave up does not run at a later
    // unlock.
    case QBTNotificationId::UnlockCancelled:
        (void)SettingsLock::TakePendingAction(
            {SettingsLock::kSelectCamera, SettingsLock::kRenameCamera, SettingsLock::kCameraAdvancedSettings});
        break;
    case QBTNotificationId::UnlockedForPendingAction:
        RunPendingAction();
        break;
    default:
        break;
    }
}

// One camera with a value2 other than 0 is enough. The answer is for the whole list, not for the
// row pressed, and it is false for an empty list.
bool SettingsCameraPage::HasRenamableCamera() const
{
    return std::any_of(Cameras().begin(), Cameras().end(), [](const DeviceItem& d) { return d.value2 != 0; });
}

bool SettingsCameraPage::HasSerialDevices() const
{
    return !QBTAppData::GetInstance()->GetCameraControlList().empty();
}

void SettingsCameraPage::RefreshCameraList()
{
    UpdateCameraList(Cameras());
    // The hint about holding a camera shows only if a long press has something to offer. With
    // serial devices alone there must also be a camera to press; with no cameras at all both
    // halves are false.
    settings::Show(m_footer, HasRenamableCamera() || (HasSerialDevices() && !Cameras().empty()));
}

void SettingsCameraPage::UpdateCameraList(const std::vector<DeviceItem>& cameras)
{
    if (!m_list)
        return;
    // A finger on a row goes on pressing the new row of the same camera.
    std::string pressedId;
    POINT pressPoint{0, 0};
    for (SettingsDeviceItem* row : m_rows)
        if (row->GetPressDetector().IsHoldTimerArmed()) {
            pressedId = row->GetDeviceId();
            pressPoint = row->GetPressDetector().GetPressPoint();
            row->GetPressDetector().CancelHold();
            break;
        }
    // The list and m_rows are emptied together, since pointers to removed rows must not be used
    // again. The id and the point of a running press were saved above for this reason.
    m_list->RemoveAll();
    m_rows.clear();
    if (cameras.empty()) {
        settings::Show(m_separator1, false);
        settings::Show(m_block, false);
        return;
    }
    QBT_LOG(1) << "SettingsCameraPage::UpdateCameraList(), CameraCount = " << cameras.size();
    settings::Show(m_separator1, true);
    settings::Show(m_block, true);
    // Rows are added in the order of the cameras, so one index fits the cameras, m_rows and the
    // list. The selection methods rely on this.
    for (size_t i = 0; i < cameras.size(); ++i) {
        CreateCameraRow(cameras[i], i + 1 == cameras.size());
        if (!pressedId.empty() && m_rows.back()->GetDeviceId() == pressedId)
            m_rows.back()->GetPressDetector().ResumeHold(pressPoint);
        // The list's current row is the camera chosen: Tab lands there.
        if (cameras[i].selected)
            (void)m_list->SelectItem(static_cast<int>(i), false, false);
    }
    // The block grows with the number of cameras up to the cap: if the rows came to 240 and the
    // cap to 200, it would be 200 high. Outside a meeting the cap follows the window's height, and
    // a window smaller than the margin gives 0 instead of a negative height.
    const int cap =
        settings::InMeeting() ? kMeetingBlockCap : std::max(settings::MainWindowHeight() - kWindowMargin, 0);
    if (m_block)
        m_block->SetFixedHeight(std::min(static_cast<int>(cameras.size()) * settings::kRowHeight, cap));
}

void SettingsCameraPage::CreateCameraRow(const DeviceItem& camera, bool last)
{
    auto* row = new SettingsDeviceItem(m_paintManager, m_callback);
    row->SetRowKind(SettingsDeviceItem::kCameraRow);
    row->SetSink(this);
    row->SetAvailableWidth(m_block ? m_block->GetFixedWidth() : 0);
    row->SetFixedHeight(last ? settings::kLastRowHeight : settings::kRowHeight);
    m_list->Add(row);
    row->SetDeviceItem(camera, last);
    // ShowAdvancedSettingsDialog later reads the id from here to open the dialog for this camera.
    row->SetUserData(settings::Wide(camera.id));
    m_rows.push_back(row);
}

void SettingsCameraPage::SyncSelectedCamera()
{
    m_remembered.Sync(Cameras());
}

bool SettingsCameraPage::HasSelectedCameraChanged() const
{
    return m_remembered.HasChanged(Cameras());
}

bool SettingsCameraPage::IsSelectedActiveCamera(int index) const
{
    return m_remembered.IsCurrent(Cameras(), index);
}

void SettingsCameraPage::OnDeviceItemSelected(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    // Tapping the camera already in use needs no unlock, as it changes nothing about the choice.
    // Another camera on locked settings is kept by its id until RunPendingAction.
    if (!SettingsLock::IsLocked() || IsSelectedActiveCamera(index)) {
        SelectCameraAtIndex(index);
        return;
    }
    m_targetId = m_rows[static_cast<size_t>(index)]->GetDeviceId();
    SettingsLock::AskForAction(SettingsLock::kSelectCamera);
}

void SettingsCameraPage::SelectCameraAtIndex(int index)
{
    // Choose and the rebuild below work on this copy, so the store's own list is not touched here.
    // If Choose refuses the index, neither the room nor the rows hear of it.
    std::vector<DeviceItem> cameras = Cameras();
    if (!m_remembered.Choose(cameras, index))
        return;
    const DeviceItem& chosen = m_remembered.device;
    QBTController::GetInstance()->SelectCamera(settings::Wide(chosen.id), settings::Wide(chosen.name),
                                               settings::Wide(chosen.text2));
    UpdateCameraList(cameras);
    UpdateRowColors();
    // A reader stays on the row chosen (the rows may be new), also after a passcode's dialog.
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        ReaderFocus::Prefer(m_rows[static_cast<size_t>(index)]);
}

void SettingsCameraPage::UpdateRowColors()
{
    for (SettingsDeviceItem* row : m_rows)
        row->UpdateColors();
}

void SettingsCameraPage::OnDeviceItemLongPressed(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    // With neither renaming nor serial devices there is nothing to offer, so the target stays as
    // it was.
    if (!HasRenamableCamera() && !HasSerialDevices())
        return;
    m_targetId = m_rows[static_cast<size_t>(index)]->GetDeviceId();
    ShowCameraPopup();
}

void SettingsCameraPage::ShowCameraPopup()
{
    const bool rename = HasRenamableCamera();
    const bool advanced = HasSerialDevices();
    // The menu appears only when there are two things to choose from; a single possibility is
    // started directly.
    if (rename && advanced) {
        SettingsDeviceItem* row = RowOf(m_targetId);
        if (!row)
            return;
        const RECT& rc = row->GetPos();
        // The anchor lies 20 left of the row's middle and 60 below its top. A row from 100 to 500
        // with its top at 200 gives 280 and 260, which are then turned into screen coordinates.
        POINT anchor{rc.left + (rc.right - rc.left) / 2 - 20, rc.top + 60};
        const HWND hwnd = MainWindow::GetInstance()->GetHWND();
        DuiLib::CHighDpi::ClientToScreenHdpi(hwnd, &anchor);
        // The menu is built at its first use and kept, so its two items are added only once.
        if (!m_menu) {
            m_menu = std::make_unique<CommonPopupMenu>();
            m_menu->CreateMenu(hwnd);
            m_menu->SetSink(this);
            m_menu->AppendItem(kRenameItem, LoadStringFromRes(str::kRename));
            m_menu->AppendItem(kAdvancedItem, LoadStringFromRes(str::kAdvancedSettings));
        }
        m_menu->ShowMenuAt(anchor);
    } else if (rename) {
        RequestRenameCamera();
    } else if (advanced) {
        RequestAdvancedSettings();
    }
}

void SettingsCameraPage::OnCommonPopupMenuItemClicked(int id)
{
    if (id == kRenameItem)
        RequestRenameCamera();
    else if (id == kAdvancedItem)
        RequestAdvancedSettings();
}

void SettingsCameraPage::RequestRenameCamera()
{
    if (SettingsLock::IsLocked()) {
        SettingsLock::AskForAction(SettingsLock::kRenameCamera);
        return;
    }
    ShowRenameDialog();
}

void SettingsCameraPage::ShowRenameDialog()
{
    const auto& cameras = Cameras();
    const auto it =
        std::find_if(cameras.begin(), cameras.end(), [this](const DeviceItem& d) { return d.id == m_targetId; });
    // The camera may have left the list while the user was unlocking or choosing from the menu;
    // then no dialog opens.
    if (it == cameras.end())
        return;
    DialogFactory::GetInstance()->ShowDialog(DialogType::DeviceRename, {.closeCurrent = true, .force = true},
                                             ShownName(*it));
    // An earlier timer is stopped first so that its id is not lost. OnTimer does the rest of the
    // work on the input box, once the dialog has been opened.
    if (m_inputTimer)
        KillTimer(m_inputTimer);
    m_inputTimer = SetTimer(0, 0);
}

void SettingsCameraPage::OnRenameConfirmed()
{
    std::wstring name(QBTAppData::GetInstance()->GetStringValue(QBTKeyConstants::Key_DeviceDisplayNewName));
    // The name belongs to the camera in m_targetId, so that id must still stand for the camera the
    // dialog was opened for. If its row is gone, the new name is dropped.
    SettingsDeviceItem* row = RowOf(m_targetId);
    if (!row)
        return;
    // Blanks around the name are not part of it; a name of blanks alone keeps the old name.
    const size_t first = name.find_first_not_of(L" \t");
    // For "  Front cam " the first other character is at 2 and the last at 10, so 9 characters are
    // kept: "Front cam".
    name = first == std::wstring::npos ? std::wstring() : name.substr(first, name.find_last_not_of(L" \t") - first + 1);
    if (name.empty()) {
        QBT_LOG(1) << "[WinQBT] Class: SettingsCameraPage, OnRenameConfirmed(), empty name, the camera "
                      "keeps its name ";
        return;
    }
    QBTController::GetInstance()->SetDeviceDisplayName(settings::Wide(row->GetDeviceId()),
                                                       settings::Wide(row->GetDeviceName()), kCameraKind, name);
}

void SettingsCameraPage::RequestAdvancedSettings()
{
    if (SettingsLock::IsLocked()) {
        SettingsLock::AskForAction(SettingsLock::kCameraAdvancedSettings);
        return;
    }
    ShowAdvancedSettingsDialog();
}

void SettingsCameraPage::ShowAdvancedSettingsDialog()
{
    SettingsDeviceItem* row = RowOf(m_targetId);
    if (!row)
        return;
    // The dialog looks the camera up by the id it is opened with.
    DialogFactory::GetInstance()->ShowDialog(DialogType::CameraAdvancedSetting, {.closeCurrent = true, .force = true},
                                             row->GetUserData());
}

void SettingsCameraPage::RunPendingAction()
{
    switch (SettingsLock::TakePendingAction(
        {SettingsLock::kSelectCamera, SettingsLock::kRenameCamera, SettingsLock::kCameraAdvancedSettings})) {
    case SettingsLock::kSelectCamera:
        // The index is looked up again by id because the rows may have been rebuilt since the tap.
        // A camera no longer listed is not selected.
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i]->GetDeviceId() == m_targetId) {
                SelectCameraAtIndex(static_cast<int>(i));
                break;
            }
        break;
    case SettingsLock::kRenameCamera:
        // The rename dialog waits for a timer after an unlock, unlike the advanced settings, which
        // open at once. An older timer is stopped so that the dialog opens only once.
        if (m_renameTimer)
            KillTimer(m_renameTimer);
        m_renameTimer = SetTimer(0, kDelayedRenameMs);
        break;
    case SettingsLock::kCameraAdvancedSettings:
        ShowAdvancedSettingsDialog();
        break;
    default:
        break;
    }
}

void SettingsCameraPage::OnTimer(uintptr_t id)
{
    if (id == m_renameTimer) {
        // Stopped and cleared before the dialog opens, which makes the timer fire once only.
        // ShowRenameDialog then starts the input timer under its own id.
        KillTimer(m_renameTimer);
        m_renameTimer = 0;
        ShowRenameDialog();
        return;
    }
    if (id != m_inputTimer)
        return;
    KillTimer(m_inputTimer);
    m_inputTimer = 0;
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(DialogType::DeviceRename);
    // The dialog may have been closed or hidden before the timer fired, so it is looked up anew
    // and checked.
    if (dialog && dialog->IsVisible() && dialog->m_pInputBox)
        dialog->m_pInputBox->PageRight();
}

int SettingsCameraPage::OnMainWindowTouch(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0)
        return -1;
    win::TOUCHINPUT input;
    // Asks for one contact only; further fingers in the same message are not looked at.
    if (!win::GetTouchInputInfo(static_cast<win::HTOUCHINPUT>(lParam), 1, &input, sizeof(input)))
        return 0;
    // Only a finger that has just come down counts, not its moves or its lifting, and only while
    // no dialog is shown.
    if (!(input.dwFlags & win::TOUCHEVENTF_DOWN) || DialogFactory::GetInstance()->GetShownCount() > 0 || !m_list)
        return 0;
    // A finger on a page over this one (an invitation, the echo test) is not meant for a camera row.
    PageController* pages = PageController::GetInstance();
    DuiLib::CControlUI* page = pages->FindPageOfControl(this);
    if (pages->GetMostTopPageType() != PageType::None ||
        (page && !pages->IsCurrentPage(static_cast<PageType>(page->GetTag()))))
        return 0;
    // Touch input is given in hundredths of a pixel on the screen: 64000 and 35000 stand for the
    // point 640, 350, which is then made relative to the window.
    POINT point{input.x / 100, input.y / 100};
    (void)win::ScreenToClient(MainWindow::GetInstance()->GetHWND(), &point);
    for (SettingsDeviceItem* row : m_rows) {
        const RECT& rc = row->GetPos();
        // The right and bottom edges lie outside a row, so a point on the border of two rows
        // belongs to the lower one only.
        if (point.x < rc.left || point.x >= rc.right || point.y < rc.top || point.y >= rc.bottom)
            continue;
        // The touch is passed on as a button press, so the row handles it like a press of the
        // mouse.
        DuiLib::TEventUI event{};
        event.Type = DuiLib::UIEVENT_BUTTONDOWN;
        event.pSender = row;
        event.ptMouse = point;
        row->Event(event);
        break;
    }
    return 0;
}

// Null when no row has the id. The pointer holds only until the next UpdateCameraList, so callers
// look it up when they need it.
SettingsDeviceItem* SettingsCameraPage::RowOf(const std::string& id) const
{
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [&](SettingsDeviceItem* r) { return r->GetDeviceId() == id; });
    return it == m_rows.end() ? nullptr : *it;
}

void SettingsCameraPage::UpdateLayoutWidth()
{
    settings::ApplyPageWidths(m_hostWidth, m_left, m_right, m_block, {m_content, m_list});
}

void SettingsCameraPage::UpdateColors()
{
    // Asked at each show, because a meeting may have started or ended since the last one.
    const bool meeting = settings::InMeeting();
    const settings::Palette& p = meeting ? settings::kLight : settings::kDark;
    if (m_root) {
        m_root->SetBkColor(p.pageBackground);
        m_root->SetBkColor2(p.pageBackground2);
    }
    if (m_heading)
        m_heading->SetTextColor(p.heading);
    for (DuiLib::CControlUI* c : {m_separator1, m_separator2})
        if (c)
            c->SetBkColor(p.pageSeparator);
    if (m_footer)
        m_footer->SetTextColor(meeting ? 0xFF969696 : 0x7FFFFFFF);
}
