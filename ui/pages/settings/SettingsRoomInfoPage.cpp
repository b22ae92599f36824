/*
 * Fills the settings page about the room, decides which of its rows are shown and runs what its
 * buttons ask for. DoInit caches the layout's controls and hooks up the buttons; when the page
 * becomes visible, Refresh recomputes texts, row visibility and caption colours and, last, the
 * heights that depend on them. Notifications then repeat just the parts they affect. A press ends
 * in OnButtonClicked, which checks the settings lock for the guarded actions: some are handed to a
 * passcode dialog, others are left as a pending action that RunPendingAction resumes after the
 * unlock.
 */
#include "ui/pages/settings/SettingsRoomInfoPage.h"

#include <cstdlib>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "core/TimeFormatUtils.h"
#include "duilib/UIAccessibility.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/sip/SipPhoneMgr.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SwitchLanguageDialog.h"

namespace K = QBTKeyConstants;

namespace {

// The texts of the page and, where a button is named, its accessible name.
struct RowText {
    const wchar_t* label;
    UINT textId;
    const wchar_t* button;
};
// An entry with a null button sets the caption only. The audio check-up button is named elsewhere,
// because UpdateAudioCheckRow builds its accessible name from the caption and the latest result.
// DoInit skips names that the layout does not contain.
constexpr RowText kRowTexts[] = {
    {L"SettingsRoomInfoPage_Room_Label", str::kRoom2332, nullptr},
    {L"SettingsRoomInfo_MeetingID_Label", str::kMeeting, nullptr},
    {L"SettingsRoomInfo_ArrageDisplay_Label", str::kArrangeDisplays, L"SettingsRoomInfo_ArrageDisplay_Button"},
    {L"SettingsRoomInfo_AudioCheckHelp_Label", str::kAboutTheAudioCheckUpResult,
     L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout"},
    {L"SettingsRoomInfo_AudioCheck_Label", str::kAudioCheckUp, nullptr},
    {L"SettingsRoomInfo_SwitchQBV_Label", str::kSwitchToSchedulingPanel, L"SettingsRoomInfo_SwitchQBV_Button"},
    {L"SettingsRoomInfo_SignOut_Label", str::kSignOut, L"SettingsRoomInfo_SignOut_Button"},
    {L"SettingsRoomInfo_LogOut_Label", str::kSignOffTheComputerUser, L"SettingsRoomInfo_LogOut_Button"},
    {L"SettingsRoomInfo_Exit_Label", str::kExit, L"SettingsRoomInfo_Exit_Button"},
    {L"SettingsRoomInfo_ShutDown_Label", str::kShutDownTheRoomComputer, L"SettingsRoomInfo_ShutDown_Button"},
    {L"SettingsRoomInfo_Reboot_Label", str::kRestartTheRoomComputer, L"SettingsRoomInfo_Reboot_Button"},
    {L"SettingsRoomInfo_ChangePassword_Label", str::kChangeTheRoomPasscode, L"SettingsRoomInfo_ChangePassword_Button"},
    {L"SettingsRoomInfo_SwitchLanguage_Label", str::kLanguage, nullptr},
    {L"SettingsRoomInfo_SipNum_Label", str::kSIPNumber, nullptr},
};

// Each name here needs a matching branch in OnButtonClicked, which tells the buttons apart by
// name. A name without one would be hooked up but do nothing when pressed.
constexpr const wchar_t* kButtons[] = {
    L"SettingsRoomInfo_SignOut_Button",
    L"SettingsRoomInfo_SwitchQBV_Button",
    L"SettingsRoomInfo_UnPaire_Button",
    L"SettingsRoomInfo_Exit_Button",
    L"SettingsRoomInfo_ShutDown_Button",
    L"SettingsRoomInfo_Reboot_Button",
    L"SettingsRoomInfo_LogOut_Button",
    L"SettingsRoomInfo_ArrageDisplay_Button",
    L"SettingsRoomInfo_AudioCheckup_ButtonLayout",
    L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout",
    L"SettingsRoomInfo_RoomProfile_Button",
    L"SettingsRoomInfo_ChangePassword_Button",
    L"SettingsRoomInfo_SwitchLanguage_Button",
};

// The captions that the lock dims.
constexpr const wchar_t* kGuardedCaptions[] = {
    L"SettingsRoomInfo_SignOut_Label",       L"SettingsRoomInfo_Exit_Label",
    L"SettingsRoomInfo_Reboot_Label",        L"SettingsRoomInfo_ShutDown_Label",
    L"SettingsRoomInfo_ArrageDisplay_Label", L"SettingsRoomInfo_AudioCheck_Label",
    L"SettingsRoomInfo_LogOut_Label",        L"SettingsRoomInfo_RoomProfile_Label",
    L"SettingsRoomInfo_SwitchQBV_Label",     L"SettingsRoomInfo_ChangePassword_Label",
};

// A key that cannot be read counts as false, so callers need no separate case for a value that was
// not set.
bool Flag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

bool IsName(const DuiLib::CControlUI* control, const wchar_t* name)
{
    return control && control->GetName() == name;
}

} // namespace

// Half the window width is taken in whole units first, then five sixths of it, cut down to an
// integer. A width of 1920 gives 960 and then 800; 1366 gives 683 and then 569. Without a main
// window or its handle the rectangle is empty and the result is 0.
int SettingsContentWidth()
{
    MainWindow* main = MainWindow::GetInstance();
    const RECT rc = main && main->GetHWND() ? DuiLib::CHighDpi::GetWindowRectHdpi(main->GetHWND()) : RECT{};
    return static_cast<int>(((rc.right - rc.left) / 2) * 0.8333333333333334);
}

void ApplySettingsContentWidth(DuiLib::CControlUI* content)
{
    if (!content)
        return;
    // It stretches across its page up to that width.
    content->SetFixedWidth(0);
    // The limit is computed from the window's width at this moment. It does not follow a later
    // resize unless this function is called again.
    content->SetMaxWidth(SettingsContentWidth());
}

SettingsRoomInfoPage::SettingsRoomInfoPage(DuiLib::CPaintManagerUI* paintManager,
                                           DuiLib::IDialogBuilderCallback* callback)
{
    // The layout is built before registering, so the controls exist by the time this object is
    // known to the notification center.
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    RegisterNotifications();
}

SettingsRoomInfoPage::~SettingsRoomInfoPage()
{
    // Touch scrolling is switched on whenever the page is visible, so it has to be switched off
    // before the page goes away.
    EnableTouchScroll(false);
}

void SettingsRoomInfoPage::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : {QBTNotificationId::SettingsLockChanged, QBTNotificationId::UnlockCancelled,
                                 QBTNotificationId::UnlockedForPendingAction, QBTNotificationId::ReleaseNote,
                                 QBTNotificationId::WebSettingsUpdated, QBTNotificationId::ScreenCount,
                                 QBTNotificationId::AudioEchoTestResult, QBTNotificationId::SipServiceUpdated,
                                 QBTNotificationId::RegionalFormatsChanged, QBTNotificationId::MeetingCapability})
        center->RegisterNotification(id, this);
}

