/*
 * Shows the call-in numbers as rows of a popup and returns to its caller once that popup has
 * closed. Popup creates the window, FillList builds the rows from m_numbers and may lower height,
 * and the popup's loop then passes its messages through FilterMessage. Closing takes two steps:
 * Close asks the loop to end, and the window is destroyed after Run has returned. The caller sets
 * width and height before Popup, since the font choice and the window's rectangle are both worked
 * out from them.
 */
#include "ui/pages/sharing/MoreCallInNumberDialog.h"

#include <algorithm>
#include <iterator>

#include "bsx/Logging.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/sharing/SharingSupport.h"

using namespace sharing;

namespace {

// Added to the two text widths before a row is compared with the window: at a window width of 400
// the texts may take 318.
constexpr int kRowMargin = 82;
constexpr int kMoreCallInNumberDialogFrameHeight = 70;

// An empty function stands for no test loop; the returned reference lets SetLoopForTesting replace
// it in place.
std::function<void(MoreCallInNumberDialog&)>& MoreCallInNumberDialogTestLoop()
{
    static std::function<void(MoreCallInNumberDialog&)> loop;
    return loop;
}

// Counts a missing label, one without a manager and an empty text as 0, so the width sums need no
// checks of their own.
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
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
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
    // The labels may not have been looked up yet when the first number arrives.
    if (!m_number)
        DoInit();
    if (!m_number)
        return;
    const std::wstring mark = sharing::Text(str::kTollFree2579);
    // An empty mark would be found at position 0 and leave the number label blank, so it counts as
    // not found.
    if (const size_t at = mark.empty() ? std::wstring::npos : text.find(mark); at != std::wstring::npos) {
        // The blank the toll-free split leaves before the mark takes no width of the row.
        std::wstring number = text.substr(0, at);
        while (!number.empty() && number.back() == L' ')
            number.pop_back();
        m_number->SetText(number);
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

// Sets each size on the label in turn, because the width is measured with the label's current
// font, and puts the old font back at the end. With totals of 430, 405 and 380 for the sizes 22,
// 20 and 18, a limit of 400 gives 18.
int PhoneNumberListItem::FitFont(int maxWidth) const
{
    if (!m_number)
        return 0;
    const int font = m_number->GetFont();
    int chosen = kFitFonts[std::size(kFitFonts) - 1];
    for (const int candidate : kFitFonts) {
        m_number->SetFont(candidate);
        if (WidthOf(m_number) + WidthOf(m_tollFree) + kRowMargin <= maxWidth) {
            chosen = candidate;
            break;
        }
    }
    m_number->SetFont(font);
    return chosen;
}

// ----- Window --------------------------------------------------------------------------------------

MoreCallInNumberDialog::~MoreCallInNumberDialog()
{
    m_popup.Destroy();
}

void MoreCallInNumberDialog::SetLoopForTesting(std::function<void(MoreCallInNumberDialog&)> loop)
{
    MoreCallInNumberDialogTestLoop() = std::move(loop);
}

void MoreCallInNumberDialog::FillList()
{
    DuiLib::CListUI* list = m_popup.GetList();
    if (!list)
        return;
    list->RemoveAll();
    std::vector<PhoneNumberListItem*> rows;
    // Below 0 no row has been too wide yet. The first one that is picks the size for the whole
    // list, so that the rows look alike, and later rows are not measured.
    int font = -1;
    for (const std::wstring& number : m_numbers) {
        auto* row = new PhoneNumberListItem(nullptr, m_popup.GetPaintManager());
        list->Add(row);
        row->SetNumber(number);
        rows.push_back(row);
        if (font < 0 && row->GetTextWidth() > width)
            font = row->FitFont(width);
    }
    if (font >= 0)
        for (PhoneNumberListItem* row : rows)
            if (row->GetNumberLabel())
                row->GetNumberLabel()->SetFont(font);
    // The height can shrink but not grow: from 400, three rows give 3 * 50 + 70 = 220, while ten
    // rows would need 570 and leave 400. The caller's value is overwritten, so set it again before
    // showing a longer list.
    height = std::min(height, PhoneNumberListItem::kRowHeight * static_cast<int>(rows.size()) +
                                  kMoreCallInNumberDialogFrameHeight);
}

void MoreCallInNumberDialog::Popup(HWND owner, POINT topLeft)
{
    (void)owner;
    if (!m_popup.IsCreated() && !m_popup.Create(this))
        return;
    // Has to come before Run, whose rectangle uses the lowered height.
    FillList();
    const std::function<void()> testLoop =
        MoreCallInNumberDialogTestLoop() ? std::function<void()>([this]() { MoreCallInNumberDialogTestLoop()(*this); })
                                         : std::function<void()>();
    m_popup.Run(
        RECT{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height},
        [this](const MSG& msg) { return FilterMessage(msg); }, testLoop);
    m_popup.Destroy();
}

bool MoreCallInNumberDialog::FilterMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_POINTERDOWN: {
        if (m_popup.IsPressOutside(msg)) {
            // Reporting the press as used up keeps it from also acting on what lies under it.
            Close();
            return true;
        }
        return false;
    }
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        // The message still goes on to its window; closing is a side effect here.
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
    m_popup.End();
}

void MoreCallInNumberDialog::Notify(DuiLib::TNotifyUI& msg)
{
    DuiLib::CListUI* list = m_popup.GetList();
    if (!list || !msg.pSender)
        return;
    const bool fromList = msg.pSender == list || list->GetItemIndex(msg.pSender) >= 0;
    if (fromList && (msg.sType == L"itemactivate" || msg.sType == L"itemclick"))
        Close();
}
