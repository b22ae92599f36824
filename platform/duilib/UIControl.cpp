/*
 * Implements the base control: its place in the tree, geometry, state, painting, and attributes
 * set by name from strings. Setters that change only the look call Invalidate, which asks the
 * manager to repaint the part its ancestors show; setters that change size or place call
 * NeedParentUpdate, which marks the parent and the tree's root for the next layout.
 * ApplyAttributeList splits a list of name and value pairs and hands each to SetAttribute, which
 * finds the setter in a table. Events go through the manager when there is one, and input DoEvent
 * does not use climbs to the parent. Until SetManager has supplied a manager, setters store their
 * values but nothing is repainted or focused.
 */
#include "duilib/UIControl.h"

#include <cmath>
#include <unordered_map>

#include "bsx/Logging.h"
#include "duilib/UIAccessibility.h"
#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"

namespace DuiLib {

namespace {

// Right and bottom are exclusive, so equal edges already mean empty, and so do inverted ones.
bool IsEmptyRect(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Rectangles that do not overlap, or only touch,
// give all zeros rather than an inverted rectangle.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (IsEmptyRect(r))
        return {0, 0, 0, 0};
    return r;
}

// Applies one "align"/"valign" token list ("left,singleline", "center", "bottom") to a DT_* style.
UINT ApplyAlignTokens(UINT style, const std::wstring& value)
{
    size_t start = 0;
    // The bound includes value.size() so that the last token is handled. For "left,singleline" (15
    // characters) the first comma is at 4, start becomes 5, the second token ends at 15, and start
    // becomes 16, which ends the loop. Empty and unknown tokens match no branch and change
    // nothing.
    while (start <= value.size()) {
        size_t comma = value.find(L',', start);
        if (comma == std::wstring::npos)
            comma = value.size();
        std::wstring token = value.substr(start, comma - start);
        std::erase(token, L' ');
        for (wchar_t& c : token)
            c = static_cast<wchar_t>(std::towlower(c));
        if (token == L"left") {
            // Left has no bit of its own: it is the style with neither centre nor right set. Top
            // works the same way below.
            style &= ~(DT_CENTER | DT_RIGHT);
        } else if (token == L"center") {
            // Each choice clears its rival bit, so a later token replaces an earlier one instead
            // of adding to it.
            style = (style & ~DT_RIGHT) | DT_CENTER;
        } else if (token == L"right") {
            style = (style & ~DT_CENTER) | DT_RIGHT;
        } else if (token == L"top") {
            style &= ~(DT_VCENTER | DT_BOTTOM);
        } else if (token == L"vcenter") {
            style = (style & ~DT_BOTTOM) | DT_VCENTER;
        } else if (token == L"bottom") {
            style = (style & ~DT_VCENTER) | DT_BOTTOM;
        } else if (token == L"singleline") {
            // Single line and word break exclude each other, so setting one clears the other.
            style = (style & ~DT_WORDBREAK) | DT_SINGLELINE;
        } else if (token == L"multiline") {
            style = (style & ~DT_SINGLELINE) | DT_WORDBREAK;
        }
        start = comma + 1;
    }
    return style;
}

// In a token list "center" means the horizontal centre, so for "valign" it has to be turned into
// "vcenter" first.
UINT ApplyVAlign(UINT style, const std::wstring& value)
{
    std::wstring v = value;
    if (v == L"center")
        v = L"vcenter";
    return ApplyAlignTokens(style, v);
}

// A bad value is logged but not refused: the caller still gets a colour and its setter still runs.
// The result starts at 0, which PaintBkColor takes as no background.
DWORD ColorOf(const std::wstring& value)
{
    DWORD c = 0;
    if (!ParseColor(value, c)) {
        QBT_LOG(logging::LOG_WARNING) << "DuiLib: bad colour '" << value << "'";
    }
    return c;
}

// The parse result is not checked. Starting from zeros keeps the sides defined when the text is
// not a full rectangle.
RECT RectOf(const std::wstring& value)
{
    RECT rc{0, 0, 0, 0};
    ParseRect(value, rc);
    return rc;
}

using AttributeSetter = void (*)(CControlUI*, const std::wstring&);

// The table is built on the first call and shared by all controls. Names must match exactly,
// including case. The lambdas capture nothing, which is what lets them convert to plain function
// pointers. Attributes are applied in the order they arrive, so where two write the same field,
// such as "pos" and "width", the later one wins.
const std::unordered_map<std::wstring, AttributeSetter>& ControlAttributes()
{
    static const std::unordered_map<std::wstring, AttributeSetter> table = {
        {L"name", [](CControlUI* c, const std::wstring& v) { c->SetName(v); }},
        {L"text", [](CControlUI* c, const std::wstring& v) { c->SetText(v); }},
        {L"tooltip", [](CControlUI* c, const std::wstring& v) { c->SetToolTip(v); }},
        {L"userdata", [](CControlUI* c, const std::wstring& v) { c->SetUserData(v); }},
        {L"tag", [](CControlUI* c, const std::wstring& v) { c->SetTag(static_cast<UINT_PTR>(ParseInt(v))); }},
        {L"accname", [](CControlUI* c, const std::wstring& v) { c->SetAccessibleName(v); }},
        {L"pos",
         [](CControlUI* c, const std::wstring& v) {
             // Left 10, top 20, right 110, bottom 50 gives the place {10,20}, width 100 and height
             // 30. When right is less than left the width is negative, and SetFixedWidth ignores
             // it and keeps the width set before; the height behaves alike.
             const RECT rc = RectOf(v);
             c->SetFixedXY({rc.left, rc.top});
             c->SetFixedWidth(rc.right - rc.left);
             c->SetFixedHeight(rc.bottom - rc.top);
         }},
        {L"padding", [](CControlUI* c, const std::wstring& v) { c->SetPadding(RectOf(v)); }},
        {L"width", [](CControlUI* c, const std::wstring& v) { c->SetFixedWidth(ParseInt(v)); }},
        {L"height", [](CControlUI* c, const std::wstring& v) { c->SetFixedHeight(ParseInt(v)); }},
        {L"minwidth", [](CControlUI* c, const std::wstring& v) { c->SetMinWidth(ParseInt(v)); }},
        {L"minheight", [](CControlUI* c, const std::wstring& v) { c->SetMinHeight(ParseInt(v)); }},
        {L"maxwidth", [](CControlUI* c, const std::wstring& v) { c->SetMaxWidth(ParseInt(v)); }},
        {L"maxheight", [](CControlUI* c, const std::wstring& v) { c->SetMaxHeight(ParseInt(v)); }},
        {L"float", [](CControlUI* c, const std::wstring& v) { c->SetFloat(ParseBool(v)); }},
        {L"visible", [](CControlUI* c, const std::wstring& v) { c->SetVisible(ParseBool(v)); }},
        {L"enabled", [](CControlUI* c, const std::wstring& v) { c->SetEnabled(ParseBool(v)); }},
        {L"mouse", [](CControlUI* c, const std::wstring& v) { c->SetMouseEnabled(ParseBool(v)); }},
        {L"keyboard", [](CControlUI* c, const std::wstring& v) { c->SetKeyboardEnabled(ParseBool(v)); }},
        {L"tabstop", [](CControlUI* c, const std::wstring& v) { c->SetTabStop(ParseBool(v)); }},
        {L"bkcolor", [](CControlUI* c, const std::wstring& v) { c->SetBkColor(ColorOf(v)); }},
        {L"bkcolor1", [](CControlUI* c, const std::wstring& v) { c->SetBkColor(ColorOf(v)); }},
        {L"bkcolor2", [](CControlUI* c, const std::wstring& v) { c->SetBkColor2(ColorOf(v)); }},
        {L"bkimage", [](CControlUI* c, const std::wstring& v) { c->SetBkImage(v); }},
        {L"bordercolor", [](CControlUI* c, const std::wstring& v) { c->SetBorderColor(ColorOf(v)); }},
        {L"bordersize",
         [](CControlUI* c, const std::wstring& v) {
             // A comma tells the two forms apart: one number is used for all four sides, a list
             // gives each side its own.
             if (v.find(L',') == std::wstring::npos) {
                 c->SetBorderSize(ParseInt(v));
             } else {
                 c->SetBorderSize(RectOf(v));
             }
         }},
        {L"topbordersize", [](CControlUI* c, const std::wstring& v) { c->SetTopBorderSize(ParseInt(v)); }},
        {L"borderround",
         [](CControlUI* c, const std::wstring& v) {
             SIZE sz{0, 0};
             ParseSize(v, sz);
             c->SetBorderRound(sz);
         }},
        {L"font", [](CControlUI* c, const std::wstring& v) { c->SetFont(ParseInt(v, -1)); }},
        {L"textcolor", [](CControlUI* c, const std::wstring& v) { c->SetTextColor(ColorOf(v)); }},
        {L"disabledtextcolor", [](CControlUI* c, const std::wstring& v) { c->SetDisabledTextColor(ColorOf(v)); }},
        {L"textpadding", [](CControlUI* c, const std::wstring& v) { c->SetTextPadding(RectOf(v)); }},
        {L"align", [](CControlUI* c, const std::wstring& v) { c->SetTextStyle(ApplyAlignTokens(c->GetTextStyle(), v)); }},
        {L"valign", [](CControlUI* c, const std::wstring& v) { c->SetTextStyle(ApplyVAlign(c->GetTextStyle(), v)); }},
        {L"endellipsis",
         [](CControlUI* c, const std::wstring& v) {
             // Only the ellipsis bit changes; the alignment and line bits already set are kept.
             const UINT s = c->GetTextStyle();
             c->SetTextStyle(ParseBool(v) ? (s | DT_END_ELLIPSIS) : (s & ~DT_END_ELLIPSIS));
         }},
        {L"wordbreak",
         [](CControlUI* c, const std::wstring& v) {
             // Turning word break off also turns single line on, whereas turning "singleline" off
             // below only clears its bit and leaves word break as cleared or set as it was.
             const UINT s = c->GetTextStyle();
             c->SetTextStyle(ParseBool(v) ? ((s | DT_WORDBREAK) & ~DT_SINGLELINE) : ((s & ~DT_WORDBREAK) | DT_SINGLELINE));
         }},
        {L"singleline",
         [](CControlUI* c, const std::wstring& v) {
             const UINT s = c->GetTextStyle();
             c->SetTextStyle(ParseBool(v) ? ((s | DT_SINGLELINE) & ~DT_WORDBREAK) : (s & ~DT_SINGLELINE));
         }},
    };
    return table;
}

} // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI()
{
    // OnDestroy runs while the base members still exist and before the manager is told. The
    // derived part is already gone by now, so virtual calls on this control reach the CControlUI
    // versions.
    OnDestroy(this);
    if (m_pManager)
        m_pManager->ReapObjects(this);
}

const wchar_t* CControlUI::GetClass() const
{
    return L"ControlUI";
}

// The result must be cast back to CControlUI*, the type returned here: in a class with several
// bases, such as CContainerUI, pointers to different bases can hold different addresses. An
// unknown name gives null.
void* CControlUI::GetInterface(const std::wstring& name)
{
    if (name == L"Control")
        return this;
    return nullptr;
}

UINT CControlUI::GetControlFlags() const
{
    return m_bTabStop ? UIFLAG_TABSTOP : 0;
}

void CControlUI::SetName(const std::wstring& name)
{
    m_sName = name;
}

// Both pointers are stored before Init, so DoInit can use them. Passing a null manager detaches
// the control without initialising it, and init = false attaches it and leaves Init for later.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    m_pManager = manager;
    m_pParent = parent;
    if (init && manager)
        Init();
}

