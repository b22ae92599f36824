// The tear-down the fixtures with a main window share: the keyboard utility, the window, pages
// and dialogs go, what their closing posted runs, then the notification window, the displays and
// the framework's hooks are reset so the next test starts from none.
#pragma once

#include "common/Util/KWNotificationCenter.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/HomeSubPages.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win_room/RoomInclude/MonitorData.h"

namespace qbt_test {

inline void TearDownFramework()
{
    // The keyboard utility is registered with the notification center that goes below; one left
    // behind would miss its own show requests in the next test.
    QBTVirtualKeyboardUtils::DestroyInstance();
    MainWindow::DestroyInstance();
    PageController::DestroyInstance();
    DialogFactory::DestroyInstance();
    PageController::ClearPageFactories();
    DialogFactory::ClearRegistrations();
    ClearHomeSubPages();
    win::MessageLoop::Current()->RunPending();
    CNotificationCenter::GetInstance()->Destroy();
    MonitorData::GetInstance()->SetSources({}, {}, {});
    win::SetHeadlessDisplays({});
    FrameworkServices::ResetHooks();
}

} // namespace qbt_test
