/*
 * Walks the location tree held in the app data and lets a tap either open a location or assign it
 * to the room. CollectRootRows picks the top rows and BuildPathMaps their breadcrumb texts;
 * entering a location pushes its id on m_enteredIds and keeps it in m_current, and Back undoes one
 * such step. The list is rebuilt for every change of level or search text, from m_topRows while
 * m_topView is set and from the children of m_current otherwise. The result of an assignment comes
 * back later as a notification.
 */
#include "ui/pages/setup/SelectLocation.h"

#include <algorithm>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/MainRoadUi.h"
#include "ui/pages/setup/SetupUi.h"

namespace {

constexpr int kLocationRefused = 4801;
// The order is the priority for the top view: the first code found anywhere in the tree wins, and
// 70 and 80 are tried only after 10.
constexpr int kLevelCodesInOrder[] = {60, 50, 40, 30, 20, 10, 70, 80};
constexpr int kNoPathCode = 80;
const std::string kSeparator = " > ";

std::string Joined(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + kSeparator + name;
}

// Collects the nearest nodes with the code on each branch. A match ends its branch, so a node with
// the same code below it does not become a row of its own but is reached by entering the match.
void CollectLevel(const LocationNode& node, int code, const std::string& path, std::vector<LocationItemInfo>& out)
{
    if (node.value == code) {
        out.push_back(LocationItemInfo{node, path});
        return;
    }
    for (const LocationNode& child : node.children) {
        // The path holds the names above a node, not its own. Looking for code 10 through A, B
        // (30) and C (10), B gets the path "A" and C gets "A > B". A child with a value of 80 or
        // more starts again with an empty path.
        const std::string childPath = child.value < kNoPathCode ? Joined(path, node.text1) : std::string();
        CollectLevel(child, code, childPath, out);
    }
}

void MapDescendants(const LocationNode& node, const std::string& entry, std::map<std::string, std::string>& paths)
{
    for (const LocationNode& child : node.children) {
        const std::string childEntry = Joined(entry, child.text1);
        paths[child.id] = childEntry;
        MapDescendants(child, childEntry, paths);
    }
}

// Opens a log line with the class name; the caller streams the rest and ends the statement.
#define LOCATION_LOG(level)                                                                                            \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: SelectLocation, "

} // namespace

// Rows of different codes are never mixed, because the loop stops at the first code that gives a
// row. If the root itself has that code it is the only row; if no code matches, the result is
// empty.
std::vector<LocationItemInfo> CollectRootRows(const LocationNode& root)
{
    std::vector<LocationItemInfo> rows;
    for (int code : kLevelCodesInOrder) {
        CollectLevel(root, code, std::string(), rows);
        if (!rows.empty())
            break;
    }
    return rows;
}

void BuildPathMaps(const std::vector<LocationItemInfo>& rows, std::map<std::string, std::string>& paths)
{
    for (const LocationItemInfo& row : rows) {
        const std::string entry = Joined(row.path, row.node.text1);
        // A row with path "A > B" and name "C" is stored as "A > B > C", and its descendants
        // continue from there. Entries are overwritten by id, so running this again on each return
        // to the top view is harmless.
        paths[row.node.id] = entry;
        MapDescendants(row.node, entry, paths);
    }
}

// Searches depth first and writes to parent only on success. The starting node is not compared
// with the id itself, so a caller must check for that case first, as Back does.
bool FindParent(const LocationNode& node, const std::string& childId, LocationNode& parent)
{
    for (const LocationNode& child : node.children) {
        if (child.id == childId) {
            parent = node;
            return true;
        }
        if (FindParent(child, childId, parent))
            return true;
    }
    return false;
}

// The bar appears once the rows would fill the window less 203: in a window 1000 high, rows adding
// up to 797 or more bring it up.
bool LocationSearchBarShown(int rows, int windowHeight)
{
    return rows * setup_ui::kRowHeight >= windowHeight - SelectLocation::kSearchReserve;
}

