/*
 * Connects the home pages to the rest of the program. RegisterHomePages gives the page controller
 * a factory for its page types, registers the meeting list as a sub-page, and installs callbacks
 * that let the framework, the schedule window and the controller reach the home page's state.
 * Nothing is built here; pages are created when a factory is called.
 */
#include "ui/pages/PageRegistry.h"

#include "core/QBTController.h"
#include "services/meetings/MeetingAlertMgr.h"
#include "services/schedule/ScheduleWindow.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/BlankPage.h"
#include "ui/pages/home/ConnectZeradFailed.h"
#include "ui/pages/home/DimScreenBlank.h"
#include "ui/pages/home/HomeSubPages.h"
#include "ui/pages/home/MainPage.h"
#include "ui/pages/home/MeetingAlert.h"
#include "ui/pages/home/MeetingList.h"
#include "ui/pages/home/NoNetwork.h"
#include "ui/pages/home/ReceiveRoomInvitation.h"

namespace {

template <class Page>
void Register(PageType type)
{
    // The lambda captures nothing; the page type is fixed by the template argument, and the new
    // page is handed out as a raw pointer.
    PageController::RegisterPageFactory(type, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
        return new Page(context.paintManager, context.owner);
    });
}

// What a sign-out does to the home page: no tab chosen, and when the page is up its sub-pages
// go and the rail is rebuilt.
void ResetMainPage()
{
    // The tab is reset even when no main page is up, so the schedule window's provider reports no
    // tab after a sign-out.
    CurrentHomeTab = HomeTabNone;
    auto* page = dynamic_cast<MainPage*>(PageController::GetInstance()->GetPage(PageType::MainPage));
    if (!page || !page->IsVisible())
        return;
    page->RemoveContentPages();
    page->UpdateNavigationBar();
}

} // namespace

void RegisterHomePages()
{
    Register<MainPage>(PageType::MainPage);
    Register<ConnectZeradFailed>(PageType::ConnectZeradFailed);
    Register<MeetingAlert>(PageType::MeetingAlert);
    Register<NoNetwork>(PageType::NoNetwork);
    Register<ReceiveRoomInvitation>(PageType::ReceiveRoomInvitation);
    Register<DimScreenBlank>(PageType::DimScreenBlank);
    Register<BlankPage>(PageType::BlankPage);

    RegisterHomeSubPage(HomeSubPage::MeetingList,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            return static_cast<DuiLib::CControlUI*>(new MeetingList(paintManager, owner));
                        });

    // The page controller leaves the alert when it takes the alert page down for another one.
    FrameworkServices::GetHooks().hideMeetingAlert = [] { MeetingAlertMgr::GetInstance()->HideAlertPage(); };
    ScheduleWindow::SetHomeTabProvider([] { return static_cast<int>(CurrentHomeTab); });
    QBTController* controller = QBTController::GetInstance();
    // The hooks are copied, one is changed and the whole set is written back; starting from an
    // empty set would drop hooks installed elsewhere.
    QBTController::Hooks hooks = controller->GetHooks();
    hooks.resetMainPage = ResetMainPage;
    controller->SetHooks(std::move(hooks));
}
