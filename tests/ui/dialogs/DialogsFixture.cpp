/*
 * Runs the dialog framework on a headless display with test doubles around it, and takes it down
 * again after each test. SetUp puts the clock, the home directory, the service hooks, the display
 * and the SDK service in place before the main window and the dialog catalogue exist. Tests then
 * open dialogs through the factory, send controls their notifications directly and read the
 * effects from the logs. The picture helpers paint the window and check that its texts fit, even
 * in runs that save no images.
 */
#include "DialogsFixture.h"
#include "core/QBTNotificationIds.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTStateMachine.h"
#include "core/startup/QBTStartup.h"
#include "qbt_sdk/qbt_sdk.h"
#include "reslib/reslib.h"
#include "support/FrameworkTearDown.h"
#include "support/TestResources.h"
#include "support/TextFit.h"
#include "ui/framework/LockPasscodeGuard.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/PageRegistry.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win_room/RoomInclude/MonitorData.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

NotificationLog::NotificationLog(std::vector<QBTNotificationId> ids)
{
    for (QBTNotificationId id : ids)
        CNotificationCenter::GetInstance()->RegisterNotification(id, this);
}

void NotificationLog::OnNotification(QBTNotificationId id, int a, int)
{
    m_seen.emplace_back(NotificationNumber(id), a);
}

int NotificationLog::Count(unsigned int id) const
{
    return static_cast<int>(
        std::count_if(m_seen.begin(), m_seen.end(), [id](const auto& seen) { return seen.first == id; }));
}

// Searches from the newest entry back, so after (7, 1) and (7, 0) the answer for 7 is 0. An id not
// yet seen gives -100.
int NotificationLog::LastA(unsigned int id) const
{
    for (auto it = m_seen.rbegin(); it != m_seen.rend(); ++it) {
        if (it->first == id)
            return it->second;
    }
    return -100;
}

void DialogsFixture::SetUp()
{
    ::setenv("QBT_WINDOW_BACKEND", "headless", 1);
    // Clock and home are made first and released last, so the framework code in between runs with
    // both in place.
    m_clock = std::make_unique<qbt::ManualClock>();
    m_home = std::make_unique<TempHome>();
    qbt_test::StartTestResources();
    CNotificationCenter::GetInstance()->CreateNotificationWindow();

    FrameworkServices::Hooks hooks;
    // The hooks keep a pointer to the fixture's log and read its flags at each call, so a test can
    // change inMeeting or ipcConnected after SetUp.
    DialogServiceLog* record = &log;
    hooks.logout = [record] { ++record->logouts; };
    hooks.isIpcConnected = [record] { return record->ipcConnected; };
    hooks.sendIpcExit = [record] { ++record->ipcExits; };
    hooks.showVirtualKeyboard = [record] { ++record->keyboardShows; };
    hooks.closeVirtualKeyboard = [record] { ++record->keyboardCloses; };
    hooks.isInMeeting = [record] { return record->inMeeting; };
    hooks.isScreenReaderRunning = [] { return false; };
    // A request to quit is swallowed, so it can't end the test's own message loop.
    hooks.postQuit = [](int) {};
    FrameworkServices::SetHooks(std::move(hooks));

    win::DisplayInfo display;
    display.index = 0;
    display.bounds = {0, 0, 1920, 1080};
    display.workArea = display.bounds;
    display.primary = true;
    display.name = L"DISPLAY-0";
    win::SetHeadlessDisplays({display});
    // The lambda holds its own copy of the display, since it is called after SetUp's local is
    // gone. The sources must be set before the refresh that reads them.
    MonitorData::GetInstance()->SetSources([display] { return std::vector<win::DisplayInfo>{display}; },
                                           [] { return Bsx::CStringT(); }, [] { return Bsx::CStringT(); });
    MonitorData::GetInstance()->RefreshMonitors();

    // Installed before Init, so SDK calls made during start-up already reach the test service.
    qbt_set_service_for_testing(&service);
    QBTController* controller = QBTController::GetInstance();
    controller->SetHooks(QBTStartup::FrameworkControllerHooks({}));
    controller->Init();
    MainWindow::GetInstance()->CreateAndShow();
    RegisterDialogCatalogue();
    LockPasscodeGuard::GetInstance().Reset();
    dialogs = DialogFactory::GetInstance();
    // Work posted during start-up runs before the log is cleared; otherwise its calls would be
    // counted as the test's.
    RunPending();
    service.Clear();
}