void CControlUI::Init()
{
    if (m_bInited)
        return;
    // Set before DoInit, so a nested call returns at once. A control moved to another parent or
    // manager is not initialised a second time.
    m_bInited = true;
    DoInit();
    OnInit(this);
}

// The filters run before proc, so proc is not called for a control the flags rule out. The result
// is this control or null; the base looks at no children.
CControlUI* CControlUI::FindControl(const FindControlProc& proc, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if ((flags & UIFIND_HITTEST) && !m_bMouseEnabled)
        return nullptr;
    return proc(this) ? this : nullptr;
}

std::wstring CControlUI::GetText() const
{
    return m_sText;
}

void CControlUI::SetText(const std::wstring& text)
{
    if (m_sText == text)
        return;
    // A control without a spoken name of its own is spoken by its text: readers hear of the change
    // (the announcer's label has its own event, raised once its text is set).
    const bool told = m_pAccProxy && m_pAccProxy->GetRole() != AccRole::Alert;
    // The name is compared before and after because a control may be spoken by something other
    // than its text, and then a new text changes nothing for the reader. Without a proxy there is
    // no one to tell.
    const std::wstring before = told ? m_pAccProxy->GetDisplayName() : std::wstring();
    m_sText = text;
    // Raised after m_sText is stored, so a reader that asks for the name in answer gets the new
    // one.
    if (told && m_pAccProxy->GetDisplayName() != before)
        QAccNotifyNameChanged(m_pAccProxy.get());
    Invalidate();
}