DuiLib::CControlUI* SettingsRoomInfoPage::Find(const wchar_t* name) const
{
    // The cast only lets const methods use the lookup, which is not itself const. The result is
    // null when no control has that name.
    return const_cast<SettingsRoomInfoPage*>(this)->FindSubControl(name);
}

void SettingsRoomInfoPage::Show(DuiLib::CControlUI* control, bool show)
{
    if (control)
        control->SetVisible(show);
}

DuiLib::CContainerUI* SettingsRoomInfoPage::GetScrollContainer()
{
    return m_scroll;
}

// The cached pointers are null until this has run, and stay null when the layout lacks the control
// or has it as another type. That is why the methods below test them before use; new code has to
// do the same.
void SettingsRoomInfoPage::DoInit()
{
    m_content = dynamic_cast<DuiLib::CContainerUI*>(Find(L"SettingsRoomInfoPage_Content_Layout"));
    ApplySettingsContentWidth(m_content);
    m_scroll = dynamic_cast<DuiLib::CContainerUI*>(Find(L"SettingsRoomInfoPage_Content_VerticalLayout"));
    m_roomInfo = Find(L"SettingsRoomInfoPage_RoomInfo_Layout");
    m_rows = dynamic_cast<DuiLib::CContainerUI*>(Find(L"SettingsRoomInfoPage_Rows_Layout"));
    m_roomName = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfoPage_RoomName_Label"));
    m_meetingIdRow = Find(L"SettingsRoomInfoPage_MeetingIDSection_Layout");
    m_meetingId = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_MeetingID_Value_Label"));
    m_sipRow = Find(L"SettingsRoomInfoPage_SipIDSection_Layout");
    m_sipCaption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_SipNum_Label"));
    m_sipNumber = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_SipNum_Value_Label"));
    m_arrangeRow = Find(L"SettingsRoomInfoPage_ArrangeDisplay_Layout");
    m_audioRow = Find(L"SettingsRoomInfoPage_AudioCheck_Layout");
    m_audioButton = Find(L"SettingsRoomInfo_AudioCheckup_ButtonLayout");
    m_audioCaption = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_AudioCheck_Label"));
    m_audioResult = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_AudioCheckResult_Label"));
    m_audioHelp = Find(L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout");
    m_switchPanelRow = Find(L"SettingsRoomInfo_SwitchQBV_Layout");
    m_roomProfileRow = Find(L"SettingsRoomInfo_RoomProfile_Layout");
    m_changePasscodeRow = Find(L"SettingsRoomInfo_ChangePassword_Layout");
    m_languageRow = Find(L"SettingsRoomInfo_SwitchLanguage_Layout");
    m_languageButton = Find(L"SettingsRoomInfo_SwitchLanguage_Button");
    m_signOutRow = Find(L"SettingsRoomInfo_SignOut_Layout");
    m_unpairRow = Find(L"SettingsRoomInfo_UnPaire_Layout");
    m_unpairLabel = dynamic_cast<DuiLib::CLabelUI*>(Find(L"SettingsRoomInfo_UnPaire_Label"));
    m_logOffRow = Find(L"SettingsRoomInfo_LogOut_Layout");
    m_exitRow = Find(L"SettingsRoomInfo_Exit_Layout");
    m_shutDownRow = Find(L"SettingsRoomInfo_ShutDown_Layout");
    m_rebootRow = Find(L"SettingsRoomInfo_Reboot_Layout");

    for (const RowText& row : kRowTexts) {
        const std::wstring text = QBTAppUtils::LoadStringFromRes(row.textId);
        if (DuiLib::CControlUI* label = Find(row.label))
            label->SetText(text);
        if (row.button)
            if (DuiLib::CControlUI* button = Find(row.button))
                button->SetAccessibleName(text);
    }
    if (DuiLib::CControlUI* profile = Find(L"SettingsRoomInfo_RoomProfile_Label"))
        profile->SetText(L"Select a Device Profile");

    for (const wchar_t* name : kButtons) {
        DuiLib::CControlUI* button = Find(name);
        if (!button)
            continue;
        // Both hooks are needed. The raw event carries the pointer positions that tell a tap from
        // a drag, while the click covers a press made through a screen reader, which
        // OnControlNotify lets through.
        button->OnEvent += DuiLib::MakeDelegate(this, &SettingsRoomInfoPage::OnControlEvent);
        DuiLib::OnClick(button, this, &SettingsRoomInfoPage::OnControlNotify);
    }
    // This row and the language row are decided only here. Refresh does not look at them again, so
    // a later change of the IPC flag or the login mode does not move them.
    Show(m_switchPanelRow, !Flag(K::Key_IPC_IsSupportIPC));
    // The room has no device profiles to offer.
    Show(m_roomProfileRow, false);
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    // With no service the language row stays hidden, because the login mode cannot be asked.
    Show(m_languageRow, service && service->IsDomainLoginMode());
}

void SettingsRoomInfoPage::SetVisible(bool visible)
{
    // The base class goes first so that IsVisible() below already reflects the new state. It can
    // still be false after a call with true, for instance when a parent is hidden, and touch
    // scrolling follows that effective state rather than the argument.
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        Refresh();
    EnableTouchScroll(IsVisible());
    // This has to come after Refresh, which sets the room name label that the spoken name is built
    // from.
    if (visible && m_roomInfo) {
        // The section the page starts a reader on is spoken by the room it is about.
        m_roomInfo->SetAccessibleName(
            page_kit::SpokenName({std::wstring(QBTAppUtils::LoadStringFromRes(str::kRoom2332)),
                                  m_roomName ? std::wstring(m_roomName->GetText()) : std::wstring()}));
        // Read as a line, not as a panel.
        m_roomInfo->GetAccProxyObject()->SetRole(DuiLib::AccRole::Text);
        m_roomInfo->SetFocus();
    }
}

// Reached when the visibility of a parent changes rather than that of the page itself. The page
// refreshes only if it is really on view afterwards, since its own flag may still hide it.
void SettingsRoomInfoPage::SetInternVisible(bool visible)
{
    DuiLib::CContainerUI::SetInternVisible(visible);
    if (visible && IsVisible())
        Refresh();
    EnableTouchScroll(IsVisible());
}

// FitRowsHeight must stay last: it adds up the rows that the earlier steps have shown or hidden.
// UpdateSystemActionRows follows RefreshRoomInfo because both may set the audio row, and the later
// one settles it.
void SettingsRoomInfoPage::Refresh()
{
    RefreshRoomInfo();
    UpdateLockAppearance();
    UpdateSystemActionRows();
    FitRowsHeight();
}

void SettingsRoomInfoPage::UpdateRoomName()
{
    if (m_roomName)
        m_roomName->SetText(Bsx::Utf8ToWide(QBTAppData::GetInstance()->GetRoomDisplayName()));
}

void SettingsRoomInfoPage::RefreshRoomInfo()
{
    UpdateRoomName();
    const bool joinOnly = Flag(K::Key_IsJoinOnlyMode);
    if (m_meetingIdRow) {
        m_meetingIdRow->SetVisible(!joinOnly);
        const std::string number = QBTAppData::GetInstance()->GetRoomInfo().roomText2;
        // An empty number leaves the label as it was. A known number is grouped with hyphens for
        // reading.
        if (!joinOnly && m_meetingId && !number.empty())
            m_meetingId->SetText(QBTUtils::FormatPhoneNumber(Bsx::Utf8ToWide(number), L"-"));
    }
    // Unpairing is what a paired (join-only) controller offers in place of signing out.
    Show(m_unpairRow, joinOnly);
    // The unpair caption is not in kRowTexts, so its text is set here, when the row is about to be
    // seen.
    if (joinOnly && m_unpairLabel)
        m_unpairLabel->SetText(QBTAppUtils::LoadStringFromRes(str::kUnpair));
    UpdateSipNumber();
    UpdateArrangeDisplayRow();
    if (!joinOnly)
        UpdateAudioCheckRow();
}

// Shows or hides the SIP row and fills in its number. It does not touch the heights, so a caller
// outside Refresh has to refit the rows afterwards, as the SipServiceUpdated case does.
void SettingsRoomInfoPage::UpdateSipNumber()
{
    if (!m_sipRow)
        return;
    // When no meeting is active the row is hidden and its old texts are left alone; they are set
    // again the next time the row is shown.
    if (!QBTController::GetInstance()->IsMeetingActive()) {
        m_sipRow->SetVisible(false);
        return;
    }
    m_sipRow->SetVisible(true);
    if (m_sipCaption)
        m_sipCaption->SetText(QBTAppUtils::LoadStringFromRes(str::kSIPNumber));
    if (!m_sipNumber)
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    // Where the number comes from depends on the service type: for this one it is in the stored
    // service info, for the others the phone manager supplies it.
    if (store->IsSipServiceTypeSix())
        m_sipNumber->SetText(Bsx::Utf8ToWide(store->GetSipServiceInfo().serviceText0));
    else
        m_sipNumber->SetText(SipPhoneMgr::GetInstance()->GetSipPhoneNumber());
}

void SettingsRoomInfoPage::UpdateArrangeDisplayRow()
{
    // There is something to arrange only from two screens on: a count of 0 or 1 hides the row, 2
    // shows it.
    Show(m_arrangeRow, QBTAppData::GetInstance()->GetIntValue(K::Key_QuantityOfScreens) > 1);
}

// Brings the check-up row in line with the room's capability and the last test result. The result
// label, the help button, the accessible name and the indent all hang on the same condition, so
// they change together.
void SettingsRoomInfoPage::UpdateAudioCheckRow()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const bool supported = store->meetingCapabilities[MeetingCapabilityByte::kAudioCheck] != 0;
    Show(m_audioRow, supported);
    const AudioEchoTestResult result = store->GetAudioEchoTestResult();
    // A result counts only if the room supports the check-up, the value is above zero and there is
    // text. A value of 3 with empty text, or a value of 0 with text, is treated as no result.
    const bool withResult = supported && result.value4 > 0 && !result.text.empty();
    const std::wstring caption = m_audioCaption ? std::wstring(m_audioCaption->GetText()) : std::wstring();
    Show(m_audioHelp, withResult);
    Show(m_audioResult, withResult);
    // This stays empty without a result. Setting it anyway clears an older result from the label
    // and reduces the button's accessible name to the caption alone.
    std::wstring resultText;
    if (withResult)
        resultText = TimeFormatUtils::GetInstance()->FormatAudioTestResultText(result.value4, result.text);
    if (m_audioResult)
        m_audioResult->SetText(resultText);
    if (m_audioButton)
        m_audioButton->SetAccessibleName(caption + resultText);
    SetAudioCheckTextIndent(withResult);
}

