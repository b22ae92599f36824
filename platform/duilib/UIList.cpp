/*
 * Runs a scrolling list with one selected row, together with its container rows and plain text
 * rows. The list holds the selected index and a row holds its own flag and index; the two sides
 * call each other through IListOwnerUI and IListItemUI, found by name with GetInterface. A row
 * takes the mouse first and reports press, move and release to the list, which in touch mode turns
 * them into a drag and a timer-driven glide; after the release the row decides whether it was
 * clicked. Adding or removing rows marks the content as changed, and the next SetPos tells the
 * listeners once.
 */
#include "duilib/UIList.h"

#include "clock/Clock.h"

#include <cmath>

#include <algorithm>

#include "duilib/UIAccessibility.h"
#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"
#include "msaa/QAcc.h"

namespace DuiLib {

namespace {

// The void pointer may be cast back only because the row's GetInterface returns exactly an
// IListItemUI*. That base lies at another address than the control itself, so casting the control
// pointer through void* would not do. Children that are not rows give null.
IListItemUI* ItemOf(CControlUI* c)
{
    return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0..10 and
// 10..20 are apart.
bool UIListOverlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

DWORD UIListColorValue(const std::wstring& v)
{
    DWORD c = 0;
    ParseColor(v, c);
    return c;
}

// Raises a row's press or release on the list itself, as an event of the given type.
void RaiseOn(CControlUI& target, TEventUI event, int type)
{
    // The event came in by value, so changing its type and sender leaves the caller's event as it
    // was; the row and the list go on reading theirs after this.
    event.Type = type;
    event.pSender = &target;
    target.Event(event);
}

} // namespace

// ---- list ---------------------------------------------------------------------------------

CListUI::CListUI()
{
    // The header is not added as a child, so it takes no row index and does not count in GetCount.
    // In return the list must pass SetManager, SetPos, FindControl and DoPaint on to it by hand,
    // and delete it.
    m_pHeader = new CHorizontalLayoutUI();
    m_pHeader->SetVisible(false);
    m_pHeader->SetFixedHeight(24);
    m_pHeader->SetManager(nullptr, this, false);
}

CListUI::~CListUI()
{
    delete m_pHeader;
}

const wchar_t* CListUI::GetClass() const
{
    return L"ListUI";
}

void* CListUI::GetInterface(const std::wstring& name)
{
    // Callers cast the void pointer straight back to the type they asked for, so each name must
    // return a pointer of precisely that type.
    if (name == L"List")
        return static_cast<CListUI*>(this);
    if (name == L"IList")
        return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

UINT CListUI::GetControlFlags() const
{
    return IsEnabled() && IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

bool CListUI::Add(CControlUI* control)
{
    return AddAt(control, GetCount());
}

bool CListUI::AddAt(CControlUI* control, int index)
{
    if (!CVerticalLayoutUI::AddAt(control, index))
        return false;
    // The row gets its owner once the container has accepted it; a refused control is left
    // untouched.
    if (IListItemUI* item = ItemOf(control))
        item->SetOwner(this);
    // The selection stays with its row, not with its number: with row 2 selected, inserting at 1
    // or 2 makes it 3, inserting at 3 leaves it 2.
    if (m_iCurSel >= index)
        ++m_iCurSel;
    Reindex(index);
    ContentChanged();
    return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy)
{
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    // Going through RemoveAt keeps the correction of the selected index in one place.
    return RemoveAt(index, doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy)
{
    if (!CVerticalLayoutUI::RemoveAt(index, doNotDestroy))
        return false;
    // With row 3 selected, removing row 1 makes it 2. Removing the selected row itself clears the
    // selection without an "itemselect".
    if (index == m_iCurSel) {
        m_iCurSel = -1;
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    Reindex(index);
    ContentChanged();
    return true;
}

void CListUI::RemoveAll()
{
    m_iCurSel = -1;
    // Rows rebuilt under the keyboard's focus leave it on their list, not nowhere (a reader would
    // be lost, and the next key would reach nothing).
    bool focusInRows = false;
    // This has to be found out before the rows are removed, while the parent chain of the focused
    // control still leads up to this list.
    if (CControlUI* focus = m_pManager ? m_pManager->GetFocus() : nullptr; focus && focus != this) {
        for (CControlUI* c = focus->GetParent(); c && !focusInRows; c = c->GetParent())
            focusInRows = c == this;
    }
    CVerticalLayoutUI::RemoveAll();
    // focusInRows can be true only if the manager gave a focused control, so m_pManager is not
    // null here.
    if (focusInRows && IsVisible() && IsEnabled())
        m_pManager->SetFocus(this);
    ContentChanged();
}

bool CListUI::SetItemIndex(CControlUI* control, int index)
{
    // The selected row is remembered by pointer because a move can shift it: with row 2 selected,
    // moving row 0 to 3 leaves the selected row at 1. The move changes indexes on both sides,
    // hence the renumbering from 0.
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CVerticalLayoutUI::SetItemIndex(control, index))
        return false;
    Reindex(0);
    m_iCurSel = selected ? GetItemIndex(selected) : -1;
    ContentChanged();
    return true;
}

void CListUI::Reindex(int from)
{
    // The index is the position among all children. A child that is not a row is given none, but
    // still uses up its number.
    for (int i = std::max(0, from); i < GetCount(); ++i) {
        if (IListItemUI* item = ItemOf(GetItemAt(i)))
            item->SetIndex(i);
    }
}

void CListUI::ContentChanged()
{
    // The flag waits for the next SetPos, so a hundred rows added in a row lead to one
    // "listupdated", sent when they have their positions.
    m_bContentChanged = true;
    NeedUpdate();
}

// The search starts one step beyond from, so from itself is not returned and may lie just outside
// the rows: -1 with step 1 finds the first usable row, GetCount() with step -1 the last.
int CListUI::NextRow(int from, int step) const
{
    for (int i = from + step; i >= 0 && i < GetCount(); i += step) {
        CControlUI* row = GetItemAt(i);
        // Hidden rows, headers and rows that cannot be chosen are passed over.
        if (row && row->IsVisible() && row->IsEnabled() && ItemOf(row))
            return i;
    }
    return -1;
}

// The climb stops at the direct child of the list, so focus on a control deep inside a row counts
// as that row. Focus on the list itself falls through to the selected index.
int CListUI::KeyRow() const
{
    // Arrows go on from the row that holds the focus (Tab may have put it on one not chosen, and
    // where the arrows only move the focus, the focus and the choice part).
    if (m_pManager)
        for (CControlUI* c = m_pManager->GetFocus(); c; c = c->GetParent())
            if (c->GetParent() == this)
                return GetItemIndex(c);
    return m_iCurSel;
}

void CListUI::SelectByKey(int index)
{
    // NextRow gives -1 when there is nowhere to go. Passing that on to SelectItem would clear the
    // selection, so a key at the last row leaves things as they are.
    if (index < 0)
        return;
    (void)SelectItem(index, true, true);
    // The row chosen takes the focus, so that a screen reader speaks it by what it shows.
    CControlUI* row = GetItemAt(index);
    // The index is compared again because the row may have refused, or a listener of "itemselect"
    // may have chosen another one. SelectItem has put the focus on the list by now; this moves it
    // on to the row.
    if (row && m_iCurSel == index && row->IsVisible() && row->IsEnabled() && m_pManager)
        m_pManager->SetFocus(row);
}

void CListUI::MoveByKey(int index)
{
    if (!m_bArrowsMoveFocusOnly) {
        SelectByKey(index);
        return;
    }
    CControlUI* row = index >= 0 ? GetItemAt(index) : nullptr;
    if (!row || !row->IsVisible() || !row->IsEnabled() || !m_pManager)
        return;
    EnsureVisible(index);
    m_pManager->SetFocus(row);
}

bool CListUI::SelectItem(int index, bool takeFocus, bool sendNotify)
{
    // Choosing the current row again succeeds quietly, with no notification.
    if (index == m_iCurSel)
        return true;
    if (index < -1 || index >= GetCount())
        return false;
    const int old = m_iCurSel;
    if (IListItemUI* oldItem = ItemOf(GetItemAt(old)))
        oldItem->Select(false, false);
    // If the new child is not a row or refuses, the list ends with nothing selected, returns false
    // and sends no "itemselect".
    m_iCurSel = -1;
    if (index >= 0) {
        IListItemUI* item = ItemOf(GetItemAt(index));
        if (!item)
            return false;
        // The index must be set before the row is asked: Select compares it with the row's own
        // index and calls SelectItem again if they differ.
        m_iCurSel = index;
        if (!item->Select(true, false)) {
            m_iCurSel = -1;
            return false;
        }
        EnsureVisible(index);
        if (takeFocus)
            SetFocus();
        // A reader on the list itself hears the row now chosen (the focus stays where it is).
        else if (m_pManager && m_pManager->GetFocus() == this)
            QAccNotifyActiveDescendantChanged(GetAccProxyObject(), GetItemAt(index)->GetAccProxyObject());
    }
    // wParam carries the new index and lParam the one before, -1 standing for no row.
    if (sendNotify && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    return true;
}

void CListUI::EnsureVisible(int index)
{
    CControlUI* c = GetItemAt(index);
    if (!c || m_szScrollRange.cy <= 0)
        return;
    const RECT content = GetContentRect(m_rcItem);
    const RECT& r = c->GetPos();
    // With content from 100 to 300, a row at 290..330 gives dy 30 and scrolls down by that; a row
    // at 80..120 gives -20. For a row that sticks out at both ends the bottom edge decides, as it
    // is tested last.
    int dy = 0;
    if (r.top < content.top)
        dy = r.top - content.top;
    if (r.bottom > content.bottom)
        dy = r.bottom - content.bottom;
    if (dy != 0)
        SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy + dy});
}

void CListUI::ActivateItem(int index)
{
    CControlUI* c = GetItemAt(index);
    if (c)
        c->Activate();
}

void CListUI::SetHeaderVisible(bool visible)
{
    m_pHeader->SetVisible(visible);
    NeedUpdate();
}

bool CListUI::IsHeaderVisible() const
{
    return m_pHeader->IsOwnVisible();
}

void CListUI::SetPos(RECT rc, bool needInvalidate)
{
    int headerHeight = 0;
    if (m_pHeader->IsOwnVisible()) {
        const SIZE sz = m_pHeader->EstimateSize({rc.right - rc.left, rc.bottom - rc.top});
        headerHeight = sz.cy;
        m_pHeader->SetPos({rc.left + Scaled(m_rcInset.left), rc.top + Scaled(m_rcInset.top),
                           rc.right - Scaled(m_rcInset.right), rc.top + Scaled(m_rcInset.top) + headerHeight},
                          false);
    }
    // The rows go below the header: widen the top inset while they are laid out.
    const RECT inset = m_rcInset;
    // The measured height is in pixels while the inset is in layout units, so the scale is divided
    // out and the result rounded: 36 pixels at scale 1.5 add 24 units.
    if (headerHeight > 0)
        m_rcInset.top += static_cast<int>(headerHeight / GetScale() + 0.5);
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    // Without putting the inset back, each layout would add the header's height once more and the
    // rows would creep down.
    m_rcInset = inset;
    if (m_bContentChanged) {
        // Cleared before notifying, so that a listener that changes the rows again sets it anew
        // for the next layout.
        m_bContentChanged = false;
        if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_LISTUPDATED, 0, 0, true);
    }
}

void CListUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    m_pHeader->SetManager(manager, this, init);
    CVerticalLayoutUI::SetManager(manager, parent, init);
}

CControlUI* CListUI::FindControl(const FindControlProc& proc, UINT flags)
{
    // A hit test asks the header before the rows, and only while both header and list are visible.
    // Other searches look into the header even when it is hidden, so its controls can be found at
    // any time.
    if ((flags & UIFIND_HITTEST) && m_pHeader->IsVisible() && IsVisible()) {
        if (CControlUI* hit = m_pHeader->FindControl(proc, flags))
            return hit;
    }
    if (!(flags & UIFIND_HITTEST)) {
        if (CControlUI* found = m_pHeader->FindControl(proc, flags))
            return found;
    }
    return CVerticalLayoutUI::FindControl(proc, flags);
}

bool CListUI::DoPaint(cairo_t* cr, const RECT& rcPaint)
{
    CVerticalLayoutUI::DoPaint(cr, rcPaint);
    // Painted after the rows, so that the header covers whatever they draw in its area.
    if (m_pHeader->IsVisible() && UIListOverlaps(rcPaint, m_pHeader->GetPos()))
        m_pHeader->DoPaint(cr, rcPaint);
    return true;
}

namespace {
constexpr int kTapTolerance = 10; // pixels
constexpr UINT kGlideStepMs = 16;
constexpr double kGlideMinSpeed = 0.3; // pixels per ms
constexpr double kGlideFriction = 0.92;
} // namespace

void CListUI::OnRowPress(TEventUI& event)
{
    m_bPressed = true;
    // Reset at the next press and not at the release, because the row asks WasDragged after it has
    // reported its release.
    m_bDragged = false;
    if (m_bTouchMode) {
        // A press that catches the rows gliding ends that movement where they are.
        if (IsGliding())
            EndGlide();
        m_dragStartY = m_lastY = event.ptMouse.y;
        m_dragStartScroll = GetScrollPos().cy;
        m_lastMoveMs = qbt::Clock::NowMs();
    }
    RaiseOn(*this, event, UIEVENT_LISTMOVE_BEGIN);
}

void CListUI::OnRowMove(TEventUI& event)
{
    if (!m_bPressed || !m_bTouchMode)
        return;
    const int y = event.ptMouse.y;
    // Exactly 10 pixels is still a tap, 11 is a drag. Once set, the flag holds until the next
    // press, even if the finger comes back.
    if (std::abs(y - m_dragStartY) > kTapTolerance)
        m_bDragged = true;
    if (!m_bDragged)
        return;
    const int64_t now = qbt::Clock::NowMs();
    // Two moves in the same millisecond would divide by zero, so the earlier speed is kept. A
    // finger going from y 200 to 184 in 8 ms gives 2 pixels per ms, positive because the rows
    // scroll down.
    if (now > m_lastMoveMs)
        m_glideVelocity = static_cast<double>(m_lastY - y) / static_cast<double>(now - m_lastMoveMs);
    m_lastY = y;
    m_lastMoveMs = now;
    // Counted from the start of the drag, so rounding or skipped moves do not add up: pressed at y
    // 300 with scroll 50, a finger at 260 gives 50 - (260 - 300) = 90.
    SetScrollPos(SIZE{GetScrollPos().cx, m_dragStartScroll - (y - m_dragStartY)});
}

void CListUI::OnRowRelease(TEventUI& event)
{
    // A release without a press raises no end, which keeps begin and end paired.
    if (!m_bPressed)
        return;
    m_bPressed = false;
    // A drag the pointer was taken from stops where it is: it does not glide on.
    // A release that glides on ends its movement when the glide stops, so that the pages that read
    // the scroll position at the end read where the rows came to rest.
    // Rows already at their end in the glide's direction have nowhere to glide to.
    const int pos = GetScrollPos().cy;
    const bool atEnd = m_glideVelocity > 0 ? pos >= GetScrollRange().cy : pos <= 0;
    if (m_bTouchMode && m_bDragged && !event.bCanceled && !atEnd && std::abs(m_glideVelocity) >= kGlideMinSpeed &&
        m_pManager) {
        m_glideEnd = event;
        m_pManager->SetTimer(this, kGlideTimerId, kGlideStepMs);
        // The speed is left set, so IsGliding stays true and the end event is still owed; EndGlide
        // raises it from the copy kept in m_glideEnd.
        return;
    }
    // Left over, this speed would make the next press take the list for gliding and raise a second
    // end.
    m_glideVelocity = 0.0;
    RaiseOn(*this, event, UIEVENT_LISTMOVE_END);
}

void CListUI::EndGlide()
{
    m_glideVelocity = 0.0;
    if (m_pManager)
        m_pManager->KillTimer(this, kGlideTimerId);
    // The kept event dates from the release, so it gets the time at which the rows really stopped.
    m_glideEnd.dwTimestamp = static_cast<DWORD>(qbt::Clock::NowMs());
    RaiseOn(*this, m_glideEnd, UIEVENT_LISTMOVE_END);
}

void CListUI::GlideStep()
{
    const SIZE before = GetScrollPos();
    SetScrollPos(SIZE{before.cx, before.cy + static_cast<int>(std::lround(m_glideVelocity * kGlideStepMs))});
    m_glideVelocity *= kGlideFriction;
    const bool stuck = GetScrollPos().cy == before.cy;
    if (stuck || std::abs(m_glideVelocity) < kGlideMinSpeed / 4)
        EndGlide();
}

void CListUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    // A press on the list outside any row is handled like one on a row, so it too stops a glide.
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled())
            OnRowPress(event);
        return;
    case UIEVENT_BUTTONUP:
        OnRowRelease(event);
        return;
    // The list raises these on itself; they end here and do not go on to the base class.
    case UIEVENT_LISTMOVE_BEGIN:
    case UIEVENT_LISTMOVE_END:
        return;
    case UIEVENT_TIMER:
        if (event.wParam == kGlideTimerId) {
            GlideStep();
            return;
        }
        break;
    case UIEVENT_KEYDOWN:
        if (!IsEnabled() || !IsKeyboardEnabled())
            return;
        switch (event.chKey) {
        // With no row focused or selected KeyRow is -1, so Up finds nothing while Down goes to the
        // first usable row.
        case VK_UP:
            MoveByKey(NextRow(KeyRow(), -1));
            return;
        case VK_DOWN:
            MoveByKey(NextRow(KeyRow(), 1));
            return;
        case VK_HOME:
            MoveByKey(NextRow(-1, 1));
            return;
        case VK_END:
            MoveByKey(NextRow(GetCount(), -1));
            return;
        case VK_RETURN:
        case VK_SPACE:
            // The row's own Select is called, not SelectItem, so a row that asks something first
            // can refuse before the old selection is given up. In the other mode Return activates
            // the selected row and space is taken without effect.
            if (m_bArrowsMoveFocusOnly) {
                // The row is chosen as a tap chooses it; the focus stays on it.
                if (const int row = KeyRow(); row >= 0 && row != m_iCurSel)
                    if (IListItemUI* item = ItemOf(GetItemAt(row)))
                        (void)item->Select(true, true);
            } else if (event.chKey == VK_RETURN && m_iCurSel >= 0) {
                ActivateItem(m_iCurSel);
            }
            return;
        default:
            // Other keys are the list's holders' (Escape closes what the list lies in).
            break;
        }
        break;
    default:
        break;
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"header") {
        SetHeaderVisible(value != L"hidden" && ParseBool(value == L"visible" ? L"true" : value));
    } else if (name == L"itemfont") {
        SetItemFont(ParseInt(value, -1));
    } else if (name == L"itemtextcolor") {
        SetItemTextColor(UIListColorValue(value));
    } else if (name == L"itembkcolor") {
        SetItemBkColor(UIListColorValue(value));
    } else if (name == L"itemselectedtextcolor") {
        SetSelectedItemTextColor(UIListColorValue(value));
    } else if (name == L"itemselectedbkcolor") {
        SetSelectedItemBkColor(UIListColorValue(value));
    } else if (name == L"itemhottextcolor") {
        SetHotItemTextColor(UIListColorValue(value));
    } else if (name == L"itemhotbkcolor") {
        SetHotItemBkColor(UIListColorValue(value));
    } else if (name == L"itemdisabledtextcolor") {
        m_ListInfo.dwDisabledTextColor = UIListColorValue(value);
    } else if (name == L"itemlinecolor") {
        m_ListInfo.dwLineColor = UIListColorValue(value);
    } else if (name == L"itemtextpadding") {
        RECT rc{0, 0, 0, 0};
        ParseRect(value, rc);
        SetItemTextPadding(rc);
    } else if (name == L"itemalign") {
        // Centre and right are separate bits, so setting one must clear the other; left is the
        // absence of both. An unknown value changes nothing.
        if (value == L"center")
            m_ListInfo.uTextStyle = (m_ListInfo.uTextStyle & ~DT_RIGHT) | DT_CENTER;
        if (value == L"right")
            m_ListInfo.uTextStyle = (m_ListInfo.uTextStyle & ~DT_CENTER) | DT_RIGHT;
        if (value == L"left")
            m_ListInfo.uTextStyle &= ~(DT_CENTER | DT_RIGHT);
    } else if (name == L"itemselectedimage") {
        m_ListInfo.sSelectedImage = value;
    } else if (name == L"itemhotimage") {
        m_ListInfo.sHotImage = value;
    } else if (name == L"multiselect") {
        SetMultiSelect(ParseBool(value));
    } else if (name == L"touchmode") {
        SetIsTouchMode(ParseBool(value));
    } else {
        CVerticalLayoutUI::SetAttribute(name, value);
    }
}

