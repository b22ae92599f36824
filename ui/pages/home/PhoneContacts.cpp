// The phone page's contacts tab: the cloud PBX directory with search, paging while scrolling, the
// rows and their binding, the list's shade and its inset above the on-screen keyboard.

#include "reslib/reslib.h"
#include "ui/pages/home/CPhoneContactElementUI.h"
#include "ui/pages/home/Phone.h"

#include <cstdlib>
#include <string>

#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "strings/StringIds.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"

namespace {

constexpr UINT kListGlideTimer = 32512;
// Pixels of scroll range left below the view at which the end of an upward drag asks for more
// rows; OnContactListEvent does the comparison.
constexpr int kLoadMoreDistance = 96;
constexpr DWORD kShade = 0x90000000;
constexpr DWORD kClear = 0x00FFFFFF;

// A new list starts at its first row: the scroll goes back to the top and a glide still running
// from the old rows stops, so that it does not carry the new ones away.
void ScrollToTop(DuiLib::CListUI* list)
{
    // OnTabSelectChanged passes the list without checking it, so a layout with no contact list
    // ends here.
    if (!list)
        return;
    if (list->GetManager())
        list->GetManager()->KillTimer(list, kListGlideTimer);
    list->SetScrollPos({0, 0});
}

} // namespace

// ----- Row ---------------------------------------------------------------------------------------

CPhoneContactElementUI::CPhoneContactElementUI()
{
    SetFixedHeight(kRowHeight);
}

// Keeps two views of the same owner: the list interface, which Refresh requires before it does
// anything, and the concrete list, which supplies the text callback. A null owner clears both, so
// a detached row no longer refreshes.
void CPhoneContactElementUI::SetOwner(DuiLib::CControlUI* owner)
{
    DuiLib::CListContainerElementUI::SetOwner(owner);
    m_list = owner ? static_cast<DuiLib::IListOwnerUI*>(owner->GetInterface(L"IList")) : nullptr;
    m_ownerList = dynamic_cast<DuiLib::CListUI*>(owner);
}

// Looks up the labels once the row's children exist. If one is missing, Refresh leaves the row
// alone. The extension caption is set only here; Refresh just shows or hides it.
void CPhoneContactElementUI::DoInit()
{
    m_name = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"PbxPhone_Contact_Name_Label"));
    m_ext = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"PbxPhone_Contact_Ext_Label"));
    m_number = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"PbxPhone_Contact_Number_Label"));
    if (m_ext)
        m_ext->SetText(LoadStringFromRes(str::kExtension));
}

// Pulls the row's entry by its current index instead of storing it. The list's text callback,
// Phone::GetItemText, puts a pointer to the entry in this row's tag, and the labels and the number
// to dial are copied from it. The pointer leads into the page's m_contactRows, so it must be
// fetched anew on each refresh and not kept across a refill of that vector.
void CPhoneContactElementUI::Refresh()
{
    if (!m_list || !m_name || !m_ext || !m_number)
        return;
    DuiLib::IListCallbackUI* texts = m_ownerList ? m_ownerList->GetTextCallback() : nullptr;
    if (!texts)
        return;
    // GetItemText leaves the tag untouched for an index out of range. Clearing it first is what
    // turns that case into a null entry instead of the pointer from an earlier refresh.
    SetTag(0);
    (void)texts->GetItemText(this, GetIndex(), 0);
    const auto* entry = reinterpret_cast<const PhoneContactEntry*>(GetTag());
    if (!entry) {
        // Past the end of the rows: nothing to show, and nothing left to dial.
        m_name->SetText(L"");
        m_number->SetText(L"");
        m_ext->SetVisible(false);
        SetUserData(L"");
        return;
    }
    m_name->SetText(entry->name);
    m_number->SetText(entry->number);
    m_ext->SetVisible(entry->firstRow);
    SetUserData(entry->number);
    SetAccessibleName(entry->name + (entry->firstRow ? m_ext->GetText() : std::wstring()) + entry->number);
}

