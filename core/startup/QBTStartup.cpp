#include "core/startup/QBTStartup.h"

#include "audio/SoundPlayer.h"
#include "bsx/CommandLine.h"
#include "bsx/FileName.h"
#include "bsx/LogService.h"
#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/CustomizationHook.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTUtils.h"
#include "crash/CrashReporter.h"
#include "duilib/UIHighDpi.h"
#include "duilib/UIManager.h"
#include "duilib/render/ImageCache.h"
#include "duilib/render/PrerenderedPictures.h"
#include "duilib/render/UIRender.h"
#include "msaa/QAcc.h"
#include "reslib/reslib.h"
#include "services/store/history/QBTRecentJoin.h"
#include "services/ultrasonic/QBTUltraSonicPlayer.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogCatalogueSupport.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkRegistration.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/IPCConnectMgr.h"
#include "ui/framework/KWAccNotifyCenter.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PictureWorker.h"
#include "ui/framework/QBTSingleInstance.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/framework/QMPicture.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/controls/participants/PeopleArea.h"
#include "ui/pages/meeting/chat/ChatRegistration.h"
#include "ui/pages/settings/SettingsInMeetingDialog.h"
#include "ui/pages/settings/SettingsMainPage.h"
#include "ui/pages/setup/SetupPages.h"
#include "ui/pages/sharing/SharingRegistration.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win/Window.h"
#include "win_room/RoomInclude/MonitorData.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr const wchar_t* kLogFileBaseName = L"qbt_controller";

struct StartupState {
    std::vector<std::string> trace;
    std::vector<double> traceTimesMs;
    std::chrono::steady_clock::time_point began{std::chrono::steady_clock::now()};
    QBTStartup::MainWindowHooks mainWindow;
    bool crashReporterInstalled{false};
    ResModule resourceModule{nullptr};
    bool logServiceConnected{false};
    std::unique_ptr<audio::SoundPlayer> soundPlayer;
    std::function<bool()> screenReaderCheck; // empty: the machine's check
};

StartupState& State()
{
    static StartupState state;
    return state;
}

void Trace(std::string step)
{
    StartupState& state = State();
    state.trace.push_back(std::move(step));
    state.traceTimesMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - state.began).count());
}

void Log(const char* method, const char* message)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTStartup, " << method << "(), " << message << " ";
}

// The program's instance as the UI library keeps it; there is no module handle here, only the
// process itself, so any stable non-null address serves.
char g_programInstance = 0;

// ----- Steps with no meaning on this system, kept in their place in the order ----------------

// The system's crash dialog: there is none here.
void SetCrashDialogSuppressed(bool suppressed)
{
    Trace(suppressed ? "SuppressCrashDialog" : "RestoreCrashDialog");
}
// COM apartments do not exist here.
void CoInitializeStep()
{
    Trace("CoInitialize");
}
void CoUninitializeStep()
{
    Trace("CoUninitialize");
}
// Images are decoded by the UI library's render engine, which needs no start-up.
void GdiplusStartupStep()
{
    Trace("GdiplusStartup");
}
void GdiplusUnhookStep()
{
    Trace("GdiplusUnhook");
}
void GdiplusShutdownStep()
{
    Trace("GdiplusShutdown");
}
// Every control is the UI library's own; there are no system control classes to register.
void InitCommonControlsStep()
{
    Trace("InitCommonControls");
}
// The window layer needs no application module; its windows register themselves.
void InitWindowModuleStep()
{
    Trace("InitWindowModule");
}

// ----- Main window ----------------------------------------------------------------------------

// Whether start-up made the main window object (shutdown deletes only what exists).
bool g_mainWindowMade = false;

QBTStartup::MainWindowHooks FrameworkMainWindowHooks()
{
    QBTStartup::MainWindowHooks hooks;
    // The window titles itself with the title string, places itself on the touch monitor and
    // shows itself.
    hooks.create = [](const Bsx::CStringT&) -> HWND {
        g_mainWindowMade = true;
        return ::MainWindow::GetInstance()->CreateAndShow();
    };
    hooks.show = [] {};
    hooks.exists = [] { return g_mainWindowMade; };
    hooks.destroy = [] {
        ::MainWindow* window = ::MainWindow::GetInstance();
        if (win::IsWindow(window->GetHWND()))
            window->DestroyWindow();
        ::MainWindow::DestroyInstance();
        g_mainWindowMade = false;
    };
    return hooks;
}

QBTStartup::MainWindowHooks& ActiveMainWindowHooks()
{
    auto& hooks = State().mainWindow;
    if (!hooks.create)
        hooks = FrameworkMainWindowHooks();
    return hooks;
}

