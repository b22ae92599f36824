#include "duilib/UIAccessibility.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "duilib/UIButton.h"
#include "duilib/UIButtonLayout.h"
#include "duilib/UIContainer.h"
#include "duilib/UIControl.h"
#include "duilib/UIEdit.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
#include "duilib/UISlider.h"
#include "win/TopLevelWindow.h"
#include "win/Window.h"

namespace DuiLib {

namespace {

bool g_accSupport = false;

struct RoleByInterface {
    const wchar_t* name;
    AccRole role;
};

// Most specific interface first: a check box is also an option and a button.
constexpr RoleByInterface kRoles[] = {
    {L"CheckBox", AccRole::CheckButton},    {L"Option", AccRole::RadioButton},
    {L"Button", AccRole::PushButton},       {L"Edit", AccRole::Edit},
    {L"Slider", AccRole::Slider},           {L"Progress", AccRole::Progress},
    {L"ListItem", AccRole::ListItem},       {L"List", AccRole::List},
    {L"TabLayout", AccRole::PageTabList},   {L"Label", AccRole::Text},
    {L"ButtonLayout", AccRole::PushButton}, {L"Container", AccRole::Grouping},
};

struct RoleNumber {
    AccRole role;
    int number;
};

constexpr RoleNumber kRoleNumbers[] = {
    {AccRole::Client, kQAccRoleClient},
    {AccRole::Text, kQAccRoleStaticText},
    {AccRole::PushButton, kQAccRolePushButton},
    {AccRole::CheckButton, kQAccRoleCheckButton},
    {AccRole::RadioButton, kQAccRoleRadioButton},
    {AccRole::Edit, kQAccRoleText},
    {AccRole::List, kQAccRoleList},
    {AccRole::ListItem, kQAccRoleListItem},
    {AccRole::Slider, kQAccRoleSlider},
    {AccRole::Progress, kQAccRoleProgressBar},
    {AccRole::Graphic, kQAccRoleGraphic},
    {AccRole::Grouping, kQAccRoleGrouping},
    {AccRole::PageTabList, kQAccRolePageTabList},
    {AccRole::PageTab, kQAccRolePageTab},
    {AccRole::Alert, kQAccRoleAlert},
    {AccRole::Window, kQAccRoleWindow},
    {AccRole::Dialog, kQAccRoleDialog},
    {AccRole::ToggleButton, kQAccRoleToggleButton},
    {AccRole::Filler, kQAccRoleFiller},
    {AccRole::Section, kQAccRoleSection},
};

// Roles a finger or a key can act on: they take the focus.
bool IsInteractive(AccRole role)
{
    switch (role) {
    case AccRole::PushButton:
    case AccRole::CheckButton:
    case AccRole::RadioButton:
    case AccRole::ToggleButton:
    case AccRole::Edit:
    case AccRole::ListItem:
    case AccRole::Slider:
    case AccRole::PageTab:
        return true;
    default:
        return false;
    }
}

std::unordered_map<LONG, CAccProxyObject*>& ByChildId()
{
    static std::unordered_map<LONG, CAccProxyObject*> proxies;
    return proxies;
}

LONG g_nextChildId = 1;

// The pointer id of a press made by a reader's action; fingers have 2 and up.
constexpr UINT kActionPointerId = 1;

// Whether the control takes a finger of its own: a button of any kind, a row, an entry, a slider,
// or a control whose page listens to its touches.
bool TakesTaps(const CControlUI* control, AccRole role)
{
    return IsInteractive(role) || !control->OnEvent.IsEmpty();
}

bool IsAncestorOrSelf(const CControlUI* ancestor, const CControlUI* control)
{
    for (const CControlUI* c = control; c; c = c->GetParent())
        if (c == ancestor)
            return true;
    return false;
}

// The control's rectangle as far as its parents let it show, in window pixels; empty when none.
RECT VisibleRect(const CControlUI* control)
{
    RECT r = control->GetPos();
    for (const CControlUI* c = control->GetParent(); c; c = c->GetParent()) {
        const RECT p = c->GetPos();
        r = RECT{std::max(r.left, p.left), std::max(r.top, p.top), std::min(r.right, p.right),
                 std::min(r.bottom, p.bottom)};
    }
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{};
    return r;
}

POINT Middle(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Whether something else of the window lies over the control's middle (a dialog, an invitation,
// a call over a page): what a finger there reaches is neither the control, one of its own nor
// one it lies in.
bool IsCovered(const CControlUI* control)
{
    const CPaintManagerUI* manager = control->GetManager();
    if (!manager || manager->GetRoot() == control)
        return false;
    const RECT r = VisibleRect(control);
    if (r.right <= r.left)
        return false; // not laid out (or clipped away): nothing can lie over it
    const CControlUI* hit = manager->FindControl(Middle(r));
    return hit && !IsAncestorOrSelf(control, hit) && !IsAncestorOrSelf(hit, control);
}

// Whether the control's rectangle is cut away whole by its parents (a row scrolled out of its
// list). A control not laid out yet has no rectangle and is not counted.
bool IsClippedAway(const CControlUI* control)
{
    const RECT pos = control->GetPos();
    if (pos.right <= pos.left || pos.bottom <= pos.top)
        return false;
    const RECT r = VisibleRect(control);
    return r.right <= r.left;
}

// Whether a control of no children paints nothing at all and takes no finger: disabled, with no
// text, colour, picture or border (a button whose label its page emptied). An enabled control
// that paints nothing may be a tap area over what its parent draws, and stays.
bool DrawsNothing(CControlUI* control)
{
    if (control->IsEnabled() || !control->GetText().empty() || control->GetInterface(L"IContainer") ||
        control->GetInterface(L"Edit") || control->GetInterface(L"Progress"))
        return false;
    // Any colour given is painted (one without alpha is meant opaque).
    if (control->GetBkColor() != 0 || control->GetBkColor2() != 0 || !control->GetBkImage().empty())
        return false;
    if (control->GetBorderSize() > 0 && control->GetBorderColor() != 0)
        return false;
    if (auto* button = static_cast<CButtonUI*>(control->GetInterface(L"Button"))) {
        for (const std::wstring* image :
             {&button->GetNormalImage(), &button->GetHotImage(), &button->GetPushedImage(), &button->GetFocusedImage(),
              &button->GetDisabledImage(), &button->GetForeImage()})
            if (!image->empty())
                return false;
        if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"));
            option && (!option->GetSelectedImage().empty() || !option->GetSelectedHotImage().empty()))
            return false;
    }
    return true;
}

// The texts a control shows, its own and its children's, as one name with pauses between them
// (or only the first of them).
void CollectTexts(CControlUI* control, std::wstring& name, int depth, bool firstOnly)
{
    if (!control->IsVisible() || depth > 6 || (firstOnly && !name.empty()))
        return;
    // A title is a text, not a button's name.
    if (firstOnly && depth > 0 && control->GetInterface(L"Button"))
        return;
    std::wstring own = control->GetAccessibleName();
    if (own.empty() && !control->GetInterface(L"Edit"))
        own = control->GetText();
    if (!own.empty()) {
        if (!name.empty())
            name += L", ";
        name += own;
        return;
    }
    auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    for (int i = 0; container && i < container->GetCount(); ++i)
        if (CControlUI* child = container->GetItemAt(i))
            CollectTexts(child, name, depth + 1, firstOnly);
}

// The windows of the UI library are the application's top-level objects: each paint manager's
// root control stands for its window.
std::vector<IQAccNode*> TopLevelWindows()
{
    std::vector<IQAccNode*> nodes;
    for (CPaintManagerUI* manager : CPaintManagerUI::GetPaintManagers()) {
        CControlUI* root = manager ? manager->GetRoot() : nullptr;
        if (root && win::IsWindow(manager->GetPaintWindow()))
            nodes.push_back(root->GetAccProxyObject());
    }
    return nodes;
}

win::TopLevelWindow* WindowOf(const CControlUI* control)
{
    const CPaintManagerUI* manager = control->GetManager();
    return manager ? dynamic_cast<win::TopLevelWindow*>(win::FromHandle(manager->GetPaintWindow())) : nullptr;
}

bool IsWindowShown(const CControlUI* control)
{
    const win::TopLevelWindow* window = WindowOf(control);
    return window && window->IsVisible();
}

} // namespace

CAccProxyObject::CAccProxyObject(CControlUI* control) : m_pControl(control), m_childId(g_nextChildId++)
{
    static const bool providerSet = [] {
        QAccSetTopLevelProvider(TopLevelWindows);
        return true;
    }();
    (void)providerSet;
    ByChildId()[m_childId] = this;
}

CAccProxyObject::~CAccProxyObject()
{
    ByChildId().erase(m_childId);
    QAccNodeGone(this);
}

CAccProxyObject* CAccProxyObject::FromChildId(LONG childId)
{
    const auto it = ByChildId().find(childId);
    return it == ByChildId().end() ? nullptr : it->second;
}

void CAccProxyObject::SetAccSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    QAccNotifyStateChanged(this, kQAccStateSelected, selected);
}

