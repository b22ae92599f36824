#pragma once

// The scheduling panel's about page, inside the in-meeting settings dialog: this program's
// version, the room application's (when the room reports one), the privacy policy and the
// problem report. Of all the about pages only this one offers the problem report.

#include "duilib/UIlib.h"

class QBVSettingsAboutPage : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr UINT kLayoutId = 210;

    QBVSettingsAboutPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;

    void RefreshVersions();
    void OnPolicyClick();
    void OnSendProblemReportClick();

private:
    DuiLib::CLabelUI* m_programVersion = nullptr;
    DuiLib::CControlUI* m_programVersionButton = nullptr;
    DuiLib::CControlUI* m_roomVersionRow = nullptr;
    DuiLib::CLabelUI* m_roomVersion = nullptr;
    DuiLib::CControlUI* m_roomVersionButton = nullptr;
    DuiLib::CControlUI* m_policyButton = nullptr;
    DuiLib::CControlUI* m_reportButton = nullptr;
};
