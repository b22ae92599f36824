#pragma once

// One room of the room selection page's list. The row tells a tap from a drag itself (release
// within 10 units of the press on each axis) and reports it to its sink.

#include <string>

#include "duilib/UIlib.h"

class IRoomListItemSink {
public:
    virtual void OnRoomListItemClick(int index) = 0;

protected:
    virtual ~IRoomListItemSink() = default;
};

class RoomListItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr unsigned int kLayoutId = 110;
    static constexpr int kTapTolerance = 10;

    RoomListItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);

    void SetSink(IRoomListItemSink* sink) { m_sink = sink; }
    void SetRoom(const std::wstring& roomName, const std::wstring& displayName);
    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;

private:
    bool OnRowNotify(DuiLib::TNotifyUI* msg);

    IRoomListItemSink* m_sink = nullptr;
    DuiLib::CLabelUI* m_roomName = nullptr;
    DuiLib::CLabelUI* m_displayName = nullptr;
    std::wstring m_pendingRoomName;
    std::wstring m_pendingDisplayName;
    bool m_hasRoom = false;
    POINT m_pressAt{-1, -1};
    bool m_pressed = false;
};
