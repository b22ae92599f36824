/*
 * Lets the user pick one country from a pop-up list and hands back its record. Popup creates the
 * window, fills it, runs a loop until the picker closes, destroys the window and returns m_result.
 * While the loop runs, FilterMessage looks at raw messages and Notify at what the list reports;
 * both end in ChooseRow or Cancel, which set m_result and end the loop. Row i always stands for
 * record i, so the records must not be sorted or replaced while the list is open.
 */
#include "ui/pages/home/SelectCountryDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "bsx/Logging.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"

namespace {

constexpr int kFrameHeight = 98;
constexpr int kTapSlop = 10;
constexpr int kNameMargin = 132;
constexpr int kEmptyContentWidth = 76;
constexpr DWORD kSelectedName = 0xFF0E71EB;
constexpr DWORD kName = 0xFF232333;

// Holds the loop set by tests; while it is empty, Popup passes an empty function to Run.
std::function<void(SelectCountryDialog&)>& TestLoop()
{
    static std::function<void(SelectCountryDialog&)> loop;
    return loop;
}

std::wstring SelectCountryDialogLower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

} // namespace

// ----- Row -----------------------------------------------------------------------------------------

CCountryCodeItem::CCountryCodeItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    SetFixedHeight(kRowHeight);
}

void CCountryCodeItem::DoInit()
{
    m_validPart = FindSubControl(L"hPanel_valid_part");
    m_flag = FindSubControl(L"win_countryflag");
    m_name = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"lb_countryname"));
    m_code = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"lb_countrycode"));
}

// " U S" becomes "us" and names us.png; "u1" or an empty id falls back to globe.png.
std::wstring CCountryCodeItem::FlagImageAttribute(const std::wstring& regionId)
{
    std::wstring id;
    for (wchar_t c : regionId)
        if (c != L' ' && c != L'\t')
            id += static_cast<wchar_t>(std::towlower(c));
    // Only letters reach the attribute: a quote in an id from the service cannot change it.
    const bool letters =
        !id.empty() && std::all_of(id.begin(), id.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; });
    if (!letters)
        id = L"globe";
    return L"res='" + id + L".png' restype='REVIRADAVAZ' scaletype='fitcenter'";
}

void CCountryCodeItem::SetCountry(const std::wstring& regionId, const std::wstring& name,
                                  const std::wstring& callingCode)
{
    // Without the flag control the row is left wholly blank, name and code included.
    if (!m_flag)
        return;
    if (m_name)
        m_name->SetText(name);
    if (m_code) {
        m_code->SetText(callingCode);
        // A hidden code label is also left out of GetContentWidth, so lists without calling codes
        // get the full width for names.
        m_code->SetVisible(!callingCode.empty());
    }
    m_flag->SetBkImage(FlagImageAttribute(regionId));
}

// A name 180 wide gives 180 + 132 = 312; a visible code 40 wide with a padding of 5 on each side
// brings it to 362. Labels without a manager cannot be measured, and a row without a usable name
// starts from kEmptyContentWidth.
int CCountryCodeItem::GetContentWidth() const
{
    int width = kEmptyContentWidth;
    if (m_name && m_name->GetManager())
        width = m_name->MeasureText(0).cx + kNameMargin;
    if (m_code && m_code->GetManager() && m_code->IsOwnVisible()) {
        const RECT padding = m_code->GetTextPadding();
        width += m_code->MeasureText(0).cx + padding.left + padding.right;
    }
    return width;
}

