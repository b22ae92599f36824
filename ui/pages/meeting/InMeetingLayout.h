#pragma once

// The in-meeting page's size arithmetic: the heights of its four rows from the window height and
// the widths of its button cells from the window width. Pure functions, so the page and its tests
// share one form of each rule.

#include <algorithm>

namespace in_meeting_layout {

struct RowHeights {
    int first = 0;
    int second = 0;
    int third = 0;
    int fourth = 0;
};

struct ColumnWidths {
    int cell = 0;
    int side = 0;
};

// The space under the page's top band shares out as 1.5, 2.4 and 2.55 eighths, the third row never
// below 226 units; the fourth row takes what the first three leave. The fourth is computed from the
// third row as it is laid out (after the floor), and the floor gives way when the window is too
// short for it, so the four rows never add up to more than the window holds.
[[nodiscard]] inline RowHeights ComputeRows(int windowHeight)
{
    constexpr float kTopBand = 50.0f;
    constexpr float kThirdRowFloor = 226.0f;
    const float h = std::max(0.0f, static_cast<float>(windowHeight) - kTopBand);
    const float u = h * 0.125f;
    const float first = 1.5f * u;
    const float second = 2.4f * u;
    const float left = h - first - second;
    const float third = std::min(std::max(2.55f * u, kThirdRowFloor), std::max(0.0f, left));
    const float fourth = std::max(0.0f, left - third);
    return RowHeights{static_cast<int>(first), static_cast<int>(second), static_cast<int>(third),
                      static_cast<int>(fourth)};
}

// Cells are a multiple of three units wide, the rest of the width split between the two margins.
[[nodiscard]] inline ColumnWidths ComputeColumns(int windowWidth, bool withSwitchCamera)
{
    const int n = withSwitchCamera ? 7 : 6;
    const int width = std::max(0, windowWidth);
    const int cell = (width / (3 * n + 2)) * 3;
    return ColumnWidths{cell, (width - cell * n) / 2};
}

} // namespace in_meeting_layout
