/*
 * Runs the program's main window: one MainWindow object, made on demand, creates the native
 * window, builds its layout and hands the page, dialog and most-top containers to PageController
 * and DialogFactory. Window messages enter through HandleMessage, which passes each to a handler
 * here, to the base class or to DefWindowProc. Pointer messages share a map from pointer id to
 * pressed control, which is kept in step with the controls' destruction so that no entry outlives
 * its control. Three one-shot timers drive the taskbar, the refit after a display change and the
 * delayed exit. Program-wide notifications arrive separately through OnNotification and lead to
 * log-outs, reconnects, dialogs or pages.
 */
#include "ui/framework/MainWindow.h"

#include "core/QBTNotificationIds.h"
#include "win/DesktopEvents.h"
#include "win/Touch.h"

#include <algorithm>
#include <cwctype>

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/TimeFormatUtils.h"
#include "msaa/QAcc.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/framework/QBTSingleInstance.h"
#include "ui/framework/ReaderFocus.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace {

// Returned by reference so that GetInstance can fill the holder and DestroyInstance can empty it.
// If DestroyInstance is never called, the window is deleted when the program's statics are
// destroyed.
std::unique_ptr<MainWindow>& MainWindowInstanceStorage()
{
    static std::unique_ptr<MainWindow> instance;
    return instance;
}

// Being local to the function, the map is built on first use, so a factory can be registered even
// during static initialisation, whatever the order of the source files.
std::map<std::wstring, MainWindow::ControlFactory>& ControlFactories()
{
    static std::map<std::wstring, MainWindow::ControlFactory> factories;
    return factories;
}

// The constructor subscribes to exactly these ids. OnNotification acts on six of them and lets the
// other five fall through to its default case; a new case there also needs its id in this list.
constexpr QBTNotificationId kNotificationIds[] = {
    QBTNotificationId::WebLoginFinished,   QBTNotificationId::RoomListReceived,
    QBTNotificationId::RoomInfoUpdated,    QBTNotificationId::CallStatus,
    QBTNotificationId::MeetingInfoUpdated, QBTNotificationId::ProxyAuthNeeded,
    QBTNotificationId::NetworkChanged,     QBTNotificationId::SignOut,
    QBTNotificationId::SwitchToPanelMode,  QBTNotificationId::SwitchToControllerMode,
    QBTNotificationId::RoomAppSignedOut};
// Compared with the start of the launch text by OnCopyData; the comparison is case-sensitive.
const std::wstring kUrlScheme = L"vexarooms";
const std::wstring kEmailField = L"email=";

void Log(const std::string& text)
{
    QBT_LOG(logging::LOG_INFO) << "[WinQBT] " << text << " ";
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has, and would run past the end of a shorter b.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

} // namespace

// Makes the object only; the native window comes with CreateAndShow. The constructor is private,
// which is why plain new is used here and not std::make_unique.
MainWindow* MainWindow::GetInstance()
{
    auto& instance = MainWindowInstanceStorage();
    if (!instance)
        instance.reset(new MainWindow());
    return instance.get();
}

void MainWindow::DestroyInstance()
{
    // The pointer stays in place while the window goes: the pages it destroys still ask for it,
    // and a reset would hand them a new window made on the spot and left behind.
    auto& instance = MainWindowInstanceStorage();
    // The destructor sets m_destroying before anything else, so a call that comes back here from a
    // page being torn down returns and does not delete the window twice.
    if (!instance || instance->m_destroying)
        return;
    // The object is deleted while the holder still points to it, then release() empties the holder
    // without a second delete. From then on GetInstance makes a new window.
    delete instance.get();
    (void)instance.release();
}

void MainWindow::RegisterControlFactory(const std::wstring& className, ControlFactory factory)
{
    // A later registration under the same name replaces the earlier one. Registering an empty
    // function makes CreateControl fall back to its built-in names.
    ControlFactories()[className] = std::move(factory);
}

MainWindow::MainWindow()
{
    RegisterNotifications();
}

