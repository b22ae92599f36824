/*
 * Keeps an ordered list of child controls and carries layout, scrolling, search, painting and
 * destruction down to them. A layout pass runs from SetPos() or StackItems(), which place the
 * children inside GetContentRect(), to ProcessScrollBar(), which stores the scroll range and fits
 * the bars; the next pass reads that range to decide whether a bar takes room. Changes to the
 * list, inset or alignment ask for a new layout through NeedUpdate(), while a new scroll position
 * lays the children out at once. Item order matters: later children paint over earlier ones, and a
 * search from the top runs backwards.
 */
#include "duilib/UIContainer.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "bsx/Logging.h"
#include "duilib/UIButton.h"
#include "duilib/UIButtonLayout.h"
#include "duilib/UIManager.h"
#include "duilib/UIScrollBar.h"

namespace DuiLib {

namespace {

// Rectangles are half open, so ones that only share an edge do not overlap: 0 to 10 and 10 to 20
// have no pixel in common.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether outer holds all of inner.
bool UIContainerHolds(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Whether painting the control covers all of rc with opaque colour, so that nothing under it
// shows there: its own plain background, or a child's inside it. Buttons paint their background by
// their state and never count.
bool UIContainerCovers(const CControlUI* c, const RECT& rc)
{
    // The answer may err only towards false: a wrong false costs some extra painting, while a
    // wrong true would leave stale pixels where nothing was drawn.
    if (!UIContainerHolds(c->GetPos(), rc) || !c->IsVisible())
        return false;
    // The cast to CButtonUI also catches options and check boxes; the two button layouts do not
    // derive from it and need their own casts.
    const bool stateful = dynamic_cast<const CButtonUI*>(c) || dynamic_cast<const CButtonLayoutUI*>(c) ||
                          dynamic_cast<const CVerticalButtonLayoutUI*>(c);
    if (stateful)
        return false;
    const SIZE round = c->GetBorderRound();
    // A second colour or rounded corners rule the background out, and the colour must be opaque
    // both before and after adjustment.
    if (c->GetBkColor2() == 0 && round.cx <= 0 && round.cy <= 0 && (c->GetBkColor() >> 24) == 0xFF &&
        (c->GetAdjustColor(c->GetBkColor()) >> 24) == 0xFF)
        return true;
    // Every container paints its children inside its own rectangle, after itself.
    const auto* container = dynamic_cast<const CContainerUI*>(c);
    if (!container)
        return false;
    // One child that covers rc alone is enough; two that cover half each are not recognised.
    for (int i = container->GetCount(); i-- > 0;) {
        if (UIContainerCovers(container->GetItemAt(i), rc))
            return true;
    }
    return false;
}

int Clamp(int v, int lo, int hi)
{
    // The lower bound wins when the bounds cross, a case std::clamp leaves undefined: Clamp(50,
    // 80, 40) raises hi to 80 and returns 80.
    return std::max(lo, std::min(v, std::max(lo, hi)));
}

// Reads sizes and rectangles along a stacking direction: "main" runs with the stack, "cross"
// across it, "lead" and "trail" are the sides where the run starts and ends.
struct StackAxis {
    bool vertical = true;

    // Returns a reference into the SIZE, which lets StackItems() correct a stored length in place.
    [[nodiscard]] int& Main(SIZE& s) const { return vertical ? s.cy : s.cx; }
    [[nodiscard]] int Main(const SIZE& s) const { return vertical ? s.cy : s.cx; }
    [[nodiscard]] int Cross(const SIZE& s) const { return vertical ? s.cx : s.cy; }
    [[nodiscard]] int MainLead(const RECT& r) const { return vertical ? r.top : r.left; }
    [[nodiscard]] int MainTrail(const RECT& r) const { return vertical ? r.bottom : r.right; }
    [[nodiscard]] int CrossLead(const RECT& r) const { return vertical ? r.left : r.top; }
    [[nodiscard]] int CrossTrail(const RECT& r) const { return vertical ? r.right : r.bottom; }
    [[nodiscard]] SIZE MakeSize(int main, int cross) const { return vertical ? SIZE{cross, main} : SIZE{main, cross}; }
    // Takes both leading sides first, then both trailing ones. Vertical with (10, 5, 40, 105)
    // gives left 5, top 10, right 105, bottom 40.
    [[nodiscard]] RECT MakeRect(int mainLead, int crossLead, int mainTrail, int crossTrail) const
    {
        return vertical ? RECT{crossLead, mainLead, crossTrail, mainTrail}
                        : RECT{mainLead, crossLead, mainTrail, crossTrail};
    }
};

} // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI()
{
    // The list is emptied before any child is deleted, so a child's destructor that reaches back
    // here finds no deleted siblings. The clear() is there because the standard leaves a
    // moved-from vector's contents unspecified.
    const std::vector<CControlUI*> items = std::move(m_items);
    m_items.clear();
    for (CControlUI* c : items) {
        if (m_bAutoDestroy) {
            delete c;
        } else {
            // A child that outlives the container must not keep a pointer to it.
            c->m_pParent = nullptr;
        }
    }
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

const wchar_t* CContainerUI::GetClass() const
{
    return L"ContainerUI";
}

void* CContainerUI::GetInterface(const std::wstring& name)
{
    // The cast comes before the conversion to a void pointer, since a base subobject may lie at
    // another address than the object. Callers must cast back to the very type named, as
    // AttachControl() does.
    if (name == L"IContainer")
        return static_cast<IContainerUI*>(this);
    if (name == L"Container")
        return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(CControlUI* control) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index)
{
    const int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    // The index is the final position, counted after the control is taken out: moving A to 2 in A
    // B C D leaves B C D, then gives B C A D.
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, control);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const
{
    return static_cast<int>(m_items.size());
}

bool CContainerUI::Add(CControlUI* control)
{
    return AddAt(control, static_cast<int>(m_items.size()));
}

// Takes a control wherever it is now: one that is already a child is only given its manager and
// parent again, and one held by another container is first removed there without being destroyed.
bool CContainerUI::AttachControl(CControlUI* control)
{
    if (!control || control == this)
        return false;
    if (GetItemIndex(control) >= 0) {
        CPaintManagerUI* manager = m_pManager ? m_pManager : control->GetManager();
        control->SetManager(manager, this, m_pManager != nullptr && m_bInited);
        NeedUpdate();
        return true;
    }
    if (CControlUI* parent = control->GetParent()) {
        auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        if (container)
            container->Remove(control, true);
    }
    return Add(control);
}

// An index equal to the count appends. Null, the container itself, an index out of range and a
// control that is already a child are refused with false, and the list stays as it was.
bool CContainerUI::AddAt(CControlUI* control, int index)
{
    if (!control || control == this)
        return false;
    if (index < 0 || index > static_cast<int>(m_items.size()))
        return false;
    // Only a control whose parent is this one can already be in the list: adding a fresh control
    // needs no search through every child (which made building a long list quadratic).
    if (control->GetParent() == this && GetItemIndex(control) >= 0)
        return false;
    m_items.insert(m_items.begin() + index, control);
    // A container without a manager leaves the child the one it has. The child is told to
    // initialise now only if this container has a manager and is itself initialised.
    CPaintManagerUI* manager = m_pManager ? m_pManager : control->GetManager();
    control->SetManager(manager, this, m_pManager != nullptr && m_bInited);
    if (!IsVisible())
        control->SetInternVisible(false);
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy)
{
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    return RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy)
{
    CControlUI* control = GetItemAt(index);
    if (!control)
        return false;
    // Taken out of the list first, so anything that ReleaseChild() sets off no longer finds the
    // control here.
    m_items.erase(m_items.begin() + index);
    ReleaseChild(control, doNotDestroy);
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll()
{
    const std::vector<CControlUI*> items = std::move(m_items);
    m_items.clear();
    for (CControlUI* c : items)
        ReleaseChild(c, false);
    m_szScrollPos = {0, 0};
    NeedUpdate();
}

// Expects a control already taken out of the list. If doNotDestroy is set or m_bAutoDestroy is
// off, the control stays alive and its deletion is up to the caller.
void CContainerUI::ReleaseChild(CControlUI* control, bool doNotDestroy)
{
    CPaintManagerUI* manager = control->GetManager();
    if (manager) {
        // Nothing may reach a removed control again: drop it from focus, capture, hover and timers now.
        control->FindControl(
            [manager](CControlUI* c) {
                manager->ReapObjects(c);
                // Returning false matches nothing, so the search does not stop early and goes on
                // through the control's children.
                return false;
            },
            UIFIND_ALL);
    }
    control->m_pParent = nullptr;
    if (doNotDestroy || !m_bAutoDestroy)
        return;
    // During dispatch a frame further up the stack may still be using this control, for instance
    // when a button's click handler removes the button, so deletion is left to the manager.
    if (manager && manager->IsDispatching() && m_bDelayedDestroy) {
        manager->AddDelayedCleanup(control);
        return;
    }
    delete control;
}

CControlUI* CContainerUI::FindSubControl(const std::wstring& name)
{
    if (name.empty())
        return nullptr;
    for (CControlUI* c : m_items) {
        CControlUI* found = c->FindControl([&name](CControlUI* x) { return x->GetName() == name; }, UIFIND_ALL);
        if (found)
            return found;
    }
    return nullptr;
}

void CContainerUI::SetInset(RECT rc)
{
    m_rcInset = rc;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding)
{
    m_iChildPadding = padding;
    NeedUpdate();
}

void CContainerUI::SetChildAlign(UINT align)
{
    m_uChildAlign = align;
    NeedUpdate();
}

void CContainerUI::SetChildVAlign(UINT align)
{
    m_uChildVAlign = align;
    NeedUpdate();
}

SIZE CContainerUI::GetScrollPos() const
{
    return m_szScrollPos;
}

SIZE CContainerUI::GetScrollRange() const
{
    return m_szScrollRange;
}

void CContainerUI::SetScrollPos(SIZE pos)
{
    // Requests are clamped to the range of the last layout: with a range of 300, a page down of
    // 200 from 250 asks for 450 and stops at 300.
    pos.cx = std::clamp(pos.cx, 0, std::max(0, m_szScrollRange.cx));
    pos.cy = std::clamp(pos.cy, 0, std::max(0, m_szScrollRange.cy));
    if (pos.cx == m_szScrollPos.cx && pos.cy == m_szScrollPos.cy)
        return;
    // Stored before the bars are told, so if a bar reports the position back, the comparison above
    // ends the round trip.
    m_szScrollPos = pos;
    if (m_pVerticalScrollBar)
        m_pVerticalScrollBar->SetScrollPos(pos.cy);
    if (m_pHorizontalScrollBar)
        m_pHorizontalScrollBar->SetScrollPos(pos.cx);
    // Lay the children out again at the new offset.
    SetPos(m_rcItem, false);
    Invalidate();
}

void CContainerUI::LineUp()
{
    // Line steps are 8 logical pixels and need scaling, while the page steps use the control's own
    // laid-out size as it is.
    SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy - Scaled(8)});
}
void CContainerUI::LineDown()
{
    SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy + Scaled(8)});
}
void CContainerUI::PageUp()
{
    SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy - GetHeight()});
}
void CContainerUI::PageDown()
{
    SetScrollPos({m_szScrollPos.cx, m_szScrollPos.cy + GetHeight()});
}
void CContainerUI::HomeUp()
{
    SetScrollPos({m_szScrollPos.cx, 0});
}
void CContainerUI::EndDown()
{
    SetScrollPos({m_szScrollPos.cx, m_szScrollRange.cy});
}
void CContainerUI::LineLeft()
{
    SetScrollPos({m_szScrollPos.cx - Scaled(8), m_szScrollPos.cy});
}
void CContainerUI::LineRight()
{
    SetScrollPos({m_szScrollPos.cx + Scaled(8), m_szScrollPos.cy});
}
void CContainerUI::PageLeft()
{
    SetScrollPos({m_szScrollPos.cx - GetWidth(), m_szScrollPos.cy});
}
void CContainerUI::PageRight()
{
    SetScrollPos({m_szScrollPos.cx + GetWidth(), m_szScrollPos.cy});
}

