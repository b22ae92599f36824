#pragma once

// Page type 9: the controller cannot reach its room application. Three things to check, the
// room's details on request (name, support contacts, the room's and this PC's addresses, the
// version), Retry and Sign Out; it retries once by itself a minute after it was shown or after
// the last Retry.

#include "bsx/TimerProc.h"
#include "core/PageDialogTypes.h"
#include "duilib/UIlib.h"

#include <string>

class ConnectZeradFailed : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback, public Bsx::CTimerProc {
public:
    static constexpr unsigned int kLayoutId = 145;
    static constexpr PageType kPageType = PageType::ConnectZeradFailed;
    static constexpr uint32_t kRetryMs = 60000;

    ConnectZeradFailed(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~ConnectZeradFailed() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void OnTimer(uintptr_t id) override;

    // The room address as the details show it: without the channel prefix (everything up to
    // "://") and without a port; an IPv6 address is kept whole (its brackets too).
    [[nodiscard]] static std::wstring RoomAddressForDisplay(const std::string& address);

    [[nodiscard]] bool IsRetryTimerArmed() const { return m_retryTimer != 0; }

private:
    bool OnButtonNotify(DuiLib::TNotifyUI* msg);
    void SetTipLines();
    void FillDetails();
    void ApplyDetailShown();
    void SignOut();
    void RestartRetryTimer();
    void StopRetryTimer();
    [[nodiscard]] int MeasuredWidth(const DuiLib::CControlUI* label, const std::wstring& text) const;
    void SetDetailLine(DuiLib::CControlUI* label, const std::wstring& text, int& width, int* height);

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    uintptr_t m_retryTimer = 0;
    bool m_detailShown = false;
    int m_widestLabel = 1000;

    DuiLib::CControlUI* m_content = nullptr;
    DuiLib::CControlUI* m_title = nullptr;
    DuiLib::CControlUI* m_contactIt = nullptr;
    DuiLib::CControlUI* m_topTips = nullptr;
    DuiLib::CControlUI* m_middleTipsLayout = nullptr;
    DuiLib::CControlUI* m_middleTips = nullptr;
    DuiLib::CControlUI* m_bottomTips = nullptr;
    DuiLib::CButtonUI* m_showDetail = nullptr;
    DuiLib::CControlUI* m_detail = nullptr;
    DuiLib::CControlUI* m_detailContent = nullptr;
    DuiLib::CControlUI* m_roomName = nullptr;
    DuiLib::CControlUI* m_support = nullptr;
    DuiLib::CControlUI* m_roomIp = nullptr;
    DuiLib::CControlUI* m_localIp = nullptr;
    DuiLib::CControlUI* m_version = nullptr;
    DuiLib::CControlUI* m_signOut = nullptr;
    DuiLib::CControlUI* m_retry = nullptr;
};