// The order matters: the flag goes up first because DestroyInstance, DisableTouch, OnCopyData and
// OnPointerUp read it, then the timers stop, then the pages and dialogs go while the control tree
// still exists, and the native window goes last.
MainWindow::~MainWindow()
{
    m_destroying = true;
    ShowTaskbar();
    KillOwnTimer(m_startTimer);
    KillOwnTimer(m_refitTimer);
    KillOwnTimer(m_exitTimer);
    // The pages and dialogs hold pointers into the window's tree: they go first.
    PageController::DestroyInstance();
    DialogFactory::GetInstance()->Init(nullptr, nullptr, nullptr);
    FrameworkServices::RestartApp();
    // The controls are still alive here and die with the window's tree later. Without this they
    // would call OnTrackedControlDestroy on an object whose teardown is already far along.
    for (auto& [id, control] : m_trackedPointers)
        control->OnDestroy -= DuiLib::MakeDelegate(this, &MainWindow::OnTrackedControlDestroy);
    m_trackedPointers.clear();
    m_touchUsers.clear();
    m_listeners.clear();
    // The notification centre may already be gone when the window is deleted late in shutdown, so
    // it is looked up without being created and a null is accepted.
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->UnRegisterNotification(this);
    // Our WM_DESTROY must reach us while we are still whole.
    DestroyWindow();
}

HWND MainWindow::CreateAndShow()
{
    MonitorData* monitors = MonitorData::GetInstance();
    if (!monitors->IsRefreshed())
        monitors->RefreshMonitors();
    // A negative index means there is no touch monitor to move to (see FitToTouchMonitor). Here it
    // is raised to 0, so -1 puts the window on display 0 and creation still has a display to use.
    SetCreateDisplayIndex(std::max(0, monitors->GetTouchMonitorDisplayIndex()));
    // The window covers the touch monitor; it is fitted to it again in InitWindow.
    SetCreateFullScreen(true);
    HWND hwnd = Create(nullptr, LoadStringFromRes(str::kCorvaneRoomsController).c_str(), kStyle, kExStyle, 0, 0, 0, 0);
    if (hwnd)
        ShowWindow(true);
    return hwnd;
}

void MainWindow::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id : kNotificationIds)
        center->RegisterNotification(id, this);
}

LRESULT MainWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The handlers choose between three ends: handled returns result at once, handled set to false
    // passes the message on to the base class as well, and useDefault goes straight to
    // DefWindowProc and wins over the other two.
    bool handled = true;
    bool useDefault = false;
    LRESULT result = 0;
    switch (uMsg) {
    case WM_CREATE:
        result = OnCreate();
        break;
    // Our own cleanup runs first, while the window's parts are still there, and the base class
    // then gets the message too.
    case WM_DESTROY:
        handled = false;
        OnDestroy();
        break;
    // Kept from the base class, so a close request does not destroy the window by itself; OnClose
    // decides whether to ask, wait or quit.
    case WM_CLOSE:
        OnClose();
        break;
    case WM_QUERYENDSESSION:
        result = OnQueryEndSession();
        break;
    case WM_ENDSESSION:
        OnEndSession(wParam);
        break;
    case WM_DISPLAYCHANGE:
        handled = false;
        OnDisplayChange();
        break;
    case WM_SETTINGCHANGE:
        handled = false;
        OnSettingChange(wParam, lParam);
        break;
    case WM_COPYDATA:
        result = OnCopyData(lParam);
        break;
    case WM_CHAR:
        handled = false;
        OnChar(wParam);
        break;
    case WM_TOUCH:
        OnTouch(wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        handled = false;
        OnButtonDown(wParam, lParam);
        break;
    case WM_MOUSELEAVE:
        handled = false;
        OnMouseLeave(wParam, lParam);
        break;
    case WM_KEYDOWN:
        // A key pressed at once after the screen changed starts from where a reader will be.
        handled = false;
        ReaderFocus::BeforeKey();
        break;
    case WM_POINTERDOWN:
        result = OnPointerDown(wParam, lParam, useDefault);
        break;
    case WM_POINTERUP:
        result = OnPointerUp(wParam, lParam, useDefault);
        break;
    case WM_POINTERUPDATE:
        result = OnPointerUpdate(wParam, lParam, useDefault);
        break;
    // The routed controls first, then the paint manager's own presses (the pointer as the mouse).
    case kMsgPointerLeave:
        handled = false;
        OnPointerLeave(wParam, lParam);
        break;
    case kMsgPointerCaptureChanged:
        handled = false;
        OnPointerCaptureChanged();
        break;
    case WM_CANCELMODE:
        // Another window took the activation: what the fingers pressed here ends as when the
        // capture goes.
        handled = false;
        OnPointerCaptureChanged();
        break;
    default:
        handled = false;
        break;
    }
    // Set by the pointer handlers for controls that take no part in routing.
    if (useDefault)
        return DefWindowProc(uMsg, wParam, lParam);
    if (handled)
        return result;
    const LRESULT answer = QBTWindowBase::HandleMessage(uMsg, wParam, lParam);
    // The window has the keyboard (told to readers by its paint manager): a reader speaks from
    // the focus, which is put on the page when nothing has it.
    if (uMsg == WM_SETFOCUS)
        ReaderFocus::WindowActivated(false);
    return answer;
}

