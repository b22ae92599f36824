/*
 * Fills the about page once when it is initialised and refits it before it is shown. DoInit looks
 * up the controls by name, writes the captions and the two version texts, and sends clicks on both
 * rows to OnNotify, which tells them apart by the sender's pointer. SetVisible has the
 * problem-report block recomputed before the base class shows the page, then moves the focus. A
 * control missing from the layout leaves a null pointer, and the steps that need it are skipped.
 */
#include "ui/pages/settings/SettingsAboutPage.h"

#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "duilib/UIAccessibility.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/CustomizationHook.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"

namespace K = QBTKeyConstants;

namespace {

// True only when the read succeeds and the value read is true. A failed read therefore counts as
// false, which keeps the version row and the problem-report block shown.
bool StoredFlag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

} // namespace

SettingsAboutPage::SettingsAboutPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
}

void SettingsAboutPage::DoInit()
{
    auto setText = [this](const wchar_t* name, const std::wstring& text) {
        if (DuiLib::CControlUI* control = FindSubControl(name))
            control->SetText(text);
    };
    setText(L"SettingsAboutPage_QBTVersionTip_Label", QBTAppUtils::LoadStringFromRes(str::kControllerVersion));
    setText(L"SettingsAboutPage_QBTVersion_Label", QBTController::GetInstance()->GetQBTDisplayVersion());
    setText(L"SettingsAboutPage_VexaRoomVersionTip_Label", QBTAppUtils::LoadStringFromRes(str::kRoomVersion2625));
    setText(L"SettingsAboutPage_VexaRoomVersion_Label", Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomVersion()));
    setText(L"SettingsAboutPage_PrivacyPolicy_Label", QBTAppUtils::LoadStringFromRes(str::kPrivacyPolicy2406));
    setText(L"SettingsAboutPage_SendProblemReport_Label", QBTAppUtils::LoadStringFromRes(str::kSendAProblemReport));

    ApplySettingsContentWidth(FindSubControl(L"SettingsAboutPage_Content_Layout"));
    m_versionRow = FindSubControl(L"SettingsAboutPage_QBTVersion_Layout");
    // The row a reader lands on says the version it shows, as a line (not a panel).
    if (m_versionRow) {
        m_versionRow->SetAccessibleName(
            page_kit::SpokenName({std::wstring(QBTAppUtils::LoadStringFromRes(str::kControllerVersion)),
                                  std::wstring(QBTController::GetInstance()->GetQBTDisplayVersion())}));
        m_versionRow->GetAccProxyObject()->SetRole(DuiLib::AccRole::Text);
    }
    m_versionPart = FindSubControl(L"SettingsAboutPage_QBTVersion_Control");
    m_firstBlank = FindSubControl(L"SettingsAboutPage_FirstBlank_Layout");
    m_privacyRow = FindSubControl(L"SettingsAboutPage_PrivacyPolicy_ButtonLayout");
    m_reportBlock = FindSubControl(L"SettingsAboutPage_SendPR_VLayout");
    m_reportRow = FindSubControl(L"SettingsAboutPage_SendProblemReport_ButtonLayout");
    if (m_privacyRow) {
        m_privacyRow->SetAccessibleName(QBTAppUtils::LoadStringFromRes(str::kPrivacyPolicy2406));
        DuiLib::OnClick(m_privacyRow, this, &SettingsAboutPage::OnNotify);
    }
    if (m_reportRow) {
        m_reportRow->SetAccessibleName(QBTAppUtils::LoadStringFromRes(str::kSendAProblemReport));
        DuiLib::OnClick(m_reportRow, this, &SettingsAboutPage::OnNotify);
    }
    // On the room's own PC the room application's version is the one that matters.
    if (m_versionRow && m_versionPart && m_firstBlank && StoredFlag(K::Key_IPC_IsSupportIPC)) {
        // The version row, its inner part and the spacer change together, so the page keeps its
        // normal look unless all three were found. The pointer stays set after the row is hidden,
        // which is why SetVisible asks IsVisible before it gives the row the focus.
        m_versionRow->SetVisible(false);
        m_versionPart->SetVisible(false);
        m_firstBlank->SetFixedHeight(kHostedSpacerHeight);
        // Comes after the rows are hidden and the spacer has its new height, so that the fit works
        // on the final state.
        FitBlock(L"SettingsAboutPage_Versions_Layout");
    }
}

void SettingsAboutPage::OnNotify(DuiLib::CControlUI* sender)
{
    if (sender == m_privacyRow)
        DialogFactory::GetInstance()->ShowPrivacyPolicyDialog();
    else if (sender == m_reportRow)
        DialogFactory::GetInstance()->ShowSendProblemReportDialog();
}

void SettingsAboutPage::RefreshProblemReportRow()
{
    if (m_reportBlock)
        m_reportBlock->SetVisible(!StoredFlag(K::Key_IsJoinOnlyMode));
    // Runs after the join-only decision so that the customisation has the last word on the block;
    // the fit comes last because either step may change what is shown.
    CustomizationHook(kCustomizationAreaAbout, kCustomizationHookProblemReport, 1, this);
    FitBlock(L"SettingsAboutPage_Rows_Layout");
}

void SettingsAboutPage::FitBlock(const wchar_t* name)
{
    // The cast gives null both for an unknown name and for a control that is no container.
    FitHeightToShownRows(dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(name)));
}

void SettingsAboutPage::SetVisible(bool visible)
{
    // Refreshed before the base class shows the page, so it appears with the right rows at once.
    // Hiding needs no refresh.
    if (visible)
        RefreshProblemReportRow();
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible && m_versionRow && m_versionRow->IsVisible())
        m_versionRow->SetFocus();
}
