/*
 * Shows one camera as a list row and judges taps on it by itself instead of leaving them to the
 * base class. SetCamera fills the row and can run again on the same row to redraw it, also between
 * a press and its release, since it leaves the press state alone. A tap ends in the owning list's
 * SelectItem, or in the row's own Select when it has no list.
 */
#include "ui/pages/sharing/ShareInMeetingCameraItem.h"

#include <cstdlib>

#include "bsx/BsxString.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/PageKit.h"

ShareInMeetingCameraItem::ShareInMeetingCameraItem(DuiLib::IDialogBuilderCallback* callback,
                                                   DuiLib::CPaintManagerUI* paintManager)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
}

void ShareInMeetingCameraItem::DoInit()
{
    m_rootLayout = FindSubControl(L"ShareInMeetingCameraItem_Root_Layout");
    m_cameraLabel = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"ShareInMeetingCameraItem_Camera_Label"));
    m_selectedImage = FindSubControl(L"ShareInMeetingCameraItem_Selected_Image");
    m_separator = FindSubControl(L"ShareInMeetingCameraItem_Sperator_Control");
    if (m_cameraLabel)
        m_labelFont = m_cameraLabel->GetFont();
    DuiLib::CListContainerElementUI::DoInit();
}

void ShareInMeetingCameraItem::SetCamera(const DeviceItem& camera, bool selected)
{
    m_cameraId = Bsx::Utf8ToWide(camera.id);
    if (!m_cameraLabel)
        DoInit();
    if (m_cameraLabel) {
        // text3 replaces the name only when flag1 is set and text3 has content, so an empty text3
        // does not blank the row.
        const std::string& name = camera.flag1 && !camera.text3.empty() ? camera.text3 : camera.name;
        m_cameraLabel->SetText(Bsx::Utf8ToWide(name));
        m_cameraLabel->SetFont(selected ? kSelectedFont : m_labelFont);
    }
    if (m_selectedImage)
        m_selectedImage->SetVisible(selected);
    SetAccessibleNameOfControl(this, m_cameraLabel ? m_cameraLabel->GetText() : std::wstring());
}

void ShareInMeetingCameraItem::DoEvent(DuiLib::TEventUI& event)
{
    switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        m_press = event.ptMouse;
        m_pressed = true;
        return;
    case DuiLib::UIEVENT_MOUSELEAVE:
        return;
    case DuiLib::UIEVENT_BUTTONUP: {
        // A release without a press before it is no tap either. A shift of 10 pixels still counts,
        // 11 does not.
        const bool moved = !m_pressed || event.bCanceled || std::abs(event.ptMouse.x - m_press.x) > kTapSlop ||
                           std::abs(event.ptMouse.y - m_press.y) > kTapSlop;
        m_pressed = false;
        m_press = POINT{0, 0};
        if (IsEnabled() && m_pManager && !moved) {
            // Sent before the selection. The share-in-meeting dialog ignores this one and acts on
            // the list's item selection.
            m_pManager->SendNotify(this, DuiLib::DUI_MSGTYPE_ITEMCLICK);
            if (DuiLib::IListOwnerUI* list = GetOwner())
                list->SelectItem(GetIndex(), false, true);
            else
                Select(true);
        }
        return;
    }
    default:
        DuiLib::CListContainerElementUI::DoEvent(event);
        return;
    }
}
