#pragma once

// Accessibility events of owner-drawn views (menus): a pop-up opened or ended, an item got the
// focus. With no desktop accessibility bus here, events go to the listeners registered below
// (the accessibility layer, and tests that check what a screen reader would be told).

#include "win/WinTypes.h"

#include <functional>

namespace DuiLib {

constexpr DWORD EVENT_SYSTEM_MENUPOPUPSTART = 0x0006;
constexpr DWORD EVENT_SYSTEM_MENUPOPUPEND = 0x0007;
constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr LONG OBJID_CLIENT = -4;
constexpr UINT WM_GETOBJECT = 0x003D;

using AccEventListener = std::function<void(DWORD event, HWND hwnd, LONG objectId, LONG child)>;

void AccNotifyEvent(DWORD event, HWND hwnd, LONG objectId, LONG child);
// Returns an id for RemoveAccEventListener (never 0).
int AddAccEventListener(AccEventListener listener);
void RemoveAccEventListener(int id);

} // namespace DuiLib
