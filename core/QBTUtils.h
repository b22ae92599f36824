#pragma once

// System utilities of the program. Start-up and shutdown use the display switch; the other
// utilities join this class as they are built.

class QBTUtils {
public:
    // Keeps the display from blanking while true; false lets it sleep again.
    static void KeepScreenOn(bool keepOn);
    [[nodiscard]] static bool IsScreenKeptOn();
};
