/*
 * Measures and draws text for a plain label and for a text block that can act as a link. Measuring
 * and painting hand the same font, style and scale to the render engine, with markup split into
 * runs first when it is on, so that the two agree. While automatic width is on, a new text or font
 * asks the parent for a new layout, in which EstimateSize works out the width again. A link turns
 * a tap, Enter or Space into a notification through the paint manager.
 */
#include "duilib/UILabel.h"

#include "duilib/UIManager.h"
#include "duilib/UITextMarkup.h"
#include "duilib/render/UIRender.h"

#include <cmath>

namespace DuiLib {

namespace {

const TFontInfo& UILabelFontOf(const CPaintManagerUI* manager, int index)
{
    // Static because a reference to it is returned when the control has no manager yet.
    static const TFontInfo fallback;
    return manager ? manager->GetFont(index) : fallback;
}

// The runs of a marked-up text, each in its font of the manager's table.
std::vector<TTextSpan> SpansOf(const CPaintManagerUI* manager, const std::wstring& text)
{
    return ParseTextMarkup(text, [manager](int index) { return UILabelFontOf(manager, index); });
}

} // namespace

CLabelUI::CLabelUI()
{
    m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
}

const wchar_t* CLabelUI::GetClass() const
{
    return L"LabelUI";
}

void* CLabelUI::GetInterface(const std::wstring& name)
{
    if (name == L"Label")
        return this;
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetText(const std::wstring& text)
{
    if (m_sText == text)
        return;
    CControlUI::SetText(text);
    if (m_bAutoCalcWidth)
        NeedParentUpdate();
}

void CLabelUI::SetFont(int index)
{
    CControlUI::SetFont(index);
    if (m_bAutoCalcWidth)
        NeedParentUpdate();
}

void CLabelUI::SetAutoCalcWidth(bool autoWidth)
{
    // The parent is told when this is turned off too, as the width then falls back to the base
    // estimate.
    m_bAutoCalcWidth = autoWidth;
    NeedParentUpdate();
}

void CLabelUI::SetShowHtml(bool html)
{
    m_bShowHtml = html;
    Invalidate();
}

SIZE CLabelUI::MeasureText(int maxWidth) const
{
    const double scale = GetScale();
    // At scale 1 units and pixels are the same; a scale of zero or less must not reach the
    // division below.
    if (scale == 1.0 || scale <= 0.0)
        return MeasureTextPixels(maxWidth);
    const SIZE pixels = MeasureTextPixels(maxWidth > 0 ? Scaled(maxWidth) : maxWidth);
    // At scale 1.5 a text of 100 pixels needs 67 units; 66 would give only 99 pixels and cut it.
    return SIZE{static_cast<LONG>(std::ceil(pixels.cx / scale)), static_cast<LONG>(std::ceil(pixels.cy / scale))};
}

SIZE CLabelUI::MeasureTextPixels(int maxWidth) const
{
    const TFontInfo& font = UILabelFontOf(m_pManager, m_iFont);
    if (m_bShowHtml)
        return CRenderEngine::MeasureText(SpansOf(m_pManager, m_sText), font, m_uTextStyle, maxWidth, GetScale());
    return CRenderEngine::MeasureText(m_sText, font, m_uTextStyle, maxWidth, GetScale());
}

SIZE CLabelUI::EstimateSize(SIZE available)
{
    SIZE sz = CControlUI::EstimateSize(available);
    if (m_bAutoCalcWidth) {
        const int pad = Scaled(m_rcTextPadding.left) + Scaled(m_rcTextPadding.right);
        const int maxW = Scaled(m_cxyMax.cx);
        // A single line is measured without a limit. Wrapped text gets the maximum width less the
        // padding, but at least 1, because 0 would mean no limit. At scale 1, a maximum of 300
        // with 10 on each side wraps at 280, and a text 150 wide gives a width of 170.
        const SIZE text = MeasureTextPixels(m_uTextStyle & DT_SINGLELINE ? 0 : std::max(1, maxW - pad));
        sz.cx = std::min(text.cx + pad, maxW);
    }
    return sz;
}

void CLabelUI::PaintText(cairo_t* cr)
{
    if (m_sText.empty())
        return;
    const RECT rc = GetTextRect();
    const TFontInfo& font = UILabelFontOf(m_pManager, m_iFont);
    if (m_bShowHtml) {
        CRenderEngine::DrawText(cr, rc, SpansOf(m_pManager, m_sText), CurrentTextColor(), font, m_uTextStyle,
                                GetScale());
        return;
    }
    CRenderEngine::DrawText(cr, rc, m_sText, CurrentTextColor(), font, m_uTextStyle, GetScale());
}

void CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"autocalcwidth") {
        SetAutoCalcWidth(ParseBool(value));
    } else if (name == L"showhtml") {
        SetShowHtml(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

CTextUI::CTextUI()
{
    m_uTextStyle = DT_WORDBREAK;
}

const wchar_t* CTextUI::GetClass() const
{
    return L"TextUI";
}

void* CTextUI::GetInterface(const std::wstring& name)
{
    if (name == L"Text")
        return this;
    return CLabelUI::GetInterface(name);
}

UINT CTextUI::GetControlFlags() const
{
    return m_bLink && IsEnabled() ? UIFLAG_TABSTOP : CLabelUI::GetControlFlags();
}

void CTextUI::DoEvent(TEventUI& event)
{
    if (!m_bLink) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        m_bLinkPressed = IsEnabled() && Contains(event.ptMouse);
        return;
    case UIEVENT_BUTTONUP: {
        // Enabled is checked again, since the control may have been disabled between press and
        // release. The pressed flag is cleared before the notification, so nothing here touches
        // the control after the receiver has run.
        const bool tapped = m_bLinkPressed && Contains(event.ptMouse) && IsEnabled() && !event.bCanceled;
        m_bLinkPressed = false;
        if (tapped && m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_LINK);
        return;
    }
    case UIEVENT_KEYDOWN:
        if ((event.chKey == VK_RETURN || event.chKey == VK_SPACE) && IsEnabled() && m_pManager) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_LINK);
            return;
        }
        break;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CTextUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"link") {
        // Only the exact text "true" makes a link, unlike the label's switches, which go through
        // ParseBool.
        m_bLink = value == L"true";
        return;
    }
    if (name == L"linkcolor") {
        // Kept as the ordinary text colour, so whichever of linkcolor and textcolor is set last
        // wins.
        CLabelUI::SetAttribute(L"textcolor", value);
        return;
    }
    CLabelUI::SetAttribute(name, value);
}

} // namespace DuiLib