void CCountryCodeItem::DoEvent(DuiLib::TEventUI& event)
{
    switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        m_down = event.ptMouse;
        m_pressed = true;
        m_left = false;
        break;
    case DuiLib::UIEVENT_MOUSELEAVE:
        m_left = true;
        break;
    case DuiLib::UIEVENT_BUTTONUP: {
        const bool near =
            std::abs(event.ptMouse.x - m_down.x) <= kTapSlop && std::abs(event.ptMouse.y - m_down.y) <= kTapSlop;
        // Leaving the row during the press spoils the tap, even if the pointer comes back and is
        // released near where it went down.
        const bool tap = m_pressed && near && !m_left;
        m_pressed = false;
        m_left = false;
        if (tap && IsEnabled() && GetManager()) {
            // The row must be selected before itemclick goes out, because Notify reads the list's
            // current selection and not the sender.
            Select(true, true);
            GetManager()->SendNotify(this, L"itemclick");
            return;
        }
        break;
    }
    default:
        break;
    }
    DuiLib::CListContainerElementUI::DoEvent(event);
}

bool CCountryCodeItem::Select(bool select, bool sendNotify)
{
    const bool result = DuiLib::CListContainerElementUI::Select(select, sendNotify);
    // The colour follows IsSelected after the base call, not the argument, so a selection the base
    // refuses does not colour the name.
    if (m_validPart && m_name)
        m_name->SetTextColor(IsSelected() ? kSelectedName : kName);
    return result;
}

std::wstring CCountryCodeItem::GetAccDisplayName()
{
    return m_name ? m_name->GetText() : std::wstring();
}

// ----- Picker ----------------------------------------------------------------------------------------

SelectCountryDialog::~SelectCountryDialog()
{
    m_popup.Destroy();
}

void SelectCountryDialog::SetLoopForTesting(std::function<void(SelectCountryDialog&)> loop)
{
    TestLoop() = std::move(loop);
}

// Compares character codes after lowering, not by a language's sorting rules, so a name that
// begins with an accented letter comes after those with z.
bool SelectCountryDialog::CompareByName(const CountryCodeEntry& a, const CountryCodeEntry& b)
{
    return SelectCountryDialogLower(a.name) < SelectCountryDialogLower(b.name);
}

void SelectCountryDialog::SetCountryList(std::vector<CountryCodeEntry> records, bool showCallingCodes)
{
    m_records = std::move(records);
    m_showCallingCodes = showCallingCodes;
    std::stable_sort(m_records.begin(), m_records.end(), &SelectCountryDialog::CompareByName);
}

// Works in two passes: the first adds and measures the rows, the second changes fonts only when at
// least one row is too wide. Needs a created pop-up and popupWidth, maxPopupHeight and
// currentEntry already set.
void SelectCountryDialog::FillList()
{
    DuiLib::CListUI* list = m_popup.GetList();
    if (!list)
        return;
    m_currentRow = -1;
    bool tooWide = false;
    std::vector<CCountryCodeItem*> rows;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const CountryCodeEntry& record = m_records[i];
        auto* row = new CCountryCodeItem(m_popup.GetPaintManager(), nullptr);
        // Added before it is measured, since GetContentWidth counts only labels that have a
        // manager; from here on the list owns the row.
        list->Add(row);
        rows.push_back(row);
        if (row->GetNameLabel())
            row->SetCountry(record.regionId, record.name, m_showCallingCodes ? record.callingCode : std::wstring());
        if (!tooWide && row->GetContentWidth() > popupWidth)
            tooWide = true;
        // An empty region id matches nothing, and if several records share the current id the last
        // one is highlighted.
        if (SelectCountryDialogLower(record.regionId) == SelectCountryDialogLower(currentEntry.regionId) &&
            !record.regionId.empty())
            m_currentRow = static_cast<int>(i);
    }
    // One wide row changes the font of all of them, so the list stays even; only rows still too
    // wide after that wrap their name.
    if (tooWide)
        for (CCountryCodeItem* row : rows) {
            if (!row->GetNameLabel())
                continue;
            row->GetNameLabel()->SetFont(1);
            if (row->GetContentWidth() > popupWidth)
                row->GetNameLabel()->SetAttribute(L"align", L"left,multiline");
        }
    // Three records need 3 * 50 + 98 = 248; twenty would need 1098 and are cut to maxPopupHeight,
    // for example 600.
    m_popupHeight =
        std::min(maxPopupHeight, CCountryCodeItem::kRowHeight * static_cast<int>(m_records.size()) + kFrameHeight);
    if (m_currentRow >= 0 && m_currentRow < list->GetCount()) {
        list->SelectItem(m_currentRow, false, false);
        list->EnsureVisible(m_currentRow);
    }
}

