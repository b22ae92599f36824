/*
 * Lets the user choose which room to sign in to, search the rooms, add one or sign out. DoInit
 * binds the controls and shows the rooms from QBTAppData; typing leads through FilterZerad and
 * FilterRooms to ShowRooms, which rebuilds the list. A tapped row comes back as an index into
 * m_shownRooms, whose address is stored before the login starts. m_shownRooms and the list
 * therefore have to change together, which is why rows are added only by AddRoomRow.
 */
#include "ui/pages/home/SelectRoom.h"

#include <algorithm>
#include <cwctype>

#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTUtils.h"
#include "qbt_sdk/IQBTAppService.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/MainRoadUi.h"

namespace K = QBTKeyConstants;

namespace {

constexpr DWORD kSelectRoomRichEditNotifyBits = 0x20001;

std::wstring SelectRoomLower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring SelectRoomWide(const std::string& text)
{
    return Bsx::Utf8ToWide(text);
}

void SelectRoomCloseKeyboard()
{
    QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
}

} // namespace

// Keeps the order of the rooms and matches anywhere in a text: "  Lab " is trimmed and lowered to
// "lab" and finds "Blue Lab". A search of nothing but blanks returns every room.
std::vector<RoomListEntry> FilterRooms(const std::vector<RoomListEntry>& rooms, const std::wstring& searchText)
{
    const std::wstring search = SelectRoomLower(mainroad::Trimmed(searchText));
    if (search.empty())
        return rooms;
    std::vector<RoomListEntry> kept;
    for (const RoomListEntry& room : rooms) {
        // First text: the room name; third: the display name. The address is not searched.
        if (SelectRoomLower(SelectRoomWide(room.roomName)).find(search) != std::wstring::npos ||
            SelectRoomLower(SelectRoomWide(room.roomText)).find(search) != std::wstring::npos)
            kept.push_back(room);
    }
    return kept;
}

SelectRoom::SelectRoom(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::SelectRoom));
    RegisterNotifications();
}

SelectRoom::~SelectRoom() {}

void SelectRoom::RegisterNotifications()
{
    // Keyboard changes arrive through OnNotification, where a value of 1 means shown and any other
    // value hidden.
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::VirtualKeyboard, this);
}

void SelectRoom::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::VirtualKeyboard)
        OnKeyboardChanged(a == 1);
}

void SelectRoom::DoInit()
{
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SelectRoom_Title_Label");
    m_searchArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectRoom_RoomList_Layout");
    m_search = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"SelectRoom_Search_Edit");
    m_clear = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectRoom_Clear_Button");
    m_list = mainroad::FindAs<DuiLib::CListUI>(this, L"SelectRoom_Zerad_List");
    m_signOut = mainroad::FindAs<DuiLib::CButtonUI>(this, L"SelectRoom_SignOut_Button");
    m_addRoom = mainroad::FindAs<DuiLib::CButtonUI>(this, L"SelectRoom_AddRoom_Button");
    m_body = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectRoom_Body_Layout");
    m_placeholder1 = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectRoom_Placeholder_1_1");
    m_placeholder2 = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectRoom_Placeholder_2_1");
    m_placeholder3 = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectRoom_Placeholder_3");
    if (m_list)
        m_list->SetIsTouchMode(true);

    mainroad::SetTextById(m_title, str::kChooseARoom);
    mainroad::SetAccessibleText(m_title, mainroad::Text(str::kChooseARoom));
    // The page is named by its title: a reader says it as the focus comes into the page.
    SetAccessibleName(mainroad::Text(str::kChooseARoom));
    // The list says what its rows are for, as the page does.
    if (m_list)
        m_list->SetAccessibleName(mainroad::Text(str::kChooseARoom));
    mainroad::SetTextById(m_signOut, str::kSignOut);
    mainroad::SetTextById(m_addRoom, str::kAddRoom);
    if (m_search) {
        m_search->SetPromptText(mainroad::Text(str::kSearch));
        // Adds to the mask already set, so events the control asked for itself keep coming.
        m_search->SetEventMask(m_search->GetEventMask() | kSelectRoomRichEditNotifyBits);
        m_search->OnEvent += DuiLib::MakeDelegate(this, &SelectRoom::OnSearchEvent);
        m_search->OnNotify += DuiLib::MakeDelegate(this, &SelectRoom::OnSearchNotify);
    }
    // One handler serves all three buttons and tells them apart by the sender.
    for (DuiLib::CControlUI* button :
         {static_cast<DuiLib::CControlUI*>(m_signOut), m_clear, static_cast<DuiLib::CControlUI*>(m_addRoom)})
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &SelectRoom::OnClick);
    mainroad::SetVisibleIf(m_clear, false);
    if (m_list)
        m_list->OnEvent += DuiLib::MakeDelegate(this, &SelectRoom::OnListEvent);

    bool canCreate = false;
    QBTAppData* store = QBTAppData::GetInstance();
    // A missing key and a stored false both hide Add Room, so creating rooms has to be allowed
    // explicitly.
    if (!store->GetBoolValue(K::Key_CanCreateRoom, canCreate) || !canCreate) {
        mainroad::SetVisibleIf(m_addRoom, false);
    } else {
        // The set-up pages after Add Room need these; asking now saves a wait there.
        QBTController* controller = QBTController::GetInstance();
        controller->RequestVexaPresenceCalendarList();
        if (IQBTAppService* service = controller->GetService())
            (void)service->RequestLocationList();
    }

    const RECT window = mainroad::MainWindowRect();
    m_windowHeight = window.bottom - window.top;

    // With no rooms the search area keeps the visibility the layout gave it; the overflow test
    // below is not reached.
    const std::vector<RoomListEntry> rooms = store->GetRoomList();
    if (rooms.empty())
        return;
    ShowRooms(rooms);
    // Search appears only when the rows would fill the window less kSearchReserve. While the area
    // is hidden, FilterZerad does nothing, so a short list is never filtered.
    const bool overflow = static_cast<int>(rooms.size()) * kRowHeight >= m_windowHeight - kSearchReserve;
    mainroad::SetVisibleIf(m_searchArea, overflow);
    mainroad::SetVisibleIf(m_clear, false);
}