void CControlUI::SetFont(int index)
{
    m_iFont = index;
    Invalidate();
}

void CControlUI::SetTextColor(DWORD argb)
{
    m_dwTextColor = argb;
    Invalidate();
}

void CControlUI::SetDisabledTextColor(DWORD argb)
{
    m_dwDisabledTextColor = argb;
    Invalidate();
}

void CControlUI::SetTextPadding(RECT rc)
{
    m_rcTextPadding = rc;
    NeedParentUpdate();
}

void CControlUI::SetTextStyle(UINT style)
{
    m_uTextStyle = style;
    Invalidate();
}

void CControlUI::SetBkColor(DWORD argb)
{
    m_dwBackColor = argb;
    Invalidate();
}

void CControlUI::SetBkColor2(DWORD argb)
{
    m_dwBackColor2 = argb;
    Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image)
{
    m_sBkImage = image;
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD argb)
{
    m_dwBorderColor = argb;
    Invalidate();
}

// Border sizes are kept in layout units; PaintBorder scales them when it draws.
void CControlUI::SetBorderSize(int size)
{
    m_rcBorderSize = {size, size, size, size};
    Invalidate();
}

void CControlUI::SetBorderSize(RECT sizes)
{
    m_rcBorderSize = sizes;
    Invalidate();
}