// Returns an empty entry when the window cannot be created. The list is filled before Run because
// the window's height comes from the number of records, and m_result outlives the window, so it
// can be returned after Destroy.
CountryCodeEntry SelectCountryDialog::Popup(HWND parent, POINT point)
{
    (void)parent;
    if (!m_popup.IsCreated() && !m_popup.Create(this))
        return {};
    m_result = CountryCodeEntry{};
    m_origin = point;
    FillList();
    const std::function<void()> testLoop =
        TestLoop() ? std::function<void()>([this]() { TestLoop()(*this); }) : std::function<void()>();
    m_popup.Run(
        RECT{point.x, point.y, point.x + popupWidth, point.y + m_popupHeight},
        [this](const MSG& msg) { return FilterMessage(msg); }, testLoop);
    m_popup.Destroy();
    return m_result;
}

bool SelectCountryDialog::FilterMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_POINTERDOWN: {
        if (m_popup.IsPressOutside(msg)) {
            // The press that closes the picker does nothing else.
            Cancel();
            return true;
        }
        return false;
    }
    case WM_CANCELMODE:
        Cancel();
        return true;
    case WM_KILLFOCUS:
        Cancel();
        return false;
    case WM_ACTIVATE:
        // The low word tells whether the window is deactivated; the high word holds its minimized
        // state and must be masked off.
        if (LOWORD(msg.wParam) == 0) // deactivated
            Cancel();
        return false;
    case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
            Cancel();
            return true;
        }
        if (msg.wParam == VK_RETURN) {
            // Enter takes the highlighted country, also the one the picker opened on.
            ChooseRow(GetList() ? GetList()->GetCurSel() : -1, true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// An index out of range, such as -1 for no selection, leaves m_result as it was but still closes
// when asked to.
void SelectCountryDialog::ChooseRow(int index, bool close)
{
    if (index >= 0 && index < static_cast<int>(m_records.size()))
        m_result = m_records[static_cast<size_t>(index)];
    if (close)
        m_popup.End();
}

// Unlike Cancel, this keeps whatever m_result holds, so a row already chosen without closing is
// still returned.
void SelectCountryDialog::Dismiss()
{
    m_popup.End();
}

void SelectCountryDialog::Cancel()
{
    // A highlight is no choice: only a tap or Enter chooses.
    m_result = CountryCodeEntry{};
    m_popup.End();
}

void SelectCountryDialog::Hide()
{
    // While the loop runs, Popup is still on the stack and destroys the window itself after Run
    // returns; destroying it here would pull it away from under the loop.
    if (m_popup.IsLooping())
        m_popup.End();
    else
        m_popup.Destroy();
}

void SelectCountryDialog::Notify(DuiLib::TNotifyUI& msg)
{
    DuiLib::CListUI* list = m_popup.GetList();
    if (!list || !msg.pSender)
        return;
    // A row may sit deeper than a direct child, so a list item also counts when the list knows its
    // index.
    const bool fromList = msg.pSender == list || msg.pSender->GetParent() == list ||
                          (msg.pSender->GetInterface(L"ListItem") && list->GetItemIndex(msg.pSender) >= 0);
    if (!fromList)
        return;
    // Selecting only records the choice; activating or clicking also closes the picker.
    if (msg.sType == L"itemselect")
        ChooseRow(list->GetCurSel(), false);
    else if (msg.sType == L"itemactivate" || msg.sType == L"itemclick")
        ChooseRow(list->GetCurSel(), true);
}
