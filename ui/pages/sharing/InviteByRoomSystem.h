#pragma once

// The invite page's room-system tab: calls an H.323 or SIP room system into the running meeting
// by address, shows the call's progress, cancels it, and once the room system is in offers a key
// pad for it, Disconnect (host or co-host only) and Done. The call's state lives in the store, so a
// tab built later shows the same call.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/sharing/SharingSupport.h"

class InviteByRoomSystem : public DuiLib::CContainerUI,
                           public DuiLib::IDialogBuilderCallback,
                           public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 172;

    InviteByRoomSystem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~InviteByRoomSystem() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    void SetPanel(int mode);
    void SetCallState(int state);
    void SetStatusText(const std::wstring& text);
    void OnCallingStatus();
    void OnManualInviteResult(int result);
    void OnCallingUserInfo(int userId);
    void AdjustForKeyboard(int shown);
    void LiftCallAboveKeyboard();
    [[nodiscard]] bool HasRoomSystemStateFlag() const;

    bool OnProtocolClick(DuiLib::TNotifyUI* msg);
    bool OnCallClick(DuiLib::TNotifyUI* msg);
    bool OnEditTextChanged(DuiLib::TNotifyUI* msg);
    bool OnEditEvent(DuiLib::TEventUI* event);
    bool OnButtonClick(DuiLib::TNotifyUI* msg);
    bool OnKeyClick(DuiLib::TNotifyUI* msg);

    [[nodiscard]] int GetCallState() const { return m_callState; }
    [[nodiscard]] int GetPanelMode() const { return m_panelMode; }
    [[nodiscard]] int GetProtocol() const { return m_protocol; }

private:
    void UpdateProtocolButtons();
    void UpdateCallButton();
    void ShowConnectedRoomSystem();
    void UpdateDisconnectButton();
    void CloseInvitePage();

    int m_protocol = 0;
    int m_callState = 0;
    int m_panelMode = 0;
    ParticipantRecord m_roomSystem;
    int m_windowHeight = 0;
    int m_topIntervalHeight = 0;
    int m_keyboardIntervalHeight = 0;
    sharing::RoomSystemControls m_ui;
    DuiLib::CControlUI* m_topInterval = nullptr;
    DuiLib::CControlUI* m_keyboardInterval = nullptr;
    DuiLib::CControlUI* m_tips = nullptr;
};
