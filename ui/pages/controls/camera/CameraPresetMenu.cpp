/*
 * Fills and shows a two-item popup and draws its arrowed bubble. InitMenu has to succeed first,
 * since it stores the owner window and makes this object the menu's sink; Popup then rebuilds the
 * items and places the menu, and a choice comes back through OnMenuAction to the camera control.
 */
#include "ui/pages/controls/camera/CameraPresetMenu.h"

#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonPopupMenu.h"
#include "ui/pages/controls/camera/CameraControl.h"

namespace {

constexpr int kCameraPresetMenuBubbleWidth = 330;
constexpr int kCameraPresetMenuBubbleHeight = 338;

} // namespace

CameraPresetMenu::CameraPresetMenu() : m_menu(std::make_unique<CDrawMenu>())
{
    CreateStreamFromResource(nullptr, L"ToolTipBottom.png", L"REVIRADAVAZ", m_picture);
}

CameraPresetMenu::~CameraPresetMenu()
{
    // Cleared first, so an action arriving while the menu is torn down is not passed to the camera
    // control.
    m_ownerDialog = nullptr;
    m_menu->DestroyMenu();
    m_picture.Free();
}

bool CameraPresetMenu::InitMenu(HWND owner)
{
    if (!owner || !win::IsWindow(owner))
        return false;
    m_owner = owner;
    InitPlainTextMenu(*m_menu, owner, this);
    return true;
}

void CameraPresetMenu::Popup(POINT anchor)
{
    const Bsx::CStringT store = LoadStringFromRes(str::kSavePosition);
    const Bsx::CStringT rename = LoadStringFromRes(str::kRename);
    m_menu->RemoveAllItems();
    m_menu->CreateMenuWindow(m_owner);
    m_menu->AddItem(kStoreItem, store, L"", 0, 0, false, kItemHeight, 0, L"", L"");
    m_menu->AddItem(kDividerItem, L"", L"", 0, 0, true, 1, 0, L"", L"");
    m_menu->AddItem(kRenameItem, rename, L"", 0, 0, false, kItemHeight, 0, L"", L"");
    // Measured afresh each time: a width fixed by an earlier popup would hide longer texts.
    m_menu->SetFixedWidth(0);
    int width = m_menu->UpdateContentWidth();
    if (width < kMinWidth) {
        m_menu->SetFixedWidth(kMinWidth);
        width = kMinWidth;
    }
    m_menu->GetMenuRect(m_menuRect);
    const int height = m_menuRect.bottom - m_menuRect.top;
    // Half the width centres the menu on the anchor, with a further shift of 25 left and 10 up:
    // anchor (500, 600), width 140 and height 82 give (405, 508).
    m_topLeft = POINT{anchor.x - width / 2 - 25, anchor.y - height - 10};
    m_menu->TrackPopup(m_owner, m_topLeft, false, false, 0, false, false, nullptr);
}

void CameraPresetMenu::OnMenuAction(int id)
{
    if (m_ownerDialog)
        m_ownerDialog->OnPresetMenuAction(id);
}

void CameraPresetMenu::OnMenuCustomDraw(cairo_t* dc, const RECT& rect)
{
    DrawBottomArrowTooltip(m_picture, m_menu->GetScalable(), dc, rect, kCameraPresetMenuBubbleWidth,
                           kCameraPresetMenuBubbleHeight);
}