void CControlUI::SetTopBorderSize(int size)
{
    m_rcBorderSize.top = size;
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE round)
{
    m_cxyBorderRound = round;
    Invalidate();
}

void CControlUI::SetPos(RECT rc, bool needInvalidate)
{
    // An inverted rectangle collapses to zero size at its left or top edge: left 50 with right 40
    // becomes 50 to 50.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    const RECT old = m_rcItem;
    const bool changed = old.left != rc.left || old.top != rc.top || old.right != rc.right || old.bottom != rc.bottom;
    // The old area must be handed over here, before m_rcItem is overwritten, because Invalidate
    // below works from the new rectangle.
    if (needInvalidate && changed && m_pManager && IsVisible())
        m_pManager->Invalidate(old);
    m_rcItem = rc;
    // Being placed is the answer to a layout request, so the request ends here even when the
    // rectangle did not change.
    m_bUpdateNeeded = false;
    if (needInvalidate && changed)
        Invalidate();
    if (!needInvalidate && changed && m_pManager && IsVisible()) {
        // Moved by a layout: where it was and where it is now are painted again, as far as its
        // parent shows them (a row scrolled out of its list adds nothing).
        const RECT shown = m_pParent ? m_pParent->GetPos() : rc;
        // In a parent from y = 0 to 200, a row moving from 0..20 to -20..0 gives its old area in
        // full and an empty rectangle for the new one. A control without a parent has nothing to
        // be cut to.
        m_pManager->Invalidate(m_pParent ? Intersect(old, shown) : old);
        m_pManager->Invalidate(Intersect(rc, shown));
    }
    // Runs for a pure move as well as for a change of size, and after m_rcItem holds the new
    // rectangle.
    if (changed)
        OnSize(this);
}

void CControlUI::SetPadding(RECT rc)
{
    m_rcPadding = rc;
    NeedParentUpdate();
}

void CControlUI::SetFixedXY(SIZE xy)
{
    m_cXY = xy;
    NeedParentUpdate();
}

