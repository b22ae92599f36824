/*
 * Fills one list with either the stored calendar services or the resources of the chosen service,
 * and turns a tapped row into a store entry, a page change or an assignment. The flag
 * m_serviceLevel decides which of the two the list, the title and the back button stand for.
 * QBTAppData carries the choices, so a handler writes it first and then calls RefreshList, which
 * reads it back, or the controller, which is handed no resource. Typing narrows the list through
 * FilterList, and emptying the box returns to RefreshList. A failed assignment arrives as a
 * notification that clears the stored resource.
 */
#include "ui/pages/setup/AddCalendarResource.h"

#include <algorithm>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/pages/home/MainRoadUi.h"
#include "ui/pages/setup/SetupUi.h"

namespace {

// The result that gets the tip about a resource already in use; other non-zero results get the
// general one.
constexpr int kResourceRefused = 4005;

// The macro stops in the middle of a stream expression, so the caller appends its own text with <<
// and ends the statement.
#define CALENDAR_LOG(level)                                                                                            \
    QBT_LOG(level) << "[WinQBT]"                                                                                       \
                   << "Class: AddCalendarResource, "

} // namespace

// Rows and button together are measured against the window less the 224 units kept back. In a
// window 1080 high the limit is 856, so with the enter-by-hand button (92) the rows must reach
// 764. Meeting the limit exactly already shows the bar.
bool CalendarSearchBarShown(int rows, bool enterByHandShown, int windowHeight)
{
    const int height = rows * setup_ui::kRowHeight + (enterByHandShown ? AddCalendarResource::kEnterByHandHeight : 0);
    return height >= windowHeight - AddCalendarResource::kSearchReserve;
}

// The service keeps its type as text, so it is converted before the comparison: "4" and "5" give
// true, "3" gives false.
bool TakesTypedResource(const CalendarServiceInfo& service)
{
    const int type = Bsx::StringToInt(Bsx::Utf8ToWide(service.serviceType));
    return type == 4 || type == 5;
}

namespace {

// Serves both record types, which share a name field and a CompareSetupItemByName. Matches are
// copied, so the caller's list keeps its order, and no match gives an empty list.
template <class Record>
std::vector<Record> FilterByName(const std::vector<Record>& records, const std::wstring& text)
{
    std::vector<Record> kept;
    for (const Record& record : records)
        if (setup_ui::NameContains(record.name, text))
            kept.push_back(record);
    std::sort(kept.begin(), kept.end(), [](const Record& a, const Record& b) { return CompareSetupItemByName(a, b); });
    return kept;
}

} // namespace

std::vector<CalendarServiceInfo> FilterServices(const std::vector<CalendarServiceInfo>& services,
                                                const std::wstring& text)
{
    return FilterByName(services, text);
}

std::vector<CalendarResourceInfo> FilterResources(const std::vector<CalendarResourceInfo>& resources,
                                                  const std::wstring& text)
{
    return FilterByName(resources, text);
}

// The layout is built here, but its controls are looked up in DoInit. The window size is read
// once, so the column width and the search bar limit rest on the size at creation.
AddCalendarResource::AddCalendarResource(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::AddCalendarResource));
    m_windowWidth = setup_ui::WindowWidth();
    m_windowHeight = setup_ui::WindowHeight();
}

AddCalendarResource::~AddCalendarResource() {}

void AddCalendarResource::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    center->RegisterNotification(QBTNotificationId::AssignRoomCalendarFailed, this);
    center->RegisterNotification(QBTNotificationId::VirtualKeyboard, this);
}

// The first value means something different for each id: the result code of the failed assignment,
// or the state of the keyboard.
void AddCalendarResource::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::AssignRoomCalendarFailed)
        myAssignRoomCalendarResult(a);
    else if (id == QBTNotificationId::VirtualKeyboard)
        OnKeyboardStateChanged(a);
}

