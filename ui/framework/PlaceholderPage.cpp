#include "ui/framework/PlaceholderPage.h"

#include "bsx/BsxString.h"

namespace {
constexpr DWORD kBackground = 0xFF1D2B3A;
constexpr DWORD kTitleColor = 0xFFFFFFFF;
constexpr DWORD kMessageColor = 0xFFB0C4D8;
constexpr int kTitleFont = 5;
} // namespace

PlaceholderPage::PlaceholderPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                                 int pageType)
    : m_paintManager(paintManager), m_owner(owner), m_pageType(pageType)
{
    SetBkColor(kBackground);
    SetName(L"PlaceholderPage_" + std::to_wstring(pageType));

    // The name sits in the upper part of the page, where a dialog over the page leaves it visible.
    auto* column = new DuiLib::CVerticalLayoutUI();
    column->SetInset({0, 120, 0, 0});
    m_title = new DuiLib::CLabelUI();
    m_title->SetName(L"PlaceholderPage_Title_Label");
    m_title->SetText(TitleOf(pageType));
    m_title->SetTextColor(kTitleColor);
    m_title->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_title->SetFixedHeight(60);
    m_message = new DuiLib::CLabelUI();
    m_message->SetName(L"PlaceholderPage_Message_Label");
    m_message->SetTextColor(kMessageColor);
    m_message->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_message->SetFixedHeight(40);
    m_message->SetVisible(false);
    column->Add(m_title);
    column->Add(m_message);
    Add(column);
    SetTag(static_cast<UINT_PTR>(pageType));
}

PlaceholderPage::~PlaceholderPage() = default;

void PlaceholderPage::DoInit()
{
    // The main window's layout has a large bold font under this index.
    if (m_title)
        m_title->SetFont(kTitleFont);
}

void PlaceholderPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        ++m_showCount;
}

void PlaceholderPage::SetParameter(const std::wstring& parameter)
{
    m_parameter = parameter;
    if (!m_message)
        return;
    m_message->SetText(parameter);
    m_message->SetVisible(!parameter.empty());
}

std::wstring PlaceholderPage::TitleOf(int pageType)
{
    const PageTypeInfo* info = GetPageTypeInfo(pageType);
    const char* name = info ? info->name : "PageUnknown";
    return std::to_wstring(pageType) + L": " + Bsx::Utf8ToWide(name);
}