// A negative value is ignored: the old width stays and no layout is asked for. The other setters
// of fixed, minimum and maximum sizes follow the same rule.
void CControlUI::SetFixedWidth(int cx)
{
    if (cx < 0)
        return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0)
        return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx)
{
    if (cx < 0)
        return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx)
{
    if (cx < 0)
        return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy)
{
    if (cy < 0)
        return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy)
{
    if (cy < 0)
        return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetFloat(bool f)
{
    m_bFloat = f;
    NeedParentUpdate();
}

// The offered size is ignored, since the base has no content to measure. The answer is in pixels:
// a fixed 100 by 30 at scale 1.5 gives 150 by 45.
SIZE CControlUI::EstimateSize(SIZE)
{
    return {Scaled(m_cxyFixed.cx), Scaled(m_cxyFixed.cy)};
}

void CControlUI::SetVisible(bool visible)
{
    if (m_bVisible == visible)
        return;
    // Layout and the reader's notice depend on IsVisible(), not on the flag alone: if flipping the
    // flag leaves that answer the same, neither is needed.
    const bool wasVisible = IsVisible();
    m_bVisible = visible;
    if (m_bFocused && !visible && m_pManager)
        m_pManager->SetFocus(nullptr);
    if (wasVisible != IsVisible()) {
        NeedParentUpdate();
        QAccNotifyShowingMayHaveChanged();
    }
}

// Unlike SetVisible, this asks for no layout or repaint and tells readers nothing, so a caller
// that needs those must ask for them itself.
void CControlUI::SetInternVisible(bool visible)
{
    m_bInternVisible = visible;
    if (!visible && m_bFocused && m_pManager)
        m_pManager->SetFocus(nullptr);
}

// A control counts as enabled only if its whole chain of parents is. Disabling a section therefore
// leaves its children's own flags alone, and they come back as they were when it is enabled again.
bool CControlUI::IsEnabled() const
{
    for (const CControlUI* c = this; c; c = c->m_pParent) {
        if (!c->m_bEnabled)
            return false;
    }
    return true;
}

void CControlUI::SetEnabled(bool enabled)
{
    // Compares the control's own flag, not IsEnabled(): under a disabled parent the flag can
    // change while the control stays disabled.
    if (m_bEnabled == enabled)
        return;
    m_bEnabled = enabled;
    if (!enabled && m_bFocused && m_pManager)
        m_pManager->SetFocus(nullptr);
    // The focused control inside a section disabled or enabled around it (pages held under a
    // window dialog) changes state with it: the reader on it is told at once.
    if (CControlUI* focus = m_pManager ? m_pManager->GetFocus() : nullptr; focus && focus != this) {
        // Climbs from the focused control's parent and stops as soon as it meets this control.
        bool inside = false;
        for (const CControlUI* c = focus->GetParent(); c && !inside; c = c->GetParent())
            inside = c == this;
        // The state is asked of the focused control again rather than taken from the argument,
        // because another disabled parent may still hold it unavailable after this one is enabled.
        if (inside)
            QAccNotifyStateChanged(focus->GetAccProxyObject(), kQAccStateUnavailable, !focus->IsEnabled());
    }
    Invalidate();
    // Readers keep the state they first saw: they are told (this control, and what lies in it).
    QAccNotifyShowingMayHaveChanged();
}

void CControlUI::SetFocus()
{
    if (m_pManager)
        m_pManager->SetFocus(this);
}

// Performs no action: it only answers whether the control can be activated now.
bool CControlUI::Activate()
{
    return IsVisible() && IsEnabled();
}

void CControlUI::Event(TEventUI& event)
{
    // With a manager, delivery is left entirely to SendEvent. The code below serves a control not
    // yet attached: OnEvent sees the event first and can stop it by returning false.
    if (m_pManager) {
        m_pManager->SendEvent(this, event);
        return;
    }
    if (!OnEvent(&event))
        return;
    DoEvent(event);
}

// The state bits belong to the caller. Entering is ignored while disabled, but leaving does not
// check for that, so a control disabled under the pointer still loses its hot state.
void CControlUI::TrackHot(const TEventUI& event, UINT& state)
{
    if (event.Type == UIEVENT_MOUSEENTER) {
        if (!IsEnabled())
            return;
        state |= UISTATE_HOT;
        Invalidate();
    } else if (event.Type == UIEVENT_MOUSELEAVE) {
        if (!(state & UISTATE_HOT))
            return;
        state &= ~UISTATE_HOT;
        Invalidate();
    }
}

void CControlUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    // m_bFocused follows these two events, and SetVisible and SetEnabled rely on it to give up the
    // focus. An override that handles them itself still has to pass them on to here.
    case UIEVENT_SETFOCUS:
        m_bFocused = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    // These climb through the parent's DoEvent directly, so the parent's OnEvent is not run for
    // them. The climb ends at the root or at an override that does not pass the event on. Mouse
    // enter and leave are not in the list, so they stay with the control they were sent to.
    case UIEVENT_KEYDOWN:
    case UIEVENT_KEYUP:
    case UIEVENT_CHAR:
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_BUTTONUP:
    case UIEVENT_RBUTTONDOWN:
    case UIEVENT_DBLCLICK:
    case UIEVENT_SCROLLWHEEL:
    case UIEVENT_CONTEXTMENU:
        // Unhandled input goes to the parent (a row sees the press on its label).
        if (m_pParent)
            m_pParent->DoEvent(event);
        return;
    default:
        return;
    }
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    const auto& table = ControlAttributes();
    const auto it = table.find(name);
    if (it != table.end()) {
        it->second(this, value);
        return;
    }
    // An unknown name is logged and skipped, so one stray attribute does not stop the rest from
    // being applied.
    QBT_LOG(logging::LOG_VERBOSE) << "DuiLib: " << GetClass() << " '" << m_sName << "' ignores unknown attribute '"
                                  << name << "'";
}

