/*
 * Sends the room the command to switch its displays on or off and keeps the two buttons, the hint
 * and the warning in step with the lock and the screen counts. A click goes to OnButtonNotify,
 * which sends the command at once or, while the settings are locked, leaves it with SettingsLock
 * as a pending action. The unlock notification brings that action back and sends it through the
 * same SendCommand. The counts come from QBTAppData, and the warning is worked out from their
 * difference.
 */
#include "ui/pages/settings/SettingsCECPage.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/SettingsLock.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {

constexpr int kSettingsCECPageButtonArea = 102;

int ScreenCount(const wchar_t* key)
{
    return QBTAppData::GetInstance()->GetIntValue(key);
}

} // namespace

SettingsCECPage::SettingsCECPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"SettingsCECPage");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    RegisterNotifications();
}

SettingsCECPage::~SettingsCECPage() {}

void SettingsCECPage::RegisterNotifications()
{
    for (QBTNotificationId id : {QBTNotificationId::SettingsLockChanged, QBTNotificationId::ScreenCount,
                                 QBTNotificationId::UnlockCancelled, QBTNotificationId::UnlockedForPendingAction})
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void SettingsCECPage::DoInit()
{
    // The base class goes first, then the lookups. The captions are set before UpdateLayout
    // because it measures them, and RefreshWarning comes last because it replaces the hidden state
    // given to the warning here.
    DuiLib::CContainerUI::DoInit();
    m_hint = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsCECPage_Cec_Screen_Hint_Label");
    m_powerOn = page_kit::Find<DuiLib::CButtonUI>(this, L"SettingsCECPage_CEC_PowerOn_Button");
    m_powerOff = page_kit::Find<DuiLib::CButtonUI>(this, L"SettingsCECPage_CEC_PowerOff_Button");
    m_warnLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsCECPage_Warn_Label");
    m_warnImage = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCECPage_Warn_Image");
    if (m_powerOn) {
        m_powerOn->SetText(LoadStringFromRes(str::kDisplaysOn));
        DuiLib::OnClick(m_powerOn, this, &SettingsCECPage::OnButtonNotify);
    }
    if (m_powerOff) {
        m_powerOff->SetText(LoadStringFromRes(str::kDisplaysOff));
        DuiLib::OnClick(m_powerOff, this, &SettingsCECPage::OnButtonNotify);
    }
    if (m_hint)
        m_hint->SetText(LoadStringFromRes(str::kSwitchEveryDisplayOfTheRoom));
    SetAccessibleNameOfControl(m_powerOff, LoadStringFromRes(str::kDisplaysOff));
    SetAccessibleNameOfControl(m_powerOn, LoadStringFromRes(str::kDisplaysOn));
    settings::Show(m_hint, true);
    settings::Show(m_warnLabel, false);
    settings::Show(m_warnImage, false);
    UpdateLockAppearance();
    UpdateLayout();
    RefreshWarning();
}

void SettingsCECPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    // IsVisible is asked as well because the page may still be hidden after its own flag is set,
    // for instance through a parent.
    if (visible && IsVisible())
        UpdateLockAppearance();
}

void SettingsCECPage::OnNotification(QBTNotificationId id, int, int)
{
    // A hidden page takes no pending action and ignores the other notifications too; SetVisible
    // catches up with the lock's look.
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::ScreenCount:
        OnScreenCountChanged();
        break;
    case QBTNotificationId::SettingsLockChanged:
        UpdateLockAppearance();
        break;
    // Takes the pending action and drops it, so that a command the user gave up does not run at a
    // later unlock.
    case QBTNotificationId::UnlockCancelled:
        (void)SettingsLock::TakePendingAction({SettingsLock::kCecPowerOn, SettingsLock::kCecPowerOff});
        break;
    case QBTNotificationId::UnlockedForPendingAction: {
        // Only this page's two actions are asked for, and any other result sends nothing.
        const int action = SettingsLock::TakePendingAction({SettingsLock::kCecPowerOn, SettingsLock::kCecPowerOff});
        if (action == SettingsLock::kCecPowerOn)
            PowerOnDisplays();
        else if (action == SettingsLock::kCecPowerOff)
            PowerOffDisplays();
        break;
    }
    default:
        break;
    }
}

void SettingsCECPage::OnButtonNotify(DuiLib::CControlUI* sender)
{
    // Every sender other than the two buttons is ignored, so past the check below a false value
    // means the off button.
    const bool on = sender == m_powerOn;
    if (!on && sender != m_powerOff)
        return;
    // Nothing is sent while locked. The action is named here so that the UnlockedForPendingAction
    // case knows which command to send afterwards.
    if (SettingsLock::IsLocked()) {
        SettingsLock::AskForAction(on ? SettingsLock::kCecPowerOn : SettingsLock::kCecPowerOff);
        return;
    }
    SendCommand(on ? 1 : 0);
}