// The steps build on each other: the layout needs the paint manager, and InitWindow looks up
// containers by name, which works only once the layout has been loaded.
LRESULT MainWindow::OnCreate()
{
    SetWindowIcon();
    m_paintManager.reset();
    CreatePaintManagerAndLayout(GetSkinResourceId(), L"xml");
    InitWindowFont();
    InitWindow();
    // The session ending and the system's time zone changing reach this window as messages.
    (void)win::DesktopEvents::Start();
    return 0;
}

void MainWindow::InitWindow()
{
    SetIcon(kIconResourceId);
    InitContainers();
    FitToTouchMonitor();
    // Killing the old timer first keeps one start timer even if InitWindow runs again. When it
    // fires, OnTimer calls HideTaskbar once.
    KillOwnTimer(m_startTimer);
    m_startTimer = SetTimer(0, kStartTimerMs);
    // Sampled only here. OnDisplayChange compares later states with this one to tell a touch
    // monitor that was lost from one that was never there.
    m_roomHosted = MonitorData::GetInstance()->HasTouchMonitor();
    if (GetHWND() && QBTAppData::GetInstance()->IsStandaloneRun())
        FrameworkServices::AutoLogin();
}

void MainWindow::InitContainers()
{
    DuiLib::CPaintManagerUI* pm = m_paintManager.get();
    // Gives null when the layout has no control of that name or when the control is not a
    // container, so the names here must match the layout. The uses below check for null before
    // setting a role.
    auto find = [pm](const wchar_t* name) {
        return pm ? dynamic_cast<DuiLib::CContainerUI*>(pm->FindControl(std::wstring(name))) : nullptr;
    };
    m_normalPageContainer = find(L"MainWindow_Container_NormalPage");
    m_dialogContainer = find(L"MainWindow_Container_Dialog");
    m_mostTopContainer = find(L"MainWindow_Container_MostTopPage");
    // The three layers fill the window alike and have no name: a reader told of a focus moving
    // from a page into a dialog compares the two controls' ancestors and, were the layers alike,
    // would take the dialogs' layer for the pages' and speak the window's name again. The
    // dialogs' layer stays a panel.
    if (m_normalPageContainer)
        m_normalPageContainer->GetAccProxyObject()->SetRole(DuiLib::AccRole::Filler);
    if (m_mostTopContainer)
        m_mostTopContainer->GetAccProxyObject()->SetRole(DuiLib::AccRole::Section);
    PageController::GetInstance()->Init(pm, m_normalPageContainer, this, m_mostTopContainer);
    DialogFactory::GetInstance()->Init(pm, m_dialogContainer, this);
    // A reader that comes to the bus after the window got the keyboard starts from the focus too.
    QAccSetBridgeJoinedHandler([] { ReaderFocus::WindowActivated(true); });
    ReaderFocus::FollowFocus(pm, true);
}

// Takes back what InitContainers and OnCreate hooked up. The reader's handler goes first, so that
// a reader joining now no longer triggers a focus announcement for a dying window. PostQuit then
// ends the program, so destroying this window by whatever route also ends it.
void MainWindow::OnDestroy()
{
    QAccSetBridgeJoinedHandler({});
    ReaderFocus::FollowFocus(m_paintManager.get(), false);
    win::DesktopEvents::Stop();
    ShowTaskbar();
    Log("MainWindow: OnDestroy");
    FrameworkServices::PostQuit(0);
}

