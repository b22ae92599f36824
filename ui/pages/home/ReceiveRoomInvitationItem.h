#pragma once

// One further invitation on the incoming-invitation page: caller, status, and its own Accept and
// Decline, reported to the page through IReceiveRoomInvitationSink.

#include "duilib/UIlib.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "ui/pages/home/RingingTapGuard.h"

class ReceiveRoomInvitationItem : public DuiLib::CListContainerElementUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 157;
    static constexpr int kMinColumnWidth = 150;
    static constexpr int kColumnMargin = 10;
    static constexpr int kSmallFont = 4;

    ReceiveRoomInvitationItem(DuiLib::IDialogBuilderCallback* owner, DuiLib::CPaintManagerUI* paintManager,
                              int sideWidth, RoomInvitationItem entry);

    void DoInit() override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void SetSink(IReceiveRoomInvitationSink* sink) { m_sink = sink; }
    // The page's guard, which keeps a row's buttons from taking a tap in the page's first second.
    void SetTapGuard(RingingTapGuard* guard) { m_tapGuard = guard; }

    // The two columns' width for an accept text `w` pixels wide, and whether the accept text then
    // takes two lines in the small font.
    struct Columns {
        int width;
        bool twoLines;
    };
    [[nodiscard]] static Columns ColumnWidths(int acceptTextWidth, int sideWidth);

private:
    bool OnButtonNotify(DuiLib::TNotifyUI* msg);

    RoomInvitationItem m_entry;
    RoomInvitationInfo m_invitation;
    int m_sideWidth = 0;
    IReceiveRoomInvitationSink* m_sink = nullptr;
    RingingTapGuard* m_tapGuard = nullptr;
    DuiLib::CControlUI* m_callerName = nullptr;
    DuiLib::CControlUI* m_status = nullptr;
    DuiLib::CControlUI* m_accept = nullptr;
    DuiLib::CControlUI* m_acceptLabel = nullptr;
    DuiLib::CControlUI* m_acceptColumn = nullptr;
    DuiLib::CControlUI* m_decline = nullptr;
    DuiLib::CControlUI* m_declineLabel = nullptr;
    DuiLib::CControlUI* m_declineColumn = nullptr;
};
