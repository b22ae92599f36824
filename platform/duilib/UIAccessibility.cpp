#include "duilib/UIAccessibility.h"

#include <unordered_map>

#include "duilib/UIButton.h"
#include "duilib/UIContainer.h"
#include "duilib/UIControl.h"
#include "duilib/UIEdit.h"
#include "duilib/UIList.h"
#include "duilib/UIManager.h"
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
    {L"CheckBox", AccRole::CheckButton},  {L"Option", AccRole::RadioButton},
    {L"Button", AccRole::PushButton},     {L"Edit", AccRole::Edit},
    {L"Slider", AccRole::Slider},         {L"Progress", AccRole::Progress},
    {L"ListItem", AccRole::ListItem},     {L"List", AccRole::List},
    {L"TabLayout", AccRole::PageTabList}, {L"Label", AccRole::Text},
    {L"Container", AccRole::Grouping},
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
    {AccRole::Alert, kQAccRoleAlert},
    {AccRole::Window, kQAccRoleWindow},
};

// Roles a finger or a key can act on: they take the focus.
bool IsInteractive(AccRole role)
{
    switch (role) {
    case AccRole::PushButton:
    case AccRole::CheckButton:
    case AccRole::RadioButton:
    case AccRole::Edit:
    case AccRole::ListItem:
    case AccRole::Slider:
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
    // A window without a name of its own is named by its title.
    if (m_pControl->GetText().empty() && GetRole() == AccRole::Window)
        if (const win::TopLevelWindow* window = WindowOf(m_pControl))
            return window->GetTitle();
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
    if (IsInteractive(role) || m_pControl->IsTabStop())
        state |= kQAccStateFocusable;
    if (m_pControl->IsFocused())
        state |= kQAccStateFocused;
    if (auto* option = static_cast<COptionUI*>(m_pControl->GetInterface(L"Option")); option && option->IsSelected())
        state |= kQAccStateChecked;
    if (auto* item = static_cast<IListItemUI*>(m_pControl->GetInterface(L"ListItem")); item && item->IsSelected())
        state |= kQAccStateSelected;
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

int CAccProxyObject::GetAccChildCount()
{
    auto* container = m_pControl ? static_cast<IContainerUI*>(m_pControl->GetInterface(L"IContainer")) : nullptr;
    return container ? container->GetCount() : 0;
}

IQAccNode* CAccProxyObject::GetAccChild(int index)
{
    auto* container = m_pControl ? static_cast<IContainerUI*>(m_pControl->GetInterface(L"IContainer")) : nullptr;
    CControlUI* child =
        container && index >= 0 && index < container->GetCount() ? container->GetItemAt(index) : nullptr;
    return child ? child->GetAccProxyObject() : nullptr;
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
    switch (m_pControl ? GetRole() : AccRole::Client) {
    case AccRole::PushButton:
    case AccRole::CheckButton:
    case AccRole::RadioButton:
        return L"click";
    case AccRole::ListItem:
        return L"activate";
    default:
        return {};
    }
}

bool CAccProxyObject::DoAccDefaultAction()
{
    if (!m_pControl || !m_pControl->IsVisible() || !m_pControl->IsEnabled() || !IsWindowShown(m_pControl))
        return false;
    switch (GetRole()) {
    case AccRole::PushButton:
    case AccRole::CheckButton:
    case AccRole::RadioButton:
        return m_pControl->Activate();
    case AccRole::ListItem: {
        // What a tap on the row does: the click, then the row chosen.
        auto* item = static_cast<IListItemUI*>(m_pControl->GetInterface(L"ListItem"));
        if (!item)
            return false;
        if (CPaintManagerUI* manager = m_pControl->GetManager())
            manager->SendNotify(m_pControl, DUI_MSGTYPE_ITEMCLICK);
        item->Select(true, true);
        return true;
    }
    default:
        return false;
    }
}

bool IsAccSupportEnabled()
{
    return g_accSupport || QAccIsBridgeConnected();
}

void SetAccSupportEnabled(bool enabled)
{
    g_accSupport = enabled;
}

} // namespace DuiLib
