#pragma once

// The scheduling panel's first settings page, inside the in-meeting settings dialog: the room's
// name (a row that opens the room page), the about row and the settings lock. Locking here is
// stored at once without telling other pages; unlocking asks for the passcode.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class SettingsInMeetingDialog;

class QBVSettingsMainPage : public DuiLib::CContainerUI,
                            public DuiLib::IDialogBuilderCallback,
                            public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 208;

    QBVSettingsMainPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~QBVSettingsMainPage() override;

    void SetOwnerDialog(SettingsInMeetingDialog* dialog) { m_ownerDialog = dialog; }

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void Refresh();
    // The lock switch changed: locking is stored at once, unlocking asks for the passcode.
    void OnLockChanged();

private:
    SettingsInMeetingDialog* m_ownerDialog = nullptr; // the dialog that built the page
    DuiLib::CControlUI* m_roomNameRow = nullptr;
    DuiLib::CLabelUI* m_roomName = nullptr;
    DuiLib::CCheckBoxUI* m_lockCheck = nullptr;
};
