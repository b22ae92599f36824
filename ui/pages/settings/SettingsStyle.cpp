/*
 * Works out sizes and colours for the device pages from two inputs, whether a meeting is on and
 * whether the settings are locked. Nothing is kept between calls, so pages and rows must call
 * again after either changes.
 */
#include "ui/pages/settings/SettingsStyle.h"

#include "core/QBTAppData.h"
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
    // Both a missing window and a failed query give an empty rectangle, so height and width come
    // out as 0.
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

void ApplyPageWidths(int hostWidth, DuiLib::CControlUI* left, DuiLib::CControlUI* right, DuiLib::CControlUI* listHolder,
                     std::initializer_list<DuiLib::CControlUI*> columnControls)
{
    const bool meeting = InMeeting();
    Show(left, !meeting);
    Show(right, !meeting);
    // The side columns are already switched by now, even with no width known.
    if (hostWidth <= 0)
        return;
    if (meeting) {
        if (listHolder)
            listHolder->SetFixedWidth(hostWidth);
        return;
    }
    // A host 1001 wide halves to 500, giving a column of 416.
    const int w = ColumnWidth(hostWidth);
    if (listHolder)
        listHolder->SetFixedWidth(w);
    for (DuiLib::CControlUI* c : columnControls)
        if (c)
            c->SetFixedWidth(w);
}

void ColourRow(DuiLib::CControlUI* root, std::initializer_list<DuiLib::CLabelUI*> names, DuiLib::CControlUI* separator,
               DuiLib::CControlUI* tick)
{
    const bool meeting = InMeeting();
    const Palette& p = meeting ? kLight : kDark;
    const bool locked = QBTAppData::GetInstance()->IsLockSettingOn();
    // Outside a meeting the row's background is left as it was.
    if (meeting && root)
        root->SetBkColor(0xFFFFFFFF);
    for (DuiLib::CLabelUI* label : names) {
        if (!label)
            continue;
        label->SetTextColor(locked ? p.lockedText : p.text);
        label->SetDisabledTextColor(p.lockedText);
    }
    if (separator)
        separator->SetBkColor(p.rowSeparator);
    if (tick)
        tick->SetBkImage(p.tick);
}

} // namespace settings
