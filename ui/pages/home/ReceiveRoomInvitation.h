#pragma once

// Page type 16, on the most-top layer: another room calls this one into a meeting, or a SIP call
// comes in. The first waiting invitation is shown large with Accept and Decline, every further one
// as a row below. The invitation manager decides when the page is shown and hidden; every answer
// goes back to it.

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "ui/framework/AvatarDownUtils.h"
#include "ui/pages/home/RingingTapGuard.h"

#include <string>
#include <vector>

class ReceiveRoomInvitation : public DuiLib::CContainerUI,
                              public IReceiveRoomInvitationSink,
                              public IDownloadFinishSink,
                              public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 156;
    static constexpr PageType kPageType = PageType::ReceiveRoomInvitation;
    static constexpr int kRowHeight = 160;
    static constexpr int kMinColumnWidth = 150;

    ReceiveRoomInvitation(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~ReceiveRoomInvitation() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnSipCallItemAction(const SipCallInfo& call, bool accept) override;
    void OnRoomInvitationItemAction(const RoomInvitationInfo& invitation, bool accept) override;
    // The caller's picture was fetched into the path (which may be missing or not a picture when
    // the download failed).
    void OnDownloadFinish(Bsx::CStringT path) override;

    void RefreshInvitations();
    [[nodiscard]] static int ColumnWidth(int acceptTextWidth);

private:
    bool OnButtonNotify(DuiLib::TNotifyUI* msg);
    bool OnAvatarControlDestroy(DuiLib::CControlUI* avatar);
    void ShowDefaultAvatar();
    void ReleaseAvatarRequest();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    int m_width = 1920;
    int m_height = 1080;
    int m_sideWidth = 0;
    std::wstring m_nameFormat;
    std::string m_avatarAddress;
    std::vector<RoomInvitationItem> m_further;
    RingingTapGuard m_tapGuard;

    DuiLib::CControlUI* m_name = nullptr;
    DuiLib::CControlUI* m_callId = nullptr;
    DuiLib::CControlUI* m_status = nullptr;
    DuiLib::CControlUI* m_avatar = nullptr;
    DuiLib::CControlUI* m_defaultAvatar = nullptr;
    DuiLib::CControlUI* m_acceptIcon = nullptr;
    DuiLib::CControlUI* m_acceptText = nullptr;
    DuiLib::CControlUI* m_decline = nullptr;
    DuiLib::CControlUI* m_declineText = nullptr;
    DuiLib::CControlUI* m_acceptColumn = nullptr;
    DuiLib::CControlUI* m_declineColumn = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CControlUI* m_topView = nullptr;
};