// ----- Start-up and shutdown ------------------------------------------------------------------

void Shutdown(win::MessageLoop* loop)
{
    StartupState& state = State();
    (void)loop;

    // The link ends with the loop, so no timer of it fires into a later one.
    if (IPCConnectMgr::HasInstance())
        IPCConnectMgr::GetInstance()->Stop();

    // No picture holds the end: the jobs not started are dropped, and a decode still running is
    // let go (it ends with the process, its answer never delivered).
    if (PictureWorker::Instance().Stop())
        Log("Shutdown", "a picture decode still under way is left to end with the process");

    QBTUtils::KeepScreenOn(false);
    Trace("KeepScreenOn(0)");

    if (ActiveMainWindowHooks().exists && ActiveMainWindowHooks().exists()) {
        ActiveMainWindowHooks().destroy();
        Trace("DestroyMainWindow");
    }

    DuiLib::CRenderEngine::ClearImageCache();
    CQMPicture::ClearPictureCache();
    Trace("ClearPictureCache");

    if (state.resourceModule) {
        FreeResourceModule(state.resourceModule);
        state.resourceModule = nullptr;
    }
    Trace("FreeResourceModule");

    QBTController::GetInstance()->Uninit();
    Trace("QBTController::Uninit");

    // No key tone plays past the program's end.
    QBTUtils::SetSoundPlayer(nullptr);
    state.soundPlayer.reset();

    CNotificationCenter::GetInstance()->Destroy();
    Trace("CNotificationCenter::Destroy");

    ReslibShutdown();
    Trace("ReslibShutdown");

    GdiplusUnhookStep();

    DuiLib::CHighDpi::UnInitHdpi();
    Trace("UnInitHdpi");

    GdiplusShutdownStep();
    CoUninitializeStep();

    QAccTermModule();
    Trace("QAccTermModule");

    if (state.crashReporterInstalled) {
        state.crashReporterInstalled = false;
        crash::Uninstall();
        Trace("UninstallCrashHandler");
        SetCrashDialogSuppressed(false);
    }
}

// Every page and dialog by type: the one place that joins the framework and the areas of pages.
void RegisterPagesAndDialogs()
{
    // Dialogs first: a page may look its dialogs up while it is registered.
    RegisterFrameworkDialogs();
    RegisterDialogCatalogue();
    RegisterMainRoadPages();
    RegisterHomePages();
    RegisterCallPages();
    RegisterMeetingPages();
    RegisterChatAndViewDialogs();
    RegisterPanelPages();
    RegisterSetupPages();
    RegisterSettingsDevicePages();
    RegisterPeopleArea();
    RegisterSettingsInMeetingDialog();
    RegisterSettingsHomePages();
    RegisterSharingPages();
}

} // namespace

// ----- QBTStartup -----------------------------------------------------------------------------

// The controller and the framework reach each other through hooks, so each builds and runs
// without the other; the program joins them here.
void QBTStartup::SetScreenReaderCheck(std::function<bool()> check)
{
    State().screenReaderCheck = std::move(check);
}

