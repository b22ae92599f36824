#include "duilib/UIAccessibility.h"

#include "duilib/UIControl.h"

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

} // namespace

CAccProxyObject::CAccProxyObject(CControlUI* control) : m_pControl(control) {}

CAccProxyObject::~CAccProxyObject() = default;

void CAccProxyObject::SetDisplayName(const wchar_t* name)
{
    m_hasName = true;
    m_sName = name ? name : L"";
}

std::wstring CAccProxyObject::GetDisplayName() const
{
    if (m_hasName)
        return m_sName;
    if (!m_pControl)
        return {};
    if (!m_pControl->GetAccessibleName().empty())
        return m_pControl->GetAccessibleName();
    return m_pControl->GetText();
}

AccRole CAccProxyObject::GetRole() const
{
    if (m_hasRole || !m_pControl)
        return m_role;
    for (const RoleByInterface& r : kRoles) {
        if (m_pControl->GetInterface(r.name))
            return r.role;
    }
    return AccRole::Client;
}

bool IsAccSupportEnabled()
{
    return g_accSupport;
}
void SetAccSupportEnabled(bool enabled)
{
    g_accSupport = enabled;
}

} // namespace DuiLib