// ---- container row ------------------------------------------------------------------------

const wchar_t* CListContainerElementUI::GetClass() const
{
    return L"ListContainerElementUI";
}

void* CListContainerElementUI::GetInterface(const std::wstring& name)
{
    if (name == L"ListItem")
        return static_cast<IListItemUI*>(this);
    if (name == L"ListContainerElement")
        return static_cast<CListContainerElementUI*>(this);
    return CHorizontalLayoutUI::GetInterface(name);
}

UINT CListContainerElementUI::GetControlFlags() const
{
    return 0;
}

// The owner is kept twice: as a control, from which DoEvent gets the CListUI, and as the
// IListOwnerUI used for selection and looks. The latter is null if the owner does not offer
// "IList".
void CListContainerElementUI::SetOwner(CControlUI* owner)
{
    m_pOwnerControl = owner;
    m_pOwner = owner ? static_cast<IListOwnerUI*>(owner->GetInterface(L"IList")) : nullptr;
}

// Works from either side. On a tap the row sets its flag, then calls SelectItem, whose call back
// into Select ends at the equality test. When the list starts it, the index already matches and no
// call goes back. A disabled row can be deselected but not selected.
bool CListContainerElementUI::Select(bool select, bool sendNotify)
{
    if (select && !IsEnabled())
        return false;
    if (m_bSelected == select)
        return true;
    m_bSelected = select;
    Invalidate();
    if (select && m_pOwner && m_pOwner->GetCurSel() != m_iIndex)
        m_pOwner->SelectItem(m_iIndex, false, sendNotify);
    return true;
}

