/*
 * Fills in the calendar choice page and routes its clicks. The constructor builds the layout;
 * DoInit then finds the controls, sets their texts and hooks the three buttons to OnClick, which
 * tells them apart by the sender pointer.
 */
#include "ui/pages/setup/SelectCalendar.h"

#include "core/PageType.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/MainRoadUi.h"
#include "ui/pages/setup/SetupUi.h"

namespace {} // namespace

SelectCalendar::SelectCalendar(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::SelectCalendar));
}

void SelectCalendar::DoInit()
{
    // Nothing is typed until a box of the page is touched: a keyboard left up by the page before goes.
    setup_ui::CloseKeyboard();
    // The title and the tips are not kept as members, since nothing here changes them after this
    // point.
    setup_ui::SetTextAndName(mainroad::FindAs<DuiLib::CLabelUI>(this, L"SelectCalendar_Title_Label"),
                             setup_ui::Text(str::kChooseACalendar));
    setup_ui::SetTextAndName(mainroad::FindAs<DuiLib::CLabelUI>(this, L"SelectCalendar_Tips_Label"),
                             setup_ui::Text(str::kConnectTheRoomToACalendar));
    m_setUpLater = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectCalendar_SetUpLater_Button");
    m_signOut = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectCalendar_SignOut_Button");
    m_backArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectCalendar_Back_ButtonLayout");
    setup_ui::SetButtonText(m_setUpLater, setup_ui::Text(str::kSetUpLater));
    setup_ui::SetButtonText(m_signOut, setup_ui::Text(str::kSignOut));
    setup_ui::SizeBackArea(mainroad::FindAs<DuiLib::CLabelUI>(this, L"SelectCalendar_Back_Label"), m_backArea,
                           setup_ui::Text(str::kBackToRoomName), 10, 35);
    // Each pointer is checked first, so a button that was not found is passed over and the others
    // still work.
    for (DuiLib::CControlUI* control : {m_setUpLater, m_signOut, m_backArea})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &SelectCalendar::OnClick);
}

// Returns true on every path, for notifications that are not clicks as well as for a button with
// no action here.
bool SelectCalendar::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!setup_ui::IsClick(msg))
        return true;
    if (msg->pSender == m_signOut) {
        setup_ui::PostSignOut();
    } else if (msg->pSender == m_backArea) {
        // The target is named by its type, so where Back leads does not depend on which page was
        // shown before.
        PageController::GetInstance()->ShowPage(PageType::AddNewRoom, true, Bsx::CStringT());
    }
    // Set up later changes nothing on this page.
    return true;
}
