/*
 * Fills an about page with two version rows and two buttons that open dialogs through the dialog
 * factory. The constructor builds the layout, DoInit finds the controls and sets the fixed texts,
 * and each showing reads the versions again through RefreshVersions. Controls missing from the
 * layout stay null and are skipped.
 */
#include "ui/pages/settings/QBVSettingsAboutPage.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/home/CustomizationHook.h"
#include "ui/pages/settings/QBVSettingsPages.h"

// Only the layout is built here; the member pointers stay null until DoInit.
QBVSettingsAboutPage::QBVSettingsAboutPage(DuiLib::CPaintManagerUI* paintManager,
                                           DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"QBVSettingsAboutPage");
    qbv_settings::BuildLayout(this, kLayoutId, callback, paintManager, "QBVSettingsAboutPage");
}

void QBVSettingsAboutPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    // The cast gives null if the control is missing or is not a label, so both cases are handled
    // by the same null test later.
    m_programVersion = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"QBVSettingsAboutPage_QMVersionContent_Label"));
    m_programVersionButton = FindSubControl(L"QBVSettingsAboutPage_QMVersion_Button");
    m_roomVersionRow = FindSubControl(L"QBVSettingsAboutPage_QBVersion_Layout");
    m_roomVersion = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"QBVSettingsAboutPage_QBVersionContent_Label"));
    m_roomVersionButton = FindSubControl(L"QBVSettingsAboutPage_QBVersion_Button");
    m_policyButton = FindSubControl(L"QBVSettingsAboutPage_Policy_Button");
    m_reportButton = FindSubControl(L"QBVSettingsAboutPage_SendPR_Button");
    qbv_settings::SetTexts(this, {
                                     {L"QBVSettingsAboutPage_QMVersion_Label", str::kVersion2380},
                                     {L"QBVSettingsAboutPage_QBVersion_Label", str::kRoomVersion2625},
                                     {L"QBVSettingsAboutPage_Policy_Label", str::kPrivacyPolicy2406},
                                     {L"QBVSettingsAboutPage_SendPR_Label", str::kSendAProblemReport},
                                 });
    // The caption is a separate label, so the button gets the same text as its accessible name;
    // otherwise a screen reader would have no words for it from here.
    if (m_policyButton) {
        SetAccessibleNameOfControl(m_policyButton, LoadStringFromRes(str::kPrivacyPolicy2406));
        DuiLib::OnClick(m_policyButton, this, &QBVSettingsAboutPage::OnPolicyClick);
    }
    if (m_reportButton) {
        SetAccessibleNameOfControl(m_reportButton, LoadStringFromRes(str::kSendAProblemReport));
        DuiLib::OnClick(m_reportButton, this, &QBVSettingsAboutPage::OnSendProblemReportClick);
    }
}

// The versions are read at each showing and not once in DoInit, so a room version that arrives
// later appears the next time the page is shown.
void QBVSettingsAboutPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        RefreshVersions();
}

void QBVSettingsAboutPage::RefreshVersions()
{
    const Bsx::CStringT program = QBTController::GetInstance()->GetQBTDisplayVersion();
    if (m_programVersion)
        m_programVersion->SetText(program);
    // The spoken name joins the caption and the version, so one focus stop reads both.
    if (m_programVersionButton)
        SetAccessibleNameOfControl(m_programVersionButton, LoadStringFromRes(str::kVersion2380) + program);

    // An empty version means the room reported none. The whole row is then hidden, so no caption
    // stands without a value, and it returns on a later refresh once there is a version.
    const Bsx::CStringT room = Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomVersion());
    if (m_roomVersionRow)
        m_roomVersionRow->SetVisible(!room.empty());
    if (m_roomVersion)
        m_roomVersion->SetText(room);
    // With no version the old accessible name is left alone, as its row is hidden.
    if (!room.empty() && m_roomVersionButton)
        SetAccessibleNameOfControl(m_roomVersionButton, LoadStringFromRes(str::kRoomVersion2625) + room);
    // The build's customisation hides the problem report of the settings' about page; this page
    // has no such block, so the panel keeps offering the report.
    CustomizationHook(kCustomizationAreaAbout, kCustomizationHookProblemReport, 1, this);
}

// The factory opens the dialog, so this page holds no pointer to it and has nothing to release.
void QBVSettingsAboutPage::OnPolicyClick()
{
    DialogFactory::GetInstance()->ShowPrivacyPolicyDialog();
}

void QBVSettingsAboutPage::OnSendProblemReportClick()
{
    DialogFactory::GetInstance()->ShowSendProblemReportDialog();
}
