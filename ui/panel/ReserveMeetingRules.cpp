/*
 * Turns minutes of the day into pixels on the time line and back, stacks the existing bookings,
 * and decides which range a drag, a tap or a page refresh gives the new booking. The functions
 * keep no state: the caller hands in a DragContext with the committed range, the current minute,
 * the busy ranges and the free gaps, and applies what comes back. Busy and gaps must describe the
 * same bookings, because a range is refused against the first and refitted into the second. An
 * empty optional means the block stays as it is. Minutes run from 0 to 1440, and ranges that only
 * touch do not overlap.
 */
#include "ui/panel/ReserveMeetingRules.h"

#include <algorithm>
#include <cstdlib>

namespace ReserveMeetingRules {

namespace {

int Round5(int v)
{
    return QBVReserveMeeting::RoundUpToStep(v, 5);
}

// FindConflict hands back the tested range itself, so a range that is not valid never counts as a
// conflict here. Callers that could produce one check IsValid separately.
bool Conflicts(const MinuteRange& r, const DragContext& c)
{
    return FindConflict(r, c.busy).IsValid();
}

// The last free gap, when there is one: a block pushed past the end of the day ends there.
std::optional<MinuteRange> FitPastDayEnd(const DragContext& c, int s, int e)
{
    if (e <= QBVReserveMeeting::kMinutesPerDay)
        return MinuteRange{s, e};
    // Without a usable gap the range goes back unchanged, still past the end of the day. The
    // optional is filled on every path, which is why callers read it without a check.
    if (c.gaps.empty() || !c.gaps.back().IsValid())
        return MinuteRange{s, e};
    const MinuteRange& g = c.gaps.back();
    // The length is kept unless the gap is shorter. With a last gap of 1200-1440, a block pushed
    // to 1400-1460 becomes 1380-1440.
    return MinuteRange{std::max(g.end - (e - s), g.start), g.end};
}

} // namespace

int MinuteY(int minute)
{
    return static_cast<int>(kDayTop + minute * kPixelsPerMinute);
}

int PixelsToMinutes(int pixels)
{
    return static_cast<int>(pixels / kPixelsPerMinute);
}

int CurrentTimeRowPadding(int nowMin)
{
    // kDayTop is left out, so the row's top lies 40 px above MinuteY of the same minute.
    return static_cast<int>(nowMin * kPixelsPerMinute);
}

int CurrentTimeScroll(int nowMin)
{
    // At minute 600 the row's padding is 800 and the list scrolls to 640. During the first two
    // hours of the day the result stays 0.
    return std::max(0, CurrentTimeRowPadding(nowMin) - kCurrentTimeRowsAbove);
}

bool HourRowHidesLabel(int hourIndex, int nowMin)
{
    // The comparison is strict: at 10:10 the 10:00 row gives up its label, at 10:15 it keeps it.
    return std::abs(60 * hourIndex - nowMin) < kMinimumMinutes;
}

std::vector<StackedBooking> StackBookings(const std::vector<MeetingItem>& bookings, const QBVReserveMeeting& model)
{
    std::vector<StackedBooking> stacked;
    for (const MeetingItem& booking : bookings) {
        StackedBooking b;
        b.booking = booking;
        if (QBVReserveMeeting::IsWholeDay(booking)) {
            b.startMinute = 0;
            b.endMinute = QBVReserveMeeting::kMinutesPerDay;
        } else {
            const int64_t s = QBVReserveMeeting::ParseTime(booking.startTime);
            const int64_t e = QBVReserveMeeting::ParseTime(booking.endTime);
            if (s == -1 || e == -1)
                continue; // nothing to place; the others keep their places
            b.startMinute = model.MinuteOfDay(s);
            b.endMinute = model.MinuteOfDay(e);
        }
        stacked.push_back(b);
    }
    // Blocks stack by their distance from the previous block's end, so they must come in order.
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const StackedBooking& a, const StackedBooking& b) { return a.startMinute < b.startMinute; });
    int prev = 0;
    bool first = true;
    for (StackedBooking& b : stacked) {
        // Padding counts from the previous block's end, and only the first block has to add the
        // space above minute 0. Bookings at 540-600 and 600-630 get paddings of 761 and 1 and
        // heights of 80 and 40.
        const int offset = first ? kDayTop + 1 : 1;
        b.topPadding = static_cast<int>((b.startMinute - prev) * kPixelsPerMinute + offset);
        b.height = static_cast<int>((b.endMinute - b.startMinute) * kPixelsPerMinute);
        // prev starts at 0, so without the test for first a booking at midnight would get a border
        // with nothing above it.
        b.topBorder = (!first && b.startMinute == prev) ? 2 : 0;
        prev = b.endMinute;
        first = false;
    }
    return stacked;
}

