/*
 * Turns serial-port control of one room camera on or off and chooses its port. InitForCamera
 * copies the camera's record from the store into m_camera, and the check box, the list's
 * visibility and the marked row follow from that copy. A tap on a row goes through its sink to
 * OnDeviceItemSelected, which sends the port to the controller but leaves m_camera alone. The mark
 * therefore moves only when DeviceSettingsUpdated arrives and the port is read from the store
 * again. An id given before DoInit waits in m_pendingId until the controls have been looked up.
 */
#include "ui/pages/controls/camera/CameraAdvancedSettingDialog.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/controls/camera/CameraRecords.h"

namespace {

constexpr int kRowHeight = 60;

void SetTextById(DuiLib::CControlUI* control, UINT id)
{
    if (control)
        control->SetText(LoadStringFromRes(id));
}

// Copies the first camera with this id into `out`. Without a match `out` stays as the caller
// filled it, so InitForCamera can pass in an empty camera and still hold an empty one after a
// failed search.
bool FindCamera(const std::string& id, DeviceItem& out)
{
    for (const DeviceItem& camera : QBTAppData::GetInstance()->audioDeviceInfo.cameras) {
        if (camera.id == id) {
            out = camera;
            return true;
        }
    }
    return false;
}

// Stands for "no camera": the empty id is what the click handlers test before they send anything,
// and the port of -1 fails the `> 0` test that switches the box on.
DeviceItem EmptyCamera()
{
    DeviceItem camera;
    camera_records::SetSerialPort(camera, -1);
    return camera;
}

} // namespace

// ----- One serial device -----------------------------------------------------------------------

CameraAdvancedSettingComItem::CameraAdvancedSettingComItem(DuiLib::CPaintManagerUI* paintManager)
{
    if (!page_kit::BuildLayout(this, kLayoutId, nullptr, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: CameraAdvancedSettingComItem, layout 183 is missing ";
    }
    // A missing layout is only logged, so these lookups can give null; the methods below test each
    // pointer before they use it.
    m_camera = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraAdvancedSettingComItem_Camera_Label");
    m_port = page_kit::Find<DuiLib::CLabelUI>(this, L"CameraAdvancedSettingComItem_Com_Label");
    m_selected = FindSubControl(L"CameraAdvancedSettingComItem_Selected_Image");
}

// Splits at the last "(", so earlier parentheses stay in the name: "Cam (A) (COM3)" gives "Cam (A)
// " with its trailing blank, and "(COM3)". On false neither output is written. The empty test must
// come first, because back() may not be called on an empty string.
bool CameraAdvancedSettingComItem::SplitDeviceText(const std::wstring& text, std::wstring& camera, std::wstring& port)
{
    if (text.empty() || text.back() != L')')
        return false;
    const size_t open = text.rfind(L'(');
    if (open == std::wstring::npos)
        return false;
    camera = text.substr(0, open);
    port = text.substr(open);
    return true;
}

void CameraAdvancedSettingComItem::SetComInfo(const DeviceItem& serialDevice, bool selected)
{
    m_portId = camera_records::PortIdOf(serialDevice);
    m_text = camera_records::PortTextOf(serialDevice);
    std::wstring camera;
    std::wstring port;
    // A text without a port in parentheses at its end is shown whole, so that its row can still
    // be read and chosen.
    if (!SplitDeviceText(Bsx::Utf8ToWide(m_text), camera, port))
        camera = Bsx::Utf8ToWide(m_text);
    if (m_camera && m_port) {
        m_camera->SetText(camera);
        m_port->SetText(port);
        // The port gets its measured width plus one and the name at most the rest of the row, so a
        // long name gives way to the port. A port measured at 60 gets 61 and leaves the name 387
        // of 448.
        const int width = static_cast<int>(m_port->MeasureText(9999).cx) + 1;
        m_port->SetFixedWidth(width);
        m_camera->SetMaxWidth(kRowWidth - width);
    }
    if (m_selected) {
        m_selected->SetVisible(selected);
        if (selected)
            SetAccessibleNameOfControl(m_selected, L"selected");
    }
    SetAccessibleNameOfControl(this, camera + port);
}

bool CameraAdvancedSettingComItem::IsMarked() const
{
    // The image's own visibility, set by SetComInfo, is the only record of the mark; there is no
    // separate flag to keep in step with it.
    return m_selected && m_selected->IsOwnVisible();
}

std::wstring CameraAdvancedSettingComItem::GetCameraText() const
{
    return m_camera ? m_camera->GetText() : std::wstring();
}

std::wstring CameraAdvancedSettingComItem::GetPortText() const
{
    return m_port ? m_port->GetText() : std::wstring();
}

void CameraAdvancedSettingComItem::DoEvent(DuiLib::TEventUI& event)
{
    // The index is read when the tap is reported, so it is the row's place in the list at that
    // moment. A disabled row, or one without a sink, ignores the tap.
    m_tap.HandleEvent(*this, event, [this] {
        if (IsEnabled() && m_sink)
            m_sink->OnDeviceItemSelected(GetIndex());
    });
}

// ----- The dialog ------------------------------------------------------------------------------

CameraAdvancedSettingDialog::CameraAdvancedSettingDialog() : m_camera(EmptyCamera())
{
    SetName(L"CameraAdvancedSettingDialog");
    MainWindow* window = MainWindow::GetInstance();
    if (!page_kit::BuildLayout(this, kLayoutId, window, window->GetPaintManager())) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: CameraAdvancedSettingDialog, layout 182 is missing ";
    }
}

