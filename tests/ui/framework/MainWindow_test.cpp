/*
 * Sends messages straight into the main window's handler and checks what follows in the recorded
 * services, the page and dialog controllers and the window's own timers. Effects that the window
 * posts show up after RunPending, and timers fire when a test advances the manual clock; the
 * signal test also waits in real time, because another thread takes part. The close tests belong
 * together: a close can ask for the passcode, quit at once or arm the exit timer, and the session
 * and display messages change which of these happens. App data and the controllers are singletons,
 * so the table tests clear what an earlier row left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FrameworkFixture.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/MainWindowEventBase.h"
#include "ui/framework/PageController.h"
#include "win/DesktopEvents.h"
#include "win/MessageLoop.h"
#include <chrono>
#include <signal.h>
#include <thread>

namespace {

using namespace QBTKeyConstants;

// Counts the notifications delivered for the id it registers for in its constructor. The arguments
// are ignored, so a test that needs a count from zero makes a new one.
class RecordingHandler : public INotifcationHandler {
public:
    explicit RecordingHandler(QBTNotificationId id)
    {
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
    }
    void OnNotification(QBTNotificationId id, int a, int b) override { ++count; }
    int count = 0;
};

class MainWindowTest : public FrameworkFixture {
protected:
    MainWindow* window = nullptr;
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        window = CreateMainWindow();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // window without checking it first.
        ASSERT_NE(window->GetHWND(), nullptr);
    }
    // Calls the handler directly instead of going through the message queue, so the handler's own
    // result comes back and its immediate effects can be checked on the next line.
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return window->HandleMessage(msg, w, l); }
    void SetPasscode(const std::string& passcode)
    {
        // This stores a whole new LoginInfo, so every field but the passcode goes back to its
        // default. An empty passcode stands for a room without a lock.
        LoginInfo info;
        info.roomLockPasscode = passcode;
        QBTAppData::GetInstance()->SetLoginInfo(info);
    }
    void SetIpc(bool on) { QBTAppData::GetInstance()->SetBoolValue(on, Key_IPC_IsSupportIPC); }
};

TEST_F(MainWindowTest, CreatesItsContainersAndHandsThemOn)
{
    EXPECT_NE(window->GetNormalPageContainer(), nullptr);
    EXPECT_NE(window->GetDialogContainer(), nullptr);
    EXPECT_NE(window->GetMostTopContainer(), nullptr);
    EXPECT_EQ(PageController::GetInstance()->GetNormalPageContainer(), window->GetNormalPageContainer());
    EXPECT_EQ(DialogFactory::GetInstance()->GetDialogContainer(), window->GetDialogContainer());
    // The start timer is armed by creating the window and fires once: after kStartTimerMs it is no
    // longer armed.
    EXPECT_TRUE(window->IsStartTimerArmed());
    m_clock->AdvanceMs(MainWindow::kStartTimerMs);
    EXPECT_FALSE(window->IsStartTimerArmed());
    // One plain display: the program runs standalone and signs in by itself.
    EXPECT_EQ(m_services.autoLogins, 1);
}

// One row of the close table: the settings that go in, then what WM_CLOSE must leave behind. ipc
// says whether a room application is supported and ipcConnected whether it is linked.
// expectQuitsAtOnce counts the quits posted within the call, so it is 0 where the exit timer puts
// the end off.
struct CloseCase {
    const char* name;
    std::string passcode;
    bool joinOnly;
    bool ipc;
    bool ipcConnected;
    bool expectPasscodeDialog;
    int expectQuitsAtOnce;
    bool expectExitTimer;
    int expectIpcExits;
};

// A page's destructor that asks for the window while the window goes finds that same window,
// not a new one made on the spot and left behind.
TEST_F(MainWindowTest, PagesDestroyedWithTheWindowFindTheWindowThatGoes)
{
    // The page is gone by the time the test looks, so its destructor writes what it found through
    // a pointer to a local of the test.
    struct AskingPage : DuiLib::CContainerUI {
        MainWindow** seen;
        explicit AskingPage(MainWindow** out) : seen(out) {}
        ~AskingPage() override { *seen = MainWindow::GetInstance(); }
    };
    MainWindow* seen = nullptr;
    PageController::RegisterPageFactory(PageType::SelectRoom,
                                        [&seen](const PageBuildContext&) { return new AskingPage(&seen); });
    PageController::GetInstance()->ShowPage(PageType::SelectRoom, true, {});
    // Kept for its address alone: after DestroyInstance it is compared and not followed.
    MainWindow* const going = window;
    MainWindow::DestroyInstance();
    window = nullptr;
    EXPECT_EQ(seen, going);
}

TEST_F(MainWindowTest, CloseFollowsPasscodeAndRoomApplication)
{
    // Join-only mode makes the second row quit at once although its passcode is the same as in the
    // first. The last two rows both arm the exit timer, and the exit message goes out just when
    // the application is linked. They stand last because the loop does not disarm that timer, and
    // the rows before them expect it to be off.
    const CloseCase cases[] = {
        {"passcode set", "1234", false, false, false, true, 0, false, 0},
        {"passcode in join-only mode", "1234", true, false, false, false, 1, false, 0},
        {"no passcode, no room application", "", false, false, false, false, 1, false, 0},
        {"no passcode, room application linked", "", false, true, true, false, 0, true, 1},
        {"no passcode, room application not linked", "", false, true, false, false, 0, true, 0},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An open passcode dialog, its action type and the counters would carry over from the row
        // before. With the action type removed, reading it gives -1, which the rows without a
        // dialog expect.
        DialogFactory::GetInstance()->CloseAllDialogs(true);
        QBTAppData::GetInstance()->RemoveIntValue(Key_DialogActionType);
        m_services = ServiceLog{};
        m_services.ipcConnected = c.ipcConnected;
        SetPasscode(c.passcode);
        QBTAppData::GetInstance()->SetBoolValue(c.joinOnly, Key_IsJoinOnlyMode);
        SetIpc(c.ipc);

        EXPECT_EQ(Send(WM_CLOSE), 0);
        EXPECT_EQ(DialogFactory::GetInstance()->IsDialogShown(DialogType::ConfirmPasscode), c.expectPasscodeDialog);
        EXPECT_EQ(QBTAppData::GetInstance()->GetIntValue(Key_DialogActionType), c.expectPasscodeDialog ? 2 : -1);
        EXPECT_EQ(static_cast<int>(m_services.quits.size()), c.expectQuitsAtOnce);
        EXPECT_EQ(window->IsExitTimerArmed(), c.expectExitTimer);
        EXPECT_EQ(m_services.ipcExits, c.expectIpcExits);
        // WM_CLOSE by itself leaves the window in place in each row, so the next row can use the
        // same one.
        EXPECT_NE(window->GetHWND(), nullptr);
    }
}

TEST_F(MainWindowTest, ExitTimerDestroysTheWindowAfterFiveSeconds)
{
    SetIpc(true);
    Send(WM_CLOSE);
    // 4999 ms is one short of the limit, so the next single millisecond must be the one that
    // destroys the window.
    m_clock->AdvanceMs(4999);
    EXPECT_NE(window->GetHWND(), nullptr);
    m_clock->AdvanceMs(1);
    EXPECT_EQ(window->GetHWND(), nullptr);
    // WM_DESTROY ends the loop.
    ASSERT_EQ(m_services.quits.size(), 1u);
}

TEST_F(MainWindowTest, QueryEndSessionSkipsThePasscodeUntilTheEndIsCancelled)
{
    SetPasscode("1234");
    // A result of 1 agrees to the session ending. From here a close skips the passcode dialog and
    // quits at once.
    EXPECT_EQ(Send(WM_QUERYENDSESSION), 1);
    Send(WM_CLOSE);
    EXPECT_EQ(m_services.quits.size(), 1u);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::ConfirmPasscode));

    // The session end was cancelled: the window stays and the next close asks again.
    Send(WM_QUERYENDSESSION);
    // A wParam of 0 says the session is not ending after all, which must take back the force-end
    // state set by the query.
    Send(WM_ENDSESSION, 0);
    EXPECT_NE(window->GetHWND(), nullptr);
    EXPECT_FALSE(window->IsForceEnd());
    Send(WM_CLOSE);
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::ConfirmPasscode));

    // A wParam of 1 says the session really ends: the window is destroyed within the call, even
    // with the passcode dialog open.
    Send(WM_ENDSESSION, 1);
    EXPECT_EQ(window->GetHWND(), nullptr);
}

// The session manager's SIGTERM reaches the window as the query then the end: it closes without
// asking for the lock passcode, through its ordinary destruction (which ends the loop), and a
// setting written before is on disk.
TEST_F(MainWindowTest, SessionEndSignalClosesWithoutThePasscodeAndKeepsTheSettings)
{
    SetPasscode("1234");
    QBTAppData::GetInstance()->SetValueToLocalConfig(L"monitor.qbt", L"1", QBTKeyConstants::kSettingsFileName);
    // Without the watcher running, SIGTERM would have its default effect and end the whole test
    // process, so this has to stop the test before raise.
    ASSERT_TRUE(win::DesktopEvents::IsRunning());
    raise(SIGTERM);
    // Waits up to 500 x 10 ms, 5 seconds of real time, and stops as soon as the window is gone.
    // RunPending is inside the loop because the messages handed over are processed on this thread.
    for (int i = 0; i < 500 && window->GetHWND() != nullptr; ++i) {
        m_clock->RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the watcher thread hands over
    }
    EXPECT_EQ(window->GetHWND(), nullptr);
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::ConfirmPasscode));
    EXPECT_FALSE(m_services.quits.empty());
    EXPECT_FALSE(win::DesktopEvents::IsRunning());
    EXPECT_EQ(QBTAppData::GetInstance()->GetValueFromLocalConfig(L"monitor.qbt", QBTKeyConstants::kSettingsFileName),
              L"1");
}

TEST_F(MainWindowTest, TimeZoneChangeReachesTheWindowAsTheTimeFormatNotification)
{
    RecordingHandler formats(QBTNotificationId::RegionalFormatsChanged); // the time format changed
    win::DesktopEvents::TimeZoneChanged();
    // The notification is posted, so it reaches the handler once pending work has run.
    m_clock->RunPending();
    EXPECT_EQ(formats.count, 1);
}

TEST_F(MainWindowTest, DisplayChangeRefitsAndCancelsAPendingExit)
{
    SetIpc(true);
    Send(WM_CLOSE);
    ASSERT_TRUE(window->IsExitTimerArmed());
    // Creating the window may already have fitted it, so the checks compare with this count: one
    // more fit within the message and a second when the refit timer fires.
    const int fits = window->GetFitCount();
    Send(WM_DISPLAYCHANGE);
    // Standalone (no touch monitor from the start): the window stays and follows the displays.
    EXPECT_NE(window->GetHWND(), nullptr);
    EXPECT_EQ(window->GetFitCount(), fits + 1);
    EXPECT_FALSE(window->IsExitTimerArmed());
    EXPECT_TRUE(window->IsRefitTimerArmed());
    m_clock->AdvanceMs(MainWindow::kRefitTimerMs);
    EXPECT_EQ(window->GetFitCount(), fits + 2);
    EXPECT_FALSE(window->IsRefitTimerArmed());
}

TEST_F(FrameworkFixture, RoomHostedWindowEndsWhenItsTouchMonitorGoes)
{
    // Uses the plain fixture because the monitor model has to be there when the window is created.
    // With it the window does not sign in by itself, and the display change that a standalone
    // window survives destroys this one.
    MainWindow* window = CreateMainWindow({Display(0, {0, 0, 1920, 1080}, true, L"AUO505D")});
    ASSERT_NE(window->GetHWND(), nullptr);
    EXPECT_EQ(m_services.autoLogins, 0);
    UseDisplays({Display(0, {0, 0, 1920, 1080}, true, L"DEL40B7")});
    window->HandleMessage(WM_DISPLAYCHANGE, 0, 0);
    EXPECT_EQ(window->GetHWND(), nullptr);
}

// One row of the launch table: the bytes sent, the value for dwData, and whether the window should
// take the address. value is read just when stored is true, so the refused rows leave it null.
struct CopyDataCase {
    const char* text;
    ULONG_PTR kind;
    bool stored;
    const wchar_t* value;
};

TEST_F(MainWindowTest, CopyDataTakesTheLaunchUrlEmail)
{
    // The value is everything after the first "email=" up to the end, so "email=one&email=two"
    // gives "one&email=two". An empty value still counts as taken and is notified. The scheme must
    // match in lower case, and a kind other than 1 is not read as an address.
    const CopyDataCase cases[] = {
        {"vexarooms://join?x=1&email=room1", 1, true, L"room1"},
        {"vexarooms://x?email=", 1, true, L""},
        {"vexarooms://a?email=one&email=two", 1, true, L"one&email=two"},
        {"otherscheme://x?email=room1", 1, false, nullptr},
        {"VEXAROOMS://x?email=room1", 1, false, nullptr},
        {"vexarooms://x?mail=room1", 1, false, nullptr},
        {"vexarooms://x?email=room1", 3, false, nullptr}, // kind 2 is another start asking
    };
    for (const CopyDataCase& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingHandler handler(QBTNotificationId::UrlSchemeEmail);
        // Clears the value of the row before, so a match below must come from this row.
        QBTAppData::GetInstance()->RemoveStringValue(Key_UrlScheme_Email);
        COPYDATASTRUCT data;
        data.dwData = c.kind;
        // The size includes the terminating zero, hence the + 1.
        data.cbData = static_cast<DWORD>(std::strlen(c.text) + 1);
        data.lpData = c.text;
        EXPECT_EQ(Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
        m_clock->RunPending();
        EXPECT_EQ(handler.count, c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(QBTAppData::GetInstance()->GetStringValue(Key_UrlScheme_Email), std::wstring(c.value));
        }
    }
    // With no data structure at all the result is 1, where each row above got 0, even those whose
    // text was refused.
    EXPECT_EQ(Send(WM_COPYDATA, 0, 0), 1);
}

TEST_F(MainWindowTest, RegionalSettingChangePostsTheTimeFormatNotification)
{
    RecordingHandler handler(QBTNotificationId::RegionalFormatsChanged);
    const wchar_t* intl = L"INTL";
    // The same text with a non-zero wParam must not notify. Pending work is run before the check,
    // so a notification that was posted by mistake would be counted.
    Send(WM_SETTINGCHANGE, 1, reinterpret_cast<LPARAM>(intl));
    m_clock->RunPending();
    EXPECT_EQ(handler.count, 0);
    Send(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
    m_clock->RunPending();
    EXPECT_EQ(handler.count, 1);
}

// Adds its id to a list shared by several listeners, so one vector shows both who was called and
// in what order.
class CharListener : public MainWindowEventBase {
public:
    CharListener(std::vector<int>* order, int id) : m_order(order), m_id(id) {}
    void OnMainWindowChar(WPARAM) override { m_order->push_back(m_id); }

private:
    std::vector<int>* m_order;
    int m_id;
};

// Takes another listener off the window from inside a callback, which changes the listener list
// while the window is walking through it.
class RemovingListener : public MainWindowEventBase {
public:
    RemovingListener(MainWindow* window, IMainWindowEvent* other) : m_window(window), m_other(other) {}
    void OnMainWindowChar(WPARAM) override { m_window->RemoveListener(m_other); }

private:
    MainWindow* m_window;
    IMainWindowEvent* m_other;
};

TEST_F(MainWindowTest, CharactersReachListenersOnceInOrder)
{
    std::vector<int> order;
    CharListener a(&order, 1), b(&order, 2), c(&order, 3);
    RemovingListener remover(window, &c);
    // The second add of a and the null add must have no effect: a kept duplicate would give 1, 2,
    // 1. remover stands before c so that it runs first.
    window->AddListener(&a);
    window->AddListener(&b);
    window->AddListener(&a);
    window->AddListener(nullptr);
    window->AddListener(&remover);
    window->AddListener(&c);
    Send(WM_CHAR, 'x');
    // c was removed by an earlier listener during the walk and is not called.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The listeners are locals while the window lives on until TearDown, so they are taken off
    // before they go out of scope. c is already off, removed by remover.
    window->RemoveListener(&a);
    window->RemoveListener(&b);
    window->RemoveListener(&remover);
}

TEST_F(MainWindowTest, TouchUsersAreCountedById)
{
    // Enabling the same id twice counts as one user, so a single DisableTouch(2) ends the
    // registration. With ids 1 and 3 it lasts until both are disabled.
    window->EnableTouch(2);
    window->EnableTouch(2);
    EXPECT_TRUE(window->IsTouchRegistered());
    window->DisableTouch(2);
    EXPECT_FALSE(window->IsTouchRegistered());
    window->EnableTouch(1);
    window->EnableTouch(3);
    window->DisableTouch(1);
    EXPECT_TRUE(window->IsTouchRegistered());
    window->DisableTouch(3);
    EXPECT_FALSE(window->IsTouchRegistered());
}

TEST_F(MainWindowTest, NotificationsSignOutSwitchModesAndShowNoNetwork)
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    // None of these may sign out or bring up a page by itself.
    for (QBTNotificationId id :
         {QBTNotificationId::WebLoginFinished, QBTNotificationId::RoomListReceived, QBTNotificationId::RoomInfoUpdated,
          QBTNotificationId::CallStatus, QBTNotificationId::MeetingInfoUpdated})
        center->DispatchNotification(id, 0, 0);
    EXPECT_EQ(m_services.logouts, 0);
    EXPECT_EQ(PageController::GetInstance()->GetCurrentPageType(), PageType{0});

    // DispatchNotification delivers within the call, so no pending work has to be run before the
    // checks.
    center->DispatchNotification(QBTNotificationId::SignOut, 0, 0);
    EXPECT_EQ(m_services.logouts, 1);
    center->DispatchNotification(QBTNotificationId::SwitchToPanelMode, 0, 0);
    EXPECT_EQ(m_services.recentJoinClears, 1);
    center->DispatchNotification(QBTNotificationId::SwitchToControllerMode, 0, 0);
    // The counters are not reset between steps, so 2 is the sum over both mode switches, and the
    // logout count further down likewise includes the first sign-out.
    EXPECT_EQ(m_services.connects, 2);

    // The kind of network change travels through app data and not in the notification's arguments,
    // so it must be stored before the dispatch.
    QBTAppData::GetInstance()->SetIntValue(4, Key_NetworkChangeType);
    center->DispatchNotification(QBTNotificationId::NetworkChanged, 0, 0);
    EXPECT_EQ(PageController::GetInstance()->GetMostTopPageType(), PageType{11});

    center->DispatchNotification(QBTNotificationId::RoomAppSignedOut, 0, 0);
    EXPECT_EQ(m_services.logouts, 2);
    EXPECT_EQ(PageController::GetInstance()->GetCurrentPageType(), PageType{1});

    center->DispatchNotification(QBTNotificationId::ProxyAuthNeeded, 0, 0);
    EXPECT_EQ(DialogFactory::GetInstance()->GetCurrentDialogType(), DialogType::ProxyAuth);
}

} // namespace
