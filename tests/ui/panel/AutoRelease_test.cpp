/*
 * Checks the rules by which a panel gives up bookings nobody used: when the release window is met,
 * whether one occurrence or the whole series goes, and which bookings a pass selects. Times are
 * whole seconds, and each pass is described by its own time and that of the pass before. The
 * caller keeps the set of released keys, and that set prevents a second release. The notice texts
 * sent about a release are checked at the end.
 */
#include "PanelTestSupport.h"

#include "ui/panel/PanelAutoRelease.h"

namespace {

using namespace panel_test;
namespace A = PanelAutoRelease;

class AutoReleaseTest : public PanelClockTest {};

// Every booking whose release window met the seconds since the last pass, whatever second the
// ticks land on.
TEST_F(AutoReleaseTest, ReleaseWindowMeetsTheTicks)
{
    const int64_t ten = Local(2024, 5, 31, 10, 0);
    struct Case {
        // With a delay of 600 seconds the window runs from start + 600 to start + 659. A pass at
        // 603 after one at 598 still catches it, while 660 is too late. The last case is true
        // although the pass at 601 was inside the window too: this check does not remember earlier
        // releases.
        const char* name;
        int64_t start, now, lastCheck;
        bool released;
    } cases[] = {
        {"10:00:00 start, tick at 10:10:00", ten, ten + 600, ten + 599, true},
        {"one second early", ten, ten + 599, ten + 598, false},
        {"a tick late after one skipped", ten, ten + 603, ten + 598, true},
        {"the window's last second", ten, ten + 659, ten + 658, true},
        {"after the window", ten, ten + 660, ten + 659, false},
        {"10:00:30 start, tick at 10:10:30", ten + 30, ten + 630, ten + 629, true},
        {"a pass that saw the window already", ten, ten + 605, ten + 601, true},
    };
    for (const Case& c : cases) {
        const MeetingItem booking = Booking("b", c.start, c.start + 3600);
        EXPECT_EQ(A::InReleaseWindow(booking, c.now, c.lastCheck, 600), c.released) << c.name;
    }
    // These three use the same times as the first case, which is released, so only the booking
    // itself can make the answer false.
    EXPECT_FALSE(A::InReleaseWindow(Booking("in", ten, ten + 3600, true), ten + 600, ten + 599, 600));
    EXPECT_FALSE(A::InReleaseWindow(WholeDay("all day"), ten + 600, ten + 599, 600));
    EXPECT_FALSE(A::InReleaseWindow(Booking("bad", -1, ten + 3600), ten + 600, ten + 599, 600));
}

TEST_F(AutoReleaseTest, OccurrenceAndSeriesLimits)
{
    MeetingItem booking = Booking("weekly", 0, 3600);
    struct Case {
        const char* name;
        bool recurring;
        int limit;
        const char* missed;
        A::ReleaseKind kind;
        // The count includes the miss being handled: "2" becomes 3, which reaches the limit of 3
        // and ends the series. Text that is no number counts as 0 and becomes 1. A limit of 0
        // turns counting off.
        int count;
    } cases[] = {
        {"single", false, 3, "0", A::ReleaseKind::Single, 0},
        {"recurring without a limit", true, 0, "5", A::ReleaseKind::Single, 0},
        {"first miss of three", true, 3, "0", A::ReleaseKind::Occurrence, 1},
        {"third miss of three", true, 3, "2", A::ReleaseKind::Series, 3},
        {"a count that is no number", true, 3, "x", A::ReleaseKind::Occurrence, 1},
    };
    for (const Case& c : cases) {
        booking.auxText4 = c.missed;
        const A::ReleaseAction action = A::ActionFor(booking, c.recurring, c.limit);
        EXPECT_EQ(action.kind, c.kind) << c.name;
        EXPECT_EQ(action.missedCount, c.count) << c.name;
    }
}

TEST_F(AutoReleaseTest, SelectsOnceAndOnlyForThisRoom)
{
    const int64_t ten = Local(2024, 5, 31, 10, 0);
    MeetingItem mine = Booking("mine", ten, ten + 3600);
    MeetingItem other = Booking("other room", ten, ten + 3600);
    // The attendee check below accepts only bookings with a filled list, so emptying it makes this
    // one foreign to the room.
    other.auxList.clear();
    const auto attendee = [](const MeetingItem& m) { return !m.auxList.empty(); };
    const auto recurring = [](const MeetingItem&) { return false; };
    std::set<std::string> released;
    auto actions = A::SelectReleases({mine, other}, ten + 600, ten + 599, {}, released, attendee, recurring);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].booking.topic, "mine");
    // One second later the window is still open, so only the recorded key keeps the booking from
    // being selected again.
    released.insert(A::BookingKey(mine));
    actions = A::SelectReleases({mine, other}, ten + 601, ten + 600, {}, released, attendee, recurring);
    EXPECT_TRUE(actions.empty());
}

TEST(ReleaseNotice, PlaceholdersFilledOnceAndEscaped)
{
    // Two of the values contain placeholders themselves. They must come out as plain text, which
    // shows that filled-in values are not scanned again.
    const std::map<std::wstring, std::wstring> values = {
        {L"{creator}", L"Eve {room} <b>"},
        {L"{room}", L"Boardroom"},
        {L"{meeting_name}", L"Q&A {creator}"},
    };
    EXPECT_EQ(A::FillTemplate(L"<p>{creator} in {room}: {meeting_name} {unknown}</p>", values),
              L"<p>Eve {room} &lt;b&gt; in Boardroom: Q&amp;A {creator} {unknown}</p>");
    // A brace that opens no placeholder is copied as it stands.
    EXPECT_EQ(A::FillTemplate(L"{room}{room}{", values), L"BoardroomBoardroom{");
    EXPECT_EQ(A::FormatSubject(L"Your booking \"%s\" was released", L"100% %s"),
              L"Your booking \"100% %s\" was released");
    EXPECT_EQ(A::EscapeHtml(L"'\""), L"&#39;&quot;");
}

} // namespace