void AddCalendarResource::DoInit()
{
    // Nothing is typed until a box of the page is touched: a keyboard left up by the page before goes.
    setup_ui::CloseKeyboard();
    // The pointers found here are tested before this class calls a method on them; a new use needs
    // the same test.
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"AddCalendarResource_Title_Label");
    m_backLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"AddCalendarResource_Back_Label");
    m_backArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"AddCalendarResource_Back_ButtonLayout");
    m_signOut = mainroad::FindAs<DuiLib::CButtonUI>(this, L"AddCalendarResource_SignOut_Button");
    m_skip = mainroad::FindAs<DuiLib::CButtonUI>(this, L"AddCalendarResource_SetUpWithoutFloor_Button");
    m_clear = mainroad::FindAs<DuiLib::CButtonUI>(this, L"AddCalendarResource_Clear_Button");
    m_search = mainroad::FindAs<DuiLib::CRichEditUI>(this, L"AddCalendarResource_Search_Edit");
    m_list = mainroad::FindAs<DuiLib::CListUI>(this, L"AddCalendarResource_LocationList_List");
    m_listLayout = mainroad::FindAs<DuiLib::CControlUI>(this, L"AddCalendarResource_LocationList_Layout");
    m_listColumn = mainroad::FindAs<DuiLib::CControlUI>(this, L"AddCalendarResource_LocationList_VerticalLayout");
    m_searchBar = mainroad::FindAs<DuiLib::CControlUI>(this, L"AddCalendarResource_SearchRoot_HorizontalLayout");
    m_enterByHand = mainroad::FindAs<DuiLib::CButtonUI>(this, L"AddCalendarResource_LocationList_Input_Button");
    m_keyboardSpacer = mainroad::FindAs<DuiLib::CControlUI>(this, L"SelectCalendar_BottomKeyboard_Control");

    // Needed before RefreshList below, since ShowResourceList gives this width to the
    // enter-by-hand button.
    m_columnWidth = setup_ui::ColumnWidth(m_windowWidth);
    if (m_backArea)
        m_backArea->OnNotify += DuiLib::MakeDelegate(this, &AddCalendarResource::OnClick);
    if (m_clear)
        m_clear->OnNotify += DuiLib::MakeDelegate(this, &AddCalendarResource::OnClick);
    if (m_signOut) {
        setup_ui::SetButtonText(m_signOut, setup_ui::Text(str::kSignOut));
        m_signOut->OnNotify += DuiLib::MakeDelegate(this, &AddCalendarResource::OnClick);
    }
    if (m_skip) {
        setup_ui::SetButtonText(m_skip, setup_ui::Text(str::kSetUpWithoutCalendar));
        m_skip->OnNotify += DuiLib::MakeDelegate(this, &AddCalendarResource::OnClick);
    }
    if (m_search) {
        setup_ui::PrepareSearchBox(m_search);
        m_search->OnNotify += DuiLib::MakeDelegate(this, &AddCalendarResource::OnSearchTextChanged);
        m_search->OnEvent += DuiLib::MakeDelegate(this, &AddCalendarResource::OnSearchEditEvent);
    }
    // The cast gives the braced list a single element type, without which the loop would not
    // compile.
    for (DuiLib::CControlUI* control : {m_listLayout, m_listColumn, static_cast<DuiLib::CControlUI*>(m_list)})
        if (control)
            control->SetFixedWidth(m_columnWidth);
    if (m_list)
        m_list->SetIsTouchMode(true);
    setup_ui::PlaceSearchClear(m_clear, m_columnWidth);
    RegisterNotifications();
    // A service already in the store opens the page on its resources. This must be settled before
    // RefreshList, which picks the level to show from the flag.
    if (!QBTAppData::GetInstance()->GetCalendarServiceInfo().serviceId.empty())
        m_serviceLevel = false;
    RefreshList();
}

void AddCalendarResource::SetBackText(unsigned int stringId)
{
    setup_ui::SizeBackArea(m_backLabel, m_backArea, setup_ui::Text(stringId), 10, 35);
}

// The page hands itself over as the callback, which is how a tapped row reaches OnRoomItemClick or
// OnCalendarResourceItemClick.
void AddCalendarResource::AddRow(SetUpItem* row, bool chosen)
{
    AddSetupRow(m_list, row, chosen, this);
}