void QBTStartup::ConnectServices(QBTController* controller)
{
    // The window system starts before the first of the services' threads: while a process has
    // one thread the C library reads files without locking them, and X's input method reads its
    // compose table (half a megabyte, where the user has no cache of it) a character at a time,
    // 1 ms so against 8 ms with a second thread. The controller's start would start it anyway.
    (void)win::IsHeadless();
    controller->SetHooks(QBTStartup::FrameworkControllerHooks(controller->GetHooks()));
    // The firmware serial is read in the background now, so it is there when the room asks.
    QBTUtils::PrefetchBiosSerialNumber();
    QBTAppData::SetTouchMonitorQuery([] { return MonitorData::GetInstance()->HasTouchMonitor(); });
    // The privacy address starts with the room's web server and goes through this build's
    // customisation.
    QBTAppData::SetWebServerQuery([controller] { return controller->GetWebServer(); });
    SetCustomizationHandler(ApplyBuildCustomization);
    // Key tones play on the audio layer's own thread; the UI thread only queues them.
    if (!State().soundPlayer)
        State().soundPlayer = std::make_unique<audio::SoundPlayer>(audio::SoundPlayer::BackendFromEnvironment());
    QBTUtils::SetSoundPlayer(
        [player = State().soundPlayer.get()](const std::wstring& path) { return player->Play(Bsx::WideToUtf8(path)); });

    // QBT_SCREEN_READER=0 or 1 answers the question for a run that brings its own reader (or none)
    // instead of looking through the machine's processes.
    const char* readerAnswer = std::getenv("QBT_SCREEN_READER");
    const std::string answer = readerAnswer ? readerAnswer : "";
    if (State().screenReaderCheck)
        FrameworkServices::GetHooks().isScreenReaderRunning = State().screenReaderCheck;
    else if (answer == "0" || answer == "1")
        FrameworkServices::GetHooks().isScreenReaderRunning = [running = answer == "1"] { return running; };
    else
        FrameworkServices::GetHooks().isScreenReaderRunning = [] { return QBTAppUtils::IsScreenReaderRunning() == 1; };
    FrameworkServices::GetHooks().autoLogin = [controller] { (void)controller->AutoLogin(); };
    FrameworkServices::GetHooks().logout = [controller] { controller->Logout(); };
    FrameworkServices::GetHooks().startConnectToRoom = [controller] { controller->StartConnectToRoom(); };
    FrameworkServices::GetHooks().restartApp = [controller] { controller->RestartApp(); };
    // The join history is the controller's; a scheduling panel keeps none.
    FrameworkServices::GetHooks().clearRecentJoin = [] { QBTRecentJoin::GetInstance()->ClearRecentJoin(); };

    // The room-hosted link: the framework's IPC hooks reach the connection manager only while it
    // exists (it is created at step 4 when the program is not standalone).
    FrameworkServices::GetHooks().isIpcConnected = [] {
        return IPCConnectMgr::HasInstance() && IPCConnectMgr::GetInstance()->IsLinked();
    };
    FrameworkServices::GetHooks().sendIpcExit = [] {
        if (IPCConnectMgr::HasInstance())
            (void)IPCConnectMgr::GetInstance()->SendExit();
    };
    // A settings folder that takes no writes is said on the screen once, with its name, after
    // what the event that wrote shows itself; what the program holds in memory goes on.
    QBTLocalDataUtils::SetWriteFailureHandler([](const Bsx::CStringT& folder) {
        const Bsx::CStringT text = dialog_catalogue::FormatText(str::kSettingsCannotBeSavedInChanges, folder);
        const auto show = [text] {
            DialogFactory::GetInstance()->ShowNormalTipDialog(kQBTSettingsNotSavedSeconds, false, text);
        };
        if (win::MessageLoop* loop = win::MessageLoop::Current(); !loop || !loop->PostTask(show))
            show();
    });
    // Pages and dialogs by type, before the main window shows its first page.
    RegisterPagesAndDialogs();
}

void QBTStartup::SetMainWindowHooks(MainWindowHooks hooks)
{
    State().mainWindow = std::move(hooks);
}

void QBTStartup::ResetMainWindowHooks()
{
    State().mainWindow = FrameworkMainWindowHooks();
}

QBTStartup::MainWindowHooks QBTStartup::DefaultMainWindowHooks()
{
    return FrameworkMainWindowHooks();
}

const std::vector<std::string>& QBTStartup::GetTrace()
{
    return State().trace;
}

const std::vector<double>& QBTStartup::GetTraceTimesMs()
{
    return State().traceTimesMs;
}

void QBTStartup::ClearTrace()
{
    State().trace.clear();
    State().traceTimesMs.clear();
}

bool QBTStartup::IsCrashReporterInstalled()
{
    return State().crashReporterInstalled;
}

audio::SoundPlayer* QBTStartup::GetSoundPlayer()
{
    return State().soundPlayer.get();
}

bool QBTStartup::PrepareAppFolders()
{
    const Bsx::CStringT appData = Bsx::GetRoamingAppDataFolder();
    if (appData.IsEmpty()) {
        Log("PrepareAppFolders", "no application-data folder");
        return false;
    }
    const Bsx::CStringT appFolder = Bsx::CFileName::Join(appData, QBTKeyConstants::kAppFolderName);
    bool ok = true;
    for (const wchar_t* sub : {QBTKeyConstants::kDataFolderName, QBTKeyConstants::kLogsFolderName}) {
        if (!Bsx::CFileName::CreateDirectories(Bsx::CFileName::Join(appFolder, sub), 0700)) {
            QBT_LOG(3) << "[WinQBT]"
                       << "Class: QBTStartup, PrepareAppFolders(), cannot create " << appFolder << "/" << sub << " ";
            ok = false;
        }
    }
    return ok;
}

// ----- The entry ------------------------------------------------------------------------------