// Reads pairs such as width="10" text='a b' from left to right, each applied as soon as it is
// read. A malformed pair ends the reading: the pairs before it stay applied and those after it are
// dropped.
void CControlUI::ApplyAttributeList(const std::wstring& list)
{
    size_t i = 0;
    const size_t n = list.size();
    while (i < n) {
        while (i < n && (list[i] == L' ' || list[i] == L'\t' || list[i] == L'\n' || list[i] == L'\r'))
            ++i;
        const size_t nameStart = i;
        while (i < n && list[i] != L'=' && list[i] != L' ')
            ++i;
        const std::wstring name = list.substr(nameStart, i - nameStart);
        while (i < n && list[i] == L' ')
            ++i;
        // Trailing blanks also end here, with an empty name and i at the end of the list.
        if (i >= n || list[i] != L'=')
            break;
        ++i;
        while (i < n && list[i] == L' ')
            ++i;
        if (i >= n)
            break;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside. There is no escape for the opening kind.
        const wchar_t quote = list[i];
        if (quote != L'"' && quote != L'\'')
            break;
        ++i;
        const size_t valueStart = i;
        while (i < n && list[i] != quote)
            ++i;
        const std::wstring value = list.substr(valueStart, i - valueStart);
        // Steps over the closing quote. When it is missing, the value has run to the end of the
        // list and is still applied.
        if (i < n)
            ++i;
        if (!name.empty())
            SetAttribute(name, value);
    }
}

void CControlUI::Invalidate()
{
    if (!m_pManager || !IsVisible())
        return;
    // The rectangle is cut by each ancestor in turn, so a control partly scrolled out repaints
    // only what shows: {0,90,100,110} in a parent {0,0,100,100} becomes {0,90,100,100}. Nothing is
    // asked for once the rest is empty.
    RECT rc = m_rcItem;
    for (const CControlUI* p = m_pParent; p; p = p->m_pParent) {
        rc = Intersect(rc, p->GetPos());
        if (IsEmptyRect(rc))
            return;
    }
    m_pManager->Invalidate(rc);
}

// Only marks and invalidates; nothing is moved here. GetPos therefore still gives the old
// rectangle until the layout has run, and several calls before one paint are answered by the same
// layout.
void CControlUI::NeedUpdate()
{
    m_bUpdateNeeded = true;
    if (!m_pManager)
        return;
    // The next paint lays the tree out from its root; what this control shows now is painted
    // again, and what the layout moves invalidates itself (the rest of the window stays).
    CControlUI* root = this;
    while (root->m_pParent)
        root = root->m_pParent;
    // Not in the manager's tree (being built, or detached): laid out once a container takes it
    // in (which asks for its own layout) or the manager takes it as its root.
    if (root != m_pManager->GetRoot())
        return;
    root->m_bUpdateNeeded = true;
    Invalidate();
}