void SettingsRoomInfoPage::SetAudioCheckTextIndent(bool withResult)
{
    for (DuiLib::CLabelUI* label : {m_audioCaption, m_audioResult}) {
        if (!label)
            continue;
        // The current padding is read first so that only the left side changes and the other three
        // keep their values. Both labels get the same indent, which keeps them aligned.
        RECT padding = label->GetTextPadding();
        padding.left = withResult ? kResultIndent : 0;
        label->SetTextPadding(padding);
    }
}

// Chooses the rows that act on the computer or the program. The IoT flag outweighs the IPC flag:
// with both set, shut down, restart and sign off are shown and exit is hidden; with IPC alone,
// exit is the only one of those four that is shown.
void SettingsRoomInfoPage::UpdateSystemActionRows()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const bool iot = Flag(K::Key_IPC_IsIoTDevice);
    const bool ipc = Flag(K::Key_IPC_IsSupportIPC);
    const bool joinOnly = Flag(K::Key_IsJoinOnlyMode);
    if (iot || ipc) {
        Show(m_shutDownRow, iot);
        Show(m_rebootRow, iot);
        Show(m_logOffRow, iot);
        Show(m_exitRow, !iot);
        Show(m_signOutRow, !joinOnly);
        // The room decides whether it offers the check-up; join-only mode hides it in any case.
        Show(m_audioRow, !joinOnly && store->meetingCapabilities[MeetingCapabilityByte::kAudioCheck] != 0);
    } else {
        // With neither flag set, the rows that act on the computer are hidden, and signing out is
        // offered only when the login info holds an app address.
        Show(m_shutDownRow, false);
        Show(m_rebootRow, false);
        Show(m_logOffRow, false);
        Show(m_signOutRow, !store->GetLoginInfo().roomAppAddress.empty());
    }
    // This applies to both branches above. Join-only mode or an empty room text hides the row.
    Show(m_changePasscodeRow, !joinOnly && !store->GetRoomInfo().text.empty());
}