void MainWindow::OnClose()
{
    // Set while the session is ending: neither the passcode nor the wait for the exit timer may
    // hold that up.
    if (m_forceEnd) {
        Log("MainWindow: OnClose Force End");
        FrameworkServices::PostQuit(0);
        return;
    }
    QBTAppData* data = QBTAppData::GetInstance();
    // Starts as false, so unless the stored value says join-only, a set passcode is asked for.
    bool joinOnly = false;
    data->GetBoolValue(QBTKeyConstants::Key_IsJoinOnlyMode, joinOnly);
    if (!joinOnly && !data->GetLoginInfo().roomLockPasscode.empty()) {
        data->SetIntValue(2, QBTKeyConstants::Key_DialogActionType);
        DialogFactory::GetInstance()->ShowDialog(DialogType::ConfirmPasscode, {.closeCurrent = true, .force = true},
                                                 {});
        // The window stays open. Nothing here waits for the answer, so the close must be taken up
        // again from elsewhere once the passcode has been entered.
        return;
    }
    Log("MainWindow: OnClose");
    if (FrameworkServices::IsIpcConnected())
        FrameworkServices::SendIpcExit();
    SetExitProcessTimer(kExitTimerMs);
}

// Returning 1 agrees to the session's end. The flag lets a WM_CLOSE that follows skip the
// passcode; OnEndSession takes it back if the log-off is cancelled.
LRESULT MainWindow::OnQueryEndSession()
{
    Log("MainWindow: OnQueryEndSession");
    m_forceEnd = true;
    return 1;
}

void MainWindow::OnEndSession(WPARAM ending)
{
    // wParam FALSE: the log-off or shutdown was cancelled. The program goes on, and a later close
    // must ask for the passcode again.
    if (!ending) {
        m_forceEnd = false;
        return;
    }
    DestroyWindow();
}

// Quits at once when IPC is not supported. Otherwise the window lives on for elapseMs before
// OnTimer destroys it. A second call restarts the wait: with 5000 ms, closes at 0 and 3000 lead to
// an exit at 8000, not 5000.
void MainWindow::SetExitProcessTimer(UINT elapseMs)
{
    Log("MainWindow: SetExitProcessTimer");
    bool ipc = false;
    QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::Key_IPC_IsSupportIPC, ipc);
    if (!ipc) {
        FrameworkServices::PostQuit(0);
        return;
    }
    KillOwnTimer(m_exitTimer);
    m_exitTimer = SetTimer(0, elapseMs);
}

// Takes the member by reference and zeroes it, because 0 stands for "not armed" in OnTimer, in
// OnCopyData and in the Is...Armed getters. Calling it for a timer that is not running does
// nothing.
void MainWindow::KillOwnTimer(uintptr_t& timer)
{
    if (timer)
        KillTimer(timer);
    timer = 0;
}

void MainWindow::OnDialogCancel()
{
    // A page over everything (a ringing call) lies over the dialogs: Escape is not for one beneath.
    if (PageController::GetInstance()->GetMostTopPageType() != PageType::None)
        return;
    // There may be no dialog of the current type, in which case Escape has no effect.
    DialogFactory* dialogs = DialogFactory::GetInstance();
    if (CommonDialog* dialog = dialogs->GetCommonDialog(dialogs->GetCurrentDialogType()))
        (void)dialog->OnEscape();
}

void MainWindow::OnTimer(uintptr_t id)
{
    // Timers that are not armed hold 0, so an id of 0 would otherwise match the first idle member
    // below.
    if (id == 0)
        return;
    // Each branch kills its timer before acting, which makes the repeating timer fire once and
    // leaves the member at 0 by the time the action runs.
    if (id == m_startTimer) {
        KillOwnTimer(m_startTimer);
        HideTaskbar();
    } else if (id == m_refitTimer) {
        KillOwnTimer(m_refitTimer);
        FitToTouchMonitor();
        HideTaskbar();
    } else if (id == m_exitTimer) {
        KillOwnTimer(m_exitTimer);
        Log("MainWindow: OnTimer DestroyWindow");
        DestroyWindow();
    }
}

void MainWindow::OnDisplayChange()
{
    MonitorData* monitors = MonitorData::GetInstance();
    // Must come before the checks below, which would otherwise see the displays as they were
    // before the change.
    monitors->RefreshMonitors();
    // Only a room-hosted program ends when its touch monitor goes away; a standalone one (no
    // touch monitor from the start) follows the new displays like any change.
    if (!monitors->HasTouchMonitor() && m_roomHosted) {
        if (IsWindowVisible())
            ShowWindow(false);
        DestroyWindow();
        return;
    }
    // Fitted at once and again when the timer fires, by which time the new layout has had time to
    // settle. Each further change restarts the wait: changes at 0 and 1500 ms give one late refit
    // at 3500 ms.
    FitToTouchMonitor();
    KillOwnTimer(m_refitTimer);
    m_refitTimer = SetTimer(0, kRefitTimerMs);
    KillOwnTimer(m_exitTimer);
    if (!IsWindowVisible())
        ShowWindow(true);
}

