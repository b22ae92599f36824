#include "ui/framework/QBTVirtualKeyboardUtils.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "keyboard/OnScreenKeyboard.h"
#include "ui/framework/MainWindow.h"
#include "win_room/RoomInclude/MonitorData.h"

#include <memory>

namespace {

std::unique_ptr<QBTVirtualKeyboardUtils> g_keyboardUtils;

void Log(int level, const std::string& text)
{
    QBT_LOG(level) << "[WinQBT]" << text << " ";
}

bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT TouchMonitorRect()
{
    RECT rect{};
    MonitorData::GetInstance()->GetTouchMonitorRect(rect);
    return rect;
}

void StoreTop(int top)
{
    QBTAppData::GetInstance()->SetIntValue(top, QBTKeyConstants::Key_VirtualKeyboard_Top);
}

// The keyboard's top edge as the pages lay out: screen pixels divided by the touch monitor's scale.
// The poll and the keyboard's own show report read the same window, so both store this one unit;
// a raw top from one and a scaled top from the other would make the value flip at every report.
int LayoutTop(int pixelTop)
{
    const int percent = MonitorData::GetInstance()->GetScalePercent();
    return percent > 0 ? pixelTop * 100 / percent : pixelTop;
}

HWND MainWindowHandle()
{
    return MainWindow::GetInstance()->GetHWND();
}

} // namespace

QBTVirtualKeyboardUtils* QBTVirtualKeyboardUtils::GetInstance()
{
    if (!g_keyboardUtils)
        g_keyboardUtils.reset(new QBTVirtualKeyboardUtils());
    return g_keyboardUtils.get();
}

void QBTVirtualKeyboardUtils::DestroyInstance()
{
    g_keyboardUtils.reset();
}

bool QBTVirtualKeyboardUtils::HasInstance()
{
    return g_keyboardUtils != nullptr;
}

QBTVirtualKeyboardUtils::QBTVirtualKeyboardUtils()
{
    Init();
}

void QBTVirtualKeyboardUtils::Init()
{
    m_valueNames = {L"EnableCompatibilityKeyboard", L"DisableNewKeyboardExperience", L"EnableDesktopModeAutoInvoke"};
    // The platform's keyboard settings and its other text-input windows have no counterpart: the
    // keyboard is our own, so there is nothing to switch to the classic one or to close first.
    if (ForceX86Version())
        CloseTextInputWindows();
    RegisterNotifications();
    // In place of the platform's input pane, the keyboard layer reports its showing and hiding.
    kbd::OnScreenKeyboard::Get().SetVisibilityListener([](bool shown, const RECT& rect) {
        if (!g_keyboardUtils)
            return;
        if (shown)
            g_keyboardUtils->OnPaneShowing(rect);
        else
            g_keyboardUtils->OnPaneHiding();
    });
    Log(1, "AdviseWithHWND skipped: no input pane here, the on-screen keyboard reports its showing and hiding");
}

QBTVirtualKeyboardUtils::~QBTVirtualKeyboardUtils()
{
    kbd::OnScreenKeyboard::Get().SetVisibilityListener({});
    KillPollTimer();
    KillReleaseTimer();
    CloseTabTip();
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    // Deleting the platform keyboard's settings and starting it once more with them, then ending
    // its text-input program: no counterpart, our keyboard keeps no settings outside the program.
    (void)RestoreX64Version();
    kbd::OnScreenKeyboard::Get().Destroy();
}

void QBTVirtualKeyboardUtils::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::KeyboardShowing, this);
}

bool QBTVirtualKeyboardUtils::ForceX86Version()
{
    // Writing the three touch-keyboard values of the user's settings: no counterpart here, so
    // nothing is written and nothing is claimed to be.
    Log(1, "ForceX86Version: nothing written, the on-screen keyboard keeps no settings of the user");
    return false;
}

bool QBTVirtualKeyboardUtils::RestoreX64Version()
{
    // Deleting the three touch-keyboard values: no counterpart here.
    Log(1, "RestoreX64Version: nothing deleted, the on-screen keyboard keeps no settings of the user");
    return false;
}

void QBTVirtualKeyboardUtils::CloseTextInputWindows()
{
    // Searching the platform's text-input windows to close them: no counterpart here, the only
    // keyboard window is ours.
}