CameraAdvancedSettingDialog::~CameraAdvancedSettingDialog() {}

void CameraAdvancedSettingDialog::DoInit()
{
    // A second pass would add the click handlers to the buttons again.
    if (m_inited)
        return;
    m_inited = true;
    m_close = page_kit::Find<DuiLib::CButtonUI>(this, L"CameraAdvancedSettingDialog_Close_Button");
    m_check = page_kit::Find<DuiLib::CCheckBoxUI>(this, L"CameraControl_Serialport_CheckBox");
    m_listLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"CameraAdvancedSettingDialog_com_device_layout");
    m_list = page_kit::Find<DuiLib::CListUI>(this, L"CameraAdvancedSettingDialog_comdevicelist");
    if (m_close) {
        SetAccessibleNameOfControl(m_close, LoadStringFromRes(str::kClose));
        m_close->OnNotify += DuiLib::MakeDelegate(this, &CameraAdvancedSettingDialog::OnButtonClicked);
    }
    if (m_check) {
        SetAccessibleNameOfControl(m_check, LoadStringFromRes(str::kControlTheCameraThroughASerial));
        m_check->OnNotify += DuiLib::MakeDelegate(this, &CameraAdvancedSettingDialog::OnButtonClicked);
    }
    SetTextById(FindSubControl(L"CameraAdvancedSettingDialog_Title"), str::kCameraAdvancedSettings);
    SetTextById(FindSubControl(L"CameraAdvancedSettingDialog_serialport_text"), str::kControlTheCameraThroughASerial);
    SetTextById(FindSubControl(L"CameraAdvancedSettingDialog_com_device_text"), str::kSerialDevice);
    if (m_listLayout)
        m_listLayout->SetVisible(false);
    FillComList();
    RegisterNotifications();
    // Must come after m_inited is set and the controls are found: now InitForCamera runs in full,
    // and fills the list again with the row of the camera's own port marked.
    InitForCamera(m_pendingId);
}

void CameraAdvancedSettingDialog::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::DeviceSettingsUpdated, this);
}

void CameraAdvancedSettingDialog::InitForCamera(const std::wstring& cameraId)
{
    m_pendingId = cameraId;
    if (!m_inited)
        return;
    // Every open starts from the camera asked for: nothing of the previous one is kept.
    DeviceItem camera = EmptyCamera();
    const bool known = FindCamera(Bsx::WideToUtf8(cameraId), camera);
    if (!known)
        QBT_LOG(logging::LOG_WARNING) << "[WinQBT]"
                                      << "Class: CameraAdvancedSettingDialog, InitForCamera(), the room has no such "
                                         "camera ";
    m_camera = camera;
    // Only a port above 0 counts as on. Port 3 ticks the box and shows the list; 0, which clearing
    // the box sends, and the empty camera's -1 do neither.
    const bool onPort = known && camera_records::SerialPortOf(m_camera) > 0;
    if (m_check)
        m_check->SetCheckWithoutNotify(onPort);
    if (m_listLayout)
        m_listLayout->SetVisible(onPort);
    FillComList();
}