// Draws nothing by itself; DoPaint calls it between the background and the children, which is
// where a derived row puts its text.
void CListContainerElementUI::DrawItemText(cairo_t*, const RECT&) {}

bool CListContainerElementUI::Activate()
{
    if (!CControlUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListContainerElementUI::SetVisible(bool visible)
{
    CHorizontalLayoutUI::SetVisible(visible);
    // A hidden row may not stay selected. The list clears its index and deselects this row, with
    // no "itemselect".
    if (!IsVisible() && m_bSelected && m_pOwner)
        m_pOwner->SelectItem(-1, false, false);
}

void CListContainerElementUI::SetEnabled(bool enabled)
{
    CHorizontalLayoutUI::SetEnabled(enabled);
    // Dropping the captured bit means that a release arriving after the row is enabled again does
    // not count as a click.
    if (!enabled)
        m_uButtonState = 0;
}

void CListContainerElementUI::DoEvent(TEventUI& event)
{
    CListUI* list = m_pOwnerControl ? static_cast<CListUI*>(m_pOwnerControl->GetInterface(L"List")) : nullptr;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (!IsEnabled())
            return;
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        if (list)
            list->OnRowPress(event);
        return;
    case UIEVENT_DBLCLICK:
        if (!IsEnabled())
            return;
        Activate();
        return;
    case UIEVENT_BUTTONUP: {
        // Read before the bits are cleared, since the click test below needs to know whether the
        // press began on this row.
        const bool pressed = (m_uButtonState & UISTATE_CAPTURED) != 0;
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        // The list hears of every release, even a cancelled one or one outside the row, so that
        // its movement is ended or glides on.
        if (list)
            list->OnRowRelease(event);
        if (!pressed || event.bCanceled || !Contains(event.ptMouse) || !IsEnabled() || (list && list->WasDragged()))
            return;
        // "itemclick" goes out before "itemselect". A click on the row already selected sends only
        // the first, as Select then returns early.
        if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        Select(true, true);
        return;
    }
    case UIEVENT_MOUSEMOVE:
        if (list && (m_uButtonState & UISTATE_CAPTURED))
            list->OnRowMove(event);
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHot(event, m_uButtonState);
        return;
    case UIEVENT_KEYDOWN:
        // Return activates the focused row directly, unless the list uses Return to choose; then
        // it goes to the list like the other keys.
        if (event.chKey == VK_RETURN && IsEnabled() && !(list && list->ArrowsMoveFocusOnly())) {
            Activate();
            return;
        }
        if (m_pOwner) {
            m_pOwner->DoEvent(event);
            return;
        }
        break;
    default:
        break;
    }
    CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::DrawItemBk(cairo_t* cr, const RECT& rcItem)
{
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    if (!info)
        return;
    DWORD color = 0;
    const std::wstring* image = nullptr;
    // Selected wins over hot. A colour whose top byte, the alpha, is 0 is not filled, and an image
    // is drawn over the colour.
    if (m_bSelected) {
        color = info->dwSelectedBkColor;
        if (!info->sSelectedImage.empty())
            image = &info->sSelectedImage;
    } else if (m_uButtonState & UISTATE_HOT) {
        color = info->dwHotBkColor;
        if (!info->sHotImage.empty())
            image = &info->sHotImage;
    } else {
        color = info->dwBkColor;
    }
    if ((color >> 24) != 0)
        CRenderEngine::DrawColor(cr, rcItem, color);
    if (image)
        DrawImage(cr, *image);
    // The separating line is the lowest pixel row inside the item, so it adds no height.
    if ((info->dwLineColor >> 24) != 0)
        CRenderEngine::DrawColor(cr, {rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom}, info->dwLineColor);
}

bool CListContainerElementUI::DoPaint(cairo_t* cr, const RECT& rcPaint)
{
    if (!UIListOverlaps(rcPaint, m_rcItem))
        return true;
    cairo_save(cr);
    // cairo wants a width and height, taken here from the overlap: a repaint of y 0..50 and a row
    // at 30..80 give y 30, height 20. The restore below lifts the clip before the children paint.
    cairo_rectangle(cr, std::max(rcPaint.left, m_rcItem.left), std::max(rcPaint.top, m_rcItem.top),
                    std::min(rcPaint.right, m_rcItem.right) - std::max(rcPaint.left, m_rcItem.left),
                    std::min(rcPaint.bottom, m_rcItem.bottom) - std::max(rcPaint.top, m_rcItem.top));
    cairo_clip(cr);
    DrawItemBk(cr, m_rcItem);
    DrawItemText(cr, m_rcItem);
    cairo_restore(cr);
    return CHorizontalLayoutUI::DoPaint(cr, rcPaint);
}

void CListContainerElementUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"selected") {
        Select(ParseBool(value), false);
    } else {
        CHorizontalLayoutUI::SetAttribute(name, value);
    }
}