void SelectRoom::SetVisible(bool visible)
{
    // The keyboard is closed before the page hides, so it is not left standing over the next page.
    if (!visible && m_search)
        SelectRoomCloseKeyboard();
    DuiLib::CContainerUI::SetVisible(visible);
    // Focus goes to the title, whose accessible text a reader can then speak; without a manager
    // there is no window to take the focus.
    if (visible && m_title && GetManager())
        m_title->SetFocus();
}

// Records and rows are both emptied first, so index i means the same room in each once the loop
// has run. The first row is then highlighted, which does not sign in.
void SelectRoom::ShowRooms(const std::vector<RoomListEntry>& rooms)
{
    m_shownRooms.clear();
    if (m_list)
        m_list->RemoveAll();
    for (const RoomListEntry& room : rooms)
        AddRoomRow(room);
    if (m_list && m_list->GetCount() > 0)
        m_list->SelectItem(0, false, false);
}

void SelectRoom::AddRoomRow(const RoomListEntry& room)
{
    if (!m_list)
        return;
    // Record and row are added as a pair, and neither is when the list is missing. A record
    // without its row would shift every later index and sign in to the wrong room.
    m_shownRooms.push_back(room);
    auto* row = new RoomListItem(m_paintManager, m_owner);
    row->SetSink(this);
    row->SetFixedHeight(kRowHeight);
    m_list->Add(row);
    // roomText goes in as the row's first text and roomName as its second. The row hides its first
    // label when that text is empty, so a room without a roomText shows its roomName alone.
    row->SetRoom(SelectRoomWide(room.roomText), SelectRoomWide(room.roomName));
}

bool SelectRoom::OnSearchEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP)
        QBTUtils::ShowVirtualKeyboard();
    return true;
}

bool SelectRoom::OnSearchNotify(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        FilterZerad();
    return true;
}

// Dragging the list puts the keyboard away, so it does not cover the rows being looked for.
bool SelectRoom::OnListEvent(DuiLib::TEventUI* event)
{
    if (event && event->Type == DuiLib::UIEVENT_LISTMOVE_BEGIN)
        SelectRoomCloseKeyboard();
    return true;
}