void CContainerUI::EnableScrollBar(bool enableVertical, bool enableHorizontal)
{
    if (enableVertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = new CScrollBarUI();
        m_pVerticalScrollBar->SetOwner(this);
        m_pVerticalScrollBar->SetManager(m_pManager, this, false);
    } else if (!enableVertical && m_pVerticalScrollBar) {
        if (m_pManager)
            m_pManager->ReapObjects(m_pVerticalScrollBar);
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
    }
    if (enableHorizontal && !m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar = new CScrollBarUI();
        m_pHorizontalScrollBar->SetHorizontal(true);
        m_pHorizontalScrollBar->SetOwner(this);
        m_pHorizontalScrollBar->SetManager(m_pManager, this, false);
    } else if (!enableHorizontal && m_pHorizontalScrollBar) {
        if (m_pManager)
            m_pManager->ReapObjects(m_pHorizontalScrollBar);
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
    }
    NeedUpdate();
}

// Insets and bar thickness are logical and are scaled here; rc is not. At scale 1, a width of 0 to
// 200 with side insets of 10 and a 12 wide bar in use leaves 10 to 178.
RECT CContainerUI::GetContentRect(RECT rc) const
{
    rc.left += Scaled(m_rcInset.left);
    rc.top += Scaled(m_rcInset.top);
    rc.right -= Scaled(m_rcInset.right);
    rc.bottom -= Scaled(m_rcInset.bottom);
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsOwnVisible() && m_szScrollRange.cy > 0)
        rc.right -= Scaled(m_pVerticalScrollBar->GetThickness());
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsOwnVisible() && m_szScrollRange.cx > 0)
        rc.bottom -= Scaled(m_pHorizontalScrollBar->GetThickness());
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