void SettingsCECPage::SendCommand(int on)
{
    // Without a service there is no room to command, and the method ends without a tip.
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    if (!service)
        return;
    const int result = service->SetCecOption(on);
    // The room's answer tells only whether it took the command, not that the displays switched:
    // the tip says it was sent, and a refusal says the displays could not be switched.
    if (result >= 0) {
        DialogFactory::GetInstance()->ShowNormalTipDialog(kTipSeconds, true,
                                                          LoadStringFromRes(str::kTheCommandWasSentToThe));
        return;
    }
    QBT_LOG(1) << "[WinQBT]Class: SettingsCECPage, SendCommand(), the room refused the CEC command " << on
               << ", result = " << result;
    DialogFactory::GetInstance()->ShowNormalTipDialog(kTipSeconds, false,
                                                      LoadStringFromRes(str::kTheDisplaysCouldNotBeSwitched));
}

void SettingsCECPage::OnScreenCountChanged()
{
    const int screens = ScreenCount(QBTKeyConstants::Key_QuantityOfScreens);
    const int cec = ScreenCount(QBTKeyConstants::Key_QuantityOfCecAdapterAttachedScreens);
    // The buttons work as soon as one screen has a CEC adapter; with a count of 0 both are
    // disabled.
    for (DuiLib::CButtonUI* button : {m_powerOn, m_powerOff})
        if (button)
            button->SetEnabled(cec > 0);
    UpdateWarning(screens, cec);
}

void SettingsCECPage::RefreshWarning()
{
    UpdateWarning(ScreenCount(QBTKeyConstants::Key_QuantityOfScreens),
                  ScreenCount(QBTKeyConstants::Key_QuantityOfCecAdapterAttachedScreens));
}

void SettingsCECPage::UpdateWarning(int screens, int cecScreens)
{
    // With 3 screens and 1 CEC screen the warning shows, and its text gets 2 and 3. With equal
    // counts the text is still written, with a 0, but label and image are hidden.
    const bool warn = screens > cecScreens;
    if (m_warnLabel) {
        wchar_t text[256];
        // The string resource must take two integers in this order: the screens without CEC, then
        // all screens. A translation that swaps them would show the wrong numbers.
        std::swprintf(text, 256, LoadStringFromRes(str::kOfDisplaysCannotBeSwitchedThey).c_str(), screens - cecScreens,
                      screens);
        m_warnLabel->SetText(text);
    }
    settings::Show(m_warnLabel, warn);
    settings::Show(m_warnImage, warn);
}

void SettingsCECPage::UpdateLockAppearance()
{
    const bool locked = SettingsLock::IsLocked();
    // The lock changes only the look. The buttons are not disabled here, since a click on a locked
    // button is what starts the unlocking.
    for (DuiLib::CButtonUI* button : {m_powerOn, m_powerOff}) {
        if (!button)
            continue;
        button->SetTextColor(locked ? 0xFFA7A6AA : 0xFFFFFFFF);
        button->SetNormalImage(locked ? L"res='cecControlDisabled.png' restype='REVIRADAVAZ' source='0,0,0,0'"
                                      : L"res='cecControl.png' restype='REVIRADAVAZ' source='0,0,0,0'");
    }
    if (m_hint)
        m_hint->SetTextColor(locked ? 0x9DFFFFFF : 0xFEFFFFFF);
    if (m_warnLabel && m_warnImage) {
        m_warnLabel->SetTextColor(locked ? 0xFFEB6464 : 0xFFEB5A5A);
        m_warnImage->SetBkImage(locked ? L"res='warningbadge.png' restype='REVIRADAVAZ' source='0,0,0,0' "
                                         L"dest='0,22,22,44' corner='0,0,0,0' fade='200'"
                                       : L"res='warningbadge.png' restype='REVIRADAVAZ' source='0,0,0,0' "
                                         L"dest='0,22,22,44' corner='0,0,0,0'");
    }
}

void SettingsCECPage::UpdateLayout()
{
    // The margin is 2.5% of the main window's width with the fraction cut off: a width of 1366
    // gives 34, and the warning's detail below gets 16 times that, 544.
    const int m = static_cast<int>(settings::MainWindowWidth() * 0.025);
    for (const wchar_t* name : {L"SettingsCECPage_Main_Left_Layout", L"SettingsCECPage_Main_Right_Layout"})
        if (auto* margin = page_kit::Find<DuiLib::CControlUI>(this, name))
            margin->SetFixedWidth(m);
    for (DuiLib::CButtonUI* button : {m_powerOn, m_powerOff}) {
        if (!button)
            continue;
        const SIZE size = button->MeasureText();
        // Equal padding on opposite sides centres the caption in the square button area of 102. A
        // caption of 60 by 20 gets 21 at the left and right and 41 above and below.
        const int x = static_cast<int>((kSettingsCECPageButtonArea - size.cx) * 0.5);
        const int y = static_cast<int>((kSettingsCECPageButtonArea - size.cy) * 0.5);
        button->SetTextPadding(RECT{x, y, x, y});
    }
    if (auto* warn = page_kit::Find<DuiLib::CControlUI>(this, L"SettingsCECPage_Warn_Detail_Layout"))
        warn->SetFixedWidth(16 * m);
}
