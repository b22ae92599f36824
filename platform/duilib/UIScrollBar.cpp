/*
 * Turns a range and a position into a thumb, and presses and drags into scroll positions for the
 * owning container. Painting, hit testing and dragging all take the thumb from GetThumbRect, so
 * they agree on where it lies. DoEvent moves the bar first, then hands the clamped position to the
 * owner; listeners hear of it when the button goes up.
 */
#include "duilib/UIScrollBar.h"

#include <algorithm>

#include "duilib/UIContainer.h"
#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"

namespace DuiLib {

CScrollBarUI::CScrollBarUI() = default;

const wchar_t* CScrollBarUI::GetClass() const
{
    return L"ScrollBarUI";
}

void* CScrollBarUI::GetInterface(const std::wstring& name)
{
    if (name == L"ScrollBar")
        return this;
    return CControlUI::GetInterface(name);
}

void CScrollBarUI::SetHorizontal(bool horizontal)
{
    m_bHorizontal = horizontal;
    Invalidate();
}

// A shrinking range pulls the position along: at 80, a new range of 50 leaves 50. The owner is not
// told.
void CScrollBarUI::SetScrollRange(int range)
{
    m_nRange = std::max(0, range);
    m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nRange);
    Invalidate();
}

void CScrollBarUI::SetScrollPos(int pos)
{
    pos = std::clamp(pos, 0, m_nRange);
    if (pos == m_nScrollPos)
        return;
    m_nScrollPos = pos;
    Invalidate();
}

RECT CScrollBarUI::GetThumbRect() const
{
    const RECT& r = m_rcItem;
    const int length = m_bHorizontal ? r.right - r.left : r.bottom - r.top;
    if (length <= 0)
        return r;
    // The thumb's share of the bar is the visible share of the content, with a minimum that keeps
    // it grabbable. At scale 1.0 a bar of 100 with range 300 gets 100 * 100 / 400 = 25, which
    // leaves 75 of travel; position 150 then puts the thumb at 37.
    const int thumb =
        std::max(Scaled(16), static_cast<int>(static_cast<double>(length) * length / (length + m_nRange)));
    const int travel = std::max(0, length - thumb);
    const int offset = m_nRange > 0 ? static_cast<int>(static_cast<double>(travel) * m_nScrollPos / m_nRange) : 0;
    if (m_bHorizontal)
        return {r.left + offset, r.top, r.left + offset + thumb, r.bottom};
    return {r.left, r.top + offset, r.right, r.top + offset + thumb};
}

void CScrollBarUI::DoEvent(TEventUI& event)
{
    auto moveOwner = [this](int pos) {
        SetScrollPos(pos);
        if (!m_pOwner)
            return;
        // Only this bar's axis is replaced, so the owner's other axis keeps its position.
        SIZE sp = m_pOwner->GetScrollPos();
        if (m_bHorizontal) {
            sp.cx = m_nScrollPos;
        } else {
            sp.cy = m_nScrollPos;
        }
        m_pOwner->SetScrollPos(sp);
    };
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN: {
        if (!IsEnabled())
            return;
        const RECT t = GetThumbRect();
        const POINT p = event.ptMouse;
        if (p.x >= t.left && p.x < t.right && p.y >= t.top && p.y < t.bottom) {
            m_bDragging = true;
            m_ptDragStart = p;
            m_nDragStartPos = m_nScrollPos;
            return;
        }
        const bool before = m_bHorizontal ? p.x < t.left : p.y < t.top;
        const int page = m_bHorizontal ? GetWidth() : GetHeight();
        // A press beside the thumb pages by the bar's own length; the clamp in SetScrollPos stops
        // it at either end.
        moveOwner(m_nScrollPos + (before ? -page : page));
        return;
    }
    case UIEVENT_MOUSEMOVE:
        if (m_bDragging) {
            const RECT t = GetThumbRect();
            const int length = m_bHorizontal ? GetWidth() : GetHeight();
            const int thumb = m_bHorizontal ? t.right - t.left : t.bottom - t.top;
            const int travel = std::max(1, length - thumb);
            const int delta = m_bHorizontal ? event.ptMouse.x - m_ptDragStart.x : event.ptMouse.y - m_ptDragStart.y;
            // Counted from where the press began, so rounding does not add up over many moves.
            // With travel 75 and range 300, 15 pixels scroll by 60. The minimum travel of 1 avoids
            // a division by zero.
            moveOwner(m_nDragStartPos + static_cast<int>(static_cast<double>(delta) * m_nRange / travel));
        }
        return;
    case UIEVENT_BUTTONUP:
        m_bDragging = false;
        if (m_pManager && m_pOwner) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL);
            // A list's bar also says so as the list's own scroll notification.
            if (m_pOwner->GetInterface(L"List") != nullptr)
                m_pManager->SendNotify(this, DUI_MSGTYPE_LISTSCROLL);
        }
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CScrollBarUI::PaintStatusImage(cairo_t* cr)
{
    // With nothing to scroll the thumb would fill the whole bar, so none is drawn.
    if (m_nRange <= 0)
        return;
    CRenderEngine::FillRoundRect(cr, GetThumbRect(), Scaled(m_nThickness), Scaled(m_nThickness), m_dwThumbColor);
}

void CScrollBarUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"hor") {
        SetHorizontal(ParseBool(value));
    } else if (name == L"range") {
        SetScrollRange(ParseInt(value));
    } else if (name == L"value") {
        // Clamped to the range known so far, which starts at 0: "range" has to be set before
        // "value".
        SetScrollPos(ParseInt(value));
    } else if (name == L"linesize") {
        SetLineSize(ParseInt(value, 8));
    } else if (name == L"thickness") {
        SetThickness(ParseInt(value, 6));
    } else if (name == L"thumbcolor") {
        DWORD c = 0;
        if (ParseColor(value, c))
            SetThumbColor(c);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

} // namespace DuiLib
