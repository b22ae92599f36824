#include "duilib/UILabel.h"

#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"

namespace DuiLib {

namespace {

const TFontInfo& FontOf(const CPaintManagerUI* manager, int index)
{
    static const TFontInfo fallback;
    return manager ? manager->GetFont(index) : fallback;
}

// Drops the "<f N>" / "</f>" markup and turns "<n>" into a line break (the text is drawn in the
// control's own font).
std::wstring StripMarkup(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'<') {
            const size_t close = text.find(L'>', i);
            if (close != std::wstring::npos) {
                const std::wstring tag = text.substr(i + 1, close - i - 1);
                if (tag == L"n")
                    out += L'\n';
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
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
    const std::wstring text = m_bShowHtml ? StripMarkup(m_sText) : m_sText;
    return CRenderEngine::MeasureText(text, FontOf(m_pManager, m_iFont), m_uTextStyle, maxWidth, GetScale());
}

SIZE CLabelUI::EstimateSize(SIZE available)
{
    SIZE sz = CControlUI::EstimateSize(available);
    if (m_bAutoCalcWidth) {
        const int pad = Scaled(m_rcTextPadding.left) + Scaled(m_rcTextPadding.right);
        const int maxW = Scaled(m_cxyMax.cx);
        const SIZE text = MeasureText(m_uTextStyle & DT_SINGLELINE ? 0 : std::max(1, maxW - pad));
        sz.cx = std::min(text.cx + pad, maxW);
    }
    return sz;
}

void CLabelUI::PaintText(cairo_t* cr)
{
    if (m_sText.empty())
        return;
    const RECT rc = GetTextRect();
    const std::wstring text = m_bShowHtml ? StripMarkup(m_sText) : m_sText;
    CRenderEngine::DrawText(cr, rc, text, CurrentTextColor(), FontOf(m_pManager, m_iFont), m_uTextStyle, GetScale());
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
        const bool tapped = m_bLinkPressed && Contains(event.ptMouse) && IsEnabled();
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
        m_bLink = value == L"true";
        return;
    }
    if (name == L"linkcolor") {
        CLabelUI::SetAttribute(L"textcolor", value);
        return;
    }
    CLabelUI::SetAttribute(name, value);
}

} // namespace DuiLib