// Rebuilds the page from the flag and the store and takes no account of text in the search box, so
// both must be up to date before the call.
void AddCalendarResource::RefreshList()
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (m_serviceLevel) {
        setup_ui::SetTextAndName(m_title, setup_ui::Text(str::kChooseACalendarService));
        SetBackText(str::kBackToRoomName);
        mainroad::SetVisibleIf(m_enterByHand, false);
        // Sorting works on this local copy and leaves the order in the store alone.
        std::vector<CalendarServiceInfo> services = store->GetCalendarResourceList();
        if (m_list)
            m_list->RemoveAll();
        std::sort(services.begin(), services.end(), [](const CalendarServiceInfo& a, const CalendarServiceInfo& b) {
            return CompareSetupItemByName(a, b);
        });
        // An empty id means nothing is chosen yet; without the check below, a service that has no
        // id itself would be marked.
        const std::string chosenId = store->GetCalendarServiceInfo().serviceId;
        for (const CalendarServiceInfo& service : services)
            AddRow(new SetUpItem(m_paintManager, m_owner, service), !chosenId.empty() && service.serviceId == chosenId);
    } else {
        setup_ui::SetTextAndName(m_title, setup_ui::Text(str::kChooseTheRoomsCalendarResource));
        SetBackText(str::kBackToCalendarServices);
        std::vector<CalendarResourceInfo> resources = store->GetCalendarServiceInfo().resources;
        std::sort(resources.begin(), resources.end(), [](const CalendarResourceInfo& a, const CalendarResourceInfo& b) {
            return CompareSetupItemByName(a, b);
        });
        ShowResourceList(resources);
    }
    // Comes last, because it counts the rows and looks at the button that the branches above have
    // just set up.
    UpdateSearchBar();
}

// FilterList does not call this, so the bar stays while a search shortens the list below the
// limit.
void AddCalendarResource::UpdateSearchBar()
{
    const int rows = m_list ? m_list->GetCount() : 0;
    const bool enterByHand = m_enterByHand && m_enterByHand->IsOwnVisible();
    mainroad::SetVisibleIf(m_searchBar, CalendarSearchBarShown(rows, enterByHand, m_windowHeight));
}

// Shows the resources in the order given, so both callers sort first. The service they belong to
// is read from the store and must already be the current one.
void AddCalendarResource::ShowResourceList(const std::vector<CalendarResourceInfo>& resources)
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (m_list)
        m_list->RemoveAll();
    const std::string chosenId = store->GetCalendarResource().id;
    for (const CalendarResourceInfo& resource : resources)
        AddRow(new SetUpItem(m_paintManager, m_owner, resource), !chosenId.empty() && resource.id == chosenId);
    // Hidden first, so the button shown for an earlier service does not stay for one that takes no
    // typed resource.
    mainroad::SetVisibleIf(m_enterByHand, false);
    if (m_enterByHand && TakesTypedResource(store->GetCalendarServiceInfo())) {
        m_enterByHand->SetFixedWidth(m_columnWidth);
        m_enterByHand->SetText(setup_ui::Text(str::kEnterACalendarResourceByHand));
        m_enterByHand->SetAccessibleName(setup_ui::Text(str::kEnterACalendarResourceByHand));
        // This method runs again on each refresh and search, so the flag keeps the handler from
        // being bound more than once.
        if (!m_enterByHandBound) {
            m_enterByHand->OnNotify += DuiLib::MakeDelegate(this, &AddCalendarResource::OnClick);
            m_enterByHandBound = true;
        }
        m_enterByHand->SetVisible(true);
    }
}

// Replaces the rows but leaves the title, the back text and the search bar as RefreshList set
// them.
void AddCalendarResource::FilterList(const std::wstring& text)
{
    QBTAppData* store = QBTAppData::GetInstance();
    if (m_serviceLevel) {
        mainroad::SetVisibleIf(m_enterByHand, false);
        if (m_list)
            m_list->RemoveAll();
        // Search results are not coloured, the stored service neither.
        for (const CalendarServiceInfo& service : FilterServices(store->GetCalendarResourceList(), text))
            AddRow(new SetUpItem(m_paintManager, m_owner, service), false);
        return;
    }
    // At this level results go the same way as the full list, so the stored resource stays marked
    // and the enter-by-hand button stays available.
    ShowResourceList(FilterResources(store->GetCalendarServiceInfo().resources, text));
}

// Setting the text sends no "textchanged", so the rows stay as they are; a caller that wants the
// full list back calls RefreshList afterwards.
void AddCalendarResource::ClearSearch()
{
    if (m_search)
        m_search->SetText(std::wstring());
    mainroad::SetVisibleIf(m_clear, false);
}