void CAccProxyObject::SetAccChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    QAccNotifyStateChanged(this, kQAccStateChecked, checked);
}

void CAccProxyObject::SetAccChosen(bool chosen)
{
    m_checkable = true;
    SetAccChecked(chosen);
}

void CAccProxyObject::SetDisplayName(const wchar_t* name)
{
    const std::wstring before = GetDisplayName();
    m_hasName = true;
    m_sName = name ? name : L"";
    if (GetDisplayName() != before)
        QAccNotifyNameChanged(this);
}

std::wstring CAccProxyObject::GetDisplayName() const
{
    if (m_hasName)
        return m_sName;
    if (!m_pControl)
        return {};
    if (!m_pControl->GetAccessibleName().empty())
        return m_pControl->GetAccessibleName();
    const AccRole role = GetRole();
    // A window without a name of its own is named by its title.
    if (m_pControl->GetText().empty() && role == AccRole::Window)
        if (const win::TopLevelWindow* window = WindowOf(m_pControl))
            return window->GetTitle();
    // An entry is named by its prompt, never by what was typed into it; one without a prompt by
    // the title of the dialog it is in (the meeting password's, the room passcode's).
    if (auto* edit = static_cast<CEditUI*>(m_pControl->GetInterface(L"Edit"))) {
        if (!edit->GetPromptText().empty())
            return edit->GetPromptText();
        for (CControlUI* up = m_pControl->GetParent(); up; up = up->GetParent())
            if (up->GetAccProxyObject()->GetRole() == AccRole::Dialog)
                return up->GetAccProxyObject()->GetDisplayName();
        return {};
    }
    // A row or a button made of labels is named by what it shows, a pause between its parts.
    if (m_pControl->GetText().empty() &&
        (role == AccRole::PushButton || role == AccRole::ListItem || role == AccRole::Dialog)) {
        // A dialog by its title, the first text it shows.
        std::wstring name;
        CollectTexts(m_pControl, name, 0, role == AccRole::Dialog);
        return name;
    }
    return m_pControl->GetText();
}