// The chosen calendar service is tested before the list of offered resources, so it wins when both
// are present. Back uses this result to pick its target page, so a new text here needs a matching
// case there.
unsigned int LocationBackTextId()
{
    const QBTAppData* store = QBTAppData::GetInstance();
    if (!store->GetCalendarServiceInfo().serviceId.empty())
        return str::kBackToCalendars;
    if (!store->GetCalendarResourceList().empty())
        return str::kBackToCalendarServices;
    return str::kBackToRoomName;
}

// The names are UTF-8, so they are widened before the comparison that ignores case. Equal names
// give false both ways, which std::sort requires.
bool CompareLocationByName(const LocationNode& a, const LocationNode& b)
{
    return Bsx::CStringT(Bsx::Utf8ToWide(a.text1)).CompareNoCase(Bsx::Utf8ToWide(b.text1).c_str()) < 0;
}

SelectLocation::SelectLocation(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::SelectLocation));
}

SelectLocation::~SelectLocation() {}

void SelectLocation::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->RegisterNotification(QBTNotificationId::AssignRoomLocationResult, this);
    center->RegisterNotification(QBTNotificationId::VirtualKeyboard, this);
}

void SelectLocation::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::AssignRoomLocationResult)
        myAssignRoomLocationResult(a);
    else if (id == QBTNotificationId::VirtualKeyboard)
        OnKeyboardStateChanged(a);
}

void SelectLocation::DoInit()
{
    // Nothing is typed until a box of the page is touched: a keyboard left up by the page before goes.
    setup_ui::CloseKeyboard();
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SelectLocation_Title_Label");
    m_breadcrumb = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SelectLocation_Location_Label");
    m_backArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectLocation_Back_ButtonLayout");
    m_backLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SelectLocation_Back_Label");
    m_signOut = mainroad::FindAs<DuiLib::CButtonUI>(this, L"SelectLocation_SignOut_Button");
    m_skip = mainroad::FindAs<DuiLib::CButtonUI>(this, L"SelectLocation_SetUpWithoutFloor_Button");
    m_clear = mainroad::FindAs<DuiLib::CButtonUI>(this, L"SelectLocation_Clear_Button");
    m_search = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"SelectLocation_Search_Edit");
    m_list = mainroad::FindAs<DuiLib::CListUI>(this, L"SelectLocation_LocationList_List");
    m_listLayout = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectLocation_LocationList_Layout");
    m_searchBar = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectLocation_LocationSearch_HorizontalLayout");
    m_keyboardSpacer = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectLocation_BottomKeyboard_Control");

    if (m_signOut)
        setup_ui::SetButtonText(m_signOut, setup_ui::Text(str::kSignOut));
    for (DuiLib::CControlUI* control :
         {m_backArea, static_cast<DuiLib::CControlUI*>(m_clear), static_cast<DuiLib::CControlUI*>(m_signOut),
          static_cast<DuiLib::CControlUI*>(m_skip)})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &SelectLocation::OnClick);
    if (m_search) {
        setup_ui::PrepareSearchBox(m_search);
        m_search->OnNotify += DuiLib::MakeDelegate(this, &SelectLocation::OnSearchTextChanged);
        m_search->OnEvent += DuiLib::MakeDelegate(this, &SelectLocation::OnSearchEditEvent);
    }
    // Must be set before ShowRootLevel, which sizes up the search bar with it. Left at 0 the limit
    // would be -203, and the bar would show for any number of rows.
    m_windowHeight = setup_ui::WindowHeight();
    const int columnWidth = setup_ui::ColumnWidth(setup_ui::WindowWidth());
    for (DuiLib::CControlUI* control : {m_listLayout, static_cast<DuiLib::CControlUI*>(m_list)})
        if (control)
            control->SetFixedWidth(columnWidth);
    if (m_list)
        m_list->SetIsTouchMode(true);
    setup_ui::PlaceSearchClear(m_clear, columnWidth);
    ShowRootLevel();
    // Comes last, so a notification finds the controls looked up and the first rows in place.
    RegisterNotifications();
}

