/*
 * Keeps the message hooks of all windows in one list, in the order they were added, and runs those
 * of one window on a message. Entries are found by id or by window, and a walk from the back gives
 * newest-first order. Nothing here takes a lock.
 */
#include "win/WindowHooks.h"

#include "win/Window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace win {

namespace {

struct HookEntry {
    UINT_PTR id{0};
    HWND hwnd{nullptr};
    std::shared_ptr<MessageHook> hook;
};

std::vector<HookEntry>& Hooks()
{
    // Never destroyed: windows of static objects drop their hooks after it would be.
    static auto* hooks = new std::vector<HookEntry>();
    return *hooks;
}

UINT_PTR g_nextHookId = 1;

} // namespace

UINT_PTR AddMessageHook(HWND hwnd, MessageHook hook)
{
    // An empty function is refused too, since calling it would throw std::bad_function_call.
    if (!IsWindow(hwnd) || !hook)
        return 0;
    const UINT_PTR id = g_nextHookId++;
    // Shared ownership lets RunMessageHooks keep a callable alive when its entry is erased while
    // it runs.
    Hooks().push_back(HookEntry{id, hwnd, std::make_shared<MessageHook>(std::move(hook))});
    return id;
}

void RemoveMessageHook(UINT_PTR id)
{
    auto& hooks = Hooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const HookEntry& e) { return e.id == id; }),
                hooks.end());
}

int MessageHookCount(HWND hwnd)
{
    const auto& hooks = Hooks();
    return static_cast<int>(
        std::count_if(hooks.begin(), hooks.end(), [hwnd](const HookEntry& e) { return e.hwnd == hwnd; }));
}

bool RunMessageHooks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A copy: hooks may add or remove hooks (a menu closing detaches itself) while they run.
    std::vector<std::pair<UINT_PTR, std::shared_ptr<MessageHook>>> chain;
    for (auto it = Hooks().rbegin(); it != Hooks().rend(); ++it) {
        if (it->hwnd == hwnd)
            chain.emplace_back(it->id, it->hook);
    }
    for (const auto& [id, hook] : chain) {
        const auto& hooks = Hooks();
        // Tested before each call, because an earlier hook may have removed this one or destroyed
        // the window. Hooks added during the run are not in chain and wait for the next message.
        const bool live = std::any_of(hooks.begin(), hooks.end(), [id = id](const HookEntry& e) { return e.id == id; });
        if (!live || !IsWindow(hwnd))
            continue;
        bool handled = false;
        const LRESULT answer = (*hook)(hwnd, msg, wParam, lParam, handled);
        if (handled) {
            result = answer;
            return true;
        }
    }
    return false;
}

void DropMessageHooks(HWND hwnd)
{
    auto& hooks = Hooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [hwnd](const HookEntry& e) { return e.hwnd == hwnd; }),
                hooks.end());
}

} // namespace win
