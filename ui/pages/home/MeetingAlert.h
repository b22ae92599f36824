#pragma once

// Page type 10: the full-screen reminder of the room's next meeting. The alert manager decides
// when it is due and keeps the alerted booking; the page shows it, offers Start (start, check in,
// join another service's meeting through the room, or dial in) and Dismiss, and tells the service
// that the reminder is on screen.

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class MeetingAlert : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 155;
    static constexpr PageType kPageType = PageType::MeetingAlert;
    // A Start button is never narrower than this, whatever its caption.
    static constexpr int kMinStartWidth = 200;
    static constexpr int kStartMargin = 60;

    MeetingAlert(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~MeetingAlert() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // The Start button's width for a caption measured at `captionWidth` pixels.
    [[nodiscard]] static int StartButtonWidth(int captionWidth);
    void ResponseWebSettingChanged();

private:
    bool OnButtonNotify(DuiLib::TNotifyUI* msg);
    void FillFromAlert();
    void OnStartClick();
    void OnDismissClick();
    void SetStartCaption(const std::wstring& caption);

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    int m_height = 1080;
    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_top = nullptr;
    DuiLib::CControlUI* m_bottom = nullptr;
    DuiLib::CControlUI* m_service = nullptr;
    DuiLib::CControlUI* m_title = nullptr;
    DuiLib::CControlUI* m_startTime = nullptr;
    DuiLib::CButtonUI* m_start = nullptr;
    DuiLib::CButtonUI* m_dismiss = nullptr;
};