int QBTRunApplication(int argc, char** argv)
{
    QBTStartup::BindLayers();
    StartupState& state = State();
    state.trace.clear();
    state.traceTimesMs.clear();
    state.began = std::chrono::steady_clock::now();
    state.crashReporterInstalled = false;
    state.resourceModule = nullptr;
    state.logServiceConnected = false;

    Bsx::CommandLine::Reset();
    Bsx::CommandLine::Init(argc, argv);

    // The application folders first: the crash reporter's probe and every setting need them.
    const bool foldersReady = QBTStartup::PrepareAppFolders();
    Trace("PrepareAppFolders");
    if (foldersReady) {
        const Bsx::CStringT logs = QBTAppUtils::GetLogsFolder();
        if (!logs.IsEmpty())
            (void)logging::InitLogFile(logs, kLogFileBaseName);
    }

    // 1. Crash reporter.
    const int crashResult = QBTAppUtils::InstallCrashHandler();
    Trace("InstallCrashHandler(" + std::to_string(crashResult) + ")");
    if (crashResult == 0) {
        state.crashReporterInstalled = true;
        SetCrashDialogSuppressed(true);
    } else {
        QBT_LOG(1) << "[WinQBT]"
                   << "Class: QBTStartup, QBTRunApplication(), running without crash reporter, result: " << crashResult
                   << " ";
    }

    // 2. COM.
    CoInitializeStep();

    // 3. Controller.
    QBTController* controller = QBTController::GetInstance();
    QBTStartup::ConnectServices(controller);
    IQBTUltraSonicPlayer::SetFactoryIfNone([] { return QBTUltraSonicPlayer::Create(); });
    controller->Init();
    Trace("QBTController::Init");

    // 4. The IPC link to the room application.
    if (!QBTAppData::GetInstance()->IsStandaloneRun()) {
        IPCConnectMgr::GetInstance()->Start();
        Trace("StartIpcLink");
    }

    // 5. to 11. Graphics, message loop, DPI, accessibility, controls, window module, display.
    GdiplusStartupStep();
    win::MessageLoop* loop = win::MessageLoop::Current();
    Trace("MessageLoop");
    DuiLib::CHighDpi::InitHdpi();
    // Our own pictures come rasterised by the build at the common scales; at another scale the
    // first page's SVGs need SVG support, which then loads beside the steps below.
    if (!DuiLib::HasPrerenderedPictures(DuiLib::CHighDpi::GetScaleFactor()))
        DuiLib::TImageData::PreloadSvgSupport();
    Trace("InitHdpi");
    (void)QAccInitModule();
    Trace("QAccInitModule");
    InitCommonControlsStep();
    InitWindowModuleStep();
    QBTUtils::KeepScreenOn(true);
    Trace("KeepScreenOn(1)");

    // 12. Resource module and loader (a missing module gives a zero handle; start-up goes on).
    state.resourceModule = LoadResourceModule();
    if (!state.resourceModule)
        Log("QBTRunApplication", "resource module not found");
    (void)ReslibStartup(state.resourceModule, 0);
    Trace("ReslibStartup");

    // 13. UI language.
    (void)controller->LoadLanguageResource();
    Trace("LoadLanguageResource");

    // 14. The UI library.
    DuiLib::CPaintManagerUI::SetInstance(&g_programInstance);
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath());
    DuiLib::CPaintManagerUI::SetResourceDll(state.resourceModule);
    Trace("PaintManagerSetup");

    // 15. Notification window.
    (void)CNotificationCenter::GetInstance()->CreateNotificationWindow(&g_programInstance);
    Trace("CreateNotificationWindow");

    // 16. Message filter.
    controller->SetMessageLoop(loop);
    loop->AddMessageFilter(controller);
    Trace("AddMessageFilter");

    int exitCode = kQBTExitOk;

    // 17. Hand-off of a launch URL.
    int handOff = QBTAppUtils::HandOffUrlToRunningInstance();
    Trace("HandOffUrlToRunningInstance(" + std::to_string(handOff) + ")");
    // One program per room: a running instance that keeps the room ends this start.
    if (handOff != -1 && QBTSingleInstance::HandOffStartToRunningInstance() == -1) {
        handOff = -1;
        Trace("HandOffStartToRunningInstance(-1)");
    }
    if (handOff != -1) {
        // 18. Main window.
        const HWND window =
            ActiveMainWindowHooks().create(QBTAppUtils::LoadStringFromRes(str::kCorvaneRoomsController));
        Trace(window ? "CreateMainWindow" : "CreateMainWindow(failed)");
        if (!window) {
            Log("QBTRunApplication", "main window not created, shutting down");
            exitCode = kQBTExitNoMainWindow;
        } else {
            // 19. Show.
            ActiveMainWindowHooks().show();
            Trace("ShowMainWindow");

            // 20. Group-policy observer.
            if (QBTPolicyConfig* policies = controller->GetPolicyConfig())
                policies->RegisterPolicyObserver();
            Trace("RegisterPolicyObserver");

            // 21. Log service.
            const bool standalone = QBTAppData::GetInstance()->IsStandaloneRun();
            if (!standalone) {
                state.logServiceConnected = Bsx::CLogService::GetInstance()->ConnectToServer(kQBTLogServiceKind);
                Trace("ConnectLogService");
            }

            // 22. The loop, until WM_QUIT.
            Trace("RunMessageLoop");
            (void)loop->Run();
            Trace("MessageLoopEnded");
            if (state.logServiceConnected) {
                Bsx::CLogService::GetInstance()->DisconnectFromServer();
                state.logServiceConnected = false;
                Trace("DisconnectLogService");
            }
        }
    }

    Shutdown(loop);
    Log("QBTRunApplication", exitCode == kQBTExitOk ? "ended" : "ended without a main window");
    logging::CloseLogFile();
    Trace("Exit(" + std::to_string(exitCode) + ")");
    return exitCode;
}