// Draws nothing itself: it rebinds the row, and the base class then paints the labels with the
// fresh texts.
void CPhoneContactElementUI::DrawItemText(cairo_t* cr, const RECT& rcItem)
{
    Refresh();
}

bool CPhoneContactElementUI::DoPaint(cairo_t* cr, const RECT& rcPaint)
{
    // Rows wholly outside the dirty area are neither rebound nor painted. Touching edges count as
    // outside: a row ending at 200 is skipped when painting starts at 200.
    const RECT& rc = GetPos();
    if (rc.right <= rcPaint.left || rc.left >= rcPaint.right || rc.bottom <= rcPaint.top || rc.top >= rcPaint.bottom)
        return true;
    DrawItemText(cr, rc);
    return DuiLib::CListContainerElementUI::DoPaint(cr, rcPaint);
}

void CPhoneContactElementUI::DoEvent(DuiLib::TEventUI& event)
{
    // Press, moves and release go to the list too, so a finger dragging the rows scrolls them;
    // only a tap dials.
    m_tap.HandleEvent(*this, event, [this] {
        if (!GetManager())
            return;
        // Must come before the notification: OnContactItemClick dials the row's user data, which
        // has to belong to the entry now at this index.
        Refresh();
        GetManager()->SendNotify(this, L"itemclick");
        Select(true);
        Invalidate();
    });
}

// ----- Page side ---------------------------------------------------------------------------------

DuiLib::CControlUI* Phone::CreateControl(const wchar_t* className)
{
    if (!className || std::wstring(className) != L"PbxPhoneContactItem")
        return nullptr;
    auto* row = new CPhoneContactElementUI();
    DuiLib::OnNotifyType(row, DuiLib::DUI_MSGTYPE_ITEMCLICK, this, &Phone::OnContactItemClick);
    DuiLib::OnNotifyType(row, DuiLib::DUI_MSGTYPE_ITEMACTIVATE, this, &Phone::OnContactItemClick);
    return row;
}

// The entry travels through the control's tag, and the returned text is always empty. With 3 rows,
// index 2 sets the tag and index 3 leaves it as it was.
std::wstring Phone::GetItemText(DuiLib::CControlUI* control, int index, int subItem)
{
    if (control && index >= 0 && index < static_cast<int>(m_contactRows.size()))
        control->SetTag(reinterpret_cast<UINT_PTR>(&m_contactRows[static_cast<size_t>(index)]));
    return {};
}

void Phone::SetUpContactsTab()
{
    for (DuiLib::COptionUI* option : {m_keypadOption, m_contactOption})
        DuiLib::OnChanged(option, this, &Phone::OnTabSelectChanged);
    if (m_searchEdit) {
        m_searchEdit->SetAttribute(L"prompttext", LoadStringFromRes(str::kSearch));
        DuiLib::OnChanged(m_searchEdit, this, &Phone::OnSearchTextChanged);
        m_searchEdit->OnEvent += DuiLib::MakeDelegate(this, &Phone::OnSearchEditEvent);
    }
    if (m_searchCancel) {
        m_searchCancel->SetText(LoadStringFromRes(str::kCancel));
        DuiLib::OnClick(m_searchCancel, this, &Phone::OnSearchCancelClick);
    }
    if (m_searchClear) {
        m_searchClear->SetAccessibleName(LoadStringFromRes(str::kClearAll));
        DuiLib::OnClick(m_searchClear, this, &Phone::OnSearchClearClick);
    }
    if (m_contactList) {
        // The probe row never joins the list, so it is deleted here. OnContactsChanged later calls
        // the Create overload that takes no layout id, which relies on this first parse.
        m_rowBuilder = std::make_unique<DuiLib::CDialogBuilder>();
        // Parsed once; each row is stamped from it.
        if (DuiLib::CControlUI* probe = m_rowBuilder->Create(kRowLayoutId, L"XML", this, nullptr, nullptr))
            delete probe;
        m_contactList->OnEvent += DuiLib::MakeDelegate(this, &Phone::OnContactListEvent);
        m_contactList->SetTextCallback(this);
        m_contactList->RemoveAll();
    }
}

