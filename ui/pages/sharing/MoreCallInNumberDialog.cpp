#include "ui/pages/sharing/MoreCallInNumberDialog.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/sharing/SharingSupport.h"
#include "win/MessageLoop.h"

using namespace sharing;

namespace {

constexpr unsigned int kMoreCallInNumberDialogStringTollFree = 2579;
constexpr int kMoreCallInNumberDialogLoopExit = 0x4D4F5245;
constexpr int kRowMargin = 82;
constexpr int kMoreCallInNumberDialogFrameHeight = 70;

std::function<void(MoreCallInNumberDialog&)>& MoreCallInNumberDialogTestLoop()
{
    static std::function<void(MoreCallInNumberDialog&)> loop;
    return loop;
}

class MoreCallInNumberDialogLoopFilter : public win::IMessageFilter {
public:
    explicit MoreCallInNumberDialogLoopFilter(std::function<bool(const MSG&)> filter) : m_filter(std::move(filter)) {}
    bool PreTranslateMessage(MSG* msg) override { return msg && m_filter(*msg); }

private:
    std::function<bool(const MSG&)> m_filter;
};

int WidthOf(DuiLib::CLabelUI* label)
{
    return label && label->GetManager() && !label->GetText().empty() ? static_cast<int>(label->MeasureText(9999).cx)
                                                                     : 0;
}

} // namespace

// ----- Row -----------------------------------------------------------------------------------------

PhoneNumberListItem::PhoneNumberListItem(DuiLib::IDialogBuilderCallback* callback,
                                         DuiLib::CPaintManagerUI* paintManager)
{
    DuiLib::CDialogBuilder builder;
    (void)builder.Create(kLayoutId, L"XML", callback, paintManager, this);
    SetFixedHeight(kRowHeight);
}

void PhoneNumberListItem::DoInit()
{
    m_validPart = FindSubControl(L"hPanel_valid_part");
    m_number = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"lb_phonenumber"));
    m_tollFree = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"lb_tollfree"));
    DuiLib::CListContainerElementUI::DoInit();
}

void PhoneNumberListItem::SetNumber(const std::wstring& text)
{
    if (!m_number)
        DoInit();
    if (!m_number)
        return;
    const std::wstring mark = sharing::Text(kMoreCallInNumberDialogStringTollFree);
    if (const size_t at = mark.empty() ? std::wstring::npos : text.find(mark); at != std::wstring::npos) {
        m_number->SetText(text.substr(0, at));
        if (m_tollFree)
            m_tollFree->SetText(mark);
    } else {
        m_number->SetText(text);
    }
}

std::wstring PhoneNumberListItem::GetAccDisplayName()
{
    if (!m_number)
        return {};
    std::wstring name = m_number->GetText();
    if (m_tollFree)
        name += m_tollFree->GetText();
    return name;
}

int PhoneNumberListItem::GetTextWidth() const
{
    return WidthOf(m_number) + WidthOf(m_tollFree) + kRowMargin;
}

int PhoneNumberListItem::FitFont(int maxWidth) const
{
    if (!m_number)
        return 0;
    const int font = m_number->GetFont();
    int chosen = 0;
    for (int index = 0; index <= 3; ++index) {
        m_number->SetFont(index);
        if (WidthOf(m_number) + WidthOf(m_tollFree) + kRowMargin <= maxWidth) {
            chosen = index;
            break;
        }
    }
    m_number->SetFont(font);
    return chosen;
}

// ----- Window --------------------------------------------------------------------------------------

MoreCallInNumberDialog::~MoreCallInNumberDialog()
{
    DestroyRoot();
}

void MoreCallInNumberDialog::SetLoopForTesting(std::function<void(MoreCallInNumberDialog&)> loop)
{
    MoreCallInNumberDialogTestLoop() = std::move(loop);
}