AccRole CAccProxyObject::GetRole() const
{
    if (m_hasRole || !m_pControl)
        return m_role;
    if (m_nLabelType == 1)
        return AccRole::Alert;
    if (!m_pControl->GetParent() && m_pControl->GetManager() && m_pControl->GetManager()->GetRoot() == m_pControl)
        return AccRole::Window;
    for (const RoleByInterface& r : kRoles) {
        if (m_pControl->GetInterface(r.name))
            return r.role;
    }
    return AccRole::Client;
}

int AccRoleNumber(AccRole role)
{
    for (const RoleNumber& row : kRoleNumbers)
        if (row.role == role)
            return row.number;
    return kQAccRoleClient;
}

int CAccProxyObject::GetAccRole()
{
    return AccRoleNumber(GetRole());
}

void CAccProxyObject::SetRole(AccRole role)
{
    const AccRole before = GetRole();
    m_role = role;
    m_hasRole = true;
    if (AccRoleNumber(before) != AccRoleNumber(role))
        QAccNotifyRoleChanged(this);
}

uint32_t CAccProxyObject::GetAccState()
{
    if (!m_pControl)
        return kQAccStateInvisible | kQAccStateUnavailable;
    const AccRole role = GetRole();
    uint32_t state = 0;
    if (!m_pControl->IsEnabled())
        state |= kQAccStateUnavailable;
    if (!m_pControl->IsVisible() || !IsWindowShown(m_pControl))
        state |= kQAccStateInvisible;
    else if (role != AccRole::Window && (IsCovered(m_pControl) || IsClippedAway(m_pControl) ||
                                         (role != AccRole::Alert && DrawsNothing(m_pControl))))
        state |= kQAccStateOffscreen;
    // A list with no row to show draws only its empty place: nothing a reader lands on.
    if (role == AccRole::List && !(state & kQAccStateInvisible) && AccChildren().empty())
        state |= kQAccStateOffscreen;
    if (role == AccRole::Window && m_pControl->GetManager() && m_pControl->GetManager()->IsWindowActive())
        state |= kQAccStateActive;
    if (IsInteractive(role) || m_pControl->IsTabStop() || TakesTaps(m_pControl, role))
        state |= kQAccStateFocusable;
    if (m_pControl->IsFocused())
        state |= kQAccStateFocused;
    if (auto* option = static_cast<COptionUI*>(m_pControl->GetInterface(L"Option")); option && option->IsSelected())
        state |= kQAccStateChecked;
    if (m_checked)
        state |= kQAccStateChecked;
    if (auto* item = static_cast<IListItemUI*>(m_pControl->GetInterface(L"ListItem")); item && item->IsSelected())
        state |= kQAccStateSelected;
    if (role == AccRole::PageTab && m_selected)
        state |= kQAccStateSelected;
    if (m_checkable)
        state |= kQAccStateCheckable;
    if (auto* edit = static_cast<CEditUI*>(m_pControl->GetInterface(L"Edit")); edit) {
        if (edit->IsPasswordMode())
            state |= kQAccStateProtected;
        if (edit->IsReadOnly())
            state |= kQAccStateReadOnly;
    }
    if (role == AccRole::Text || role == AccRole::Alert)
        state |= kQAccStateReadOnly;
    return state;
}

