#pragma once

// Shared records and numbers of the UI library: raw event types, notify records, control flags,
// and the interfaces a window implements to hear about its controls.

#include <cstdint>
#include <string>

#include "win/WinTypes.h"

namespace DuiLib {

class CControlUI;

// Raw event types. The numbers are observable: pages compare TEventUI::Type with them.
enum UIEVENT_TYPE : int {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN = 2,
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_SYSKEY = 6,
    UIEVENT__KEYEND = 7,
    UIEVENT__MOUSEBEGIN = 8,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,
    UIEVENT_BUTTONUP = 14,
    UIEVENT_RBUTTONDOWN = 15,
    UIEVENT_DBLCLICK = 16,
    UIEVENT_CONTEXTMENU = 17,
    UIEVENT_SCROLLWHEEL = 18,
    UIEVENT__MOUSEEND = 19,
    UIEVENT_KILLFOCUS = 20,
    UIEVENT_SETFOCUS = 21,
    UIEVENT_WINDOWSIZE = 22,
    UIEVENT_SETCURSOR = 23,
    UIEVENT_TIMER = 24,
    UIEVENT_NOTIFY = 25,
    UIEVENT_COMMAND = 26,
    // Sent by a list to its own event source when a press starts and ends a movement over it.
    UIEVENT_LISTMOVE_BEGIN = 27,
    UIEVENT_LISTMOVE_END = 28,
    UIEVENT__LAST = 29,
};

// Control flags answered by CControlUI::GetControlFlags.
constexpr UINT UIFLAG_TABSTOP = 0x00000001;
constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
constexpr UINT UIFLAG_WANTRETURN = 0x00000004;
// The control takes the Tab key itself instead of moving the focus.
constexpr UINT UIFLAG_WANTTAB = 0x00000010;
// The control takes part in the main window's own pointer routing.
constexpr UINT UIFLAG_POINTER_ROUTING = 0x00000008;

// Control state bits (buttons, options, sliders).
constexpr UINT UISTATE_FOCUSED = 0x00000001;
constexpr UINT UISTATE_SELECTED = 0x00000002;
constexpr UINT UISTATE_DISABLED = 0x00000004;
constexpr UINT UISTATE_HOT = 0x00000008;
constexpr UINT UISTATE_PUSHED = 0x00000010;
constexpr UINT UISTATE_READONLY = 0x00000020;
constexpr UINT UISTATE_CAPTURED = 0x00000040;

// Notify type texts.
inline constexpr const wchar_t* DUI_MSGTYPE_CLICK = L"click";
inline constexpr const wchar_t* DUI_MSGTYPE_SELECTCHANGED = L"selectchanged";
inline constexpr const wchar_t* DUI_MSGTYPE_VALUECHANGED = L"valuechanged";
inline constexpr const wchar_t* DUI_MSGTYPE_TEXTCHANGED = L"textchanged";
inline constexpr const wchar_t* DUI_MSGTYPE_RETURN = L"return";
inline constexpr const wchar_t* DUI_MSGTYPE_RETURN_KEYUP = L"return_keyup";
inline constexpr const wchar_t* DUI_MSGTYPE_SETFOCUS = L"setfocus";
inline constexpr const wchar_t* DUI_MSGTYPE_KILLFOCUS = L"killfocus";
inline constexpr const wchar_t* DUI_MSGTYPE_ITEMSELECT = L"itemselect";
inline constexpr const wchar_t* DUI_MSGTYPE_ITEMACTIVATE = L"itemactivate";
inline constexpr const wchar_t* DUI_MSGTYPE_ITEMCLICK = L"itemclick";
inline constexpr const wchar_t* DUI_MSGTYPE_LISTUPDATED = L"listupdated";
inline constexpr const wchar_t* DUI_MSGTYPE_LISTSCROLL = L"listscroll";
inline constexpr const wchar_t* DUI_MSGTYPE_LINK = L"link";
inline constexpr const wchar_t* DUI_MSGTYPE_MOUSEENTER = L"mouseenter";
inline constexpr const wchar_t* DUI_MSGTYPE_MOUSELEAVE = L"mouseleave";
inline constexpr const wchar_t* DUI_MSGTYPE_WINDOWINIT = L"windowinit";
inline constexpr const wchar_t* DUI_MSGTYPE_TIMER = L"timer";
inline constexpr const wchar_t* DUI_MSGTYPE_SCROLL = L"scroll";
inline constexpr const wchar_t* DUI_MSGTYPE_DIALOGIDOK = L"dialogidok";
inline constexpr const wchar_t* DUI_MSGTYPE_DIALOGIDCANCEL = L"dialogidcancel";

// A notification from a control: handlers may rewrite it before passing it on.
struct TNotifyUI {
    std::wstring sType;
    std::wstring sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A raw input or timer event delivered to a control.
struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{0, 0};
    wchar_t chKey = 0;
    // Key state; for pointer input the pointer id.
    UINT wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Set on the button-up that ends a press the pointer never released: the window lost the
    // pointer (to another window, to a pop-up taking the activation, to another application) or
    // the pointer left it. Controls end what the press began and act on nothing (no click, no
    // glide); handlers of raw events see an ordinary button-up, so what they started at the press
    // stops.
    bool bCanceled = false;
};

// Receives every notification of a paint manager's controls.
class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    virtual ~INotifyUI() = default;
};

// Sees a window's messages before the paint manager handles them; setting handled stops them.
class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

protected:
    virtual ~IMessageFilterUI() = default;
};

// Parses "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB" or decimal into ARGB; false when malformed.
bool ParseColor(const std::wstring& text, DWORD& argb);
// Parses "l,t,r,b" (blanks allowed); missing trailing parts stay 0; false when nothing parsed.
bool ParseRect(const std::wstring& text, RECT& rc);
// Parses "cx,cy".
bool ParseSize(const std::wstring& text, SIZE& sz);
// "true"/"1" (any case) -> true.
bool ParseBool(const std::wstring& text);
int ParseInt(const std::wstring& text, int fallback = 0);

} // namespace DuiLib