void CContainerUI::SetFloatPos(int index)
{
    CControlUI* c = GetItemAt(index);
    if (!c)
        return;
    const RECT base = GetContentRect(m_rcItem);
    const SIZE xy = c->GetFixedXY();
    RECT rc;
    // The fixed position counts from the content area and moves with scrolling: a content left of
    // 10, an x of 20 and a scroll offset of 5 give 25 at scale 1.
    rc.left = base.left + Scaled(xy.cx) - m_szScrollPos.cx;
    rc.top = base.top + Scaled(xy.cy) - m_szScrollPos.cy;
    rc.right = c->GetFixedWidth() > 0 ? rc.left + Scaled(c->GetFixedWidth()) : base.right;
    rc.bottom = c->GetFixedHeight() > 0 ? rc.top + Scaled(c->GetFixedHeight()) : base.bottom;
    c->SetPos(rc, false);
}

// Turns the needed lengths into a scroll range, pulls the offset back into it and places the bars.
// A needed height of 500 in a content height of 200 gives a range of 300, if that axis can scroll.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired)
{
    const RECT content = GetContentRect(rc);
    const bool canScroll = m_bScrollEnabled || m_pVerticalScrollBar || m_pHorizontalScrollBar;
    SIZE range{0, 0};
    if (canScroll) {
        range.cx =
            (m_pHorizontalScrollBar || m_bScrollEnabled) ? std::max(0, cxRequired - (content.right - content.left)) : 0;
        range.cy =
            (m_pVerticalScrollBar || m_bScrollEnabled) ? std::max(0, cyRequired - (content.bottom - content.top)) : 0;
    }
    m_szScrollRange = range;
    m_szScrollPos.cx = std::clamp(m_szScrollPos.cx, 0, range.cx);
    m_szScrollPos.cy = std::clamp(m_szScrollPos.cy, 0, range.cy);
    if (m_pVerticalScrollBar) {
        m_pVerticalScrollBar->SetScrollRange(range.cy);
        m_pVerticalScrollBar->SetScrollPos(m_szScrollPos.cy);
        const int t = Scaled(m_pVerticalScrollBar->GetThickness());
        m_pVerticalScrollBar->SetInternVisible(range.cy > 0);
        m_pVerticalScrollBar->SetPos({rc.right - Scaled(m_rcInset.right) - t, rc.top + Scaled(m_rcInset.top),
                                      rc.right - Scaled(m_rcInset.right), rc.bottom - Scaled(m_rcInset.bottom)},
                                     false);
    }
    if (m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar->SetScrollRange(range.cx);
        m_pHorizontalScrollBar->SetScrollPos(m_szScrollPos.cx);
        const int t = Scaled(m_pHorizontalScrollBar->GetThickness());
        m_pHorizontalScrollBar->SetInternVisible(range.cx > 0);
        m_pHorizontalScrollBar->SetPos({rc.left + Scaled(m_rcInset.left), rc.bottom - Scaled(m_rcInset.bottom) - t,
                                        rc.right - Scaled(m_rcInset.right), rc.bottom - Scaled(m_rcInset.bottom)},
                                       false);
    }
}

