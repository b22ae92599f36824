#include "duilib/UIHighContrast.h"

#include <array>
#include <cstddef>

namespace DuiLib {

namespace {

bool g_highContrast = false;

// White on black, yellow highlights: the scheme most high-contrast users pick.
constexpr std::array<DWORD, 6> kColors{0xFFFFFFFF, 0xFF3FF23F, 0xFF000000, 0xFF1AEBFF, 0xFF000000, 0xFFFFFFFF};

} // namespace

bool HighContrastSupportAndModeON()
{
    return g_highContrast;
}

void HighContrastSetMode(bool on)
{
    g_highContrast = on;
}

DWORD HighContrastGetColor(int index)
{
    if (index < 0 || index >= static_cast<int>(kColors.size()))
        return 0xFF000000;
    return kColors[static_cast<size_t>(index)];
}

} // namespace DuiLib