BlockPadding NewBlockPadding(const MinuteRange& range)
{
    // The 10 is kDayTop less kBlockOverhang, and the same space remains below minute 1440. For
    // 600-630 the paddings are 810 and 1090, which leaves 100 px of the 2000: 40 for the range and
    // 30 beyond each end.
    return {static_cast<int>(range.start * kPixelsPerMinute + 10),
            static_cast<int>((QBVReserveMeeting::kMinutesPerDay - range.end) * kPixelsPerMinute + 10)};
}

std::vector<MinuteRange> BusyRanges(const std::vector<MeetingItem>& bookings, const QBVReserveMeeting& model)
{
    std::vector<MinuteRange> busy;
    for (const MeetingItem& booking : bookings) {
        MinuteRange r;
        if (QBVReserveMeeting::IsWholeDay(booking)) {
            r = {0, QBVReserveMeeting::kMinutesPerDay};
        } else {
            r = {model.MinuteOfDay(QBVReserveMeeting::ParseTime(booking.startTime)),
                 model.MinuteOfDay(QBVReserveMeeting::ParseTime(booking.endTime))};
        }
        if (r.IsValid())
            busy.push_back(r);
    }
    return busy;
}

MinuteRange FindConflict(const MinuteRange& range, const std::vector<MinuteRange>& busy)
{
    for (const MinuteRange& b : busy)
        if (range.start < b.end && range.end > b.start)
            return range;
    return {0, 0};
}

MinuteRange SnapToFreeGap(const DragContext& c, int delta, const MinuteRange& reference)
{
    const MinuteRange moved{c.committed.start + delta, c.committed.end + delta};
    const int mid = moved.start + (moved.end - moved.start) / 2;
    const int refMid = reference.start + (reference.end - reference.start) / 2;
    const MinuteRange* a = nullptr;
    const MinuteRange* b = nullptr;
    for (const MinuteRange& g : c.gaps) {
        // Gaps include both of their ends here, so a middle lying exactly on a booking's edge
        // still finds a gap.
        if (g.start <= refMid && refMid <= g.end)
            a = &g;
        if (g.start <= mid && mid <= g.end)
            b = &g;
    }
    if (!a || !b || *a == *b)
        return {0, 0};
    const int length = c.committed.end - c.committed.start;
    const int bMid = b->start + (b->end - b->start) / 2;
    // The half of the gap that the middle reached decides which end the block is aligned to, and a
    // gap shorter than the block is filled whole. Moving 600-660 by 100 puts the middle at 730; in
    // a gap of 720-900 that is the upper half, so the answer is 720-780.
    if (mid >= bMid)
        return {std::max(b->end - length, b->start), b->end};
    return {b->start, std::min(b->start + length, b->end)};
}

std::optional<MinuteRange> StartHandleMove(const DragContext& c, int dMin)
{
    int s = c.committed.start + dMin;
    const int e = c.committed.end;
    // Dragging the start of 600-660 by 50 would leave 10 minutes, so the start is pulled back to
    // 645.
    if (e - s < kMinimumMinutes)
        s = e - kMinimumMinutes;
    if (s < 0)
        s = 0;
    if (Conflicts({s, e}, c))
        return std::nullopt;
    // Now itself is taken unrounded, so the booking can begin at the current minute.
    s = s < c.nowMin ? c.nowMin : Round5(s);
    return MinuteRange{s, e};
}

std::optional<MinuteRange> EndHandleMove(const DragContext& c, int dMin)
{
    const int s = c.committed.start;
    int e = c.committed.end + dMin;
    if (e - s < kMinimumMinutes)
        e = s + kMinimumMinutes;
    // The end of the day wins over the minimum length: with a start at 1430 the range ends at
    // 1440, not 1445.
    if (e > QBVReserveMeeting::kMinutesPerDay)
        e = QBVReserveMeeting::kMinutesPerDay;
    e = std::min(Round5(e), QBVReserveMeeting::kMinutesPerDay);
    if (Conflicts({s, e}, c))
        return std::nullopt;
    return MinuteRange{s, e};
}

std::optional<MinuteRange> BlockMove(const DragContext& c, int dMin, int& scrollPixels)
{
    scrollPixels = 0;
    int s = c.committed.start + dMin;
    int e = c.committed.end + dMin;
    if (Conflicts({s, e}, c)) {
        // The block sticks at the booking until the drag is long enough to jump over it.
        const int len = e - s;
        // Half the block's length is needed, at most 60 minutes: a 60-minute block jumps from a
        // drag of 30 on.
        const int t = len < 120 ? static_cast<int>(len * 0.5) : 60;
        if (std::abs(dMin) < t)
            return std::nullopt;
        // Very short blocks would jump at the slightest move, so they need more: a 10-minute block
        // has t = 5 and jumps only from 12 minutes on.
        if (len <= 10 && std::abs(dMin) * 0.5 < t + 1)
            return std::nullopt;
        const MinuteRange r = SnapToFreeGap(c, dMin, c.committed);
        if (!r.IsValid() || r.start < c.nowMin)
            return std::nullopt;
        // The list follows the jump by the minutes the snap added to the finger's shift.
        scrollPixels = static_cast<int>((r.start - c.committed.start - dMin) * kPixelsPerMinute);
        return r;
    }
    const std::optional<MinuteRange> fitted = FitPastDayEnd(c, s, e);
    s = fitted->start;
    e = fitted->end;
    // Tested after the fitting, which may have moved the start to an earlier minute.
    if (s < c.nowMin)
        return std::nullopt;
    const MinuteRange rounded{Round5(s), std::min(Round5(e), QBVReserveMeeting::kMinutesPerDay)};
    if (!rounded.IsValid() || Conflicts(rounded, c))
        return std::nullopt;
    return rounded;
}

