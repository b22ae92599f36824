#pragma once

// The invite page (type 8) over a running meeting: a Done button and up to four tabs (contacts,
// e-mail, phone, room system), each showing its sub-page in the content container. Which tabs are
// offered follows the room's join-only mode, the sign-in record, the call-in numbers and the
// meeting's capabilities.

#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class InvitePage : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 138;
    static constexpr PageType kPageType = PageType::InvitePage;
    static constexpr int kTabContacts = 0;
    static constexpr int kTabEmail = 1;
    static constexpr int kTabPhone = 2;
    static constexpr int kTabRoomSystem = 3;

    InvitePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~InvitePage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    // Bit 0 contacts, bit 1 e-mail, bit 2 phone, bit 3 room system.
    [[nodiscard]] static int GetVisibleTabs();
    void UpdateTabs();
    void SelectTab(int index);
    bool OnTabSelectChanged(DuiLib::TNotifyUI* msg);
    bool OnDoneClicked(DuiLib::TNotifyUI* msg);

    [[nodiscard]] DuiLib::CControlUI* GetSubPage(int tab) const;

private:
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_owner = nullptr;
    DuiLib::CControlUI* m_balance = nullptr;
    DuiLib::CButtonUI* m_done = nullptr;
    DuiLib::CControlUI* m_segments = nullptr;
    DuiLib::CContainerUI* m_content = nullptr;
    std::vector<DuiLib::COptionUI*> m_options;
    DuiLib::CControlUI* m_contacts = nullptr;
    DuiLib::CControlUI* m_email = nullptr;
    DuiLib::CTabLayoutUI* m_phoneTabs = nullptr;
    DuiLib::CControlUI* m_roomSystem = nullptr;
    int m_currentTab = -1;
    int m_tabWidth = 0;
};