// A change of size or margin can move the siblings too, so the parent has to lay out again. A
// control without a parent asks for itself.
void CControlUI::NeedParentUpdate()
{
    if (m_pParent) {
        m_pParent->NeedUpdate();
    } else {
        NeedUpdate();
    }
}

bool CControlUI::DoPaint(cairo_t* cr, const RECT& rcPaint)
{
    const RECT rc = Intersect(rcPaint, m_rcItem);
    // Having nothing to paint is not a failure, so the result is the same as after painting.
    if (IsEmptyRect(rc))
        return true;
    // Kept for DrawImage, which is called from the paint steps without the paint rectangle.
    m_rcPaint = rc;
    // Save and restore must stay paired: otherwise this control's clip would also cut whatever is
    // drawn next on the same context.
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_clip(cr);
    // Each step paints over the one before, so the text lies above the images and the border above
    // everything.
    PaintBkColor(cr);
    PaintBkImage(cr);
    PaintStatusImage(cr);
    PaintText(cr);
    PaintBorder(cr);
    cairo_restore(cr);
    return true;
}

void CControlUI::PaintBkColor(cairo_t* cr)
{
    if (m_dwBackColor == 0)
        return;
    const DWORD c1 = GetAdjustColor(m_dwBackColor);
    // Rounded corners take precedence over the gradient: with both set, the second colour is not
    // used.
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        CRenderEngine::FillRoundRect(cr, m_rcItem, Scaled(m_cxyBorderRound.cx), Scaled(m_cxyBorderRound.cy), c1);
        return;
    }
    if (m_dwBackColor2 != 0) {
        CRenderEngine::DrawGradient(cr, m_rcItem, c1, GetAdjustColor(m_dwBackColor2), true);
        return;
    }
    CRenderEngine::DrawColor(cr, m_rcItem, c1);
}

void CControlUI::PaintBkImage(cairo_t* cr)
{
    if (m_sBkImage.empty())
        return;
    DrawImage(cr, m_sBkImage);
}

// Empty here, as is PaintText: derived controls override these to draw their own state and text
// within DoPaint's order and clip.
void CControlUI::PaintStatusImage(cairo_t*) {}

void CControlUI::PaintText(cairo_t*) {}

void CControlUI::PaintBorder(cairo_t* cr)
{
    // A border colour with zero alpha means no border, whatever the sizes are.
    if ((m_dwBorderColor >> 24) == 0)
        return;
    const DWORD c = GetAdjustColor(m_dwBorderColor);
    const RECT& b = m_rcBorderSize;
    // A rounded outline has a single thickness, taken from the left side; the other three sizes
    // are not used.
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        if (b.left > 0)
            CRenderEngine::DrawRoundRect(cr, m_rcItem, Scaled(b.left), Scaled(m_cxyBorderRound.cx),
                                         Scaled(m_cxyBorderRound.cy), c);
        return;
    }
    // Equal sides are drawn as one outline. Otherwise each side with a size above 0 is filled as
    // its own strip.
    if (b.left > 0 && b.left == b.top && b.left == b.right && b.left == b.bottom) {
        CRenderEngine::DrawRect(cr, m_rcItem, Scaled(b.left), c);
        return;
    }
    // The strips lie inside the item. With a right edge at 200 and a size of 2 at scale 1.5, the
    // strip is 3 pixels wide and runs from 197 to 200.
    const RECT& r = m_rcItem;
    if (b.left > 0)
        CRenderEngine::DrawColor(cr, {r.left, r.top, r.left + Scaled(b.left), r.bottom}, c);
    if (b.top > 0)
        CRenderEngine::DrawColor(cr, {r.left, r.top, r.right, r.top + Scaled(b.top)}, c);
    if (b.right > 0)
        CRenderEngine::DrawColor(cr, {r.right - Scaled(b.right), r.top, r.right, r.bottom}, c);
    if (b.bottom > 0)
        CRenderEngine::DrawColor(cr, {r.left, r.bottom - Scaled(b.bottom), r.right, r.bottom}, c);
}

