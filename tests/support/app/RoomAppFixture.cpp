#include "support/app/RoomAppFixture.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/Util/KWNotificationCenter.h"
#include "core/IQBTUltraSonicPlayer.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTStateMachine.h"
#include "core/sink/QBTAppEvent.h"
#include "core/startup/QBTStartup.h"
#include "duilib/UIAccessibility.h"
#include "qbt_sdk/qbt_sdk.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "reslib/reslib.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/meetings/CalendarSettings.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/schedule/ScheduleWindow.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "support/FrameworkTearDown.h"
#include "support/TestResources.h"
#include "support/TextFit.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PictureWorker.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/MainPage.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"
#include "win/WindowGeometry.h"
#include "win_room/RoomInclude/MonitorData.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

namespace {

constexpr int kFingerDown = POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_INCONTACT;
constexpr int kFingerUp = POINTER_MESSAGE_FLAG_PRIMARY;
constexpr uint32_t kEventSinkSeed = 20261216;

// The room's ultrasonic signal is not played in tests.
class SilentUltraSonicPlayer final : public IQBTUltraSonicPlayer {
public:
    void Init() override {}
    void CheckPlayUltrasound() override {}
    void StopUltrasound() override {}
};

win::DisplayInfo TestDisplay(SIZE size, float scale)
{
    win::DisplayInfo info;
    info.index = 0;
    info.bounds = {0, 0, size.cx, size.cy};
    info.workArea = info.bounds;
    info.scale = scale;
    info.name = L"DISPLAY-0";
    info.primary = true;
    return info;
}

bool ControlShown(DuiLib::CControlUI* control)
{
    for (DuiLib::CControlUI* c = control; c; c = c->GetParent())
        if (!c->IsVisible())
            return false;
    return true;
}

} // namespace

RoomAppTest::RoomAppTest() = default;
RoomAppTest::~RoomAppTest() = default;

void RoomAppTest::SetUp()
{
    // Headless whatever the environment says, so a test run alone sees the same screen.
    ::setenv("QBT_WINDOW_BACKEND", "headless", 1);
    if (!realClock) {
        clock = std::make_unique<qbt::ManualClock>();
        clock->SetTimeZone("UTC");
        if (startWallTimeMs != 0)
            clock->SetWallTimeMs(startWallTimeMs);
    }
    // The picture worker's jobs run as tasks posted to the UI loop, in order with the rest of the
    // test clock's work: a worker thread's answers would land at whatever point of a long advance
    // the thread happened to finish. The suites of the worker itself hold its jobs or give them
    // back to the thread.
    PictureWorker::Instance().SetRunner(
        [](std::function<void()> job) { win::MessageLoop::Current()->PostTask(std::move(job)); });
    m_home = std::make_unique<TempHome>();
    StartProgram();
}