void Phone::OnContactItemClick(DuiLib::CControlUI* row)
{
    const Bsx::CStringT number(row->GetUserData());
    // A row past the end of the list carries no number; it must not dial the one it showed before.
    if (!number.IsEmpty())
        CallOut(number);
}

void Phone::ShowDialPadTab()
{
    if (m_mainTab)
        m_mainTab->SelectItem(0);
    if (m_roomTab)
        m_roomTab->SetVisible(true);
    SetSearchKeyboard(false);
    if (m_contactList && m_contactList->GetManager())
        m_contactList->GetManager()->KillTimer(m_contactList, kListGlideTimer);
}

void Phone::OnTabSelectChanged(DuiLib::COptionUI* option)
{
    // Only the option that became selected switches the page; a change that leaves an option
    // unselected is ignored.
    if (!option->IsSelected())
        return;
    const std::wstring& data = option->GetUserData();
    wchar_t* end = nullptr;
    // The option's user data holds the tab index as decimal text. "1" parses fully and is used;
    // "1x" stops at the x and is rejected below, as is empty data.
    const long index = data.empty() ? -1 : std::wcstol(data.c_str(), &end, 10);
    if (data.empty() || (end && *end))
        return;
    if (m_mainTab)
        m_mainTab->SelectItem(static_cast<int>(index));
    if (index == 0) {
        ShowDialPadTab();
        return;
    }
    if (m_roomTab)
        m_roomTab->SetVisible(false);
    if (m_searchEdit) {
        m_searchEdit->SetText(L"");
        ReloadContacts();
    }
    ScrollToTop(m_contactList);
    if (m_contactList && m_contactList->GetCurSel() < 0 && m_contactList->GetCount() > 0)
        m_contactList->SelectItem(0, false, false);
}

// Asks for the unfiltered first rows. The last argument is false for a fresh list, as in
// ApplySearch, and true when scrolling asks for more.
void Phone::ReloadContacts()
{
    QBTContactList::GetInstance()->LoadNextPage(1, Bsx::CStringT(), false);
}

void Phone::OnSearchTextChanged()
{
    ApplySearch();
}

void Phone::ApplySearch()
{
    if (!m_searchEdit || !m_contactList || !m_searchClear)
        return;
    // A new search drops any wait for further rows, so scrolling can load more for the new text at
    // once.
    m_loadingMore = false;
    const Bsx::CStringT text(m_searchEdit->GetText());
    QBTContactList* contacts = QBTContactList::GetInstance();
    // The key is stored as well as passed on, because OnContactListEvent reads it back to fetch
    // more rows for the same search.
    contacts->SetSearchKey(text);
    m_searchClear->SetVisible(!text.IsEmpty());
    contacts->LoadNextPage(1, text, false);
    ScrollToTop(m_contactList);
}

bool Phone::OnSearchEditEvent(DuiLib::TEventUI* event)
{
    if (!event || !m_contactList)
        return true;
    // The keyboard opens on a press, not on focus, so focus set by code only changes the shade.
    // The list is dimmed while the box has focus and no search is active, the same rule as in
    // UpdateContactListShade.
    if (event->Type == DuiLib::UIEVENT_BUTTONDOWN)
        SetSearchKeyboard(true);
    else if (event->Type == DuiLib::UIEVENT_SETFOCUS)
        m_contactList->SetBkColor(QBTContactList::GetInstance()->searchActive ? kClear : kShade);
    else if (event->Type == DuiLib::UIEVENT_KILLFOCUS)
        m_contactList->SetBkColor(kClear);
    return true;
}

// Shows or hides the keyboard and the cancel button together. Hiding goes to the keyboard helper
// only if one already exists.
void Phone::SetSearchKeyboard(bool show)
{
    if (!m_searchEdit)
        return;
    if (show)
        QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    else if (QBTVirtualKeyboardUtils::HasInstance())
        QBTVirtualKeyboardUtils::GetInstance()->CloseKeyboard();
    if (m_searchCancel)
        m_searchCancel->SetVisible(show);
}