// A list's rows a reader counts: the ones it shows (a list keeps hidden rows for later use). Other
// containers give every child.
std::vector<CControlUI*> CAccProxyObject::AccChildren() const
{
    std::vector<CControlUI*> children;
    auto* container = m_pControl ? static_cast<IContainerUI*>(m_pControl->GetInterface(L"IContainer")) : nullptr;
    const bool list = container && m_pControl->GetInterface(L"List");
    for (int i = 0; container && i < container->GetCount(); ++i)
        if (CControlUI* child = container->GetItemAt(i); child && (!list || child->IsVisible()))
            children.push_back(child);
    return children;
}

int CAccProxyObject::GetAccChildCount()
{
    return static_cast<int>(AccChildren().size());
}

IQAccNode* CAccProxyObject::GetAccChild(int index)
{
    const std::vector<CControlUI*> children = AccChildren();
    return index >= 0 && static_cast<size_t>(index) < children.size()
               ? children[static_cast<size_t>(index)]->GetAccProxyObject()
               : nullptr;
}

IQAccNode* CAccProxyObject::GetAccParent()
{
    CControlUI* parent = m_pControl ? m_pControl->GetParent() : nullptr;
    return parent ? parent->GetAccProxyObject() : nullptr;
}

bool CAccProxyObject::GetAccLocation(RECT& screenRect)
{
    screenRect = RECT{};
    const win::TopLevelWindow* window = m_pControl ? WindowOf(m_pControl) : nullptr;
    if (!window || !window->IsVisible() || !m_pControl->IsVisible())
        return false;
    const RECT place = window->GetWindowRect();
    if (GetRole() == AccRole::Window) {
        screenRect = place;
        return true;
    }
    const RECT pos = m_pControl->GetPos();
    if (pos.right <= pos.left || pos.bottom <= pos.top)
        return false;
    screenRect = RECT{place.left + pos.left, place.top + pos.top, place.left + pos.right, place.top + pos.bottom};
    return true;
}