void RoomAppTest::StartProgram()
{
    qbt_test::StartTestResources();
    CNotificationCenter::GetInstance()->CreateNotificationWindow();

    win::SetHeadlessDisplays({TestDisplay(displaySize, displayScale)});
    // As start-up: the scale the program lays out at, from the display.
    DuiLib::CHighDpi::InitHdpi();
    MonitorData::GetInstance()->SetSources(
        [size = displaySize, scale = displayScale] { return std::vector<win::DisplayInfo>{TestDisplay(size, scale)}; },
        [] { return Bsx::CStringT(); }, [] { return Bsx::CStringT(); });

    qbt_sdk::sim::SimScenario scenario;
    if (!scenarioJson.empty()) {
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_TRUE(qbt_sdk::sim::SimScenario::Parse(scenarioJson, scenario, error, warnings)) << error;
        for (const std::string& warning : warnings)
            ADD_FAILURE() << "scenario: " << warning;
    } else {
        scenario = qbt_sdk::sim::SimScenario::LoadFromFile(
            scenarioPath.empty() ? std::string(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json") : scenarioPath);
    }
    m_room = std::make_unique<qbt_sdk::sim::SimRoomService>(std::move(scenario));
    if (keepRoomState)
        m_room->UseStateFile(qbt_sdk::sim::SimRoomService::DefaultStatePath());
    qbt_set_service_for_testing(m_room.get());

    IQBTUltraSonicPlayer::DestroyInstance();
    IQBTUltraSonicPlayer::SetFactory([] { return std::make_unique<SilentUltraSonicPlayer>(); });

    // As start-up: the controller joined to the framework and initialised, then the main window.
    QBTController* controller = QBTController::GetInstance();
    QBTStartup::ConnectServices(controller);
    // The room's reconnect and push-retry delays are drawn at random; each start of the program
    // draws the same ones, so a test (and a walk of the explorer, and its replay) meets the
    // same delays every run.
    if (QBTAppEvent* sink = controller->GetEventSink())
        sink->SeedRandom(kEventSinkSeed);
    FrameworkServices::GetHooks().isScreenReaderRunning = [this] { return m_screenReader; };
    controller->Init();
    if (!startSignedOut)
        FrameworkServices::GetHooks().autoLogin = [] {};
    m_window = MainWindow::GetInstance();
    ASSERT_NE(m_window->CreateAndShow(), nullptr);
    Settle();
}

void RoomAppTest::TearDown()
{
    // A test that held the picture worker's jobs back gives it back; what it still runs ends
    // before the program does.
    PictureWorker::Instance().SetRunner(nullptr);
    (void)PictureWorker::Instance().WaitIdle();
    StopProgram();
    // The home page's chosen tab goes with the test (one that left the phone tab would start the
    // next on it). A restart inside a test keeps it, as the explorer's kept walks were recorded.
    CurrentHomeTab = HomeTabNone;
    m_home.reset();
    clock.reset();
    if (m_readerStarted)
        DuiLib::SetAccSupportEnabled(false);
}

void RoomAppTest::StartAReader()
{
    DuiLib::SetAccSupportEnabled(true);
    m_screenReader = true;
    m_readerStarted = true;
}

void RoomAppTest::RestartProgram()
{
    StopProgram();
    ResetProgramHelpers();
    StartProgram();
}

void RoomAppTest::StopProgram()
{
    QBTVirtualKeyboardUtils::DestroyInstance();
    // The announcer's window goes with the program, as at a process's end.
    CKWAccNotifyCenter::GetInstance()->ResetForTesting();
    MainWindow::DestroyInstance();
    m_window = nullptr;
    QBTController::GetInstance()->Uninit();
    QBTController::GetInstance()->SetHooks({});
    qbt_test::TearDownFramework();
    DuiLib::CRenderEngine::ClearImageCache();
    qbt_set_service_for_testing(nullptr);
    IQBTUltraSonicPlayer::DestroyInstance();
    IQBTUltraSonicPlayer::SetFactory({});
    QBTRecentJoin::DestroyInstance();
    // A test that ends inside a meeting leaves its participants (the room's host role among
    // them) behind; the next program starts with none, as a real start does.
    QBTParticipantsUtil::DestroyInstance();
    QBTAppData::DestroyInstance();
    QBTLocalDataUtils::DestroyInstance();
    QBTStateMachine::GetInstance()->SetState(QBTCallState::kCreated);
    // The state change asks for a player again: none is left for the next program or suite.
    IQBTUltraSonicPlayer::DestroyInstance();
    ReslibShutdown();
    DuiLib::CHighDpi::UnInitHdpi();
    m_room.reset();
    // Closing the main window ends the program's loop with a quit that stays queued; left there
    // it would stop every round of posted work and timers of the next test in this process.
    MSG stale{};
    for (int i = 0; i < 100000 && win::PeekMessage(&stale, true); ++i) {}
}

bool RoomAppTest::SignInWithTestAccount(int pumps)
{
    QBTAppData* store = Store();
    store->SetStringValue(QBTKeyConstants::Key_WorkEmail, L"room-admin@example.invalid");
    store->SetStringValue(QBTKeyConstants::Key_Password, L"sim-test-password");
    if (!Controller()->LoginWithEmail())
        return false;
    RunPumps();
    store->SetStringValue(QBTKeyConstants::RoomEmail, L"boardroom@example.invalid");
    if (!Controller()->LoginWithRefreshToken(false))
        return false;
    RunPumps(pumps);
    return true;
}

void RoomAppTest::ResetProgramHelpers()
{
    MeetingAlertMgr::DestroyInstance();
    ReceiveRoomAndSIPMgr::DestroyInstance();
    ScheduleWindow::DestroyInstance();
    CalendarSettings::DestroyInstance();
}

void RoomAppTest::RunPumps(int count)
{
    if (!clock) {
        ADD_FAILURE() << "no test clock to move: a test on the real clock waits for what it expects";
        Settle();
        return;
    }
    for (int i = 0; i < count; ++i) {
        // What the picture worker has in hand is done before the clock moves on, as a worker
        // thread would have it long before a pump period passes.
        (void)PictureWorker::Instance().WaitIdle();
        clock->AdvanceMs(QBTController::kPumpPeriodMs);
    }
    Settle();
}

void RoomAppTest::AdvanceMs(uint64_t ms)
{
    if (!clock) {
        ADD_FAILURE() << "no test clock to move: a test on the real clock waits for what it expects";
        Settle();
        return;
    }
    (void)PictureWorker::Instance().WaitIdle();
    clock->AdvanceMs(ms);
    Settle();
}

void RoomAppTest::Settle()
{
    // Posted work, then the worker's answers it posts, until neither has anything more.
    uint64_t finished = PictureWorker::Instance().WaitIdle();
    for (;;) {
        if (clock)
            clock->RunPending();
        else
            win::MessageLoop::Current()->RunPending();
        const uint64_t now = PictureWorker::Instance().WaitIdle();
        if (now == finished)
            return;
        finished = now;
    }
}

DuiLib::CControlUI* RoomAppTest::Find(const std::wstring& name) const
{
    // Pop-ups first: they lie over the main window.
    const auto& managers = DuiLib::CPaintManagerUI::GetPaintManagers();
    for (auto it = managers.rbegin(); it != managers.rend(); ++it) {
        DuiLib::CPaintManagerUI* pm = *it;
        const HWND hwnd = pm->GetPaintWindow();
        if (hwnd) {
            auto* window = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(hwnd));
            if (!window || !window->IsVisible())
                continue;
        }
        if (DuiLib::CControlUI* control = pm->FindControl(name); control && ControlShown(control))
            return control;
    }
    return nullptr;
}

bool RoomAppTest::Tap(const std::wstring& name)
{
    DuiLib::CControlUI* control = Find(name);
    if (!control) {
        ADD_FAILURE() << "no control shown named " << Bsx::WideToUtf8(name);
        return false;
    }
    return TapControl(control);
}

bool RoomAppTest::TapControl(DuiLib::CControlUI* control)
{
    if (!control || !control->GetManager())
        return false;
    // Lay out first, so the control's rectangle is where the screen shows it.
    control->GetManager()->Paint();
    const RECT r = control->GetPos();
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (const HWND hwnd = control->GetManager()->GetPaintWindow())
        (void)win::ClientToScreen(hwnd, &pt);
    TapAt(pt);
    return true;
}

void RoomAppTest::TapAt(POINT screenPoint)
{
    POINT client = screenPoint;
    (void)win::ScreenToClient(m_window->GetHWND(), &client);
    const UINT id = m_nextPointerId++;
    // The one finger on the glass is the primary pointer (in contact while down), as a touch
    // screen reports it; the window layer then also hands it to controls that know the mouse only.
    Send(WM_POINTERDOWN, MAKEWPARAM(static_cast<int>(id), kFingerDown), MAKELPARAM(client.x, client.y));
    AdvanceMs(40);
    Send(WM_POINTERUP, MAKEWPARAM(static_cast<int>(id), kFingerUp), MAKELPARAM(client.x, client.y));
    Settle();
}

void RoomAppTest::Drag(POINT from, POINT to, int steps, uint64_t stepMs)
{
    const HWND hwnd = m_window->GetHWND();
    (void)win::ScreenToClient(hwnd, &from);
    (void)win::ScreenToClient(hwnd, &to);
    const UINT id = m_nextPointerId++;
    const WPARAM wp = MAKEWPARAM(static_cast<int>(id), kFingerDown);
    Send(WM_POINTERDOWN, wp, MAKELPARAM(from.x, from.y));
    for (int i = 1; i <= steps; ++i) {
        AdvanceMs(stepMs);
        const int x = from.x + (to.x - from.x) * i / steps;
        const int y = from.y + (to.y - from.y) * i / steps;
        Send(WM_POINTERUPDATE, wp, MAKELPARAM(x, y));
    }
    Send(WM_POINTERUP, MAKEWPARAM(static_cast<int>(id), kFingerUp), MAKELPARAM(to.x, to.y));
    Settle();
}

UINT RoomAppTest::FingerDown(POINT screenPoint)
{
    (void)win::ScreenToClient(m_window->GetHWND(), &screenPoint);
    const UINT id = m_nextPointerId++;
    Send(WM_POINTERDOWN, MAKEWPARAM(static_cast<int>(id), kFingerDown), MAKELPARAM(screenPoint.x, screenPoint.y));
    Settle();
    return id;
}

void RoomAppTest::FingerUp(UINT pointerId, POINT screenPoint)
{
    (void)win::ScreenToClient(m_window->GetHWND(), &screenPoint);
    Send(WM_POINTERUP, MAKEWPARAM(static_cast<int>(pointerId), kFingerUp), MAKELPARAM(screenPoint.x, screenPoint.y));
    Settle();
}

void RoomAppTest::PressKey(UINT virtualKey)
{
    Send(WM_KEYDOWN, virtualKey, 0);
    Send(WM_KEYUP, virtualKey, 0);
    Settle();
}

void RoomAppTest::TypeKey(UINT virtualKey, bool shift)
{
    if (shift)
        Send(WM_KEYDOWN, VK_SHIFT, 0);
    Send(WM_KEYDOWN, virtualKey, 0);
    if (virtualKey == VK_TAB || virtualKey == VK_RETURN || virtualKey == VK_ESCAPE || virtualKey == VK_BACK)
        Send(WM_CHAR, virtualKey, 0);
    Send(WM_KEYUP, virtualKey, 0);
    if (shift)
        Send(WM_KEYUP, VK_SHIFT, 0);
    Settle();
}

void RoomAppTest::TypeText(const std::wstring& text)
{
    for (wchar_t c : text)
        Send(WM_CHAR, static_cast<WPARAM>(c), 0);
    Settle();
}

bool RoomAppTest::SignInByTyping(const std::wstring& address, const std::wstring& password)
{
    if (!Tap(L"Login_UserName_Edit"))
        return false;
    TypeText(address);
    if (!Tap(L"Login_Password_Edit"))
        return false;
    TypeText(password);
    return Tap(L"Login_SignIn_Button");
}

bool RoomAppTest::JoinOnTheKeyPad(const std::wstring& digits)
{
    static const wchar_t* const keys[] = {L"Zero", L"One", L"Two",   L"Three", L"Four",
                                          L"Five", L"Six", L"Seven", L"Eight", L"Nine"};
    if (!Tap(L"MainPage_JoinMeeting_Button"))
        return false;
    Settle();
    for (wchar_t digit : digits) {
        if (digit < L'0' || digit > L'9') {
            ADD_FAILURE() << "no key for " << static_cast<char>(digit);
            return false;
        }
        if (!Tap(std::wstring(L"JoinMeeting_") + keys[digit - L'0'] + L"_Button"))
            return false;
    }
    return Tap(L"JoinMeeting_Join_Button");
}

bool RoomAppTest::EnterPasscodeInDialog(DialogType dialogType, const std::wstring& passcode)
{
    CommonDialog* dialog = DialogFactory::GetInstance()->GetCommonDialog(dialogType);
    if (!dialog || !dialog->m_pPasswordBox || !dialog->m_pSecondButton) {
        ADD_FAILURE() << "dialog " << TypeNumber(dialogType) << " is not open";
        return false;
    }
    if (!TapControl(dialog->m_pPasswordBox))
        return false;
    TypeText(passcode);
    if (!TapControl(dialog->m_pSecondButton))
        return false;
    Settle();
    return true;
}

PageType RoomAppTest::CurrentPage() const
{
    return PageController::GetInstance()->GetCurrentPageType();
}

PageType RoomAppTest::MostTopPage() const
{
    return PageController::GetInstance()->GetMostTopPageType();
}

DialogType RoomAppTest::CurrentDialog() const
{
    return DialogFactory::GetInstance()->GetCurrentDialogType();
}

uint32_t RoomAppTest::ScreenColour(POINT at) const
{
    win::TopLevelWindow* window = m_window->GetTopLevelWindow();
    const std::vector<uint32_t> pixels = window->ReadPresentedPixels();
    const SIZE size = window->GetClientSize();
    if (at.x < 0 || at.y < 0 || at.x >= size.cx || at.y >= size.cy ||
        pixels.size() != static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy))
        return 0;
    return pixels[static_cast<size_t>(at.y) * static_cast<size_t>(size.cx) + static_cast<size_t>(at.x)] & 0xFFFFFF;
}

