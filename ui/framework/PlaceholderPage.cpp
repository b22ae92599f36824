/*
 * Builds a plain panel with a title, a message line that starts hidden and a Back button. The
 * constructor makes the whole tree, DoInit adds the title's font, and SetParameter later fills or
 * hides the message. A click on Back only posts a task, which hands the page's type to the page
 * controller.
 */
#include "ui/framework/PlaceholderPage.h"

#include "bsx/BsxString.h"
#include "reslib/reslib.h"
#include "ui/framework/PageController.h"
#include "win/MessageLoop.h"

namespace {
// The dark page surface, with the page-title and body type of the shared font table.
constexpr DWORD kBackground = 0xFF0F2337;
constexpr DWORD kTitleColor = 0xFFFFFFFF;
constexpr DWORD kMessageColor = 0xB3FFFFFF;
constexpr int kTitleFont = 0;    // 40 px bold
constexpr int kMessageFont = 24; // 24 px
constexpr unsigned int kBackTextId = 2041;
// The primary button of the dark surface.
constexpr DWORD kButtonColor = 0xFF0E72ED;
} // namespace

PlaceholderPage::PlaceholderPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                                 int pageType)
    : m_paintManager(paintManager), m_owner(owner), m_pageType(pageType)
{
    SetBkColor(kBackground);
    SetName(L"PlaceholderPage_" + std::to_wstring(pageType));

    // The name sits in the upper part of the page, where a dialog over the page leaves it visible.
    auto* column = new DuiLib::CVerticalLayoutUI();
    // Left, top, right, bottom. With the message shown, the title takes 160 to 224 from the page's
    // top, the message 240 to 280 and the button row 296 to 360.
    column->SetInset({48, 160, 48, 0});
    column->SetChildPadding(16);
    m_title = new DuiLib::CLabelUI();
    m_title->SetName(L"PlaceholderPage_Title_Label");
    m_title->SetText(TitleOf(pageType));
    m_title->SetTextColor(kTitleColor);
    m_title->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_title->SetFixedHeight(64);
    m_message = new DuiLib::CLabelUI();
    m_message->SetName(L"PlaceholderPage_Message_Label");
    m_message->SetTextColor(kMessageColor);
    m_message->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_message->SetFixedHeight(40);
    m_message->SetFont(kMessageFont);
    m_message->SetVisible(false);
    // Back, centred under the texts.
    auto* backRow = new DuiLib::CHorizontalLayoutUI();
    backRow->SetFixedHeight(64);
    m_back = new DuiLib::CButtonUI();
    m_back->SetName(L"PlaceholderPage_Back_Button");
    const Bsx::CStringT back = LoadStringFromRes(kBackTextId);
    m_back->SetText(back.IsEmpty() ? std::wstring(L"Back") : std::wstring(back.c_str()));
    m_back->SetFixedWidth(240);
    m_back->SetFont(kMessageFont);
    m_back->SetTextColor(kTitleColor);
    m_back->SetBkColor(kButtonColor);
    m_back->SetAttribute(L"pushedbkcolor", L"#FF0B5CC0");
    m_back->SetBorderRound(SIZE{8, 8});
    m_back->SetAttribute(L"align", L"center");
    m_back->SetAttribute(L"valign", L"vcenter");
    // The two empty controls have no width of their own, so they share equally what the 240 wide
    // button leaves of the row.
    backRow->Add(new DuiLib::CControlUI());
    backRow->Add(m_back);
    backRow->Add(new DuiLib::CControlUI());
    // Captures the type by value and not the page, so the posted task holds no pointer to a page
    // that may be gone when it runs.
    m_back->OnNotify += DuiLib::CDelegate(std::function<bool(void*)>([pageType](void* p) {
        const auto* msg = static_cast<DuiLib::TNotifyUI*>(p);
        if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK) {
            // After the click has returned: leaving removes this page, its button with it.
            win::MessageLoop::Current()->PostTask(
                [pageType] { PageController::GetInstance()->LeaveStandIn(pageType); });
        }
        return true;
    }));
    // Each container frees the children added to it: m_title, m_message and m_back are borrowed
    // pointers.
    column->Add(m_title);
    column->Add(m_message);
    column->Add(backRow);
    Add(column);
    SetTag(static_cast<UINT_PTR>(pageType));
}

PlaceholderPage::~PlaceholderPage() = default;

void PlaceholderPage::DoInit()
{
    if (m_title)
        m_title->SetFont(kTitleFont);
}

// Counts calls with true, not changes: showing an already visible page raises the count again.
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
    // An empty text hides the line again, so an earlier message does not linger.
    m_message->SetVisible(!parameter.empty());
}

std::wstring PlaceholderPage::TitleOf(int pageType)
{
    // A type without a table entry still gets a title, such as "9999: PageUnknown".
    const PageTypeInfo* info = GetPageTypeInfo(pageType);
    const char* name = info ? info->name : "PageUnknown";
    return std::to_wstring(pageType) + L": " + Bsx::Utf8ToWide(name);
}