// Places the visible children in a row or column in two passes: the first measures them and counts
// those that stretch, the second shares out the spare length and sets positions. Floating children
// go to SetFloatPos() and take no room.
void CContainerUI::StackItems(bool vertical)
{
    const StackAxis axis{vertical};
    // The scroll range from the last layout decides whether a bar takes room now.
    const RECT content = GetContentRect(m_rcItem);
    const SIZE extent{content.right - content.left, content.bottom - content.top};
    const int mainExtent = axis.Main(extent);
    const int crossExtent = axis.Cross(extent);
    const bool scrolls = m_bScrollEnabled || (vertical ? m_pVerticalScrollBar : m_pHorizontalScrollBar);
    const UINT mainAlign = vertical ? m_uChildVAlign : m_uChildAlign;
    const UINT crossAlign = vertical ? m_uChildAlign : m_uChildVAlign;
    // The children share this control's paint manager, and so its scale: looked up once per pass.
    const double scale = GetScale();
    // Rounds to the nearest pixel: 10 at scale 1.25 is 12.5 and becomes 13.
    const auto px = [scale](int logical) {
        return scale == 1.0 ? logical : static_cast<int>(std::lround(logical * scale));
    };
    const auto minSize = [&px](const CControlUI* c) { return SIZE{px(c->GetMinWidth()), px(c->GetMinHeight())}; };
    const auto maxSize = [&px](const CControlUI* c) { return SIZE{px(c->GetMaxWidth()), px(c->GetMaxHeight())}; };
    const int childPadding = px(m_iChildPadding);

    // First pass: what each child asks for along the stack; a 0 length shares the spare room.
    // Buffers kept per depth of nested layouts, so that a layout pass allocates nothing (a deque
    // keeps the outer layouts' buffers in place while an inner one adds its own).
    struct TStackSlot {
        SIZE size{0, 0};
        RECT pad{0, 0, 0, 0};
    };
    thread_local std::deque<std::vector<TStackSlot>> buffers;
    thread_local size_t depth = 0;
    if (buffers.size() <= depth)
        buffers.resize(depth + 1);
    std::vector<TStackSlot>& slots = buffers[depth];
    slots.assign(m_items.size(), TStackSlot{});
    // Raised before any child is called, since EstimateSize() or SetPos() on a nested layout can
    // enter this method again and must get the next buffer. The matching decrement comes after the
    // last SetPos().
    ++depth;
    int fixedTotal = 0;
    int stretchCount = 0;
    int shown = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* c = m_items[i];
        if (!c->IsVisible() || c->IsFloat())
            continue;
        TStackSlot& s = slots[i];
        const RECT p = c->GetPadding();
        s.pad = {px(p.left), px(p.top), px(p.right), px(p.bottom)};
        s.size =
            c->EstimateSize(axis.MakeSize(mainExtent, crossExtent - axis.CrossLead(s.pad) - axis.CrossTrail(s.pad)));
        int& length = axis.Main(s.size);
        if (length == 0) {
            ++stretchCount;
            // A stretching child reserves only its minimum here; its share of the spare length is
            // added on top in the second pass.
            fixedTotal += axis.Main(minSize(c));
        } else {
            length = Clamp(length, axis.Main(minSize(c)), axis.Main(maxSize(c)));
            fixedTotal += length;
        }
        fixedTotal += axis.MainLead(s.pad) + axis.MainTrail(s.pad);
        ++shown;
    }
    if (shown > 1)
        fixedTotal += (shown - 1) * childPadding;
    // Children that need more than the extent leave a spare length of 0, so the stretching ones
    // get just their minimum.
    const int spare = std::max(0, mainExtent - fixedTotal);
    int stretchLeft = stretchCount;
    int spareLeft = spare;

    // Second pass: place them one after another.
    int pos = axis.MainLead(content) - axis.Main(m_szScrollPos);
    // Alignment along the stack applies only when no child stretches, since otherwise the spare
    // length is shared out among those that do.
    if (stretchCount == 0 && mainAlign == 1)
        pos += spare / 2;
    if (stretchCount == 0 && mainAlign == 2)
        pos += spare;
    const int start = pos;
    bool first = true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* c = m_items[i];
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            SetFloatPos(static_cast<int>(i));
            continue;
        }
        if (!first)
            pos += childPadding;
        first = false;
        const TStackSlot& s = slots[i];
        const SIZE lo = minSize(c);
        const SIZE hi = maxSize(c);
        int length = axis.Main(s.size);
        if (length == 0) {
            // The last stretching child takes the remainder of the division: 100 spare over three
            // gives 33, 33 and 34. What a maximum cuts off a share is not passed on to the others.
            const int share = stretchLeft > 1 ? spare / stretchCount : spareLeft;
            length = Clamp(share + axis.Main(lo), axis.Main(lo), axis.Main(hi));
            spareLeft -= share;
            --stretchLeft;
        }
        const int room = crossExtent - axis.CrossLead(s.pad) - axis.CrossTrail(s.pad);
        int breadth = axis.Cross(s.size);
        if (breadth == 0)
            breadth = room;
        breadth = Clamp(breadth, axis.Cross(lo), axis.Cross(hi));
        int across = axis.CrossLead(content) + axis.CrossLead(s.pad) - axis.Cross(m_szScrollPos);
        if (crossAlign == 1)
            across += (room - breadth) / 2;
        if (crossAlign == 2)
            across += room - breadth;
        const int lead = pos + axis.MainLead(s.pad);
        c->SetPos(axis.MakeRect(lead, across, lead + length, across + breadth), false);
        pos = lead + length + axis.MainTrail(s.pad);
    }
    --depth;
    // Measured from the aligned start, so neither the scroll offset nor the alignment shift counts
    // as used length.
    const int used = scrolls ? pos - start : 0;
    ProcessScrollBar(m_rcItem, vertical ? 0 : used, vertical ? used : 0);
}

