/*
 * Implements a text input that keeps its own string, caret and selection and paints them itself.
 * Events enter through DoEvent, and edits go through InsertText and DeleteRange, which change only
 * the string, caret and selection anchor. Callers follow them with TextChanged, which repaints,
 * informs accessibility and notifies the manager. Caret and anchor are indices into the stored
 * text, so code that changes the string must keep them within its length. The rich edit reuses
 * this machinery and adds attributes and a scroll position.
 */
#include "duilib/UIEdit.h"

#include "duilib/UIAccessibility.h"

#include <algorithm>
#include <cwctype>

#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"

namespace DuiLib {

namespace {

// Returns a reference, so the fallback is static and outlives the call; it serves controls that
// are not attached to a manager yet.
const TFontInfo& FontOf(const CPaintManagerUI* manager, int index)
{
    static const TFontInfo fallback;
    return manager ? manager->GetFont(index) : fallback;
}

} // namespace

CEditUI::CEditUI()
{
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = {4, 3, 4, 3};
}

const wchar_t* CEditUI::GetClass() const
{
    return L"EditUI";
}

// The result is a void pointer made from a CEditUI pointer, so the caller must cast it back to
// that same type.
void* CEditUI::GetInterface(const std::wstring& name)
{
    if (name == L"Edit")
        return this;
    return CLabelUI::GetInterface(name);
}

// A disabled edit reports no flags, which takes it out of the tab order and drops its cursor
// request.
UINT CEditUI::GetControlFlags() const
{
    if (!IsEnabled())
        return 0;
    return UIFLAG_SETCURSOR | (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0);
}

// Replaces the text as given: the length limit and the digit filter apply to insertions, not here.
// No text-changed notification is sent, so a handler of that message can call this without
// triggering itself.
void CEditUI::SetText(const std::wstring& text)
{
    m_sText = text;
    m_iCaret = static_cast<int>(m_sText.size());
    m_iSelAnchor = -1;
    Invalidate();
    TellAccessibility();
}

// Does nothing until an accessibility proxy exists. The caret is reported only if it differs from
// the position last told, and that position is stored before the call goes out.
void CEditUI::TellAccessibility()
{
    CAccProxyObject* proxy = GetAccProxyObject();
    if (!proxy)
        return;
    proxy->OnTextChanged();
    if (m_iCaret != m_iAccCaret) {
        m_iAccCaret = m_iCaret;
        proxy->OnCaretMoved();
    }
}

void CEditUI::SetEnabled(bool enabled)
{
    CControlUI::SetEnabled(enabled);
    // Drops the hot and focused bits, so the edit does not come back with a stale look when it is
    // enabled again.
    if (!enabled)
        m_uButtonState = 0;
}

// Negative limits become 0, meaning unlimited. Text already longer than the new limit is not cut;
// it only blocks further insertion.
void CEditUI::SetMaxChar(int maxChar)
{
    m_iMaxChar = std::max(0, maxChar);
}

void CEditUI::SetReadOnly(bool readOnly)
{
    m_bReadOnly = readOnly;
    Invalidate();
}

void CEditUI::SetNumberOnly(bool numberOnly)
{
    m_bNumberOnly = numberOnly;
}

void CEditUI::SetPasswordMode(bool password)
{
    m_bPasswordMode = password;
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t c)
{
    // A zero character falls back to the asterisk, since the display text is built by repeating
    // this character.
    m_cPasswordChar = c ? c : L'*';
    Invalidate();
}

void CEditUI::SetPromptText(const std::wstring& text)
{
    m_sPromptText = text;
    Invalidate();
}

void CEditUI::SetCaretPos(int pos)
{
    m_iCaret = std::clamp(pos, 0, static_cast<int>(m_sText.size()));
    m_iSelAnchor = -1;
    Invalidate();
    TellAccessibility();
}

// The anchor goes to start and the caret to end; a negative or too large end means the end of the
// text. With five characters, (3, 9) selects 3 to 5. Start may exceed end: (4, 1) puts the caret
// at 1, and GetSelStart and GetSelEnd sort the two.
void CEditUI::SetSel(int start, int end)
{
    const int len = static_cast<int>(m_sText.size());
    if (start < 0)
        start = 0;
    if (end < 0 || end > len)
        end = len;
    start = std::min(start, len);
    m_iSelAnchor = start;
    m_iCaret = end;
    // An empty range is stored as no selection, so the arrow keys move the caret instead of
    // collapsing a selection.
    if (m_iSelAnchor == m_iCaret)
        m_iSelAnchor = -1;
    Invalidate();
    TellAccessibility();
}

void CEditUI::SetSelAll()
{
    SetSel(0, -1);
}

void CEditUI::SetSelNone()
{
    m_iSelAnchor = -1;
    Invalidate();
}

int CEditUI::GetSelStart() const
{
    return m_iSelAnchor < 0 ? m_iCaret : std::min(m_iSelAnchor, m_iCaret);
}

int CEditUI::GetSelEnd() const
{
    return m_iSelAnchor < 0 ? m_iCaret : std::max(m_iSelAnchor, m_iCaret);
}

std::wstring CEditUI::GetSelText() const
{
    return m_sText.substr(static_cast<size_t>(GetSelStart()), static_cast<size_t>(GetSelEnd() - GetSelStart()));
}

// End is clamped against the already clamped start, so the erased length is never negative. The
// caret lands where the text was removed and the selection is gone. The caller has to report the
// change.
void CEditUI::DeleteRange(int start, int end)
{
    start = std::clamp(start, 0, static_cast<int>(m_sText.size()));
    end = std::clamp(end, start, static_cast<int>(m_sText.size()));
    m_sText.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    m_iCaret = start;
    m_iSelAnchor = -1;
}

// Replaces the selection or inserts at the caret, and returns whether the text changed. With limit
// 5, text "abcde" and "bcd" selected, inserting "wxyz" first leaves "ae", so there is room for
// three: the result is "awxye" with the caret at 4. Read-only is not tested here; the key and
// character handlers do that.
bool CEditUI::InsertText(const std::wstring& text)
{
    const bool hadSelection = m_iSelAnchor >= 0 && m_iSelAnchor != m_iCaret;
    // The selection goes first, because the room left under the limit is counted from what
    // remains.
    if (hadSelection)
        DeleteRange(GetSelStart(), GetSelEnd());
    std::wstring add = text;
    if (m_bNumberOnly)
        std::erase_if(add, [](wchar_t c) { return !std::iswdigit(c); });
    if (m_iMaxChar > 0) {
        const int room = m_iMaxChar - static_cast<int>(m_sText.size());
        // Room can be negative when SetText stored more than the limit. Removing the selection
        // already counts as a change, even if nothing is added.
        if (room <= 0)
            return hadSelection;
        if (static_cast<int>(add.size()) > room)
            add.resize(static_cast<size_t>(room));
    }
    if (add.empty())
        return hadSelection;
    m_sText.insert(static_cast<size_t>(m_iCaret), add);
    m_iCaret += static_cast<int>(add.size());
    return true;
}

void CEditUI::ReplaceSel(const std::wstring& text, bool sendNotify)
{
    if (InsertText(text)) {
        Invalidate();
        if (sendNotify)
            TextChanged();
    }
}

// Accessibility is told before the manager, so readers hear of this edit before a notification
// handler can change the text again.
void CEditUI::TextChanged()
{
    Invalidate();
    TellAccessibility();
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

// Returns true when the key is consumed, which keeps it from the base class. Editing keys are
// consumed in a read-only edit too, without effect.
bool CEditUI::HandleKeyDown(TEventUI& event)
{
    const int len = static_cast<int>(m_sText.size());
    switch (event.chKey) {
    case VK_BACK:
        if (m_bReadOnly)
            return true;
        if (m_iSelAnchor >= 0 && m_iSelAnchor != m_iCaret) {
            DeleteRange(GetSelStart(), GetSelEnd());
            TextChanged();
        } else if (m_iCaret > 0) {
            DeleteRange(m_iCaret - 1, m_iCaret);
            TextChanged();
        }
        return true;
    case VK_DELETE:
        if (m_bReadOnly)
            return true;
        if (m_iSelAnchor >= 0 && m_iSelAnchor != m_iCaret) {
            DeleteRange(GetSelStart(), GetSelEnd());
            TextChanged();
        } else if (m_iCaret < len) {
            DeleteRange(m_iCaret, m_iCaret + 1);
            TextChanged();
        }
        return true;
    case VK_LEFT:
        // With a selection, the arrow collapses it to its near edge instead of moving by one.
        // Without one, stepping past either end is harmless because SetCaretPos clamps: -1 becomes
        // 0.
        SetCaretPos(m_iSelAnchor >= 0 ? GetSelStart() : m_iCaret - 1);
        return true;
    case VK_RIGHT:
        SetCaretPos(m_iSelAnchor >= 0 ? GetSelEnd() : m_iCaret + 1);
        return true;
    case VK_HOME:
        SetCaretPos(0);
        return true;
    case VK_END:
        SetCaretPos(len);
        return true;
    case VK_RETURN:
        // Enter adds a line break only when the edit wants it and is writable; otherwise it is
        // sent to the manager as a return notification.
        if (m_bWantReturn && !m_bReadOnly) {
            if (InsertText(L"\n"))
                TextChanged();
            return true;
        }
        if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
        return true;
    default:
        return false;
    }
}

void CEditUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
        m_uButtonState |= UISTATE_FOCUSED;
        CLabelUI::DoEvent(event);
        return;
    case UIEVENT_KILLFOCUS:
        m_uButtonState &= ~UISTATE_FOCUSED;
        m_iSelAnchor = -1;
        CLabelUI::DoEvent(event);
        return;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled())
            SetCaretPos(static_cast<int>(m_sText.size()));
        return;
    case UIEVENT_DBLCLICK:
        if (IsEnabled())
            SetSelAll();
        return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHot(event, m_uButtonState);
        return;
    case UIEVENT_CHAR: {
        const wchar_t c = event.chKey;
        // Control characters arrive as keys (backspace, Enter, Tab) and are handled there.
        if (m_bReadOnly || c < 0x20 || c == 0x7F)
            return;
        // Tested before InsertText, which removes the selection before filtering; without this,
        // typing a letter over selected digits would delete them.
        if (m_bNumberOnly && !std::iswdigit(c))
            return;
        if (InsertText(std::wstring(1, c)))
            TextChanged();
        return;
    }
    case UIEVENT_KEYDOWN:
        if (HandleKeyDown(event))
            return;
        break;
    case UIEVENT_KEYUP:
        if (event.chKey == VK_RETURN) {
            if (!m_bWantReturn && m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN_KEYUP);
            return;
        }
        break;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// Masked text has the same length as the real text, so caret and selection indices fit both.
std::wstring CEditUI::GetDisplayText() const
{
    if (m_bPasswordMode)
        return std::wstring(m_sText.size(), m_cPasswordChar);
    return m_sText;
}

// Measures the displayed text before the caret and adds its width to the left edge, so the result
// fits left-aligned, single-line text.
POINT CEditUI::GetCaretPixelPos() const
{
    const RECT rc = GetTextRect();
    const std::wstring shown = GetDisplayText().substr(0, static_cast<size_t>(m_iCaret));
    const SIZE sz = CRenderEngine::MeasureText(shown, FontOf(m_pManager, m_iFont), DT_SINGLELINE, 0, GetScale());
    return {rc.left + sz.cx, rc.top};
}

// Disabled outranks focused, and focused outranks hot. A state without its own image uses the
// normal one, so a focused edit with no focused image does not show the hot image.
void CEditUI::PaintStatusImage(cairo_t* cr)
{
    const std::wstring* image = &m_sNormalImage;
    if (!IsEnabled()) {
        if (!m_sDisabledImage.empty())
            image = &m_sDisabledImage;
    } else if (m_uButtonState & UISTATE_FOCUSED) {
        if (!m_sFocusedImage.empty())
            image = &m_sFocusedImage;
    } else if (m_uButtonState & UISTATE_HOT) {
        if (!m_sHotImage.empty())
            image = &m_sHotImage;
    }
    if (!image->empty())
        DrawImage(cr, *image);
}

void CEditUI::PaintText(cairo_t* cr)
{
    const RECT rc = GetTextRect();
    const TFontInfo& font = FontOf(m_pManager, m_iFont);
    const double scale = GetScale();
    if (m_sText.empty()) {
        if (!m_sPromptText.empty())
            CRenderEngine::DrawText(cr, rc, m_sPromptText, m_dwPromptTextColor, font, m_uTextStyle, scale);
    } else {
        const std::wstring shown = GetDisplayText();
        // The highlight is drawn before the text so that the glyphs stay on top. Its edges are the
        // widths of the text before each end of the selection.
        if (m_iSelAnchor >= 0 && m_iSelAnchor != m_iCaret && m_bFocused) {
            const SIZE a = CRenderEngine::MeasureText(shown.substr(0, static_cast<size_t>(GetSelStart())), font,
                                                      DT_SINGLELINE, 0, scale);
            const SIZE b = CRenderEngine::MeasureText(shown.substr(0, static_cast<size_t>(GetSelEnd())), font,
                                                      DT_SINGLELINE, 0, scale);
            CRenderEngine::DrawColor(cr, {rc.left + a.cx, rc.top, rc.left + b.cx, rc.bottom}, 0x603399FFu);
        }
        CRenderEngine::DrawText(cr, rc, shown, CurrentTextColor(), font, m_uTextStyle, scale);
    }
    if (m_bFocused && !m_bReadOnly) {
        const POINT p = GetCaretPixelPos();
        // Caret height follows the font, centred in the text area: size 12 at scale 1 gives 14
        // pixels, 7 on each side of the middle. The width is at least one pixel.
        const int h = static_cast<int>(font.size * scale * 1.2);
        const int mid = (rc.top + rc.bottom) / 2;
        CRenderEngine::DrawColor(cr, {p.x, mid - h / 2, p.x + std::max(1, static_cast<int>(scale)), mid + h / 2},
                                 CurrentTextColor());
    }
}

void CEditUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"maxchar") {
        SetMaxChar(ParseInt(value));
    } else if (name == L"readonly") {
        SetReadOnly(ParseBool(value));
    } else if (name == L"numberonly") {
        SetNumberOnly(ParseBool(value));
    } else if (name == L"password") {
        SetPasswordMode(ParseBool(value));
    } else if (name == L"passwordchar") {
        SetPasswordChar(value.empty() ? L'*' : value[0]);
    } else if (name == L"prompttext" || name == L"tipvalue") {
        SetPromptText(value);
    } else if (name == L"prompttextcolor" || name == L"tipvaluecolor") {
        DWORD c = 0;
        // A colour that does not parse leaves the current one in place.
        if (ParseColor(value, c))
            SetPromptTextColor(c);
    } else if (name == L"normalimage") {
        SetNormalImage(value);
    } else if (name == L"hotimage") {
        SetHotImage(value);
    } else if (name == L"focusedimage") {
        SetFocusedImage(value);
    } else if (name == L"disabledimage") {
        SetDisabledImage(value);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

// ---- rich edit ----------------------------------------------------------------------------

CRichEditUI::CRichEditUI() = default;

const wchar_t* CRichEditUI::GetClass() const
{
    return L"RichEditUI";
}

// Passes other names on, so a rich edit also answers to "Edit".
void* CRichEditUI::GetInterface(const std::wstring& name)
{
    if (name == L"RichEdit")
        return this;
    return CEditUI::GetInterface(name);
}

void CRichEditUI::SetScrollPos(SIZE pos)
{
    m_szScroll = {std::max(0, pos.cx), std::max(0, pos.cy)};
    Invalidate();
}

void CRichEditUI::PageRight()
{
    SetScrollPos({m_szScroll.cx + GetWidth(), m_szScroll.cy});
}

void CRichEditUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"multiline") {
        SetMultiLine(ParseBool(value));
        // Line breaks and wrapping need the single-line style removed, as the edit's constructor
        // sets it.
        if (m_bMultiLine)
            m_uTextStyle = (m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK;
    } else if (name == L"wantreturn") {
        SetWantReturn(ParseBool(value));
    } else if (name == L"rich" || name == L"autovscroll" || name == L"autohscroll") {
        // Kept by layouts; the edit always scrolls its own text.
    } else {
        CEditUI::SetAttribute(name, value);
    }
}

} // namespace DuiLib