// Rebuilds all rows from the store and marks those whose port equals m_camera's, so m_camera must
// be up to date before the call. The old rows go first, otherwise each refill would add the
// devices once more.
void CameraAdvancedSettingDialog::FillComList()
{
    if (!m_list)
        return;
    m_list->RemoveAll();
    for (const DeviceItem& device : QBTAppData::GetInstance()->GetCameraControlList()) {
        auto* row = new CameraAdvancedSettingComItem(GetManager());
        row->SetSink(this);
        m_list->Add(row);
        row->SetComInfo(device, camera_records::PortIdOf(device) == camera_records::SerialPortOf(m_camera));
        row->SetFixedHeight(kRowHeight);
    }
    m_list->SetSelectedItemBkColor(0xFF00FF);
    m_list->SetHotItemBkColor(0xFF00FF);
}

// Takes over only the port and keeps the rest of the copy. If the camera has left the store, the
// last known port stays.
void CameraAdvancedSettingDialog::RefreshSerialPort()
{
    DeviceItem found;
    if (!m_camera.id.empty() && FindCamera(m_camera.id, found))
        camera_records::SetSerialPort(m_camera, camera_records::SerialPortOf(found));
}

void CameraAdvancedSettingDialog::OnNotification(QBTNotificationId id, int, int)
{
    if (id != QBTNotificationId::DeviceSettingsUpdated)
        return;
    // The port is refreshed before the rows are built, because they are marked by it. The check
    // box and the list's visibility are not touched, so a box ticked with no port chosen yet stays
    // ticked through an update.
    RefreshSerialPort();
    FillComList();
}

void CameraAdvancedSettingDialog::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        SetFocus();
        if (DuiLib::CControlUI* title = FindSubControl(L"CameraAdvancedSettingDialog_Title"))
            title->SetFocus();
    }
}

// Ticking the box sends nothing: it shows a freshly filled list, and a port goes out when a row is
// tapped. Clearing it hides the list and sends port 0 at once.
bool CameraAdvancedSettingDialog::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_close) {
        DialogFactory::GetInstance()->CloseCameraAdvancedSettingDialog();
        return true;
    }
    if (msg->pSender != m_check)
        return true;
    // The click comes before the box toggles: checked now means it is being cleared.
    const bool wasChecked = m_check->GetCheck();
    if (m_listLayout)
        m_listLayout->SetVisible(!wasChecked);
    if (!wasChecked) {
        FillComList();
        return true;
    }
    // Nothing goes to the room for a camera it does not know.
    if (m_camera.id.empty())
        return true;
    QBTController::GetInstance()->SetCameraSerialPort(Bsx::Utf8ToWide(m_camera.id), Bsx::Utf8ToWide(m_camera.name),
                                                      Bsx::Utf8ToWide(m_camera.text2), 0);
    return true;
}

// A tap on the row whose port is already in use sends nothing, and neither does one while the
// dialog has no known camera.
void CameraAdvancedSettingDialog::OnDeviceItemSelected(int index)
{
    if (!m_list || m_camera.id.empty())
        return;
    auto* row = dynamic_cast<CameraAdvancedSettingComItem*>(m_list->GetItemAt(index));
    if (!row || row->GetPortId() == camera_records::SerialPortOf(m_camera))
        return;
    QBTController::GetInstance()->SetCameraSerialPort(Bsx::Utf8ToWide(m_camera.id), Bsx::Utf8ToWide(m_camera.name),
                                                      Bsx::Utf8ToWide(m_camera.text2), row->GetPortId());
}

void RegisterCameraAdvancedSettingDialog()
{
    DialogFactory::RegisterOwnDialog(DialogType::CameraAdvancedSetting,
                                     [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
                                         auto* dialog = new CameraAdvancedSettingDialog();
                                         // The new dialog has not run DoInit yet, so this only
                                         // stores the id, which DoInit then applies.
                                         dialog->InitForCamera(context.text);
                                         return dialog;
                                     });
    // A reused dialog is pointed at the camera asked for now.
    DialogFactory::RegisterOwnDialogReinit(DialogType::CameraAdvancedSetting,
                                           [](DuiLib::CControlUI* dialog, const Bsx::CStringT& cameraId) {
                                               if (auto* settings = dynamic_cast<CameraAdvancedSettingDialog*>(dialog))
                                                   settings->InitForCamera(cameraId);
                                           });
}
