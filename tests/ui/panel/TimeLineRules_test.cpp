/*
 * Checks the arithmetic of the reservation time line: minutes to pixels and back, stacking of
 * bookings, conflicts, drags, taps, placement of the new block and scrolling. The rules work on
 * minutes of the day, 0 to 1440, at 4 pixels for 3 minutes. A drag or tap takes a DragContext with
 * the committed range, the current minute, the busy ranges and the free gaps, and returns the new
 * range or nullopt when nothing is to change. Only the stacking test needs the clock and the
 * model, to turn booking times into minutes.
 */
#include "PanelTestSupport.h"

#include "ui/panel/ReserveMeetingRules.h"

namespace {

using namespace panel_test;
namespace R = ReserveMeetingRules;

// The busy ranges and the gaps are passed separately and nothing here derives one from the other,
// so a test has to keep the two lists consistent itself.
R::DragContext Context(MinuteRange committed, int nowMin, std::vector<MinuteRange> busy, std::vector<MinuteRange> gaps)
{
    R::DragContext c;
    c.committed = committed;
    c.nowMin = nowMin;
    c.busy = std::move(busy);
    c.gaps = std::move(gaps);
    return c;
}

TEST(TimeLineGeometry, MinutesAndPixels)
{
    // y is 40 + minute * 4 / 3 in whole pixels: minute 1 gives 41 and minute 1440 gives 1960.
    struct Case {
        int minute, y;
    } ys[] = {{0, 40}, {60, 120}, {90, 160}, {1, 41}, {1440, 1960}};
    for (const Case& c : ys)
        EXPECT_EQ(R::MinuteY(c.minute), c.y) << c.minute;
    // Fractions are cut towards zero, so a drag up and one down by the same distance give the same
    // number of minutes: 6 pixels are 4.5 minutes and become 4, -6 becomes -4.
    struct Px {
        int pixels, minutes;
    } pxs[] = {{5, 3}, {6, 4}, {-6, -4}, {80, 60}, {0, 0}};
    for (const Px& c : pxs)
        EXPECT_EQ(R::PixelsToMinutes(c.pixels), c.minutes) << c.pixels;
    EXPECT_EQ(R::CurrentTimeRowPadding(600), 800);
    // The scroll is 160 pixels less than the row's padding, 800 - 160 = 640, and stops at 0 early
    // in the day, where 80 - 160 would be negative.
    EXPECT_EQ(R::CurrentTimeScroll(600), 640);
    EXPECT_EQ(R::CurrentTimeScroll(60), 0);
    // Taps above minute 0 or below the end are held to the day. In between the 40 pixels come off
    // first: (1174 - 40) * 3 / 4 = 850.5, cut to 850.
    EXPECT_EQ(R::TapMinute(0), 0);
    EXPECT_EQ(R::TapMinute(5000), 1440);
    EXPECT_EQ(R::TapMinute(1174), 850); // 14:10
}

TEST(TimeLineGeometry, HourRowsGiveWayToTheCurrentTime)
{
    // An hour's label gives way when the current time is less than 15 minutes from it on either
    // side: 09:50 hides 10:00, 00:46 hides 01:00, but 00:15 leaves 00:00 shown.
    struct Case {
        int hour, nowMin;
        bool hides;
    } cases[] = {{10, 590, true}, {9, 590, false}, {11, 590, false}, {0, 10, true}, {0, 15, false}, {1, 46, true}};
    for (const Case& c : cases)
        EXPECT_EQ(R::HourRowHidesLabel(c.hour, c.nowMin), c.hides) << c.hour << " at " << c.nowMin;
}

TEST(TimeLineGeometry, NewBlockPaddings)
{
    // The block reaches 30 pixels beyond its minutes at both ends: 10:00 lies at y = 840 and the
    // block starts at 810, 10:30 lies at 880 and it ends at 910.
    const R::BlockPadding p = R::NewBlockPadding({600, 630});
    EXPECT_EQ(p.top, 810);
    EXPECT_EQ(p.bottom, 1090);
    // The block runs from y = 10 + s * 4/3 to y = 70 + e * 4/3 of the 2000 px line.
    EXPECT_EQ(R::kTimeLineHeight - p.bottom, 70 + 840);
}

// These tests need the model, because booking times become minutes against its reference date.
class TimeLineStackTest : public PanelClockTest {};

TEST_F(TimeLineStackTest, BookingsStackInStartOrderSkippingUnparseable)
{
    At(Local(2024, 5, 31, 8, 0));
    const auto at = [](int h, int m) { return Local(2024, 5, 31, h, m); };
    // Given out of order and with an unreadable booking between them, so that both the sorting and
    // the skipping show in the result.
    const auto stacked = R::StackBookings(
        {Booking("second", at(11, 0), at(12, 0)), Booking("broken", -1, -1), Booking("first", at(10, 0), at(11, 0))},
        *QBVReserveMeeting::GetInstance());
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked[0].booking.topic, "first");
    EXPECT_EQ(stacked[0].topPadding, 841); // 40 px to minute 0, plus 1
    EXPECT_EQ(stacked[0].height, 80);
    EXPECT_EQ(stacked[0].topBorder, 0);
    EXPECT_EQ(stacked[1].booking.topic, "second");
    EXPECT_EQ(stacked[1].topPadding, 1); // back to back: 1 px below the first
    EXPECT_EQ(stacked[1].topBorder, 2);
}

