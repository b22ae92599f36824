/*
 * Puts the framework's singletons into a known state before a test and takes them down after it.
 * SetUp makes the clock and the temporary home, swaps the outside services for lambdas that write
 * to m_services, and registers plain pages and dialogs, so a test drives the framework and then
 * reads the counters. CreateMainWindow comes after SetUp, since the window relies on what was
 * registered there. The displays sit in m_displays, which UseDisplays gives to both the headless
 * backend and MonitorData.
 */
#include "FrameworkFixture.h"

#include <cstdlib>

#include "common/Util/KWNotificationCenter.h"
#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "reslib/reslib.h"
#include "support/FrameworkTearDown.h"
#include "support/TestResources.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

void FrameworkFixture::SetUp()
{
    // The suite's windows are headless whatever the environment says, so a test run alone (with
    // no QBT_TEST from the test runner) sees the same display and window sizes.
    ::setenv("QBT_WINDOW_BACKEND", "headless", 1);
    m_clock = std::make_unique<qbt::ManualClock>();
    m_home = std::make_unique<TempHome>();
    qbt_test::StartTestResources();
    CNotificationCenter::GetInstance()->CreateNotificationWindow();

    FrameworkServices::Hooks hooks;
    // The hooks hold the address of the fixture's log, so they see inMeeting and ipcConnected as
    // they are at the time of the call, and a test may assign a fresh ServiceLog to m_services
    // without setting the hooks again.
    ServiceLog* log = &m_services;
    hooks.logout = [log] { ++log->logouts; };
    hooks.autoLogin = [log] { ++log->autoLogins; };
    hooks.startConnectToRoom = [log] { ++log->connects; };
    hooks.clearRecentJoin = [log] { ++log->recentJoinClears; };
    hooks.isIpcConnected = [log] { return log->ipcConnected; };
    hooks.sendIpcExit = [log] { ++log->ipcExits; };
    hooks.showVirtualKeyboard = [log] { ++log->keyboardShows; };
    hooks.closeVirtualKeyboard = [log] { ++log->keyboardCloses; };
    hooks.hideMeetingAlert = [log] { ++log->alertHides; };
    hooks.isInMeeting = [log] { return log->inMeeting; };
    hooks.postQuit = [log](int code) { log->quits.push_back(code); };
    FrameworkServices::SetHooks(std::move(hooks));

    UseDisplays({Display(0, {0, 0, 1920, 1080}, true)});
    TestPage::RegisterForEveryType();
    RegisterTestDialogsForEveryType();
}

void RegisterTestDialogsForEveryType()
{
    for (DialogType type : kDialogTypes) {
        const DialogTypeInfo* info = GetDialogTypeInfo(type);
        if (!info || type == DialogType::SendProblemReport || type == DialogType::PrivacyPolicy)
            continue;
        const std::wstring name = Bsx::Utf8ToWide(info->name);
        // type and name are captured by value because the fill runs when a dialog is shown, long
        // after this loop has ended.
        DialogFactory::RegisterCommonDialogFill(type, [type, name](CommonDialog& dialog, const Bsx::CStringT& text) {
            dialog.HideAllParts();
            dialog.SetDialogWidth(320);
            dialog.SetTitle(name);
            if (dialog.m_pTitle)
                dialog.m_pTitle->SetVisible(true);
            // With an empty text the message stays hidden, as HideAllParts left it.
            if (!text.empty()) {
                dialog.SetMessage(text);
                dialog.ShowMessage(true);
            }
            // Returning here leaves this dialog without a button, so no click handled by this fill
            // can close it.
            if (type == DialogType::Connecting) {
                if (dialog.m_pWaitingGif)
                    dialog.m_pWaitingGif->SetVisible(true);
                return;
            }
            dialog.SetSingleButton(DialogFactory::GetInstance()->GetOkText());
            if (dialog.m_pOneButtonPanel)
                dialog.m_pOneButtonPanel->SetVisible(true);
            dialog.SetSingleButtonHandler([type](DuiLib::TNotifyUI* msg) {
                // The handler closes by type through the factory, so it needs no pointer to the
                // dialog that raised the click.
                if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
                    DialogFactory::GetInstance()->CloseDialog(type);
                return true;
            });
        });
    }
}

TestPage::TestPage(PageType pageType, bool marked) : m_marked(marked)
{
    SetTag(static_cast<UINT_PTR>(pageType));
    SetName(L"TestPage_" + std::to_wstring(TypeNumber(pageType)));
    SetBkColor(0xFF0F2337);
}

void TestPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    // Hiding does not count, but a second call with true on a page already visible does.
    if (visible)
        ++m_showCount;
}

void TestPage::RegisterForEveryType()
{
    for (PageType type : kPageTypes) {
        if (!GetPageTypeInfo(type))
            continue;
        PageRegistration registration;
        registration.create = [](const PageBuildContext& context) -> DuiLib::CControlUI* {
            return new TestPage(context.pageType, context.marked);
        };
        registration.showParameter = [](DuiLib::CControlUI* page, const Bsx::CStringT& parameter) {
            if (auto* test = dynamic_cast<TestPage*>(page))
                test->SetParameter(parameter);
        };
        PageController::RegisterPageFactory(type, std::move(registration));
    }
}

void FrameworkFixture::UseDisplays(std::vector<win::DisplayInfo> displays)
{
    // The argument is empty after the move, so the lines below read the member.
    m_displays = std::move(displays);
    win::SetHeadlessDisplays(m_displays);
    // The sources read the fixture's members each time they are called, so text set later with
    // SetConfiguredMonitor or SetStoredWhiteList is what the next call returns.
    MonitorData::GetInstance()->SetSources([this] { return m_displays; },
                                           [this] { return Bsx::CStringT(m_configuredMonitor); },
                                           [this] { return Bsx::CStringT(m_storedWhiteList); });
}

void FrameworkFixture::TearDown()
{
    // The framework goes first, while the home and the clock still exist. The clock was made first
    // and goes last.
    qbt_test::TearDownFramework();
    QBTAppData::DestroyInstance();
    ReslibShutdown();
    m_home.reset();
    m_clock.reset();
}

MainWindow* FrameworkFixture::CreateMainWindow(std::vector<win::DisplayInfo> displays)
{
    // An empty list keeps the displays already in use, either the default from SetUp or those of
    // an earlier UseDisplays.
    if (!displays.empty())
        UseDisplays(std::move(displays));
    MonitorData::GetInstance()->RefreshMonitors();
    MainWindow* window = MainWindow::GetInstance();
    window->CreateAndShow();
    return window;
}

win::DisplayInfo FrameworkFixture::Display(int index, RECT bounds, bool primary, std::wstring modelId, float scale)
{
    win::DisplayInfo info;
    info.index = index;
    info.bounds = bounds;
    // The work area is the whole display, with nothing set aside for a taskbar.
    info.workArea = bounds;
    info.scale = scale;
    info.name = L"DISPLAY-" + std::to_wstring(index);
    info.modelId = std::move(modelId);
    info.primary = primary;
    return info;
}
