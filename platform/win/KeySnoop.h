#pragma once

// Keys as the keyboard gives them, before the program's windows get them: a listener (the screen
// reader's, through the accessibility library) sees each key first and may keep it.

#include <cstdint>
#include <functional>
#include <string>

namespace win {

struct SnoopedKey {
    bool down{true};
    uint32_t keysym{0};    // X keysym
    uint16_t keycode{0};   // X hardware key code
    uint32_t modifiers{0}; // X modifier mask: Shift 1, Lock 2, Control 4, Alt 8, NumLock 16, Super 64
    uint32_t timeMs{0};
    std::string text; // UTF-8, what the key types; empty for keys that type nothing
};

// Returns true to keep the key from the program. An empty function removes the listener.
using KeySnooper = std::function<bool(const SnoopedKey&)>;
void SetKeySnooper(KeySnooper snooper);
// Whether a listener kept the key (false without one). UI thread.
[[nodiscard]] bool SnoopKey(const SnoopedKey& key);

} // namespace win
