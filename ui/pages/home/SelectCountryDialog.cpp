#include "ui/pages/home/SelectCountryDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "bsx/Logging.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"

namespace {

constexpr int kLoopExit = 0x43545259;
constexpr int kFrameHeight = 98;
constexpr int kTapSlop = 10;
constexpr int kNameMargin = 132;
constexpr int kEmptyContentWidth = 76;
constexpr DWORD kSelectedName = 0xFF0E71EB;
constexpr DWORD kName = 0xFF232333;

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

class LoopFilter : public win::IMessageFilter {
public:
    explicit LoopFilter(std::function<bool(const MSG&)> filter) : m_filter(std::move(filter)) {}
    bool PreTranslateMessage(MSG* msg) override { return msg && m_filter(*msg); }

private:
    std::function<bool(const MSG&)> m_filter;
};

} // namespace

// ----- Row -----------------------------------------------------------------------------------------

CCountryCodeItem::CCountryCodeItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    DuiLib::CDialogBuilder builder;
    (void)builder.Create(kLayoutId, L"XML", callback, paintManager, this);
    SetFixedHeight(kRowHeight);
}

void CCountryCodeItem::DoInit()
{
    m_validPart = FindSubControl(L"hPanel_valid_part");
    m_flag = FindSubControl(L"win_countryflag");
    m_name = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"lb_countryname"));
    m_code = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"lb_countrycode"));
}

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
    if (!m_flag)
        return;
    if (m_name)
        m_name->SetText(name);
    if (m_code) {
        m_code->SetText(callingCode);
        m_code->SetVisible(!callingCode.empty());
    }
    m_flag->SetBkImage(FlagImageAttribute(regionId));
}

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
        const bool tap = m_pressed && near && !m_left;
        m_pressed = false;
        m_left = false;
        if (tap && IsEnabled() && GetManager()) {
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
    DestroyRoot();
}

void SelectCountryDialog::SetLoopForTesting(std::function<void(SelectCountryDialog&)> loop)
{
    TestLoop() = std::move(loop);
}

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

bool SelectCountryDialog::CreateRoot()
{
    MainWindow* window = MainWindow::GetInstance();
    m_paintManager = window ? window->GetPaintManager() : nullptr;
    m_host = window ? window->GetMostTopContainer() : nullptr;
    if (!m_paintManager || !m_host) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: SelectCountryDialog, Popup(), no main window to show in ";
        return false;
    }
    DuiLib::CDialogBuilder builder;
    m_root = dynamic_cast<DuiLib::CContainerUI*>(builder.Create(kLayoutId, L"XML", nullptr, m_paintManager, nullptr));
    if (!m_root) {
        QBT_LOG(3) << "[WinQBT]"
                   << "Class: SelectCountryDialog, Popup(), layout 142 missing ";
        return false;
    }
    m_root->SetFloat(true);
    m_host->Add(m_root);
    m_host->SetVisible(true);
    m_list = dynamic_cast<DuiLib::CListUI*>(m_root->FindSubControl(L"countrylist"));
    m_paintManager->AddNotifier(this);
    return true;
}

void SelectCountryDialog::DestroyRoot()
{
    if (!m_root)
        return;
    if (m_paintManager)
        m_paintManager->RemoveNotifier(this);
    if (m_list)
        m_list->RemoveAll();
    if (m_host) {
        m_host->Remove(m_root);
        if (m_host->GetCount() == 0)
            m_host->SetVisible(false);
    }
    m_root = nullptr;
    m_list = nullptr;
}

