#pragma once

// The main page's presentation tab: share from a laptop or from an iPhone or iPad without a
// meeting. The laptop choice starts a sharing meeting (the meeting's events bring up the sharing
// page); the iPhone/iPad choice opens the sharing page on its AirPlay instructions at once.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class Presentation : public DuiLib::CContainerUI, public INotifcationHandler, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 112;

    Presentation(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~Presentation() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    void UpdateSourceChoices();
    void ChooseLaptop();
    void ChooseIPad();

private:
    DuiLib::CControlUI* m_desktopLayout = nullptr;
    DuiLib::CControlUI* m_laptopImage = nullptr;
    DuiLib::CControlUI* m_laptopText = nullptr;
    DuiLib::CControlUI* m_padLayout = nullptr;
    DuiLib::CControlUI* m_padImage = nullptr;
    DuiLib::CControlUI* m_padText = nullptr;
    DuiLib::CControlUI* m_separator = nullptr;
};