// ---- text row -----------------------------------------------------------------------------

CListLabelElementUI::CListLabelElementUI() = default;

const wchar_t* CListLabelElementUI::GetClass() const
{
    return L"ListLabelElementUI";
}

void* CListLabelElementUI::GetInterface(const std::wstring& name)
{
    if (name == L"ListLabelElement")
        return static_cast<CListLabelElementUI*>(this);
    return CListContainerElementUI::GetInterface(name);
}

SIZE CListLabelElementUI::EstimateSize(SIZE available)
{
    SIZE sz = CListContainerElementUI::EstimateSize(available);
    // Used where the base class comes up with no height. A font size of 12 at scale 1 without
    // padding gives 18 + 8 = 26 pixels.
    if (sz.cy == 0) {
        TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
        const TFontInfo& font = m_pManager ? m_pManager->GetFont(info ? info->nFont : -1) : TFontInfo{};
        const RECT pad = info ? info->rcTextPadding : RECT{0, 0, 0, 0};
        sz.cy = static_cast<int>(font.size * GetScale() * 1.5) + Scaled(pad.top) + Scaled(pad.bottom) + Scaled(8);
    }
    return sz;
}

void CListLabelElementUI::DrawItemText(cairo_t* cr, const RECT& rcItem)
{
    if (m_sText.empty())
        return;
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    const int fontIndex = m_iFont >= 0 ? m_iFont : (info ? info->nFont : -1);
    // Static, so that the reference taken below stays valid when there is no manager.
    static const TFontInfo fallback;
    const TFontInfo& font = m_pManager ? m_pManager->GetFont(fontIndex) : fallback;
    // A colour of 0 means not set. The row's own colour comes before the list's, but the list's
    // selected or hot colour replaces it, and a disabled row's colour is decided last.
    DWORD color = m_dwTextColor ? m_dwTextColor : (info ? info->dwTextColor : 0);
    if (info && m_bSelected && info->dwSelectedTextColor)
        color = info->dwSelectedTextColor;
    if (info && !m_bSelected && (m_uButtonState & UISTATE_HOT) && info->dwHotTextColor)
        color = info->dwHotTextColor;
    if (!IsEnabled())
        color = m_dwDisabledTextColor ? m_dwDisabledTextColor : (info ? info->dwDisabledTextColor : color);
    if (color == 0)
        color = 0xFF000000u;
    // A colour given without alpha is made opaque, so 0x00336699 is drawn as 0xFF336699.
    if ((color >> 24) == 0)
        color |= 0xFF000000u;
    // The row's own padding counts once its left or right is not 0; a row that sets just top or
    // bottom still gets the list's.
    const RECT pad =
        info && m_rcTextPadding.left == 0 && m_rcTextPadding.right == 0 ? info->rcTextPadding : m_rcTextPadding;
    const RECT rc{rcItem.left + Scaled(pad.left), rcItem.top + Scaled(pad.top), rcItem.right - Scaled(pad.right),
                  rcItem.bottom - Scaled(pad.bottom)};
    const UINT style = info ? info->uTextStyle : (DT_SINGLELINE | DT_VCENTER);
    CRenderEngine::DrawText(cr, rc, m_sText, color, font, style, GetScale());
}

bool CListLabelElementUI::DoPaint(cairo_t* cr, const RECT& rcPaint)
{
    return CListContainerElementUI::DoPaint(cr, rcPaint);
}

} // namespace DuiLib
