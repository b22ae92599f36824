#pragma once

// The accessible side of a control: the name and role a screen reader is given.

#include <string>

namespace DuiLib {

class CControlUI;

// Roles as screen readers know them.
enum class AccRole {
    Client,
    Text,
    PushButton,
    CheckButton,
    RadioButton,
    Edit,
    List,
    ListItem,
    Slider,
    Progress,
    Graphic,
    Grouping,
    PageTabList
};

class CAccProxyObject {
public:
    explicit CAccProxyObject(CControlUI* control);
    virtual ~CAccProxyObject();
    CAccProxyObject(const CAccProxyObject&) = delete;
    CAccProxyObject& operator=(const CAccProxyObject&) = delete;

    // Null clears the name.
    void SetDisplayName(const wchar_t* name);
    // The name set, else the control's accessible name, else its text.
    [[nodiscard]] std::wstring GetDisplayName() const;
    [[nodiscard]] AccRole GetRole() const;
    void SetRole(AccRole role)
    {
        m_role = role;
        m_hasRole = true;
    }
    [[nodiscard]] CControlUI* GetControl() const { return m_pControl; }
    // Label proxies: 1 "alert_info", 2 "text_info", 0 plain.
    void SetLabelProxyType(int type) { m_nLabelType = type; }
    [[nodiscard]] int GetLabelProxyType() const { return m_nLabelType; }

private:
    CControlUI* m_pControl;
    int m_nLabelType = 0;
    std::wstring m_sName;
    bool m_hasName = false;
    AccRole m_role = AccRole::Client;
    bool m_hasRole = false;
};

// The proxy of a label (the type setter lives on every proxy).
using CAccLabelProxy = CAccProxyObject;

// Whether accessibility support is on (a screen reader may be attached).
[[nodiscard]] bool IsAccSupportEnabled();
void SetAccSupportEnabled(bool enabled);

} // namespace DuiLib
