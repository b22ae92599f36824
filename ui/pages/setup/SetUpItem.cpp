/*
 * Builds and drives one list row of the set-up pages. A constructor stores a record and its kind,
 * then Build loads the layout; DoInit turns the record into a title, an optional second line and
 * an accessible name; DoEvent feeds events to the tap tracker, which calls ReportTap to pass the
 * record to the owner. m_kind decides which of the three records is read, so it has to match the
 * one the constructor filled.
 */
#include "ui/pages/setup/SetUpItem.h"

#include "bsx/BsxString.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/setup/SetupUi.h"

namespace {

// Strictly below: "Lobby" and "lobby" compare as 0, so neither comes before the other, which
// std::sort requires of a comparison.
bool NameBelow(const std::string& a, const std::string& b)
{
    return Bsx::CStringT(Bsx::Utf8ToWide(a)).CompareNoCase(Bsx::Utf8ToWide(b).c_str()) < 0;
}

// A hidden line gets an empty accessible name as well, so its text is not left for a screen reader
// to find.
void ShowLine(DuiLib::CLabelUI* label, const std::wstring& text, bool visible)
{
    label->SetText(text);
    label->SetAccessibleName(visible ? text : std::wstring());
    label->SetVisible(visible);
}

} // namespace

bool CompareSetupItemByName(const CalendarServiceInfo& a, const CalendarServiceInfo& b)
{
    return NameBelow(a.name, b.name);
}

bool CompareSetupItemByName(const CalendarResourceInfo& a, const CalendarResourceInfo& b)
{
    return NameBelow(a.name, b.name);
}

void AddSetupRow(DuiLib::CListUI* list, SetUpItem* row, bool chosen, ISetupItemCallBack* owner)
{
    // The row belongs to the list once Add succeeds. When it fails, or the list is null, the row
    // is deleted here, so a caller must not use its pointer after this call without knowing that
    // the row was taken.
    if (!list || !list->Add(row)) {
        delete row;
        return;
    }
    row->SetFixedHeight(setup_ui::kRowHeight);
    if (chosen)
        row->SetBkColor(setup_ui::kChosenRowColour);
    row->SetCallBack(owner);
}

SetUpItem::SetUpItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                     CalendarServiceInfo service)
    : m_kind(CalendarService), m_service(std::move(service))
{
    Build(paintManager, owner);
}

SetUpItem::SetUpItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                     CalendarResourceInfo resource)
    : m_kind(CalendarResource), m_resource(std::move(resource))
{
    Build(paintManager, owner);
}

// The caller picks between the two location kinds: the path is read only for LocationWithPath,
// while Location hides the second line whatever the path holds.
SetUpItem::SetUpItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner, SetUpItemKind kind,
                     LocationItemInfo location)
    : m_kind(kind), m_location(std::move(location))
{
    Build(paintManager, owner);
}

void SetUpItem::Build(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
}

DuiLib::CControlUI* SetUpItem::CreateControl(const wchar_t*)
{
    return nullptr;
}

void SetUpItem::DoInit()
{
    DuiLib::CListContainerElementUI::DoInit();
    m_title = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"SetUpItem_Title_Label"));
    m_content = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"SetUpItem_Content_Label"));
    if (!m_title || !m_content)
        return;
    std::wstring title;
    switch (m_kind) {
    case LocationWithPath: {
        title = Bsx::Utf8ToWide(m_location.node.text1);
        // A path of one name (a row right under the root) says nothing the page does not show.
        ShowLine(m_content, Bsx::Utf8ToWide(m_location.path), m_location.path.find('>') != std::string::npos);
        break;
    }
    case Location:
        title = Bsx::Utf8ToWide(m_location.node.text1);
        ShowLine(m_content, std::wstring(), false);
        break;
    case CalendarService:
        title = Bsx::Utf8ToWide(m_service.name);
        ShowLine(m_content, std::wstring(), false);
        break;
    case CalendarResource:
        title = Bsx::Utf8ToWide(m_resource.name);
        ShowLine(m_content, Bsx::Utf8ToWide(m_resource.email), !m_resource.email.empty());
        break;
    default:
        return;
    }
    // A location with locations under it opens a further level on a tap; the others are chosen.
    if (DuiLib::CControlUI* more = FindSubControl(L"SetUpItem_More_Control"))
        more->SetVisible((m_kind == LocationWithPath || m_kind == Location) && !m_location.node.children.empty());
    m_title->SetText(title);
    m_title->SetAccessibleName(title);
    SetAccessibleName(m_content->IsOwnVisible() ? title + L", " + m_content->GetText() : title);
}

void SetUpItem::DoEvent(DuiLib::TEventUI& event)
{
    // Presses and releases go to the list for scrolling only: the list never selects a set-up row.
    m_tap.HandleEvent(*this, event, [this] { ReportTap(); });
}

void SetUpItem::ReportTap()
{
    if (!m_callback)
        return;
    // The owner may empty its list inside the call: nothing of the row is touched after it.
    switch (m_kind) {
    case LocationWithPath:
    case Location:
        // The callbacks take their record by value, so the owner's copy stays valid even if this
        // row is destroyed during the call.
        m_callback->OnLocationItemClick(m_location);
        break;
    case CalendarService:
        m_callback->OnRoomItemClick(m_service);
        break;
    case CalendarResource:
        m_callback->OnCalendarResourceItemClick(m_resource);
        break;
    default:
        break;
    }
}
