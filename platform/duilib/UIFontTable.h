#pragma once

// The font table every paint manager shares: read once from the resource module
// (fonts/fonttable.xml), so layouts name fonts by index only and a size is defined in one place.
// A paint manager's own fonts (from a layout's <Font> or AddFont) take precedence over it.

#include "duilib/render/UIRender.h"

namespace DuiLib {

class CFontTable {
public:
    // The shared font at index, or null when the table has none (or no resource module is up).
    [[nodiscard]] static const TFontInfo* Find(int index);
    // Reads the table again (the resource module changed; tests).
    static void Reload();
};

} // namespace DuiLib