TEST(TimeLineConflicts, TouchingIsNoConflict)
{
    const std::vector<MinuteRange> busy{{600, 660}};
    EXPECT_FALSE(R::FindConflict({540, 600}, busy).IsValid());
    EXPECT_FALSE(R::FindConflict({660, 690}, busy).IsValid());
    // What comes back is the tested range itself, not the overlap, which would be 600 to 610.
    EXPECT_EQ(R::FindConflict({590, 610}, busy), (MinuteRange{590, 610}));
}

TEST(TimeLineDrags, StartHandle)
{
    const std::vector<MinuteRange> busy{{480, 540}};
    struct Case {
        const char* name;
        MinuteRange committed;
        int nowMin, dMin;
        // The limit at the current time comes before the rounding: 600 - 40 = 560 lies before 567
        // and becomes 567, not 570. Otherwise the start is rounded up to 5, so 592 becomes 595,
        // and it stays at least 15 minutes before the end.
        std::optional<MinuteRange> expected;
    } cases[] = {
        {"above now stops at now, unrounded", {600, 630}, 567, -40, MinuteRange{567, 630}},
        {"into a booking changes nothing", {560, 600}, 500, -30, std::nullopt},
        {"within 15 minutes of the end keeps 15", {600, 630}, 500, 25, MinuteRange{615, 630}},
        {"rounded up to 5", {600, 630}, 500, -4, MinuteRange{600, 630}},
        {"rounded up to 5 after a move", {600, 630}, 500, -8, MinuteRange{595, 630}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::StartHandleMove(Context(c.committed, c.nowMin, busy, {}), c.dMin), c.expected) << c.name;
}

TEST(TimeLineDrags, EndHandle)
{
    struct Case {
        const char* name;
        MinuteRange committed;
        std::vector<MinuteRange> busy;
        int dMin;
        // The end is rounded up like the start, 632 to 635, and limited by the end of the day and
        // the 15-minute minimum: 605 would leave 5 minutes, so 615 is taken.
        std::optional<MinuteRange> expected;
    } cases[] = {
        {"below the day stops at 24:00", {1380, 1410}, {}, 200, MinuteRange{1380, 1440}},
        {"keeps 15 minutes", {600, 630}, {}, -25, MinuteRange{600, 615}},
        {"rounded up to 5", {600, 630}, {}, 2, MinuteRange{600, 635}},
        // 632 does not touch 633, but rounding makes 635: the conflict is tested after rounding.
        {"rounding into the next booking is refused", {600, 630}, {{633, 700}}, 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::EndHandleMove(Context(c.committed, 500, c.busy, {}), c.dMin), c.expected) << c.name;
}

TEST(TimeLineDrags, BodyJumpsOverABookingPastItsThreshold)
{
    // 10:00-10:30 dragged down onto a booking 10:30-11:00; the rest of the day is free.
    const auto c = Context({600, 630}, 590, {{630, 660}}, {{590, 630}, {660, 1440}});
    int scroll = 0;
    EXPECT_EQ(R::BlockMove(c, 14, scroll), std::nullopt) << "sticks below half its length";
    EXPECT_EQ(R::BlockMove(c, 20, scroll), std::nullopt) << "its middle still in its own gap";
    // Moved by 45 minutes the block would span 645 to 675 with its middle at 660, where the second
    // gap begins, so it is put at 660. That is 60 minutes for a finger shift of 45; the 15 extra
    // minutes are the 20 pixels checked below.
    const std::optional<MinuteRange> jumped = R::BlockMove(c, 45, scroll);
    EXPECT_EQ(jumped, (MinuteRange{660, 690})) << "aligned to the start of the gap its middle reaches";
    // The list follows by the minutes the jump added to the finger's shift, in pixels.
    EXPECT_EQ(scroll, 20);
    // A block of two hours sticks for 60 minutes.
    const auto longBlock = Context({480, 600}, 470, {{600, 610}}, {{470, 600}, {610, 1440}});
    EXPECT_EQ(R::BlockMove(longBlock, 59, scroll), std::nullopt);
}

TEST(TimeLineDrags, BodyWithoutConflict)
{
    int scroll = 0;
    // The start is rounded and the length kept: 607 becomes 610 and the end follows to 640. At the
    // end of the day the block is pushed back whole, 1430-1460 to 1410-1440, and not shortened.
    struct Case {
        const char* name;
        MinuteRange committed;
        int nowMin, dMin;
        std::vector<MinuteRange> busy, gaps;
        std::optional<MinuteRange> expected;
    } cases[] = {
        {"moved and rounded", {600, 630}, 500, 7, {}, {{500, 1440}}, MinuteRange{610, 640}},
        {"before now is refused", {600, 630}, 590, -20, {}, {{590, 1440}}, std::nullopt},
        {"past midnight ends at the last gap", {1400, 1430}, 500, 30, {}, {{500, 1440}}, MinuteRange{1410, 1440}},
        {"rounding into a booking is refused", {600, 630}, 500, 2, {{633, 700}}, {{500, 633}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::BlockMove(Context(c.committed, c.nowMin, c.busy, c.gaps), c.dMin, scroll), c.expected) << c.name;
}

TEST(TimeLineTaps, MiddleToTheTapStartToTheHalfHour)
{
    const auto free = Context({600, 630}, 590, {}, {{590, 1440}});
    // Centred on 850 the half-hour block would start at 835; the start then goes to the half hour
    // at 840.
    EXPECT_EQ(R::BlockTap(free, 850), (MinuteRange{840, 870})); // 14:10 -> 14:00-14:30
    EXPECT_EQ(R::BlockTap(free, 560), std::nullopt);            // before now
    // Onto a booking 14:00-15:00: fitted into the free gap under the finger, never over it.
    const auto busy = Context({600, 630}, 590, {{840, 900}}, {{590, 840}, {900, 1440}});
    // The tap is in the gap that ends at 840, so the block ends there too and does not reach into
    // the booking.
    EXPECT_EQ(R::BlockTap(busy, 830), (MinuteRange{810, 840}));
    EXPECT_EQ(R::BlockTap(busy, 870), std::nullopt); // inside the booking: no gap there
}

TEST(TimeLinePlacement, DefaultAndKeptRanges)
{
    struct Case {
        const char* name;
        // The rows with {0, 0} start from an empty range and get a half-hour block. The start
        // keeps the current minute and only the end is rounded: 587 + 30 = 617 becomes 620.
        MinuteRange committed;
        // Rows four and five differ only in this flag: a block the user dragged loses the minutes
        // that have passed, 540-570 to 550-570, while an untouched one is laid out again at full
        // length.
        bool userAdjusted;
        int nowMin;
        std::vector<MinuteRange> busy, gaps;
        MinuteRange expected;
        bool commit;
    } cases[] = {
        {"09:47 with nothing booked", {0, 0}, false, 587, {}, {{587, 1440}}, {587, 620}, true},
        {"09:50 before a 10:00 booking", {0, 0}, false, 590, {{600, 660}}, {{660, 1440}}, {660, 690}, true},
        {"a short first gap is taken whole",
         {0, 0},
         false,
         590,
         {{600, 660}, {680, 700}},
         {{660, 680}, {700, 1440}},
         {660, 680},
         true},
        {"a dragged block that began keeps its end", {540, 570}, true, 550, {}, {{550, 1440}}, {550, 570}, true},
        {"an untouched block is placed again", {540, 570}, false, 550, {}, {{550, 1440}}, {550, 580}, true},
        {"a block ahead of now stays", {600, 630}, true, 550, {}, {{550, 1440}}, {600, 630}, false},
    };
    for (const Case& c : cases) {
        const R::Placement p = R::PlaceNewBlock(Context(c.committed, c.nowMin, c.busy, c.gaps), c.userAdjusted);
        EXPECT_EQ(p.range, c.expected) << c.name;
        // In these rows commit is set exactly where the range differs from the committed one.
        EXPECT_EQ(p.commit, c.commit) << c.name;
    }
}

TEST(TimeLineScroll, ScrollsNearTheEdgeInTheDragDirection)
{
    struct Case {
        const char* name;
        // The scroll moves 40 pixels at a time, not by the offset: 700 goes to 660 for an offset
        // of -50. It happens only near the edge the drag is heading for, and a viewport of height
        // 0 leaves the position alone.
        R::ScrollState s;
        int offset, expected;
    } cases[] = {
        {"no viewport", {100, 500, 1000, 0, 0}, -50, 100},
        {"far from the edges", {100, 800, 1000, 1080, 0}, -50, 100},
        {"near the top, dragging up", {700, 800, 1000, 1080, -10}, -50, 660},
        {"near the top, dragging down", {700, 800, 1000, 1080, 10}, 50, 700},
        {"near the bottom, dragging down", {0, 900, 900, 1080, 10}, 50, 40},
        {"clamped at the top", {10, 100, 1700, 1080, 0}, -50, 0},
        {"clamped at the bottom", {900, 1700, 100, 1080, 0}, 80, 920},
    };
    // The lower limit is the line's 2000 pixels less the viewport: from 900 a full step would give
    // 940, but 2000 - 1080 = 920 is the furthest.
    for (const Case& c : cases)
        EXPECT_EQ(R::AutoScrollTarget(c.s, c.offset), c.expected) << c.name;
}

} // namespace
