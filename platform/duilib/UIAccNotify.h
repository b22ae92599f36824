#pragma once

// Accessibility events: an alert label has a new announcement, a pop-up menu opened or ended, an
// item got the focus. Each goes to the listeners registered below (tests that check what a
// screen reader would be told) and into the accessible tree of the accessibility library, which
// sends it on when an accessibility bus was joined and keeps it as a last event either way.

#include "win/WinTypes.h"

#include <functional>

namespace DuiLib {

constexpr DWORD EVENT_SYSTEM_ALERT = 0x0002;
constexpr DWORD EVENT_SYSTEM_MENUPOPUPSTART = 0x0006;
constexpr DWORD EVENT_SYSTEM_MENUPOPUPEND = 0x0007;
constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr LONG OBJID_CLIENT = -4;
constexpr UINT WM_GETOBJECT = 0x003D;

using AccEventListener = std::function<void(DWORD event, HWND hwnd, LONG objectId, LONG child)>;

// child: for a menu the item index + 1 (0 the menu itself); for a control its proxy's child id
// (CAccProxyObject::GetChildId).
void AccNotifyEvent(DWORD event, HWND hwnd, LONG objectId, LONG child);
// Returns an id for RemoveAccEventListener (never 0).
int AddAccEventListener(AccEventListener listener);
void RemoveAccEventListener(int id);

} // namespace DuiLib
