#pragma once

// Page type 11, on the most-top layer: the controller lost its network or its room. It shows the
// account's support contacts and Retry, and retries by itself a minute after it is shown. Beside a
// room application on the same PC a retry follows the network state that application reports.

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

#include <functional>

class NoNetwork : public DuiLib::CContainerUI,
                  public DuiLib::IDialogBuilderCallback,
                  public INotifcationHandler,
                  public Bsx::CTimerProc {
public:
    static constexpr unsigned int kLayoutId = 146;
    static constexpr PageType kPageType = PageType::NoNetwork;
    static constexpr uint32_t kRetryMs = 60000;
    static constexpr uint32_t kRestoreMs = 3000;

    // The room application's link: by default the IPC connection manager, while it exists
    // (tests put their own in its place).
    struct IpcLink {
        std::function<bool()> isConnected;
        std::function<void()> sendRetryLogin;
    };

    NoNetwork(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~NoNetwork() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnTimer(uintptr_t id) override;

    [[nodiscard]] bool IsRetryTimerArmed() const { return m_retryTimer != 0; }

private:
    bool OnRetryNotify(DuiLib::TNotifyUI* msg);
    // Ends with the page possibly taken down: the caller touches nothing of it afterwards.
    void RetryConnect();
    void OnNetworkChanged();
    void UpdateSupportText();
    void StopRetryTimer();
    void StartRetryTimer();
    void StopRestoreTimer();
    void ShowContent(bool show);

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::CControlUI* m_content = nullptr;
    DuiLib::CControlUI* m_title = nullptr;
    DuiLib::CControlUI* m_tips = nullptr;
    DuiLib::CControlUI* m_retry = nullptr;
    DuiLib::CControlUI* m_support = nullptr;
    uintptr_t m_retryTimer = 0;
    uintptr_t m_restoreTimer = 0;
};
