#pragma once

// The room selection page (page type 2): the account's rooms after an e-mail sign-in, a search
// field once the rows no longer fit, Add Room for accounts that may create rooms, and Sign Out.
// A tapped room is stored as "RoomEmail" and signed in with the account's refresh token.

#include <string>
#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/RoomListItem.h"

// The rooms a search text keeps, in the stored order: display name or room name contains the
// trimmed, lower-cased text; an empty text keeps every room. The address is not searched.
[[nodiscard]] std::vector<RoomListEntry> FilterRooms(const std::vector<RoomListEntry>& rooms,
                                                     const std::wstring& searchText);

class SelectRoom : public DuiLib::CContainerUI, public IRoomListItemSink, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 103;
    static constexpr int kRowHeight = 96;
    static constexpr int kSearchReserve = 165;

    SelectRoom(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SelectRoom() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnRoomListItemClick(int index) override;

    [[nodiscard]] const std::vector<RoomListEntry>& GetShownRooms() const { return m_shownRooms; }
    // True while a Sign Out waits for the lock passcode dialog to accept.
    [[nodiscard]] bool IsSignOutPending() const { return m_signOutPending; }

private:
    bool OnSearchEvent(DuiLib::TEventUI* event);
    bool OnSearchNotify(DuiLib::TNotifyUI* msg);
    bool OnClick(DuiLib::TNotifyUI* msg);
    bool OnListEvent(DuiLib::TEventUI* event);
    void FilterZerad();
    void AddRoomRow(const RoomListEntry& room);
    void ShowRooms(const std::vector<RoomListEntry>& rooms);
    void OnKeyboardChanged(bool shown);
    void SignOut();
    void AddRoom();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    std::vector<RoomListEntry> m_shownRooms;
    std::wstring m_lastSearch;
    int m_windowHeight = 0;
    bool m_keyboardCovered = false;
    bool m_signOutPending = false;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CControlUI* m_searchArea = nullptr;
    DuiLib::CRichEditUI* m_search = nullptr;
    DuiLib::CControlUI* m_clear = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CButtonUI* m_signOut = nullptr;
    DuiLib::CButtonUI* m_addRoom = nullptr;
    DuiLib::CControlUI* m_body = nullptr;
    DuiLib::CControlUI* m_placeholder1 = nullptr;
    DuiLib::CControlUI* m_placeholder2 = nullptr;
    DuiLib::CControlUI* m_placeholder3 = nullptr;
};