void SettingsRoomInfoPage::UpdateLockAppearance()
{
    // The top byte is the opacity: 0xFF is solid white, 0x7F the same white at about half
    // strength. Only the look changes here; the lock itself is enforced in OnButtonClicked.
    const DWORD color = QBTAppData::GetInstance()->IsLockSettingOn() ? kLockedCaptionColor : kCaptionColor;
    for (const wchar_t* name : kGuardedCaptions)
        if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(Find(name)))
            label->SetTextColor(color);
}

// Only the children's fixed heights are added, not gaps between them or the block's own inset.
// Shown rows of 60 and 50 with a hidden one of 60 between them give 110. A block with nothing
// shown gets 0, and a null block is ignored.
void FitHeightToShownRows(DuiLib::CContainerUI* block)
{
    if (!block)
        return;
    int height = 0;
    // The child's own visible flag is asked, not its effective visibility, so a row is not dropped
    // from the sum merely because something above it is hidden.
    for (int i = 0; i < block->GetCount(); ++i)
        if (DuiLib::CControlUI* child = block->GetItemAt(i); child && child->IsOwnVisible())
            height += child->GetFixedHeight();
    block->SetFixedHeight(height);
}

void SettingsRoomInfoPage::FitRowsHeight()
{
    FitHeightToShownRows(m_rows);
    // The blocks above and around the rows follow, so the column scrolls over exactly its content.
    FitHeightToShownRows(dynamic_cast<DuiLib::CContainerUI*>(m_roomInfo));
    // The content column is measured after the blocks, because its sum uses the fixed heights just
    // given to them. Measured first, it would keep the previous size.
    FitHeightToShownRows(m_content);
}