bool AddCalendarResource::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!setup_ui::IsClick(msg))
        return true;
    setup_ui::CloseKeyboard();
    QBTAppData* store = QBTAppData::GetInstance();
    if (msg->pSender == m_backArea) {
        // Going back from the resources keeps the stored service, so its row is marked in the
        // service list.
        if (!m_serviceLevel) {
            m_serviceLevel = true;
            RefreshList();
        } else {
            // Leaving the page drops both choices; with a service id still stored, DoInit would
            // open the next visit on the resources.
            store->SetCalendarServiceInfo(CalendarServiceInfo{});
            store->SetCalendarResource(CalendarResourceInfo{});
            PageController::GetInstance()->ShowPage(PageType::AddNewRoom, true, Bsx::CStringT());
        }
    } else if (msg->pSender == m_signOut) {
        setup_ui::PostSignOut();
    } else if (msg->pSender == m_clear) {
        ClearSearch();
        RefreshList();
    } else if (msg->pSender == m_skip) {
        SelectCalendarService_SetupLater_Button_Click();
    } else if (msg->pSender == m_enterByHand) {
        PageController::GetInstance()->ShowPage(PageType::EnterCalendarResource, false, Bsx::CStringT());
    }
    return true;
}

// With a calendar assigned, the method asks for its removal and stops there without navigating.
// Otherwise it tries to go on to the location step, and the waiting animation appears only if that
// call returns false.
void AddCalendarResource::SelectCalendarService_SetupLater_Button_Click()
{
    CALENDAR_LOG(1) << "SelectCalendarService_SetupLater_Button_Click ";
    QBTController* controller = QBTController::GetInstance();
    if (controller->HasAssignedCalendar()) {
        controller->UnassignRoomCalendar();
        return;
    }
    if (!controller->NavigateToSelectLocation(false))
        DialogFactory::GetInstance()->ShowConnectingDialog(
            Bsx::CStringT(), {.animationOnly = true, .transparent = true}, setup_ui::kWaitSeconds);
}

// The service goes into the store before RefreshList reads it. One with resources switches the
// list to them; one without leads to the page for typing an address, while this page stays on the
// services with the tapped one marked.
void AddCalendarResource::OnRoomItemClick(CalendarServiceInfo service)
{
    ClearSearch();
    setup_ui::CloseKeyboard();
    QBTAppData::GetInstance()->SetCalendarServiceInfo(service);
    if (!service.resources.empty())
        m_serviceLevel = false;
    else
        PageController::GetInstance()->ShowPage(PageType::EnterCalendarResource, false, Bsx::CStringT());
    RefreshList();
}

// AssignRoomCalendar takes no argument, so the resource is stored before the call. If the
// assignment fails, myAssignRoomCalendarResult takes it out again.
void AddCalendarResource::OnCalendarResourceItemClick(CalendarResourceInfo resource)
{
    setup_ui::CloseKeyboard();
    QBTAppData::GetInstance()->SetCalendarResource(resource);
    QBTController::GetInstance()->AssignRoomCalendar();
    ClearSearch();
}

// The callback interface asks for this method, but AddRow is given no location rows here.
void AddCalendarResource::OnLocationItemClick(LocationItemInfo) {}

// An emptied box needs the full rebuild, because the filter would leave the stored service
// unmarked.
bool AddCalendarResource::OnSearchTextChanged(DuiLib::TNotifyUI* msg)
{
    if (!msg || !m_search || msg->pSender != m_search || msg->sType != DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        return true;
    const std::wstring text = m_search->GetText();
    if (text.empty()) {
        RefreshList();
        return true;
    }
    mainroad::SetVisibleIf(m_clear, true);
    FilterList(text);
    return true;
}

bool AddCalendarResource::OnSearchEditEvent(DuiLib::TEventUI* event)
{
    if (event)
        setup_ui::OnSearchBoxEvent(*event, m_search, m_clear);
    return true;
}

void AddCalendarResource::myAssignRoomCalendarResult(int result)
{
    CALENDAR_LOG(1) << "myAssignRoomCalendarResult, result = " << result << " ";
    if (result == 0)
        return;
    // The resource was stored before the outcome was known; left there, it would be marked as
    // chosen at the next refresh.
    QBTAppData::GetInstance()->SetCalendarResource(CalendarResourceInfo{});
    setup_ui::ShowTip(result == kResourceRefused ? str::kThisCalendarResourceIsAlreadyIn
                                                 : str::kTheCalendarCouldNotBeAssigned);
}

void AddCalendarResource::OnKeyboardStateChanged(int a)
{
    if (m_keyboardSpacer)
        m_keyboardSpacer->SetFixedHeight(setup_ui::KeyboardSpacerHeight(a));
}