std::wstring CAccProxyObject::GetAccDefaultAction()
{
    const AccRole role = m_pControl ? GetRole() : AccRole::Client;
    switch (role) {
    case AccRole::PushButton:
    case AccRole::CheckButton:
    case AccRole::RadioButton:
    case AccRole::ToggleButton:
    case AccRole::PageTab:
        return L"click";
    case AccRole::ListItem:
    case AccRole::Edit:
        return L"activate";
    default:
        return m_pControl && TakesTaps(m_pControl, role) ? L"click" : L"";
    }
}

CAccProxyObject::Press CAccProxyObject::HowPressed()
{
    if (!m_pControl || !m_pControl->IsVisible() || !m_pControl->IsEnabled() || !IsWindowShown(m_pControl) ||
        (GetAccState() & kQAccStateOffscreen))
        return Press::Refused;
    const AccRole role = GetRole();
    // A button laid out of other controls, an entry and whatever a page listens to for touches
    // (a button too: its page may act on the finger's release) is pressed as a finger presses it.
    // A list row too: rows run their own taps (a room row chooses its room on the finger's
    // release), which a selection alone never reaches.
    // So is a control a page made a button of that is no button of the UI library (a mark that
    // clicks on the finger's release): it has no press of its own to call.
    const bool ownPress = m_pControl->GetInterface(L"Button") != nullptr;
    if (role == AccRole::Edit || role == AccRole::ListItem || m_pControl->GetInterface(L"ButtonLayout") ||
        !m_pControl->OnEvent.IsEmpty() || ((role == AccRole::PushButton || role == AccRole::PageTab) && !ownPress)) {
        // A finger can only tap where the control shows, uncovered.
        CPaintManagerUI* manager = m_pControl->GetManager();
        const RECT r = VisibleRect(m_pControl);
        if (!manager || !manager->GetPaintWindow() || r.right <= r.left || IsCovered(m_pControl))
            return Press::Refused;
        return Press::Tap;
    }
    switch (role) {
    case AccRole::PushButton:
    case AccRole::CheckButton:
    case AccRole::RadioButton:
    case AccRole::ToggleButton:
    case AccRole::PageTab:
        return Press::Activate;
    default:
        return Press::Refused; // a slider, say, is set, not pressed
    }
}

bool CAccProxyObject::TapControl()
{
    const HWND hwnd = m_pControl->GetManager()->GetPaintWindow();
    // Down and up at the control's middle, through the window as a finger's come.
    const POINT at = Middle(VisibleRect(m_pControl));
    const LPARAM where = MAKELPARAM(at.x, at.y);
    const UINT flags = POINTER_MESSAGE_FLAG_PRIMARY;
    return win::PostMessage(hwnd, WM_POINTERDOWN, MAKEWPARAM(kActionPointerId, flags | POINTER_MESSAGE_FLAG_INCONTACT),
                            where) &&
           win::PostMessage(hwnd, WM_POINTERUP, MAKEWPARAM(kActionPointerId, flags), where);
}

bool CAccProxyObject::CanDoAccDefaultAction()
{
    return HowPressed() != Press::Refused;
}

bool CAccProxyObject::DoAccDefaultAction()
{
    switch (HowPressed()) {
    case Press::Tap:
        return TapControl();
    case Press::Activate:
        // The press shows as a tap's does: the control is painted again.
        m_pControl->Invalidate();
        return m_pControl->Activate();
    case Press::Refused:
        break;
    }
    return false;
}

CEditUI* CAccProxyObject::Edit() const
{
    return m_pControl ? static_cast<CEditUI*>(m_pControl->GetInterface(L"Edit")) : nullptr;
}

bool CAccProxyObject::GetAccText(std::wstring& text)
{
    CEditUI* edit = Edit();
    if (!edit)
        return false;
    // A password is read as the bullets it shows: its length, never its characters.
    text = edit->IsPasswordMode() ? std::wstring(edit->GetText().size(), L'\u2022') : edit->GetText();
    return true;
}

int CAccProxyObject::GetAccCaret()
{
    CEditUI* edit = Edit();
    return edit ? edit->GetCaretPos() : -1;
}

bool CAccProxyObject::SetAccCaret(int offset)
{
    CEditUI* edit = Edit();
    if (!edit)
        return false;
    edit->SetCaretPos(offset);
    return true;
}

