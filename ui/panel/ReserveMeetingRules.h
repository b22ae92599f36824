#pragma once

// The booking page's arithmetic, apart from any control: where minutes lie on the time line, how
// the existing bookings stack, and how drags and taps of the new-booking block turn into ranges
// (thresholds, rounding, limits at now, at the end of the day and at existing bookings, snapping
// into free gaps, scrolling while dragging). The page feeds in its state and applies the answers.

#include <optional>
#include <vector>

#include "qbt_sdk/QBTRecords.h"
#include "ui/panel/QBVReserveMeeting.h"

namespace ReserveMeetingRules {

inline constexpr double kPixelsPerMinute = 1.3333333333333333;
inline constexpr int kRowHeight = 80;
inline constexpr int kRowCount = 25;
inline constexpr int kTimeLineHeight = kRowHeight * kRowCount; // 2000
inline constexpr int kDayTop = 40;                             // y of minute 0
inline constexpr int kBlockOverhang = 30;                      // the new block beyond its range
inline constexpr int kCurrentTimeRowsAbove = 160;
inline constexpr int kDragThreshold = 6;
inline constexpr int kTapTolerance = 2;
inline constexpr int kMinimumMinutes = 15;
inline constexpr int kEdgeDistance = 150;

// y of minute m, from the top of the first row.
[[nodiscard]] int MinuteY(int minute);
// Whole minutes in a pixel offset (toward zero).
[[nodiscard]] int PixelsToMinutes(int pixels);
// Top padding of the current-time row in its layer, and the scroll position that shows it two
// rows below the list's top.
[[nodiscard]] int CurrentTimeRowPadding(int nowMin);
[[nodiscard]] int CurrentTimeScroll(int nowMin);
// An hour row leaves its label and line to the current-time row within 15 minutes of now.
[[nodiscard]] bool HourRowHidesLabel(int hourIndex, int nowMin);

// One existing booking as the time line lays it out.
struct StackedBooking {
    MeetingItem booking;
    int startMinute{0};
    int endMinute{0};
    int topPadding{0};
    int height{0};
    int topBorder{0}; // 2 px when it starts where the previous one ended
};
// The bookings in start order, each placed below the previous one; a booking whose times do not
// parse is left out rather than resetting the stacking. minuteOf maps a time to its minute.
[[nodiscard]] std::vector<StackedBooking> StackBookings(const std::vector<MeetingItem>& bookings,
                                                        const QBVReserveMeeting& model);

// Outer top and bottom padding of the new-booking block in its layer for a range.
struct BlockPadding {
    int top{0};
    int bottom{0};
};
[[nodiscard]] BlockPadding NewBlockPadding(const MinuteRange& range);

// Busy ranges of the bookings (whole-day bookings occupy the day); only valid ranges.
[[nodiscard]] std::vector<MinuteRange> BusyRanges(const std::vector<MeetingItem>& bookings,
                                                  const QBVReserveMeeting& model);
// The range itself when it overlaps a busy range (touching is no overlap), else {0, 0}.
[[nodiscard]] MinuteRange FindConflict(const MinuteRange& range, const std::vector<MinuteRange>& busy);

// Everything a drag or tap rule reads of the page.
struct DragContext {
    MinuteRange committed;
    int nowMin{0};
    std::vector<MinuteRange> busy;
    std::vector<MinuteRange> gaps; // QBVReserveMeeting::ComputeFreeGaps
};

// The committed range shifted by delta, aligned into the free gap its middle reaches when that gap
// differs from the one holding the reference's middle; {0, 0} otherwise.
[[nodiscard]] MinuteRange SnapToFreeGap(const DragContext& c, int delta, const MinuteRange& reference);

// The rules of the three drags for a pointer moved by dMin minutes (past the 6 px threshold). An
// empty answer changes nothing. The conflict is tested on the range that would be applied, after
// rounding, so a rounded end never reaches into the next booking.
[[nodiscard]] std::optional<MinuteRange> StartHandleMove(const DragContext& c, int dMin);
[[nodiscard]] std::optional<MinuteRange> EndHandleMove(const DragContext& c, int dMin);
// scrollPixels: how far the list should move with a jump into another gap (0 without a jump).
[[nodiscard]] std::optional<MinuteRange> BlockMove(const DragContext& c, int dMin, int& scrollPixels);
// A tap at a minute of the time line: the block's middle goes there and its start to the next
// half hour; into a booking, the block is fitted into the free gap the tap lies in.
[[nodiscard]] std::optional<MinuteRange> BlockTap(const DragContext& c, int tapMin);
// Minute of a tap at time-line y (list coordinates plus scroll), clamped to the day.
[[nodiscard]] int TapMinute(int timeLineY);

// Where the new-booking block goes when the page refreshes. commit: the answer must be committed;
// userAdjusted: the new value of the page's flag.
struct Placement {
    MinuteRange range;
    bool commit{false};
    bool userAdjusted{false};
};
[[nodiscard]] Placement PlaceNewBlock(const DragContext& c, bool userAdjusted);

// Pixels the list scrolls for a drag offset when the block nears an edge in the drag's direction;
// newY is clamped to the time line. Answers the new scroll position (== scrollY for none).
struct ScrollState {
    int scrollY{0};
    int blockTopPadding{0};
    int blockBottomPadding{0};
    int viewportHeight{0};
    int lastDragOffset{0};
};
[[nodiscard]] int AutoScrollTarget(const ScrollState& s, int offset);

} // namespace ReserveMeetingRules
