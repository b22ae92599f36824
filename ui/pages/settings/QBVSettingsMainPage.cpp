#include "ui/pages/settings/QBVSettingsMainPage.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/QBVSettingsPages.h"
#include "ui/pages/settings/SettingsInMeetingDialog.h"

QBVSettingsMainPage::QBVSettingsMainPage(DuiLib::CPaintManagerUI* paintManager,
                                         DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"QBVSettingsMainPage");
    qbv_settings::BuildLayout(this, kLayoutId, callback, paintManager, "QBVSettingsMainPage");
    RegisterNotifications();
}

QBVSettingsMainPage::~QBVSettingsMainPage() {}

void QBVSettingsMainPage::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::SettingsLockChanged, this);
}

void QBVSettingsMainPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    m_roomNameRow = FindSubControl(L"QBVSettingsMainPage_RoomName_Layout");
    m_roomName = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"QBVSettingsMainPage_RoomName_Label"));
    m_aboutRow = FindSubControl(L"QBVSettingsMainPage_About_Layout");
    m_lockCheck = dynamic_cast<DuiLib::CCheckBoxUI*>(FindSubControl(L"QBVSettingsMainPage_LockSettings_CheckBox"));
    qbv_settings::SetTexts(this, {
                                     {L"QBVSettingsMainPage_Name_Label", str::kRoom2443},
                                     {L"QBVSettingsMainPage_About_Label", str::kAbout},
                                     {L"QBVSettingsMainPage_LockSettings_Label", 2292},
                                     {L"QBVSettingsMainPage_LockSettingsTips_TextBox", 2293},
                                 });
    if (m_roomNameRow)
        m_roomNameRow->OnNotify += DuiLib::MakeDelegate(this, &QBVSettingsMainPage::OnRoomNameClick);
    if (m_aboutRow) {
        SetAccessibleNameOfControl(m_aboutRow, LoadStringFromRes(str::kAbout));
        m_aboutRow->OnNotify += DuiLib::MakeDelegate(this, &QBVSettingsMainPage::OnAboutClick);
    }
    if (m_lockCheck) {
        // The switch is spoken by its row's caption.
        SetAccessibleNameOfControl(m_lockCheck, LoadStringFromRes(str::kLockSettings));
        m_lockCheck->OnNotify += DuiLib::MakeDelegate(this, &QBVSettingsMainPage::OnLockChanged);
    }
}

void QBVSettingsMainPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        Refresh();
}

void QBVSettingsMainPage::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::SettingsLockChanged && IsVisible())
        Refresh();
}

void QBVSettingsMainPage::Refresh()
{
    const Bsx::CStringT name = Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName());
    if (m_roomName)
        m_roomName->SetText(name);
    if (m_roomNameRow)
        SetAccessibleNameOfControl(m_roomNameRow, LoadStringFromRes(str::kRoom2443) + name);
    const bool locked = SettingsLock::IsLocked();
    if (m_lockCheck && m_lockCheck->GetCheck() != locked)
        m_lockCheck->SetCheckWithoutNotify(locked);
}

bool QBVSettingsMainPage::OnRoomNameClick(void* param)
{
    if (qbv_settings::IsNotify(param, DuiLib::DUI_MSGTYPE_CLICK) && m_ownerDialog)
        m_ownerDialog->ShowQBVSettingsRoomInfoPage();
    return true;
}

bool QBVSettingsMainPage::OnAboutClick(void* param)
{
    if (qbv_settings::IsNotify(param, DuiLib::DUI_MSGTYPE_CLICK) && m_ownerDialog)
        m_ownerDialog->ShowQBVSettingsAboutPage();
    return true;
}

bool QBVSettingsMainPage::OnLockChanged(void* param)
{
    if (!qbv_settings::IsNotify(param, DuiLib::DUI_MSGTYPE_SELECTCHANGED) || !m_lockCheck)
        return true;
    if (m_lockCheck->GetCheck()) {
        // The panel's pages read the lock when they next show; nothing else needs telling.
        QBTAppData::GetInstance()->SetBoolValue(true, QBTKeyConstants::LockSetting);
        return true;
    }
    m_lockCheck->SetCheckWithoutNotify(true);
    SettingsLock::AskToUnlock();
    return true;
}