void SettingsRoomInfoPage::RefitIfVisible()
{
    if (IsVisible())
        FitRowsHeight();
}

// Turns a press and release into a tap. It returns true on every path, which lets the control
// carry on with its own handling of the event.
bool SettingsRoomInfoPage::OnControlEvent(DuiLib::TEventUI* event)
{
    if (!event)
        return true;
    if (event->Type == DuiLib::UIEVENT_BUTTONDOWN) {
        m_press = event->ptMouse;
        // The press position and this flag are shared by all the buttons of the page. A release
        // without a press before it is ignored, and each release clears the flag, so one press
        // runs at most one action.
        m_pressed = true;
    } else if (event->Type == DuiLib::UIEVENT_BUTTONUP && m_pressed) {
        m_pressed = false;
        // Movement up to kTapSlop on each axis still counts as a tap. From a press at (100, 200),
        // a release at (103, 198) is a tap, while one at (104, 200) is a drag and runs nothing.
        const bool tap =
            std::abs(event->ptMouse.x - m_press.x) <= kTapSlop && std::abs(event->ptMouse.y - m_press.y) <= kTapSlop;
        if (tap && !event->bCanceled)
            OnButtonClicked(event->pSender);
    }
    return true;
}

void SettingsRoomInfoPage::OnControlNotify(DuiLib::CControlUI* sender)
{
    // Taps are the event handler's; a click counts only when a screen reader pressed the button.
    if (FrameworkServices::IsScreenReaderRunning())
        OnButtonClicked(sender);
}