namespace {

// Writes rows of 0xAARRGGBB pixels as a PNG; false (and a test failure) when it cannot.
bool WritePng(std::vector<uint32_t>& pixels, SIZE size, const std::string& path)
{
    if (size.cx <= 0 || size.cy <= 0 || pixels.size() != static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy)) {
        ADD_FAILURE() << "the screen has no picture to save";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, size.cx, size.cy, size.cx * 4);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    EXPECT_TRUE(written) << path;
    return written;
}

} // namespace

void RoomAppTest::PaintEveryWindow()
{
    m_window->GetPaintManager()->NeedUpdate();
    Settle();
    for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers())
        each->Paint();
}

std::string RoomAppTest::SavePicture(const std::string& name)
{
    PaintEveryWindow();
    qbt_test::ExpectShownTextsFit(name);
    const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/" + qbt_test::PictureFileName(name);
    if (!qbt_test::RunSavesPictures())
        return path;
    win::TopLevelWindow* target = m_window->GetTopLevelWindow();
    std::vector<uint32_t> pixels = target->ReadPresentedPixels();
    if (WritePng(pixels, target->GetClientSize(), path))
        std::printf("picture: %s\n", path.c_str());
    return path;
}

std::string RoomAppTest::SaveScreenPicture(const std::string& name)
{
    PaintEveryWindow();
    const std::string path = std::string(QBT_TEST_BINARY_DIR) + "/" + qbt_test::PictureFileName(name);
    win::TopLevelWindow* main = m_window->GetTopLevelWindow();
    std::vector<uint32_t> screen = main->ReadPresentedPixels();
    const SIZE size = main->GetClientSize();
    if (screen.size() == static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy)) {
        POINT origin{0, 0};
        (void)win::ClientToScreen(m_window->GetHWND(), &origin);
        // The other top-level windows that show (a window dialog), in the order they were made,
        // each at its place over the main window; its pop-ups are already in its own picture.
        for (DuiLib::CPaintManagerUI* each : DuiLib::CPaintManagerUI::GetPaintManagers()) {
            auto* window = dynamic_cast<win::TopLevelWindow*>(win::FromHandle(each->GetPaintWindow()));
            if (!window || window == main || window->IsPopup() || !window->IsVisible())
                continue;
            const std::vector<uint32_t> own = window->ReadPresentedPixels();
            const SIZE ownSize = window->GetClientSize();
            if (own.size() != static_cast<size_t>(ownSize.cx) * static_cast<size_t>(ownSize.cy))
                continue;
            POINT at{0, 0};
            (void)win::ClientToScreen(each->GetPaintWindow(), &at);
            for (int y = 0; y < ownSize.cy; ++y) {
                const int row = at.y - origin.y + y;
                if (row < 0 || row >= size.cy)
                    continue;
                for (int x = 0; x < ownSize.cx; ++x) {
                    const int column = at.x - origin.x + x;
                    if (column >= 0 && column < size.cx)
                        screen[static_cast<size_t>(row) * static_cast<size_t>(size.cx) + static_cast<size_t>(column)] =
                            own[static_cast<size_t>(y) * static_cast<size_t>(ownSize.cx) + static_cast<size_t>(x)];
                }
            }
        }
    }
    (void)WritePng(screen, size, path);
    return path;
}

QBTController* RoomAppTest::Controller() const
{
    return QBTController::GetInstance();
}

QBTAppData* RoomAppTest::Store() const
{
    return QBTAppData::GetInstance();
}

void RoomAppTest::Send(UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)win::SendMessage(m_window->GetHWND(), msg, wParam, lParam);
}

std::string BaselineScenarioText()
{
    std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WithoutScheduledCallers(std::string scenarioJson)
{
    const std::string callers = "\"callers\": [";
    if (const size_t start = scenarioJson.find(callers); start != std::string::npos) {
        size_t end = start + callers.size();
        for (int depth = 1; end < scenarioJson.size() && depth > 0; ++end)
            depth += scenarioJson[end] == '[' ? 1 : scenarioJson[end] == ']' ? -1 : 0;
        scenarioJson.replace(start, end - start, "\"callers\": []");
    }
    return scenarioJson;
}