void SelectCountryDialog::FillList()
{
    if (!m_list)
        return;
    m_currentRow = -1;
    bool tooWide = false;
    std::vector<CCountryCodeItem*> rows;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const CountryCodeEntry& record = m_records[i];
        auto* row = new CCountryCodeItem(m_paintManager, nullptr);
        m_list->Add(row);
        rows.push_back(row);
        if (row->GetNameLabel())
            row->SetCountry(record.regionId, record.name, m_showCallingCodes ? record.callingCode : std::wstring());
        if (!tooWide && row->GetContentWidth() > popupWidth)
            tooWide = true;
        if (SelectCountryDialogLower(record.regionId) == SelectCountryDialogLower(currentEntry.regionId) &&
            !record.regionId.empty())
            m_currentRow = static_cast<int>(i);
    }
    if (tooWide)
        for (CCountryCodeItem* row : rows) {
            if (!row->GetNameLabel())
                continue;
            row->GetNameLabel()->SetFont(1);
            if (row->GetContentWidth() > popupWidth)
                row->GetNameLabel()->SetAttribute(L"align", L"left,multiline");
        }
    m_popupHeight =
        std::min(maxPopupHeight, CCountryCodeItem::kRowHeight * static_cast<int>(m_records.size()) + kFrameHeight);
    if (m_currentRow >= 0 && m_currentRow < m_list->GetCount()) {
        m_list->SelectItem(m_currentRow, false, false);
        m_list->EnsureVisible(m_currentRow);
    }
}

CountryCodeEntry SelectCountryDialog::Popup(HWND parent, POINT point)
{
    (void)parent;
    if (!m_root && !CreateRoot())
        return {};
    m_result = CountryCodeEntry{};
    FillList();
    m_rect = RECT{point.x, point.y, point.x + popupWidth, point.y + m_popupHeight};
    m_root->SetFixedXY(SIZE{point.x, point.y});
    m_root->SetFixedWidth(popupWidth);
    m_root->SetFixedHeight(m_popupHeight);
    m_root->SetVisible(true);
    m_root->NeedParentUpdate();

    m_looping = true;
    m_endRequested = false;
    if (TestLoop()) {
        TestLoop()(*this);
    } else if (win::MessageLoop* loop = win::MessageLoop::Current()) {
        LoopFilter filter([this](const MSG& msg) { return FilterMessage(msg); });
        loop->AddMessageFilter(&filter);
        const int code = loop->Run();
        loop->RemoveMessageFilter(&filter);
        if (!(m_endRequested && code == kLoopExit))
            win::MessageLoop::PostQuit(code); // the program is quitting: its own loop ends too
    }
    m_looping = false;
    DestroyRoot();
    return m_result;
}

bool SelectCountryDialog::FilterMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_POINTERDOWN: {
        const POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        const bool outside = pt.x < m_rect.left || pt.x >= m_rect.right || pt.y < m_rect.top || pt.y >= m_rect.bottom;
        if (outside) {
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
            ChooseRow(m_list ? m_list->GetCurSel() : -1, true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void SelectCountryDialog::EndLoop()
{
    if (!m_looping || m_endRequested)
        return;
    m_endRequested = true;
    if (!TestLoop())
        win::MessageLoop::PostQuit(kLoopExit);
}

void SelectCountryDialog::ChooseRow(int index, bool close)
{
    if (index >= 0 && index < static_cast<int>(m_records.size()))
        m_result = m_records[static_cast<size_t>(index)];
    if (close)
        EndLoop();
}

void SelectCountryDialog::Dismiss()
{
    EndLoop();
}

void SelectCountryDialog::Cancel()
{
    // A highlight is no choice: only a tap or Enter chooses.
    m_result = CountryCodeEntry{};
    EndLoop();
}

void SelectCountryDialog::Hide()
{
    if (m_looping)
        EndLoop();
    else
        DestroyRoot();
}

void SelectCountryDialog::Notify(DuiLib::TNotifyUI& msg)
{
    if (!m_list || !msg.pSender)
        return;
    const bool fromList = msg.pSender == m_list || msg.pSender->GetParent() == m_list ||
                          (msg.pSender->GetInterface(L"ListItem") && m_list->GetItemIndex(msg.pSender) >= 0);
    if (!fromList)
        return;
    if (msg.sType == L"itemselect")
        ChooseRow(m_list->GetCurSel(), false);
    else if (msg.sType == L"itemactivate" || msg.sType == L"itemclick")
        ChooseRow(m_list->GetCurSel(), true);
}
