#pragma once

// Handle -> window object table of the process (internal). Handles are never reused, so a stale
// handle can only ever miss.

#include "win/WinTypes.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace win {

class MessageTarget;

class WindowRegistry {
public:
    static WindowRegistry& Get();

    HWND Add(MessageTarget* target, const std::wstring& className, bool topLevel);
    void Remove(HWND hwnd);
    [[nodiscard]] MessageTarget* Find(HWND hwnd) const;
    [[nodiscard]] bool Contains(HWND hwnd) const;
    [[nodiscard]] HWND FindByClass(const std::wstring& className) const;
    [[nodiscard]] std::vector<HWND> TopLevelWindows() const;

private:
    struct Entry {
        MessageTarget* target{nullptr};
        std::wstring className;
        bool topLevel{false};
    };
    mutable std::mutex m_lock;
    std::unordered_map<uintptr_t, Entry> m_entries;
    uintptr_t m_next{0x10000};
};

inline uintptr_t HandleValue(HWND hwnd)
{
    return reinterpret_cast<uintptr_t>(hwnd);
}
inline HWND HandleFrom(uintptr_t value)
{
    return reinterpret_cast<HWND>(value);
}

} // namespace win
