/*
 * Takes the new room's name and decides from the store whether Next creates a room, renames the
 * one already created or just moves on. The answers of the service come back as notifications to
 * myCreateRoomResult and myUpdateRoomResult, which either confirm the name and go to the calendar
 * step or undo what was stored and show a tip. The typed name travels through the store under
 * Key_NewCreatedRoomName, while m_confirmedName holds the last accepted one for comparison.
 * ApplyName keeps the buttons in step with the text and has to be called by hand after the page
 * sets the text itself.
 */
#include "ui/pages/setup/AddNewRoom.h"

#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/MainRoadUi.h"
#include "ui/pages/setup/SetupUi.h"

namespace K = QBTKeyConstants;

namespace {

// Both result handlers pick the tip about a name already in use for this result.
constexpr int kNameTaken = 4001;

#define ADD_ROOM_LOG(level)                                                                                            \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: AddNewRoom, "

} // namespace

AddNewRoom::AddNewRoom(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::AddNewRoom));
}

AddNewRoom::~AddNewRoom() {}

void AddNewRoom::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->RegisterNotification(QBTNotificationId::CreateRoomResult, this);
    center->RegisterNotification(QBTNotificationId::RoomNameOrPasscodeUpdated, this);
}

void AddNewRoom::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::CreateRoomResult)
        myCreateRoomResult(a);
    else if (id == QBTNotificationId::RoomNameOrPasscodeUpdated)
        myUpdateRoomResult(a);
}

void AddNewRoom::DoInit()
{
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"AddNewRoom_Title_Label");
    m_signOut = mainroad::FindAs<DuiLib::CButtonUI>(this, L"AddNewRoom_SignOut_Button");
    m_name = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"AddNewRoom_RoomName_RichEdit");
    m_next = mainroad::FindAs<DuiLib::CButtonUI>(this, L"AddNewRoom_NextButton_Button");
    m_backArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"AddNewRoom_Back_ButtonLayout");
    m_backLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"AddNewRoom_Back_Label");
    m_clear = mainroad::FindAs<DuiLib::CControlUI>(this, L"AddNewRoom_Clear_Button");
    // One handler serves all four controls and tells them apart by the sender.
    for (DuiLib::CControlUI* control :
         {static_cast<DuiLib::CControlUI*>(m_signOut), static_cast<DuiLib::CControlUI*>(m_next), m_backArea, m_clear})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &AddNewRoom::OnClick);

    setup_ui::SetTextAndName(m_title, setup_ui::Text(str::kNameTheNewRoom));
    setup_ui::SetButtonText(m_signOut, setup_ui::Text(str::kSignOut));
    setup_ui::SetButtonText(m_next, setup_ui::Text(str::kNext2342));
    setup_ui::SetNextEnabled(m_next, false);
    setup_ui::SizeBackArea(m_backLabel, m_backArea, setup_ui::Text(str::kChooseARoom), 10, 35);

    // On a return visit this brings back the name given earlier, both to fill the box and to let
    // Next see whether it was changed.
    m_confirmedName = QBTAppData::GetInstance()->GetStringValue(K::Key_NewCreatedRoomName);
    const int windowWidth = setup_ui::WindowWidth();
    const int boxWidth = setup_ui::ColumnWidth(windowWidth);
    if (m_name) {
        // A rich edit reports only the events its mask asks for; the bits are added so that those
        // already set stay.
        m_name->SetEventMask(m_name->GetEventMask() | setup_ui::kRichEditNotifyBits);
        m_name->OnNotify += DuiLib::MakeDelegate(this, &AddNewRoom::OnRoomNameNotify);
        m_name->OnEvent += DuiLib::MakeDelegate(this, &AddNewRoom::OnRoomNameEvent);
        m_name->SetFixedWidth(boxWidth);
        m_name->SetFocus();
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    }
    if (m_clear) {
        setup_ui::PlaceFloating(m_clear, setup_ui::BoxClearRect(windowWidth, boxWidth));
        m_clear->SetAccessibleName(setup_ui::Text(str::kClearAll));
        m_clear->SetVisible(false);
    }
    if (m_name && !m_confirmedName.empty())
        m_name->SetText(m_confirmedName);
    // Filling the box above raises no "textchanged", so the state of Next and the clear button is
    // worked out here, after both were first switched off.
    ApplyName(m_name ? m_name->GetText() : std::wstring());
    RegisterNotifications();
}

// Next and the clear button follow one rule: any text turns them on, an empty box turns them off.
// The text also becomes the accessible name of the box.
void AddNewRoom::ApplyName(const std::wstring& name)
{
    setup_ui::SetNextEnabled(m_next, !name.empty());
    mainroad::SetVisibleIf(m_clear, !name.empty());
    if (m_name)
        m_name->SetAccessibleName(name);
}

