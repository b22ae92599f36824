#pragma once

// The page (type 13) of a room attending a view-only webinar: the room name, the webinar's title
// and number, raising and lowering the room's hand when the webinar allows it, the speaker volume,
// chat, the in-meeting settings, leaving, a way back to a running SIP call and the closed-caption
// mark. It hosts the leave dialog, the settings dialog and the chat view in its own container. A
// hidden page hears no notification; each show redraws everything, the captions mark included.

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class InWebinarMeeting : public DuiLib::CContainerUI,
                         public DuiLib::IDialogBuilderCallback,
                         public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 160;
    static constexpr PageType kPageType = PageType::InWebinarMeeting;

    explicit InWebinarMeeting(DuiLib::CPaintManagerUI* paintManager);
    ~InWebinarMeeting() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    void RefreshAll();
    void UpdateRaiseHand();
    void UpdateVolumeControls();
    void UpdateSipCallButton();
    void UpdateClosedCaptionIndicator();
    void UpdateChatButton();
    void ShowLeaveDialog();
    void ShowSettingsDialog();
    void ShowChat();
    void PrepareChatView();

    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    bool OnVolume(DuiLib::TNotifyUI* msg);
    bool OnRaiseHandClicked();

    [[nodiscard]] DuiLib::CContainerUI* GetMainPanel() const { return m_mainPanel; }
    [[nodiscard]] DuiLib::CControlUI* GetChatView() const { return m_chatView; }

private:
    DuiLib::CControlUI* ShowHosted(DuiLib::CControlUI*& slot, DuiLib::CControlUI* (*make)(DuiLib::CPaintManagerUI*));
    void DisablePanel();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::CContainerUI* m_container = nullptr;
    DuiLib::CContainerUI* m_mainPanel = nullptr;
    DuiLib::CControlUI* m_settingButton = nullptr;
    DuiLib::CControlUI* m_idLabel = nullptr;
    DuiLib::CControlUI* m_roomName = nullptr;
    DuiLib::CControlUI* m_handLayout = nullptr;
    DuiLib::CButtonUI* m_handButton = nullptr;
    DuiLib::CControlUI* m_handLabel = nullptr;
    DuiLib::CButtonUI* m_volumeDown = nullptr;
    DuiLib::CButtonUI* m_volumeUp = nullptr;
    DuiLib::CSliderUI* m_slider = nullptr;
    DuiLib::CControlUI* m_volumeLabel = nullptr;
    DuiLib::CControlUI* m_leaveButton = nullptr;
    DuiLib::CControlUI* m_sipCallButton = nullptr;
    DuiLib::CControlUI* m_ccImage = nullptr;
    DuiLib::CControlUI* m_chatButton = nullptr;
    DuiLib::CControlUI* m_chatLabel = nullptr;
    DuiLib::CControlUI* m_chatBadge = nullptr;
    DuiLib::CControlUI* m_placeholder = nullptr;
    DuiLib::CControlUI* m_leaveDialog = nullptr;
    DuiLib::CControlUI* m_settingsDialog = nullptr;
    DuiLib::CControlUI* m_chatView = nullptr;
};
