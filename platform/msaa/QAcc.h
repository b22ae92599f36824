#pragma once

// The accessibility library: the module's start and end, the tree of accessible objects that
// screen readers walk (the UI library's controls, and proxies that stand for owner-drawn views:
// the menus), and the events they are told about.
//
// On the desktop the tree goes out as ATK objects through the AT-SPI bridge, on the accessibility
// bus, once QAccStartBridgeWhenBusReachable has found one (GLib's main context is then served by
// the UI thread's loop). Without a bus, or in a build without ATK, the tree keeps its names,
// roles and states and the last events, and nothing waits for a bus.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // Chooses the item as a tap on it does; false for a bad index or an item that cannot be chosen.
    virtual bool DoItemDefaultAction(int index)
    {
        (void)index;
        return false;
    }

protected:
    virtual ~IQAccViewMenuStub() = default;
};

// Roles, with the numbers assistive technology knows them by.
constexpr int kQAccRoleAlert = 0x08;
constexpr int kQAccRoleWindow = 0x09;
constexpr int kQAccRoleClient = 0x0A;
constexpr int kQAccRoleMenuPopup = 0x0B;
constexpr int kQAccRoleMenuItem = 0x0C;
constexpr int kQAccRoleApplication = 0x0E;
constexpr int kQAccRoleDialog = 0x12;
constexpr int kQAccRoleGrouping = 0x14;
constexpr int kQAccRoleSeparator = 0x15;
constexpr int kQAccRoleList = 0x21;
constexpr int kQAccRolePageTab = 0x25;
constexpr int kQAccRoleListItem = 0x22;
constexpr int kQAccRoleGraphic = 0x28;
constexpr int kQAccRoleStaticText = 0x29;
constexpr int kQAccRoleText = 0x2A; // editable
constexpr int kQAccRolePushButton = 0x2B;
constexpr int kQAccRoleCheckButton = 0x2C;
constexpr int kQAccRoleRadioButton = 0x2D;
constexpr int kQAccRoleProgressBar = 0x30;
constexpr int kQAccRoleSlider = 0x33;
constexpr int kQAccRolePageTabList = 0x3C;
// A button that stays pressed or not (a mute), spoken with its state; the program's own number
// (the desktop's readers have a toggle button of their own).
constexpr int kQAccRoleToggleButton = 0x100;
// Containers that only hold others, which readers pass over (the program's own numbers): the
// window's layers of pages and of pages over everything. Each layer has a role of its own, since
// a reader takes two nameless objects of one role in one place for the same object.
constexpr int kQAccRoleFiller = 0x101;
constexpr int kQAccRoleSection = 0x102;

// State bits, likewise.
constexpr uint32_t kQAccStateUnavailable = 0x1;
constexpr uint32_t kQAccStateSelected = 0x2;
constexpr uint32_t kQAccStateFocused = 0x4;
constexpr uint32_t kQAccStatePressed = 0x8;
constexpr uint32_t kQAccStateChecked = 0x10;
constexpr uint32_t kQAccStateReadOnly = 0x40;
constexpr uint32_t kQAccStateHotTracked = 0x80;
constexpr uint32_t kQAccStateInvisible = 0x8000;
constexpr uint32_t kQAccStateOffscreen = 0x10000;
constexpr uint32_t kQAccStateFocusable = 0x100000;
constexpr uint32_t kQAccStateProtected = 0x20000000;
// One of a list's rows of which one is chosen (the program's own bit): spoken checked or not.
constexpr uint32_t kQAccStateCheckable = 0x40000000;
// A window that has the keyboard (the program's own bit: the window's frame is then active).
constexpr uint32_t kQAccStateActive = 0x80000000;

// One object of the accessible tree, as a screen reader asks about it. Implementations tell the
// library when they go (QAccNodeGone) and when their name or states change.
class IQAccNode {
public:
    virtual std::wstring GetAccName() = 0;
    virtual int GetAccRole() = 0;
    virtual uint32_t GetAccState() = 0;
    virtual int GetAccChildCount() = 0;
    // Null for a bad index.
    virtual IQAccNode* GetAccChild(int index) = 0;
    // Null for a top-level object (a window or a menu): its parent is the application.
    virtual IQAccNode* GetAccParent() = 0;
    // Where the object lies on the screen, in pixels; false when it has no place (not shown).
    virtual bool GetAccLocation(RECT& screenRect)
    {
        (void)screenRect;
        return false;
    }
    // The name of what a press on the object does ("click", "activate"); empty when nothing.
    virtual std::wstring GetAccDefaultAction() { return {}; }
    // Does it, as a finger on the object would; false when the object cannot act now.
    virtual bool DoAccDefaultAction() { return false; }
    // Whether DoAccDefaultAction would act now, without acting: a reader's press is answered by
    // it before the press itself runs.
    virtual bool CanDoAccDefaultAction() { return !GetAccDefaultAction().empty(); }