bool CControlUI::DrawImage(cairo_t* cr, const std::wstring& image, const RECT* dest)
{
    if (image.empty())
        return false;
    const RECT rcItem = dest ? *dest : m_rcItem;
    // m_rcPaint is empty until DoPaint has first reached the drawing; the whole target is then
    // used as the paint area.
    const RECT rcPaint = IsEmptyRect(m_rcPaint) ? rcItem : m_rcPaint;
    if (CRenderEngine::DrawImageString(cr, rcItem, rcPaint, image, GetScale()))
        return true;
    // Painting repeats often, so a failure is logged once per control, not on each paint.
    if (!m_bImageFailureLogged) {
        m_bImageFailureLogged = true;
        QBT_LOG(logging::LOG_WARNING) << "DuiLib: " << GetClass() << " '" << m_sName << "' cannot draw image '" << image
                                      << "'";
    }
    return false;
}

void CControlUI::SetAccessibleName(const std::wstring& name)
{
    if (name == m_sAccName)
        return;
    const std::wstring before = m_pAccProxy ? m_pAccProxy->GetDisplayName() : std::wstring();
    m_sAccName = name;
    if (m_pAccProxy && m_pAccProxy->GetDisplayName() != before)
        QAccNotifyNameChanged(m_pAccProxy.get());
}

// Created on first request and owned by the control, so the returned pointer must not outlive it.
// Before that request, changes of text or name raise no name event.
CAccProxyObject* CControlUI::GetAccProxyObject()
{
    if (!m_pAccProxy)
        m_pAccProxy = std::make_unique<CAccProxyObject>(this);
    return m_pAccProxy.get();
}

// Without a manager the scale is 1.0, so pixel sizes asked for before attaching are unscaled and
// should not be kept.
double CControlUI::GetScale() const
{
    return m_pManager ? m_pManager->GetDPIScale() : 1.0;
}

int CControlUI::Scaled(int logical) const
{
    const double s = GetScale();
    if (s == 1.0)
        return logical;
    // Halves round away from zero: 3 at scale 1.5 is 4.5 and gives 5.
    return static_cast<int>(std::lround(logical * s));
}

int CControlUI::Unscaled(int pixels) const
{
    const double s = GetScale();
    // A scale of zero or less would make the division meaningless, so the pixels are returned as
    // they are. Going to layout units and back can be off by one: at 1.5, 100 pixels give 67
    // units, and those give 101 pixels.
    if (s == 1.0 || s <= 0.0)
        return pixels;
    return static_cast<int>(std::lround(pixels / s));
}

// Right and bottom are outside, so a point on the edge shared by two neighbours belongs to only
// one of them.
bool CControlUI::Contains(POINT pt) const
{
    return pt.x >= m_rcItem.left && pt.x < m_rcItem.right && pt.y >= m_rcItem.top && pt.y < m_rcItem.bottom;
}

// Padding larger than the control gives an inverted rectangle; it is not corrected here.
RECT CControlUI::GetTextRect() const
{
    RECT rc = m_rcItem;
    rc.left += Scaled(m_rcTextPadding.left);
    rc.top += Scaled(m_rcTextPadding.top);
    rc.right -= Scaled(m_rcTextPadding.right);
    rc.bottom -= Scaled(m_rcTextPadding.bottom);
    return rc;
}

DWORD CControlUI::CurrentTextColor() const
{
    DWORD c = m_dwTextColor;
    // A disabled colour of 0 means none was given, and the normal colour is kept.
    if (!IsEnabled() && m_dwDisabledTextColor != 0)
        c = m_dwDisabledTextColor;
    // Tested before alpha is added below: 0 stands for unset and gives opaque black. A value such
    // as 0x00FF0000 goes on and becomes 0xFFFF0000, so a fully transparent text colour cannot be
    // asked for.
    if (c == 0)
        return 0xFF000000u;
    // A colour given without alpha (0x00RRGGBB) is meant opaque.
    if ((c >> 24) == 0)
        c |= 0xFF000000u;
    return c;
}

} // namespace DuiLib
