/*
 * Shows one room and turns presses on the row into clicks for its sink. DoEvent handles touch and
 * mouse by comparing the press with the release, while OnRowNotify serves a running screen reader.
 * Both report only the row's index, so the sink has to keep its own records in the order of the
 * list.
 */
#include "ui/pages/home/RoomListItem.h"

#include <cstdlib>

#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/MainRoadUi.h"

RoomListItem::RoomListItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
}

void RoomListItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
    m_roomName = mainroad::FindAs<DuiLib::CLabelUI>(this, L"LoginRoomItem_RoomName_Label");
    m_displayName = mainroad::FindAs<DuiLib::CLabelUI>(this, L"LoginRoomItem_DisplayName_Label");
    OnNotify += DuiLib::MakeDelegate(this, &RoomListItem::OnRowNotify);
    if (m_hasRoom)
        SetRoom(m_pendingRoomName, m_pendingDisplayName);
}

void RoomListItem::SetRoom(const std::wstring& roomName, const std::wstring& displayName)
{
    // The texts are kept as well as shown, so a call that comes before the labels exist is
    // repeated by DoInit. That repeat passes these same fields in, which leaves them unchanged.
    m_pendingRoomName = roomName;
    m_pendingDisplayName = displayName;
    m_hasRoom = true;
    if (!m_roomName)
        m_roomName = mainroad::FindAs<DuiLib::CLabelUI>(this, L"LoginRoomItem_RoomName_Label");
    if (!m_displayName)
        m_displayName = mainroad::FindAs<DuiLib::CLabelUI>(this, L"LoginRoomItem_DisplayName_Label");
    if (m_roomName) {
        m_roomName->SetText(roomName);
        m_roomName->SetVisible(!roomName.empty());
    }
    if (m_displayName)
        m_displayName->SetText(displayName);
    SetAccessibleName(displayName + L", " + roomName);
}

void RoomListItem::DoEvent(DuiLib::TEventUI& event)
{
    if (event.Type == DuiLib::UIEVENT_BUTTONDOWN) {
        m_pressAt = event.ptMouse;
        m_pressed = true;
        // Presses and releases stop here and never reach the base class, so its own click handling
        // cannot report the same tap twice.
        return;
    }
    if (event.Type == DuiLib::UIEVENT_BUTTONUP) {
        // A press at (100, 50) released at (108, 45) is a tap; one released at (111, 50) is a
        // drag.
        const bool tapped = m_pressed && std::abs(event.ptMouse.x - m_pressAt.x) <= kTapTolerance &&
                            std::abs(event.ptMouse.y - m_pressAt.y) <= kTapTolerance;
        m_pressed = false;
        m_pressAt = POINT{-1, -1};
        if (IsEnabled() && GetManager() && tapped) {
            const int index = GetIndex();
            if (auto* owner = GetOwner())
                owner->SelectItem(index, false, false);
            // The sink may rebuild the list inside the call; nothing of the row is touched after it.
            if (m_sink)
                m_sink->OnRoomListItemClick(index);
        }
        return;
    }
    DuiLib::CListContainerElementUI::DoEvent(event);
}

bool RoomListItem::OnRowNotify(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_ITEMACTIVATE && FrameworkServices::IsScreenReaderRunning() && m_sink)
        m_sink->OnRoomListItemClick(GetIndex());
    return true;
}