void MainWindow::FitToTouchMonitor()
{
    if (!GetHWND())
        return;
    const int display = MonitorData::GetInstance()->GetTouchMonitorDisplayIndex();
    // With no touch monitor the window stays on its present display, but the paint manager below
    // is still told the current client size and repaints.
    if (display >= 0)
        MoveToDisplay(display);
    if (m_paintManager) {
        const SIZE size = GetClientSize();
        m_paintManager->SetClientSize(size.cx, size.cy);
        m_paintManager->NeedUpdate();
    }
    // Counts each pass that had a native window, including those in which the window was not
    // moved.
    ++m_fitCount;
}

void MainWindow::HideTaskbar()
{
    // There is no taskbar under this windowing layer: the window covers its display alone.
}

void MainWindow::ShowTaskbar()
{
    // See HideTaskbar: nothing was hidden.
}

// This method hides the base class's SetTopMost(bool), hence the qualified call below. A window
// already carrying the top-most flag is left alone.
void MainWindow::SetTopMost()
{
    if (!GetHWND() || (GetExStyle() & DuiLib::UI_WS_EX_TOPMOST))
        return;
    // The window itself goes into the top-most band, not only its style flag.
    DuiLib::CWindowWnd::SetTopMost(true);
}

void MainWindow::OnSettingChange(WPARAM wParam, LPARAM lParam)
{
    // A change of regional formats comes with wParam 0 and the name of the changed section in
    // lParam; other setting changes are not of interest here.
    if (wParam != 0 || lParam == 0)
        return;
    const auto* section = reinterpret_cast<const wchar_t*>(lParam);
    if (!EqualsNoCase(section, L"intl"))
        return;
    (void)TimeFormatUtils::GetInstance()->GetShortTimeFormat();
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::RegionalFormatsChanged, 0, 0);
}

LRESULT MainWindow::OnCopyData(LPARAM lParam)
{
    if (lParam == 0)
        return 1;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A further start of the program asks whether this one keeps the room.
    if (data->dwData == QBTSingleInstance::kCopyDataKindInstanceStarted)
        return QBTSingleInstance::AnswerAnotherStart(m_destroying || m_exitTimer != 0);
    if (data->dwData != kCopyDataLaunchUrl || !data->lpData)
        return 0;
    const auto* bytes = static_cast<const char*>(data->lpData);
    // The text may come without a terminating zero, so the search is bounded by cbData. Four bytes
    // "abc" plus zero give length 3; three bytes without the zero also give 3.
    const size_t length = std::find(bytes, bytes + data->cbData, '\0') - bytes;
    const std::wstring text = Bsx::Utf8ToWide(std::string(bytes, length));
    if (text.empty() || text.compare(0, kUrlScheme.size(), kUrlScheme) != 0)
        return 0;
    const size_t at = text.find(kEmailField);
    if (at == std::wstring::npos)
        return 0;
    QBTAppData::GetInstance()->SetStringValue(QBTKeyConstants::Key_UrlScheme_Email,
                                              text.substr(at + kEmailField.size()));
    CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::UrlSchemeEmail, 0, 0);
    // The sender gets 0 whether or not an address was found, so it cannot tell the two apart by
    // the answer.
    return 0;
}

// ----- Listeners -------------------------------------------------------------------------------

void MainWindow::AddListener(IMainWindowEvent* listener)
{
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    m_listeners.push_back(listener);
}