// Layers the children instead of stacking them: a child gets the whole content area less its
// padding, and a nonzero estimate then sets its width or height, measured from the top left
// corner.
void CContainerUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    const RECT content = GetContentRect(m_rcItem);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = m_items[static_cast<size_t>(i)];
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT pad = c->GetPadding();
        RECT r{content.left + Scaled(pad.left), content.top + Scaled(pad.top), content.right - Scaled(pad.right),
               content.bottom - Scaled(pad.bottom)};
        const SIZE sz = c->EstimateSize({r.right - r.left, r.bottom - r.top});
        if (sz.cx > 0)
            r.right = r.left + sz.cx;
        if (sz.cy > 0)
            r.bottom = r.top + sz.cy;
        c->SetPos(r, false);
    }
    // With needed lengths of 0 the range becomes 0 and the offset returns to 0, so this plain
    // layout does not scroll.
    ProcessScrollBar(m_rcItem, 0, 0);
}

void CContainerUI::SetVisible(bool visible)
{
    if (m_bVisible == visible)
        return;
    CControlUI::SetVisible(visible);
    for (CControlUI* c : m_items)
        c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible)
{
    // Children are given IsVisible() and not the argument: a container hidden by its own flag
    // keeps them hidden when its parent is shown.
    CControlUI::SetInternVisible(visible);
    for (CControlUI* c : m_items)
        c->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    // The base call is told not to initialise; Init() runs at the end, after the children and bars
    // have been given the manager, and so may count on them.
    CControlUI::SetManager(manager, parent, false);
    for (CControlUI* c : m_items)
        c->SetManager(manager, this, init);
    if (m_pVerticalScrollBar)
        m_pVerticalScrollBar->SetManager(manager, this, false);
    if (m_pHorizontalScrollBar)
        m_pHorizontalScrollBar->SetManager(manager, this, false);
    if (init && manager)
        Init();
}