bool AddNewRoom::OnRoomNameNotify(DuiLib::TNotifyUI* msg)
{
    // Enter does nothing here: Next is the one way on.
    if (msg && m_name && msg->pSender == m_name && msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        ApplyName(m_name->GetText());
    return true;
}

// Touching the box brings the keyboard back after it was closed, for example by the clear button.
bool AddNewRoom::OnRoomNameEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP)
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    return true;
}

bool AddNewRoom::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!setup_ui::IsClick(msg))
        return true;
    setup_ui::CloseKeyboard();
    if (msg->pSender == m_signOut) {
        setup_ui::PostSignOut();
    } else if (msg->pSender == m_backArea) {
        // With no rooms in the list there is nothing to select, so Back leads to the page for that
        // case.
        const bool noRooms = QBTAppData::GetInstance()->GetRoomList().empty();
        PageController::GetInstance()->ShowPage(noRooms ? PageType::NoVexaZeradFound : PageType::SelectRoom, true,
                                                Bsx::CStringT());
    } else if (msg->pSender == m_next) {
        AddNewRoom_Next_Button_Click();
    } else if (msg->pSender == m_clear && m_name) {
        // Setting a text sends no "textchanged": the page applies it itself.
        m_name->SetText(std::wstring());
        ApplyName(std::wstring());
    }
    return true;
}

// An empty name ends the method before anything is sent or stored.
void AddNewRoom::AddNewRoom_Next_Button_Click()
{
    ADD_ROOM_LOG(1) << "AddNewRoom_Next_Button_Click begin ";
    const std::wstring name = m_name ? std::wstring(m_name->GetText()) : std::wstring();
    if (name.empty())
        return;
    QBTAppData* store = QBTAppData::GetInstance();
    QBTController* controller = QBTController::GetInstance();
    // The stored e-mail tells whether the room exists. Without it a room is created, whatever the
    // name. With it and "Room A" confirmed, typing "Room B" sends a rename, and leaving "Room A"
    // goes straight to the calendars.
    if (store->GetStringValue(K::Key_NewCreatedRoomEmail).IsEmpty())
        controller->CreateNewRoom(Bsx::CStringT(name), Bsx::CStringT());
    else if (name != m_confirmedName)
        controller->UpdateRoomNamerOrLockCode(true, Bsx::CStringT(name), Bsx::CStringT());
    else
        controller->NavigateToSelectCalendar(true);
    // The result handlers read the name from here when it is accepted, so this relies on their
    // results arriving after the method has returned.
    store->SetStringValue(K::Key_NewCreatedRoomName, Bsx::CStringT(name));
}

// The accepted name is taken from the store, not from the box, which the user may have edited
// since the request.
void AddNewRoom::myCreateRoomResult(int result)
{
    if (result == 0) {
        m_confirmedName = QBTAppData::GetInstance()->GetStringValue(K::Key_NewCreatedRoomName);
        QBTController::GetInstance()->NavigateToSelectCalendar(false);
        return;
    }
    ADD_ROOM_LOG(1) << "myCreateRoomResult(), create room failed, result = " << result << " ";
    DialogFactory::GetInstance()->CloseConnectingDialog();
    QBTAppData* store = QBTAppData::GetInstance();
    // Everything kept for the failed room goes, above all the e-mail: with it gone, the next press
    // of Next creates a room instead of renaming one.
    store->RemoveBoolValue(K::Key_IsRenameRoom);
    store->RemoveStringValue(K::Key_NewCreatedRoomEmail);
    store->RemoveStringValue(K::Key_NewCreatedRoomName);
    store->RemoveStringValue(K::Key_RoomLockCode);
    setup_ui::ShowTip(result == kNameTaken ? str::kARoomWithThisNameAlready : str::kTheRoomCouldNotBeCreated);
}

void AddNewRoom::myUpdateRoomResult(int result)
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (result == 0) {
        bool rename = false;
        // A success counts only when the rename flag is present and true; otherwise the page
        // neither changes the confirmed name nor moves on.
        if (!store->GetBoolValue(K::Key_IsRenameRoom, rename) || !rename)
            return;
        m_confirmedName = store->GetStringValue(K::Key_NewCreatedRoomName);
        store->UpdateCreatedRoomInfo(std::string());
        QBTController::GetInstance()->NavigateToSelectCalendar(false);
        return;
    }
    ADD_ROOM_LOG(1) << "myUpdateRoomResult(), update room failed, result = " << result << " ";
    DialogFactory::GetInstance()->CloseConnectingDialog();
    // The room keeps the name the service last accepted; the refused one is not taken as done.
    store->SetStringValue(K::Key_NewCreatedRoomName, Bsx::CStringT(m_confirmedName));
    setup_ui::ShowTip(result == kNameTaken ? str::kARoomWithThisNameAlready : str::kTheRoomCouldNotBeRenamed);
}