void SettingsRoomInfoPage::AskToUnlock(int action, bool closeCurrent)
{
    SettingsLock::AskForAction(action, closeCurrent);
}

void SettingsRoomInfoPage::ConfirmSystemAction(int action)
{
    // The action has to be stored before the dialog opens, because the dialog takes from this key
    // what to run. The value comes first and the key second.
    QBTAppData::GetInstance()->SetIntValue(action, K::Key_DialogActionType);
    DialogFactory::GetInstance()->ShowDialog(DialogType::ConfirmPasscode, {.closeCurrent = true, .force = true}, {});
}

// Locked presses take one of two ways. The system actions go to a dialog that carries them out
// itself, so this page hears no more of them. Actions that open a page or dialog are remembered
// through AskToUnlock and come back by way of RunPendingAction. The return value is true in every
// case.
bool SettingsRoomInfoPage::OnButtonClicked(DuiLib::CControlUI* sender)
{
    if (!sender)
        return true;
    const bool locked = QBTAppData::GetInstance()->IsLockSettingOn();
    DialogFactory* dialogs = DialogFactory::GetInstance();
    PageController* pages = PageController::GetInstance();
    if (IsName(sender, L"SettingsRoomInfo_SignOut_Button")) {
        if (locked)
            ConfirmSystemAction(ActionSignOut);
        else
            CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::SignOut, 0, 0);
    } else if (IsName(sender, L"SettingsRoomInfo_SwitchQBV_Button")) {
        if (locked) {
            ConfirmSystemAction(ActionSwitchToPanel);
        } else {
            // The call-out history is cleared before the switch is posted, so the panel mode does
            // not start with it.
            QBTController::GetInstance()->ClearCallOutHistory();
            CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::SwitchToPanelMode, 0, 0);
        }
    } else if (IsName(sender, L"SettingsRoomInfo_UnPaire_Button")) {
        if (!locked)
            CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::SignOut, 0, 0);
    } else if (IsName(sender, L"SettingsRoomInfo_Exit_Button")) {
        if (locked) {
            ConfirmSystemAction(ActionExit);
        } else {
            QBT_LOG(1) << "[WinQBT]"
                       << "Class: SettingsRoomInfoPage, OnButtonClicked(), Exit button click when no lock ";
            // The host is told to exit only when an IPC connection object exists. The timer below
            // is started either way, so this program closes even if nothing could be sent.
            if (IPCConnectMgr::HasInstance())
                (void)IPCConnectMgr::GetInstance()->SendExit();
            // The process ends after a delay of 5000 ms, not within this call.
            if (MainWindow* main = MainWindow::GetInstance())
                main->SetExitProcessTimer(kExitDelayMs);
        }
    } else if (IsName(sender, L"SettingsRoomInfo_ShutDown_Button")) {
        if (locked)
            ConfirmSystemAction(ActionShutDown);
        else if (IPCConnectMgr::HasInstance())
            (void)IPCConnectMgr::GetInstance()->SendShutdown();
    } else if (IsName(sender, L"SettingsRoomInfo_Reboot_Button")) {
        if (locked)
            ConfirmSystemAction(ActionReboot);
        else if (IPCConnectMgr::HasInstance())
            (void)IPCConnectMgr::GetInstance()->SendReboot();
    } else if (IsName(sender, L"SettingsRoomInfo_LogOut_Button")) {
        // Signing off has a dialog type of its own, so no action value is stored for it.
        if (locked)
            dialogs->ShowDialog(DialogType::WindowsLogOff, {.closeCurrent = true, .force = true}, {});
        else
            QBTController::GetInstance()->LogOffWindows();
    } else if (IsName(sender, L"SettingsRoomInfo_ArrageDisplay_Button")) {
        if (locked)
            AskToUnlock(PendingArrangeDisplays, true);
        else
            pages->ShowPage(PageType::ScreenSequenceCalibration, false, {});
    } else if (IsName(sender, L"SettingsRoomInfo_AudioCheckup_ButtonLayout")) {
        if (locked) {
            AskToUnlock(PendingAudioCheckup, true);
        } else {
            // The PendingAudioCheckup case of RunPendingAction repeats these steps for a press
            // made while locked. A change here has to be made there as well.
            pages->ShowPage(PageType::AudioEchoTest, false, {});
            if (IQBTAppService* service = QBTController::GetInstance()->GetService())
                service->SetAudioEchoTestRunning(0);
        }
    } else if (IsName(sender, L"SettingsRoomInfo_AudioCheckupHelp_ButtonLayout")) {
        // The help only explains the result, so it opens whether or not the settings are locked.
        dialogs->ShowAudioEchoTestLevelInfoDialog();
    } else if (IsName(sender, L"SettingsRoomInfo_RoomProfile_Button")) {
        if (locked)
            AskToUnlock(PendingRoomProfile, true);
        else
            dialogs->ShowRoomProfilesDialog();
    } else if (IsName(sender, L"SettingsRoomInfo_ChangePassword_Button")) {
        if (locked)
            AskToUnlock(PendingChangePasscode, false);
        else
            dialogs->ShowDialog(DialogType::ChangeLockPasscode, {.force = true}, {});
    } else if (IsName(sender, L"SettingsRoomInfo_SwitchLanguage_Button")) {
        // The language menu opens without a look at the lock, and its caption is not among those
        // that are dimmed.
        ShowLanguageMenu();
    }
    return true;
}

