/*
 * Passes each accessibility event on twice: first to the registered listeners, then into the
 * accessible tree as an alert, a state change or a focus move. The listener map and the id counter
 * have no lock, so calls must not overlap between threads.
 */
#include "duilib/UIAccNotify.h"

#include <map>

#include "duilib/UIAccessibility.h"
#include "msaa/QAcc.h"
#include "win/Window.h"

namespace DuiLib {

namespace {

// Ordered by id, so listeners are called in the order they were added.
std::map<int, AccEventListener>& Listeners()
{
    static std::map<int, AccEventListener> listeners;
    return listeners;
}

int g_nextListener = 1;

// The menu behind a pop-up window: asked for as a screen reader would (WM_GETOBJECT), so a menu
// that nobody has read yet is in the tree when it opens.
QAccProxyObject* MenuProxyOf(HWND hwnd)
{
    if (QAccProxyObject* proxy = QAccFindProxyObjectForWindow(hwnd))
        return proxy;
    if (!win::IsWindow(hwnd))
        return nullptr;
    (void)win::SendMessage(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    return QAccFindProxyObjectForWindow(hwnd);
}

void ToTree(DWORD event, HWND hwnd, LONG objectId, LONG child)
{
    // Events for other objects reach the listeners only.
    if (objectId != OBJID_CLIENT)
        return;
    switch (event) {
    case EVENT_SYSTEM_ALERT:
        QAccNotifyAlert(CAccProxyObject::FromChildId(child));
        return;
    case EVENT_SYSTEM_MENUPOPUPSTART:
        QAccNotifyStateChanged(MenuProxyOf(hwnd), kQAccStateInvisible | kQAccStateOffscreen, false);
        return;
    case EVENT_SYSTEM_MENUPOPUPEND:
        // Looks up without asking the window, so a menu nobody has read is not built just to be
        // hidden.
        QAccNotifyStateChanged(QAccFindProxyObjectForWindow(hwnd), kQAccStateInvisible | kQAccStateOffscreen, true);
        return;
    case EVENT_OBJECT_FOCUS:
        if (QAccProxyObject* menu = QAccFindProxyObjectForWindow(hwnd)) {
            // Menu items count from 1: child 3 is index 2, and 0 is the menu itself.
            QAccNotifyFocus(child > 0 ? menu->GetAccChild(child - 1) : menu);
            return;
        }
        // Without a menu proxy, child is a control's proxy id instead.
        QAccNotifyFocus(CAccProxyObject::FromChildId(child));
        return;
    default:
        return;
    }
}

} // namespace

void AccNotifyEvent(DWORD event, HWND hwnd, LONG objectId, LONG child)
{
    // A copy: a listener may remove itself.
    const auto listeners = Listeners();
    for (const auto& [id, listener] : listeners) {
        if (listener)
            listener(event, hwnd, objectId, child);
    }
    ToTree(event, hwnd, objectId, child);
}

int AddAccEventListener(AccEventListener listener)
{
    const int id = g_nextListener++;
    Listeners()[id] = std::move(listener);
    return id;
}

void RemoveAccEventListener(int id)
{
    // An unknown id removes nothing.
    Listeners().erase(id);
}

} // namespace DuiLib
