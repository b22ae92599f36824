#include "ui/pages/meeting/InMeetingLayout.h"

#include <gtest/gtest.h>

namespace {

struct RowCase {
    int windowHeight;
    int first, second, third, fourth;
};

// A full-height window shares its rows by the rule; a short one keeps the third row's floor and
// the fourth takes only what is left, so the rows never overflow the window.
TEST(InMeetingLayout, RowsShareTheWindowAndAlwaysFit)
{
    const RowCase cases[] = {
        {1080, 193, 309, 328, 199}, {500, 84, 135, 226, 4}, {300, 46, 75, 128, 0}, {50, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
    };
    for (const RowCase& c : cases) {
        const auto rows = in_meeting_layout::ComputeRows(c.windowHeight);
        EXPECT_EQ(rows.first, c.first) << c.windowHeight;
        EXPECT_EQ(rows.second, c.second) << c.windowHeight;
        EXPECT_EQ(rows.third, c.third) << c.windowHeight;
        EXPECT_EQ(rows.fourth, c.fourth) << c.windowHeight;
        EXPECT_LE(rows.first + rows.second + rows.third + rows.fourth, std::max(0, c.windowHeight - 50))
            << c.windowHeight;
    }
}

TEST(InMeetingLayout, CellsAreMultiplesOfThreeWithEvenMargins)
{
    struct Case {
        int width;
        bool switchCamera;
        int cell, side;
    } cases[] = {{1920, false, 288, 96}, {1920, true, 249, 88}, {1280, false, 192, 64}, {0, true, 0, 0}};
    for (const Case& c : cases) {
        const auto columns = in_meeting_layout::ComputeColumns(c.width, c.switchCamera);
        EXPECT_EQ(columns.cell, c.cell) << c.width;
        EXPECT_EQ(columns.side, c.side) << c.width;
    }
}

} // namespace
