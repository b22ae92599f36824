/*
 * Builds one source row in code and turns a choice of it into a request to the room. A tap, or a
 * selection from elsewhere, first goes to the owner with m_awaitingOwner set, and Select refuses
 * until Decide or Withdraw clears it. Decide records the answer in m_requestMode and selects the
 * row, and Select then sends the source and uses the answer up. A quiet selection skips both the
 * owner and the request.
 */
#include "ui/pages/sharing/ShareContentItem.h"

#include <cstdlib>

#include "bsx/BsxString.h"
#include "core/QBTController.h"
#include "qbt_sdk/IQBTAppService.h"
#include "ui/framework/AccessibleName.h"

namespace {

constexpr int kLabelWidth = 151;
// Makes room for the tick, which takes 5 + 12 + 15 = 32: with the label's left padding, 15 + 134 +
// 32 = 181 fits the row's 187, while 15 + 151 + 32 = 198 would not.
constexpr int kLabelWidthSelected = 134;
constexpr const wchar_t* kShareContentItemTextColor = L"#FF232333";
constexpr const wchar_t* kSelectedTextColor = L"#FF0E71EB";

} // namespace

ShareContentItem::ShareContentItem(IShareContentItemOwner* owner, int sourceId, std::string sourceName)
    : m_sourceName(std::move(sourceName)), m_sourceId(sourceId), m_owner(owner)
{}

void ShareContentItem::DoInit()
{
    // The label marks a row that is already built; a second call would otherwise add the controls
    // twice.
    if (m_label)
        return;
    SetFixedWidth(kWidth);
    SetFixedHeight(kHeight);
    auto* column = new DuiLib::CVerticalLayoutUI();
    column->SetFixedWidth(kWidth);
    column->SetFixedHeight(kHeight);
    m_label = new DuiLib::CLabelUI();
    m_label->SetName(L"item_label");
    m_label->SetText(Bsx::Utf8ToWide(m_sourceName));
    m_label->SetFont(16);
    m_label->SetAttribute(L"textcolor", kShareContentItemTextColor);
    m_label->SetMaxWidth(kLabelWidth);
    m_label->SetAttribute(L"endellipsis", L"true");
    m_label->SetPadding(RECT{15, 15, 0, 0});
    // The row's content takes no mouse input, so that presses reach the row's own DoEvent.
    m_label->SetMouseEnabled(false);
    m_selectedMark = new DuiLib::CControlUI();
    m_selectedMark->SetAttribute(L"bkimage", L"res='SWITCHCAMERA_SELECTED.PNG' restype='QMIMGRES'");
    m_selectedMark->SetFixedWidth(12);
    m_selectedMark->SetFixedHeight(9);
    m_selectedMark->SetPadding(RECT{5, 20, 15, 0});
    m_selectedMark->SetVisible(false);
    m_selectedMark->SetMouseEnabled(false);
    auto* line = new DuiLib::CHorizontalLayoutUI();
    // Leaves one pixel of the row's 48 for the separator below.
    line->SetFixedHeight(kHeight - 1);
    line->SetFixedWidth(kWidth);
    line->SetMouseEnabled(false);
    line->Add(m_label);
    // Takes up the free width and so pushes the tick to the right edge.
    auto* filler = new DuiLib::CControlUI();
    filler->SetMouseEnabled(false);
    line->Add(filler);
    line->Add(m_selectedMark);
    column->Add(line);
    m_separator = new DuiLib::CControlUI();
    m_separator->SetFixedHeight(1);
    m_separator->SetAttribute(L"bkcolor", L"#FFCDCDCD");
    column->Add(m_separator);
    column->SetMouseEnabled(false);
    Add(column);
    m_label->SetAttribute(L"autocalcwidth", L"true");
    SetAccessibleNameOfControl(this, Bsx::Utf8ToWide(m_sourceName));
    // A row selected before it was built shows it now.
    ApplyLook(IsSelected());
    DuiLib::CListContainerElementUI::DoInit();
}