    // Text of an entry, as a reader reads it character by character (a password's as bullets,
    // never its content); false for an object without text to read that way.
    virtual bool GetAccText(std::wstring& text)
    {
        (void)text;
        return false;
    }
    // The caret as a character index; -1 without one.
    virtual int GetAccCaret() { return -1; }
    virtual bool SetAccCaret(int offset)
    {
        (void)offset;
        return false;
    }
    // Editing as a reader asks for it (typing, deleting, pasting); false for text that cannot be
    // edited now.
    virtual bool SetAccTextContents(const std::wstring& text)
    {
        (void)text;
        return false;
    }
    virtual bool InsertAccText(int offset, const std::wstring& text)
    {
        (void)offset;
        (void)text;
        return false;
    }
    virtual bool DeleteAccText(int start, int end)
    {
        (void)start;
        (void)end;
        return false;
    }

    // A slider's or a progress bar's value and its range (step: what one key press changes);
    // false for an object without a value.
    virtual bool GetAccValue(double& value, double& minimum, double& maximum, double& step)
    {
        (void)value;
        (void)minimum;
        (void)maximum;
        (void)step;
        return false;
    }
    // Sets it as a finger's move does; false when it cannot be set now.
    virtual bool SetAccValue(double value)
    {
        (void)value;
        return false;
    }

protected:
    virtual ~IQAccNode() = default;
};

// Kinds of proxy the program asks for.
constexpr int kQAccProxyKindMenu = 0;

class QAccMenuItemNode;

class QAccProxyObject : public IQAccNode {
public:
    QAccProxyObject(uint32_t id, int kind, IQAccViewMenuStub* stub);
    ~QAccProxyObject() override;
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

    // The tree: the menu and its items.
    std::wstring GetAccName() override { return m_name; }
    int GetAccRole() override { return m_role; }
    uint32_t GetAccState() override;
    int GetAccChildCount() override { return GetChildCount(); }
    IQAccNode* GetAccChild(int index) override;
    IQAccNode* GetAccParent() override { return nullptr; }
    bool GetAccLocation(RECT& screenRect) override;

private:
    const uint32_t m_id;
    const int m_kind;
    IQAccViewMenuStub* const m_stub; // observed: the view destroys its proxy before itself
    int m_role;
    std::wstring m_name;
    std::vector<std::unique_ptr<QAccMenuItemNode>> m_items; // made as they are asked for
};

// Start and end of the module; they nest (each init needs a term). Returns true. The first start
// joins the accessibility bus when one is reachable (QAccStartBridgeWhenBusReachable); the last
// end leaves it.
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
[[nodiscard]] QAccProxyObject* QAccFindProxyObjectForWindow(HWND hwnd);

// ----- The tree and its events ---------------------------------------------------------------

// The top-level objects besides the menus (the UI library's windows), asked for whenever the
// application's children are read.
using QAccTopLevelProvider = std::function<std::vector<IQAccNode*>()>;
void QAccSetTopLevelProvider(QAccTopLevelProvider provider);
// The application object's children: the provider's, then the live menu proxies.
[[nodiscard]] std::vector<IQAccNode*> QAccGetTopLevelNodes();
// The application's name towards screen readers (the program's name by default).
void QAccSetApplicationName(const std::wstring& name);

// Calls from the tree's objects (UI thread). A node that goes must say so before it is freed.
void QAccNodeGone(IQAccNode* node);
void QAccNotifyNameChanged(IQAccNode* node);
// state: the bits that changed. kQAccStateInvisible is told as "visible", kQAccStateOffscreen
// (covered or not drawn) as "showing": an object that comes into view or goes has both.
void QAccNotifyStateChanged(IQAccNode* node, uint32_t state, bool on);
// What lies over what may have changed (a page, dialog or window shown, hidden or laid out
// anew), or what may be used (a control enabled or disabled): once, from the UI loop, every
// object readers have seen is asked for its state again, and each whose "visible", "showing" or
// "enabled" changed is told so.
void QAccNotifyShowingMayHaveChanged();
// An alert-role object with a new announcement as its name: it is hidden, renamed and shown
// again, which screen readers speak.
void QAccNotifyAlert(IQAccNode* node);
void QAccNotifyFocus(IQAccNode* node);
// A top-level object appeared or went (a window or a menu opened or closed): the application's
// children are compared with what was last told and the difference is sent.
void QAccNotifyTopLevelChanged();
// A child object came into the parent (index: its place there) or is about to go from it.
void QAccNotifyChildAdded(IQAccNode* parent, IQAccNode* child, int index);
void QAccNotifyChildRemoved(IQAccNode* parent, IQAccNode* child, int index);
// Text was taken out of (removed) and put into (inserted) an entry at offset; the caret moved.
void QAccNotifyTextChanged(IQAccNode* node, int offset, const std::wstring& removed, const std::wstring& inserted);
void QAccNotifyCaretMoved(IQAccNode* node, int offset);
// A slider's or progress bar's value changed (a key, a finger, the program).
void QAccNotifyValueChanged(IQAccNode* node);
// A control's role changed after readers may have seen it (they keep the role they first read).
void QAccNotifyRoleChanged(IQAccNode* node);
// A top-level window got the keyboard (active) or lost it.
void QAccNotifyWindowActivated(IQAccNode* window, bool active);
// The row a list that has the keyboard's focus itself points to moved to child (its chosen row
// changed while the focus stayed on the list): readers speak the row.
void QAccNotifyActiveDescendantChanged(IQAccNode* node, IQAccNode* child);

