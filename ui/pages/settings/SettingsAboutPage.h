#pragma once

// The settings' about page: this controller's version and the room application's, and the rows
// that open the privacy policy and the problem report. On the room's own PC the controller's
// version row gives way to a taller spacer; the problem-report block follows join-only mode and
// then the build's customisation, which keeps the report to the panel's about page.

#include "duilib/UIlib.h"

class SettingsAboutPage : public DuiLib::CContainerUI {
public:
    static constexpr UINT kLayoutId = 133;
    static constexpr int kHostedSpacerHeight = 151;

    SettingsAboutPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void OnNotify(DuiLib::CControlUI* sender);
    void RefreshProblemReportRow();

private:
    void FitBlock(const wchar_t* name);

    DuiLib::CControlUI* m_versionRow = nullptr;
    DuiLib::CControlUI* m_versionPart = nullptr;
    DuiLib::CControlUI* m_firstBlank = nullptr;
    DuiLib::CControlUI* m_privacyRow = nullptr;
    DuiLib::CControlUI* m_reportBlock = nullptr;
    DuiLib::CControlUI* m_reportRow = nullptr;
};