void QBTVirtualKeyboardUtils::ShowKeyboard(kbd::OnScreenKeyboard::Page first)
{
    Log(1, "QBTVirtualKeyboardUtils, ShowKeyboard");
    m_first = first;
    bool onTouchMonitor = true;
    if (IsTabTipWindowShown(onTouchMonitor)) {
        if (onTouchMonitor) {
            // Up already: a box of another kind turns it to its own page.
            kbd::OnScreenKeyboard::Get().Show(MainWindowHandle(), TouchMonitorRect(), first);
            return;
        }
        CloseKeyboard();
    }
    m_lastShown = false;
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::KeyboardShowing, 0, 0);
}

void QBTVirtualKeyboardUtils::OnNotification(QBTNotificationId id, int a, int b)
{
    if (id != QBTNotificationId::KeyboardShowing)
        return;
    ShowX86Version();
    KillPollTimer();
    m_timerId = SetTimer(0, kPollMs);
    Log(1, "QBTVirtualKeyboardUtils, Set Timer for tabtip x86 exe");
}

void QBTVirtualKeyboardUtils::ShowX86Version()
{
    Log(1, "ShowX86Version tabtip");
    const HWND owner = MainWindowHandle();
    if (!kbd::OnScreenKeyboard::Get().Show(owner, TouchMonitorRect(), m_first))
        Log(3, "tabtip is not exist, path = on-screen keyboard");
}

bool QBTVirtualKeyboardUtils::IsTabTipWindowShown(bool& onTouchMonitor)
{
    onTouchMonitor = true;
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    if (!keyboard.IsShown()) {
        StoreTop(0);
        return false;
    }
    const RECT rect = keyboard.GetRect();
    if (!Intersects(rect, TouchMonitorRect())) {
        onTouchMonitor = false;
        return true;
    }
    StoreTop(LayoutTop(rect.top));
    return true;
}

void QBTVirtualKeyboardUtils::OnTimer(uintptr_t id)
{
    if (id != 0 && id == m_releaseTimerId) {
        // From the loop, never inside the keyboard window's own handling of a key.
        KillReleaseTimer();
        if (!kbd::OnScreenKeyboard::Get().IsShown()) {
            Log(1, "QBTVirtualKeyboardUtils, the hidden keyboard is released");
            kbd::OnScreenKeyboard::Get().Destroy();
        }
        return;
    }
    if (id != m_timerId || id == 0)
        return;
    bool onTouchMonitor = true;
    const bool shown = IsTabTipWindowShown(onTouchMonitor);
    if (!onTouchMonitor)
        return;
    if (shown != m_lastShown)
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::VirtualKeyboard, shown ? 1 : 0, 0);
    m_lastShown = shown;
}

void QBTVirtualKeyboardUtils::CloseKeyboard()
{
    Log(1, "QBTVirtualKeyboardUtils, CloseKeyboard");
    if (kbd::OnScreenKeyboard::Get().GetHWND() != nullptr) {
        Log(1, "QBTVirtualKeyboardUtils, PostMessage SC_CLOSE");
        CloseTabTip();
    } else {
        Log(1, "no IPTip_Main_Window found");
    }
    Log(1, "QBTVirtualKeyboardUtils, KillTimer");
    KillPollTimer();
    StoreTop(0);
    if (m_lastShown)
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::VirtualKeyboard, 0, 0);
    m_lastShown = false;
}

void QBTVirtualKeyboardUtils::CloseTabTip()
{
    // In place of ending the keyboard's process: our keyboard window is hidden.
    kbd::OnScreenKeyboard::Get().Hide();
}

void QBTVirtualKeyboardUtils::KillPollTimer()
{
    if (m_timerId != 0)
        KillTimer(m_timerId);
    m_timerId = 0;
}

void QBTVirtualKeyboardUtils::KillReleaseTimer()
{
    if (m_releaseTimerId != 0)
        KillTimer(m_releaseTimerId);
    m_releaseTimerId = 0;
}

void QBTVirtualKeyboardUtils::OnPaneShowing(const RECT& rect)
{
    KillReleaseTimer();
    StoreTop(LayoutTop(static_cast<int>(rect.top)));
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::VirtualKeyboard, 1, 0);
}

void QBTVirtualKeyboardUtils::OnPaneHiding()
{
    m_releaseTimerId = SetTimer(m_releaseTimerId, kReleaseMs);
    StoreTop(0);
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::VirtualKeyboard, 0, 0);
}