bool CAccProxyObject::SetAccTextContents(const std::wstring& text)
{
    CEditUI* edit = Edit();
    if (!edit || edit->IsReadOnly() || !edit->IsEnabled())
        return false;
    edit->SetSelAll();
    edit->ReplaceSel(text);
    return true;
}

bool CAccProxyObject::InsertAccText(int offset, const std::wstring& text)
{
    CEditUI* edit = Edit();
    if (!edit || edit->IsReadOnly() || !edit->IsEnabled())
        return false;
    edit->SetSel(offset, offset);
    edit->ReplaceSel(text);
    return true;
}

bool CAccProxyObject::DeleteAccText(int start, int end)
{
    CEditUI* edit = Edit();
    if (!edit || edit->IsReadOnly() || !edit->IsEnabled() || end <= start)
        return false;
    edit->SetSel(start, end);
    edit->ReplaceSel(L"");
    return true;
}

bool CAccProxyObject::GetAccValue(double& value, double& minimum, double& maximum, double& step)
{
    auto* progress = m_pControl ? static_cast<CProgressUI*>(m_pControl->GetInterface(L"Progress")) : nullptr;
    if (!progress)
        return false;
    value = progress->GetValue();
    minimum = progress->GetMinValue();
    maximum = progress->GetMaxValue();
    auto* slider = static_cast<CSliderUI*>(m_pControl->GetInterface(L"Slider"));
    step = 0;
    if (slider && maximum > minimum) {
        // A slider is read as a percentage, whatever its own scale (a volume of 0 to 255), and
        // moves by what an arrow key moves it.
        const double span = maximum - minimum;
        value = std::round((value - minimum) * 100.0 / span);
        step = std::max(1.0, std::round(slider->GetKeyStep() * 100.0 / span));
        minimum = 0;
        maximum = 100;
    }
    return true;
}

bool CAccProxyObject::SetAccValue(double value)
{
    auto* slider = m_pControl ? static_cast<CSliderUI*>(m_pControl->GetInterface(L"Slider")) : nullptr;
    if (!slider || !slider->IsEnabled() || !slider->IsVisible())
        return false;
    const int before = slider->GetValue();
    // value is a percentage, as the slider is read.
    const double span = slider->GetMaxValue() - slider->GetMinValue();
    const double raw = slider->GetMinValue() + std::clamp(value, 0.0, 100.0) * span / 100.0;
    slider->SetValue(static_cast<int>(std::lround(raw)));
    // The page hears of it as of a finger's move.
    if (slider->GetValue() != before && slider->GetManager())
        slider->GetManager()->SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
    return true;
}

void CAccProxyObject::OnTextChanged()
{
    CEditUI* edit = Edit();
    if (!edit)
        return;
    const std::wstring& now = edit->GetText();
    if (now == m_toldText)
        return;
    // What went and what came: the part between the common start and the common end.
    size_t head = 0;
    while (head < now.size() && head < m_toldText.size() && now[head] == m_toldText[head])
        ++head;
    size_t tail = 0;
    while (tail < now.size() - head && tail < m_toldText.size() - head &&
           now[now.size() - 1 - tail] == m_toldText[m_toldText.size() - 1 - tail])
        ++tail;
    const std::wstring removed = m_toldText.substr(head, m_toldText.size() - head - tail);
    const std::wstring inserted = now.substr(head, now.size() - head - tail);
    m_toldText = now;
    QAccNotifyTextChanged(this, static_cast<int>(head), removed, inserted);
}

void CAccProxyObject::OnCaretMoved()
{
    if (CEditUI* edit = Edit())
        QAccNotifyCaretMoved(this, edit->GetCaretPos());
}

bool IsAccSupportEnabled()
{
    return g_accSupport || QAccIsBridgeConnected();
}

void SetAccSupportEnabled(bool enabled)
{
    g_accSupport = enabled;
}

std::wstring TextsShownIn(CControlUI* container)
{
    std::wstring name;
    auto* children = container ? static_cast<IContainerUI*>(container->GetInterface(L"IContainer")) : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (CControlUI* child = children->GetItemAt(i))
            CollectTexts(child, name, 1, false);
    return name;
}

} // namespace DuiLib
