/*
 * Shows a value between two bounds as a filled bar, and lets a slider built on that bar change it
 * by pointer or keyboard. The progress part holds the value and clamps it whenever a bound or the
 * value is set. The slider maps value to thumb and pointer to value with the same track length, so
 * the two directions match. SetValue itself sends no manager notification: DoEvent compares the
 * value before and after, and decides when listeners hear of it.
 */
#include "duilib/UISlider.h"

#include <algorithm>

#include "duilib/UIAccessibility.h"
#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"

namespace DuiLib {

// ---- progress -----------------------------------------------------------------------------

CProgressUI::CProgressUI()
{
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

const wchar_t* CProgressUI::GetClass() const
{
    return L"ProgressUI";
}

void* CProgressUI::GetInterface(const std::wstring& name)
{
    if (name == L"Progress")
        return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal)
{
    m_bHorizontal = horizontal;
    Invalidate();
}

// Raising the minimum past the maximum takes the maximum along, whereas SetMaxValue stops at the
// minimum. Either way min <= max holds, which std::clamp requires. With 0 to 100 and value 20, a
// minimum of 150 makes all three 150.
void CProgressUI::SetMinValue(int min)
{
    m_nMin = min;
    if (m_nMax < m_nMin)
        m_nMax = m_nMin;
    m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
    Invalidate();
}

void CProgressUI::SetMaxValue(int max)
{
    m_nMax = std::max(max, m_nMin);
    m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
    Invalidate();
}

void CProgressUI::SetValue(int value)
{
    value = std::clamp(value, m_nMin, m_nMax);
    // An unchanged value causes neither a repaint nor an announcement, so callers may set it
    // freely on each pointer move.
    if (value == m_nValue)
        return;
    m_nValue = value;
    Invalidate();
    // A reader on the control says the new value.
    QAccNotifyValueChanged(GetAccProxyObject());
}

void CProgressUI::SetForeImage(const std::wstring& image)
{
    m_sForeImage = image;
    Invalidate();
}

// The fill grows from the left, or from the bottom up when vertical. For 0 to 200 and value 50, a
// bar from y 10 to 90 is filled from y 70 down. Without a span the result is empty, which also
// avoids dividing by zero.
RECT CProgressUI::GetForeRect() const
{
    RECT rc = m_rcItem;
    const int span = m_nMax - m_nMin;
    if (span <= 0)
        return {rc.left, rc.top, rc.left, rc.bottom};
    const double f = static_cast<double>(m_nValue - m_nMin) / span;
    if (m_bHorizontal) {
        rc.right = rc.left + static_cast<int>((rc.right - rc.left) * f);
    } else {
        rc.top = rc.bottom - static_cast<int>((rc.bottom - rc.top) * f);
    }
    return rc;
}

void CProgressUI::PaintStatusImage(cairo_t* cr)
{
    const RECT fore = GetForeRect();
    if (fore.right <= fore.left || fore.bottom <= fore.top)
        return;
    // A colour whose alpha byte is zero counts as unset.
    if ((m_dwForeColor >> 24) != 0)
        CRenderEngine::DrawColor(cr, fore, m_dwForeColor);
    if (m_sForeImage.empty())
        return;
    // The clip uncovers the picture as the value grows instead of squeezing it into the filled
    // part. The restore is needed because a cairo clip would otherwise also cut what is painted
    // later, such as the slider's thumb.
    cairo_save(cr);
    cairo_rectangle(cr, fore.left, fore.top, fore.right - fore.left, fore.bottom - fore.top);
    cairo_clip(cr);
    DrawImage(cr, m_sForeImage);
    cairo_restore(cr);
}

void CProgressUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"foreimage") {
        SetForeImage(value);
    } else if (name == L"forecolor") {
        DWORD c = 0;
        if (ParseColor(value, c))
            SetForeColor(c);
    } else if (name == L"hor") {
        SetHorizontal(ParseBool(value));
    } else if (name == L"min") {
        SetMinValue(ParseInt(value));
    } else if (name == L"max") {
        SetMaxValue(ParseInt(value));
    } else if (name == L"value") {
        // Clamped to the bounds in force at this moment, so a layout has to give "min" and "max"
        // before "value".
        SetValue(ParseInt(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

// ---- slider -------------------------------------------------------------------------------

CSliderUI::CSliderUI() = default;

const wchar_t* CSliderUI::GetClass() const
{
    return L"SliderUI";
}

// Answers to "Slider" here and to "Progress" through the base class. The result is a void pointer,
// so a caller must cast it to the class belonging to the name asked for.
void* CSliderUI::GetInterface(const std::wstring& name)
{
    if (name == L"Slider")
        return this;
    return CProgressUI::GetInterface(name);
}

UINT CSliderUI::GetControlFlags() const
{
    return IsEnabled() && IsKeyboardEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR : 0;
}

void CSliderUI::SetEnabled(bool enabled)
{
    CProgressUI::SetEnabled(enabled);
    // Ends a running drag: without the captured bit, later moves and the button-up are ignored.
    // The value reached so far stays.
    if (!enabled)
        m_uButtonState = 0;
}

void CSliderUI::SetThumbSize(SIZE size)
{
    m_szThumb = size;
    Invalidate();
}

// The thumb travels the bar's length less its own, so it stays inside at both ends. A bar 220 wide
// with a thumb of 20, at 25 of 0 to 100, puts it at 200 * 0.25 = 50 from the left. When vertical,
// the highest value is at the top.
RECT CSliderUI::GetThumbRect() const
{
    const int tw = Scaled(m_szThumb.cx);
    const int th = Scaled(m_szThumb.cy);
    const int span = m_nMax - m_nMin;
    const double f = span > 0 ? static_cast<double>(m_nValue - m_nMin) / span : 0.0;
    if (m_bHorizontal) {
        const int left = m_rcItem.left + static_cast<int>((m_rcItem.right - m_rcItem.left - tw) * f);
        const int top = (m_rcItem.top + m_rcItem.bottom - th) / 2;
        return {left, top, left + tw, top + th};
    }
    const int top = m_rcItem.bottom - th - static_cast<int>((m_rcItem.bottom - m_rcItem.top - th) * f);
    const int left = (m_rcItem.left + m_rcItem.right - tw) / 2;
    return {left, top, left + tw, top + th};
}

// The inverse of GetThumbRect, taking the point as the thumb's centre. With a bar 220 wide, a
// thumb of 20 and values 0 to 100, x = 60 gives (60 - 10) / 200 = 0.25, so 25. Points beyond the
// ends give the bounds, and a track no longer than the thumb gives the minimum.
int CSliderUI::ValueAtPoint(POINT pt) const
{
    const int span = m_nMax - m_nMin;
    if (span <= 0)
        return m_nMin;
    double f = 0;
    if (m_bHorizontal) {
        const int tw = Scaled(m_szThumb.cx);
        const int track = m_rcItem.right - m_rcItem.left - tw;
        if (track <= 0)
            return m_nMin;
        f = static_cast<double>(pt.x - m_rcItem.left - tw / 2) / track;
    } else {
        const int th = Scaled(m_szThumb.cy);
        const int track = m_rcItem.bottom - m_rcItem.top - th;
        if (track <= 0)
            return m_nMin;
        f = static_cast<double>(m_rcItem.bottom - th / 2 - pt.y) / track;
    }
    f = std::clamp(f, 0.0, 1.0);
    // The fraction is not negative here, so adding 0.5 before the cut rounds to the nearest step.
    return m_nMin + static_cast<int>(f * span + 0.5);
}

void CSliderUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // The second press of a quick pair comes as a double click; it must start a drag like the
    // first.
    case UIEVENT_DBLCLICK: {
        if (!IsEnabled())
            return;
        m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        // Taken before the value jumps to the pointer, so a cancelled press can also undo that
        // jump.
        m_nValueAtPress = m_nValue;
        const int before = m_nValue;
        SetValue(ValueAtPoint(event.ptMouse));
        if (m_bSendMove && before != m_nValue && m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        Invalidate();
        return;
    }
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            const int before = m_nValue;
            SetValue(ValueAtPoint(event.ptMouse));
            if (m_bSendMove && before != m_nValue && m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    case UIEVENT_BUTTONUP:
        if ((m_uButtonState & UISTATE_CAPTURED) && event.bCanceled) {
            // A drag the pointer was taken from goes back to the value it started at; a
            // listener told of the values on the way hears of the return too.
            m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
            const int before = m_nValue;
            SetValue(m_nValueAtPress);
            Invalidate();
            if (m_bSendMove && before != m_nValue && m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
            return;
        }
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
            SetValue(ValueAtPoint(event.ptMouse));
            Invalidate();
            // A normal release notifies even if the value did not change. With m_bSendMove off,
            // this is the only notification a drag sends.
            if (m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHot(event, m_uButtonState);
        return;
    // Left and Down lower the value, Right and Up raise it, whichever way the slider lies. At a
    // bound these keys are still consumed but send no notification; other keys go to the base
    // class.
    case UIEVENT_KEYDOWN: {
        if (!IsEnabled() || !IsKeyboardEnabled())
            break;
        const int before = m_nValue;
        if (event.chKey == VK_LEFT || event.chKey == VK_DOWN) {
            SetValue(m_nValue - GetKeyStep());
        } else if (event.chKey == VK_RIGHT || event.chKey == VK_UP) {
            SetValue(m_nValue + GetKeyStep());
        } else {
            break;
        }
        if (before != m_nValue && m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        return;
    }
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::PaintStatusImage(cairo_t* cr)
{
    // The fill goes first so that the thumb lies on top of it.
    CProgressUI::PaintStatusImage(cr);
    const RECT thumb = GetThumbRect();
    const std::wstring* image = &m_sThumbImage;
    // A missing picture falls through to the next: a dragged thumb without a pushed image shows
    // the hot one while hot, otherwise the plain one.
    if ((m_uButtonState & UISTATE_CAPTURED) && !m_sThumbPushedImage.empty()) {
        image = &m_sThumbPushedImage;
    } else if ((m_uButtonState & UISTATE_HOT) && !m_sThumbHotImage.empty()) {
        image = &m_sThumbHotImage;
    }
    if (!image->empty())
        DrawImage(cr, *image, &thumb);
}

void CSliderUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"thumbimage") {
        SetThumbImage(value);
    } else if (name == L"thumbhotimage") {
        SetThumbHotImage(value);
    } else if (name == L"thumbpushedimage") {
        SetThumbPushedImage(value);
    } else if (name == L"thumbsize") {
        SIZE sz{0, 0};
        if (ParseSize(value, sz))
            SetThumbSize(sz);
    } else if (name == L"step") {
        SetChangeStep(ParseInt(value, 1));
    } else if (name == L"sendmove") {
        SetCanSendMove(ParseBool(value));
    } else {
        CProgressUI::SetAttribute(name, value);
    }
}

} // namespace DuiLib