void DialogsFixture::TearDown()
{
    LockPasscodeGuard::GetInstance().Reset();
    qbt_test::TearDownFramework();
    // Uninit comes before the service is taken away, so calls it makes still have a receiver.
    QBTController::GetInstance()->Uninit();
    qbt_set_service_for_testing(nullptr);
    QBTAppData::DestroyInstance();
    QBTLocalDataUtils::DestroyInstance();
    // This singleton is kept, not destroyed, so its state is put back by hand.
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
    ReslibShutdown();
    m_home.reset();
    m_clock.reset();
}

CommonDialog* DialogsFixture::Open(DialogType type, const std::wstring& text)
{
    dialogs->ShowDialog(type, {.closeCurrent = true, .force = true}, text);
    return dialogs->GetCommonDialog(type);
}

// Calls the control's handlers directly, with no mouse position or hit test. A failed assertion
// leaves only this helper, and the test goes on.
void DialogsFixture::Click(DuiLib::CControlUI* control)
{
    ASSERT_NE(control, nullptr);
    DuiLib::TNotifyUI click;
    click.sType = DuiLib::DUI_MSGTYPE_CLICK;
    click.pSender = control;
    control->OnNotify(&click);
}

void DialogsFixture::Type(DuiLib::CRichEditUI* box, const std::wstring& text)
{
    ASSERT_NE(box, nullptr);
    // The text is set first, so handlers reading the box see the new value. The whole text counts
    // as one change here, not one per character.
    box->SetText(text);
    DuiLib::TNotifyUI changed;
    changed.sType = DuiLib::DUI_MSGTYPE_TEXTCHANGED;
    changed.pSender = box;
    box->OnNotify(&changed);
}

void DialogsFixture::RunPending()
{
    win::MessageLoop::Current()->RunPending();
}

void DialogsFixture::SavePicture(const std::string& name)
{
    RunPending();
    DuiLib::CPaintManagerUI* pm = MainWindow::GetInstance()->GetPaintManager();
    pm->SetPaintTarget({}, {});
    pm->NeedUpdate();
    ASSERT_TRUE(pm->Paint());
    // Checked after painting and before the early return, so it doesn't depend on pictures being
    // saved.
    qbt_test::ExpectShownTextsFit(name);
    if (!qbt_test::RunSavesPictures())
        return;
    ASSERT_TRUE(pm->SavePng(std::string(QBT_TEST_BINARY_DIR) + "/" + qbt_test::PictureFileName("dialogs_" + name)));
}

void DialogsFixture::SaveScreenPicture(const std::string& name)
{
    RunPending();
    MainWindow::GetInstance()->GetPaintManager()->NeedUpdate();
    // Each paint manager paints, not just the main window's, before the presented pixels are read.
    for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers())
        each->Paint();
    win::TopLevelWindow* screen = MainWindow::GetInstance()->GetTopLevelWindow();
    ASSERT_NE(screen, nullptr);
    qbt_test::ExpectShownTextsFit(name);
    if (!qbt_test::RunSavesPictures())
        return;
    std::vector<uint32_t> pixels = screen->ReadPresentedPixels();
    const SIZE size = screen->GetClientSize();
    // Cairo reads the rows straight from this buffer: 1920 x 1080 needs 2,073,600 pixels at 7,680
    // bytes a row. A shorter buffer would be read past its end.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, size.cx, size.cy, size.cx * 4);
    const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/" + qbt_test::PictureFileName("dialogs_" + name);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    // The surface borrows the vector's memory, so it must go before the vector does.
    cairo_surface_destroy(surface);
}

void DialogsFixture::SetLockPasscode(const std::string& passcode)
{
    // Changes a copy of the stored login info and writes it back, which keeps the other fields.
    LoginInfo info = QBTAppData::GetInstance()->GetLoginInfo();
    info.roomLockPasscode = passcode;
    QBTAppData::GetInstance()->SetLoginInfo(info);
}

void DialogsFixture::UseStringTable(unsigned int table)
{
    qbt_test::UseUiLanguage(table);
}