void MainWindow::RemoveListener(IMainWindowEvent* listener)
{
    if (!listener)
        return;
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

void MainWindow::ForEachListener(const std::function<void(IMainWindowEvent*)>& call)
{
    // Listeners may add or remove entries while being called, which would invalidate an iteration
    // over m_listeners itself. One added during the round is first called for the next message.
    const std::vector<IMainWindowEvent*> snapshot = m_listeners;
    for (IMainWindowEvent* listener : snapshot) {
        // A listener removed (and perhaps destroyed) by an earlier one is not called.
        if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            call(listener);
    }
}

void MainWindow::OnChar(WPARAM wParam)
{
    ForEachListener([wParam](IMainWindowEvent* l) { l->OnMainWindowChar(wParam); });
}
// Unlike the other three forwarded kinds of input, WM_TOUCH is not passed on to the base class
// afterwards.
void MainWindow::OnTouch(WPARAM wParam, LPARAM lParam)
{
    ForEachListener([wParam, lParam](IMainWindowEvent* l) { l->OnMainWindowTouch(wParam, lParam); });
}
void MainWindow::OnButtonDown(WPARAM wParam, LPARAM lParam)
{
    ForEachListener([wParam, lParam](IMainWindowEvent* l) { l->OnMainWindowButtonDown(wParam, lParam); });
}
void MainWindow::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    ForEachListener([wParam, lParam](IMainWindowEvent* l) { l->OnMainWindowMouseLeave(wParam, lParam); });
}

void MainWindow::EnableTouch(int id)
{
    // Registered while some page wants raw touches; the fingers then also arrive as WM_TOUCH.
    const bool wasEmpty = m_touchUsers.empty();
    // A set of ids and not a counter: the same id enabling twice is undone by one DisableTouch.
    m_touchUsers.insert(id);
    if (wasEmpty && GetHWND())
        win::RegisterTouchWindow(GetHWND());
}

void MainWindow::DisableTouch(int id)
{
    // Pages destroyed by the destructor may still call this; the whole set is cleared there
    // anyway.
    if (m_destroying)
        return;
    // Touch is unregistered only when the last user leaves. With ids 1 and 2 enabled, disabling 1
    // changes nothing for the window and disabling 2 unregisters it.
    const bool wasEmpty = m_touchUsers.empty();
    m_touchUsers.erase(id);
    if (!wasEmpty && m_touchUsers.empty() && GetHWND())
        win::UnregisterTouchWindow(GetHWND());
}

// ----- Pointer routing -------------------------------------------------------------------------

DuiLib::CControlUI* MainWindow::GetTrackedControl(UINT pointerId) const
{
    auto it = m_trackedPointers.find(pointerId);
    return it == m_trackedPointers.end() ? nullptr : it->second;
}

void MainWindow::Deliver(DuiLib::CControlUI* control, int type, POINT pt, UINT pointerId, WPARAM wParam, LPARAM lParam,
                         bool canceled)
{
    if (!control)
        return;
    DuiLib::TEventUI event;
    event.Type = type;
    event.pSender = control;
    event.dwTimestamp = static_cast<DWORD>(qbt::Clock::NowMs());
    event.ptMouse = pt;
    event.chKey = 0;
    // The pointer id travels in the key-state field, which is how a control can tell several
    // fingers apart.
    event.wKeyState = pointerId;
    event.wParam = wParam;
    event.lParam = lParam;
    event.bCanceled = canceled;
    if (m_paintManager)
        m_paintManager->SendEvent(control, event);
    else
        control->Event(event);
}

// Removing the delegate before adding it keeps a single subscription even when a second finger
// presses the same control.
void MainWindow::WatchControl(DuiLib::CControlUI* control)
{
    const auto delegate = DuiLib::MakeDelegate(this, &MainWindow::OnTrackedControlDestroy);
    control->OnDestroy -= delegate;
    control->OnDestroy += delegate;
}

// The caller must erase its own map entry first, or the control still counts as tracked and stays
// watched. With pointers 4 and 7 on one button, lifting 4 keeps the watch for 7, and lifting 7
// ends it.
void MainWindow::UnwatchIfUntracked(DuiLib::CControlUI* control)
{
    for (const auto& [id, tracked] : m_trackedPointers) {
        if (tracked == control)
            return;
    }
    control->OnDestroy -= DuiLib::MakeDelegate(this, &MainWindow::OnTrackedControlDestroy);
}

// Several fingers may hold the control, so every entry that points to it is erased, not just one.
bool MainWindow::OnTrackedControlDestroy(DuiLib::CControlUI* control)
{
    std::erase_if(m_trackedPointers, [control](const auto& entry) { return entry.second == control; });
    return true;
}

