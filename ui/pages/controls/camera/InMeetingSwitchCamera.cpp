/*
 * Lists the room's cameras in a popup and switches to the one chosen. A zero-sized host control,
 * once shown, finds the button, works out the anchor and pops the menu; item ids are positions in
 * the camera list, which OnMenuAction turns back into a camera. When the menu window goes,
 * OnMenuDestroyed calls the host's callback, which hides the host and enables the meeting page
 * again. InitMenu has to run before Popup, as it sets the owner and the sink.
 */
#include "ui/pages/controls/camera/InMeetingSwitchCamera.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/CommonPopupMenu.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/controls/camera/CameraRecords.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

namespace {

constexpr int kBubbleWidth = 338;
constexpr int kBubbleHeight = 330;

// Stands in the in-meeting page's container for the menu, which is a window of its own: shown, it
// pops the menu over the page's switch-camera button; the menu gone, it hides and gives the page
// its panel back.
class SwitchCameraMenuHost final : public DuiLib::CControlUI, public IHostedMeetingDialog {
public:
    SwitchCameraMenuHost()
    {
        SetName(L"InMeetingSwitchCamera");
        SetFixedWidth(0);
        SetFixedHeight(0);
        SetVisible(false);
        // Covers closings the host did not start, such as a choice. During SetVisible(false) the
        // host is already marked hidden, so the check keeps the callback from entering it again.
        m_menu.SetOnClosed([this] {
            if (IsOwnVisible())
                SetVisible(false);
        });
    }

    void SetVisible(bool visible) override
    {
        DuiLib::CControlUI::SetVisible(visible);
        if (!visible) {
            if (m_menu.IsShown())
                m_menu.Close();
            PageController::GetInstance()->SetMeetingPageEnabled(true);
            return;
        }
        // Done at the first show; if it fails, the flag stays false and the next show tries again.
        if (!m_inited)
            m_inited = m_menu.InitMenu(MainWindow::GetInstance()->GetHWND());
        DuiLib::CControlUI* button = nullptr;
        // Climbs from the host's parent and searches each container on the way, so the button may
        // sit anywhere under a common ancestor.
        for (DuiLib::CControlUI* parent = GetParent(); parent && !button; parent = parent->GetParent()) {
            if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(parent))
                button = container->FindSubControl(L"InMeeting_SwitchCamera_Button");
        }
        POINT anchor{0, 0};
        if (button) {
            const RECT rc = button->GetPos();
            // Middle of the button's top edge: left 100, right 180 and top 900 give (140, 900),
            // then turned into screen coordinates.
            anchor = POINT{(rc.left + rc.right) / 2, rc.top};
            DuiLib::CHighDpi::ClientToScreenHdpi(MainWindow::GetInstance()->GetHWND(), &anchor);
        }
        m_menu.Popup(anchor);
    }

private:
    InMeetingSwitchCamera m_menu;
    bool m_inited{false};
};

} // namespace

InMeetingSwitchCamera::InMeetingSwitchCamera() : m_menu(std::make_unique<CDrawMenu>())
{
    CreateStreamFromResource(nullptr, L"ToolTipBottom.png", L"REVIRADAVAZ", m_picture);
    RegisterNotifications();
}

InMeetingSwitchCamera::~InMeetingSwitchCamera()
{
    // Dropped before the menu is destroyed: the callback points at the host, which may itself be
    // going away and must not be reached through OnMenuDestroyed.
    m_onClosed = nullptr;
    m_menu->DestroyMenu();
    m_picture.Free();
}

void InMeetingSwitchCamera::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::DialogShown, this);
}

void InMeetingSwitchCamera::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::DialogShown && m_menu->GetHWND())
        m_menu->CloseMenu();
}

bool InMeetingSwitchCamera::InitMenu(HWND owner)
{
    m_owner = owner;
    if (!owner || !win::IsWindow(owner))
        return false;
    m_menu->InitMenu(owner, this, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1}, MenuImageInfo{L"", 1},
                     MakeMenuImageInfo(L"Menu_seperatorbk_default.png"),
                     MakeMenuImageInfo(L"SwitchCamera_Selected.png"), 25, 9, 25, 29, true);
    m_menu->SetTextColors(0, 0);
    m_menu->SetLeftPadding(10);
    m_menu->SetRightPadding(10);
    m_menu->SetFontSize(15);
    m_menu->SetRightImageGap(10);
    m_menu->SetTextAlign(0);
    return true;
}

void InMeetingSwitchCamera::Popup(POINT anchor)
{
    m_anchor = anchor;
    m_menu->RemoveAllItems();
    const std::vector<DeviceItem> cameras = QBTAppData::GetInstance()->GetCameraList();
    for (size_t i = 0; i < cameras.size(); ++i) {
        const int id = static_cast<int>(i);
        m_menu->AddItem(id, camera_records::ShownName(cameras[i]), L"", 0, 0, false, kItemHeight, 0, L"", L"");
        if (cameras[i].selected) {
            m_menu->SetItemRightImage(id, L"SWITCHCAMERA_SELECTED.png", 0);
            m_menu->SetItemChecked(id, true);
        }
        // Camera 2's divider gets id 1002, clear of the cameras' own ids while the list has at
        // most 1000 entries.
        m_menu->AddItem(id + kDividerOffset, L"", L"", 0, 0, true, 1, 0, L"", L"");
    }
    // Never wider than twice the distance to the left edge: the menu cannot start left of it.
    m_menu->SetMaxWidth(2 * anchor.x - 50);
    const int width = m_menu->UpdateContentWidth();
    RECT rect;
    m_menu->GetMenuRect(rect);
    m_menu->TrackPopup(m_owner, POINT{anchor.x - width / 2 - 25, anchor.y - rect.bottom + 16}, false, false, 0, false,
                       false, nullptr);
}

void InMeetingSwitchCamera::OnMenuAction(int id)
{
    // The list is read again and may have shrunk since the popup, so the id is checked against its
    // present size; divider ids fail here too. Choosing the selected camera sends nothing.
    const std::vector<DeviceItem> cameras = QBTAppData::GetInstance()->GetCameraList();
    if (id < 0 || static_cast<size_t>(id) >= cameras.size() || cameras[static_cast<size_t>(id)].selected)
        return;
    QBTController::GetInstance()->SwitchCamera(cameras[static_cast<size_t>(id)]);
}

void InMeetingSwitchCamera::OnMenuCustomDraw(cairo_t* dc, const RECT& rect)
{
    DrawBottomArrowTooltip(m_picture, m_menu->GetScalable(), dc, rect, kBubbleWidth, kBubbleHeight);
}

void InMeetingSwitchCamera::OnMenuDestroyed()
{
    if (m_onClosed)
        m_onClosed();
}

void RegisterSwitchCameraMenu()
{
    RegisterHostedMeetingDialog(HostedDialogKind::SwitchCamera, [](DuiLib::CPaintManagerUI*) -> DuiLib::CControlUI* {
        return new SwitchCameraMenuHost();
    });
}