// Does what the press would have done had the settings been unlocked. It asks only for the four
// codes of this page; any other answer falls through to the default and nothing happens.
void SettingsRoomInfoPage::RunPendingAction()
{
    DialogFactory* dialogs = DialogFactory::GetInstance();
    switch (SettingsLock::TakePendingAction(
        {PendingArrangeDisplays, PendingAudioCheckup, PendingRoomProfile, PendingChangePasscode})) {
    case PendingAudioCheckup:
        PageController::GetInstance()->ShowPage(PageType::AudioEchoTest, false, {});
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->SetAudioEchoTestRunning(0);
        break;
    case PendingArrangeDisplays:
        PageController::GetInstance()->ShowPage(PageType::ScreenSequenceCalibration, false, {});
        break;
    case PendingRoomProfile:
        dialogs->ShowRoomProfilesDialog();
        break;
    case PendingChangePasscode:
        dialogs->ShowDialog(DialogType::ChangeLockPasscode, {.force = true}, {});
        break;
    default:
        break;
    }
}

void SettingsRoomInfoPage::ShowLanguageMenu()
{
    MainWindow* main = MainWindow::GetInstance();
    if (!main)
        return;
    // The menu is created and initialised at first use, then kept and reused for the life of the
    // page. GetLanguageMenu() returns null until then.
    if (!m_languageMenu) {
        m_languageMenu = std::make_unique<SwitchLanguageDialog>();
        (void)m_languageMenu->Init(main->GetHWND());
    }
    if (!m_languageButton)
        return;
    // The pop-ups of this program live in the main window, so its client point is the anchor.
    const RECT button = m_languageButton->GetPos();
    // The anchor is the middle of the button's width, a fixed distance below its top. A button
    // from 100 to 300 with its top at 50 gives (200, 90).
    const POINT anchor{(button.left + button.right) / 2, button.top + kMenuAnchorOffset};
    m_languageMenu->Popup(anchor);
}