void ShareContentItem::DoEvent(DuiLib::TEventUI& event)
{
    switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        // Kept from the base class: a press may still turn into a drag, so nothing is selected
        // before the release.
        m_press = event.ptMouse;
        m_leftRow = false;
        return;
    case DuiLib::UIEVENT_MOUSELEAVE:
        m_leftRow = true;
        return;
    case DuiLib::UIEVENT_BUTTONUP: {
        // From a press at x = 50, a release at 53 is still a tap and one at 54 is not.
        const bool moved =
            std::abs(event.ptMouse.x - m_press.x) > kTapSlop || std::abs(event.ptMouse.y - m_press.y) > kTapSlop;
        if (moved || m_leftRow)
            return;
        if (!IsSelected() && m_owner) {
            // Set before the call, because the owner may call Decide inside it, which clears the
            // flag again.
            m_awaitingOwner = true;
            m_owner->OnSourceItemSelected(this);
            // The owner may have decided already; the base class's selection then finds it done.
            if (!m_awaitingOwner && IsSelected())
                return;
        }
        DuiLib::CListContainerElementUI::DoEvent(event);
        return;
    }
    default:
        DuiLib::CListContainerElementUI::DoEvent(event);
        return;
    }
}

void ShareContentItem::ApplyLook(bool select)
{
    if (m_selectedMark)
        m_selectedMark->SetVisible(select);
    if (m_label) {
        m_label->SetAttribute(L"textcolor", select ? kSelectedTextColor : kShareContentItemTextColor);
        m_label->SetMaxWidth(select ? kLabelWidthSelected : kLabelWidth);
    }
}

bool ShareContentItem::Select(bool select, bool sendNotify)
{
    (void)sendNotify;
    if (!IsEnabled() || m_awaitingOwner)
        return false;
    const bool wasSelected = IsSelected();
    if (select && !wasSelected && !m_selectingQuietly && m_requestMode == kUndecided && m_owner) {
        // Chosen without a tap: the owner decides, as for a tap.
        m_awaitingOwner = true;
        m_owner->OnSourceItemSelected(this);
        // True here means that the owner decided during the call; with a later answer, Decide
        // selects the row.
        return IsSelected();
    }
    ApplyLook(select);
    // A row that is already selected sends nothing again.
    if (select && !wasSelected && !m_selectingQuietly) {
        const int display = m_owner ? m_owner->GetDisplayNumber() : 0;
        // Without an owner nobody confirmed anything.
        const bool confirmed = m_owner ? m_requestMode == kConfirmed : false;
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            (void)service->SelectScreenShareSource(display, m_sourceId, confirmed);
        // The answer holds for one request; the next choice has to ask the owner again.
        m_requestMode = kUndecided;
    }
    // Set before the list is told: if SelectItem calls back into Select, the row counts as
    // selected and no second request goes out.
    m_bSelected = select;
    if (select) {
        if (DuiLib::IListOwnerUI* list = GetOwner(); list && list->GetCurSel() != GetIndex())
            list->SelectItem(GetIndex(), false, false);
    }
    Invalidate();
    return true;
}

void ShareContentItem::Decide(int requestMode)
{
    m_awaitingOwner = false;
    // Any value but kConfirmed becomes kNoConfirmationNeeded. Were kUndecided kept, Select would
    // ask the owner once more.
    m_requestMode = requestMode == kConfirmed ? kConfirmed : kNoConfirmationNeeded;
    if (DuiLib::IListOwnerUI* list = GetOwner(); list && GetIndex() >= 0)
        list->SelectItem(GetIndex(), false, false);
    // Covers a row without a list and one that its list did not select.
    if (!IsSelected())
        Select(true);
}

void ShareContentItem::Withdraw()
{
    m_awaitingOwner = false;
    m_requestMode = kUndecided;
}