LRESULT MainWindow::OnPointerDown(WPARAM wParam, LPARAM lParam, bool& useDefault)
{
    // Keyboard focus follows the window that gets the pointer on this windowing layer, so the
    // window itself has nothing to take here.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const UINT pointerId = GET_POINTERID_WPARAM(wParam);
    DuiLib::CControlUI* control = m_paintManager ? m_paintManager->FindControl(pt) : nullptr;
    if (!control)
        return 0;
    // Controls without the routing flag get their input through the default handling, and the
    // pointer is not tracked.
    if (!(control->GetControlFlags() & kPointerRoutingFlag)) {
        useDefault = true;
        return 0;
    }
    if (control->GetManager() != m_paintManager.get())
        return 0;
    // The same pointer id can come down again while an earlier press is still on record; the older
    // control then gives up its entry, and its watch if no other pointer holds it.
    if (DuiLib::CControlUI* old = GetTrackedControl(pointerId); old && old != control) {
        m_trackedPointers.erase(pointerId);
        UnwatchIfUntracked(old);
    }
    // Recorded and watched before the press is delivered: if the press's handler destroys the
    // control, its entry disappears with it.
    m_trackedPointers[pointerId] = control;
    WatchControl(control);
    control->SetFocus();
    Deliver(control, DuiLib::UIEVENT_BUTTONDOWN, pt, pointerId, wParam, lParam);
    return 0;
}

// No hit test is made: moves go to the control that was pressed even after the finger has slid off
// it. A pointer with no tracked control is left to the default handling.
LRESULT MainWindow::OnPointerUpdate(WPARAM wParam, LPARAM lParam, bool& useDefault)
{
    const UINT pointerId = GET_POINTERID_WPARAM(wParam);
    DuiLib::CControlUI* tracked = GetTrackedControl(pointerId);
    if (!tracked) {
        useDefault = true;
        return 0;
    }
    Deliver(tracked, DuiLib::UIEVENT_MOUSEMOVE, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, pointerId, wParam,
            lParam);
    return 0;
}

LRESULT MainWindow::OnPointerUp(WPARAM wParam, LPARAM lParam, bool& useDefault)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const UINT pointerId = GET_POINTERID_WPARAM(wParam);
    DuiLib::CControlUI* control = m_paintManager ? m_paintManager->FindControl(pt) : nullptr;
    // This exit and the next leave the pointer tracked. The press is then ended as cancelled by
    // OnPointerLeave when the pointer goes away.
    if (!control || control->GetManager() != m_paintManager.get())
        return 0;
    if (!(control->GetControlFlags() & kPointerRoutingFlag)) {
        useDefault = true;
        return 0;
    }
    // The entry is dropped before any delivery, so a later leave message for this pointer finds
    // nothing and sends no second release.
    DuiLib::CControlUI* tracked = GetTrackedControl(pointerId);
    if (tracked) {
        m_trackedPointers.erase(pointerId);
        UnwatchIfUntracked(tracked);
    }
    // The control under the finger hears of the release first. Pressed on A and lifted over B, B
    // gets the button-up and then A gets one too, so that A does not stay pressed.
    Deliver(control, DuiLib::UIEVENT_BUTTONUP, pt, pointerId, wParam, lParam);
    // The first delivery may have destroyed the pressed control; the watch then cleared it.
    if (tracked && tracked != control && !m_destroying) {
        // The map entry is already gone, so the paint manager is asked whether the control still
        // belongs to it before the pointer is used. Without a paint manager the second delivery is
        // skipped.
        bool stillAlive = false;
        if (m_paintManager)
            stillAlive = m_paintManager->IsOwnControl(tracked);
        if (stillAlive)
            Deliver(tracked, DuiLib::UIEVENT_BUTTONUP, pt, pointerId, wParam, lParam);
    }
    return 0;
}

LRESULT MainWindow::OnPointerLeave(WPARAM wParam, LPARAM lParam)
{
    const UINT pointerId = GET_POINTERID_WPARAM(wParam);
    DuiLib::CControlUI* tracked = GetTrackedControl(pointerId);
    // The usual case after a normal release, since OnPointerUp has already removed the entry.
    if (!tracked)
        return 0;
    m_trackedPointers.erase(pointerId);
    UnwatchIfUntracked(tracked);
    // The release went elsewhere (or nowhere): the control's press ends without acting.
    Deliver(tracked, DuiLib::UIEVENT_BUTTONUP, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, pointerId, wParam, lParam,
            true);
    return 0;
}

