#include "ui/pages/settings/SettingsStyle.h"

#include "core/QBTController.h"
#include "duilib/UIHighDpi.h"
#include "ui/framework/MainWindow.h"

namespace settings {

bool InMeeting()
{
    return QBTController::GetInstance()->IsInMeeting();
}

namespace {
RECT MainWindowRect()
{
    RECT rc{0, 0, 0, 0};
    const HWND hwnd = MainWindow::GetInstance()->GetHWND();
    if (!hwnd || !DuiLib::CHighDpi::GetWindowRectHdpi(hwnd, &rc))
        return RECT{0, 0, 0, 0};
    return rc;
}
} // namespace

int MainWindowHeight()
{
    const RECT rc = MainWindowRect();
    return rc.bottom - rc.top;
}

int MainWindowWidth()
{
    const RECT rc = MainWindowRect();
    return rc.right - rc.left;
}

} // namespace settings