std::string SelectLocation::LastEnteredId() const
{
    return m_enteredIds.empty() ? std::string() : Bsx::WideToUtf8(m_enteredIds.back());
}

void SelectLocation::AddRow(SetUpItemKind kind, LocationItemInfo info, bool chosen)
{
    AddSetupRow(m_list, new SetUpItem(m_paintManager, m_owner, kind, std::move(info)), chosen, this);
}

void SelectLocation::UpdateSearchBar()
{
    // Without a list the count is taken as 0.
    mainroad::SetVisibleIf(m_searchBar, LocationSearchBarShown(m_list ? m_list->GetCount() : 0, m_windowHeight));
}

void SelectLocation::ShowRootLevel()
{
    setup_ui::SetTextAndName(m_title, setup_ui::Text(str::kRoomLocation));
    m_breadcrumbText.clear();
    setup_ui::SetTextAndName(m_breadcrumb, std::wstring());
    setup_ui::SetButtonText(m_skip, setup_ui::Text(str::kSetUpWithoutLocation));
    setup_ui::SizeBackArea(m_backLabel, m_backArea, setup_ui::Text(LocationBackTextId()), 10, 35);

    if (m_list)
        m_list->RemoveAll();
    // The tree is read again on each return to the top view, so rows and breadcrumb texts follow
    // the app data as it stands now.
    m_topRows = CollectRootRows(QBTAppData::GetInstance()->GetCurrentLocationTree());
    BuildPathMaps(m_topRows, m_paths);
    // While Back is running, the id of the location being left is still the last one entered, so
    // its row is marked as chosen.
    const std::string last = LastEnteredId();
    for (const LocationItemInfo& row : m_topRows)
        AddRow(LocationWithPath, row, !last.empty() && row.node.id == last);
    UpdateSearchBar();
}

// Rows below the top view carry no path, since the breadcrumb already shows where they are.
void SelectLocation::ShowLocations(const std::vector<LocationNode>& children, bool searchResult)
{
    if (m_list)
        m_list->RemoveAll();
    setup_ui::SizeBackArea(m_backLabel, m_backArea, setup_ui::Text(str::kBack), 10, 35);
    const std::string last = LastEnteredId();
    for (const LocationNode& child : children)
        AddRow(Location, LocationItemInfo{child, std::string()}, !last.empty() && child.id == last);
    // Search results keep the bar: it holds the box being typed in.
    if (!searchResult)
        UpdateSearchBar();
}

void SelectLocation::ShowChildren(const LocationItemInfo& location)
{
    // An id without a stored path gives an empty breadcrumb; the children are listed all the same.
    const auto it = m_paths.find(location.node.id);
    m_breadcrumbText = it == m_paths.end() ? std::wstring() : Bsx::Utf8ToWide(it->second);
    setup_ui::SetTextAndName(m_breadcrumb, m_breadcrumbText);
    ShowLocations(location.node.children, false);
}

// The location is taken by value, so it stays usable while the list it came from is rebuilt. One
// with children is entered even if it is selectable; only one without children can be assigned,
// and then only if selectable.
void SelectLocation::OnLocationItemClick(LocationItemInfo location)
{
    // Read before the box is emptied; afterwards it would be false every time.
    const bool searched = m_search && !m_search->GetText().empty();
    if (m_search)
        m_search->SetText(std::wstring());
    mainroad::SetVisibleIf(m_clear, false);
    if (!location.node.children.empty()) {
        m_topView = false;
        m_enteredIds.push_back(Bsx::Utf8ToWide(location.node.id));
        // Kept as a copy because clearing or changing the search lists the children of this
        // location again.
        m_current = location;
        ShowChildren(m_current);
        return;
    }
    if (location.node.selectable)
        QBTController::GetInstance()->AssignRoomLocation(location.node);
    // The box is empty now, so the rows are the whole level again (a refusal leaves the page here).
    if (searched) {
        if (m_topView)
            ShowRootLevel();
        else
            ShowChildren(m_current);
    }
}

