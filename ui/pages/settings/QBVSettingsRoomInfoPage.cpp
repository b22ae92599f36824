/*
 * Shows the room's name and meeting number and offers two actions, switching to controller mode
 * and signing out. Both buttons go through one helper, which reads the settings lock at the moment
 * of the click and either asks for the passcode or posts a notification. Refresh runs at each
 * showing and sets the texts, the layout of the number row and the button colours from the
 * application data and the lock.
 */
#include "ui/pages/settings/QBVSettingsRoomInfoPage.h"

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/QBVSettingsPages.h"

namespace {

// The locked-action codes the confirm-passcode dialog runs after the right passcode.
constexpr int kQBVSettingsRoomInfoPageSignOutAction = 0;
constexpr int kQBVSettingsRoomInfoPageToControllerAction = 6;

// Locked: the passcode first, and the dialog finishes the action. Unlocked: the main window does.
void QBVSettingsRoomInfoPageRun(int lockedAction, QBTNotificationId notification)
{
    if (SettingsLock::IsLocked()) {
        // The code is stored before the dialog opens, so it is in place when the passcode is
        // confirmed. Action 0 stands for signing out and 6 for controller mode, so 0 is a real
        // action here and not an empty value.
        QBTAppData::GetInstance()->SetIntValue(lockedAction, QBTKeyConstants::Key_DialogActionType);
        DialogFactory::GetInstance()->ShowDialog(DialogType::ConfirmPasscode, {.closeCurrent = true, .force = true},
                                                 L"");
        return;
    }
    // Nothing is done in this page itself: the notification carries no arguments, and its id alone
    // names the action.
    CNotificationCenter::GetInstance()->PostNotification(notification, 0, 0);
}

void QBVSettingsRoomInfoPageColour(DuiLib::CButtonUI* button, DWORD text, DWORD pushed)
{
    // A button the layout lacks, or one of another type, arrives as null and is skipped.
    if (!button)
        return;
    button->SetTextColor(text);
    button->SetPushedTextColor(pushed);
}

} // namespace

QBVSettingsRoomInfoPage::QBVSettingsRoomInfoPage(DuiLib::CPaintManagerUI* paintManager,
                                                 DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"QBVSettingsRoomInfoPage");
    qbv_settings::BuildLayout(this, kLayoutId, callback, paintManager, "QBVSettingsRoomInfoPage");
}

// Controls are found and click handlers attached here, while everything that can change between
// showings is left to Refresh.
void QBVSettingsRoomInfoPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    m_roomName = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"QBVSettingsRoomInfoPage_RoomName_Label"));
    m_roomNameButton = FindSubControl(L"QBVSettingsRoomInfoPage_RoomName_Button");
    m_separator = FindSubControl(L"QBVSettingsRoomInfoPage_Name_Separator");
    m_meetingIdRow = FindSubControl(L"QBVSettingsRoomInfoPage_MeetingID_Layout");
    m_meetingId = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"QBVSettingsRoomInfoPage_MeetingID_Label"));
    m_meetingIdButton = FindSubControl(L"QBVSettingsRoomInfoPage_MeetingID_Button");
    m_switchButton =
        dynamic_cast<DuiLib::CButtonUI*>(FindSubControl(L"QBVSettingsRoomInfoPage_SwitchController_Button"));
    m_signOutButton = dynamic_cast<DuiLib::CButtonUI*>(FindSubControl(L"QBVSettingsRoomInfoPage_SignOut_Button"));
    qbv_settings::SetTexts(this, {
                                     {L"QBVSettingsRoomInfoPage_Name_Label", str::kRoom2443},
                                     {L"QBVSettingsRoomInfoPage_Meeting_Label", str::kMeeting},
                                     {L"QBVSettingsRoomInfoPage_SwitchController_Button", str::kSwitchToControllerMode},
                                     {L"QBVSettingsRoomInfoPage_SignOut_Button", str::kSignOut},
                                 });
    DuiLib::OnClick(m_switchButton, this, &QBVSettingsRoomInfoPage::OnSwitchControllerClick);
    DuiLib::OnClick(m_signOutButton, this, &QBVSettingsRoomInfoPage::OnSignOutClick);
}

void QBVSettingsRoomInfoPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        Refresh();
}

// Safe to repeat, as each call sets the same controls from the current data. The lock and the
// room's data are read afresh, so nothing is cached in the page.
void QBVSettingsRoomInfoPage::Refresh()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const Bsx::CStringT name = Bsx::Utf8ToWide(store->GetRoomDisplayName());
    if (m_roomName)
        m_roomName->SetText(name);
    if (m_roomNameButton)
        SetAccessibleNameOfControl(m_roomNameButton, LoadStringFromRes(str::kRoom2443) + name);

    // An empty number hides the row and leaves its old text and spoken name in place; they are
    // replaced before the row shows again.
    const Bsx::CStringT number = Bsx::Utf8ToWide(store->GetRoomInfo().roomText2);
    const bool hasNumber = !number.empty();
    if (hasNumber) {
        if (m_meetingId)
            m_meetingId->SetText(QBTUtils::FormatPhoneNumber(number, L"-"));
        // Spoken as the digits themselves, not in groups.
        if (m_meetingIdButton)
            SetAccessibleNameOfControl(m_meetingIdButton, LoadStringFromRes(str::kMeeting) + number);
    }
    // Only the left padding changes. With a number the separator stands between two rows and is
    // inset by kSeparatorInset; without one it starts at the left edge.
    if (m_separator)
        m_separator->SetPadding(RECT{hasNumber ? kSeparatorInset : 0, 0, 0, 0});
    if (m_meetingIdRow)
        m_meetingIdRow->SetVisible(hasNumber);

    // The lock changes only the colours: the buttons stay clickable, because a click is what
    // brings up the passcode dialog. When locked, the normal and pushed colours are the same, so a
    // press shows no change of text colour.
    const bool locked = SettingsLock::IsLocked();
    QBVSettingsRoomInfoPageColour(m_switchButton, locked ? kSwitchLockedColor : kSwitchColor,
                                  locked ? kSwitchLockedColor : kSwitchPushedColor);
    QBVSettingsRoomInfoPageColour(m_signOutButton, locked ? kSignOutLockedColor : kSignOutColor,
                                  locked ? kSignOutLockedColor : kSignOutPushedColor);
}

// The two arguments must name the same action, one for the locked path and one for the unlocked
// path; otherwise the button would do different things depending on the lock.
void QBVSettingsRoomInfoPage::OnSwitchControllerClick()
{
    QBVSettingsRoomInfoPageRun(kQBVSettingsRoomInfoPageToControllerAction, QBTNotificationId::SwitchToControllerMode);
}

// The same pairing as for the controller switch: the passcode dialog runs the sign-out by its
// code, and without a lock the notification asks for it directly.
void QBVSettingsRoomInfoPage::OnSignOutClick()
{
    QBVSettingsRoomInfoPageRun(kQBVSettingsRoomInfoPageSignOutAction, QBTNotificationId::SignOut);
}