void Phone::OnSearchCancelClick()
{
    if (m_searchEdit)
        m_searchEdit->SetText(L"");
    SetSearchKeyboard(false);
}

// Unlike cancel, this empties the box but keeps the search going: focus returns to it and the
// keyboard is left as it is.
void Phone::OnSearchClearClick()
{
    if (!m_searchEdit)
        return;
    m_searchEdit->SetText(L"");
    m_searchEdit->SetFocus();
}

bool Phone::OnContactListEvent(DuiLib::TEventUI* event)
{
    if (!event || !m_contactList)
        return true;
    const int position = m_contactList->GetScrollPos().cy;
    if (event->Type == DuiLib::UIEVENT_LISTMOVE_BEGIN) {
        m_scrollStart = position;
        SetSearchKeyboard(false);
        return true;
    }
    // While a request for more rows is pending, further drags ask for nothing. OnContactsChanged
    // with 0, or a new search, lifts the block.
    if (event->Type != DuiLib::UIEVENT_LISTMOVE_END || m_loadingMore)
        return true;
    // Only a drag that moved towards the end loads more. Starting at 300 and ending at 560 with a
    // range of 650 leaves 90, under 96, so it loads; ending at 550 leaves 100 and does not.
    if (position > m_scrollStart && m_contactList->GetScrollRange().cy - position < kLoadMoreDistance) {
        m_loadingMore = true;
        QBTContactList* contacts = QBTContactList::GetInstance();
        contacts->LoadNextPage(1, contacts->GetSearchKey(), true);
    }
    return true;
}

void Phone::OnContactsChanged(int a)
{
    // Done before the visibility check, so that a page hidden meanwhile does not keep its loading
    // block.
    if (a == 0)
        m_loadingMore = false;
    if (!IsVisible() || !m_contactList)
        return;
    QBTContactList::GetInstance()->GetVisibleContacts(m_contactRows);
    const int wanted = static_cast<int>(m_contactRows.size());
    // Existing rows are reused and only the difference is created or removed: going from 30 to 50
    // entries adds 20 rows. The break matters because a failed Create adds no row, and the loop
    // would never end.
    while (m_contactList->GetCount() < wanted && m_rowBuilder) {
        if (!m_rowBuilder->Create(this, m_paintManager, m_contactList))
            break;
    }
    while (m_contactList->GetCount() > wanted)
        m_contactList->RemoveAt(m_contactList->GetCount() - 1);
    // Refilling the vector may have moved or replaced the entries, so each kept row is bound again
    // by index.
    for (int i = 0; i < m_contactList->GetCount(); ++i)
        if (auto* row = dynamic_cast<CPhoneContactElementUI*>(m_contactList->GetItemAt(i)))
            row->Refresh();
    if (m_contactList->GetCurSel() < 0 && m_contactList->GetCount() > 0)
        m_contactList->SelectItem(0, false, false);
    m_contactList->NeedUpdate();
    UpdateContactListShade(m_searchEdit && m_searchEdit->IsFocused());
}

void Phone::UpdateContactListShade(bool focused)
{
    if (!m_contactList)
        return;
    if (QBTContactList::GetInstance()->searchActive)
        m_contactList->SetBkColor(kClear);
    else
        m_contactList->SetBkColor(focused ? kShade : kClear);
}

void Phone::OnKeyboardChanged()
{
    if (!IsVisible() || m_inMeetingMode || GetRoute() != Route::Pbx || !m_contactList)
        return;
    const int top = QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_VirtualKeyboard_Top);
    const RECT& rc = m_contactList->GetPos();
    RECT inset{0, 0, 0, 0};
    // With the keyboard's top at 700 and the list's bottom at 1000, the inset is 310: the covered
    // 300 plus a gap of 10. A top of 0, or one at or below the list's bottom, keeps the inset at
    // zero, which also undoes an earlier one.
    if (top > 0 && top < rc.bottom)
        inset.bottom = rc.bottom - top + 10;
    m_contactList->SetInset(inset);
}