void SelectRoom::FilterZerad()
{
    if (!m_search || !m_searchArea || !m_clear || !m_searchArea->IsVisible())
        return;
    const std::wstring search = SelectRoomLower(mainroad::Trimmed(m_search->GetText()));
    // Compared after trimming and lowering, so going from "Lab" to "lab " does not rebuild the
    // list or lose its scroll position.
    if (search == m_lastSearch)
        return;
    m_lastSearch = search;
    m_clear->SetVisible(!search.empty());
    // Filters the stored list, not m_shownRooms, so that deleting a letter brings back rooms the
    // longer search had removed.
    ShowRooms(FilterRooms(QBTAppData::GetInstance()->GetRoomList(), search));
}

bool SelectRoom::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_signOut) {
        SignOut();
    } else if (msg->pSender == m_addRoom) {
        AddRoom();
    } else if (msg->pSender == m_clear && m_search) {
        m_search->SetText(std::wstring());
        // Called directly, so the list is reset whether or not SetText sends a text change; if it
        // does, the second call finds the same search and returns.
        FilterZerad();
        m_search->SetFocus();
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    }
    return true;
}

// With a room lock passcode this only starts the sign-out and stays on the page; without one it
// signs out and moves to the login page at once.
void SelectRoom::SignOut()
{
    QBTController* controller = QBTController::GetInstance();
    if (!QBTAppData::GetInstance()->GetLoginInfo().roomLockPasscode.empty()) {
        // The passcode dialog signs out once the right code is typed; until then the room stays
        // signed in, so the page stays too (a cancelled dialog leaves everything as it was).
        m_signOutPending = true;
        controller->LogoutFromRoomList();
        return;
    }
    controller->LogoutFromRoomList();
    // This page goes away inside the call; its deletion waits for the click to end.
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, Bsx::CStringT());
}

// Drops the name, address, calendar and location left from an earlier room before the next page
// opens, so the new room does not inherit them.
void SelectRoom::AddRoom()
{
    QBTAppData* store = QBTAppData::GetInstance();
    store->RemoveBoolValue(K::Key_IsRenameRoom);
    store->RemoveStringValue(K::Key_NewCreatedRoomName);
    store->RemoveStringValue(K::Key_NewCreatedRoomEmail);
    store->SetStringValue(K::RoomEmail, Bsx::CStringT());
    store->SetCalendarServiceInfo(CalendarServiceInfo{});
    store->SetCalendarResource(CalendarResourceInfo{});
    store->SetAssignedLocationId(Bsx::CStringT());
    PageController::GetInstance()->ShowPage(PageType::AddNewRoom, true, Bsx::CStringT());
}

// Called by a row for a tap. An index outside the shown rooms or a room without an address ends
// here, with no login and the stored address unchanged.
void SelectRoom::OnRoomListItemClick(int index)
{
    if (!m_list)
        return;
    if (m_search)
        SelectRoomCloseKeyboard();
    if (index < 0 || static_cast<size_t>(index) >= m_shownRooms.size())
        return;
    const std::string& address = m_shownRooms[static_cast<size_t>(index)].roomAddress;
    if (address.empty())
        return;
    // Stored before the login call, so the chosen room is already in place when the login starts.
    QBTAppData::GetInstance()->SetStringValue(K::RoomEmail, Bsx::CStringT(SelectRoomWide(address)));
    (void)QBTController::GetInstance()->LoginWithRefreshToken(false);
}

void SelectRoom::OnKeyboardChanged(bool shown)
{
    // Compares with whether the body was covered, not with whether the keyboard was shown. A
    // keyboard that stayed clear of the body is thus measured again at the next notice, while
    // repeats during covering change nothing.
    if (!m_placeholder1 || !m_placeholder2 || !m_placeholder3 || !m_body || shown == m_keyboardCovered)
        return;
    const int top = QBTAppData::GetInstance()->GetIntValue(K::Key_VirtualKeyboard_Top);
    // The keyboard's top is in layout units, as the spacer's height is; the body's place pixels.
    const bool covered = shown && top < m_body->Unscaled(m_body->GetPos().bottom);
    m_placeholder1->SetVisible(!covered);
    m_placeholder2->SetVisible(!covered);
    m_placeholder3->SetVisible(covered);
    m_keyboardCovered = covered;
    // The third spacer stands in for the other two and takes the height from the keyboard's top to
    // the window's bottom, which lifts the body clear.
    if (covered)
        m_placeholder3->SetFixedHeight(mainroad::MainWindowRect().bottom - top);
}