bool SelectLocation::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!setup_ui::IsClick(msg))
        return true;
    setup_ui::CloseKeyboard();
    if (msg->pSender == m_backArea) {
        Back();
    } else if (msg->pSender == m_clear) {
        mainroad::SetVisibleIf(m_clear, false);
        if (m_search)
            m_search->SetText(std::wstring());
        if (m_topView)
            ShowRootLevel();
        else
            ShowChildren(m_current);
    } else if (msg->pSender == m_signOut) {
        setup_ui::PostSignOut();
    } else if (msg->pSender == m_skip) {
        // With a location already assigned, skipping means taking it away through the controller;
        // with none there is nothing to undo and the passcode page opens at once.
        if (!QBTAppData::GetInstance()->GetAssignedLocationId().IsEmpty())
            QBTController::GetInstance()->UnassignRoomLocation();
        else
            PageController::GetInstance()->ShowPage(PageType::SetPasscode, false, Bsx::CStringT());
    }
    return true;
}

// From the top view this leaves the page; deeper down it goes up one level. After entering X and
// then Y, the last id is Y, FindParent gives X, the children of X are shown and the trail shrinks
// to X alone.
void SelectLocation::Back()
{
    if (m_enteredIds.empty()) {
        const bool toRoomName = LocationBackTextId() == str::kBackToRoomName;
        PageController::GetInstance()->ShowPage(toRoomName ? PageType::AddNewRoom : PageType::AddCalendarResource, true,
                                                Bsx::CStringT());
        return;
    }
    const std::string last = LastEnteredId();
    for (const LocationItemInfo& row : m_topRows) {
        if (row.node.id == last) {
            m_topView = true;
            ShowRootLevel();
            break;
        }
        LocationNode parent;
        if (FindParent(row.node, last, parent)) {
            m_current = LocationItemInfo{parent, std::string()};
            ShowChildren(m_current);
            break;
        }
    }
    // Removed only after the rows are rebuilt, since LastEnteredId marks the row just left.
    m_enteredIds.pop_back();
}

bool SelectLocation::OnSearchTextChanged(DuiLib::TNotifyUI* msg)
{
    if (!msg || !m_search || msg->pSender != m_search || msg->sType != DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        return true;
    const std::wstring text = m_search->GetText();
    if (m_topView) {
        if (m_list)
            m_list->RemoveAll();
        // Filtering starts from m_topRows and not from the rows on screen, so deleting letters
        // brings rows back. They keep their tree order, unlike the matches of a lower level, which
        // are sorted by name.
        for (const LocationItemInfo& row : m_topRows)
            if (setup_ui::NameContains(row.node.text1, text))
                AddRow(LocationWithPath, row, false);
        return true;
    }
    if (text.empty()) {
        ShowChildren(m_current);
        return true;
    }
    std::vector<LocationNode> matches;
    for (const LocationNode& child : m_current.node.children)
        if (setup_ui::NameContains(child.text1, text))
            matches.push_back(child);
    std::sort(matches.begin(), matches.end(), CompareLocationByName);
    if (!matches.empty())
        ShowLocations(matches, true);
    mainroad::SetVisibleIf(m_clear, true);
    return true;
}

bool SelectLocation::OnSearchEditEvent(DuiLib::TEventUI* event)
{
    if (event)
        setup_ui::OnSearchBoxEvent(*event, m_search, m_clear);
    return true;
}

void SelectLocation::myAssignRoomLocationResult(int result)
{
    LOCATION_LOG(1) << "myAssignRoomLocationResult, result = " << result << " ";
    // Success shows nothing here. Code 4801 has a message of its own, and every other nonzero
    // result shares the general one.
    if (result != 0)
        setup_ui::ShowTip(result == kLocationRefused ? str::kRoomsCannotBeAddedToThis
                                                     : str::kTheLocationCouldNotBeSaved);
}

// The spacer at the bottom takes its height from the keyboard state, which moves the layout above
// it.
void SelectLocation::OnKeyboardStateChanged(int a)
{
    if (m_keyboardSpacer)
        m_keyboardSpacer->SetFixedHeight(setup_ui::KeyboardSpacerHeight(a));
}