// What screen readers were told last, kept with or without a bus (newest last, at most
// kQAccLastEventsKept: a line typed at once tells a change for each character).
inline constexpr size_t kQAccLastEventsKept = 256;
struct QAccEvent {
    enum class Kind {
        NameChanged,
        StateChanged,
        Alert,
        Focus,
        TopLevelChanged,
        ChildrenChanged,
        TextChanged,
        CaretMoved,
        WindowActivated,
        ValueChanged,
        ActiveDescendantChanged,
        RoleChanged
    };
    Kind kind{Kind::NameChanged};
    std::wstring name;
    int role{0};
    uint32_t state{0};
    bool on{false};
    std::wstring text; // text events: what was inserted (a password's as bullets); the row's name
    int offset{0};     // text and caret events
};
[[nodiscard]] std::vector<QAccEvent> QAccGetLastEvents();
void QAccClearLastEvents();

// ----- The AT-SPI bridge ---------------------------------------------------------------------

// Whether this build has ATK and the bridge.
[[nodiscard]] bool QAccHasBridgeSupport();
// Looks for the accessibility bus off the UI thread (nothing at all when no session or
// accessibility bus address is known); when one answers, the UI thread joins it: the bridge
// starts, GLib's main context is served by the UI loop, and QAccIsBridgeConnected turns true.
// done (may be empty) runs on the UI thread with the outcome. Start-up never waits for it.
void QAccStartBridgeWhenBusReachable(std::function<void(bool connected)> done = {});
[[nodiscard]] bool QAccIsBridgeConnected();
// Runs on the UI thread each time the bridge has joined the bus, after the windows (and the one
// with the keyboard) were told: the place to put and tell the focus a reader starts from.
void QAccSetBridgeJoinedHandler(std::function<void()> handler);
// Leaves the bus (also done by the last QAccTermModule).
void QAccStopBridge();

// A key as the keyboard gave it, before the program acts on it. Screen readers listen to keys on
// the bus (their commands, and keys they take for themselves): while the bridge is up, every key
// goes to them first, and a key a reader consumed never reaches the program.
struct QAccKey {
    bool down{true};
    uint32_t keysym{0};    // X keysym ("KP_Insert" 0xff9e, "a" 0x61)
    uint16_t keycode{0};   // X hardware key code
    uint32_t modifiers{0}; // X modifier mask (Shift 1, Lock 2, Control 4, Mod1 8, Mod2 16 ...)
    uint32_t timeMs{0};
    std::string text; // UTF-8, what the key types; empty for keys that type nothing
};
// True when a listener consumed the key (the program then ignores it).
[[nodiscard]] bool QAccSnoopKey(const QAccKey& key);

// How the tree reads as ATK objects, without a bus (tests; false in a build without ATK).
struct QAccAtkView {
    std::string role;                // ATK's role name, as "push button"
    std::string name;                // UTF-8
    std::vector<std::string> states; // ATK's state names, sorted
    int childCount{0};
    std::string parentRole; // "application" for a top-level object
    RECT extents{};         // the component's screen extents; all -1 without a place
    std::string action;     // the first action's name, empty when there is none
    bool hasValue{false};   // the value interface
    double value{0};        // what it gives
    bool hasText{false};    // the text interface
    std::string text;       // what it gives, UTF-8
};
// Does the node's first ATK action as the bridge would (the press runs from the UI loop, after
// the call returned); false when it has none (tests; false in a build without ATK).
[[nodiscard]] bool QAccDoAtkAction(IQAccNode* node);
[[nodiscard]] bool QAccDescribeAtk(IQAccNode* node, QAccAtkView& view);
// The application object as ATK shows it.
[[nodiscard]] bool QAccDescribeAtkApplication(QAccAtkView& view);
