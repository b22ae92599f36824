#pragma once

// The accessibility library: the module's start and end, and proxy objects that stand for
// owner-drawn views (the menus) towards assistive technology.
//
// There is no screen-reader bridge here: a proxy keeps its view's name and role and can be found
// again, and it asks its view's stub for the items, but nothing forwards them to a desktop
// accessibility bus. The program's own spoken announcements do not depend on this library.

#include <cstddef>
#include <cstdint>
#include <string>

#include "win/WinTypes.h"

// One item of an owner-drawn menu, as the menu shows it to assistive technology.
class IQAccViewMenuItemStub {
public:
    // The accessible name when one was set, else the item's text.
    virtual const wchar_t* GetName() = 0;
    virtual bool IsDisabled() = 0;
    virtual bool IsSeparator() = 0;
    virtual bool IsTitle() = 0;
    virtual bool IsHot() = 0;
    virtual bool IsChecked() = 0;
    virtual uint32_t GetAccFlag() = 0;
    virtual void SetName(const wchar_t* name) = 0;

protected:
    virtual ~IQAccViewMenuItemStub() = default;
};

// An owner-drawn menu as a whole.
class IQAccViewMenuStub {
public:
    virtual int GetItemCount() = 0;
    // Null outside 0 .. count - 1.
    virtual IQAccViewMenuItemStub* GetItem(int index) = 0;
    virtual HWND GetWindow() = 0;
    // First hot item, -1 when none.
    virtual int GetHotItemIndex() = 0;
    // Screen pixels; all 0 when there is no window.
    virtual void GetMenuWindowRect(RECT& rect) = 0;
    // Screen pixels; all 0 for a bad index.
    virtual void GetItemScreenRect(RECT& rect, int index) = 0;

protected:
    virtual ~IQAccViewMenuStub() = default;
};

// Roles, with the numbers assistive technology knows them by.
constexpr int kQAccRoleWindow = 0x09;
constexpr int kQAccRoleClient = 0x0A;
constexpr int kQAccRoleMenuPopup = 0x0B;
constexpr int kQAccRoleMenuItem = 0x0C;

// Kinds of proxy the program asks for.
constexpr int kQAccProxyKindMenu = 0;

class QAccProxyObject {
public:
    QAccProxyObject(uint32_t id, int kind, IQAccViewMenuStub* stub);
    QAccProxyObject(const QAccProxyObject&) = delete;
    QAccProxyObject& operator=(const QAccProxyObject&) = delete;

    [[nodiscard]] uint32_t GetId() const noexcept { return m_id; }
    [[nodiscard]] int GetKind() const noexcept { return m_kind; }
    [[nodiscard]] IQAccViewMenuStub* GetStub() const noexcept { return m_stub; }
    [[nodiscard]] int GetRole() const noexcept { return m_role; }
    void SetRole(int role) noexcept { m_role = role; }
    [[nodiscard]] const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    // Number of children (the menu's items), 0 without a stub.
    [[nodiscard]] int GetChildCount() const;
    // Name of child index (0-based): the item's accessible name or text; empty for a bad index.
    [[nodiscard]] std::wstring GetChildName(int index) const;

private:
    const uint32_t m_id;
    const int m_kind;
    IQAccViewMenuStub* const m_stub; // observed: the view destroys its proxy before itself
    int m_role;
    std::wstring m_name;
};

// Start and end of the module; they nest (each init needs a term). Returns true.
bool QAccInitModule();
void QAccTermModule();
[[nodiscard]] int QAccGetInitCount();

// A new proxy for the view, or null when no stub is given. The caller keeps it and destroys it
// with QAccDestroyProxyObject.
[[nodiscard]] QAccProxyObject* QAccCreateProxyObject(int kind, IQAccViewMenuStub* stub);
// Destroys *proxy (null is fine) and clears the caller's pointer.
void QAccDestroyProxyObject(QAccProxyObject** proxy);

// Look-ups for the live proxies.
[[nodiscard]] QAccProxyObject* QAccFindProxyObject(uint32_t id);
[[nodiscard]] QAccProxyObject* QAccFindProxyObjectForStub(const IQAccViewMenuStub* stub);
[[nodiscard]] size_t QAccGetProxyObjectCount();