// Ends all presses at once. The map is emptied before anything is delivered, so a handler that
// leads back here, or a second such message, finds no presses left. A control held by two fingers
// is in the list twice and gets two cancelled releases.
LRESULT MainWindow::OnPointerCaptureChanged()
{
    std::vector<DuiLib::CControlUI*> taken;
    for (const auto& [id, control] : m_trackedPointers)
        taken.push_back(control);
    m_trackedPointers.clear();
    for (DuiLib::CControlUI* control : taken) {
        control->OnDestroy -= DuiLib::MakeDelegate(this, &MainWindow::OnTrackedControlDestroy);
    }
    for (DuiLib::CControlUI* control : taken) {
        // An earlier delivery in this loop may have destroyed this control, and the watches are
        // already off, so ownership is checked anew for each.
        if (m_paintManager && !m_paintManager->IsOwnControl(control))
            continue;
        // No single pointer caused this, so position and pointer id are zero; the canceled flag is
        // what tells the control not to act.
        Deliver(control, DuiLib::UIEVENT_BUTTONUP, {0, 0}, 0, 0, 0, true);
    }
    return 0;
}

// ----- Notifications ---------------------------------------------------------------------------

void MainWindow::OnNotification(QBTNotificationId id, int a, int b)
{
    switch (id) {
    case QBTNotificationId::SignOut:
        FrameworkServices::Logout();
        break;
    case QBTNotificationId::SwitchToPanelMode:
        OnSwitchToPanelMode();
        break;
    case QBTNotificationId::SwitchToControllerMode:
        // The work mode is stored before the connection starts: 1 here, 2 in OnSwitchToPanelMode.
        QBTAppData::GetInstance()->SetWorkMode(1);
        FrameworkServices::StartConnectToRoom();
        break;
    case QBTNotificationId::ProxyAuthNeeded:
        OnNeedProxyAuth();
        break;
    case QBTNotificationId::NetworkChanged:
        OnNetworkChanged();
        break;
    case QBTNotificationId::RoomAppSignedOut:
        OnSignedOutByRoom();
        break;
    default:
        break;
    }
}

void MainWindow::OnSwitchToPanelMode()
{
    FrameworkServices::ClearRecentJoin();
    QBTAppData::GetInstance()->SetWorkMode(2);
    FrameworkServices::StartConnectToRoom();
}

void MainWindow::OnNeedProxyAuth()
{
    DialogFactory* factory = DialogFactory::GetInstance();
    // The notice can come again while the dialog is open; showing it anew would close the one the
    // user is typing in.
    if (factory->GetCurrentDialogType() == DialogType::ProxyAuth)
        return;
    factory->ShowDialog(DialogType::ProxyAuth, {.closeCurrent = true, .force = true}, {});
}

void MainWindow::OnNetworkChanged()
{
    const int type = QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_NetworkChangeType);
    PageController* pages = PageController::GetInstance();
    // Types 1 and 4 bring up the no-network page unless it is already on top. Other types are only
    // logged: this method does not take the page down again.
    if ((type == 1 || type == 4) && pages->GetMostTopPageType() != PageType::NoNetwork)
        pages->ShowMostTopPage(PageType::NoNetwork);
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "Class: " << m_className << ", OnNetworkChanged, type = " << type << " ";
}

void MainWindow::OnSignedOutByRoom()
{
    // The log-out comes first, then the login page is shown with the reason as its message.
    FrameworkServices::Logout();
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true,
                                            LoadStringFromRes(str::kTheRoomApplicationSignedThisController));
}

DuiLib::CControlUI* MainWindow::CreateControl(const wchar_t* className)
{
    if (!className)
        return nullptr;
    // Registered factories win over the built-in names below, and an empty one is skipped. The
    // caller receives a bare pointer to a new control, or null for an unknown name.
    const std::wstring name(className);
    if (auto it = ControlFactories().find(name); it != ControlFactories().end() && it->second)
        return it->second(m_paintManager.get(), this);
    if (name == L"AvatarUI")
        return new DuiLib::CControlUI();
    // These two get a container where AvatarUI gets a plain control, so that controls nested in
    // them in the layout have a parent.
    if (name == L"ClosedCaption" || name == L"ChatSettings")
        return new DuiLib::CContainerUI();
    return nullptr;
}
