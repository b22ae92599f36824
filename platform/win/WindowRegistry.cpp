/*
 * Stores each window's target, class name and top-level flag under its handle value, with one
 * mutex around every access to the map. The map has no order, so the listing and class searches
 * order by handle value, which is creation order because values only grow.
 */
#include "win/WindowRegistry.h"

#include <algorithm>

namespace win {

WindowRegistry& WindowRegistry::Get()
{
    static WindowRegistry* registry = new WindowRegistry(); // outlives static destructors
    return *registry;
}

HWND WindowRegistry::Add(MessageTarget* target, const std::wstring& className, bool topLevel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Steps of 4 keep handles looking like aligned values to code that prints them.
    m_next += 4;
    // The counter moves first, so the first handle is 0x10004.
    m_entries.emplace(m_next, Entry{target, className, topLevel});
    return HandleFrom(m_next);
}

void WindowRegistry::Remove(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.erase(HandleValue(hwnd));
}

// The lock covers only the lookup: the returned raw pointer does not keep the target alive.
MessageTarget* WindowRegistry::Find(HWND hwnd) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_entries.find(HandleValue(hwnd));
    return it == m_entries.end() ? nullptr : it->second.target;
}

bool WindowRegistry::Contains(HWND hwnd) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.count(HandleValue(hwnd)) != 0;
}

HWND WindowRegistry::FindByClass(const std::wstring& className) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // 0 is below the first handle issued, so it can mean "none yet" and becomes a null handle when
    // no class matches.
    uintptr_t best = 0;
    for (const auto& [handle, entry] : m_entries)
        if (entry.className == className && (best == 0 || handle < best))
            best = handle;
    return HandleFrom(best);
}

std::vector<HWND> WindowRegistry::TopLevelWindows() const
{
    std::vector<uintptr_t> values;
    {
        // The lock ends with this block, so sorting does not hold up other threads.
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [handle, entry] : m_entries)
            if (entry.topLevel)
                values.push_back(handle);
    }
    std::sort(values.begin(), values.end());
    std::vector<HWND> out;
    out.reserve(values.size());
    for (uintptr_t v : values)
        out.push_back(HandleFrom(v));
    return out;
}

} // namespace win