bool MoreCallInNumberDialog::CreateRoot()
{
    MainWindow* window = MainWindow::GetInstance();
    m_paintManager = window->GetPaintManager();
    m_host = window->GetMostTopContainer();
    if (!m_paintManager || !m_host)
        return false;
    DuiLib::CDialogBuilder builder;
    m_root = dynamic_cast<DuiLib::CContainerUI*>(builder.Create(kLayoutId, L"XML", nullptr, m_paintManager, nullptr));
    if (!m_root) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: MoreCallInNumberDialog, Popup(), layout 164 is missing ";
        return false;
    }
    m_root->SetFloat(true);
    m_host->Add(m_root);
    m_host->SetVisible(true);
    m_list = dynamic_cast<DuiLib::CListUI*>(m_root->FindSubControl(L"callinnumberlist"));
    m_paintManager->AddNotifier(this);
    return true;
}

void MoreCallInNumberDialog::DestroyRoot()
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

void MoreCallInNumberDialog::FillList()
{
    if (!m_list)
        return;
    m_list->RemoveAll();
    std::vector<PhoneNumberListItem*> rows;
    int font = -1;
    for (const std::wstring& number : m_numbers) {
        auto* row = new PhoneNumberListItem(nullptr, m_paintManager);
        m_list->Add(row);
        row->SetNumber(number);
        rows.push_back(row);
        if (font < 0 && row->GetTextWidth() > width)
            font = row->FitFont(width);
    }
    if (font >= 0)
        for (PhoneNumberListItem* row : rows)
            if (row->GetNumberLabel())
                row->GetNumberLabel()->SetFont(std::max(font, 0));
    height = std::min(height, PhoneNumberListItem::kRowHeight * static_cast<int>(rows.size()) +
                                  kMoreCallInNumberDialogFrameHeight);
}

void MoreCallInNumberDialog::Popup(HWND owner, POINT topLeft)
{
    (void)owner;
    if (!m_root && !CreateRoot())
        return;
    FillList();
    m_rect = RECT{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
    m_root->SetFixedXY(SIZE{topLeft.x, topLeft.y});
    m_root->SetFixedWidth(width);
    m_root->SetFixedHeight(height);
    m_root->SetVisible(true);
    m_root->NeedParentUpdate();
    m_looping = true;
    m_endRequested = false;
    if (MoreCallInNumberDialogTestLoop()) {
        MoreCallInNumberDialogTestLoop()(*this);
    } else if (win::MessageLoop* loop = win::MessageLoop::Current()) {
        MoreCallInNumberDialogLoopFilter filter([this](const MSG& msg) { return FilterMessage(msg); });
        loop->AddMessageFilter(&filter);
        const int code = loop->Run();
        loop->RemoveMessageFilter(&filter);
        if (!(m_endRequested && code == kMoreCallInNumberDialogLoopExit))
            win::MessageLoop::PostQuit(code); // the program is quitting: its own loop ends too
    }
    m_looping = false;
    DestroyRoot();
}

bool MoreCallInNumberDialog::FilterMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_POINTERDOWN: {
        const POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if (pt.x < m_rect.left || pt.x >= m_rect.right || pt.y < m_rect.top || pt.y >= m_rect.bottom) {
            Close();
            return true;
        }
        return false;
    }
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        Close();
        return false;
    case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN) {
            Close();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void MoreCallInNumberDialog::Close()
{
    if (!m_looping || m_endRequested)
        return;
    m_endRequested = true;
    if (!MoreCallInNumberDialogTestLoop())
        win::MessageLoop::PostQuit(kMoreCallInNumberDialogLoopExit);
}

void MoreCallInNumberDialog::Notify(DuiLib::TNotifyUI& msg)
{
    if (!m_list || !msg.pSender)
        return;
    const bool fromList = msg.pSender == m_list || m_list->GetItemIndex(msg.pSender) >= 0;
    if (fromList && (msg.sType == L"itemactivate" || msg.sType == L"itemclick"))
        Close();
}