void SettingsRoomInfoPage::OnNotification(QBTNotificationId id, int, int)
{
    // Most cases do nothing while the page is hidden, as Refresh brings the same parts up to date
    // when it is shown.
    const bool visible = IsVisible();
    switch (id) {
    case QBTNotificationId::ReleaseNote:
    case QBTNotificationId::WebSettingsUpdated:
        if (visible)
            UpdateRoomName();
        break;
    case QBTNotificationId::SipServiceUpdated:
        // The row is updated even on a hidden page; only the refit waits for it to be visible.
        UpdateSipNumber();
        RefitIfVisible();
        break;
    case QBTNotificationId::ScreenCount:
        if (visible) {
            UpdateArrangeDisplayRow();
            FitRowsHeight();
        }
        break;
    case QBTNotificationId::SettingsLockChanged:
        if (visible)
            UpdateLockAppearance();
        break;
    case QBTNotificationId::UnlockCancelled:
        // The user gave up unlocking, so the remembered action is taken and dropped. Otherwise a
        // later unlock could still run it.
        if (visible)
            (void)SettingsLock::TakePendingAction(
                {PendingArrangeDisplays, PendingAudioCheckup, PendingRoomProfile, PendingChangePasscode});
        break;
    case QBTNotificationId::UnlockedForPendingAction:
        // A hidden page must not take the pending action, since another page may be waiting for
        // the same notification.
        if (visible)
            RunPendingAction();
        break;
    case QBTNotificationId::AudioEchoTestResult:
    case QBTNotificationId::RegionalFormatsChanged:
    // The room tells whether it offers the check-up after a start has shown the page already.
    case QBTNotificationId::MeetingCapability:
        // Join-only mode does not offer the check-up, so a late result must not bring the row
        // back. A change of regional formats comes here too, because the result text has to be
        // formatted anew.
        if (!Flag(K::Key_IsJoinOnlyMode)) {
            UpdateAudioCheckRow();
            RefitIfVisible();
        }
        break;
    default:
        break;
    }
}
