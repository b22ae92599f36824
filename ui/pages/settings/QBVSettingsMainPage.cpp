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

namespace {

// The rows that open a page, one line each, in the order of the page's layout: the row, its
// caption and the caption's text, whether the row is spoken by its caption alone (the room row is
// spoken with the room's name, as it is shown), and the sub page a tap opens. The settings lock
// below them is a switch of its own.
struct QBVSettingsMainRow {
    const wchar_t* row;
    const wchar_t* caption;
    UINT text;
    bool spokenByCaption;
    void (SettingsInMeetingDialog::*open)();
};
constexpr QBVSettingsMainRow kQBVSettingsMainRows[] = {
    {L"QBVSettingsMainPage_RoomName_Layout", L"QBVSettingsMainPage_Name_Label", str::kRoom2443, false,
     &SettingsInMeetingDialog::ShowQBVSettingsRoomInfoPage},
    {L"QBVSettingsMainPage_About_Layout", L"QBVSettingsMainPage_About_Label", str::kAbout, true,
     &SettingsInMeetingDialog::ShowQBVSettingsAboutPage},
};

} // namespace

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
    m_roomNameRow = FindSubControl(kQBVSettingsMainRows[0].row);
    m_roomName = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"QBVSettingsMainPage_RoomName_Label"));
    m_lockCheck = dynamic_cast<DuiLib::CCheckBoxUI*>(FindSubControl(L"QBVSettingsMainPage_LockSettings_CheckBox"));
    qbv_settings::SetTexts(this,
                           {
                               {L"QBVSettingsMainPage_LockSettings_Label", str::kLockSettings},
                               {L"QBVSettingsMainPage_LockSettingsTips_TextBox", str::kWhileLockedEveryChangeAsksFor},
                           });
    for (const QBVSettingsMainRow& row : kQBVSettingsMainRows) {
        if (DuiLib::CControlUI* caption = FindSubControl(row.caption))
            caption->SetText(LoadStringFromRes(row.text));
        DuiLib::CControlUI* control = FindSubControl(row.row);
        if (!control)
            continue;
        if (row.spokenByCaption)
            SetAccessibleNameOfControl(control, LoadStringFromRes(row.text));
        DuiLib::OnClick(control, this, [this, open = row.open] {
            if (m_ownerDialog)
                (m_ownerDialog->*open)();
        });
    }
    if (m_lockCheck) {
        // The switch is spoken by its row's caption.
        SetAccessibleNameOfControl(m_lockCheck, LoadStringFromRes(str::kLockSettings));
        DuiLib::OnChanged(m_lockCheck, this, &QBVSettingsMainPage::OnLockChanged);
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

void QBVSettingsMainPage::OnLockChanged()
{
    if (!m_lockCheck)
        return;
    if (m_lockCheck->GetCheck()) {
        // The panel's pages read the lock when they next show; nothing else needs telling.
        QBTAppData::GetInstance()->SetBoolValue(true, QBTKeyConstants::LockSetting);
        return;
    }
    m_lockCheck->SetCheckWithoutNotify(true);
    SettingsLock::AskToUnlock();
}