QBTController::Hooks QBTStartup::FrameworkControllerHooks(QBTController::Hooks hooks)
{
    hooks.showPage = [](PageType pageType, bool hideCurrent, const Bsx::CStringT& parameter) {
        PageController::GetInstance()->ShowPage(pageType, hideCurrent, parameter);
    };
    hooks.showConnectingDialog = [](const Bsx::CStringT& text, bool flag1, bool flag2, int seconds) {
        DialogFactory::GetInstance()->ShowConnectingDialog(text, {.animationOnly = flag1, .transparent = flag2},
                                                           seconds);
    };
    hooks.showNormalTipDialog = [](int seconds, bool flag, const Bsx::CStringT& text) {
        DialogFactory::GetInstance()->ShowNormalTipDialog(seconds, flag, text);
    };
    hooks.showFeedbackDialog = [] { DialogFactory::GetInstance()->ShowFeedbackDialog(); };
    hooks.announce = [](const Bsx::CStringT& text) { CKWAccNotifyCenter::GetInstance()->NotifyNow(text); };
    hooks.showDialog = [](DialogType type, bool closeCurrent, bool rememberPrevious, bool force,
                          const Bsx::CStringT& text) {
        DialogFactory::GetInstance()->ShowDialog(
            type, {.closeCurrent = closeCurrent, .rememberPrevious = rememberPrevious, .force = force}, text);
    };
    hooks.closeDialog = [](DialogType type) { DialogFactory::GetInstance()->CloseDialog(type); };
    hooks.closeConnectingDialog = [] { DialogFactory::GetInstance()->CloseConnectingDialog(); };
    hooks.closeFeedbackDialog = [] { DialogFactory::GetInstance()->CloseFeedbackDialog(); };
    hooks.currentPageType = [] { return PageController::GetInstance()->GetCurrentPageType(); };
    hooks.mostTopPageType = [] { return PageController::GetInstance()->GetMostTopPageType(); };
    hooks.hideCurrentPage = [] { PageController::GetInstance()->HideCurrentPage(); };
    hooks.hideMostTopPage = [] { PageController::GetInstance()->HideMostTopPage(); };
    hooks.switchPage = [](PageType type, bool show) { PageController::GetInstance()->SwitchPage(show, {}, type); };
    hooks.reshowSharingPage = [] { PageController::GetInstance()->ReshowSharingPage(); };
    hooks.showMostTopPage = [](PageType type) { PageController::GetInstance()->ShowMostTopPage(type); };
    // Installed before Init, whose monitor step must see the displays: whether a touch monitor is
    // attached decides between a standalone and a room-hosted run.
    hooks.refreshMonitors = [] { MonitorData::GetInstance()->RefreshMonitors(); };
    hooks.destroyKeyboardUtils = [] { QBTVirtualKeyboardUtils::DestroyInstance(); };
    hooks.isIpcConnected = [] { return IPCConnectMgr::HasInstance() && IPCConnectMgr::GetInstance()->IsLinked(); };
    hooks.sendIpcSignOut = [] {
        if (IPCConnectMgr::HasInstance())
            (void)IPCConnectMgr::GetInstance()->SendSignOut();
    };
    hooks.reshowPage = [](PageType type) {
        if (DuiLib::CControlUI* page = PageController::GetInstance()->GetPage(type))
            page->SetVisible(true);
    };
    // The phone page's number formatter is bound for the whole process at start-up.
    return PhoneNumberBindingHooks(std::move(hooks));
}
