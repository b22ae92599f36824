#pragma once

// The CEC settings: two large buttons that switch every display of the room on or off over
// HDMI-CEC. The room drives its displays; the controller only sends the command and tells whether
// the room took it. A warning names the displays without a CEC connection.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class SettingsCECPage : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr int kLayoutId = 135;
    static constexpr int kTipSeconds = 6;

    SettingsCECPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsCECPage() override;

    void SetHostWidth(int) {}
    void DoInit() override;
    // A lock changed while the page was hidden shows its look at the next show.
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void PowerOnDisplays() { SendCommand(1); }
    void PowerOffDisplays() { SendCommand(0); }

private:
    void OnButtonNotify(DuiLib::CControlUI* sender);
    void SendCommand(int on);
    void OnScreenCountChanged();
    void RefreshWarning();
    void UpdateWarning(int screens, int cecScreens);
    void UpdateLockAppearance();
    void UpdateLayout();

    DuiLib::CLabelUI* m_hint = nullptr;
    DuiLib::CButtonUI* m_powerOn = nullptr;
    DuiLib::CButtonUI* m_powerOff = nullptr;
    DuiLib::CLabelUI* m_warnLabel = nullptr;
    DuiLib::CControlUI* m_warnImage = nullptr;
};