CControlUI* CContainerUI::FindControl(const FindControlProc& proc, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if (flags & UIFIND_HITTEST) {
        // Outside the container nothing inside it is hit.
        if (!proc(this))
            return nullptr;
        for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
            if (bar) {
                if (CControlUI* hit = bar->FindControl(proc, flags))
                    return hit;
            }
        }
    }
    if ((flags & UIFIND_ME_FIRST) && !(flags & UIFIND_HITTEST)) {
        if (CControlUI* me = CControlUI::FindControl(proc, flags))
            return me;
    }
    // Me first holds at every depth (the flag goes on to the children): a list comes before its
    // rows' buttons in the Tab order, both ways.
    if (flags & UIFIND_TOP_FIRST) {
        // Later children lie on top, so the reverse order finds the one the user sees.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (CControlUI* found = (*it)->FindControl(proc, flags))
                return found;
        }
    } else {
        for (CControlUI* c : m_items) {
            if (CControlUI* found = c->FindControl(proc, flags))
                return found;
        }
    }
    if ((flags & UIFIND_ME_FIRST) && !(flags & UIFIND_HITTEST))
        return nullptr;
    // With no child matching, the container itself is the last candidate, which in a hit test
    // means a point on its bare background.
    return CControlUI::FindControl(proc, flags);
}

