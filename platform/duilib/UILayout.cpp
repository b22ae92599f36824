/*
 * Places the children of four kinds of container. The vertical and horizontal layouts set their
 * own rectangle and leave the rest to StackItems; the tile layout fills rows of cells from left to
 * right and reports the used height to the scroll bar. The tab layout shows the selected child and
 * hides the others, keeping its index in step as children are added and removed. Tile positions
 * are in pixels, so item sizes, gaps and paddings go through Scaled first.
 */
#include "duilib/UILayout.h"

#include <algorithm>

#include "duilib/UIManager.h"

namespace DuiLib {

// ---- vertical -----------------------------------------------------------------------------

const wchar_t* CVerticalLayoutUI::GetClass() const
{
    return L"VerticalLayoutUI";
}

void* CVerticalLayoutUI::GetInterface(const std::wstring& name)
{
    if (name == L"VerticalLayout")
        return this;
    return CContainerUI::GetInterface(name);
}

SIZE CVerticalLayoutUI::EstimateSize(SIZE available)
{
    return CControlUI::EstimateSize(available);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    // The own rectangle has to be in place before the children are stacked inside it.
    CControlUI::SetPos(rc, needInvalidate);
    StackItems(true);
}

// ---- horizontal ---------------------------------------------------------------------------

const wchar_t* CHorizontalLayoutUI::GetClass() const
{
    return L"HorizontalLayoutUI";
}

void* CHorizontalLayoutUI::GetInterface(const std::wstring& name)
{
    if (name == L"HorizontalLayout")
        return this;
    return CContainerUI::GetInterface(name);
}

SIZE CHorizontalLayoutUI::EstimateSize(SIZE available)
{
    return CControlUI::EstimateSize(available);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    StackItems(false);
}

// ---- tile ---------------------------------------------------------------------------------

const wchar_t* CTileLayoutUI::GetClass() const
{
    return L"TileLayoutUI";
}

void* CTileLayoutUI::GetInterface(const std::wstring& name)
{
    if (name == L"TileLayout")
        return this;
    return CContainerUI::GetInterface(name);
}

void CTileLayoutUI::SetColumns(int columns)
{
    // Refused because SetPos divides by the column count.
    if (columns <= 0)
        return;
    m_nColumns = columns;
    NeedUpdate();
}

void CTileLayoutUI::SetItemSize(SIZE size)
{
    m_szItem = size;
    NeedUpdate();
}

void CTileLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    const RECT content = GetContentRect(m_rcItem);
    const int width = content.right - content.left;
    int columns = m_nColumns;
    int cellW = m_szItem.cx > 0 ? Scaled(m_szItem.cx) : 0;
    // A fixed cell width without a column count above 1 takes as many columns as fit. One gap is
    // added to the width because the last cell has none after it: width 320, cells of 100 and a
    // gap of 10 give 330 / 110 = 3.
    if (cellW > 0 && m_nColumns <= 1)
        columns = std::max(1, (width + Scaled(m_iChildPadding)) / (cellW + Scaled(m_iChildPadding)));
    // Without a fixed width the columns share what the gaps leave: 320 with 3 columns and a gap of
    // 10 gives 100 each.
    if (cellW == 0)
        cellW = (width - (columns - 1) * Scaled(m_iChildPadding)) / columns;
    int col = 0;
    int x = content.left - m_szScrollPos.cx;
    int y = content.top - m_szScrollPos.cy;
    int rowHeight = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* c = m_items[i];
        // Hidden and floating children take up no cell, so the next child moves into the place.
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            SetFloatPos(static_cast<int>(i));
            continue;
        }
        const RECT p = c->GetPadding();
        SIZE sz = c->EstimateSize({cellW, content.bottom - content.top});
        // The height is the fixed item height, else the child's estimate, else the cell width,
        // which makes a square cell.
        int cellH = m_szItem.cy > 0 ? Scaled(m_szItem.cy) : (sz.cy > 0 ? sz.cy : cellW);
        // Padding shrinks the child within its cell and leaves the spacing of the cells alone.
        const RECT r{x + Scaled(p.left), y + Scaled(p.top), x + cellW - Scaled(p.right), y + cellH - Scaled(p.bottom)};
        c->SetPos(r, false);
        rowHeight = std::max(rowHeight, cellH);
        if (++col >= columns) {
            col = 0;
            x = content.left - m_szScrollPos.cx;
            // The next row starts below the tallest cell of the finished one.
            y += rowHeight + Scaled(m_iChildPadding);
            rowHeight = 0;
        } else {
            x += cellW + Scaled(m_iChildPadding);
        }
    }
    // The scroll offset is taken out again, so the height does not change while scrolling. A last
    // row that is not full is counted by rowHeight; a full one is already in y.
    const int used = (y + rowHeight) - (content.top - m_szScrollPos.cy);
    ProcessScrollBar(m_rcItem, 0, used);
}

void CTileLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"columns") {
        SetColumns(ParseInt(value, 1));
    } else if (name == L"itemsize") {
        SIZE sz{0, 0};
        ParseSize(value, sz);
        SetItemSize(sz);
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

// ---- tab ----------------------------------------------------------------------------------

const wchar_t* CTabLayoutUI::GetClass() const
{
    return L"TabLayoutUI";
}

void* CTabLayoutUI::GetInterface(const std::wstring& name)
{
    if (name == L"TabLayout")
        return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control)
{
    return AddAt(control, GetCount());
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index))
        return false;
    // The first child becomes the selected one. Later inserts at or before the selection move the
    // index along with its child: with 2 selected, an insert at 1 makes it 3.
    if (m_iCurSel < 0) {
        m_iCurSel = index;
    } else if (index <= m_iCurSel) {
        ++m_iCurSel;
    }
    // A layout's "selectedid" names a child that may only now exist.
    if (m_iInitSel >= 0 && m_iInitSel < GetCount()) {
        // Applied once and then cleared, so that later additions do not override a selection made
        // since.
        m_iCurSel = m_iInitSel;
        m_iInitSel = -1;
    }
    ShowSelected();
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy)
{
    // Looked up before the removal, which may destroy the control.
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    if (!CContainerUI::RemoveAt(index, doNotDestroy))
        return false;
    if (GetCount() == 0) {
        m_iCurSel = -1;
    } else if (index < m_iCurSel || m_iCurSel >= GetCount()) {
        // With three children and 2 selected, removing 0 or 2 gives 1. Removing a selected child
        // that is not the last keeps the index, so the child after it is shown.
        m_iCurSel = std::max(0, m_iCurSel - 1);
    }
    ShowSelected();
    return true;
}

void CTabLayoutUI::RemoveAll()
{
    // With no selection left, the next child added is selected again.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    if (index == m_iCurSel)
        return true;
    m_iCurSel = index;
    ShowSelected();
    NeedUpdate();
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control)
{
    // A control that is not a child gives a negative index, which is refused.
    return SelectItem(GetItemIndex(control));
}

void CTabLayoutUI::ShowSelected()
{
    for (int i = 0; i < GetCount(); ++i)
        m_items[static_cast<size_t>(i)]->SetVisible(i == m_iCurSel);
}

void CTabLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    CContainerUI::SetPos(rc, needInvalidate);
}

void CTabLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"selectedid") {
        const int sel = ParseInt(value);
        if (sel >= 0 && sel < GetCount()) {
            m_iCurSel = sel;
            ShowSelected();
        } else {
            // Attributes may be read before the children exist, so an index out of range waits
            // here for AddAt.
            m_iInitSel = sel;
        }
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

} // namespace DuiLib
