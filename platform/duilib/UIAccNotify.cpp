#include "duilib/UIAccNotify.h"

#include <map>

namespace DuiLib {

namespace {

std::map<int, AccEventListener>& Listeners()
{
    static std::map<int, AccEventListener> listeners;
    return listeners;
}

int g_nextListener = 1;

} // namespace

void AccNotifyEvent(DWORD event, HWND hwnd, LONG objectId, LONG child)
{
    // A copy: a listener may remove itself.
    const auto listeners = Listeners();
    for (const auto& [id, listener] : listeners) {
        if (listener)
            listener(event, hwnd, objectId, child);
    }
}

int AddAccEventListener(AccEventListener listener)
{
    const int id = g_nextListener++;
    Listeners()[id] = std::move(listener);
    return id;
}

void RemoveAccEventListener(int id)
{
    Listeners().erase(id);
}

} // namespace DuiLib