bool CContainerUI::DoPaint(cairo_t* cr, const RECT& rcPaint)
{
    if (!Overlaps(rcPaint, m_rcItem))
        return true;
    const RECT clip{std::max(rcPaint.left, m_rcItem.left), std::max(rcPaint.top, m_rcItem.top),
                    std::min(rcPaint.right, m_rcItem.right), std::min(rcPaint.bottom, m_rcItem.bottom)};
    // A child that covers all the area with opaque colour hides this control's own painting and
    // the children under it: those are not painted (a dialog over a page repaints the dialog only).
    size_t firstShown = 0;
    // firstShown is one past the covering child, with 0 for none. If child 3 of 0 to 4 covers the
    // area it becomes 4, and painting starts at 3, skipping children 0 to 2 and the container's
    // own background.
    for (size_t i = m_items.size(); i-- > 0;) {
        const CControlUI* c = m_items[i];
        if (UIContainerCovers(c, clip)) {
            firstShown = i + 1;
            break;
        }
    }
    if (firstShown == 0)
        CControlUI::DoPaint(cr, rcPaint);
    if (m_items.empty() && !m_pVerticalScrollBar && !m_pHorizontalScrollBar)
        return true;
    // The clip keeps children from drawing outside the container or the area to repaint, and the
    // restore must undo it before the caller goes on drawing.
    cairo_save(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    for (size_t i = firstShown > 0 ? firstShown - 1 : 0; i < m_items.size(); ++i) {
        CControlUI* c = m_items[i];
        if (!c->IsVisible())
            continue;
        if (!Overlaps(clip, c->GetPos()))
            continue;
        // A child that returns false stops the painting of the siblings above it; the bars are
        // still drawn.
        if (!c->DoPaint(cr, clip))
            break;
    }
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
        if (bar && bar->IsVisible())
            bar->DoPaint(cr, clip);
    }
    cairo_restore(cr);
    return true;
}

void CContainerUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_SCROLLWHEEL && (m_szScrollRange.cy > 0)) {
        // The wheel distance is a signed 16-bit value: without the cast, -120 would read as 65416
        // and scroll the wrong way.
        if (static_cast<int16_t>(HIWORD(event.wParam)) > 0) {
            LineUp();
        } else {
            LineDown();
        }
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"inset") {
        RECT rc{0, 0, 0, 0};
        ParseRect(value, rc);
        SetInset(rc);
    } else if (name == L"childpadding") {
        SetChildPadding(ParseInt(value));
    } else if (name == L"childalign") {
        // The codes are those StackItems() reads: 1 centres, 2 goes to the far side, and an
        // unknown word falls back to 0, the leading side.
        SetChildAlign(value == L"center" ? 1 : value == L"right" ? 2 : 0);
    } else if (name == L"childvalign") {
        SetChildVAlign(value == L"vcenter" || value == L"center" ? 1 : value == L"bottom" ? 2 : 0);
    } else if (name == L"vscrollbar") {
        // EnableScrollBar() sets both bars, so the other one's present state is passed along to
        // leave it alone.
        EnableScrollBar(ParseBool(value), m_pHorizontalScrollBar != nullptr);
    } else if (name == L"hscrollbar") {
        EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(value));
    } else if (name == L"scrollenabled") {
        SetScrollEnabled(ParseBool(value));
    } else if (name == L"autodestroy") {
        SetAutoDestroy(ParseBool(value));
    } else if (name == L"delayeddestroy") {
        SetDelayedDestroy(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

} // namespace DuiLib