int TapMinute(int timeLineY)
{
    // The clamp to 40-1960 keeps the answer within 0-1440. A tap at 840 gives minute 600.
    const int p = std::clamp(timeLineY, kDayTop, kDayTop + static_cast<int>(1440 * kPixelsPerMinute));
    return PixelsToMinutes(p - kDayTop);
}

std::optional<MinuteRange> BlockTap(const DragContext& c, int tapMin)
{
    const int mid =
        c.committed.IsValid() ? static_cast<int>(c.committed.start + (c.committed.end - c.committed.start) * 0.5) : 0;
    const int s5 = Round5(c.committed.start);
    const int e5 = Round5(c.committed.end);
    // The start moves by the distance from the block's middle to the tap, then goes to the half
    // hour. With 600-660 committed, a tap at 800 gives 770 and so 780-840.
    int s = QBVReserveMeeting::RoundUpToStep(s5 + tapMin - mid, 30);
    int e = s + (e5 - s5);
    if (Conflicts({s, e}, c)) {
        // Fitted into the free gap under the finger: never over a booking, never before now.
        for (const MinuteRange& g : c.gaps) {
            if (g.start > tapMin || tapMin > g.end)
                continue;
            // Limiting the length to the gap also keeps the bounds of the clamp below in order. A
            // 60-minute block tapped into a gap of 720-750 shrinks to 720-750.
            const int len = std::min(e - s, g.end - g.start);
            const int start = std::clamp(s, g.start, g.end - len);
            const MinuteRange r{start, start + len};
            if (r.IsValid() && r.start >= c.nowMin && !Conflicts(r, c))
                return r;
            // The first gap holding the tap decides; no other gap is tried.
            return std::nullopt;
        }
        return std::nullopt;
    }
    if (s < c.nowMin)
        return std::nullopt;
    const std::optional<MinuteRange> fitted = FitPastDayEnd(c, s, e);
    if (!fitted->IsValid() || Conflicts(*fitted, c))
        return std::nullopt;
    return fitted;
}

Placement PlaceNewBlock(const DragContext& c, bool userAdjusted)
{
    if (c.committed.IsValid() && !Conflicts(c.committed, c)) {
        if (c.committed.start >= c.nowMin)
            return {c.committed, false, userAdjusted};
        // As time passes, a range the user set keeps its end and loses its beginning: 600-660
        // becomes 601-660 at minute 601. Once only 15 minutes are left, the default below replaces
        // it and the flag is cleared.
        if (userAdjusted && c.committed.end - c.committed.start > kMinimumMinutes)
            return {{c.nowMin, c.committed.end}, true, userAdjusted};
    }
    MinuteRange candidate{c.nowMin, Round5(c.nowMin + 30)};
    if (Conflicts(candidate, c)) {
        if (c.gaps.empty()) {
            // With no free gap the empty range is still answered with commit set, so it replaces
            // the old one.
            candidate = {0, 0};
        } else {
            const MinuteRange& g = c.gaps.front();
            candidate = g.end - g.start > 30 ? MinuteRange{g.start, std::min(Round5(g.start + 30), g.end)} : g;
        }
    }
    return {candidate, true, false};
}

int AutoScrollTarget(const ScrollState& s, int offset)
{
    // An offset of 0 has no direction, so neither edge could apply.
    if (s.viewportHeight <= 0 || offset == 0)
        return s.scrollY;
    const int blockHeight = kTimeLineHeight - s.blockTopPadding - s.blockBottomPadding;
    const int visibleTop = s.blockTopPadding - s.scrollY;
    const bool nearTop = offset < 0 && visibleTop < kEdgeDistance;
    const bool nearBottom = offset > 0 && s.viewportHeight - visibleTop - blockHeight < kEdgeDistance;
    if (!nearTop && !nearBottom)
        return s.scrollY;
    const int maxY = std::max(0, kTimeLineHeight - s.viewportHeight);
    // Only the movement since the last drag event is added, since offset counts from the start of
    // the drag. At scroll position 640, an offset of 20 after 12 gives 648.
    return std::clamp(s.scrollY + (offset - s.lastDragOffset), 0, maxY);
}

} // namespace ReserveMeetingRules
