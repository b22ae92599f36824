/*
 * Turns pointer and key events into clicks, and draws push buttons, options and check boxes by
 * their state. Events move flag bits in m_uButtonState, and the painting and text colour code
 * reads those bits to pick an image or colour. A completed press or a key goes through the virtual
 * Activate, which sends the click; an option's override then changes its selection as well.
 * Options sharing a group name are registered with the paint manager, and selecting one through
 * Selected deselects the others. What a class does not handle, such as an attribute or interface
 * name, is passed to its base class.
 */
#include "duilib/UIButton.h"

#include "duilib/UIAccessibility.h"
#include "duilib/UIManager.h"
#include "duilib/render/UIRender.h"
#include "msaa/QAcc.h"

namespace DuiLib {

namespace {

// The result starts at 0, which the colour checks below read as not set, so a fully zero colour
// cannot be chosen for a state.
DWORD ColorValue(const std::wstring& v)
{
    DWORD c = 0;
    ParseColor(v, c);
    return c;
}

} // namespace

// ---- button -------------------------------------------------------------------------------

CButtonUI::CButtonUI()
{
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

const wchar_t* CButtonUI::GetClass() const
{
    return L"ButtonUI";
}

void* CButtonUI::GetInterface(const std::wstring& name)
{
    // The pointer comes back untyped, so the caller must cast it to the class that belongs to the
    // name it asked for.
    if (name == L"Button")
        return this;
    return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const
{
    // An enabled button with the keyboard turned off still asks for the cursor but is no tab stop;
    // a disabled one gets neither flag.
    return (IsKeyboardEnabled() && IsEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate()
{
    // When the base refuses, no click is sent, and COptionUI::Activate leaves its selection alone
    // too.
    if (!CControlUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    return true;
}

void CButtonUI::SetEnabled(bool enabled)
{
    CControlUI::SetEnabled(enabled);
    // Dropping the captured bit ends a press in progress, so a release that arrives after
    // disabling does not click.
    if (!enabled)
        m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // A second quick press may arrive as a double click; handling it as a press lets its release
    // click again.
    case UIEVENT_DBLCLICK:
        if (IsEnabled() && Contains(event.ptMouse)) {
            // CAPTURED lasts from the press to the release, while PUSHED follows whether the
            // pointer is inside at the moment.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        // Sliding off a held button shows it unpressed and sliding back presses it again, because
        // CAPTURED stays set throughout. It is repainted only when the bit really flips.
        if (m_uButtonState & UISTATE_CAPTURED) {
            const bool inside = Contains(event.ptMouse);
            const UINT before = m_uButtonState;
            if (inside) {
                m_uButtonState |= UISTATE_PUSHED;
            } else {
                m_uButtonState &= ~UISTATE_PUSHED;
            }
            if (before != m_uButtonState)
                Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            const bool inside = Contains(event.ptMouse) && !event.bCanceled;
            // Both bits are cleared before Activate runs, so whatever the click sets off finds the
            // button already released.
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (inside)
                Activate();
        }
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHot(event, m_uButtonState);
        return;
    case UIEVENT_KEYDOWN:
        if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

DWORD CButtonUI::CurrentTextColor() const
{
    if (IsEnabled()) {
        // A state without a colour of its own falls through to the next: pushed, then hot, then
        // focused, then the label's. A colour with a zero alpha byte is made opaque, so 0x00FF0000
        // becomes 0xFFFF0000, while 0x80FF0000 keeps its alpha.
        if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor)
            return m_dwPushedTextColor | (m_dwPushedTextColor >> 24 ? 0 : 0xFF000000u);
        if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor)
            return m_dwHotTextColor | (m_dwHotTextColor >> 24 ? 0 : 0xFF000000u);
        if (m_bFocused && m_dwFocusedTextColor)
            return m_dwFocusedTextColor | (m_dwFocusedTextColor >> 24 ? 0 : 0xFF000000u);
    }
    return CLabelUI::CurrentTextColor();
}

void CButtonUI::PaintBkColor(cairo_t* cr)
{
    // The state's colour stands in for m_dwBackColor only while the base paints, and the control's
    // own value must be put back afterwards.
    const DWORD saved = m_dwBackColor;
    if (IsEnabled() && (m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) {
        m_dwBackColor = m_dwPushedBkColor;
    } else if (IsEnabled() && (m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) {
        m_dwBackColor = m_dwHotBkColor;
    }
    CLabelUI::PaintBkColor(cr);
    m_dwBackColor = saved;
}

void CButtonUI::PaintStatusImage(cairo_t* cr)
{
    // Only one state is considered, and a missing image falls back to the normal one, not to the
    // next state's. A button both pushed and hot with just a hot image set draws the normal image,
    // unlike the text colours, which do fall through.
    const std::wstring* image = &m_sNormalImage;
    if (!IsEnabled()) {
        if (!m_sDisabledImage.empty())
            image = &m_sDisabledImage;
    } else if (m_uButtonState & UISTATE_PUSHED) {
        if (!m_sPushedImage.empty())
            image = &m_sPushedImage;
    } else if (m_uButtonState & UISTATE_HOT) {
        if (!m_sHotImage.empty())
            image = &m_sHotImage;
    } else if (m_bFocused) {
        if (!m_sFocusedImage.empty())
            image = &m_sFocusedImage;
    }
    if (!image->empty())
        DrawImage(cr, *image);
    // Drawn last, so it lies over the state's image whatever the state is.
    if (!m_sForeImage.empty())
        DrawImage(cr, m_sForeImage);
}

void CButtonUI::SetNormalImage(const std::wstring& image)
{
    m_sNormalImage = image;
    Invalidate();
}
void CButtonUI::SetHotImage(const std::wstring& image)
{
    m_sHotImage = image;
    Invalidate();
}
void CButtonUI::SetPushedImage(const std::wstring& image)
{
    m_sPushedImage = image;
    Invalidate();
}
void CButtonUI::SetFocusedImage(const std::wstring& image)
{
    m_sFocusedImage = image;
    Invalidate();
}
void CButtonUI::SetDisabledImage(const std::wstring& image)
{
    m_sDisabledImage = image;
    Invalidate();
}
void CButtonUI::SetForeImage(const std::wstring& image)
{
    m_sForeImage = image;
    Invalidate();
}

void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"normalimage") {
        SetNormalImage(value);
    } else if (name == L"hotimage") {
        SetHotImage(value);
    } else if (name == L"pushedimage") {
        SetPushedImage(value);
    } else if (name == L"focusedimage") {
        SetFocusedImage(value);
    } else if (name == L"disabledimage") {
        SetDisabledImage(value);
    } else if (name == L"foreimage") {
        SetForeImage(value);
    } else if (name == L"hottextcolor") {
        SetHotTextColor(ColorValue(value));
    } else if (name == L"pushedtextcolor") {
        SetPushedTextColor(ColorValue(value));
    } else if (name == L"focusedtextcolor") {
        SetFocusedTextColor(ColorValue(value));
    } else if (name == L"hotbkcolor") {
        SetHotBkColor(ColorValue(value));
    } else if (name == L"pushedbkcolor") {
        SetPushedBkColor(ColorValue(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

// ---- option -------------------------------------------------------------------------------

COptionUI::COptionUI() = default;

COptionUI::~COptionUI()
{
    // The group holds plain pointers, so the option has to leave it before it is gone.
    if (m_pManager && !m_sGroupName.empty())
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

const wchar_t* COptionUI::GetClass() const
{
    return L"OptionUI";
}

void* COptionUI::GetInterface(const std::wstring& name)
{
    if (name == L"Option")
        return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    // The old manager's group is left first, while m_pManager still names that manager. The group
    // name is kept, so an option detached with a null manager joins again when it is given a new
    // one.
    if (m_pManager && m_pManager != manager && !m_sGroupName.empty())
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    CButtonUI::SetManager(manager, parent, init);
    if (manager && !m_sGroupName.empty()) {
        manager->AddOptionGroup(m_sGroupName, this);
        if (m_bSelected) {
            // A selected option joining its group clears the others, as selecting it would.
            for (COptionUI* other : manager->GetOptionGroup(m_sGroupName)) {
                if (other != this && other->IsSelected())
                    other->Selected(false, false);
            }
        }
    }
}

void COptionUI::SetGroup(const std::wstring& group)
{
    if (group == m_sGroupName)
        return;
    // Removal goes by the old name, so it comes before the assignment. Without a manager only the
    // name is stored, and SetManager registers the option later.
    if (m_pManager && !m_sGroupName.empty())
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = group;
    if (m_pManager && !m_sGroupName.empty())
        m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::Selected(bool selected, bool sendNotify)
{
    // Setting the state it already has does nothing: no repaint and no notification.
    if (m_bSelected == selected)
        return;
    m_bSelected = selected;
    if (selected) {
        m_uButtonState |= UISTATE_SELECTED;
    } else {
        m_uButtonState &= ~UISTATE_SELECTED;
    }
    if (selected && m_pManager && !m_sGroupName.empty()) {
        // m_bSelected is already set here, and the nested calls pass false, so they never walk the
        // group again. With sendNotify, the options being cleared send their change before this
        // one does.
        for (COptionUI* other : m_pManager->GetOptionGroup(m_sGroupName)) {
            if (other != this && other->IsSelected())
                other->Selected(false, sendNotify);
        }
    }
    Invalidate();
    // A reader on a check box or toggle speaks its new state.
    if (m_pManager)
        QAccNotifyStateChanged(GetAccProxyObject(), kQAccStateChecked, selected);
    if (sendNotify && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

bool COptionUI::Activate()
{
    // The click is sent before the selection changes.
    if (!CButtonUI::Activate())
        return false;
    // A grouped option can only be switched on by a press: pressing the selected one again sends a
    // click but no selection change. An ungrouped one flips each time.
    if (!m_sGroupName.empty()) {
        Selected(true);
    } else {
        Selected(!m_bSelected);
    }
    return true;
}

DWORD COptionUI::CurrentTextColor() const
{
    // Tested before the enabled, pushed and hot states, so a selected option keeps this colour
    // even when disabled.
    if (m_bSelected && m_dwSelectedTextColor)
        return m_dwSelectedTextColor | (m_dwSelectedTextColor >> 24 ? 0 : 0xFF000000u);
    return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(cairo_t* cr)
{
    if (m_bSelected && m_dwSelectedBkColor) {
        const DWORD saved = m_dwBackColor;
        m_dwBackColor = m_dwSelectedBkColor;
        // Calls the label's painting directly, since CButtonUI's would replace the selected colour
        // with the pushed or hot one.
        CLabelUI::PaintBkColor(cr);
        m_dwBackColor = saved;
        return;
    }
    CButtonUI::PaintBkColor(cr);
}

void COptionUI::PaintStatusImage(cairo_t* cr)
{
    if (m_bSelected && !m_sSelectedImage.empty()) {
        // The hot variant counts only when a selected image is set too; without one, a selected
        // option is drawn like a plain button.
        const bool hot = (m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.empty();
        DrawImage(cr, hot ? m_sSelectedHotImage : m_sSelectedImage);
        if (!m_sForeImage.empty())
            DrawImage(cr, m_sForeImage);
        return;
    }
    CButtonUI::PaintStatusImage(cr);
}

void COptionUI::SetSelectedImage(const std::wstring& image)
{
    m_sSelectedImage = image;
    Invalidate();
}
void COptionUI::SetSelectedHotImage(const std::wstring& image)
{
    m_sSelectedHotImage = image;
    Invalidate();
}

void COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"group") {
        SetGroup(value);
    } else if (name == L"selected") {
        // Applied without a selection notification, though other selected options in a group it
        // has already joined are still cleared.
        Selected(ParseBool(value), false);
    } else if (name == L"selectedimage") {
        SetSelectedImage(value);
    } else if (name == L"selectedhotimage") {
        SetSelectedHotImage(value);
    } else if (name == L"selectedtextcolor") {
        SetSelectedTextColor(ColorValue(value));
    } else if (name == L"selectedbkcolor") {
        SetSelectedBkColor(ColorValue(value));
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

// ---- check box ----------------------------------------------------------------------------

const wchar_t* CCheckBoxUI::GetClass() const
{
    return L"CheckBoxUI";
}

void* CCheckBoxUI::GetInterface(const std::wstring& name)
{
    // A check box also answers to "Option" and "Button" through the base classes, so code looking
    // for either finds it as well.
    if (name == L"CheckBox")
        return this;
    return COptionUI::GetInterface(name);
}

void CCheckBoxUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"checked") {
        SetCheckWithoutNotify(ParseBool(value));
    } else {
        COptionUI::SetAttribute(name, value);
    }
}

} // namespace DuiLib
