/*
 * Shows the no-rooms page and handles its two ways out, adding a room or going back. DoInit fills
 * in the texts, settles how going back signs out and sends off the list requests; after that the
 * page only reacts to clicks, which OnClick hands to AddNewRoom or Back. AddNewRoom empties the
 * shared app data of an earlier set-up before it opens the next page, because later pages choose
 * texts and actions from that data.
 */
#include "ui/pages/setup/NoVexaZeradFound.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/MainRoadUi.h"
#include "ui/pages/setup/SetupUi.h"

namespace K = QBTKeyConstants;

namespace {

// Both the return of the read and the value it fills in must be true. The value starts as false,
// so a read that leaves it untouched counts as not set.
bool NoVexaZeradFoundFlag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

} // namespace

NoVexaZeradFound::NoVexaZeradFound(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::NoVexaZeradFound));
}

void NoVexaZeradFound::DoInit()
{
    // Nothing is typed until a box of the page is touched: a keyboard left up by the page before goes.
    setup_ui::CloseKeyboard();
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"NoVexaZeradFound_Title_Label");
    m_tips = mainroad::FindAs<DuiLib::CLabelUI>(this, L"NoVexaZeradFound_Tips_Label");
    m_add = mainroad::FindAs<DuiLib::CButtonUI>(this, L"AddNewRoom_NextButton_Button");
    m_backArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"NoVexaZeradFound_Back_ButtonLayout");
    m_backLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"NoVexaZeradFound_Back_Label");

    setup_ui::SetTextAndName(m_title, setup_ui::Text(str::kNoRoomsYet));
    setup_ui::SetTextAndName(m_tips, setup_ui::Text(str::kThisAccountHasNoRoomsAdd));
    if (m_add) {
        const std::wstring text = setup_ui::Text(str::kAddNewRoom);
        const int width = setup_ui::Measure(m_add, text).cx;
        // Up to a text width of 235 the layout's own width stays; beyond it the button grows to
        // the text plus 20, so a text 260 wide gives a button of 280.
        if (width > kAddButtonTextLimit)
            m_add->SetFixedWidth(width + 20);
        setup_ui::SetTextAndName(m_add, text);
        m_add->OnNotify += DuiLib::MakeDelegate(this, &NoVexaZeradFound::OnClick);
    }

    // Decided once, from the flags as they stand now.
    m_backSignsOutAtOnce = NoVexaZeradFoundFlag(K::Key_IPC_IsSupportIPC) ||
                           NoVexaZeradFoundFlag(K::Key_IsPairedWithRoom) || NoVexaZeradFoundFlag(K::Key_IsJoinOnlyMode);
    // One flag set is enough for Sign Out; with none set the text is the back-to-pairing one. Back
    // reads the same member, so text and action stay paired even if a flag changes while the page
    // is open.
    setup_ui::SizeBackArea(m_backLabel, m_backArea,
                           setup_ui::Text(m_backSignsOutAtOnce ? str::kSignOut : str::kBackToPairing), 10, 35);
    if (m_backArea)
        m_backArea->OnNotify += DuiLib::MakeDelegate(this, &NoVexaZeradFound::OnClick);

    // The later steps need these lists; asking now saves a wait there.
    QBTController* controller = QBTController::GetInstance();
    controller->RequestVexaPresenceCalendarList();
    if (IQBTAppService* service = controller->GetService())
        (void)service->RequestLocationList();
}

bool NoVexaZeradFound::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!setup_ui::IsClick(msg))
        return true;
    if (msg->pSender == m_add)
        AddNewRoom();
    else if (msg->pSender == m_backArea)
        Back();
    return true;
}

void NoVexaZeradFound::AddNewRoom()
{
    QBTAppData* store = QBTAppData::GetInstance();
    // All of this must come before ShowPage. SelectLocation, for one, reads the calendar service
    // to choose its back text and the assigned location id to decide what its skip button does, so
    // leftovers would steer the set-up of the new room.
    store->RemoveBoolValue(K::Key_IsRenameRoom);
    store->RemoveStringValue(K::Key_NewCreatedRoomName);
    store->RemoveStringValue(K::Key_NewCreatedRoomEmail);
    store->SetStringValue(K::RoomEmail, Bsx::CStringT());
    store->SetCalendarServiceInfo(CalendarServiceInfo{});
    store->SetCalendarResource(CalendarResourceInfo{});
    store->SetAssignedLocationId(Bsx::CStringT());
    PageController::GetInstance()->ShowPage(PageType::AddNewRoom, true, Bsx::CStringT());
}

void NoVexaZeradFound::Back()
{
    // Posting is enough on this path; the other one dispatches the notification directly and then
    // opens the login page itself.
    if (!m_backSignsOutAtOnce) {
        setup_ui::PostSignOut();
        return;
    }
    // The sign-out replaces this page inside the call (the library deletes it after this
    // handler); nothing of the page is touched after it.
    CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::SignOut, 0, 0);
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, Bsx::CStringT());
}
